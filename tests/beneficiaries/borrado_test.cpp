/*
 * Deletes beneficiaries and accounts through CBeneficiariosCtrl and counts what is left in four
 * tables: Beneficiarios, Cuentas_Beneficiario, Ordenes and LogImportaciones. Most cases start from
 * one shared set of rows, in which a second beneficiary acts as the control that has to survive. A
 * TestDatabase must exist before those rows are built, because their constructor already inserts.
 * The whole deletions are tested first, then the single steps they can be split into, which run
 * from the log lines up to the owner row.
 */
#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"

#include "beneficiaries/CBeneficiariosCtrl.h"

#include <gtest/gtest.h>

namespace {

using datos::nulo;
using datos::txt;

// A beneficiary with orders on two accounts (one of a country outside the catalogue) and a
// cheque, import-log lines for each order, and a second beneficiary with the same code and its
// own account, order and log line.
struct DosConElMismoCodigo
{
    // Ends with five orders and five log lines: two orders on cuenta, one on invalida, one without
    // account, and one of the other beneficiary. The braced list is complete before the loop body
    // runs, so the first four orders exist before any log line is written.
    DosConElMismoCodigo()
    {
        datos::pais(QStringLiteral("FR"), -1);
        id = datos::beneficiario(txt("B1"));
        cuenta = datos::cuenta(id, txt("ES6812345678061234567890"), txt("ES"));
        invalida = datos::cuenta(id, txt("Q"), txt("QQ"));
        for (const qint32 orden : {datos::orden(id, cuenta), datos::orden(id, cuenta), datos::orden(id, invalida),
                                   datos::orden(id, nulo(), QStringLiteral("2"))})
            datos::lineaLog(orden);
        otro = datos::beneficiario(txt("b1"));
        cuentaOtro = datos::cuenta(otro, txt("X1"), txt("FR"));
        datos::lineaLog(datos::orden(otro, cuentaOtro));
    }

    // Adds up the owner row and its accounts, orders and log lines: 1 + 2 + 4 + 4 = 11 for id, 1 +
    // 1 + 1 + 1 = 4 for otro. Log lines are reached through their orders, so a line whose order is
    // gone is not counted here; tests that care also count the whole LogImportaciones table.
    qlonglong filasDe(qint32 beneficiario) const
    {
        return datos::cuantos("SELECT count(*) FROM Beneficiarios WHERE IdBeneficiario = ?", {beneficiario})
            + datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {beneficiario})
            + datos::cuantos("SELECT count(*) FROM Ordenes WHERE IdBeneficiario = ?", {beneficiario})
            + datos::cuantos("SELECT count(*) FROM LogImportaciones WHERE IdOrden IN "
                             "(SELECT IdOrden FROM Ordenes WHERE IdBeneficiario = ?)",
                             {beneficiario});
    }

    qint32 id;
    qint32 cuenta;
    qint32 invalida;
    qint32 otro;
    qint32 cuentaOtro;
};

TEST(BorradoBeneficiario, TakesItsLogLinesOrdersAndAccountsAndNothingOfAnotherWithTheSameCode)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    EXPECT_EQ(datos.filasDe(datos.id), 1 + 2 + 4 + 4);
    const qlonglong delOtro = datos.filasDe(datos.otro);

    EXPECT_TRUE(CBeneficiariosCtrl().blnBorraBeneficiario(QString::number(datos.id)));
    EXPECT_EQ(datos.filasDe(datos.id), 0);
    // A log line left behind by a deleted order would escape filasDe, so the whole table is
    // counted: of five lines just the other beneficiary's remains.
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM LogImportaciones"), 1);
    EXPECT_EQ(datos.filasDe(datos.otro), delOtro);
}

TEST(BorradoBeneficiario, WithoutOrdersItsAccountsOfEveryKindGoWithIt)
{
    TestDatabase database;
    datos::pais(QStringLiteral("FR"), -1);
    const qint32 id = datos::beneficiario(txt("B1"));
    datos::cuenta(id, txt("Q"), txt("QQ"));
    datos::cuenta(id, txt("X"), nulo());
    const qint32 otro = datos::beneficiario(txt("B2"));
    datos::cuenta(otro, txt("Y"), txt("FR"));
    EXPECT_TRUE(CBeneficiariosCtrl().blnBorraBeneficiario(QString::number(id)));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {otro}), 1);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
}

TEST(BorradoBeneficiario, AFailureOfALaterStepLeavesEverything)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    // The trigger makes the delete of the owner row itself fail. The count of 11 below then shows
    // that deletes already done in the dependent tables were undone with it.
    gobjConexion->Execute("CREATE TRIGGER NoBorrar BEFORE DELETE ON Beneficiarios BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    const AppError error = errorOf([&] { CBeneficiariosCtrl().blnBorraBeneficiario(QString::number(datos.id)); });
    EXPECT_EQ(error.source(), QStringLiteral("CConexion.Execute"));
    EXPECT_EQ(datos.filasDe(datos.id), 1 + 2 + 4 + 4);
}

TEST(BorradoBeneficiario, AnIdThatIsNotANumberDeletesNothing)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    // The call still returns true for these ids. The last one begins with a number, yet it must
    // not be read as id 1 nor match further rows.
    for (const char* id : {"", "abc", "1 OR 1=1"})
        EXPECT_TRUE(CBeneficiariosCtrl().blnBorraBeneficiario(QString::fromUtf8(id)));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 2);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM LogImportaciones"), 5);
}

TEST(BorradoBeneficiario, TheStepsByCodeActOnTheFirstRowWithTheCode)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    CBeneficiariosCtrl ctrl;
    // An unknown code and a null one are both accepted without an error and leave the totals at 5
    // log lines, 5 orders and 2 + 1 accounts.
    for (const QString& codigo : {QStringLiteral("NADIE"), QString()}) {
        EXPECT_TRUE(ctrl.DeleteLogOrdenBenef(codigo));
        EXPECT_TRUE(ctrl.blnDeleteOrdenes(codigo));
        EXPECT_TRUE(ctrl.blnDeleteCuentas(codigo));
    }
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM LogImportaciones"), 5);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Ordenes"), 5);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 3);

    // Goes from the dependent rows to the owner: log lines are tied to orders, and orders to
    // accounts. The first three steps take the code, the last one the id.
    EXPECT_TRUE(ctrl.DeleteLogOrdenBenef(QStringLiteral("B1")));
    EXPECT_TRUE(ctrl.blnDeleteOrdenes(QStringLiteral("B1")));
    EXPECT_TRUE(ctrl.blnDeleteCuentas(QStringLiteral("B1")));
    EXPECT_TRUE(ctrl.DeleteBeneficiario(QString::number(datos.id)));
    EXPECT_EQ(datos.filasDe(datos.id), 0);
    EXPECT_EQ(datos.filasDe(datos.otro), 1 + 1 + 1 + 1);
}

TEST(BorradoCuenta, TakesTheOrdersPaidToItAndTheirLogLines)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    // Gives the later of the account's two orders another IdRemesa, so the deletion has to go by
    // account and not by remittance.
    gobjConexion->Execute("UPDATE Ordenes SET IdRemesa = 2 WHERE IdOrden = (SELECT max(IdOrden) FROM Ordenes WHERE IdCuenta = ?)",
                          {datos.cuenta});
    EXPECT_TRUE(CBeneficiariosCtrl().blnBorraCuenta(QString::number(datos.cuenta)));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {datos.cuenta}), 0);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Ordenes WHERE IdCuenta = ?", {datos.cuenta}), 0);
    // The beneficiary, its other account, its other orders and their log lines stay.
    EXPECT_EQ(datos.filasDe(datos.id), 1 + 1 + 2 + 2);
    // Five lines less the two of the deleted orders: two of this beneficiary and one of the other.
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM LogImportaciones"), 3);
}

TEST(BorradoCuenta, WithoutOrdersOnlyTheAccountGoes)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    const qint32 cuenta = datos::cuenta(id, txt("X1"), txt("US"));
    datos::cuenta(id, txt("X2"), txt("US"));
    CBeneficiariosCtrl ctrl;
    EXPECT_FALSE(ctrl.blnTieneOrdenesCuenta(QString::number(cuenta)));
    // Blanks around the id are tolerated and the account is still found; the text "x" further down
    // also returns true but removes nothing.
    EXPECT_TRUE(ctrl.blnBorraCuenta(QStringLiteral(" %1 ").arg(cuenta)));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
    EXPECT_TRUE(ctrl.blnBorraCuenta(QStringLiteral("x")));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
}

TEST(BorradoCuenta, TheSingleStepsByIdCuenta)
{
    TestDatabase database;
    const DosConElMismoCodigo datos;
    CBeneficiariosCtrl ctrl;
    const QString cuenta = QString::number(datos.cuenta);
    EXPECT_TRUE(ctrl.blnTieneOrdenesCuenta(cuenta));
    // Log lines go first, while the orders that link them to the account still exist. Five lines
    // become three, and the orders are still there for the next step.
    EXPECT_TRUE(ctrl.DeleteLogOrdenesCuenta(cuenta));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM LogImportaciones"), 3);
    EXPECT_TRUE(ctrl.DeleteOrdenesCuenta(cuenta));
    EXPECT_FALSE(ctrl.blnTieneOrdenesCuenta(cuenta));
    EXPECT_TRUE(ctrl.DeleteCuenta(cuenta));
    EXPECT_EQ(datos.filasDe(datos.id), 1 + 1 + 2 + 2);
}

} // namespace
