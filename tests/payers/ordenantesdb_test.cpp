/*
 * Checks the payer records and COrdenantesDB, the store that reads and writes payers, their bank
 * accounts and the links between accounts and users. The builders below make records, a test
 * passes them to the store, and direct SQL then reads the tables, so a result never rests on the
 * store's own lookups alone. Rows that must exist beforehand come from the fixture helpers
 * ordenante, cuenta and enlace, which must run in that order because a link needs the account's
 * id. The global glngIdUsuario is the user the store falls back on when a call names none.
 * Failures are caught as AppError and judged by number and source.
 */
#include "PayersTestSupport.h"

#include "payers/COrdenantesDB.h"

namespace {

using Forma = RegistroOrdenante::Forma;

// Builds the ten items that formaOrdenante() takes for the full form. The suffix is given as "7",
// unpadded, so a stored "007" shows that the store did the padding. The city is a QVariant so that
// a test can pass an empty text, which is stored differently from a null.
OrdenanteRecord completo(const QString& clave, const QVariant& plaza = QStringLiteral("Calle Mayor"))
{
    return {
        {QStringLiteral("strTipoPersona"), QStringLiteral("C")},
        {QStringLiteral("strIdOrdenante"), clave},
        {QStringLiteral("strNombre"), QStringLiteral("Alfa SA")},
        {QStringLiteral("strPlaza"), plaza},
        {QStringLiteral("strLocalidad"), QStringLiteral("Madrid")},
        {QStringLiteral("strNombreRepresentante"), QStringLiteral("Ana")},
        {QStringLiteral("strDomicilioRepresentante"), QStringLiteral("Sol 1")},
        {QStringLiteral("strNumero"), QStringLiteral("12")},
        {QStringLiteral("intImportada"), QStringLiteral("0")},
        {QStringLiteral("strSufijo"), QStringLiteral("7")},
    };
}

// Builds exactly the four items of the short form; one more or a different key makes the record
// invalid. The default suffix is already three characters long and so passes through the padding
// unchanged.
OrdenanteRecord corto(const QString& clave, const QVariant& nombre, const QString& sufijo = QStringLiteral("000"))
{
    return {
        {QStringLiteral("strIdOrdenante"), clave},
        {QStringLiteral("strNombre"), nombre},
        {QStringLiteral("strTipoPersona"), QStringLiteral("C")},
        {QStringLiteral("strSufijo"), sufijo},
    };
}

// Builds an account record whose alias has blanks at both ends and whose description is null. Both
// are deliberate: an insert stores them as they are, while a change trims the alias and turns the
// null into an empty text.
CuentaOrdenanteRecord cuentaRegistro(const QString& clave, const QString& numero, const std::optional<QString>& id = {})
{
    CuentaOrdenanteRecord registro = {
        {QStringLiteral("strCuenta"), numero},
        {QStringLiteral("strIdOrdenante"), clave},
        {QStringLiteral("strAliasCuenta"), QStringLiteral(" Principal ")},
        {QStringLiteral("strDescCuenta"), QVariant()},
    };
    // The item is left out, not left blank, when no id is given. An absent strIdCuenta makes
    // blnModificarCuenta raise an error, whereas one that is present but empty only makes it
    // return false.
    if (id)
        registro.add(QStringLiteral("strIdCuenta"), *id);
    return registro;
}

// ---------------------------------------------------------------------------------------------
// Keyed records

TEST(RegistroOrdenante, KeysIgnoreCaseAndKeepTheirOrder)
{
    RegistroOrdenante registro;
    registro.add(QStringLiteral("strNombre"), QStringLiteral("Alfa"));
    registro.add(QStringLiteral("strPlaza"), QVariant());
    EXPECT_EQ(registro.text(QStringLiteral("STRNOMBRE")), QStringLiteral("Alfa"));
    // text() gives an empty string for a null item, so it can't tell null from blank; the item()
    // check that follows can.
    EXPECT_EQ(registro.text(QStringLiteral("strplaza")), QString());
    EXPECT_FALSE(registro.item(QStringLiteral("strPlaza")).isValid());
    // The keys come back in the order and spelling of their first add, not in the spelling used
    // for lookups.
    EXPECT_EQ(registro.keys(), QStringList({QStringLiteral("strNombre"), QStringLiteral("strPlaza")}));

    try {
        // Differs from the stored key in case alone, so it counts as a duplicate. add() never
        // overwrites, which is why the tests below remove an item before adding it with another
        // value.
        registro.add(QStringLiteral("STRnombre"), QStringLiteral("Beta"));
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ErrorRegistro::ClaveRepetida);
    }
    try {
        (void)registro.item(QStringLiteral("strLocalidad"));
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ErrorRegistro::ArgumentoNoValido);
    }
    // Neither the refused add nor the lookup of an absent key left an item behind.
    EXPECT_EQ(registro.count(), 2);
}

TEST(RegistroOrdenante, TheFormFollowsTheItemsAndAnythingElseIsAnError)
{
    EXPECT_EQ(corto(QStringLiteral("B1"), QStringLiteral("x")).formaOrdenante(), Forma::Corta);
    EXPECT_EQ(completo(QStringLiteral("B1")).formaOrdenante(), Forma::Completa);
    // Ten items plus the four of an account make fourteen, which is still a full form.
    OrdenanteRecord catorce = completo(QStringLiteral("B1"));
    catorce.add(QStringLiteral("strCuenta"), QStringLiteral("12345678061234567890"));
    catorce.add(QStringLiteral("strAliasCuenta"), QString());
    catorce.add(QStringLiteral("strDescCuenta"), QString());
    catorce.add(QStringLiteral("strIdDivisa"), QStringLiteral("001"));
    EXPECT_EQ(catorce.formaOrdenante(), Forma::Completa);

    // Each of the next records breaks one condition: five items, four items with strPlaza in place
    // of strTipoPersona, and nine items. The second shows that the count alone does not decide;
    // the keys must match too.
    OrdenanteRecord cinco = corto(QStringLiteral("B1"), QStringLiteral("x"));
    cinco.add(QStringLiteral("strPlaza"), QString());
    OrdenanteRecord cuatroOtros = {{QStringLiteral("strIdOrdenante"), QString()}, {QStringLiteral("strNombre"), QString()},
                                   {QStringLiteral("strPlaza"), QString()}, {QStringLiteral("strSufijo"), QString()}};
    OrdenanteRecord completoSinNumero = completo(QStringLiteral("B1"));
    completoSinNumero.remove(QStringLiteral("strNumero"));
    // The empty record is the fourth case: it has no form either and raises the same error.
    for (const OrdenanteRecord& registro : {cinco, cuatroOtros, completoSinNumero, OrdenanteRecord()}) {
        try {
            (void)registro.formaOrdenante();
            // ADD_FAILURE does not leave the test as FAIL would, so the remaining records are
            // still tried, and the keys printed tell which one was accepted.
            ADD_FAILURE() << registro.keys().join(u',').toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ErrorRegistro::ArgumentoNoValido);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Payers

struct SufijoCase
{
    // Becomes part of the test's name, so GoogleTest accepts only letters and digits here, no
    // blanks.
    const char* name;
    const char* typed;
    const char* stored;
};

class SufijoTest : public PayersTest, public ::testing::WithParamInterface<SufijoCase>
{
};

TEST_P(SufijoTest, TheSuffixIsPaddedInTheRecordAndStored)
{
    OrdenanteRecord registro = completo(QStringLiteral("B12345674"));
    // Removing first is required, since adding a key that is already there raises ClaveRepetida.
    registro.remove(QStringLiteral("strSufijo"));
    registro.add(QStringLiteral("strSufijo"), QString::fromUtf8(GetParam().typed));
    EXPECT_TRUE(COrdenantesDB().UpdateOrdenante(registro));
    // UpdateOrdenante takes the record by reference and writes the padded suffix back into it, so
    // the caller sees the same value as the table.
    EXPECT_EQ(registro.text(QStringLiteral("strSufijo")), QString::fromUtf8(GetParam().stored));
    // Still ten items: the padded suffix replaced the typed one and was not added beside it.
    EXPECT_EQ(registro.count(), 10);
    EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes").toString(), QString::fromUtf8(GetParam().stored));
}

// Zeros are put on the left up to three characters: "7" becomes "007", "12" becomes "012", and an
// empty suffix becomes "000" for a payer that is new.
INSTANTIATE_TEST_SUITE_P(Sufijos, SufijoTest,
                         ::testing::Values(SufijoCase{"Empty", "", "000"}, SufijoCase{"One", "7", "007"},
                                           SufijoCase{"Two", "12", "012"}, SufijoCase{"Three", "123", "123"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The imports hand over a blank suffix when their record's is blank or refused: a payer already
// stored keeps the suffix of its contract, a new one gets zeros, and a suffix given replaces it.
struct SufijoGuardadoCase
{
    const char* name;
    const char* stored; // nullptr: no such payer yet
    // A QVariant, so that a null item can be tried as well as an empty text and one made of
    // blanks.
    QVariant given;
    const char* after;
};

class SufijoGuardadoTest : public PayersTest, public ::testing::WithParamInterface<SufijoGuardadoCase>
{
};

TEST_P(SufijoGuardadoTest, AFullRecordWithoutASuffixKeepsTheStoredOne)
{
    const SufijoGuardadoCase& c = GetParam();
    // A case without a stored suffix starts from an empty table, so the same call inserts instead
    // of updating.
    if (c.stored)
        ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"), 1, QString::fromLatin1(c.stored));
    OrdenanteRecord registro = completo(QStringLiteral("B12345674"));
    registro.remove(QStringLiteral("strSufijo"));
    registro.add(QStringLiteral("strSufijo"), c.given);
    // The second argument asks for the stored suffix to be kept when the record's is blank. With
    // "007" stored, "   " leaves "007", while "5" is padded and replaces it with "005".
    EXPECT_TRUE(COrdenantesDB().UpdateOrdenante(registro, true));
    EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes").toString(), QString::fromLatin1(c.after));
    // The record receives the suffix that ended up in the table, even when that is the old one and
    // the caller gave a blank.
    EXPECT_EQ(registro.text(QStringLiteral("strSufijo")), QString::fromLatin1(c.after));
    // The stored payer was called "Viejo", so the new name proves that the update did run and that
    // the suffix was kept by choice.
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Alfa SA"));
}

// "000" counts as a suffix given and replaces "007"; only null, empty and all-blank values count
// as missing. Where no payer is stored there is nothing to keep, so a blank falls back to "000".
INSTANTIATE_TEST_SUITE_P(
    Sufijos, SufijoGuardadoTest,
    ::testing::Values(SufijoGuardadoCase{"BlankKeeps", "007", QStringLiteral(""), "007"},
                      SufijoGuardadoCase{"BlanksKeep", "007", QStringLiteral("   "), "007"},
                      SufijoGuardadoCase{"NullKeeps", "007", QVariant(), "007"},
                      SufijoGuardadoCase{"GivenReplaces", "007", QStringLiteral("5"), "005"},
                      SufijoGuardadoCase{"GivenZerosReplace", "007", QStringLiteral("000"), "000"},
                      SufijoGuardadoCase{"NewBlankGetsZeros", nullptr, QStringLiteral(""), "000"},
                      SufijoGuardadoCase{"NewGivenIsPadded", nullptr, QStringLiteral("12"), "012"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayersTest, ASuffixOfFourCharactersIsRefusedBeforeAnyStatement)
{
    // Both forms go through the same length check. The loop variable is a copy because the
    // elements of an initializer list are const and the record has to be changed.
    for (OrdenanteRecord registro : {completo(QStringLiteral("B12345674")), corto(QStringLiteral("B12345674"), QStringLiteral("x"))}) {
        registro.remove(QStringLiteral("strSufijo"));
        registro.add(QStringLiteral("strSufijo"), QStringLiteral("1234"));
        const AppError error = errorOf([&] { COrdenantesDB().UpdateOrdenante(registro); });
        EXPECT_EQ(error.number(), ErrorRegistro::ArgumentoNoValido);
        EXPECT_EQ(error.source(), QStringLiteral("COrdenantesDB.UpdateOrdenante"));
        // A refused suffix is neither cut nor padded; the record stays as the caller filled it.
        EXPECT_EQ(registro.text(QStringLiteral("strSufijo")), QStringLiteral("1234"));
    }
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 0);
}

TEST_F(PayersTest, AFullInsertStoresEmptyTextsAsNullAndNullItemsAsEmptyTexts)
{
    // The key has blanks around it and must be stored without them. The city is an empty but
    // non-null QString, unlike the invalid QVariant given for strLocalidad below.
    OrdenanteRecord registro = completo(QStringLiteral(" B12345674 "), QString(QLatin1String("")));
    registro.remove(QStringLiteral("strLocalidad"));
    registro.add(QStringLiteral("strLocalidad"), QVariant());
    registro.remove(QStringLiteral("strNombre"));
    // Three changes to watch in one value: the outer blanks go, the bar becomes a slash, and the
    // apostrophe must survive the SQL.
    registro.add(QStringLiteral("strNombre"), QStringLiteral(" O'Brien|Hijos "));
    EXPECT_TRUE(COrdenantesDB().UpdateOrdenante(registro));

    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Ordenantes");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("IdOrdenante"), QStringLiteral("B12345674"));
    EXPECT_EQ(rs.text("Nombre"), QStringLiteral("O'Brien/Hijos"));
    // The two kinds of missing value are stored crosswise: an empty text becomes NULL, while a
    // null item becomes an empty text. Code that reads these columns has to expect both.
    EXPECT_TRUE(rs.isNull("Plaza"));
    EXPECT_FALSE(rs.isNull("Localidad"));
    EXPECT_EQ(rs.text("Localidad"), QString());
    EXPECT_EQ(rs.field("Importada"), QVariant(0LL));
    EXPECT_EQ(rs.text("Sufijo"), QStringLiteral("007"));
    EXPECT_EQ(rs.text("TipoPersona"), QStringLiteral("C"));
}

TEST_F(PayersTest, TheShortFormInsertsAnImportedPayerAndUpdatesOnlyNameAndMark)
{
    COrdenantesDB db;
    OrdenanteRecord nuevo = corto(QStringLiteral("B12345674"), QStringLiteral("Alfa"), QStringLiteral("5"));
    EXPECT_TRUE(db.UpdateOrdenante(nuevo));
    // The short form has no intImportada item; inserting through it sets the mark to 1 by itself.
    EXPECT_EQ(cuantos("SELECT Importada FROM Ordenantes"), 1);
    EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes").toString(), QStringLiteral("005"));

    // Gives the row values that differ from those in the next record, so any column the short
    // update wrongly touched would show. The mark goes back to 0 so that setting it again can be
    // seen.
    sql("UPDATE Ordenantes SET Importada = 0, Plaza = 'Sol', Localidad = 'Lugo', TipoPersona = 'N', Sufijo = '007'");
    // The lower-case key must find the row stored in upper case, or a second payer would appear.
    // The record also carries "000" and "C", which must not replace the stored "007" and "N".
    OrdenanteRecord otraVez = corto(QStringLiteral("b12345674"), QStringLiteral(""));
    EXPECT_TRUE(db.UpdateOrdenante(otraVez, true));
    // Unlike a full record, a short one does not replace the stored suffix even when it gives
    // "000"; the record is corrected to "007" instead.
    EXPECT_EQ(otraVez.text(QStringLiteral("strSufijo")), QStringLiteral("007"));
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Ordenantes");
    // The empty name is written as NULL, so a short update can clear the name of an existing
    // payer.
    EXPECT_TRUE(rs.isNull("Nombre"));
    EXPECT_EQ(rs.integer("Importada"), 1);
    EXPECT_EQ(rs.text("Sufijo"), QStringLiteral("007"));
    EXPECT_EQ(rs.text("Plaza"), QStringLiteral("Sol"));
    EXPECT_EQ(rs.text("Localidad"), QStringLiteral("Lugo"));
    EXPECT_EQ(rs.text("TipoPersona"), QStringLiteral("N"));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 1);
}

TEST_F(PayersTest, AFullUpdateKeepsTheImportedMarkAndClearsEmptyFields)
{
    // The payer starts with its imported mark at 1, while the full record carries intImportada
    // "0".
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"), 1);
    OrdenanteRecord registro = completo(QStringLiteral("B12345674"), QString(QLatin1String("")));
    EXPECT_TRUE(COrdenantesDB().UpdateOrdenante(registro));
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Ordenantes");
    EXPECT_EQ(rs.text("Nombre"), QStringLiteral("Alfa SA"));
    EXPECT_TRUE(rs.isNull("Plaza"));
    // An update with the full form ignores intImportada; the item counts only when the payer is
    // inserted.
    EXPECT_EQ(rs.integer("Importada"), 1);
    EXPECT_EQ(rs.text("Sufijo"), QStringLiteral("007"));
}

TEST_F(PayersTest, ARecordOfNoKnownFormWritesNothing)
{
    OrdenanteRecord registro = corto(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    // A fifth item takes the record out of the short form without making it a full one. The error
    // carries the store's method as its source although the form is worked out by the record.
    registro.add(QStringLiteral("strCuenta"), QStringLiteral("12345678061234567890"));
    const AppError error = errorOf([&] { COrdenantesDB().UpdateOrdenante(registro); });
    EXPECT_EQ(error.number(), ErrorRegistro::ArgumentoNoValido);
    EXPECT_EQ(error.source(), QStringLiteral("COrdenantesDB.UpdateOrdenante"));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 0);
}

TEST_F(PayersTest, PayerListsAndLookups)
{
    // Inserted out of key order, and with one name shared by two payers, so that the lists and the
    // search by name have something to tell apart.
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    ordenante(QStringLiteral("C3"), QStringLiteral("Alfa"));
    const qlonglong a1 = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    const qlonglong a2 = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567891"));
    // The same number as A1's first account: an account number is unique only together with its
    // payer, which is why lookups by number also take the payer's key.
    cuenta(QStringLiteral("B2"), QStringLiteral("11112222331234567890"));
    enlace(1, a1);
    // User 1 now has two links that lead to the same payer, so a plain join would list A1 twice.
    enlace(1, a2);

    COrdenantesDB db;
    EXPECT_EQ(db.lngCount_Ordenantes(), 3);
    platform::Recordset todos = db.GetOrdenantes();
    EXPECT_EQ(todos.text("strIdOrdenante"), QStringLiteral("A1"));
    EXPECT_EQ(todos.text("strDireccion"), QStringLiteral("Calle"));

    platform::Recordset usuario = db.GetOrdenantesUsuario(1);
    ASSERT_FALSE(usuario.eof());
    EXPECT_EQ(usuario.text("strIdOrdenante"), QStringLiteral("A1"));
    usuario.moveNext();
    EXPECT_TRUE(usuario.eof()) << "a payer is listed once however many accounts the user holds";

    // The key is trimmed and compared without regard to case before it is looked up.
    EXPECT_TRUE(db.ExisteOrdenante(QStringLiteral(" a1 ")));
    EXPECT_FALSE(db.ExisteOrdenante(QStringLiteral("Z9")));
    EXPECT_EQ(db.Count_Cuentas_Ordenante(QStringLiteral("A1")), 2);
    EXPECT_EQ(db.Count_Cuentas_Ordenante(QStringLiteral("Z9")), 0);

    platform::Recordset solo = db.GetOrdenante(QStringLiteral("A1"));
    EXPECT_EQ(solo.text("strNombre"), QStringLiteral("Alfa"));
    // An account number narrows the lookup: the payer exists, but without that account the result
    // has no row.
    EXPECT_TRUE(db.GetOrdenante(QStringLiteral("A1"), QStringLiteral("99999999999999999999")).eof());
    platform::Recordset conCuenta = db.GetOrdenante(QStringLiteral("A1"), QStringLiteral("11112222331234567891"));
    EXPECT_EQ(conCuenta.integer("strIdCuenta"), a2);
    EXPECT_EQ(conCuenta.text("strAliasCuenta"), QStringLiteral("alias"));

    QStringList porNombre;
    for (platform::Recordset rs = db.GetIdOrdenante(QStringLiteral("ALFA")); !rs.eof(); rs.moveNext())
        porNombre << rs.text("IdOrdenante");
    // Sorted here so that the check does not depend on the order in which the store returns payers
    // of the same name.
    porNombre.sort();
    EXPECT_EQ(porNombre, QStringList({QStringLiteral("A1"), QStringLiteral("C3")}));

    int todas = 0;
    for (platform::Recordset rs = db.GetCuentasOrdenantes(); !rs.eof(); rs.moveNext())
        ++todas;
    EXPECT_EQ(todas, 3);
}

TEST_F(PayersTest, DeletingAPayerTakesItsLinksAndAccountsAndNoOrder)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    const qlonglong a = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    const qlonglong b = cuenta(QStringLiteral("B2"), QStringLiteral("11112222331234567890"));
    enlace(1, a);
    enlace(2, a);
    enlace(2, b);
    // An order that points to the account about to be deleted; it must remain, with its IdCuenta
    // unchanged.
    sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Estado) VALUES (1, 1, ?, 1)", {a});

    // The first argument has no effect on which payer goes: "basura" matches nothing, and "a1"
    // still deletes A1.
    EXPECT_TRUE(COrdenantesDB().DeleteOrdenante(QStringLiteral("basura"), QStringLiteral("a1")));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 1);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE IdOrdenante = 'A1'"), 0);
    EXPECT_EQ(enlaces(a), 0);
    // User 2 was linked to both accounts and loses only the link to the deleted payer's account.
    EXPECT_EQ(enlaces(b), 1);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes WHERE IdCuenta = ?", {a}), 1);
}

TEST_F(PayersTest, AFailedPayerDeleteLeavesEverything)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    const qlonglong a = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    enlace(1, a);
    // The trigger makes the delete on Ordenantes fail, whatever the store has already removed from
    // the other two tables.
    gdbBaseDatos->executeScript(
        QStringLiteral("CREATE TRIGGER no_borrar BEFORE DELETE ON Ordenantes BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;"));

    const AppError error = errorOf([] { COrdenantesDB().DeleteOrdenante(QString(), QStringLiteral("A1")); });
    EXPECT_EQ(error.source(), QStringLiteral("COrdenantesDB.DeleteOrdenante"));
    // The text raised by the trigger reaches the caller, so the database's own reason is not lost
    // when the source is set.
    EXPECT_TRUE(error.description().contains(QStringLiteral("fallo de prueba")));
    // The link and the account are still there, so the three deletes have to stand or fall
    // together in one transaction.
    EXPECT_EQ(enlaces(a), 1);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes"), 1);
}

// ---------------------------------------------------------------------------------------------
// Accounts and links

TEST_F(PayersTest, AnInsertedAccountKeepsItsValuesAndIsLinkedToTheUserNamed)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    COrdenantesDB db;
    // No user is named, so the link goes to glngIdUsuario, which is 1 at this point.
    EXPECT_TRUE(db.blninsertarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890"))));
    // Changed to 3 so that the second account can show that the user named, 7, wins over the
    // global one.
    glngIdUsuario = 3;
    EXPECT_TRUE(db.blninsertarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567891")), QStringLiteral("7")));

    // The join gives one row per link and the order follows the ids. Two rows and then the end
    // mean that each account got exactly one link.
    platform::Recordset rs = gdbBaseDatos->query("SELECT C.IdCuenta, C.AliasCuenta, C.DescCuenta, U.IdUsuario FROM Cuentas_Ordenantes C "
                                                 "JOIN Cuentas_Ordenantes_Usuarios U ON U.IdCuenta = C.IdCuenta ORDER BY C.IdCuenta");
    ASSERT_FALSE(rs.eof());
    // An insert keeps the blanks around the alias and stores the null description as NULL.
    EXPECT_EQ(rs.text("AliasCuenta"), QStringLiteral(" Principal "));
    EXPECT_TRUE(rs.isNull("DescCuenta"));
    EXPECT_EQ(rs.integer("IdUsuario"), 1);
    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer("IdUsuario"), 7);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST_F(PayersTest, TheNewAccountIsLinkedByItsOwnIdEvenAfterTheLastRowWasDeleted)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    // Takes id 40 and is then deleted, and the next account is given id 10. The highest id left is
    // 10, yet numbering goes on from the highest ever used, so the new account gets 41 and not 11.
    const qlonglong viejo = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567899"), 40);
    sql("DELETE FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {viejo});
    cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567898"), 10);
    EXPECT_TRUE(COrdenantesDB().blninsertarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890"))));
    const qlonglong nueva = cuantos("SELECT IdCuenta FROM Cuentas_Ordenantes WHERE Cuenta = '11112222331234567890'");
    EXPECT_EQ(nueva, 41);
    // The link has to carry 41, the id of the row just inserted; an id worked out from the rows
    // left in the table would name no account.
    EXPECT_EQ(cuantos("SELECT IdCuenta FROM Cuentas_Ordenantes_Usuarios"), nueva);
}

TEST_F(PayersTest, AnAccountWriteThatFailsHalfWayLeavesNothing)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    // Only the insert of the link fails, so the account row must be undone with it; otherwise an
    // account would remain that no user is linked to.
    insercionesFallan("Cuentas_Ordenantes_Usuarios");
    const AppError error = errorOf([] {
        COrdenantesDB().blninsertarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890")));
    });
    EXPECT_EQ(error.source(), QStringLiteral("COrdenantesDB.blninsertarCuenta"));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes"), 0);
}

TEST_F(PayersTest, AccountRecordsThatLackAnItemOrNameNoUserAreRefused)
{
    COrdenantesDB db;
    CuentaOrdenanteRecord sinAlias = cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    // A missing item is an error, not a null: the alias may be blank, but its key has to be there.
    sinAlias.remove(QStringLiteral("strAliasCuenta"));
    EXPECT_EQ(errorOf([&] { db.blninsertarCuenta(sinAlias); }).number(), ErrorRegistro::ArgumentoNoValido);
    const AppError usuario = errorOf([&] {
        db.blninsertarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890")), QStringLiteral("siete"));
    });
    // The user is passed as text and must be a number; "siete" is refused with a type mismatch,
    // and the final count shows that no account was stored without its link.
    EXPECT_EQ(usuario.number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(usuario.source(), QStringLiteral("COrdenantesDB.blninsertarCuenta"));
    // Enough for an insert but not for a change, which needs strIdCuenta to know its row.
    const CuentaOrdenanteRecord sinId = cuentaRegistro(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    EXPECT_EQ(errorOf([&] { db.blnModificarCuenta(sinId); }).source(), QStringLiteral("COrdenantesDB.blnModificarCuenta"));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes"), 0);
}

TEST_F(PayersTest, ChangingAnAccountQuotesItsValuesAndLinksTheUser)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    const qlonglong a = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    const qlonglong b = cuenta(QStringLiteral("B2"), QStringLiteral("11112222331234567890"));
    // User 2 is linked already, so the change made by user 1 must add a link and leave this one,
    // giving two.
    enlace(2, a);
    COrdenantesDB db;

    EXPECT_TRUE(db.blnModificarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("99998888771234567890"), QString::number(a))));
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {a});
    EXPECT_EQ(rs.text("Cuenta"), QStringLiteral("99998888771234567890"));
    // A change trims the alias and writes the null description as an empty text, whereas
    // blninsertarCuenta keeps both as given.
    EXPECT_EQ(rs.text("AliasCuenta"), QStringLiteral("Principal"));
    EXPECT_EQ(rs.text("DescCuenta"), QString());
    EXPECT_FALSE(rs.isNull("DescCuenta"));
    EXPECT_EQ(enlaces(a), 2);

    // Another payer's id, or an id that is not a number: nothing changes and nobody is linked.
    EXPECT_TRUE(db.blnModificarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("55555555551234567890"), QString::number(b))));
    // The result tells whether the id was a number, not whether a row changed: the call above with
    // B2's account returns true although it matched nothing under A1. Here "x" and the empty id
    // give false.
    EXPECT_FALSE(db.blnModificarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("55555555551234567890"), QStringLiteral("x"))));
    EXPECT_FALSE(db.blnModificarCuenta(cuentaRegistro(QStringLiteral("A1"), QStringLiteral("55555555551234567890"), QString(QLatin1String("")))));
    EXPECT_EQ(enlaces(b), 0);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE Cuenta = '55555555551234567890'"), 0);
}

TEST_F(PayersTest, AccountLookups)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    const qlonglong a = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    COrdenantesDB db;

    // The third argument is both read and written. A text already in it, such as "-1", is left
    // alone; only an empty one is filled with the id of the account found.
    QString id = QStringLiteral("-1");
    EXPECT_TRUE(db.Existe_Cuenta_Ordenante(QStringLiteral("11112222331234567890"), QStringLiteral("A1"), id));
    EXPECT_EQ(id, QStringLiteral("-1"));
    id.clear();
    EXPECT_TRUE(db.Existe_Cuenta_Ordenante(QStringLiteral("11112222331234567890"), QStringLiteral("a1"), id));
    EXPECT_EQ(id, QString::number(a));
    EXPECT_FALSE(db.Existe_Cuenta_Ordenante(QStringLiteral("11112222331234567890"), QStringLiteral("B2")));

    EXPECT_EQ(db.GetCuentaOrdenante(QStringLiteral("11112222331234567890"), QStringLiteral("A1")).integer("IdCuenta"), a);
    EXPECT_EQ(db.GetCuentaOrdenantebyID(QString::number(a), QStringLiteral("A1")).text("alias"), QStringLiteral("alias"));
    EXPECT_TRUE(db.GetCuentaOrdenantebyID(QString::number(a), QStringLiteral("B2")).eof());
    // The id must be a number as a whole. This text begins with one but is not one, so it names no
    // row.
    EXPECT_TRUE(db.GetCuentaOrdenantebyID(QStringLiteral("1 OR 1=1"), QStringLiteral("A1")).eof());
}

TEST_F(PayersTest, LinksAreStoredOnceAndIdsThatAreNotNumbersNameNoRow)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    const qlonglong a = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    const qlonglong b = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567891"));
    enlace(1, a);
    COrdenantesDB db;

    // The link exists already: the call succeeds and adds no second row, so callers need not check
    // first.
    EXPECT_TRUE(db.UpdateAsociacion(1, QStringLiteral("A1"), QString::number(a)));
    EXPECT_EQ(enlaces(a), 1);
    // An id that is not a number, or is empty, gives false and writes nothing.
    EXPECT_FALSE(db.UpdateAsociacion(1, QStringLiteral("A1"), QStringLiteral("abc")));
    EXPECT_FALSE(db.UpdateAsociacion(1, QStringLiteral("A1"), QString()));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 1);

    EXPECT_TRUE(db.ExisteAsociacionUsuarioCuenta(1, QString::number(a)));
    EXPECT_FALSE(db.ExisteAsociacionUsuarioCuenta(1, QString()));
    EXPECT_FALSE(db.ExisteAsociacionUsuarioCuenta(1, QStringLiteral("abc")));
    // Asks whether a user other than the one given is linked to the account. User 1's own link
    // does not count, so the answer turns true only once user 2 is linked.
    EXPECT_FALSE(db.blnCuentaAsociada(1, QString::number(a)));
    enlace(2, a);
    enlace(2, b);
    EXPECT_TRUE(db.blnCuentaAsociada(1, QString::number(a)));

    // Here an id that is not a number still returns true, unlike in UpdateAsociacion, but removes
    // none of the three links.
    EXPECT_TRUE(db.DeleteAsociacion(2, QStringLiteral("A1"), QStringLiteral("abc")));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 3);
    // Without an account, the user's links to all accounts of that payer go: both of user 2's,
    // while user 1 keeps his.
    EXPECT_TRUE(db.DeleteAsociacion(2, QStringLiteral("A1")));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = 2"), 0);
    EXPECT_EQ(enlaces(a), 1);

    // Deleting an account removes its links as well; the payer's other account stays.
    EXPECT_TRUE(db.blnDeleteCuenta(QString::number(a), QStringLiteral("A1")));
    EXPECT_EQ(enlaces(a), 0);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes"), 1);
}

TEST_F(PayersTest, TheExportReadsTheAccountOrTheUsersFirstByPayerName)
{
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    // Lower case on purpose, and inserted second. By character code "Beta" would come before
    // "alfa", so finding alfa first shows that the order ignores case.
    ordenante(QStringLiteral("A1"), QStringLiteral("alfa"));
    const qlonglong beta = cuenta(QStringLiteral("B2"), QStringLiteral("11112222331234567890"));
    const qlonglong alfa = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567891"));
    enlace(1, beta);
    enlace(1, alfa);
    enlace(2, beta);
    COrdenantesDB db;

    // With no account given, the export takes the accounts linked to the current user and returns
    // just the first by payer name, even though user 1 has two.
    platform::Recordset primera = db.GetOrdenanteExport(QString());
    EXPECT_EQ(primera.integer("strIdCuenta"), alfa);
    EXPECT_EQ(primera.text("strNombre"), QStringLiteral("alfa"));
    primera.moveNext();
    EXPECT_TRUE(primera.eof());

    int filas = 0;
    // With an account given, the current user does not limit the result: users 1 and 2 are both
    // linked to it, hence two rows.
    for (platform::Recordset rs = db.GetOrdenanteExport(QString::number(beta)); !rs.eof(); rs.moveNext())
        ++filas;
    EXPECT_EQ(filas, 2) << "one row per user linked to the account";
    EXPECT_TRUE(db.GetOrdenanteExport(QStringLiteral("abc")).eof());
    // A user without links gets an empty recordset, not an error.
    glngIdUsuario = 9;
    EXPECT_TRUE(db.GetOrdenanteExport(QString()).eof());
}

TEST_F(PayersTest, FailuresNameTheStoreOperation)
{
    // With the database closed each call has to fail, and the error must name the store method
    // that was called.
    database.close();
    COrdenantesDB db;
    EXPECT_EQ(errorOf([&] { db.lngCount_Ordenantes(); }).source(), QStringLiteral("COrdenantesDB.lngCount_Ordenantes"));
    EXPECT_EQ(errorOf([&] { db.DeleteOrdenante(QString(), QStringLiteral("A1")); }).source(),
              QStringLiteral("COrdenantesDB.DeleteOrdenante"));
    OrdenanteRecord registro = completo(QStringLiteral("A1"));
    EXPECT_EQ(errorOf([&] { db.UpdateOrdenante(registro); }).number(), ErrorNumber::ObjectNotSet);
    // Opened again so that the fixture ends with the database in the state it had at the start.
    database.reopen();
}

} // namespace
