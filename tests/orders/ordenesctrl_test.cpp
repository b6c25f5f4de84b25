/*
 * Runs COrdenesCtrl on the fixture's database, covering amount changes, deletion and currency
 * conversion. The tests compare what a call returns or raises with the rows it leaves behind, so
 * that a change reported as undone really is. Write failures come from a trigger planted with
 * fallaAl, which lets the code reach the engine before it fails. The SQLite header is needed to
 * ask the raw connection whether a transaction is still open.
 */
#include "OrdersTestSupport.h"

#include "orders/COrdenesCtrl.h"

#define SQLITE_HAS_CODEC
#include <sqlite3.h>

namespace {

using Resultado = COrdenesCtrl::ResultadoImporte;

class OrdenesCtrl : public OrdersTest
{
protected:
    // Reads 0 for an order that does not exist as well as for one whose amount is zero.
    static double importe(qint32 id) { return valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble(); }
    // SQLite is in autocommit mode exactly when no explicit transaction is open, so a missing
    // commit or rollback shows up here.
    static bool sinTransaccion() { return sqlite3_get_autocommit(gdbBaseDatos->handle()) != 0; }
    COrdenesCtrl ctrl;
};

// ---------------------------------------------------------------------------------------------
// Amount change

struct CambioImporte
{
    const char* caso;
    double nuevo;
    int estadoOtra;    // state of another order of the batch, at amount 0
    int estadoPropia;  // state of the order changed
    Resultado esperado;
    // The amount expected in the database afterwards; each order changed starts at 10.
    double guardado;
    bool mensaje;
};

TEST_F(OrdenesCtrl, AnAmountChangeIsUndoneWhenTheBatchWouldHoldAnActiveOrderOfZeroOrLess)
{
    // State 1 is the active one and 2 the deactivated one. An amount of 0 is not written in either
    // row, and whether the message appears depends on the other order. In the fourth row 25 is a
    // valid amount, yet the other active order at 0 undoes the change. In the last row -5 is kept
    // because neither order is active.
    const CambioImporte casos[] = {
        {"saved", 25.0, 2, 1, Resultado::Guardado, 25.0, false},
        {"zero writes nothing", 0.0, 2, 1, Resultado::SinCambios, 10.0, false},
        {"zero, another active order at zero", 0.0, 1, 1, Resultado::SinCambios, 10.0, true},
        {"another active order at zero", 25.0, 1, 1, Resultado::Deshecho, 10.0, true},
        {"negative active order", -5.0, 2, 1, Resultado::Deshecho, 10.0, true},
        {"negative deactivated order", -5.0, 2, 2, Resultado::Guardado, -5.0, false},
    };
    for (const CambioImporte& caso : casos) {
        // The cases share one database, so the orders and messages of the previous case are
        // removed first. Its batch stays, but each case works on a new one.
        sql("DELETE FROM Ordenes");
        ui.messages.clear();
        const qint32 r = remesa(QStringLiteral("r"));
        orden(r, caso.estadoOtra, 0.0);
        const qint32 id = orden(r, caso.estadoPropia, 10.0);

        EXPECT_EQ(ctrl.SaveImporteOrdenes(caso.nuevo, id, r), caso.esperado) << caso.caso;
        EXPECT_DOUBLE_EQ(importe(id), caso.guardado) << caso.caso;
        EXPECT_EQ(ui.messages.shown().size(), caso.mensaje ? 1 : 0) << caso.caso;
        if (caso.mensaje) {
            EXPECT_EQ(ui.messages.last().title, QStringLiteral("Modificaciones masivas"));
            EXPECT_EQ(ui.messages.last().text,
                      QStringLiteral("Los cambios no se realizarán porque se generarían Pagos con importe inferior o igual a 0 €."));
            EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
        }
        // Checked for each outcome, because a transaction left open would also take in the writes
        // of the next case.
        EXPECT_TRUE(sinTransaccion()) << caso.caso;
    }
}

TEST_F(OrdenesCtrl, AFailedAmountChangeIsRolledBackAndRaised)
{
    const qint32 r = remesa(QStringLiteral("r"));
    const qint32 id = orden(r, 1, 10.0);
    fallaAl("UPDATE", "Ordenes");
    const AppError error = errorOf([&] { ctrl.SaveImporteOrdenes(20.0, id, r); });
    EXPECT_EQ(error.source(), QStringLiteral("SaveImporteOrdenes"));
    EXPECT_DOUBLE_EQ(importe(id), 10.0);
    EXPECT_TRUE(sinTransaccion());
    std::optional<AppError> fallo;
    // The trigger is still in place, so this update fails too. Unlike the amount change, this
    // method does not throw: it returns false and hands the error back through its last argument.
    EXPECT_FALSE(ctrl.UpdateEstadoOrden(2, id, fallo));
    ASSERT_TRUE(fallo.has_value());
    EXPECT_NE(fallo->number(), 0);

    EXPECT_DOUBLE_EQ(ctrl.GetImporteOrdenes(id), 10.0);
    // Asking for the amount of an unknown order raises an error, so it cannot be mistaken for an
    // amount of zero.
    const AppError falta = errorOf([&] { ctrl.GetImporteOrdenes(999); });
    EXPECT_EQ(falta.number(), ErrorNumber::ObjectNotSet);
    EXPECT_EQ(falta.source(), QStringLiteral("GetImporteOrdenes"));
}

// ---------------------------------------------------------------------------------------------
// Delete

TEST_F(OrdenesCtrl, AnOrderGoesWithItsLogLinesOrNothingGoes)
{
    const qint32 r = remesa(QStringLiteral("r"));
    const qint32 id = orden(r, 1);
    const qint32 otra = orden(r, 1);
    lineaLog(r, id);
    lineaLog(r, otra);

    // Only the deletion of the order is refused, not that of its log line. Finding two rows in
    // both tables shows that nothing of a partial deletion remains.
    fallaAl("DELETE", "Ordenes");
    EXPECT_NE(errorOf([&] { ctrl.DeleteOrden(id); }).number(), 0);
    EXPECT_EQ(cuantos("SELECT count(*) FROM LogImportaciones"), 2);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes"), 2);

    // fallaAl builds the trigger's name from the table, hence falla_Ordenes. With it gone, the
    // same deletion can succeed.
    sql("DROP TRIGGER falla_Ordenes");
    EXPECT_EQ(ctrl.DeleteOrden(id), 0);
    EXPECT_EQ(ctrl.DeleteOrden(999), 0);
    // group_concat joins the ids left in the table. A single id reads as that number, while two
    // would give text such as "1,2", which converts to 0, so one comparison proves both which row
    // remains and that it is alone.
    EXPECT_EQ(cuantos("SELECT group_concat(IdOrden) FROM LogImportaciones"), otra);
    EXPECT_EQ(cuantos("SELECT group_concat(IdOrden) FROM Ordenes"), otra);
    EXPECT_EQ(ctrl.GetTipoOrden(otra), 1);
}

// ---------------------------------------------------------------------------------------------
// Currencies

TEST_F(OrdenesCtrl, TheCountervalueIsTheRateTimesTheAmountAndZeroForAnythingUnknown)
{
    divisa(QStringLiteral("USD"), QStringLiteral("Dólar"), 0.5);
    divisa(QStringLiteral("XXX"), QStringLiteral("Sin cambio"), QVariant());
    // With the rate at 0.5, "100.000,00" reads as 100000 and gives 50000, and "12,5" gives 6.25.
    // An unknown currency, a currency without a rate, and text that is empty or not a number each
    // give 0 rather than an error.
    const struct
    {
        const char* codigo;
        const char* importe;
        double esperado;
    } casos[] = {
        {"ZZZ", "abc", 0.0},
        {"USD", "100.000,00", 50000.0},
        {"USD", "12,5", 6.25},
        {"XXX", "100", 0.0},
        {"USD", "abc", 0.0},
        {"USD", "", 0.0},
    };
    for (const auto& caso : casos)
        EXPECT_DOUBLE_EQ(ctrl.ObtenerCambio(QString::fromUtf8(caso.codigo), QString::fromUtf8(caso.importe)), caso.esperado)
            << caso.codigo << " " << caso.importe;
}

TEST_F(OrdenesCtrl, ACurrencyCodeComesFromItsExactDescription)
{
    EXPECT_FALSE(ctrl.blnExistenDivisas());
    divisa(QStringLiteral("USD"), QStringLiteral("Dólar"), 0.5);
    divisa(QStringLiteral("GBP"), QStringLiteral("Libra"), 1.1);
    EXPECT_TRUE(ctrl.blnExistenDivisas());
    // The quote has to reach the query as data: it matches no description and gives an empty code,
    // where pasted into the SQL it would break the statement.
    EXPECT_EQ(ctrl.GetCodigoDivisa(QStringLiteral("Libra 'X")), QString());
    EXPECT_EQ(ctrl.GetCodigoDivisa(QStringLiteral("Libra")), QStringLiteral("GBP"));
    EXPECT_EQ(ctrl.GetCodigoDivisa(QStringLiteral(" Libra")), QString());
    // Case is ignored for accented letters too. SQLite's built-in NOCASE folds only the ASCII
    // letters, so it would not match Ó with ó.
    EXPECT_EQ(ctrl.GetCodigoDivisa(QStringLiteral("DÓLAR")), QStringLiteral("USD"));

    const auto divisas = ctrl.GetDivisas();
    ASSERT_EQ(divisas.size(), 2);
    // Looks for the pair anywhere in the list, so the order of the currencies is left open.
    EXPECT_TRUE(divisas.contains(qMakePair(QStringLiteral("GBP"), QStringLiteral("Libra"))));
}

} // namespace
