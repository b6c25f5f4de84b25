// Peak memory of bank-file imports of large files, through the import window (offscreen), whose
// incidence box is part of what a run keeps:
// - a 200 MB file of unknown lines (every line an incidence: the log table, the box and the
//   incidence file get 2.8 million lines; target: under 300 MB);
// - a 200 MB file of one line without a line end (target: under 300 MB);
// - 500,000 good orders (a 333 MB file; target: under 200 MB).
// Each case runs in a child process of its own, and its peak resident size (ru_maxrss, as
// wait4 reports it) is the figure printed as peak_rss_MB. The parent writes the input files in
// blocks before the child starts, so that neither the file nor the parent's memory counts.
// QUELMAR_BENCH_MB (default 200) scales the two 200 MB files for a quick look.

#include "Medida.h"
#include "BaseImportacionMedida.h"
#include "FicheroEnvioMedida.h"
#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/FrmImportacion.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;

struct MensajesMedida : Messages
{
    int show(const QString&, int, const QString&) override { return Msg::Ok; }
};

qint64 megasFichero()
{
    return enteroDelEntorno("QUELMAR_BENCH_MB", 200);
}

// Lines of a kind and data number that no rule knows, each 72 characters and CR LF.
void ficheroLineasDesconocidas(const QString& ruta, qint64 bytes)
{
    const QByteArray linea = CodePage::toWindows1252(registroMedida({{1, QStringLiteral("0562")}, {29, QStringLiteral("005")}}));
    QByteArray bloque;
    for (int i = 0; i < 10000; ++i)
        bloque += linea;
    qint64 escritos = 0;
    escribirPorBloques(ruta, [&] {
        if (escritos >= bytes)
            return QByteArray();
        escritos += bloque.size();
        return bloque;
    });
}

// One unknown line of that many bytes, without a line end.
void ficheroUnaLinea(const QString& ruta, qint64 bytes)
{
    QByteArray bloque(kMB, 'X');
    bloque.replace(0, 4, "0562");
    qint64 escritos = 0;
    escribirPorBloques(ruta, [&] {
        if (escritos >= bytes)
            return QByteArray();
        QByteArray datos = bloque;
        if (escritos > 0)
            datos.replace(0, 4, "XXXX");
        escritos += datos.size();
        return datos;
    });
}

// The import of the file at `ruta` as the import window runs it, in a new process: a new
// database beside the file, the window offscreen. Never returns.
[[noreturn]] void importarEnHijo(const QString& carpeta, const QString& ruta)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char nombre[] = "importacion_banco_memoria_bench";
    char* argv[] = {nombre, nullptr};
    QApplication app(argc, argv);
    MensajesMedida mensajes;
    Messages::install(&mensajes);
    QTemporaryDir dir(carpeta + QStringLiteral("/base-XXXXXX"));
    AbrirBaseImportacionMedida(dir);
    gintIdioma = 1;
    glngIdUsuario = 1;
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
    gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas_validas.ini"));
    escribir(gstrFicheroCuentasValidas, "[Cuentas validas]\r\nTipo1=100\r\n");
    int resultado = 0;
    try {
        FrmImportacion frm;
        CImportacionBanco(frm).Importacion_global(ruta, QStringLiteral("MEDIDA"));
    } catch (const std::exception& error) {
        qWarning("the import failed: %s", error.what());
        resultado = 1;
    }
    gobjConexion->closeConnection();
    std::fflush(nullptr);
    _exit(resultado);
}

// Runs the import of the file that `preparar` writes in a child process and reports its peak
// resident size.
void medir(benchmark::State& state, const std::function<void(const QString&)>& preparar)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("envio.txt"));
    preparar(ruta);
    long maximoKB = 0;
    for (auto _ : state) {
        std::fflush(nullptr);
        const pid_t hijo = fork();
        if (hijo < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        if (hijo == 0)
            importarEnHijo(dir.path(), ruta);
        int estado = 0;
        rusage uso{};
        if (wait4(hijo, &estado, 0, &uso) != hijo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            state.SkipWithError("the import did not end normally");
            break;
        }
        maximoKB = std::max(maximoKB, uso.ru_maxrss);
    }
    state.counters["peak_rss_MB"] = benchmark::Counter(static_cast<double>(maximoKB) / 1024.0);
    state.counters["file_MB"] = benchmark::Counter(static_cast<double>(QFileInfo(ruta).size()) / static_cast<double>(kMB));
}

void BM_Memoria_LineasDesconocidas(benchmark::State& state)
{
    medir(state, [](const QString& ruta) { ficheroLineasDesconocidas(ruta, megasFichero() * kMB); });
}
BENCHMARK(BM_Memoria_LineasDesconocidas)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Memoria_UnaLinea(benchmark::State& state)
{
    medir(state, [](const QString& ruta) { ficheroUnaLinea(ruta, megasFichero() * kMB); });
}
BENCHMARK(BM_Memoria_UnaLinea)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Memoria_500000Ordenes(benchmark::State& state)
{
    medir(state, [](const QString& ruta) { ficheroOrdenesMedida(ruta, 500000); });
}
BENCHMARK(BM_Memoria_500000Ordenes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
