// The user rules on a real database: saving the edit window (refusals, rights, the kept
// password), loading it, the grid rows, the readers and the change of one's own password.

#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "core/ClassRegistry.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "users/CUsuariosCtrl.h"
#include "users/Passwords.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The same text stands as a plain literal in kRechazos, whose fields are char pointers; a change
// to the message has to be made in both places.
const QString kBarra = QStringLiteral("Caracter '|' Inválido. Indique la password de nuevo");

// First column of the first row, or an invalid QVariant without rows. Its toInt() is 0, so checks
// for 0 need a row that is known to exist.
QVariant valueOf(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

// Fills the edit window's data as a user would type it, untrimmed and untransformed. An id of 0
// stands for a new user; any other id names the row to change.
FormularioUsuario formulario(qint32 id, const QString& codigo, const QString& password, const QString& confirmar,
                             const QString& descripcion, bool activo = true)
{
    FormularioUsuario form;
    form.mlngUsuario = id;
    form.txtUsuario = codigo;
    form.txtPassword = password;
    form.txtConfirmar = confirmar;
    form.txtDescripcion = descripcion;
    form.chkActivo = activo;
    return form;
}

// Fixture for the rules above the table class: a registry of its own for the configured default
// password, scripted message boxes and a scratch database. Tests look at the table directly
// through column() and userCount(), so a wrong reader in the class cannot hide a wrong write.
class UsuariosCtrl : public ::testing::Test
{
protected:
    void SetUp() override { glngIdUsuario = 0; }
    void TearDown() override
    {
        glngIdUsuario = 0;
        // Runs after every test of the fixture, so a box that asks a question nobody expected
        // fails the test even when its own checks pass.
        EXPECT_FALSE(ui.messages.hasUnanswered());
    }

    // Writes a row past the saving rules. Name and state are variants so that NULL can be stored,
    // which the grid and reader tests need; by default the user is active (-1).
    qint32 insertRaw(const QString& codigo, const QVariant& pasword, const QVariant& nombre, const QString& permisos,
                     const QVariant& activo = -1)
    {
        gobjConexion->Execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                              {codigo, pasword, nombre, permisos, activo});
        return static_cast<qint32>(gobjConexion->lastInsertId());
    }
    // The column name is joined into the statement because SQL cannot bind an identifier, so it
    // must stay a literal from the test. The id is bound as usual.
    QVariant column(const char* name, qint32 id)
    {
        const std::string sql = std::string("SELECT ") + name + " FROM Usuarios WHERE IdUsuario = ?";
        return valueOf(sql, {id});
    }
    qint64 userCount() { return valueOf("SELECT count(*) FROM Usuarios").toLongLong(); }

    // Built in this order and destroyed in reverse: registry and scripted boxes are in place
    // before the database and the class under test, and outlive them.
    ScopedRegistry registry;
    ScopedScriptedUi ui;
    TestDatabase database;
    CUsuariosCtrl usuarios;
};

// ---------------------------------------------------------------------------------------------
// Refusals of the edit window's password boxes

struct Rechazo
{
    // Becomes the suffix of the GoogleTest name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* password;
    const char* confirmar;
    const char* mensaje; // "" when accepted
};

// Joins the database fixture with the table parameter, so each refusal case runs on its own empty
// user table.
class PasswordsDelFormulario : public UsuariosCtrl, public ::testing::WithParamInterface<Rechazo>
{
};

TEST_P(PasswordsDelFormulario, AreCheckedBeforeAnythingIsSaved)
{
    const Rechazo& caso = GetParam();
    // "10620" in the table is a key, not a message: it is replaced by the string table entry at
    // run time. Any other text is compared as written, and an empty one means the save must
    // succeed.
    const QString esperado = QString::fromUtf8(caso.mensaje) == QLatin1String("10620") ? LoadResString(10620)
                                                                                       : QString::fromUtf8(caso.mensaje);
    const bool grabado = usuarios.UpdateUsuario(formulario(0, QStringLiteral("ana"), QString::fromUtf8(caso.password),
                                                           QString::fromUtf8(caso.confirmar), QStringLiteral("Ana")));
    if (esperado.isEmpty()) {
        EXPECT_TRUE(grabado);
        EXPECT_TRUE(ui.messages.shown().isEmpty());
        // An accepted save is silent and adds exactly one row.
        EXPECT_EQ(userCount(), 1);
        return;
    }
    EXPECT_FALSE(grabado);
    // Asserted, not just expected, because last() below needs a box to look at.
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, esperado);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Mantenimiento de Usuarios."));
    EXPECT_EQ(ui.messages.last().icon(), int(Msg::Information));
    EXPECT_EQ(ui.messages.last().buttons(), int(Msg::OkOnly));
    // No row was written, so the refusal came before the save and not after it.
    EXPECT_EQ(userCount(), 0);
}

// Both boxes are trimmed before they are compared: "  Secreto1" equals "Secreto1  ", but "Sec
// reto" differs from "Secreto". The comparison comes before the search for a bar, so "a|b" against
// "a|c" breaks both rules and reports the mismatch, while "a|b" twice reports the bar.
const Rechazo kRechazos[] = {
    {"Equal", "Secreto1", "Secreto1", ""},
    {"BlanksAroundIgnored", "  Secreto1", "Secreto1  ", ""},
    {"BothEmpty", "", "", ""},
    {"CaseDiffers", "Secreto1", "secreto1", "10620"},
    {"ConfirmationMissing", "Secreto1", "", "10620"},
    {"BlankInsideCounts", "Sec reto", "Secreto", "10620"},
    {"BarRefusedEvenWhenMatching", "a|b", "a|b", "Caracter '|' Inválido. Indique la password de nuevo"},
    {"MismatchComesBeforeTheBar", "a|b", "a|c", "10620"},
};

INSTANTIATE_TEST_SUITE_P(UpdateUsuario, PasswordsDelFormulario, ::testing::ValuesIn(kRechazos),
                         [](const ::testing::TestParamInfo<Rechazo>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(UsuariosCtrl, ANewUserIsAnOrdinaryUserWithAHashedPassword)
{
    // The boxes differ only in outer blanks and so agree. The quote in the password and the blanks
    // around code and name go through the same save.
    ASSERT_TRUE(usuarios.UpdateUsuario(formulario(0, QStringLiteral("  pepe "), QStringLiteral(" Clave'7 "),
                                                  QStringLiteral("Clave'7"), QStringLiteral(" Pepe Pérez "), false)));
    const qint32 id = usuarios.getIdUsuario(QStringLiteral("pepe"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(column("Nombre", id).toString(), QStringLiteral("Pepe Pérez"));
    // The form has no field for rights here, so a new user gets the ordinary "0000".
    EXPECT_EQ(column("Permisos", id).toString(), QStringLiteral("0000"));
    EXPECT_EQ(column("Activo", id).toInt(), 0);
    const QString stored = column("Pasword", id).toString();
    EXPECT_TRUE(blnEsHashPassword(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Clave")));
    // The stored value must contain neither the typed word nor its transformed form, since the
    // transform can be undone by applying it again.
    EXPECT_FALSE(stored.contains(strTransformaPassword(QStringLiteral("Clave'7"))));

    // Inactive: refused at logon by the logon window, but the password itself is right.
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("PEPE"), QStringLiteral("Clave'7")));
    // The class sets the user id for an inactive user too, so refusing him is left to its caller.
    EXPECT_EQ(glngIdUsuario, id);
    EXPECT_FALSE(usuarios.blnLogonCtrl(QStringLiteral("pepe"), QStringLiteral("clave'7")));
}

TEST_F(UsuariosCtrl, ANewUserWithoutPasswordHasNone)
{
    // Two blanks trim to nothing and match the empty confirmation, so this is a save without a
    // password and not a mismatch.
    ASSERT_TRUE(usuarios.UpdateUsuario(formulario(0, QStringLiteral("ana"), QStringLiteral("  "), QString(), QStringLiteral("Ana"))));
    const qint32 id = usuarios.getIdUsuario(QStringLiteral("ana"));
    EXPECT_TRUE(column("Pasword", id).isNull());
    EXPECT_EQ(column("Activo", id).toInt(), -1);
    // A user without a password is told to choose one.
    EXPECT_TRUE(usuarios.blnDebeCambiarPassword(id));
}

TEST_F(UsuariosCtrl, EditingWithEmptyBoxesKeepsThePasswordAndANewOneReplacesIt)
{
    ASSERT_TRUE(usuarios.UpdateUsuario(formulario(0, QStringLiteral("ana"), QStringLiteral("Uno"), QStringLiteral("Uno"), QStringLiteral("Ana"))));
    const qint32 id = usuarios.getIdUsuario(QStringLiteral("ana"));
    // Hashes are salted, so hashing the same word again gives another text. Finding this exact
    // text later proves that the column was not written at all.
    const QString primero = column("Pasword", id).toString();

    FormularioUsuario form;
    ASSERT_TRUE(usuarios.CargarFormulario(form, id));
    // Set by hand after loading. With 0 the save would be taken for a new user.
    form.mlngUsuario = id;
    form.txtDescripcion = QStringLiteral("Ana García");
    form.chkActivo = false;
    ASSERT_TRUE(usuarios.UpdateUsuario(form));
    // Empty boxes on an existing user mean "no change", unlike on a new user, where they mean "no
    // password".
    EXPECT_EQ(column("Pasword", id).toString(), primero);
    EXPECT_EQ(column("Nombre", id).toString(), QStringLiteral("Ana García"));
    EXPECT_EQ(column("Activo", id).toInt(), 0);
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("Uno")));

    form.txtPassword = QStringLiteral("Dos");
    form.txtConfirmar = QStringLiteral("Dos");
    ASSERT_TRUE(usuarios.UpdateUsuario(form));
    // A different text alone would prove little because of the salt; the two logons below show
    // that the word itself has changed.
    EXPECT_NE(column("Pasword", id).toString(), primero);
    EXPECT_FALSE(usuarios.blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("Uno")));
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("Dos")));
}

TEST_F(UsuariosCtrl, SavingAnAdministratorKeepsHisRightsAndActivity)
{
    // An administrator whose password still stands in plain text, so a save that hashed or cleared
    // it would show.
    const qint32 admin = insertRaw(QStringLiteral("ADMIN"), QStringLiteral("Bibliotecario"), QStringLiteral("Administrador"),
                                   QStringLiteral("1111000000000000"));
    FormularioUsuario form;
    ASSERT_TRUE(usuarios.CargarFormulario(form, admin));
    // The window is told to lock the active box for an administrator. The save does not rely on
    // that: the false set below is overruled as well.
    EXPECT_FALSE(form.chkActivoHabilitado);
    form.mlngUsuario = admin;
    form.chkActivo = false;
    form.txtDescripcion = QStringLiteral("Jefe");
    ASSERT_TRUE(usuarios.UpdateUsuario(form));
    EXPECT_EQ(column("Permisos", admin).toString(), QStringLiteral("1111000000000000"));
    EXPECT_EQ(column("Activo", admin).toInt(), -1);
    EXPECT_EQ(column("Nombre", admin).toString(), QStringLiteral("Jefe"));
    // His old password, kept as it was, still logs on (and is then hashed by the logon).
    EXPECT_EQ(column("Pasword", admin).toString(), QStringLiteral("Bibliotecario"));
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("admin"), QStringLiteral("Bibliotecario")));
}

TEST_F(UsuariosCtrl, SavingAnOrdinaryUserWritesOrdinaryRightsOverTheImportedOnes)
{
    // NULL for password and name, with the rights an import gives.
    const qint32 id = insertRaw(QStringLiteral("imp"), QVariant(), QVariant(), QStringLiteral("0011110000111111"));
    FormularioUsuario form;
    ASSERT_TRUE(usuarios.CargarFormulario(form, id));
    EXPECT_TRUE(form.chkActivoHabilitado);
    // A NULL name arrives in the window as an empty text.
    EXPECT_EQ(form.txtDescripcion, QString());
    form.mlngUsuario = id;
    form.txtDescripcion = QStringLiteral("Importado");
    ASSERT_TRUE(usuarios.UpdateUsuario(form));
    // Saving from the edit window replaces the imported rights with "0000". CambiarPassword,
    // tested further down, leaves them alone.
    EXPECT_EQ(column("Permisos", id).toString(), QStringLiteral("0000"));
    EXPECT_EQ(column("Pasword", id), QVariant());
}

// ---------------------------------------------------------------------------------------------
// Loading and reading

TEST_F(UsuariosCtrl, LoadingTheEditWindowNeverShowsAStoredPassword)
{
    ASSERT_TRUE(usuarios.UpdateUsuario(formulario(0, QStringLiteral("ana"), QStringLiteral("Uno"), QStringLiteral("Uno"), QStringLiteral("Ana"), false)));
    const qint32 id = usuarios.getIdUsuario(QStringLiteral("ana"));
    // A password in the old transformed form could be turned back into the typed word, so this row
    // shows that loading does not do so.
    const qint32 viejo = insertRaw(QStringLiteral("viejo"), strTransformaPassword(QStringLiteral("Tres")), QStringLiteral("Viejo"),
                                   QStringLiteral("0000"));

    FormularioUsuario form;
    // Filled beforehand, so that the empty boxes after loading are the work of CargarFormulario
    // and not just the initial state.
    form.txtPassword = QStringLiteral("tecleado");
    form.txtConfirmar = QStringLiteral("tecleado");
    ASSERT_TRUE(usuarios.CargarFormulario(form, id));
    EXPECT_EQ(form.txtUsuario, QStringLiteral("ana"));
    EXPECT_EQ(form.txtDescripcion, QStringLiteral("Ana"));
    EXPECT_FALSE(form.chkActivo);
    EXPECT_TRUE(form.txtPassword.isEmpty());
    EXPECT_TRUE(form.txtConfirmar.isEmpty());
    // The same form is loaded again; the active box goes from false to true, so it does not keep
    // the value of the previous user.
    ASSERT_TRUE(usuarios.CargarFormulario(form, viejo));
    EXPECT_TRUE(form.chkActivo);
    EXPECT_TRUE(form.txtPassword.isEmpty());

    // An unknown id returns false and leaves the form as it was, typed password included, so
    // callers must check the result before they use the form.
    FormularioUsuario intacto = formulario(5, QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("p"), QStringLiteral("d"), false);
    EXPECT_FALSE(usuarios.CargarFormulario(intacto, 9999));
    EXPECT_EQ(intacto.txtUsuario, QStringLiteral("x"));
    EXPECT_EQ(intacto.txtPassword, QStringLiteral("p"));
    EXPECT_FALSE(intacto.chkActivo);
}

TEST_F(UsuariosCtrl, GridRowsComeByDescriptionWithThePictureOfTheirState)
{
    // Inserted in another order than expected. By name the rows are Administrador, Bravo and zz,
    // that is ADMIN, zoe and nulo.
    const qint32 zoe = insertRaw(QStringLiteral("zoe"), QStringLiteral("x"), QStringLiteral("Bravo"), QStringLiteral("0000"), 0);
    const qint32 admin = insertRaw(QStringLiteral("ADMIN"), QVariant(), QStringLiteral("Administrador"), QStringLiteral("1111"));
    const qint32 nulo = insertRaw(QStringLiteral("nulo"), QVariant(), QStringLiteral("zz"), QStringLiteral("0000"), QVariant());

    const std::vector<SpreadRow> filas = usuarios.loadSpreadUsuarios(QStringLiteral("rojo"), QStringLiteral("verde"));
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].id.toInt(), admin);
    EXPECT_EQ(filas[1].id.toInt(), zoe);
    EXPECT_EQ(filas[2].id.toInt(), nulo);
    // One full row in column order. The inactive user gets the first picture passed in, the id
    // comes as text, and the fifth cell is null although the row has a stored password.
    const QList<QVariant> esperada{QStringLiteral("rojo"), QStringLiteral("zoe"), QStringLiteral("Bravo"), QString::number(zoe),
                                   QVariant(), QStringLiteral("0000"), QStringLiteral("0")};
    EXPECT_EQ(filas[1].cells, esperada);
    // The column constants count from 1 as in the grid, the cell list from 0, hence the -1.
    EXPECT_EQ(filas[0].cells[ColumnaUsuarios::Imagen - 1].toString(), QStringLiteral("verde"));
    EXPECT_EQ(filas[0].cells[ColumnaUsuarios::Activo - 1].toString(), QStringLiteral("-1"));
    // A Null flag counts as inactive.
    EXPECT_EQ(filas[2].cells[ColumnaUsuarios::Imagen - 1].toString(), QStringLiteral("rojo"));
    EXPECT_EQ(filas[2].cells[ColumnaUsuarios::Activo - 1].toString(), QStringLiteral("0"));
    EXPECT_FALSE(usuarios.blnActivo(nulo));

    // The combo list holds the codes but follows the order of the names, like the grid.
    EXPECT_EQ(usuarios.CargarCombo(), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("zoe"), QStringLiteral("nulo")}));
}

TEST_F(UsuariosCtrl, ReadersAndCounts)
{
    // On an empty table the readers return 0 or an empty list and raise no error.
    EXPECT_EQ(usuarios.Count_Admin(), 0);
    EXPECT_TRUE(usuarios.CargarCombo().isEmpty());
    EXPECT_TRUE(usuarios.loadSpreadUsuarios({}, {}).empty());
    const qint32 admin = insertRaw(QStringLiteral("ADMIN"), QVariant(), QStringLiteral("Administrador"), QStringLiteral("1111"));
    // Rights "10" separate the two rules: Count_Admin counts this user because of the leading 1,
    // while blnAdministrador does not take him for an administrator.
    const qint32 medio = insertRaw(QStringLiteral("medio"), QVariant(), QVariant(), QStringLiteral("10"), 0);
    const qint32 nadaDe = insertRaw(QStringLiteral("sin"), QVariant(), QStringLiteral("Sin"), QString());
    EXPECT_EQ(usuarios.Count_Admin(), 2);
    EXPECT_TRUE(usuarios.blnAdministrador(admin));
    EXPECT_FALSE(usuarios.blnAdministrador(medio));
    EXPECT_FALSE(usuarios.blnAdministrador(nadaDe));
    // For an unknown id the yes/no readers answer false and the text readers an empty text, so a
    // caller cannot tell a missing user from one without a name or rights.
    EXPECT_FALSE(usuarios.blnAdministrador(9999));
    EXPECT_TRUE(usuarios.blnActivo(admin));
    EXPECT_FALSE(usuarios.blnActivo(medio));
    EXPECT_FALSE(usuarios.blnActivo(9999));
    EXPECT_EQ(usuarios.strGetNombre(admin), QStringLiteral("Administrador"));
    EXPECT_EQ(usuarios.strGetNombre(medio), QString());
    EXPECT_EQ(usuarios.strGetNombre(0), QString());
    EXPECT_EQ(usuarios.getPermisos(medio), QStringLiteral("10"));
    EXPECT_EQ(usuarios.getPermisos(9999), QString());
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral("Admin")), admin);
    EXPECT_EQ(usuarios.getIdUsuario(QStringLiteral("nadie")), 0);
    // ExisteUsuario ignores outer blanks and case.
    EXPECT_TRUE(usuarios.ExisteUsuario(QStringLiteral(" admin ")));
    EXPECT_FALSE(usuarios.ExisteUsuario(QStringLiteral("o'brien")));

    EXPECT_TRUE(usuarios.CambiaEstado(medio, true));
    EXPECT_TRUE(usuarios.blnActivo(medio));
    EXPECT_TRUE(usuarios.EliminarUsuario(admin));
    // The one still counted is the user with rights "10".
    EXPECT_EQ(usuarios.Count_Admin(), 1);
    EXPECT_FALSE(usuarios.ExisteUsuario(QStringLiteral("ADMIN")));
}

TEST_F(UsuariosCtrl, TheLogonLeavesTheCallersPasswordAlone)
{
    ASSERT_TRUE(usuarios.UpdateUsuario(formulario(0, QStringLiteral("ana"), QStringLiteral("Abc1"), QStringLiteral("Abc1"), QStringLiteral("Ana"))));
    const QString typed = QStringLiteral("Abc1");
    // The table class hands the transformed word back through its argument; this layer keeps that
    // to itself, so the caller's text stays as typed.
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("ANA"), typed));
    EXPECT_EQ(typed, QStringLiteral("Abc1"));
    EXPECT_EQ(glngIdUsuario, usuarios.getIdUsuario(QStringLiteral("ana")));
    // Any value other than ana's id would do. It shows that a refused logon leaves the previous
    // user id standing and does not reset it to 0.
    glngIdUsuario = 77;
    EXPECT_FALSE(usuarios.blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("abc1")));
    EXPECT_EQ(glngIdUsuario, 77);
}

// ---------------------------------------------------------------------------------------------
// The new password a user must choose

TEST_F(UsuariosCtrl, NoPasswordOrTheConfiguredDefaultWordMustBeChanged)
{
    // Puts the default word into the test's own registry, where the class looks it up.
    ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("PasswordAdmin"), QStringLiteral("Palabra9"));
    const qint32 sin = insertRaw(QStringLiteral("sin"), QString(), QStringLiteral("Sin"), QStringLiteral("0000"));
    // This password is the configured word itself, so the user must change it although he has one.
    const qint32 defecto = insertRaw(QStringLiteral("ADMIN"), QStringLiteral("Palabra9"), QStringLiteral("Adm"), QStringLiteral("1111"));
    // A hash of a different word passes, so the check is able to compare a hash with the
    // configured word.
    const qint32 bien = insertRaw(QStringLiteral("bien"), strHashPassword(QStringLiteral("Propia")), QStringLiteral("Bien"), QStringLiteral("0000"));
    EXPECT_TRUE(usuarios.blnDebeCambiarPassword(sin));
    EXPECT_TRUE(usuarios.blnDebeCambiarPassword(defecto));
    EXPECT_FALSE(usuarios.blnDebeCambiarPassword(bien));
    // An unknown id gives false, so the answer does not show that the user exists.
    EXPECT_FALSE(usuarios.blnDebeCambiarPassword(9999));
}

TEST_F(UsuariosCtrl, ChangingOnesPasswordStoresOnlyTheNewHash)
{
    ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("PasswordAdmin"), QStringLiteral("Palabra9"));
    const qint32 admin = insertRaw(QStringLiteral("ADMIN"), QStringLiteral("Palabra9"), QVariant(), QStringLiteral("1111000000000000"));

    // Built at run time, so the message from the string table can be fetched right here, unlike in
    // kRechazos. A blank counts as no password, and "Palabra9 " trims to the configured default
    // word; both get the same request for a new one.
    const struct
    {
        QString password;
        QString confirmar;
        QString mensaje;
    } rechazos[] = {
        {QStringLiteral("Nueva1"), QStringLiteral("nueva1"), LoadResString(10620)},
        {QStringLiteral("a|b"), QStringLiteral("a|b"), kBarra},
        {QStringLiteral(" "), QString(), QStringLiteral("Debe Introducir una Password nueva")},
        {QStringLiteral("Palabra9 "), QStringLiteral("Palabra9"), QStringLiteral("Debe Introducir una Password nueva")},
    };
    for (const auto& caso : rechazos) {
        // Emptied for each case, so that the count of one box below belongs to this case alone.
        ui.messages.clear();
        EXPECT_FALSE(usuarios.CambiarPassword(admin, caso.password, caso.confirmar));
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(ui.messages.last().text, caso.mensaje);
        EXPECT_EQ(ui.messages.last().title, QStringLiteral("Mantenimiento de Usuarios."));
        // The old plain text is still there after every refusal: nothing is written until all
        // checks have passed.
        EXPECT_EQ(column("Pasword", admin).toString(), QStringLiteral("Palabra9"));
    }

    ui.messages.clear();
    // Outer blanks differ, yet the words agree once trimmed, and no box appears.
    ASSERT_TRUE(usuarios.CambiarPassword(admin, QStringLiteral(" Nueva1"), QStringLiteral("Nueva1 ")));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_TRUE(blnEsHashPassword(column("Pasword", admin).toString()));
    EXPECT_EQ(column("Permisos", admin).toString(), QStringLiteral("1111000000000000"));
    EXPECT_EQ(column("Activo", admin).toInt(), -1);
    // With the hash of a word of his own the user is no longer asked to change it.
    EXPECT_FALSE(usuarios.blnDebeCambiarPassword(admin));
    EXPECT_TRUE(usuarios.blnLogonCtrl(QStringLiteral("admin"), QStringLiteral("Nueva1")));
    // The default word stops working as soon as the new one is stored.
    EXPECT_FALSE(usuarios.blnLogonCtrl(QStringLiteral("admin"), QStringLiteral("Palabra9")));

    // An ordinary inactive user keeps his imported rights and his state.
    const qint32 imp = insertRaw(QStringLiteral("imp"), QVariant(), QStringLiteral("Imp"), QStringLiteral("0011110000111111"), 0);
    // Here the user has neither administrator rights nor an active state, so the unchanged values
    // below cannot come from the special rule for administrators.
    ASSERT_TRUE(usuarios.CambiarPassword(imp, QStringLiteral("Suya"), QStringLiteral("Suya")));
    EXPECT_EQ(column("Permisos", imp).toString(), QStringLiteral("0011110000111111"));
    EXPECT_EQ(column("Activo", imp).toInt(), 0);
}

// ---------------------------------------------------------------------------------------------

TEST(UsuariosCtrlSinBase, FailuresCarryTheirSources)
{
    // The scripted boxes are set up alone, without the fixture, because the fixture would bring a
    // database with it.
    ScopedScriptedUi ui;
    gobjConexion.reset();
    CUsuariosCtrl usuarios;
    FormularioUsuario form = formulario(0, QStringLiteral("a"), QString(), QString(), QStringLiteral("b"));
    EXPECT_EQ(errorOf([&] { usuarios.blnLogonCtrl(QStringLiteral("A"), QStringLiteral("x")); }).source(), QStringLiteral("CusuariosCtrl.blnLogonCtrl"));
    EXPECT_EQ(errorOf([&] { usuarios.GetUsuarios(); }).source(), QStringLiteral("CUsuarioCtrl.GetUsuarios"));
    EXPECT_EQ(errorOf([&] { usuarios.GetUsuario(1); }).source(), QStringLiteral("CUsuarioCtrl.GetUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.UpdateUsuario(form); }).source(), QStringLiteral("CUsuariosCtrl.Updateusuario"));
    EXPECT_EQ(errorOf([&] { usuarios.ExisteUsuario(QStringLiteral("A")); }).source(), QStringLiteral("CUsuarioCtrl.ExisteUsuario"));
    // From here on the names come from the lower layers: these methods add none of their own.
    EXPECT_EQ(errorOf([&] { usuarios.loadSpreadUsuarios({}, {}); }).source(), QStringLiteral("CUsuarioDB.GetUsuarios"));
    EXPECT_EQ(errorOf([&] { usuarios.CargarFormulario(form, 1); }).source(), QStringLiteral("CUsuarioDB.GetUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.blnAdministrador(1); }).source(), QStringLiteral("CUsuarioDB.GetUsuario"));
    EXPECT_EQ(errorOf([&] { usuarios.Count_Admin(); }).source(), QStringLiteral("CUsuariosDB.Count_Admin"));
    EXPECT_EQ(errorOf([&] { usuarios.CambiaEstado(1, false); }).source(), QStringLiteral("CConexion.Execute"));
    EXPECT_EQ(errorOf([&] { usuarios.EliminarUsuario(1); }).source(), QStringLiteral("CConexion.Database"));
    // A failure reaches the caller as an error and not as a message box, so showing it is up to
    // the caller.
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    gobjConexion.reset();
}

} // namespace
