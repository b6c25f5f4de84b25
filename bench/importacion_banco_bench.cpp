// Import of a bank send file of 50,000 orders (one payer, 20 batches of 2,500 transfers, every
// order to a beneficiary of its own) into an empty database: every document is one unit inside
// groups committed every 250 ms, with the full durability of the database file.

#include "FicheroEnvioMedida.h"
#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "BaseImportacionMedida.h"
#include "core/Globales.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRemesas = 20;
constexpr int kOrdenesPorRemesa = 2500;

struct SinkMedida : SinkImportacionBanco
{
    qsizetype incidencias = 0;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto.size(); }
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Avisar(const QString&, int, const QString&) override {}
    void EstablecerIncidencias(const QString& texto) override { incidencias = texto.size(); }
    void Progreso(int) override {}
    void OrdenLog(qint16) override {}
    QString TextoRemesa() override { return {}; }
    QString ElegirRemesaExistente(const QString&) override { return QStringLiteral("3"); }
    void MostrarContadores(const ContadoresImportacion&) override {}
};

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile file(ruta);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray fichero()
{
    const QString cuentaPagador = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), QStringLiteral("0200051332"))
        + QStringLiteral("0200051332");
    QString texto;
    texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("001")}, {32, QStringLiteral("150324150324")},
                       {44, cuentaPagador}, {64, QStringLiteral("0")}});
    texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("002")}, {32, QStringLiteral("EMPRESA SA")}});
    texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("003")}, {32, QStringLiteral("CALLE SOL")}, {63, QStringLiteral("12")}});
    texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("004")}, {32, QStringLiteral("MADRID")}});
    int total = 4;
    int orden = 0;
    for (int r = 0; r < kRemesas; ++r, orden += kOrdenesPorRemesa) {
        anadirRemesaDivisaMedida(texto, orden, kOrdenesPorRemesa);
        total += kOrdenesPorRemesa * 9 + 2;
    }
    texto += registroMedida({{1, QStringLiteral("096212345678Z000")}, {32, QStringLiteral("000000000000")},
                       {44, QStringLiteral("%1").arg(orden, 8, 10, QLatin1Char('0'))},
                       {52, QStringLiteral("%1").arg(total + 1, 10, 10, QLatin1Char('0'))}});
    return CodePage::toWindows1252(texto);
}

void BM_ImportacionFicheroBanco50000(benchmark::State& state)
{
    QTemporaryDir dir;
    AbrirBaseImportacionMedida(dir);
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas_validas.ini"));
    escribir(gstrFicheroCuentasValidas, "[Cuentas validas]\r\nTipo1=100\r\n");
    const QString ruta = dir.filePath(QStringLiteral("envio.txt"));
    escribir(ruta, fichero());

    for (auto _ : state) {
        SinkMedida sink;
        CImportacionBanco(sink).Importacion_global(ruta, QStringLiteral("MEDIDA"));
    }
    state.counters["orders_per_second"] = benchmark::Counter(
        static_cast<double>(kRemesas * kOrdenesPorRemesa) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
}
BENCHMARK(BM_ImportacionFicheroBanco50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
