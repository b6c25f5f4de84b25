// The sequential import. BM_ImportacionSecuencial: a 200,000-line data file (a batch line, then
// orders of two lines each: an order line with five fields, one a date, and a beneficiary line
// with three) through recognition, grouping, cutting and routing, into records that keep nothing:
// the engine alone. BM_ImportacionSecuencialRegistros: 20,000 orders with their beneficiaries and
// Spanish accounts into an empty database through the records, every document one unit inside
// groups committed every 250 ms, with the full durability of the database file.

#include "BaseImportacionMedida.h"
#include "core/Globales.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/RegistroSecuencial.h"
#include "seqimport/SinkImportSecuencial.h"
#include "seqimport/cImportSecuencial.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLineas = 200000;

struct SinkMedida : SinkImportSecuencial
{
    QString incidencias;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto; }
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Avisar(const QString&, int, const QString&) override {}
    QString TextoRemesa() override { return QStringLiteral("MEDIDA"); }
    void Progreso(int) override {}
    QString Incidencias() override { return incidencias; }
    void MostrarContadores(const ContadoresSecuencial&) override {}
    QString ElegirRemesaExistente(const QString&) override { return QStringLiteral("3"); }
};

// Takes every field and saves nothing, counting what it was handed.
struct RegistroNulo : RegistroSecuencial
{
    qint64 campos = 0;
    bool relleno = false;
    void Anadir(const QString&, const QString& valor) override
    {
        campos += valor.size();
        relleno = true;
    }
    bool Relleno() const override { return relleno; }
    bool Comprobar() override { return true; }
    void Grabar() override {}
    void Vaciar() override { relleno = false; }
    std::any Copia() const override { return relleno; }
    void Restaurar(const std::any& copia) override { relleno = std::any_cast<bool>(copia); }
};

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile file(ruta);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray plantilla()
{
    return "[LINEAS]\r\n"
           "Remesa=01,1,2/Remesas<0>0(2\\\r\n"
           "Orden=02,1,2@O,80,1#/Linea<0>5(0\\\r\n"
           "Benef=02,1,2/Linea<0>3(0\\\r\n"
           "[CAMPOS]\r\n"
           "[Remesa]\r\n"
           "Descripcion=3,30,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
           "Fecha=33,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
           "[Orden]\r\n"
           "Importe=3,12,NUMERICO,[3-Ordenes].Importe\r\n"
           "Divisa=15,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
           "Gastos=18,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
           "Libre=21,10,ALFANUMERICO\r\n"
           "Observaciones=31,40,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
           "Fecha=71,6,FECHA_DDMMAA,[3-Ordenes].FechaValor\r\n"
           "[Benef]\r\n"
           "Nombre=3,40,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
           "Cuenta=43,24,ALFANUMERICO,[6-Cuentas_Beneficiario].Cuenta\r\n"
           "Pais=67,2,ALFANUMERICO,[5-Beneficiarios].Pais\r\n";
}

QByteArray datos()
{
    QByteArray texto;
    texto.reserve(kLineas * 84);
    texto += "01REMESA DE MEDIDA                150326\r\n";
    for (int i = 1; i < kLineas; i += 2) {
        QByteArray orden = "02" + QByteArray::number(100000 + i).rightJustified(12, '0') + "840SHA" + QByteArray(10, ' ')
                           + QByteArray("PAGO NUMERO ") + QByteArray::number(i).leftJustified(28, ' ') + "150326   O";
        texto += orden + "\r\n";
        texto += "02" + QByteArray("BENEFICIARIO ") + QByteArray::number(i).leftJustified(27, ' ') + "ES9121000418450200051332"
                 + "ES\r\n";
    }
    return texto;
}

void BM_ImportacionSecuencial(benchmark::State& state)
{
    QTemporaryDir carpeta;
    const QString rutaPlantilla = carpeta.filePath(QStringLiteral("medida.sec"));
    const QString rutaDatos = carpeta.filePath(QStringLiteral("medida.txt"));
    const QString rutaCuentas = carpeta.filePath(QStringLiteral("cuentas.ini"));
    escribir(rutaPlantilla, plantilla());
    escribir(rutaDatos, datos());
    escribir(rutaCuentas, "X=100\r\n");
    gstrFicheroCuentasValidas = rutaCuentas;
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");

    for (auto _ : state) {
        SinkMedida sink;
        cImportSecuencial motor(sink, [](cImportSecuencial&) {
            RegistrosSecuencial r;
            r.tRemesa = std::make_unique<RegistroNulo>();
            r.tOrdenante = std::make_unique<RegistroNulo>();
            r.tOrden = std::make_unique<RegistroNulo>();
            r.tBeneficiario = std::make_unique<RegistroNulo>();
            return r;
        });
        motor.ImportacionSecuencial(rutaPlantilla, rutaDatos, QString());
        benchmark::DoNotOptimize(sink.incidencias);
    }
    state.SetItemsProcessed(state.iterations() * kLineas);
}
BENCHMARK(BM_ImportacionSecuencial)->Unit(benchmark::kMillisecond);

constexpr int kOrdenes = 20000;

QByteArray plantillaRegistros()
{
    return "[LINEAS]\r\n"
           "Remesa=01,1,2/Remesas<0>0(1\\\r\n"
           "Orden=02,1,2/Linea<0>4(0\\\r\n"
           "Benef=03,1,2/Linea<0>6(0\\\r\n"
           "[CAMPOS]\r\n"
           "[Remesa]\r\n"
           "Descripcion=3,30,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
           "[Orden]\r\n"
           "Importe=3,13,NUMERICO,[3-Ordenes].Importe\r\n"
           "Divisa=16,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
           "Gastos=19,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
           "Observaciones=22,30,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
           "[Benef]\r\n"
           "Clave=3,9,ALFANUMERICO,[5-Beneficiarios].CifBeneficiario\r\n"
           "Nombre=12,30,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
           "Plaza=42,20,ALFANUMERICO,[5-Beneficiarios].Plaza\r\n"
           "IBAN=62,4,ALFANUMERICO,[6-Cuentas_Beneficiario].IBAN\r\n"
           "BBAN=66,20,ALFANUMERICO,[6-Cuentas_Beneficiario].BBAN\r\n"
           "ISO=86,2,ALFANUMERICO,[6-Cuentas_Beneficiario].ISO\r\n";
}

QByteArray datosRegistros()
{
    QString texto = QStringLiteral("01REMESA DE MEDIDA\r\n");
    for (int i = 0; i < kOrdenes; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        const QString bban = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), numero) + numero;
        texto += QStringLiteral("020000000012345840SHAPAGO %1\r\n").arg(i, -25);
        texto += QStringLiteral("03B%1PROVEEDOR %2CALLE %3%4%5ES\r\n")
                     .arg(i, 8, 10, QLatin1Char('0'))
                     .arg(i, -20)
                     .arg(i, -14)
                     .arg(strCalculaIBAN(bban, true), bban);
    }
    return CodePage::toWindows1252(texto);
}

void BM_ImportacionSecuencialRegistros(benchmark::State& state)
{
    QTemporaryDir dir;
    AbrirBaseImportacionMedida(dir);
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas.ini"));
    escribir(gstrFicheroCuentasValidas, "X=100\r\n");
    const QString rutaPlantilla = dir.filePath(QStringLiteral("medida.sec"));
    const QString rutaOpciones = dir.filePath(QStringLiteral("medida.opc"));
    escribir(rutaPlantilla, plantillaRegistros());
    escribir(rutaOpciones, "Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = BEN\r\n"
                           "Gastos Compartidos = SHA\r\nGastos Ordenante = OUR\r\n");
    const QString rutaDatos = dir.filePath(QStringLiteral("medida.txt"));
    escribir(rutaDatos, datosRegistros());

    for (auto _ : state) {
        SinkMedida sink;
        cImportSecuencial motor(sink, FabricaRegistrosImportacion());
        motor.ImportacionSecuencial(rutaPlantilla, rutaDatos, rutaOpciones);
        benchmark::DoNotOptimize(sink.incidencias);
    }
    state.counters["orders_per_second"] =
        benchmark::Counter(static_cast<double>(kOrdenes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
}
BENCHMARK(BM_ImportacionSecuencialRegistros)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
