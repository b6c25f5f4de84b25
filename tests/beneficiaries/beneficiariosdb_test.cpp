/*
 * These tests run CBeneficiariosDB, and the controller CBeneficiariosCtrl above it, against a
 * TestDatabase that each test creates first. Rows are prepared with the datos helpers or through
 * the update methods, and the results are read back with separate SQL or through the lookups. The
 * update tests cover trimming, Null against empty text, and the choice between adding and changing
 * a row. The lookup tests cover column names, ids that are not numbers, and matching regardless of
 * case. The cheque tests also install a scripted UI, so that message boxes can be counted.
 */
#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CBeneficiariosDB.h"

#include <gtest/gtest.h>

namespace {

using datos::nulo;
using datos::txt;

// A complete record in which a test varies the code, name or postcode and overrides other fields
// afterwards. TipoPersona is left unset, which is why rows added from it read back Null in that
// column.
BeneficiarioRecord registro(const QVariant& cif, const QVariant& nombre = txt("NOMBRE"), const QVariant& cp = txt("28001"))
{
    BeneficiarioRecord r;
    r.CifBeneficiario = cif;
    r.Nombre = nombre;
    r.Plaza = txt("CALLE MAYOR 1");
    r.CP = cp;
    r.Localidad = txt("MADRID");
    r.Email = txt("a@b.es");
    r.Pais = txt("ES");
    return r;
}

// The country defaults to FR, so an update made without naming one moves the account to FR. The id
// and the owner are variants because the tests pass texts, blanks and Null for them.
CuentaBeneficiarioRecord cuentaRegistro(const QVariant& idCuenta, const QVariant& propietario, const QVariant& numero,
                                        const QVariant& swift, const QVariant& pais = txt("FR"))
{
    CuentaBeneficiarioRecord r;
    r.IdCuenta = idCuenta;
    r.CodBeneficiario = propietario;
    r.Cuenta = numero;
    r.DirSwift = swift;
    r.AbonoDirecto = txt("");
    r.Pais = pais;
    return r;
}

// ---------------------------------------------------------------------------------------------
// UpdateBeneficiario

TEST(UpdateBeneficiario, ANewCodeIsAddedWithItsValuesAsQuoted)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // Blanks around the code and the name must go, the bar must become a slash and the apostrophe
    // must survive: " O'Neil|X " is stored as "O'Neil/X".
    BeneficiarioRecord r = registro(txt(" B1 "), txt(" O'Neil|X "));
    r.Localidad = nulo();
    qint32 id = 0;
    EXPECT_TRUE(db.UpdateBeneficiario(r, false, &id));
    EXPECT_EQ(datos::beneficiarioGuardado(id),
              (QVariantList{txt("B1"), txt("O'Neil/X"), txt("CALLE MAYOR 1"), txt("28001"), nulo(), txt("a@b.es"), txt("ES"), nulo()}));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST(UpdateBeneficiario, AStoredCodeInAnotherCaseIsUpdatedEveryColumnWritten)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("PEÑA"));
    // Planted so that the update shows both outcomes: the postcode 11111 has to be replaced, while
    // TipoPersona C has to stay.
    gobjConexion->Execute("UPDATE Beneficiarios SET TipoPersona = 'C', CodPostal = '11111' WHERE IdBeneficiario = ?", {id});
    CBeneficiariosDB db;

    // The lower-case code has to find PEÑA, so the match must fold Ñ as well as the plain letters.
    // Otherwise a second row would be added and the count below would be 2.
    BeneficiarioRecord r = registro(txt("peña"), nulo(), txt(""));
    r.Email = nulo();
    qint32 escrito = 0;
    EXPECT_TRUE(db.UpdateBeneficiario(r, false, &escrito));
    EXPECT_EQ(escrito, id);
    // A Null name is an empty text; an empty postcode is '' and a Null e-mail NULL; the code and
    // the kind of person stay.
    EXPECT_EQ(datos::beneficiarioGuardado(id),
              (QVariantList{txt("PEÑA"), txt(""), txt("CALLE MAYOR 1"), txt(""), txt("MADRID"), nulo(), txt("ES"), txt("C")}));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST(UpdateBeneficiario, TheImportFlagKeepsWhatIsBlank)
{
    TestDatabase database;
    CBeneficiariosDB db;
    qint32 id = 0;
    db.UpdateBeneficiario(registro(txt("B1")), false, &id);
    BeneficiarioRecord r = registro(txt("B1"), txt("OTRO"), txt("  "));
    r.Email = nulo();
    r.Pais = txt("FR");
    EXPECT_TRUE(db.UpdateBeneficiario(r, true));
    EXPECT_EQ(datos::beneficiarioGuardado(id),
              (QVariantList{txt("B1"), txt("OTRO"), txt("CALLE MAYOR 1"), txt("28001"), txt("MADRID"), txt("a@b.es"), txt("FR"), nulo()}));
}

TEST(UpdateBeneficiario, ABeneficiaryWithoutCodeIsRefused)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // Null, empty and blanks-only codes all count as missing. The count after the loop shows that
    // the error comes before any row is written.
    for (const QVariant& cif : {nulo(), txt(""), txt("   ")}) {
        const AppError error = errorOf([&] { db.UpdateBeneficiario(registro(cif)); });
        EXPECT_EQ(error.number(), 5);
        EXPECT_EQ(error.source(), QStringLiteral("CBeneficiariosDB.UpdateBeneficiario"));
    }
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 0);
}

TEST(UpdateBeneficiario, AFailureKeepsTheConnectionsSource)
{
    TestDatabase database;
    // Closing the database makes the first query fail. The source stays that of the connection,
    // unlike the refusal of a missing code, which names UpdateBeneficiario itself.
    database.close();
    const AppError error = errorOf([] { CBeneficiariosDB().UpdateBeneficiario(registro(txt("B1"))); });
    EXPECT_EQ(error.source(), QStringLiteral("CConexion.openrecordset"));
}

// ---------------------------------------------------------------------------------------------
// UpdateCuenta

TEST(UpdateCuenta, AnIdThatIsEmptyZeroOrNotANumberAddsTheAccount)
{
    TestDatabase database;
    const qint32 propietario = datos::beneficiario(txt("B1"));
    CBeneficiariosDB db;
    // The three calls repeat the same owner and account number, so the count of 3 also shows that
    // duplicates are accepted.
    for (const char* id : {"", "0", "abc"})
        EXPECT_TRUE(db.UpdateCuenta(cuentaRegistro(txt(id), QString::number(propietario), txt("FR7630006000011234567890189"), txt("BNPAFRPP"))));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {propietario}), 3);
}

TEST(UpdateCuenta, ABlankNumberAndBicAreStoredAsOneSpace)
{
    TestDatabase database;
    const qint32 propietario = datos::beneficiario(txt("B1"));
    CBeneficiariosDB db;
    EXPECT_TRUE(db.UpdateCuenta(cuentaRegistro(txt(""), QString::number(propietario), txt(""), txt("  "), txt(" US "))));
    // Picks up the id of the row UpdateCuenta has just inserted, so no other insert may come in
    // between.
    const qint32 idCuenta = datos::ultimoId();
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{propietario, txt(" "), txt(" "), txt("US")}));

    // A stored id selects an update. The owner 999 is ignored and the row keeps its beneficiary,
    // "AB|1" becomes "AB/1", the BIC is trimmed, and the default FR replaces US.
    EXPECT_TRUE(db.UpdateCuenta(cuentaRegistro(QString::number(idCuenta), txt("999"), txt("AB|1"), txt(" CITIUS33 "))));
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{propietario, txt("AB/1"), txt("CITIUS33"), txt("FR")}));
    // The single-space rule holds for updates too, not just for new accounts.
    EXPECT_TRUE(db.UpdateCuenta(cuentaRegistro(QString::number(idCuenta), txt("999"), txt(""), txt(""))));
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{propietario, txt(" "), txt(" "), txt("FR")}));
}

TEST(UpdateCuenta, TheIdOfADeletedAccountChangesNothing)
{
    TestDatabase database;
    const qint32 propietario = datos::beneficiario(txt("B1"));
    const qint32 idCuenta = datos::cuenta(propietario, txt("X1"), txt("US"));
    gobjConexion->Execute("DELETE FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {idCuenta});
    // An id above zero takes the update path even when no row has it. The call still returns true,
    // and the account is not added again under a new id.
    EXPECT_TRUE(CBeneficiariosDB().UpdateCuenta(cuentaRegistro(QString::number(idCuenta), QString::number(propietario), txt("X2"), txt(""))));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 0);
}

TEST(UpdateCuenta, AnAccountIsNeverAddedWithoutAnOwner)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // The owner must be a whole positive number: "12abc" is not read as 12, and "-3" is refused
    // although it is numeric.
    for (const QVariant& propietario : {nulo(), txt(""), txt("0"), txt("-3"), txt("12abc"), txt("1 OR 1=1")}) {
        const AppError error = errorOf([&] { db.UpdateCuenta(cuentaRegistro(txt(""), propietario, txt("X1"), txt(""))); });
        EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch) << propietario.toString().toStdString();
        EXPECT_EQ(error.source(), QStringLiteral("CBeneficiariosDB.UpdateCuenta"));
    }
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 0);
}

// ---------------------------------------------------------------------------------------------
// Lookups

TEST(Consultas, ABlankCodeOrIdGivesNoRecordsetAtAll)
{
    TestDatabase database;
    // A row with an empty code is stored on purpose: a lookup that ran its query with a blank code
    // would find it.
    datos::beneficiario(txt(""));
    CBeneficiariosDB db;
    // A recordset that was never opened differs from an open one without rows, so callers have to
    // test isOpen() before reading.
    EXPECT_FALSE(db.rsGetBeneficiarios(registro(nulo())).isOpen());
    EXPECT_FALSE(db.rsGetBeneficiarios(registro(txt(""))).isOpen());
    EXPECT_FALSE(db.rsGetCuentasBeneficiario(QString()).isOpen());
    EXPECT_FALSE(db.blnExisteBeneficiario(txt("")));
    // The text "0" stands for no beneficiary, and the controller gives the same answer for an
    // unknown code.
    EXPECT_EQ(db.ObtieneIdBeneficiario(nulo()), QStringLiteral("0"));
}

TEST(Consultas, BeneficiaryRowsCarryTheNamesTheCallersRead)
{
    TestDatabase database;
    CBeneficiariosDB db;
    qint32 id = 0;
    db.UpdateBeneficiario(registro(txt("B1")), false, &id);
    // Looked up in lower case although stored as B1. The names read below are those of the query,
    // not of the table: CodBeneficiario holds IdBeneficiario, and CP holds CodPostal.
    platform::Recordset rs = db.rsGetBeneficiarios(registro(txt("b1")));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer("CodBeneficiario"), id);
    EXPECT_EQ(rs.text("CifBeneficiario"), QStringLiteral("B1"));
    EXPECT_EQ(rs.text("strnombre"), QStringLiteral("NOMBRE"));
    EXPECT_EQ(rs.text("strPlaza"), QStringLiteral("CALLE MAYOR 1"));
    EXPECT_EQ(rs.text("CP"), QStringLiteral("28001"));
    EXPECT_EQ(rs.text("strEmail"), QStringLiteral("a@b.es"));
    EXPECT_EQ(rs.text("strLocalidad"), QStringLiteral("MADRID"));
    EXPECT_EQ(rs.text("strPais"), QStringLiteral("ES"));

    platform::Recordset lista = db.rsGetBeneficiariosLista();
    EXPECT_EQ(lista.integer("codbeneficiario"), id);
    EXPECT_EQ(lista.text("strnombre"), QStringLiteral("NOMBRE"));
    EXPECT_EQ(db.rsGetCifBeneficiario(QString::number(id)).text("CifBeneficiario"), QStringLiteral("B1"));
}

TEST(Consultas, IdsThatAreNotNumbersNameNoRow)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    const qint32 idCuenta = datos::cuenta(id, txt("X1"), txt("US"));
    datos::orden(id, idCuenta);
    CBeneficiariosDB db;
    // "1 OR 1=1" would match every row if it were joined into the SQL as it stands. The deletes
    // run inside the loop too, and the counts at the end show that they removed nothing.
    for (const char* malo : {"abc", "1 OR 1=1", "1;", "0"}) {
        const QString strMalo = QString::fromUtf8(malo);
        EXPECT_TRUE(db.rsGetCifBeneficiario(strMalo).eof()) << malo;
        EXPECT_TRUE(db.rsGetCuentasBeneficiario(strMalo).eof()) << malo;
        EXPECT_FALSE(db.blnTieneOrdenesBen(strMalo)) << malo;
        EXPECT_FALSE(db.blnTieneOrdenesCuenta(strMalo)) << malo;
        CuentaBeneficiarioRecord consulta;
        // For rsGetDatosCuenta this field carries the id of the account, not its number.
        consulta.Cuenta = strMalo;
        EXPECT_TRUE(db.rsGetDatosCuenta(consulta).eof()) << malo;
        db.DeleteBeneficiario(strMalo);
        db.DeleteCuenta(strMalo);
    }
    // Blanks around a valid number are accepted, so " 1 " still names beneficiary 1.
    EXPECT_TRUE(db.blnTieneOrdenesBen(QStringLiteral(" %1 ").arg(id)));
    EXPECT_TRUE(db.blnTieneOrdenesCuenta(idCuenta));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
}

TEST(Consultas, AccountsAreListedInIdOrderWithTheNamesTheCallersRead)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    const qint32 primera = datos::cuenta(id, txt("X1"), txt("US"), txt("CITIUS33"));
    const qint32 segunda = datos::cuenta(id, txt("X2"), nulo());
    // Gives the older account the higher id. Insertion order would list X1 first, whereas id order
    // puts X2 first, so the two can be told apart.
    gobjConexion->Execute("UPDATE Cuentas_Beneficiario SET IdCuenta = 100 WHERE IdCuenta = ?", {primera});
    CBeneficiariosDB db;
    QStringList ids;
    for (platform::Recordset rs = db.rsGetCuentasBeneficiario(QString::number(id)); !rs.eof(); rs.moveNext())
        ids << rs.text("CodCuentaBeneficiario") + u'=' + rs.text("CuentaBeneficiario") + u'/' + rs.text("PaisCuentaBeneficiario");
    // The Null country of the second account reads as an empty text, hence nothing after its
    // slash.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("%1=X2/").arg(segunda), QStringLiteral("100=X1/US")}));

    CuentaBeneficiarioRecord consulta;
    consulta.Cuenta = txt("100");
    platform::Recordset rs = db.rsGetDatosCuenta(consulta);
    EXPECT_EQ(rs.text("CuentaBeneficiario"), QStringLiteral("X1"));
    EXPECT_EQ(rs.text("DirSwift"), QStringLiteral("CITIUS33"));
    EXPECT_EQ(rs.text("PaisCuentaBeneficiario"), QStringLiteral("US"));
    EXPECT_EQ(rs.integer("CodBeneficiario"), id);
}

TEST(Consultas, AccountNumbersByBeneficiaryAndOverAll)
{
    TestDatabase database;
    const qint32 uno = datos::beneficiario(txt("B1"));
    const qint32 otro = datos::beneficiario(txt("B2"));
    datos::cuenta(uno, txt("X1"), txt("US"));
    datos::cuenta(uno, txt("X1"), txt("US"));
    // The third account with the same owner and number. ObtieneIdCuenta must answer the newest of
    // them, and must find it from " x1 " despite the blanks and the case.
    const qint32 ultima = datos::cuenta(uno, txt("X1"), txt("US"));
    datos::cuenta(otro, txt("Y1"), txt("US"));
    CBeneficiariosDB db;
    CBeneficiariosCtrl ctrl;
    EXPECT_EQ(db.ObtieneIdCuenta(QString::number(uno), QStringLiteral(" x1 ")), ultima);
    // Y1 exists but belongs to the other beneficiary, so the search by owner answers 0, while
    // blnExisteCuenta, which looks over all owners, finds it.
    EXPECT_EQ(ctrl.GetIdCuenta(QString::number(uno), QStringLiteral("Y1")), 0);
    EXPECT_TRUE(ctrl.blnExisteCuenta(QStringLiteral("Y1")));
    EXPECT_FALSE(ctrl.blnExisteCuenta(QStringLiteral("Z1")));
    EXPECT_TRUE(ctrl.blnExisteCuentaBeneficiario(QStringLiteral("X1"), QStringLiteral("b1")));
    EXPECT_FALSE(ctrl.blnExisteCuentaBeneficiario(QStringLiteral("Y1"), QStringLiteral("B1")));
    EXPECT_FALSE(ctrl.blnExisteCuentaBeneficiario(QStringLiteral("Y1"), QStringLiteral("NADIE")));
    EXPECT_EQ(ctrl.strGetIdBeneficiario(QStringLiteral("NADIE")), QStringLiteral("0"));
    EXPECT_EQ(ctrl.strGetIdBeneficiario(QStringLiteral("b2")), QString::number(otro));
    EXPECT_TRUE(ctrl.ExisteBeneficiario(txt("B2")));
}

// ---------------------------------------------------------------------------------------------
// Cheques

TEST(Cheques, OnlyActiveOrDeactivatedChequesCount)
{
    TestDatabase database;
    ScopedScriptedUi ui;
    const qint32 activo = datos::beneficiario(txt("ACTIVO"));
    const qint32 desactivado = datos::beneficiario(txt("DESACTIVADO"));
    const qint32 erroneo = datos::beneficiario(txt("ERRONEO"));
    datos::orden(activo, nulo(), QStringLiteral("2"), 1);
    datos::orden(desactivado, nulo(), QStringLiteral("2"), 2);
    datos::orden(erroneo, nulo(), QStringLiteral("2"), 3);
    // State 0 is none of the known states and must not count either.
    datos::orden(erroneo, nulo(), QStringLiteral("2"), 0);
    // An active order, but a transfer: it proves that the product is checked as well as the state.
    datos::orden(erroneo, datos::cuenta(erroneo, txt("X"), txt("US")), QStringLiteral("1"), 1);
    CBeneficiariosCtrl ctrl;
    EXPECT_TRUE(ctrl.blnTieneCheques(QStringLiteral("activo")));
    EXPECT_TRUE(ctrl.blnTieneCheques(QStringLiteral("DESACTIVADO")));
    EXPECT_FALSE(ctrl.blnTieneCheques(QStringLiteral("ERRONEO")));
    EXPECT_FALSE(ctrl.blnTieneCheques(QStringLiteral("NADIE")));
    // An unknown code is an ordinary false, with no message box.
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST(Cheques, AFailureShowsOneBoxAndAnswersFalse)
{
    TestDatabase database;
    ScopedScriptedUi ui;
    // With the connection closed the lookup fails. The controller catches the error, shows it and
    // answers false, so a caller cannot tell this from having no cheques by the result alone.
    database.close();
    EXPECT_FALSE(CBeneficiariosCtrl().blnTieneCheques(QStringLiteral("B1")));
    // ASSERT ends the test here when the count is wrong, because last() below needs a box to read.
    ASSERT_EQ(ui.messages.shown().size(), 1);
    // The text opens with the error number and a space, ahead of the description.
    EXPECT_TRUE(ui.messages.last().text.startsWith(QString::number(ErrorNumber::ObjectNotSet) + u' '));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
}

} // namespace
