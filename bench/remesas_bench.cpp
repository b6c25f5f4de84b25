// Batches and orders: the main window lists every batch with its sums, the export and report
// windows every batch with its active sums, the export steps through a large batch's orders, and
// the imports write one order after another inside one transaction.

#include "BaseDePrueba.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"

#include <benchmark/benchmark.h>

namespace {

// Times the batch and order queries, and the writing of imported orders, through CRemesasDB and
// COrdenesDB. The four reading benchmarks share one database, which BaseLlena creates and Llenar
// fills on the first call, before the timed loop starts. The import benchmark makes a database of
// its own each time it runs. Llenar and the import's set-up write through the global gdbBaseDatos,
// so a BaseDePrueba has to exist before either.
constexpr int kRemesas = 2000;
constexpr int kOrdenes = 200000;
constexpr int kOrdenesGrande = 50000; // all in the first batch
constexpr int kBeneficiarios = 5000;

// 2,000 batches holding 200,000 orders of 5,000 beneficiaries, 50,000 of them in batch 1.
void Llenar()
{
    platform::Database& db = *gdbBaseDatos;
    platform::Transaction tx(db);
    for (int b = 1; b <= kBeneficiarios; ++b) {
        db.execute("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais, TipoPersona) "
                   "VALUES (?, ?, ?, 'Calle Mayor 1', '28001', 'Madrid', 'ES', 'C')",
                   {b, QStringLiteral("B%1").arg(b), QStringLiteral("Beneficiario %1").arg(b)});
        db.execute("INSERT INTO Cuentas_Beneficiario (IdCuenta, IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, 'BANKESMMXXX', 'ES')",
                   {b, b, QStringLiteral("ES9121000418450200051332")});
    }
    for (int r = 1; r <= kRemesas; ++r)
        db.execute("INSERT INTO Remesas (IdRemesa, Descripcion, FEmision) VALUES (?, ?, '2024-01-15')",
                   {r, QStringLiteral("Remesa %1").arg(r, 4, 10, QLatin1Char('0'))});
    for (int o = 0; o < kOrdenes; ++o) {
        // The first 50,000 orders go to batch 1 and the rest go round batches 2 to 2000, about 75
        // each. Order 50,000 gives 50000 % 1999 = 25, so batch 27.
        const int remesa = o < kOrdenesGrande ? 1 : 2 + (o % (kRemesas - 1));
        // 7919 shares no factor with 5000, so any 5,000 consecutive orders reach each beneficiary
        // once, in scattered order: order 1 goes to beneficiary 2920. The product is an int and
        // fits up to order 271,181; a larger kOrdenes would need a wider type.
        const int beneficiario = 1 + (o * 7919) % kBeneficiarios;
        // The beneficiary number also serves as IdCuenta, because the loop above gave both the
        // same number. Amounts run from 10.00 to 259.75 in steps of 0.25, which a double holds
        // exactly.
        db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, Observaciones, IdDivisa, "
                   "IdTipoProducto, Estado) VALUES (?, ?, ?, ?, '1', 'Factura', 'USD', ?, ?)",
                   {remesa, beneficiario, beneficiario, 10.0 + (o % 1000) / 4.0, o % 10 == 0 ? QStringLiteral("2") : QStringLiteral("1"),
                    o % 5 == 0 ? 2 : 1});
    }
    tx.commit();
}

// The filled database, built once for the reading benchmarks.
BaseDePrueba& BaseLlena()
{
    // The static runs the lambda once, however often the library calls the benchmarks. The object
    // is never deleted, so the database stays open for every later reader.
    static BaseDePrueba* base = [] {
        auto* nueva = new BaseDePrueba;
        Llenar();
        return nueva;
    }();
    return *base;
}

void BM_GetRemesasSpr(benchmark::State& state)
{
    // Called ahead of the loop so that filling the database is not timed.
    BaseLlena();
    CRemesasDB db;
    for (auto _ : state) {
        qint64 filas = 0;
        for (platform::Recordset rs = db.GetRemesasSpr(); !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.field("SumaImporte"));
            benchmark::DoNotOptimize(rs.integer("NumOrdenes"));
            ++filas;
        }
        // A query that loses or repeats batches is reported as an error instead of as a good time.
        if (filas != kRemesas)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_GetRemesasSpr)->Unit(benchmark::kMillisecond);

void BM_GetRemesaOpcion(benchmark::State& state)
{
    BaseLlena();
    CRemesasDB db;
    for (auto _ : state) {
        // The query is run again in each iteration, so the time covers both running it and walking
        // its rows.
        for (platform::Recordset rs = db.GetRemesaOpcion(); !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.field("sumimporte"));
            benchmark::DoNotOptimize(rs.integer("CuentaCheques"));
        }
    }
}
BENCHMARK(BM_GetRemesaOpcion)->Unit(benchmark::kMillisecond);

// The send-file writer reads every column of every order of the batch.
void BM_GetOrdenesBenefRemesaExport(benchmark::State& state)
{
    BaseLlena();
    COrdenesDB db;
    // Fields are looked up by name, 25 to a row, so one iteration makes 1.25 million lookups over
    // the 50,000 orders.
    static const char* const columnas[] = {
        "importe", "strCifBenef", "strCuenta", "strIdCuenta", "strIso", "strGastos", "strNBBenef", "strDirBenef", "strCPBenef",
        "strPlazaBenef", "strObservaciones", "strEmail", "strSwift", "strPais", "codOrden", "Remesa", "intIdBenef", "Estado",
        "strCodEstad", "strTipoPersona", "strConceptoPagoExterior", "strIndicadorEstado", "strPaisMercancia", "strDivisa",
        "strTipoProducto"};
    for (auto _ : state) {
        qint64 filas = 0;
        for (platform::Recordset rs = db.GetOrdenesBenefRemesaExport(1); !rs.eof(); rs.moveNext()) {
            for (const char* columna : columnas)
                benchmark::DoNotOptimize(rs.field(columna));
            ++filas;
        }
        // Batch 1 mixes orders with Estado 1 and 2, and the export has to return both kinds.
        if (filas != kOrdenesGrande)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kOrdenesGrande);
}
BENCHMARK(BM_GetOrdenesBenefRemesaExport)->Unit(benchmark::kMillisecond);

// The same query stepped through without reading the columns: what the database itself costs.
void BM_RecorrerOrdenesBenefRemesaExport(benchmark::State& state)
{
    BaseLlena();
    COrdenesDB db;
    for (auto _ : state) {
        qint64 filas = 0;
        for (platform::Recordset rs = db.GetOrdenesBenefRemesaExport(1); !rs.eof(); rs.moveNext())
            ++filas;
        // Keeps the count in use, so the compiler cannot drop it. The time missing here against
        // the benchmark above is the cost of reading the columns.
        benchmark::DoNotOptimize(filas);
    }
}
BENCHMARK(BM_RecorrerOrdenesBenefRemesaExport)->Unit(benchmark::kMillisecond);

// An import writes its orders inside the transaction of its group of documents.
void BM_UpdateOrdenImport(benchmark::State& state)
{
    // A new database for each run keeps the imported orders out of the filled one, whose row
    // counts the reading benchmarks check.
    BaseDePrueba base;
    gdbBaseDatos->execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES ('Importada', '2024-01-15')");
    const qlonglong remesa = gdbBaseDatos->lastInsertId();
    COrdenesDB db;
    // Opened before the loop and committed after it, so an iteration measures one order's write
    // without the cost of a commit.
    platform::Transaction tx(*gdbBaseDatos);
    qint64 n = 0;
    for (auto _ : state) {
        OrdenImportRecord registro;
        registro.CodRemesa = QString::number(remesa);
        // Beneficiary and account go round 1 to 100 together: n = 0 and n = 100 both give 1.
        registro.IdBenef = static_cast<qlonglong>(1 + n % 100);
        registro.Importe = 100.0 + static_cast<double>(n % 1000);
        registro.Gastos = QStringLiteral("1");
        registro.Observaciones = QStringLiteral("Factura %1").arg(n);
        registro.Estado = 1;
        registro.IndicadorEstado = QStringLiteral("01");
        registro.CodigoEstadistico = QStringLiteral("123456");
        registro.PaisMercancia = QStringLiteral("FR");
        registro.ConceptoPagoExterior = QStringLiteral("Mercancía");
        registro.IdCuenta = static_cast<qlonglong>(1 + n % 100);
        registro.IdTipoProducto = QStringLiteral("1");
        registro.IdDivisa = QStringLiteral("USD");
        benchmark::DoNotOptimize(db.UpdateOrdenImport(registro));
        ++n;
    }
    tx.commit();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateOrdenImport);

} // namespace

BENCHMARK_MAIN();
