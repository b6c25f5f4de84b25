// The grids of the main window: the batch list with its sums and history marks, the orders of a
// large batch, and a bulk change of observations over many selected orders.

#include "BaseDePrueba.h"

#include "core/SpreadModel.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "orders/RejillasRemesas.h"

#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

// The benchmarks share one filled database, built on first use and kept for the whole process, and
// call the controllers directly on it without any window. The two loads check the row count they
// get, so a change to these constants or to the fill shows up as an error instead of a misleading
// time.
constexpr int kRemesas = 5000;
constexpr int kOrdenes = 200000;
constexpr int kOrdenesGrande = 100000; // all in batch 1
constexpr int kSeleccionadas = 10000;

// 5,000 batches (every tenth with send history) holding 200,000 orders, 100,000 in batch 1.
void Llenar()
{
    platform::Database& db = *gdbBaseDatos;
    platform::Transaction tx(db);
    LlenarDivisasYBeneficiarios(db);
    db.execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (1, '2024-01-15', 'x')");
    for (int r = 1; r <= kRemesas; ++r) {
        db.execute("INSERT INTO Remesas (IdRemesa, Descripcion, FEmision) VALUES (?, ?, '2024-01-15')",
                   {r, QStringLiteral("Remesa %1").arg(r, 4, 10, QLatin1Char('0'))});
        if (r % 10 == 0)
            db.execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {r});
    }
    for (int o = 0; o < kOrdenes; ++o) {
        // Orders past the first 100,000 go round batches 2 to 5000: o = 100000 gives 2 + 100000 %
        // 4999 = 22. Each of those batches gets 20 or 21 orders.
        const int remesa = o < kOrdenesGrande ? 1 : 2 + (o % (kRemesas - 1));
        // Amounts run from 10.00 to 259.75 in steps of a quarter, which a double holds exactly.
        // Currency and state both follow o % 3, so the orders in 978 all have state 1.
        db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, IdDivisa, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, ?, ?)",
                   {remesa, 1 + o % 1000, 10.0 + (o % 1000) / 4.0, o % 3 == 0 ? QStringLiteral("978") : QStringLiteral("840"),
                    o % 10 == 0 ? QStringLiteral("2") : QStringLiteral("1"), 1 + o % 3});
    }
    tx.commit();
}

BaseDePrueba& BaseLlena()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static keeps the costly fill to a single run.
    static BaseDePrueba* base = [] {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        auto* nueva = new BaseDePrueba;
        Llenar();
        return nueva;
    }();
    return *base;
}

void BM_LoadSprRemesas(benchmark::State& state)
{
    BaseLlena();
    SpreadModel model;
    model.setColumns(ColumnasRejillaRemesas());
    for (auto _ : state) {
        CRemesasCtrl().LoadSprRemesas(model);
        // The model is reused between passes, so this also fails if a load adds to the old rows
        // instead of replacing them.
        if (model.rowCount() != kRemesas)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_LoadSprRemesas)->Unit(benchmark::kMillisecond);

void BM_LoadSprOrdenes(benchmark::State& state)
{
    BaseLlena();
    SpreadModel model;
    model.setColumns(ColumnasRejillaOrdenes());
    for (auto _ : state) {
        if (COrdenesCtrl().LoadSprOrdenes(model, 1, QStringLiteral("REMESAS")) != 0 || model.rowCount() != kOrdenesGrande)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadSprOrdenes)->Unit(benchmark::kMillisecond);

void BM_UpdateCampoOrden(benchmark::State& state)
{
    BaseLlena();
    QList<QVariant> ids;
    // Ids 7 to 70000 in steps of 7, passed as text; with ids numbered from 1 in insertion order,
    // they all fall in batch 1.
    for (int o = 1; o <= kSeleccionadas; ++o)
        ids.append(QString::number(o * 7));
    int n = 0;
    // The counter gives each pass a text different from the previous one. The changes stay in the
    // shared database, and by default this benchmark runs after the loads, in registration order.
    for (auto _ : state)
        COrdenesCtrl().UpdateCampoOrden(3, QStringLiteral("Cambio %1").arg(++n), ids, 1);
}
BENCHMARK(BM_UpdateCampoOrden)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
