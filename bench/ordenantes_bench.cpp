// Payers: the imports write one payer and its account per document, checking the account type
// against the bank's list; the payer windows list every payer and its accounts on each load.

#include "core/Globales.h"
#include "core/cConexion.h"
#include "BaseDePrueba.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/COrdenantesDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString clave(qint64 i)
{
    return QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString numero(qint64 i)
{
    return QStringLiteral("9912000110%1").arg(i, 10, 10, QLatin1Char('0'));
}

// One imported document: the payer (inserted, or updated when present), then its account
// (changed when the payer holds it, else added and linked).
void BM_ImportarOrdenanteYCuenta(benchmark::State& state)
{
    BaseDePrueba base;
    COrdenantesDB db;
    const QString tipos = QStringLiteral("100~007~000~");
    qint64 i = 0;
    for (auto _ : state) {
        const qint64 n = i++ % 500;
        OrdenanteRecord registro = {
            {QStringLiteral("strIdOrdenante"), clave(n)},
            {QStringLiteral("strNombre"), QStringLiteral("Empresa %1").arg(n)},
            {QStringLiteral("strTipoPersona"), QStringLiteral("C")},
            {QStringLiteral("strSufijo"), QStringLiteral("000")},
        };
        platform::Transaction tx(*gdbBaseDatos);
        db.UpdateOrdenante(registro);
        const QString cuenta = numero(n);
        benchmark::DoNotOptimize(COrdenantesCtrl::Comprobar_cuenta_halvern(cuenta.left(4), cuenta.mid(10), tipos));
        registro.add(QStringLiteral("strCuenta"), cuenta);
        registro.add(QStringLiteral("strAliasCuenta"), QString());
        registro.add(QStringLiteral("strDescCuenta"), QString());
        QString idCuenta;
        if (db.Existe_Cuenta_Ordenante(cuenta, clave(n), idCuenta)) {
            registro.add(QStringLiteral("strIdCuenta"), idCuenta);
            db.blnModificarCuenta(registro, QStringLiteral("2"));
        } else {
            db.blninsertarCuenta(registro, QStringLiteral("2"));
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImportarOrdenanteYCuenta);

// The payer window's first load: every payer of the user, then the accounts of one.
void BM_ListarOrdenantesYCuentas(benchmark::State& state)
{
    BaseDePrueba base;
    {
        COrdenantesDB db;
        platform::Transaction tx(*gdbBaseDatos);
        for (qint64 n = 0; n < state.range(0); ++n) {
            OrdenanteRecord registro = {
                {QStringLiteral("strIdOrdenante"), clave(n)},
                {QStringLiteral("strNombre"), QStringLiteral("Empresa %1").arg(n)},
                {QStringLiteral("strTipoPersona"), QStringLiteral("C")},
                {QStringLiteral("strSufijo"), QStringLiteral("000")},
                {QStringLiteral("strCuenta"), numero(n)},
                {QStringLiteral("strAliasCuenta"), QString()},
                {QStringLiteral("strDescCuenta"), QString()},
            };
            db.blninsertarCuenta(registro);
            registro.remove(QStringLiteral("strCuenta"));
            registro.remove(QStringLiteral("strAliasCuenta"));
            registro.remove(QStringLiteral("strDescCuenta"));
            db.UpdateOrdenante(registro);
        }
        tx.commit();
    }
    COrdenantesCtrl ctrl;
    for (auto _ : state) {
        const std::vector<FilaOrdenante> ordenantes = ctrl.LoadSpreadOrdenantesUsuario(true);
        benchmark::DoNotOptimize(ctrl.LoadsprCuentas(ordenantes.front().strIdOrdenante, true));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListarOrdenantesYCuentas)->Arg(100)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
