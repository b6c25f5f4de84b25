// How long a user's save waits for the database while another program imports a bank send file
// into it: the figure that the connections' busy timeout must outlast.
//
// The import runs in a second program (this executable started again with --importar): the bank
// import window, offscreen, with its own connection, on a file of good orders (QUELMAR_BENCH_ORDENES,
// default 50,000). Meanwhile this program saves a beneficiary with its account, one transaction
// each, every 20 to 200 ms, through a connection of its own. Both programs open the database and
// wait for its locks as the program does; the engine's own timing of each statement (its profile)
// gives how long each one took, waits for the other program included.
//
// Counters: saves; longest_save_wait_ms and p99_save_wait_ms (the longest statement of a save, less
// the longest of a save before the import started); longest_save_ms (a whole save); alone_save_ms
// (the longest save before the import); longest_import_statement_ms (the import's longest
// statement: what it waited for the saves, and its own commits); import_seconds. A save or an
// import that fails stops the benchmark. The figures are taken at 50,000 orders, with
// --benchmark_repetitions for more saves, and at 500,000.

#include "Medida.h"
#include "BaseImportacionMedida.h"
#include "FicheroEnvioMedida.h"
#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/FrmImportacion.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString kClave = QStringLiteral("clave-de-medida");

int ordenesMedida()
{
    return enteroDelEntorno("QUELMAR_BENCH_ORDENES", 50000);
}

// The longest statement of a connection since the caller last emptied it, in ms, as the engine
// times them.
struct SentenciaMasLarga
{
    double ms = 0;

    void medir(sqlite3* db) { sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &SentenciaMasLarga::anotar, this); }

    static int anotar(unsigned, void* datos, void*, void* nanosegundos)
    {
        auto& masLarga = *static_cast<SentenciaMasLarga*>(datos);
        masLarga.ms = std::max(masLarga.ms, static_cast<double>(*static_cast<sqlite3_int64*>(nanosegundos)) / 1e6);
        return 0;
    }
};

struct MensajesMedida : Messages
{
    int show(const QString& texto, int, const QString&) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(texto));
        return Msg::Ok;
    }
};

// The second program: imports the file into the database as the import window does, and writes
// on its standard output how long it took, its longest statement and the orders stored.
int importar(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MensajesMedida mensajes;
    Messages::install(&mensajes);
    const QString base = QString::fromLocal8Bit(argv[2]);
    const QString fichero = QString::fromLocal8Bit(argv[3]);
    gintIdioma = 1;
    glngIdUsuario = 1;
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
    gstrFicheroCuentasValidas = fichero + QStringLiteral(".cuentas.ini");
    escribir(gstrFicheroCuentasValidas, "[Cuentas validas]\r\nTipo1=100\r\n");
    gstrPasswordBD = kClave;
    gobjConexion->openConnection(base);
    SentenciaMasLarga masLarga;
    masLarga.medir(gdbBaseDatos->handle());
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer reloj;
    reloj.start();
    try {
        FrmImportacion frm;
        CImportacionBanco(frm).Importacion_global(fichero, QStringLiteral("MEDIDA"));
    } catch (const AppError& error) {
        std::fprintf(stderr, "the import failed: %s\n", qPrintable(error.description()));
        return 1;
    }
    const qint64 milisegundos = reloj.elapsed();
    const double sentencia = masLarga.ms;
    const qint64 ordenes = gobjConexion->openrecordset("SELECT COUNT(*) FROM Ordenes").field(0).toLongLong();
    std::printf("%lld %.1f %lld\n", static_cast<long long>(milisegundos), sentencia, static_cast<long long>(ordenes));
    gobjConexion->closeConnection();
    return 0;
}

// One save of the beneficiary window: the beneficiary and its account in one transaction.
void guardar(platform::Database& db, int numero)
{
    platform::Transaction tx(db);
    db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Pais, TipoPersona) VALUES (?, ?, 'ES', 'O')",
               {QStringLiteral("GUARDADO%1").arg(numero), QStringLiteral("BENEFICIARIO GUARDADO %1").arg(numero)});
    db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Pais) VALUES (?, ?, 'ES')",
               {db.lastInsertId(), QStringLiteral("ES00%1").arg(numero, 20, 10, QLatin1Char('0'))});
    tx.commit();
}

void BM_GuardadoDuranteImportacion(benchmark::State& state)
{
    const int ordenes = ordenesMedida();
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("envio.txt"));
    ficheroOrdenesMedida(fichero, ordenes);
    AbrirBaseImportacionMedida(dir);
    gobjConexion->closeConnection();
    const QString base = dir.filePath(QStringLiteral("medida.mcr"));

    for (auto _ : state) {
        std::unique_ptr<platform::Database> db = platform::Database::openInUse(base, kClave);
        SentenciaMasLarga masLarga;
        masLarga.medir(db->handle());
        int guardados = 0;
        double solo = 0;
        double sentenciaSolo = 0;
        for (int i = 0; i < 20; ++i) {
            masLarga.ms = 0;
            QElapsedTimer reloj;
            reloj.start();
            guardar(*db, ++guardados);
            solo = std::max(solo, static_cast<double>(reloj.nsecsElapsed()) / 1e6);
            sentenciaSolo = std::max(sentenciaSolo, masLarga.ms);
        }

        QProcess importacion;
        importacion.setReadChannel(QProcess::StandardOutput);
        importacion.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--importar"), base, fichero});
        if (!importacion.waitForReadyRead(60000) || !importacion.readLine().startsWith("ready")) {
            state.SkipWithError("the importing program did not start");
            break;
        }
        std::vector<double> esperas;
        double guardadoMasLargo = 0;
        try {
            while (!importacion.waitForFinished(static_cast<int>(QRandomGenerator::global()->bounded(20, 200)))) {
                masLarga.ms = 0;
                QElapsedTimer reloj;
                reloj.start();
                guardar(*db, ++guardados);
                guardadoMasLargo = std::max(guardadoMasLargo, static_cast<double>(reloj.nsecsElapsed()) / 1e6);
                esperas.push_back(std::max(0.0, masLarga.ms - sentenciaSolo));
            }
        } catch (const AppError& error) {
            importacion.kill();
            importacion.waitForFinished();
            state.SkipWithError(qPrintable(QStringLiteral("a save failed: ") + error.description()));
            break;
        }
        long long milisegundos = 0;
        double sentenciaImportacion = 0;
        long long importadas = 0;
        const QByteArray cifras = importacion.readAll();
        if (importacion.exitStatus() != QProcess::NormalExit || importacion.exitCode() != 0
            || std::sscanf(cifras.constData(), "%lld %lf %lld", &milisegundos, &sentenciaImportacion, &importadas) != 3
            || importadas != ordenes) {
            std::fprintf(stderr, "%s", importacion.readAllStandardError().constData());
            state.SkipWithError("the import did not end complete");
            break;
        }
        state.SetIterationTime(static_cast<double>(milisegundos) / 1000.0);
        std::sort(esperas.begin(), esperas.end());
        state.counters["orders"] = static_cast<double>(importadas);
        state.counters["import_seconds"] = static_cast<double>(milisegundos) / 1000.0;
        state.counters["saves"] = static_cast<double>(esperas.size());
        state.counters["longest_save_wait_ms"] = esperas.empty() ? 0.0 : esperas.back();
        state.counters["p99_save_wait_ms"] = esperas.empty() ? 0.0 : esperas[esperas.size() * 99 / 100];
        state.counters["longest_save_ms"] = guardadoMasLargo;
        state.counters["alone_save_ms"] = solo;
        state.counters["longest_import_statement_ms"] = sentenciaImportacion;
    }
}
BENCHMARK(BM_GuardadoDuranteImportacion)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--importar") == 0)
        return importar(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
