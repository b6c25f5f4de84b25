// Reports: the beneficiaries report of a large file and the documents report of a large batch set,
// from the query to the laid-out pages (both passes); the preview is not shown.

#include "BaseDePrueba.h"
#include "reports/CInformes.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"

#include <benchmark/benchmark.h>

namespace {

// The program's database, empty, with the preview replaced by a count of the pages.
class BaseDeInformes : public BaseDePrueba
{
public:
    BaseDeInformes()
    {
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        setReportPreview([this](const ReportDocument& documento, const QString&) { paginas = documento.pageCount(); });
    }
    ~BaseDeInformes()
    {
        setReportPreview({});
    }

    int paginas = 0;
};

// 50,000 beneficiaries with one to three accounts each (100,000 lines).
void BM_InformeBeneficiarios(benchmark::State& state)
{
    BaseDeInformes base;
    {
        platform::Transaction tx(*gdbBaseDatos);
        gdbBaseDatos->execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES ('ES', 'ESPAÑA')");
        for (qint64 i = 0; i < 50000; ++i) {
            gdbBaseDatos->execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, Pais) VALUES (?, ?, 'MADRID', 'ES')",
                                  {QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Beneficiario %1 S.L.").arg(i)});
            const qint64 id = gdbBaseDatos->lastInsertId();
            for (qint64 c = 0; c <= i % 3; ++c)
                gdbBaseDatos->execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta) VALUES (?, ?)",
                                      {id, QStringLiteral("ES91210004184502%1").arg(i * 3 + c, 8, 10, QLatin1Char('0'))});
        }
        tx.commit();
    }
    for (auto _ : state) {
        qint16 orden = 1;
        CInformes().InfBeneficiariosActRpt(orden);
    }
    state.counters["paginas"] = base.paginas;
}
BENCHMARK(BM_InformeBeneficiarios)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 orders in 20 batches, every column filled.
void BM_InformeDocumentos(benchmark::State& state)
{
    BaseDeInformes base;
    QList<QVariant> remesas;
    {
        platform::Transaction tx(*gdbBaseDatos);
        gdbBaseDatos->execute("INSERT INTO Divisas (IdDivisa, Descripcion, Cambio) VALUES ('USD', 'DOLAR USA', 1)");
        for (int r = 0; r < 20; ++r) {
            gdbBaseDatos->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("Remesa %1").arg(r)});
            remesas.append(QString::number(gdbBaseDatos->lastInsertId()));
        }
        for (qint64 i = 0; i < 10000; ++i) {
            gdbBaseDatos->execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre) VALUES (?, ?)",
                                  {QStringLiteral("B%1").arg(i), QStringLiteral("Beneficiario %1").arg(i)});
            const qint64 beneficiario = gdbBaseDatos->lastInsertId();
            gdbBaseDatos->execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta) VALUES (?, 'ES9121000418450200051332')",
                                  {beneficiario});
            gdbBaseDatos->execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, Estado, IdDivisa,"
                                  " IdTipoProducto) VALUES (?, ?, ?, ?, '1', ?, 'USD', ?)",
                                  {remesas.at(i % 20).toLongLong(), beneficiario, gdbBaseDatos->lastInsertId(), 1000.0 + i,
                                   1 + i % 3, i % 4 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
        }
        tx.commit();
    }
    for (auto _ : state) {
        qint16 todas = 1, activos = 1, desactivados = 1, erroneos = 1;
        CInformes().intGetInfOrdenesRemesasActRpt(todas, activos, desactivados, erroneos, remesas);
    }
    state.counters["paginas"] = base.paginas;
}
BENCHMARK(BM_InformeDocumentos)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
