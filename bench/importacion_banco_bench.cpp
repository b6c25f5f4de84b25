// Import of a bank send file of 50,000 orders (one payer, 20 batches of 2,500 transfers, every
// order to a beneficiary of its own) into an empty database: every document is one unit inside
// groups committed every 250 ms, with the full durability of the database file.

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "core/Globales.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("clave-de-medida");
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

QString registro(std::initializer_list<std::pair<int, QString>> campos)
{
    QString linea(72, QLatin1Char(' '));
    for (const auto& [posicion, texto] : campos)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea.left(72) + QStringLiteral("\r\n");
}

QByteArray fichero()
{
    const QString cuentaPagador = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), QStringLiteral("0200051332"))
        + QStringLiteral("0200051332");
    QString texto;
    texto += registro({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("001")}, {32, QStringLiteral("150324150324")},
                       {44, cuentaPagador}, {64, QStringLiteral("0")}});
    texto += registro({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("002")}, {32, QStringLiteral("EMPRESA SA")}});
    texto += registro({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("003")}, {32, QStringLiteral("CALLE SOL")}, {63, QStringLiteral("12")}});
    texto += registro({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("004")}, {32, QStringLiteral("MADRID")}});
    int total = 4;
    int orden = 0;
    for (int r = 0; r < kRemesas; ++r) {
        texto += registro({{1, QStringLiteral("046112345678Z000")}, {32, QStringLiteral("DIVISA")}});
        for (int i = 0; i < kOrdenesPorRemesa; ++i, ++orden) {
            const QString numero = QStringLiteral("%1").arg(orden, 10, 10, QLatin1Char('0'));
            const QString bban = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), numero) + numero;
            const QString cif = QStringLiteral("B%1").arg(orden, 8, 10, QLatin1Char('0'));
            auto detalle = [&](const char* dato, std::initializer_list<std::pair<int, QString>> campos) {
                QString linea = registro({{1, QStringLiteral("066112345678Z000")}, {17, cif}, {29, QLatin1String(dato)}});
                for (const auto& [posicion, valor] : campos)
                    linea.replace(posicion - 1, valor.size(), valor);
                texto += linea;
            };
            detalle("043", {{32, strCalculaIBAN(bban, true)}, {36, bban}, {66, QStringLiteral("7TRANSF")}});
            detalle("044", {{32, QStringLiteral("000000012345")}, {44, QStringLiteral("3ES")}, {64, QStringLiteral("840")}});
            detalle("045", {{32, QStringLiteral("PROVEEDOR %1").arg(orden)}});
            detalle("046", {{32, QStringLiteral("CALLE MAYOR %1").arg(orden)}});
            detalle("048", {{32, QStringLiteral("28001MADRID")}});
            detalle("049", {{32, QStringLiteral("ESPAÑA")}});
            detalle("053", {{32, QStringLiteral("PAGO FACTURAS")}});
            detalle("054", {});
            detalle("055", {{32, QStringLiteral("01123456US")}});
        }
        texto += registro({{1, QStringLiteral("086112345678Z000")}, {32, QStringLiteral("000000000000")},
                           {44, QStringLiteral("%1").arg(kOrdenesPorRemesa, 8, 10, QLatin1Char('0'))},
                           {52, QStringLiteral("%1").arg(kOrdenesPorRemesa * 9 + 2, 10, 10, QLatin1Char('0'))}});
        total += kOrdenesPorRemesa * 9 + 2;
    }
    texto += registro({{1, QStringLiteral("096212345678Z000")}, {32, QStringLiteral("000000000000")},
                       {44, QStringLiteral("%1").arg(orden, 8, 10, QLatin1Char('0'))},
                       {52, QStringLiteral("%1").arg(total + 1, 10, 10, QLatin1Char('0'))}});
    return CodePage::toWindows1252(texto);
}

void BM_ImportacionFicheroBanco50000(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile schemaFile(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    const QString path = dir.filePath(QStringLiteral("medida.mcr"));
    {
        auto db = platform::Database::create(path, kKey);
        db->executeScript(QString::fromUtf8(schemaFile.readAll()));
        db->execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('ES', 'ESPAÑA', -1), ('US', 'ESTADOS UNIDOS', 0)");
        db->execute("INSERT INTO Divisas (IdDivisa, Descripcion, Cambio) VALUES ('840', 'DOLAR USA', 0.9)");
    }
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);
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
