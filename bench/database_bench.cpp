// The database as the program uses it: opening it at logon (key derivation included) with the
// first query, the bulk inserts of an import, statement by statement through the connection
// inside one transaction, and the cost of one commit on its own (a save in a window, a group of
// an import, an export's record), whose durability the journal's folder sync is part of.

#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("clave-de-medida");

QString createDatabase(const QTemporaryDir& dir)
{
    QFile schemaFile(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    const QString path = dir.filePath(QStringLiteral("medida.mcr"));
    const std::unique_ptr<platform::Database> db = platform::Database::create(path, kKey);
    db->executeScript(QString::fromUtf8(schemaFile.readAll()));
    db->execute("INSERT INTO Usuarios (CodUsuario, Nombre, Permisos) VALUES ('ADMIN', 'Administrador', '1111')");
    return path;
}

void BM_OpenAndFirstQuery(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = createDatabase(dir);
    gstrPasswordBD = kKey;
    for (auto _ : state) {
        gobjConexion->openConnection(path);
        platform::Recordset rs = gobjConexion->openrecordset("SELECT IdUsuario, CodUsuario FROM Usuarios ORDER BY Nombre");
        benchmark::DoNotOptimize(rs.text("CodUsuario"));
        rs.close();
        gobjConexion->closeConnection();
    }
    gobjConexion.reset();
}
BENCHMARK(BM_OpenAndFirstQuery)->Unit(benchmark::kMillisecond);

void BM_TenThousandInsertsInOneTransaction(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = createDatabase(dir);
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);
    constexpr int kRows = 10000;
    for (auto _ : state) {
        platform::Transaction tx(gobjConexion->database());
        for (int i = 0; i < kRows; ++i)
            gobjConexion->Execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, Observaciones, "
                                  "IdDivisa, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  {1, i, i, 1234.56, QStringLiteral("1"), QStringLiteral("Pago de la factura 2024/%1").arg(i),
                                   QStringLiteral("978"), QStringLiteral("1"), 1});
        tx.commit();
        state.PauseTiming();
        gobjConexion->Execute("DELETE FROM Ordenes");
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
    gobjConexion.reset();
}
BENCHMARK(BM_TenThousandInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_OneRowCommit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = createDatabase(dir);
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);
    for (auto _ : state) {
        platform::Transaction tx(gobjConexion->database());
        gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('medida')");
        tx.commit();
    }
    state.counters["commits_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
    gobjConexion.reset();
}
BENCHMARK(BM_OneRowCommit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The batch list of 5,000 batches read in the lists' alphabetical order (ORDEN_U, argument 1)
// against the floor of the column's own collation, which the list used before (argument 0).
void BM_BatchListSorted(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = createDatabase(dir);
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);
    {
        platform::Transaction tx(gobjConexion->database());
        const QStringList words{QStringLiteral("Ágata"), QStringLiteral("zona"), QStringLiteral("Ñu"), QStringLiteral("nube"),
                                QStringLiteral("Éter"), QStringLiteral("PAGOS")};
        for (int i = 0; i < 5000; ++i)
            gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES (?)",
                                  {QStringLiteral("%1 %2").arg(words.at(i % words.size())).arg(i * 7919 % 5000)});
        tx.commit();
    }
    const bool ordenU = state.range(0) == 1;
    for (auto _ : state) {
        platform::Recordset rs = gobjConexion->openrecordset(
            ordenU ? "SELECT IdRemesa, Descripcion FROM Remesas R ORDER BY R.Descripcion COLLATE ORDEN_U"
                   : "SELECT IdRemesa, Descripcion FROM Remesas R ORDER BY R.Descripcion");
        int rows = 0;
        for (; !rs.eof(); rs.moveNext())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    gobjConexion.reset();
}
BENCHMARK(BM_BatchListSorted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

BENCHMARK_MAIN();
