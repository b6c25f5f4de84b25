/*
 * Runs COrdenantesCtrl's saving, adding, deleting and loading of payers and accounts against a
 * test database, with a fake form in place of the window. A test stores its starting rows, fills
 * the boxes through payer() and typed(), sets the edit flags, queues the answers to expected
 * questions and then calls the controller. The answers go in before the call because the
 * controller asks while it is saving. Results are read from the return value, the messages, the
 * form and the tables.
 */
#include "PayersTestSupport.h"

#include "core/StringTable.h"
#include "core/Validadores.h"
#include "payers/COrdenantesCtrl.h"

namespace {

using Caja = FormularioOrdenantes::Caja;

const QString kA = QStringLiteral("12345678061234567890"); // 1234 5678 06 1234567890
// Shares entity 1234 and office 5678 with kA, so the check digits (00 against 06) and the number
// are what tell the two apart in the boxes.
const QString kB = QStringLiteral("12345678001111111111");
const QString kDisplayA = QStringLiteral("1234·5678·06·1234567890");
const QString kDisplayB = QStringLiteral("1234·5678·00·1111111111");

// Fixture of the saving tests. payer() and typed() fill boxes without raising an edit flag, so a
// test that wants something saved sets cambioOrdenante, cambioCuenta or both itself.
class GrabarTest : public PayersTest
{
protected:
    // The window showing the payer: key and data boxes, nothing edited yet.
    void payer(const QString& clave)
    {
        form.setTexto(Caja::txtIdOrdenante, clave);
        // The spaces make trimming visible: the save is expected to store "Alfa SA".
        form.setTexto(Caja::txtNombre, QStringLiteral(" Alfa SA "));
        form.setTexto(Caja::txtPlaza, QStringLiteral("Mayor"));
        form.setTexto(Caja::txtLocalidad, QStringLiteral("Lugo"));
        form.setTexto(Caja::txtNumero, QStringLiteral("3"));
        form.setTexto(Caja::txtRepresentante, QString());
        form.setTexto(Caja::txtDomicilio, QString());
        form.setTexto(Caja::TxtSufijo, QStringLiteral("007"));
    }
    // Cuts a 20-digit account into 4, 4, 2 and 10 digits: kA becomes 1234, 5678, 06 and
    // 1234567890.
    void typed(const QString& cuenta)
    {
        form.cuenta(cuenta.mid(0, 4), cuenta.mid(4, 4), cuenta.mid(8, 2), cuenta.mid(10));
        form.setTexto(Caja::txtalias, QStringLiteral(" Nueva "));
        form.setTexto(Caja::txtDescCta, QStringLiteral("Desc"));
    }
    // False does not prove that the tables are unchanged: a payer change stays when the account
    // question after it gets a No. Likewise, true can come back when the payer was declined but
    // its account was stored.
    bool guardar() { return ctrl.UpdateOrdenante(form, QString()); }
    QString alias(qlonglong id) { return valor("SELECT AliasCuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {id}).toString(); }
    qlonglong cuentas() { return cuantos("SELECT count(*) FROM Cuentas_Ordenantes"); }

    // Its edit flags stay set after a save, so one assignment serves several guardar() calls
    // within a test.
    FakeFormularioOrdenantes form;
    COrdenantesCtrl ctrl;
};

// ---------------------------------------------------------------------------------------------
// The payer key

struct ClaveCase
{
    const char* name;
    const char* typed;
    const char* box;
    const char* tipo;
};

class ClaveTest : public GrabarTest, public ::testing::WithParamInterface<ClaveCase>
{
};

// cambioCuenta is not set and the account frame is hidden, so the save concerns the payer alone.
// The key box must change along with the table: typing x1234567l leaves X1234567L in both.
TEST_P(ClaveTest, ANewPayerIsStoredWithItsKeyInUpperCaseAndItsPersonType)
{
    payer(QString::fromUtf8(GetParam().typed));
    form.cambioOrdenante = true;
    form.tagAltaOrdenante = QStringLiteral("Alta");
    form.fraContratoVisible = false;
    EXPECT_TRUE(guardar());
    EXPECT_TRUE(ui.messages.shown().isEmpty()) << "a new key asks nothing";
    EXPECT_EQ(form.texto(Caja::txtIdOrdenante), QString::fromUtf8(GetParam().box));
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Ordenantes");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("IdOrdenante"), QString::fromUtf8(GetParam().box));
    EXPECT_EQ(rs.text("TipoPersona"), QString::fromUtf8(GetParam().tipo));
    EXPECT_EQ(rs.text("Nombre"), QStringLiteral("Alfa SA"));
    EXPECT_TRUE(rs.isNull("NombreRepresentante"));
    EXPECT_EQ(rs.integer("Importada"), 0);
    EXPECT_EQ(rs.text("Sufijo"), QStringLiteral("007"));
}

// The keys need correct control characters to be accepted. For the Nif, 12345678 mod 23 is 14,
// which stands for Z; for the Nie, X counts as 0 and 1234567 mod 23 is 19, which stands for L.
INSTANTIATE_TEST_SUITE_P(Claves, ClaveTest,
                         ::testing::Values(ClaveCase{"Nif", "12345678z", "12345678Z", "N"},
                                           ClaveCase{"Nie", "x1234567l", "X1234567L", "N"},
                                           ClaveCase{"Cif", "b12345674", "B12345674", "C"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both flags are set and the account's digits are right, yet the refused key stops the save before
// either table is written. X1234567A differs from the accepted X1234567L in its control letter
// alone, and an empty key gets the same message.
TEST_F(GrabarTest, AnInvalidKeyStoresNeitherPayerNorAccount)
{
    for (const QString& clave : {QStringLiteral("Y1234567X"), QStringLiteral("X1234567A"), QString()}) {
        ui.messages.clear();
        payer(clave);
        typed(kA);
        form.cambioOrdenante = true;
        form.cambioCuenta = true;
        EXPECT_FALSE(guardar());
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(ui.messages.last().text, LoadResString(10629));
        EXPECT_EQ(ui.messages.last().title, LoadResString(10621));
        EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
        EXPECT_EQ(form.foco, Caja::txtIdOrdenante);
    }
    EXPECT_EQ(form.texto(Caja::txtIdOrdenante), QString());
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 0);
    EXPECT_EQ(cuentas(), 0);
}

// ---------------------------------------------------------------------------------------------
// Saving the payer and its account

TEST_F(GrabarTest, ANewPayerWithItsAccountIsStoredAndLinkedToTheUser)
{
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioOrdenante = form.cambioCuenta = true;
    form.tagAltaOrdenante = QStringLiteral("Alta");
    form.filas = {{kDisplayB, QStringLiteral("77")}}; // the rows of the payer shown before
    // The active row still points at account 77 of the other payer. The save has to insert kA for
    // the new payer instead of changing that id.
    form.filaActiva = 1;
    EXPECT_TRUE(guardar());
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 1);
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Cuentas_Ordenantes");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("Cuenta"), kA);
    EXPECT_EQ(rs.text("IdOrdenante"), QStringLiteral("B12345674"));
    EXPECT_EQ(rs.text("AliasCuenta"), QStringLiteral("Nueva"));
    EXPECT_EQ(enlaces(rs.integer("IdCuenta")), 1);
}

// A No returns false and leaves the row as it was. The flag stays set, so the second save asks
// again, and the Yes writes the name.
TEST_F(GrabarTest, AStoredPayerIsChangedOnlyWhenTheUserSaysYes)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"), 1);
    payer(QStringLiteral("b12345674"));
    form.cambioOrdenante = true;
    form.fraContratoVisible = false;

    ui.messages.queueAnswer(Msg::No);
    EXPECT_FALSE(guardar());
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("El ordenante ya existe. ¿Desea actualizarlo?"));
    EXPECT_EQ(ui.messages.last().title, form.caption());
    EXPECT_EQ(ui.messages.last().style, Msg::Question | Msg::YesNo);
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Viejo"));

    ui.messages.queueAnswer(Msg::Yes);
    EXPECT_TRUE(guardar());
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Alfa SA"));
    EXPECT_EQ(cuantos("SELECT Importada FROM Ordenantes"), 1) << "the window never clears the imported mark";
}

// respuestaFija answers in place of the user: the questions go to form.preguntas and no box
// appears. The payer question comes before the account question, and the one Yes serves both.
TEST_F(GrabarTest, WithoutAUserTheQuestionsTakeTheGivenAnswerInTheirOrder)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"));
    const qlonglong a = cuenta(QStringLiteral("B12345674"), kA);
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioOrdenante = form.cambioCuenta = true;
    form.respuestaFija = Msg::Yes;
    EXPECT_TRUE(guardar());
    EXPECT_TRUE(ui.messages.shown().isEmpty()) << "no box while an import saves";
    EXPECT_EQ(form.preguntas, (QStringList{QStringLiteral("El ordenante ya existe. ¿Desea actualizarlo?"),
                                           QStringLiteral("La cuenta ya existe para el ordenante seleccionado.\r\n¿Desea modificarla?")}));
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Alfa SA"));
    EXPECT_EQ(alias(a), QStringLiteral("Nueva"));
    EXPECT_EQ(cuentas(), 1);
}

// A No to the payer does not end the save. The account is new, so it is inserted with no further
// answer queued, and the call returns true.
TEST_F(GrabarTest, DecliningThePayerStillDecidesTheAccount)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"));
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioOrdenante = form.cambioCuenta = true;
    ui.messages.queueAnswer(Msg::No);
    EXPECT_TRUE(guardar());
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Viejo"));
    EXPECT_EQ(cuentas(), 1);
}

// The two questions are settled separately: the payer change stays in the table when the account
// is declined, although the call returns false.
TEST_F(GrabarTest, DecliningTheAccountChangeKeepsThePayerChange)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Viejo"));
    const qlonglong a = cuenta(QStringLiteral("B12345674"), kA);
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioOrdenante = form.cambioCuenta = true;
    ui.messages.queueAnswer(Msg::Yes);
    ui.messages.queueAnswer(Msg::No);
    EXPECT_FALSE(guardar());
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("La cuenta ya existe para el ordenante seleccionado.\r\n¿Desea modificarla?"));
    EXPECT_EQ(ui.messages.last().style, Msg::Information | Msg::YesNo);
    EXPECT_EQ(ui.messages.last().title, LoadResString(10621));
    EXPECT_EQ(valor("SELECT Nombre FROM Ordenantes").toString(), QStringLiteral("Alfa SA"));
    EXPECT_EQ(alias(a), QStringLiteral("alias"));
}

// The grid gives no id to go by, and kB is stored first, so taking the payer's first account would
// change the wrong one. The account has to be found by its number; the change also leaves it
// linked to the user.
TEST_F(GrabarTest, AConfirmedChangeWithAnEmptyGridChangesTheAccountWithThatNumber)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    cuenta(QStringLiteral("B12345674"), kB);
    const qlonglong a = cuenta(QStringLiteral("B12345674"), kA);
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioCuenta = true;
    ui.messages.queueAnswer(Msg::Yes);
    EXPECT_TRUE(guardar());
    EXPECT_EQ(cuentas(), 2);
    EXPECT_EQ(alias(a), QStringLiteral("Nueva"));
    EXPECT_EQ(enlaces(a), 1);
}

// Walks one form through four saves, which build on the tables left by the ones before. The test
// does not refresh form.filas in between, so row 1 still displays kA after account a has taken
// another number.
TEST_F(GrabarTest, EditingTheSelectedAccountAsksAndChangesItInPlace)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    const qlonglong a = cuenta(QStringLiteral("B12345674"), kA);
    const qlonglong b = cuenta(QStringLiteral("B12345674"), kB);
    payer(QStringLiteral("B12345674"));
    form.cambioCuenta = true;
    // filaActiva counts from 1: row 1 is account a, row 2 is account b, and 0 means no selection.
    form.filas = {{kDisplayA, QString::number(a)}, {kDisplayB, QString::number(b)}};

    // Same number, new alias: asks, then changes alias and links the user.
    form.filaActiva = 1;
    typed(kA);
    ui.messages.queueAnswer(Msg::Yes);
    EXPECT_TRUE(guardar());
    EXPECT_EQ(alias(a), QStringLiteral("Nueva"));
    EXPECT_EQ(enlaces(a), 1);

    // A new number typed over the selected account replaces that account's number.
    const QString nuevo = QStringLiteral("12345678062222222222");
    typed(nuevo);
    // Drops the question of the first save, so that an empty list shows that this save asked
    // nothing.
    ui.messages.clear();
    EXPECT_TRUE(guardar());
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {a}).toString(), nuevo);
    EXPECT_EQ(cuentas(), 2);

    // The number of the other account typed over the selected one: refused.
    typed(kB);
    // kB is already account b's number, so writing it to a would give the payer the same number
    // twice.
    EXPECT_FALSE(guardar());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Los cambios en la cuenta no se realizarán,\r\nporque generarian cuentas repetidas."));
    EXPECT_EQ(valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {a}).toString(), nuevo);

    // With no account selected, a new number becomes a new account.
    form.filaActiva = 0;
    typed(QStringLiteral("12345678063333333333"));
    EXPECT_TRUE(guardar());
    EXPECT_EQ(cuentas(), 3);
}

// Filled boxes are not enough: without a flag nothing is saved. The account flag does not help
// either while the fraContrato frame is hidden. Both calls return false without a message.
TEST_F(GrabarTest, NothingEditedSavesNothing)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    payer(QStringLiteral("B12345674"));
    typed(kA);
    EXPECT_FALSE(guardar());
    form.cambioCuenta = true;
    form.fraContratoVisible = false;
    EXPECT_FALSE(guardar());
    EXPECT_EQ(cuentas(), 0);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(GrabarTest, ThePayerAndItsAccountAreStoredTogetherOrNotAtAll)
{
    payer(QStringLiteral("B12345674"));
    typed(kA);
    form.cambioOrdenante = form.cambioCuenta = true;
    form.tagAltaOrdenante = QStringLiteral("Alta");
    // The link row needs the account's IdCuenta, so it is inserted after the account. A failure
    // there comes when earlier inserts must be undone, and the two counts of 0 show that they
    // were.
    insercionesFallan("Cuentas_Ordenantes_Usuarios");
    const AppError error = errorDe([this] { guardar(); });
    EXPECT_EQ(error.source(), QStringLiteral("COrdenantesCtrl.Updateordenante"));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenantes"), 0);
    EXPECT_EQ(cuentas(), 0);
}

// ---------------------------------------------------------------------------------------------
// Adding an account

TEST_F(GrabarTest, ANewAccountIsStoredAsTypedAndLinked)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    payer(QStringLiteral("B12345674"));
    typed(kA);
    // ActuaCuenta keeps the trailing spaces of an alias, whereas UpdateOrdenante stores " Nueva "
    // as "Nueva".
    form.setTexto(Caja::txtalias, QStringLiteral("Nómina  "));
    EXPECT_TRUE(ctrl.ActuaCuenta(form, QStringLiteral("100~")));
    platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Cuentas_Ordenantes");
    EXPECT_EQ(rs.text("Cuenta"), kA);
    EXPECT_EQ(rs.text("AliasCuenta"), QStringLiteral("Nómina  "));
    EXPECT_EQ(enlaces(rs.integer("IdCuenta")), 1);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// The cases are a number the payer already holds, check digits 07 where 1234567890 needs 06, a
// number of zeros, and an account type that is not accepted. Each shows one message, puts the
// focus in the entity box and stores nothing.
TEST_F(GrabarTest, ANewAccountIsRefusedWithTheReason)
{
    ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
    cuenta(QStringLiteral("B12345674"), kA);
    payer(QStringLiteral("B12345674"));
    const QString halvern = QStringLiteral("2000000001");
    const struct {
        QString cuenta;
        QString mensaje;
    } cases[] = {
        {kA, QStringLiteral("La cuenta ya existe para el ordenante seleccionado")},
        {QStringLiteral("12345678071234567890"), LoadResString(10108)},
        {QStringLiteral("00000000000000000000"), LoadResString(10108)},
        {QStringLiteral("9912567800") + halvern, QStringLiteral("El Tipo de cuenta no es un tipo válido.")},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        // Forgets the focus set by the case before, so that the check sees what this call did.
        form.foco.reset();
        typed(c.cuenta);
        // The case is written with 00 as its check digits. The calculated ones replace them in the
        // box, so that the refusal comes from the account type and not from the digits.
        if (c.cuenta.startsWith(u"9912"))
            form.setTexto(Caja::txtDC, strCalculaDC(QStringLiteral("99125678"), halvern));
        EXPECT_FALSE(ctrl.ActuaCuenta(form, QStringLiteral("100~007~")));
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(ui.messages.last().text, c.mensaje);
        EXPECT_EQ(ui.messages.last().title, LoadResString(10621));
        EXPECT_EQ(form.foco, Caja::txtEntidad);
    }
    EXPECT_EQ(cuentas(), 1);
}

// ---------------------------------------------------------------------------------------------
// Deleting an account

class BorrarCuentaTest : public GrabarTest
{
protected:
    // Leaves boxes, active row and link agreeing on account a. cuenta() adds no link, so user 1 is
    // linked separately.
    void SetUp() override
    {
        GrabarTest::SetUp();
        ordenante(QStringLiteral("B12345674"), QStringLiteral("Alfa"));
        a = cuenta(QStringLiteral("B12345674"), kA);
        enlace(1, a);
        payer(QStringLiteral("B12345674"));
        typed(kA);
        form.filas = {{kDisplayA, QString::number(a)}};
        form.filaActiva = 1;
    }
    // Gives the payer a second account, unlinked and shown in row 2. The deleting tests need it
    // because a payer's only account is refused.
    void segunda()
    {
        b = cuenta(QStringLiteral("B12345674"), kB);
        form.filas.push_back({kDisplayB, QString::number(b)});
    }
    qlonglong a = 0;
    qlonglong b = 0;
};

TEST_F(BorrarCuentaTest, ThePayersOnlyAccountStays)
{
    EXPECT_FALSE(ctrl.DeleteCuenta(form));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, LoadResString(11135) + QStringLiteral("\r\n") + LoadResString(11224));
    EXPECT_EQ(ui.messages.last().title, LoadResString(11225));
    EXPECT_EQ(cuentas(), 1);
}

// The call returns true although the account row stays: user 1's link is what goes, and the
// message tells why the account remains.
TEST_F(BorrarCuentaTest, AnAccountOfAnotherUserLosesOnlyTheCurrentUsersLink)
{
    segunda();
    enlace(2, a);
    EXPECT_TRUE(ctrl.DeleteCuenta(form));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, LoadResString(11135) + QStringLiteral("\r\nLa cuenta está asociada a otro usuario."));
    EXPECT_EQ(ui.messages.last().title, LoadResString(11225));
    EXPECT_EQ(cuentas(), 2);
    // The query selects the user and not a count, so 2 is the id of the user still linked.
    EXPECT_EQ(cuantos("SELECT IdUsuario FROM Cuentas_Ordenantes_Usuarios WHERE IdCuenta = ?", {a}), 2);
}

TEST_F(BorrarCuentaTest, TheSelectedAccountGoesWithItsLink)
{
    segunda();
    EXPECT_TRUE(ctrl.DeleteCuenta(form));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(cuentas(), 1);
    EXPECT_EQ(enlaces(a), 0);
}

// First the boxes hold kA while row 2 stands for kB; then they hold a number the payer does not
// have. Both calls return false, show no message and delete nothing.
TEST_F(BorrarCuentaTest, BoxesAndSelectionMustNameTheSameAccountOfThePayer)
{
    segunda();
    form.filaActiva = 2; // the grid shows account B, the boxes account A
    EXPECT_FALSE(ctrl.DeleteCuenta(form));
    typed(QStringLiteral("12345678069999999999"));
    form.filaActiva = 1;
    EXPECT_FALSE(ctrl.DeleteCuenta(form));
    EXPECT_EQ(cuentas(), 2);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Showing a payer and an account

TEST_F(GrabarTest, AStoredPayerFillsTheBoxes)
{
    sql("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Importada, Sufijo) VALUES ('B12345674', 'Alfa', NULL, 1, ' ')");
    sql("INSERT INTO Ordenantes (IdOrdenante, Nombre, Sufijo) VALUES ('C3', 'Gamma', '012')");
    sql("UPDATE Ordenantes SET Importada = NULL WHERE IdOrdenante = 'C3'");
    // Fills the boxes with other values first, so that an empty txtPlaza afterwards shows that the
    // Null was written over "Mayor".
    payer(QStringLiteral("x"));
    ctrl.LoadDatosOrdenante(form, QStringLiteral("b12345674"));
    EXPECT_EQ(form.texto(Caja::txtIdOrdenante), QStringLiteral("B12345674"));
    EXPECT_EQ(form.texto(Caja::txtNombre), QStringLiteral("Alfa"));
    EXPECT_EQ(form.texto(Caja::txtPlaza), QString());
    // A blank stored suffix is shown as 000, while the 012 of C3 is shown unchanged.
    EXPECT_EQ(form.texto(Caja::TxtSufijo), QStringLiteral("000"));
    EXPECT_EQ(form.chkImportado, 1);

    ctrl.LoadDatosOrdenante(form, QStringLiteral("C3"));
    EXPECT_EQ(form.chkImportado, 0);
    EXPECT_EQ(form.texto(Caja::TxtSufijo), QStringLiteral("012"));

    // No payer has this key, so the boxes keep what loading C3 put in them.
    ctrl.LoadDatosOrdenante(form, QStringLiteral("Z9"));
    EXPECT_EQ(form.texto(Caja::txtNombre), QStringLiteral("Gamma"));
}

TEST_F(GrabarTest, AStoredAccountFillsTheAccountBoxes)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    const qlonglong a = cuenta(QStringLiteral("A1"), kA);
    const qlonglong iban = cuenta(QStringLiteral("A1"), QStringLiteral("ES68") + kA);
    const qlonglong otra = cuenta(QStringLiteral("B2"), kB);

    ctrl.Load_datos_Cuenta(QString::number(a), QStringLiteral("A1"), form);
    EXPECT_EQ(form.texto(Caja::txtEntidad), QStringLiteral("1234"));
    EXPECT_EQ(form.texto(Caja::txtOficina), QStringLiteral("5678"));
    EXPECT_EQ(form.texto(Caja::txtDC), QStringLiteral("06"));
    EXPECT_EQ(form.texto(Caja::txtCuenta), QStringLiteral("1234567890"));
    EXPECT_EQ(form.texto(Caja::txtalias), QStringLiteral("alias"));
    EXPECT_EQ(form.texto(Caja::txtDescCta), QStringLiteral("desc"));

    // Account otra belongs to B2 and "abc" is no id, so neither call writes the boxes. The check
    // digits reveal it: they stay 06 from kA, where kB would have left 00.
    ctrl.Load_datos_Cuenta(QString::number(otra), QStringLiteral("A1"), form);
    ctrl.Load_datos_Cuenta(QStringLiteral("abc"), QStringLiteral("A1"), form);
    EXPECT_EQ(form.texto(Caja::txtDC), QStringLiteral("06"));

    ctrl.Load_datos_Cuenta(QString::number(iban), QStringLiteral("A1"), form);
    // With 24 characters the entity box takes the first four, here ES68, and the number box the
    // last ten.
    EXPECT_EQ(form.texto(Caja::txtEntidad), QStringLiteral("ES68"));
    EXPECT_EQ(form.texto(Caja::txtCuenta), QStringLiteral("1234567890"));
}

// The closed database makes the calls fail. The sources are compared with upper and lower case,
// which differ between members, and Load_datos_Cuenta reports as rellenar_cuenta, so code that
// looks for a source must use these spellings.
TEST_F(GrabarTest, FailuresCarryTheMembersSource)
{
    payer(QStringLiteral("B12345674"));
    database.close();
    EXPECT_EQ(errorDe([this] { ctrl.LoadDatosOrdenante(form, QStringLiteral("A1")); }).source(),
              QStringLiteral("COrdenantesCtrl.LoadDatosOrdenante"));
    EXPECT_EQ(errorDe([this] { ctrl.Load_datos_Cuenta(QStringLiteral("1"), QStringLiteral("A1"), form); }).source(),
              QStringLiteral("CordenantesCtrl.rellenar_cuenta"));
    EXPECT_EQ(errorDe([this] { ctrl.DeleteCuenta(form); }).source(), QStringLiteral("CordenantesCtrl.DeleteCuenta"));
    // kA has right check digits, so ActuaCuenta is not ended by a refusal before it needs the
    // database.
    typed(kA);
    EXPECT_EQ(errorDe([this] { ctrl.ActuaCuenta(form, QString()); }).source(), QStringLiteral("CordenantesCtrl.ActuaCuenta"));
    EXPECT_EQ(errorDe([this] { ctrl.DeleteOrdenante(QString(), QStringLiteral("A1")); }).source(),
              QStringLiteral("COrdenantesCtrl.DeleteOrdenante"));
    database.reopen();
}

} // namespace
