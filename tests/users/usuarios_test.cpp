/*
 * Tests the password helpers and the user table class on a scratch database, then the same class
 * without one. Rows are prepared either through UpdateUsuario, which applies the storing rules, or
 * through insertRaw, which goes round them to create contents such as an unhashed password.
 * Results are read back by plain SQL or through the class itself. A successful logon writes the
 * global glngIdUsuario, which outlives a single test, so the fixture sets it to zero before and
 * after.
 */
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "users/CUsuariosDB.h"
#include "users/Passwords.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

namespace {

// Gives the first column of the first row, or an invalid QVariant when there is no row. With
// toInt() a missing row therefore looks the same as a stored 0, so a test that expects 0 should be
// sure that the row exists.
QVariant valueOf(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

// Builds the record that UpdateUsuario takes. The password goes in already transformed, while the
// logon takes it as typed: a user saved here with "Secreto1" logs on with "Secreto1". The active
// flag is the text "True" or "False", not a number.
UsuarioRecord ventana(const QString& codigo, const QString& password, const QString& nombre, const QString& permisos = QStringLiteral("0000"),
                      const QString& activo = QStringLiteral("True"))
{
    UsuarioRecord record;
    record.strCodUsuario = codigo;
    record.strPassword = strTransformaPassword(password);
    record.strNombre = nombre;
    record.strPermisos = permisos;
    record.strActivo = activo;
    return record;
}

// GoogleTest builds a new fixture object for each test function, so users saved in one test are
// not there in the next; the count of 0 at the start of CountsListsAndSmallUpdates relies on it.
class Usuarios : public ::testing::Test
{
protected:
    // Tests read a 0 after a refused logon as proof that nobody was logged on, which holds only if
    // they start from 0.
    void SetUp() override { glngIdUsuario = 0; }
    void TearDown() override { glngIdUsuario = 0; }

    // Works on a copy, because blnLogonDB takes the word by reference and replaces it with its
    // transformed form on success.
    bool logon(const QString& codigo, const QString& password)
    {
        QString word = password;
        return usuarios.blnLogonDB(codigo, word);
    }
    // Reads the password column as it stands, which shows whether it holds a hash, old transformed
    // text, plain text or NULL.
    QVariant stored(const QString& codigo)
    {
        return valueOf("SELECT Pasword FROM Usuarios WHERE CodUsuario = ?", {codigo});
    }
    // Writes the row without UpdateUsuario, so the password is stored exactly as given, neither
    // transformed nor hashed. The code doubles as the name and the user is active (-1). Returns
    // the new row id.
    qint32 insertRaw(const QString& codigo, const QVariant& pasword, const QString& permisos)
    {
        gobjConexion->Execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, -1)",
                              {codigo, pasword, codigo, permisos});
        return static_cast<qint32>(gobjConexion->lastInsertId());
    }

    // Members are built in this order and destroyed in reverse, so the database is there before
    // the user object and outlasts it.
    TestDatabase database;
    CUsuariosDB usuarios;
};

// ---------------------------------------------------------------------------------------------

TEST(Passwords, TheTransformIsItsOwnInverseAndLeavesBlanksAndBarsAlone)
{
    // Covers the 352 characters from U+0020 to U+017F: ASCII, Latin-1 and the accented letters of
    // Latin Extended-A.
    QString all;
    for (char16_t c = 0x20; c < 0x180; ++c)
        all.append(QChar(c));
    const QString once = strTransformaPassword(all);
    EXPECT_EQ(once.size(), all.size());
    // Applying the transform twice gives the input back, so the same function both encodes and
    // decodes.
    EXPECT_EQ(strTransformaPassword(once), all);
    EXPECT_EQ(strTransformaPasswordSeguro(once), all);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        const int code = c.unicode();
        // Only digits and ASCII letters are required to change. Accented letters and punctuation
        // may map onto themselves.
        if (c.isDigit() || (code < 0x80 && c.isLetter())) {
            EXPECT_NE(once[i], c) << "unmapped " << code;
        }
        // Blank and bar map onto themselves and no other character may land on them. Blanks at the
        // ends can therefore be trimmed before or after the transform with the same result, and a
        // bar in the output always comes from a bar in the input.
        if (c == u' ' || c == u'|') {
            EXPECT_EQ(once[i], c);
        } else {
            EXPECT_TRUE(once[i] != u' ' && once[i] != u'|') << "mapped onto a blank or bar: " << code;
        }
    }
    // The transformed text can contain a single quote, so it has to reach SQL as a bound value and
    // not as part of the statement.
    EXPECT_TRUE(once.contains(u'\''));
    EXPECT_EQ(strTransformaPassword(QString()), QString());
    EXPECT_EQ(strTransformaPassword(QStringLiteral(" | ")), QStringLiteral(" | "));
    // Upper and lower case stay distinct through the transform; otherwise passwords could not be
    // compared exactly.
    EXPECT_NE(strTransformaPassword(QStringLiteral("abc")), strTransformaPassword(QStringLiteral("ABC")));
}

TEST(Passwords, HashesVerifyOnlyTheirOwnWord)
{
    const QString hash = strHashPassword(QStringLiteral("Contraseña"));
    EXPECT_TRUE(blnEsHashPassword(hash));
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(blnVerificaHashPassword(hash, QStringLiteral("Contraseña")));
    // One letter in another case is enough to fail, and so is an empty word.
    EXPECT_FALSE(blnVerificaHashPassword(hash, QStringLiteral("contraseña")));
    EXPECT_FALSE(blnVerificaHashPassword(hash, QString()));
    EXPECT_FALSE(blnEsHashPassword(QStringLiteral("Contraseña")));
    // Text that is not a hash does not verify even against itself. Plain or transformed passwords
    // thus need a comparison of their own in the logon.
    EXPECT_FALSE(blnVerificaHashPassword(QStringLiteral("Contraseña"), QStringLiteral("Contraseña")));
    EXPECT_NE(strHashPassword(QStringLiteral("Contraseña")), hash); // salted
}

// ---------------------------------------------------------------------------------------------

TEST_F(Usuarios, CodesMatchInAnyCaseAndPasswordsOnlyExactly)
{
    // The ñ matters: SQLite's own NOCASE folds only ASCII letters, so finding "PEÑA" for "Peña"
    // needs a comparison that knows accented letters.
    ASSERT_TRUE(usuarios.UpdateUsuario(ventana(QStringLiteral("Peña"), QStringLiteral("Secreto1"), QStringLiteral("José Peña"))));
    const qint32 id = usuarios.getIdUsuario(QStringLiteral("Peña"));
    ASSERT_GT(id, 0);
    const QString hash = stored(QStringLiteral("Peña")).toString();
    EXPECT_TRUE(blnEsHashPassword(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Secreto1")));

    // The code would match in both of these, so it is the password's case that makes them fail.
    EXPECT_FALSE(logon(QStringLiteral("peña"), QStringLiteral("secreto1")));
    EXPECT_FALSE(logon(QStringLiteral("PEÑA"), QStringLiteral("SECRETO1")));
    EXPECT_FALSE(logon(QStringLiteral("PEÑA"), QString()));
    EXPECT_EQ(glngIdUsuario, 0);
    QString word = QStringLiteral("Secreto1");
    EXPECT_TRUE(usuarios.blnLogonDB(QStringLiteral("PEÑA"), word));
    // After a success the caller's word holds the transformed form, here that of "Secreto1".
    EXPECT_EQ(word, strTransformaPassword(QStringLiteral("Secreto1")));
    EXPECT_EQ(glngIdUsuario, id);
    // Blanks around the code are ignored at logon, although getIdUsuario does not ignore them.
    EXPECT_TRUE(logon(QStringLiteral(" peña "), QStringLiteral("Secreto1")));
}

TEST_F(Usuarios, ALegacyTransformedPasswordLogsOnOnceAndIsThenHashed)
{
    // A row from before hashing: the column holds the transformed word itself.
    const qint32 id = insertRaw(QStringLiteral("ANA"), strTransformaPassword(QStringLiteral("Clave7")), QStringLiteral("0000"));
    EXPECT_FALSE(logon(QStringLiteral("ana"), QStringLiteral("clave7")));
    // A refused try leaves the old value in place; the change to a hash waits for a logon that
    // succeeds.
    EXPECT_EQ(stored(QStringLiteral("ANA")).toString(), strTransformaPassword(QStringLiteral("Clave7")));
    EXPECT_TRUE(logon(QStringLiteral("ana"), QStringLiteral("Clave7")));
    EXPECT_EQ(glngIdUsuario, id);
    EXPECT_TRUE(blnEsHashPassword(stored(QStringLiteral("ANA")).toString()));
    // The second logon has the hash to check against, no longer the transformed text.
    EXPECT_TRUE(logon(QStringLiteral("ANA"), QStringLiteral("Clave7")));
    // The former column value is not accepted as a password: the user must type the word it came
    // from.
    EXPECT_FALSE(logon(QStringLiteral("ANA"), strTransformaPassword(QStringLiteral("Clave7"))));
}

TEST_F(Usuarios, OnlyAnAdministratorMayHaveHisPasswordStoredAsTyped)
{
    // Three rows with the same plain text in the password column that differ in their rights.
    // Plain text is accepted for "1111" but not for "0000" or "1000", so a single leading 1 is not
    // enough.
    const qint32 admin = insertRaw(QStringLiteral("JEFE"), QStringLiteral("Bibliotecario"), QStringLiteral("1111"));
    insertRaw(QStringLiteral("PEPE"), QStringLiteral("Bibliotecario"), QStringLiteral("0000"));
    insertRaw(QStringLiteral("MEDIO"), QStringLiteral("Bibliotecario"), QStringLiteral("1000"));
    EXPECT_FALSE(logon(QStringLiteral("PEPE"), QStringLiteral("Bibliotecario")));
    EXPECT_FALSE(logon(QStringLiteral("MEDIO"), QStringLiteral("Bibliotecario")));
    // The refused row keeps its plain text; it is not hashed in passing.
    EXPECT_EQ(stored(QStringLiteral("PEPE")).toString(), QStringLiteral("Bibliotecario"));
    EXPECT_FALSE(logon(QStringLiteral("JEFE"), QStringLiteral("bibliotecario")));
    // The accepted plain text is replaced by a hash at once, so the next logon checks against the
    // hash.
    EXPECT_TRUE(logon(QStringLiteral("jefe"), QStringLiteral("Bibliotecario")));
    EXPECT_EQ(glngIdUsuario, admin);
    EXPECT_TRUE(blnEsHashPassword(stored(QStringLiteral("JEFE")).toString()));
    EXPECT_TRUE(logon(QStringLiteral("JEFE"), QStringLiteral("Bibliotecario")));
    // This check goes by row id and not by code, and agrees with the logon once the hash is
    // stored.
    EXPECT_TRUE(usuarios.blnCompruebaPassword(admin, QStringLiteral("Bibliotecario")));
    EXPECT_FALSE(usuarios.blnCompruebaPassword(admin, QString()));
}

TEST_F(Usuarios, AnEmptyPasswordMatchesNullOrEmptyWhateverTheRights)
{
    // On a new row an empty password is stored as NULL.
    usuarios.UpdateUsuario(ventana(QStringLiteral("NUEVO"), QString(), QStringLiteral("Nuevo")));
    EXPECT_TRUE(stored(QStringLiteral("NUEVO")).isNull());
    usuarios.UpdateUsuario(ventana(QStringLiteral("VIEJO"), QStringLiteral("x"), QStringLiteral("Viejo")));
    // Saving the existing row with an empty password clears it to an empty text instead of NULL.
    // Both forms therefore occur in the table, and the logon has to treat them alike.
    usuarios.UpdateUsuario(ventana(QStringLiteral("VIEJO"), QString(), QStringLiteral("Viejo")));
    EXPECT_EQ(stored(QStringLiteral("VIEJO")), QVariant(QString()));
    // The third case has administrator rights, which allow plain text in the column; NULL must
    // still mean no password.
    insertRaw(QStringLiteral("ADMIN"), QVariant(), QStringLiteral("1111"));

    for (const char* codigo : {"NUEVO", "VIEJO", "ADMIN"}) {
        EXPECT_TRUE(logon(QString::fromLatin1(codigo), QString())) << codigo;
        // Having no password does not let just any word in: a typed word is refused.
        EXPECT_FALSE(logon(QString::fromLatin1(codigo), QStringLiteral("algo"))) << codigo;
        EXPECT_TRUE(usuarios.blnCompruebaPassword(usuarios.getIdUsuario(QString::fromLatin1(codigo)), QString()));
    }
}

TEST_F(Usuarios, ValuesThatLookLikeSqlAreOnlyValues)
{
    // The only row is an administrator without a password, the easiest match there is. If the code
    // were pasted into the statement, ' OR '1'='1 would make the condition true for this row and
    // return its id.
    insertRaw(QStringLiteral("ANA"), QVariant(), QStringLiteral("1111"));
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral("'or''='")), 0);
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral("' OR '1'='1")), 0);
    EXPECT_FALSE(usuarios.ExisteUsuario(QStringLiteral("' OR '1'='1")));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("' OR '1'='1")), QString());
    // The empty password would suit ANA's row, so the refusal here rests on the code matching
    // nobody.
    EXPECT_FALSE(logon(QStringLiteral("' OR '1'='1"), QString()));
    // The reverse case: the code is right and the password carries the quoted text.
    EXPECT_FALSE(logon(QStringLiteral("ANA"), QStringLiteral("' OR '1'='1")));
    EXPECT_EQ(glngIdUsuario, 0);

    // getIdUsuario takes the code exactly as given, untrimmed.
    EXPECT_GT(usuarios.getIdUsuario(QStringLiteral("ana")), 0);
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral(" ANA")), 0);
}

TEST_F(Usuarios, TextsAreStoredTrimmedWithBarsAsSlashes)
{
    // Both texts lose their outer blanks and turn bars into slashes: " O'Brien|Ñ " is stored as
    // "O'Brien/Ñ". The quote stays as it is.
    usuarios.UpdateUsuario(ventana(QStringLiteral(" O'Brien|Ñ "), QStringLiteral("p|a ss"), QStringLiteral(" Señor O'Brien | jefe ")));
    EXPECT_TRUE(usuarios.ExisteUsuario(QStringLiteral("o'brien/ñ")));
    // Looked up in its stored form, with the slash, because getIdUsuario takes the code as given.
    platform::Recordset rs = usuarios.GetUsuario(usuarios.getIdUsuario(QStringLiteral("O'Brien/Ñ")));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("strCodUsuario"), QStringLiteral("O'Brien/Ñ"));
    EXPECT_EQ(rs.text("strNombre"), QStringLiteral("Señor O'Brien / jefe"));
    EXPECT_EQ(rs.integer("strActivo"), -1);
    rs.close();
    // The logon converts the code the same way as saving did, so a user who types the bar still
    // finds the row with the slash.
    EXPECT_TRUE(logon(QStringLiteral("O'BRIEN|ñ"), QStringLiteral("p|a ss")));
    // Outer blanks of the password are ignored while the inner one counts: "  p|a ss  " is the
    // same word as "p|a ss".
    EXPECT_TRUE(logon(QStringLiteral("O'BRIEN|ñ"), QStringLiteral("  p|a ss  ")));
}

TEST_F(Usuarios, SavingAnAdministratorKeepsHisRightsAndMakesHimActive)
{
    insertRaw(QStringLiteral("JEFE"), QVariant(), QStringLiteral("1111"));
    // Makes the administrator inactive behind the class's back, so the -1 below can only come from
    // the save.
    gobjConexion->Execute("UPDATE Usuarios SET Activo = 0");
    // The record asks for rights "0000" and an inactive user. Both are overruled because the row
    // found, in spite of its other case, belongs to an administrator; name and password are taken
    // over.
    usuarios.UpdateUsuario(ventana(QStringLiteral("jefe"), QStringLiteral("Nueva"), QStringLiteral("El jefe"), QStringLiteral("0000"),
                                   QStringLiteral("False")));
    platform::Recordset rs = usuarios.GetUsuario(usuarios.getIdUsuario(QStringLiteral("jefe")));
    EXPECT_EQ(rs.text("strPermisos"), QStringLiteral("1111"));
    EXPECT_EQ(rs.integer("strActivo"), -1);
    EXPECT_EQ(rs.text("strNombre"), QStringLiteral("El jefe"));
    rs.close();
    EXPECT_TRUE(logon(QStringLiteral("JEFE"), QStringLiteral("Nueva")));
}

TEST_F(Usuarios, SavingAnOrdinaryUserWritesTheRightsGiven)
{
    // A record made by importacion brings its own rights, read back just below.
    usuarios.UpdateUsuario(UsuarioRecord::importacion(QStringLiteral("IMP"), QStringLiteral("Importado")));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("imp")), QStringLiteral("0011110000111111"));
    // An ordinary user gets the rights and the state of the record, even when that takes away what
    // the import gave.
    usuarios.UpdateUsuario(ventana(QStringLiteral("IMP"), QStringLiteral("uno"), QStringLiteral("Importado"), QStringLiteral("0000"),
                                   QStringLiteral("False")));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("IMP")), QStringLiteral("0000"));
    EXPECT_EQ(valueOf("SELECT Activo FROM Usuarios WHERE CodUsuario = 'IMP'").toInt(), 0);

    // Password boxes left empty keep the password.
    UsuarioRecord keep = ventana(QStringLiteral("IMP"), QString(), QStringLiteral("Otro nombre"), QStringLiteral("0000"));
    // Without this flag the empty password would overwrite the stored one, as it does for VIEJO in
    // the test on empty passwords.
    keep.blnConservarPassword = true;
    usuarios.UpdateUsuario(keep);
    EXPECT_TRUE(logon(QStringLiteral("IMP"), QStringLiteral("uno")));
    // Only the password is kept. The state follows the record, whose default is "True", so the
    // user is active again.
    EXPECT_EQ(valueOf("SELECT Activo FROM Usuarios WHERE CodUsuario = 'IMP'").toInt(), -1);
}

TEST_F(Usuarios, TheImportWritesNewUsersAndOnlyRenamesKnownOnes)
{
    usuarios.UpdateUsuario(UsuarioRecord::importacion(QStringLiteral("N1"), QString()));
    platform::Recordset rs = usuarios.GetUsuario(usuarios.getIdUsuario(QStringLiteral("N1")));
    // For a new user a missing name is stored as NULL, as is the missing password.
    EXPECT_TRUE(rs.isNull("strNombre"));
    EXPECT_TRUE(rs.isNull("strPassword"));
    EXPECT_EQ(rs.text("strPermisos"), QStringLiteral("0011110000111111"));
    EXPECT_EQ(rs.integer("strActivo"), -1);
    rs.close();

    usuarios.UpdateUsuario(ventana(QStringLiteral("N2"), QStringLiteral("clave"), QStringLiteral("Nombre"), QStringLiteral("0000"),
                                   QStringLiteral("False")));
    // "n2" finds the existing N2, so this save changes a known user. Only the name is replaced;
    // rights, state and password stay as the window saved them.
    usuarios.UpdateUsuario(UsuarioRecord::importacion(QStringLiteral("n2"), QString()));
    rs = usuarios.GetUsuario(usuarios.getIdUsuario(QStringLiteral("N2")));
    // On an existing row the empty name becomes an empty text, not NULL, which is why the null
    // check and the text are compared separately.
    EXPECT_FALSE(rs.isNull("strNombre"));
    EXPECT_EQ(rs.text("strNombre"), QString());
    EXPECT_EQ(rs.text("strPermisos"), QStringLiteral("0000"));
    EXPECT_EQ(rs.integer("strActivo"), 0);
    rs.close();
    EXPECT_TRUE(logon(QStringLiteral("N2"), QStringLiteral("clave")));
    // Two users and not three: the import in lower case made no second row for N2.
    EXPECT_EQ(usuarios.lngCount_Usuarios(), 2);
}

TEST_F(Usuarios, DeletingAUserRemovesHisAccountLinksFirstAndAllOrNothing)
{
    // Two users share one account, so the deletion can be checked for what it must leave alone:
    // the other user's link and the account itself.
    const qint32 ana = insertRaw(QStringLiteral("ANA"), QVariant(), QStringLiteral("0000"));
    const qint32 luis = insertRaw(QStringLiteral("LUIS"), QVariant(), QStringLiteral("0000"));
    gobjConexion->Execute("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('B12345678', '00491500051234567892')");
    const qlonglong cuenta = gobjConexion->lastInsertId();
    for (qint32 user : {ana, luis})
        gobjConexion->Execute("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (?, ?)", {user, cuenta});

    // A failure of the second statement leaves everything as it was.
    gobjConexion->Execute("CREATE TEMP TRIGGER NoBorrar BEFORE DELETE ON Usuarios BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The trigger aborts the delete on Usuarios, which comes after the links have been removed.
    // Two links still present show that the first step was rolled back with the second.
    EXPECT_NE(errorOf([&] { usuarios.DeleteUsuario(ana); }).number(), 0);
    EXPECT_EQ(valueOf("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios").toInt(), 2);
    // The trigger has to go before the deletion that is meant to succeed.
    gobjConexion->Execute("DROP TRIGGER NoBorrar");

    EXPECT_TRUE(usuarios.DeleteUsuario(ana));
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral("ANA")), 0);
    EXPECT_EQ(valueOf("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ?", {ana}).toInt(), 0);
    EXPECT_EQ(valueOf("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ?", {luis}).toInt(), 1);
    // The account stays; only its link to the deleted user is removed.
    EXPECT_EQ(valueOf("SELECT count(*) FROM Cuentas_Ordenantes").toInt(), 1);
}

TEST_F(Usuarios, CountsListsAndSmallUpdates)
{
    EXPECT_EQ(usuarios.lngCount_Usuarios(), 0);
    // The three rights differ in their first digit: B and C begin with 1, A with 0 although it has
    // more ones. Count_Admin gives 2, so it goes by that first digit.
    const qint32 b = insertRaw(QStringLiteral("B"), QVariant(), QStringLiteral("1111"));
    insertRaw(QStringLiteral("A"), QVariant(), QStringLiteral("0011110000111111"));
    insertRaw(QStringLiteral("C"), QVariant(), QStringLiteral("1000"));
    // Gives B the last name. The names are now A, C and Zoe, so the expected order A, C, B tells
    // sorting by name from sorting by code or by insertion.
    gobjConexion->Execute("UPDATE Usuarios SET Nombre = 'Zoe' WHERE CodUsuario = 'B'");
    platform::Recordset admins = usuarios.Count_Admin();
    EXPECT_EQ(admins.integer("Cuenta"), 2);
    admins.close();
    EXPECT_EQ(usuarios.lngCount_Usuarios(), 3);

    QStringList order;
    for (platform::Recordset rs = usuarios.GetUsuarios(); !rs.eof(); rs.moveNext())
        order << rs.text("strCodUsuario");
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));

    EXPECT_TRUE(usuarios.CambiaEstado(b, false));
    EXPECT_EQ(valueOf("SELECT Activo FROM Usuarios WHERE IdUsuario = ?", {b}).toInt(), 0);
    EXPECT_TRUE(usuarios.UpdatePermisosDB(QString::number(b), QStringLiteral("0000")));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("b")), QStringLiteral("0000"));
    // The id is passed as text. This one names no user, so no row changes, yet the call still
    // returns true: the result does not tell whether a user was found. Pasted into the statement
    // it would have changed every row.
    EXPECT_TRUE(usuarios.UpdatePermisosDB(QStringLiteral("1 OR 1=1"), QStringLiteral("1111")));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("A")), QStringLiteral("0011110000111111"));
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("nadie")), QString());
    EXPECT_TRUE(usuarios.GetUsuario(9999).eof());
    // An unknown id fails even with the empty password, so "no such user" is not mistaken for
    // "user without a password".
    EXPECT_FALSE(usuarios.blnCompruebaPassword(9999, QString()));
}

// Runs every call without an open database and checks which source name the error carries. The
// expected texts are compared letter by letter, uneven spelling included, so renaming a source in
// the class means changing it here.
TEST(UsuariosSinBase, FailuresCarryTheirSources)
{
    // Drops whatever connection an earlier test left, so that the calls below fail for want of a
    // database.
    gobjConexion.reset();
    CUsuariosDB usuarios;
    QString word = QStringLiteral("x");
    EXPECT_EQ(errorOf([&] { usuarios.UpdateUsuario(ventana(QStringLiteral("A"), {}, {})); }).source(), QStringLiteral("CusuarioDB.UpdateUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.blnLogonDB(QStringLiteral("A"), word); }).source(), QStringLiteral("UsuariosDB.blnLogonDB"));
    EXPECT_EQ(errorOf([&] { usuarios.GetUsuario(1); }).source(), QStringLiteral("CUsuarioDB.GetUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.GetUsuarios(); }).source(), QStringLiteral("CUsuarioDB.GetUsuarios"));
    EXPECT_EQ(errorOf([&] { usuarios.ExisteUsuario(QStringLiteral("A")); }).source(), QStringLiteral("CUsuariosDB.ExisteUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.UpdatePermisosDB(QStringLiteral("1"), {}); }).source(), QStringLiteral("CUsuarioDB.UpdatePermisos"));
    EXPECT_EQ(errorOf([&] { usuarios.Count_Admin(); }).source(), QStringLiteral("CUsuariosDB.Count_Admin"));
    EXPECT_EQ(errorOf([&] { usuarios.lngCount_Usuarios(); }).source(), QStringLiteral("CUsuariosDB.lngCount_Usuarios"));
    // From here on the methods add no source of their own: the error arrives with the name of the
    // connection method that failed.
    EXPECT_EQ(errorOf([&] { usuarios.getIdUsuario(QStringLiteral("A")); }).source(), QStringLiteral("CConexion.openrecordset"));
    EXPECT_EQ(errorOf([&] { usuarios.getPermisos(QStringLiteral("A")); }).source(), QStringLiteral("CConexion.openrecordset"));
    EXPECT_EQ(errorOf([&] { usuarios.CambiaEstado(1, true); }).source(), QStringLiteral("CConexion.Execute"));
    EXPECT_EQ(errorOf([&] { usuarios.DeleteUsuario(1); }).source(), QStringLiteral("CConexion.Database"));
    gobjConexion.reset();
}

} // namespace
