// The commands of the payer window as the user gives them: Aceptar for a stored payer, a new
// payer and a new account; deleting accounts and payers; associating and dissociating the current
// user; what each asks and shows, what lands in the database, and what the window shows after.

#include "VentanaOrdenantes.h"

#include "core/StringTable.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

using namespace ventana;

namespace {

const QString kTitulo = QStringLiteral("Mantenimiento de Empresas");

QString nombreDe(const QString& clave)
{
    return valor("SELECT Nombre FROM Ordenantes WHERE IdOrdenante = ?", {clave}).toString();
}

// Counts the payer's accounts whichever user they are linked to. That is why K1 counts 3 while the
// window, showing the accounts of the current user, lists two.
qlonglong cuentasDe(const QString& clave)
{
    return cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE IdOrdenante = ?", {clave});
}

} // namespace

// The tests rest on four payers: K1 with accounts a1, a2 and a3, K2 with b1 and b2, the imported
// K3 with c1, and K4 with d1. The current user, kUsuario, is linked to a1, a3, b1 and c1; a2 and
// b2 are linked to kOtroUsuario, and d1 is not the current user's. The user's own list therefore
// shows K1, K2 and K3. Row numbers and counts in the tests follow from these links, so a change to
// the data moves them.
class TstComandosOrdenantes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixed before any window opens, so that results do not depend on the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void init()
    {
        // Qt Test calls init before each test function and each data row, so each starts from the
        // same four payers.
        m = std::make_unique<Entorno>();
        m->datos();
    }
    void cleanup()
    {
        // Asked while the environment still exists. The check itself waits until after the reset,
        // because a failing QVERIFY2 returns at once and would skip it.
        const bool enOrden = m->mensajesEnOrden();
        m.reset();
        QVERIFY2(enOrden, "a question was left without an answer, or an answer was left over");
    }

    // --- Aceptar on the payer shown --------------------------------------------------------

    void savingAStoredPayerAsksAndUpdatesItsRowInPlace()
    {
        m->abrir();
        // Counts full reloads of the payer grid. The spy is created after abrir, so the load at
        // opening is not counted and any reset comes from the save.
        QSignalSpy recargas(m->ordenantes()->model(), &QAbstractItemModel::modelReset);
        reemplazar(m->caja("txtNombre"), QStringLiteral("Alfa Renovada"));
        reemplazar(m->caja("txtPlaza"), QStringLiteral("Calle Nueva"));
        // The question is answered during the click, so the answer has to be queued before pulsar.
        // One left in the queue, or one missing, fails the test in cleanup.
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdAceptar");

        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("El ordenante ya existe. ¿Desea actualizarlo?"));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(m->mensajes().last().buttons(), int(Msg::YesNo));
        QCOMPARE(nombreDe(K1), QStringLiteral("Alfa Renovada"));
        QCOMPARE(valor("SELECT Plaza FROM Ordenantes WHERE IdOrdenante = ?", {K1}).toString(), QStringLiteral("Calle Nueva"));

        QCOMPARE(recargas.count(), 0);
        QCOMPARE(m->ordenantes()->text(2, 1), QStringLiteral("Alfa Renovada"));
        QCOMPARE(m->ordenantes()->text(3, 1), QStringLiteral("Calle Nueva"));
        QCOMPARE(m->ordenantes()->headerText(1), QStringLiteral("Clave Empresa (NIF,CIF, NIE) - ASC"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Alfa Renovada"));
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("2100"));
        QVERIFY(!m->window->mblnHayCambioOrdenante());
        // Saved: the window closes without its question.
        m->pulsar("cmdCancelar");
        QVERIFY(!m->window->isVisible());
        QCOMPARE(m->mensajes().shown().size(), 1);
    }

    void answeringNoKeepsThePayerAndShowsItAgain()
    {
        m->abrir();
        reemplazar(m->caja("txtNombre"), QStringLiteral("Alfa Renovada"));
        m->mensajes().queueAnswer(Msg::No);
        m->pulsar("cmdAceptar");
        // No does more than skip the write: the typed name is thrown away and the stored one comes
        // back to the box.
        QCOMPARE(nombreDe(K1), QStringLiteral("Alfa Sociedad"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Alfa Sociedad"));
        QCOMPARE(m->ordenantes()->text(2, 1), QStringLiteral("Alfa Sociedad"));
    }

    void aSecondPayerRowKeepsItsPlaceAfterTheSave()
    {
        m->abrir();
        clicFila(m->ordenantes(), 2);
        reemplazar(m->caja("txtLocalidad"), QStringLiteral("Sevilla"));
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdAceptar");
        QCOMPARE(valor("SELECT Localidad FROM Ordenantes WHERE IdOrdenante = ?", {K2}).toString(), QStringLiteral("Sevilla"));
        QCOMPARE(m->ordenantes()->activeRow(), 2);
        QVERIFY(m->ordenantes()->rowSelected(2));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K2);
        QCOMPARE(m->caja("txtLocalidad")->text(), QStringLiteral("Sevilla"));
    }

    void anAccountChangedToAnotherAccountsNumberIsRefused()
    {
        m->abrir();
        // Showing all accounts brings in a2, which is linked to the other user, and makes the grid
        // three rows instead of two.
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        QCOMPARE(m->cuentas()->maxRows(), 3);
        // A2 already belongs to the same payer, so storing it over a1 would give K1 the number
        // twice. No answer is queued: this is a notice, and with the payer itself unchanged the
        // update question does not come up.
        m->reemplazarCuenta(A2);
        m->pulsar("cmdAceptar");

        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text,
                 QStringLiteral("Los cambios en la cuenta no se realizarán,\r\nporque generarian cuentas repetidas."));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {m->a1}).toString(), A1);
        QCOMPARE(cuentasDe(K1), 3);
        // The selected account is shown again as stored.
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("2100"));
        QCOMPARE(m->caja("txtCuenta")->text(), QStringLiteral("0200051332"));
        QVERIFY(!m->window->mblnHayCambioCuenta());
    }

    void aNewNumberOverTheSelectedAccountReplacesIt()
    {
        m->abrir();
        // Row 2 of the user's accounts is a3, because a2 is not listed.
        clicFila(m->cuentas(), 2);
        // The full number has 20 digits: 4 for the bank, 4 for the office, 2 check digits and 10
        // for the account. For 1465 and 0100 the weighted sum is 123, remainder 2 by 11, digit 9;
        // ten fours give 220, remainder 0, digit 0. The number is therefore 14650100904444444444.
        const QString nueva = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        m->reemplazarCuenta(nueva);
        reemplazar(m->caja("txtalias"), QStringLiteral("Tesorería"));
        m->pulsar("cmdAceptar");

        QVERIFY(m->mensajes().shown().isEmpty());
        // The same IdCuenta holds the new number: the row was updated, not deleted and inserted,
        // so links, which go by IdCuenta, still fit it.
        QCOMPARE(valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {m->a3}).toString(), nueva);
        QCOMPARE(valor("SELECT AliasCuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {m->a3}).toString(),
                 QStringLiteral("Tesorería"));
        QCOMPARE(cuentasDe(K1), 3);
        // The changed account stays in second place although 1465 is lower than 2100, so the rows
        // do not follow the numbers.
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(nueva)}));
        QCOMPARE(m->cuentas()->activeRow(), 2);
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("1465"));
        QCOMPARE(m->etiqueta("lblIBAN")->text(), strCalculaIBAN(nueva, true));
    }

    // --- New payer ---------------------------------------------------------------------------

    void aNewPayerIsStoredWithItsAccountAndListed()
    {
        frmMantenimientoOrdenantes* frm = m->abrir();
        m->pulsar("cmdAltaOrdenante");
        // The button's tag is the new-payer mode: Alta while a payer is being entered, empty once
        // that is over.
        QCOMPARE(frm->cmdAltaOrdenanteTag(), QStringLiteral("Alta"));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), QString());
        QCOMPARE(m->caja("txtNombre")->text(), QString());
        QCOMPARE(m->caja("TxtSufijo")->text(), QStringLiteral("000"));
        QVERIFY(!m->caja("txtIdOrdenante")->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m->caja("txtIdOrdenante")));

        const QString cuenta = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        // The letter fits the number: 3 by 23 leaves 3, which is A in the NIF table. It is typed
        // in lower case and has to be stored as 00000003A.
        teclear(m->caja("txtIdOrdenante"), QStringLiteral("00000003a"));
        teclear(m->caja("txtNombre"), QStringLiteral("Épsilon Nuevo"));
        teclear(m->caja("txtPlaza"), QStringLiteral("Gran Vía"));
        m->teclearCuenta(cuenta);
        teclear(m->caja("txtalias"), QStringLiteral("Principal"));
        m->pulsar("cmdAceptar");

        QVERIFY(m->mensajes().shown().isEmpty());
        const QString clave = QStringLiteral("00000003A");
        QCOMPARE(nombreDe(clave), QStringLiteral("Épsilon Nuevo"));
        // Three columns joined into one text: type N, mark 0 for not imported, suffix 000. In SQL
        // a null in one of them would make the whole text null, so this also shows that all three
        // were filled.
        QCOMPARE(valor("SELECT TipoPersona || Importada || Sufijo FROM Ordenantes WHERE IdOrdenante = ?", {clave}).toString(),
                 QStringLiteral("N0000"));
        const qlonglong id = valor("SELECT IdCuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ? AND Cuenta = ?", {clave, cuenta})
                                 .toLongLong();
        QVERIFY(id > 0);
        // The user's own list shows payers through such links; without this one the payer would be
        // stored but not listed.
        QVERIFY(enlazada(kUsuario, id));

        // Listed under the user's payers; the window shows the first of them.
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, clave, K2, K3}));
        QCOMPARE(frm->cmdAltaOrdenanteTag(), QString());
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
    }

    void aNewPayerWithAnImportedKeyIsRefused()
    {
        m->abrir();
        m->pulsar("cmdAltaOrdenante");
        // The key of the imported payer K3 in lower case: it is recognised all the same.
        teclear(m->caja("txtIdOrdenante"), QStringLiteral("b12345674"));
        teclear(m->caja("txtNombre"), QStringLiteral("Intrusa"));
        m->teclearCuenta(B2);
        m->pulsar("cmdAceptar");

        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("El Ordenante que intenta dar de alta ya existe y es importado."));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(nombreDe(K3), QStringLiteral("Gamma Importada"));
        QCOMPARE(cuentasDe(K3), 1);
        QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes"), 4);
        // The active payer row is shown again.
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Alfa Sociedad"));
        // Unlike an invalid or missing key, an imported key ends new-payer mode and drops what was
        // typed.
        QCOMPARE(m->window->cmdAltaOrdenanteTag(), QString());
    }

    void aNewPayerWithAnInvalidKeyKeepsWhatWasTyped()
    {
        m->abrir();
        m->pulsar("cmdAltaOrdenante");
        const QString cuenta = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        // 12345678 by 23 leaves 14, which calls for the letter Z, so A is wrong.
        teclear(m->caja("txtIdOrdenante"), QStringLiteral("12345678A"));
        teclear(m->caja("txtNombre"), QStringLiteral("Zeta"));
        m->teclearCuenta(cuenta);
        m->pulsar("cmdAceptar");

        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("El NIF/CIF/NIE introducido no es correcto."));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes"), 4);
        // The account is looked for by number under any payer, so that one stored without its
        // payer would be noticed.
        QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE Cuenta = ?", {cuenta}), 0);
        QCOMPARE(m->window->cmdAltaOrdenanteTag(), QStringLiteral("Alta"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Zeta"));
        QCOMPARE(m->caja("txtCuenta")->text(), cuenta.mid(10));
        QVERIFY(m->boton("cmdAceptar")->isEnabled());

        // Mended, the payer goes in with its account.
        reemplazar(m->caja("txtIdOrdenante"), QStringLiteral("00000005M"));
        // Only the key was retyped; name and account are still in the boxes. 5 by 23 leaves 5,
        // letter M, so the key is now valid.
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(nombreDe(QStringLiteral("00000005M")), QStringLiteral("Zeta"));
        QCOMPARE(cuentasDe(QStringLiteral("00000005M")), 1);
    }

    void aNewPayerWithoutKeyIsRefusedAndStaysNew()
    {
        m->abrir();
        m->pulsar("cmdAltaOrdenante");
        teclear(m->caja("txtNombre"), QStringLiteral("Sin clave"));
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, LoadResString(10630) + QStringLiteral(" el Id de Empresa "));
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(m->window->cmdAltaOrdenanteTag(), QStringLiteral("Alta"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Sin clave"));
        QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes"), 4);
    }

    // --- New account -------------------------------------------------------------------------

    void aNewAccountIsAddedAndLinkedToTheUser()
    {
        m->abrir();
        m->pulsar("cmdAltaCuentas");
        for (const char* name : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta", "txtalias", "txtDescCta"})
            QCOMPARE(m->caja(name)->text(), QString());
        // While a new account is being typed there is no stored account for this button to delete.
        QVERIFY(!m->boton("cmdBajaCuentas")->isEnabled());
        QVERIFY(m->boton("cmdAceptar")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m->caja("txtEntidad")));

        const QString cuenta = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        m->teclearCuenta(cuenta);
        // The trailing space has to survive: the alias is stored as typed, untrimmed.
        teclear(m->caja("txtalias"), QStringLiteral("Caja "));
        m->pulsar("cmdAceptar");

        QVERIFY(m->mensajes().shown().isEmpty());
        const qlonglong id = valor("SELECT IdCuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ? AND Cuenta = ?", {K1, cuenta})
                                 .toLongLong();
        QVERIFY(id > 0);
        QVERIFY(enlazada(kUsuario, id));
        QCOMPARE(valor("SELECT AliasCuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {id}).toString(), QStringLiteral("Caja "));
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(A3), pantalla(cuenta)}));
        // New-account mode is over; the account row that was active is shown.
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("2100"));
        QVERIFY(m->control("FraContrato")->isVisible());
        m->pulsar("cmdCancelar");
        QVERIFY(!m->window->isVisible());
        QVERIFY(m->mensajes().shown().isEmpty());
    }

    void aNewAccountThatThePayerHasStaysAsTyped()
    {
        m->abrir();
        m->pulsar("cmdAltaCuentas");
        m->teclearCuenta(A3);
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("La cuenta ya existe para el ordenante seleccionado"));
        QCOMPARE(cuentasDe(K1), 3);
        // Characters 0 to 3 are the bank and those from position 10 the account number. The typed
        // number stays for correction, whereas the same clash while changing an existing account
        // brings the stored number back.
        QCOMPARE(m->caja("txtEntidad")->text(), A3.mid(0, 4));
        QCOMPARE(m->caja("txtCuenta")->text(), A3.mid(10));
        // Still a new account: a mended number goes in.
        const QString cuenta = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        m->reemplazarCuenta(cuenta);
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        // Four and not three: the mode survived the refusal, so the number was inserted as a new
        // account and did not replace the one on the active row.
        QCOMPARE(cuentasDe(K1), 4);
    }

    // --- Deleting ----------------------------------------------------------------------------

    void theOnlyAccountShownCannotBeDeleted()
    {
        m->abrir();
        // Beta shows one account of user 1; its second account belongs to user 2 only.
        clicFila(m->ordenantes(), 2);
        QCOMPARE(m->cuentas()->maxRows(), 1);
        m->pulsar("cmdBajaCuentas");
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text,
                 QStringLiteral("No se permite eliminar. Un ordenante debe tener asociada, como minimo una cuenta"));
        QCOMPARE(m->mensajes().last().title, QStringLiteral("Eliminar Cuenta"));
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Information));
        // Two accounts are stored, so the rule does not go by the table's total: the last account
        // this user sees is kept even when the payer has others.
        QCOMPARE(cuentasDe(K2), 2);
    }

    void deletingAnAccountAsksAndReloadsTheAccounts()
    {
        m->abrir();
        clicFila(m->cuentas(), 2);
        // Cancel first, then Ok, on the same selection: the row is not clicked again, so
        // cancelling must leave a3 active.
        m->mensajes().queueAnswer(Msg::Cancel);
        m->pulsar("cmdBajaCuentas");
        QCOMPARE(m->mensajes().last().text, QStringLiteral("¿Desea eliminar la cuenta del ordenante.?"));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(m->mensajes().last().buttons(), int(Msg::OkCancel));
        QCOMPARE(cuentasDe(K1), 3);

        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdBajaCuentas");
        QCOMPARE(m->mensajes().shown().size(), 2);
        QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {m->a3}), 0);
        // The link goes with the account; left behind, it would point to an IdCuenta that no
        // longer exists.
        QVERIFY(!enlazada(kUsuario, m->a3));
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1)}));
        QCOMPARE(m->caja("txtCuenta")->text(), A1.mid(10));
    }

    void deletingAPayerAsksAndReloadsBothGrids()
    {
        m->abrir();
        clicFila(m->ordenantes(), 2);
        m->mensajes().queueAnswer(Msg::Cancel);
        m->pulsar("cmdBajaOrdenante");
        QCOMPARE(m->mensajes().last().text, QStringLiteral("¿Desea eliminar la empresa seleccionada?"));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(m->mensajes().last().buttons(), int(Msg::OkCancel));
        QCOMPARE(nombreDe(K2), QStringLiteral("Beta Comercial"));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K2);

        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdBajaOrdenante");
        QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes WHERE IdOrdenante = ?", {K2}), 0);
        // Deleting a payer takes its accounts and their links along, whoever they belong to: b2 is
        // linked to the other user, and that link must go as well.
        QCOMPARE(cuentasDe(K2), 0);
        QVERIFY(!enlazada(kUsuario, m->b1));
        QVERIFY(!enlazada(kOtroUsuario, m->b2));
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, K3}));
        // The deleted row was the active one, so the window moves to the first payer and loads
        // that payer's accounts.
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(A3)}));
    }

    // --- Associations ------------------------------------------------------------------------

    void associatingAnAccountAlreadyLinkedChangesNothing()
    {
        m->abrir();
        // One answer for two messages: only the question waits for a choice, and the notice that
        // follows needs none.
        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdAsociar");
        QCOMPARE(m->mensajes().shown().size(), 2);
        QCOMPARE(m->mensajes().shown().first().text, QStringLiteral("¿Desea asociar el usuario actual a la cuenta seleccionada?"));
        QCOMPARE(m->mensajes().shown().first().icon(), int(Msg::Information));
        QCOMPARE(m->mensajes().shown().first().buttons(), int(Msg::OkCancel));
        QCOMPARE(m->mensajes().last().text, QStringLiteral("La Empresa seleccionada, ya está asociada."));
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdCuenta = ?", {m->a1}), 1);
    }

    // An imported payer whose accounts all belong to the other user: after a new account of its
    // own, the accounts grid is loaded again, and key and name stay locked.
    void anImportedPayerStaysLockedAfterANewAccount()
    {
        const QString k5 = QStringLiteral("00000003A");
        ordenante(k5, QStringLiteral("Epsilon Importada"), 1);
        // Linked to the other user only, which is why this payer is not in the current user's own
        // list and shows no accounts when selected.
        cuenta(k5, ccc(QStringLiteral("0128"), QStringLiteral("0001"), QStringLiteral("5555555555")), {kOtroUsuario});
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        // indexOf counts from 0 and grid rows from 1. A key that is not found gives -1 + 1 = 0,
        // which the next check catches before clicFila.
        const int fila = static_cast<int>(columna(m->ordenantes(), 1).indexOf(k5)) + 1;
        QVERIFY(fila > 0);
        clicFila(m->ordenantes(), fila);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), k5);
        QCOMPARE(m->cuentas()->maxRows(), 0);

        m->pulsar("cmdAltaCuentas");
        const QString nueva = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        m->teclearCuenta(nueva);
        m->pulsar("cmdAceptar");
        // Two are stored and one is shown: the grid holds the account just linked to the current
        // user, not the other user's.
        QCOMPARE(cuentasDe(k5), 2);
        QCOMPARE(columna(m->cuentas(), 1), QStringList{pantalla(nueva)});
        QVERIFY(m->caja("txtIdOrdenante")->isReadOnly());
        QVERIFY(m->caja("txtNombre")->isReadOnly());

        // Typing in the locked box has no effect, yet saving is still allowed: Aceptar asks as
        // usual and the payer keeps its old name.
        reemplazar(m->caja("txtNombre"), QStringLiteral("Renombrada"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Epsilon Importada"));
        QVERIFY(m->mensajes().shown().isEmpty());
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().last().text, QStringLiteral("El ordenante ya existe. ¿Desea actualizarlo?"));
        QCOMPARE(nombreDe(k5), QStringLiteral("Epsilon Importada"));
    }

    void associatingAnotherUsersAccountLinksIt()
    {
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        // With all accounts on show row 2 is a2; in the user's own list it would be a3.
        clicFila(m->cuentas(), 2);
        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdAsociar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        QVERIFY(enlazada(kUsuario, m->a2));
        QVERIFY(enlazada(kOtroUsuario, m->a2));
    }

    void associatingAllLinksEveryAccountWithoutAsking()
    {
        m->abrir();
        // K4 is not among the user's payers, so the payer grid has to show all before it can be
        // reached. The list then runs K1, K4, K2, K3.
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        clicFila(m->ordenantes(), 1);
        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdAsocTodos");
        // a1 and a3 were linked already, and unlike cmdAsociar this command says nothing about it:
        // the question is the only message.
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("¿Desea asociar el usuario actual a todas las cuentas?"));
        for (const qlonglong id : {m->a1, m->a2, m->a3})
            QVERIFY(enlazada(kUsuario, id));

        // Delta now belongs to the user's payers too.
        clicFila(m->ordenantes(), 2);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K4);
        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdAsocTodos");
        QVERIFY(enlazada(kUsuario, m->d1));
        QTest::mouseClick(m->control<QRadioButton>("OptOrdAsoc"), Qt::LeftButton);
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, K4, K2, K3}));
    }

    void dissociatingTheOnlyLinkedAccountDropsThePayerFromTheList()
    {
        m->abrir();
        clicFila(m->ordenantes(), 3);
        m->mensajes().queueAnswer(Msg::Cancel);
        m->pulsar("cmdDesasociar");
        QCOMPARE(m->mensajes().last().text, QStringLiteral("¿Desea eliminar la Asociación de la empresa?"));
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(m->mensajes().last().buttons(), int(Msg::OkCancel));
        QVERIFY(enlazada(kUsuario, m->c1));

        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar("cmdDesasociar");
        QVERIFY(!enlazada(kUsuario, m->c1));
        // Only the link is removed; the account remains stored.
        QCOMPARE(cuentasDe(K3), 1);
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, K2}));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
    }

    void dissociatingAllRemovesEveryLinkOfTheUser()
    {
        m->abrir();
        m->mensajes().queueAnswer(Msg::Ok);
        // Nothing is unlinked outside the payer shown: K1 loses a1 and a3, while K2 and K3 stay in
        // the list. The other user's link to a2 is not touched.
        m->pulsar("cmdDesasocTodos");
        QVERIFY(!enlazada(kUsuario, m->a1));
        QVERIFY(!enlazada(kUsuario, m->a3));
        QVERIFY(enlazada(kOtroUsuario, m->a2));
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K2, K3}));
    }

    // --- Failures of the database ------------------------------------------------------------

    void aFailedSaveKeepsWhatWasTyped()
    {
        m->abrir();
        // From here on an UPDATE of Ordenantes fails. The question still comes first, because the
        // write is tried only after the Yes.
        fallan("UPDATE", "Ordenantes");
        reemplazar(m->caja("txtNombre"), QStringLiteral("Alfa Renovada"));
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 2);
        const ScriptedMessages::Shown aviso = m->mensajes().last();
        QVERIFY2(aviso.text.startsWith(QStringLiteral("Error en Actualización:\nCOrdenantesCtrl.Updateordenante ")),
                 qPrintable(aviso.text));
        QCOMPARE(aviso.icon(), int(Msg::Critical));
        QCOMPARE(aviso.title, kTitulo);
        QCOMPARE(nombreDe(K1), QStringLiteral("Alfa Sociedad"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Alfa Renovada"));
        QVERIFY(m->boton("cmdAceptar")->isEnabled());
        // The edit is still pending: closing asks.
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdCancelar");
        QCOMPARE(m->mensajes().last().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QVERIFY(!m->window->isVisible());
    }

    void aFailedNewAccountStaysNew()
    {
        m->abrir();
        fallan("INSERT", "Cuentas_Ordenantes");
        m->pulsar("cmdAltaCuentas");
        const QString cuenta = ccc(QStringLiteral("1465"), QStringLiteral("0100"), QStringLiteral("4444444444"));
        m->teclearCuenta(cuenta);
        m->pulsar("cmdAceptar");
        QCOMPARE(m->mensajes().shown().size(), 1);
        // startsWith is case-sensitive, and the source for accounts is spelled CordenantesCtrl,
        // not COrdenantesCtrl as for payers; the texts must match to the letter.
        QVERIFY(m->mensajes().last().text.startsWith(QStringLiteral("Error en Actualización:\nCordenantesCtrl.ActuaCuenta ")));
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Critical));
        QCOMPARE(cuentasDe(K1), 3);
        QCOMPARE(m->caja("txtCuenta")->text(), cuenta.mid(10));
        QCOMPARE(m->cuentas()->maxRows(), 2);
        // The typed account is still pending, so closing asks. No check follows, but cleanup would
        // report the answer as left over if the question did not appear.
        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdCancelar");
    }

    void failuresOfDeleteAndAssociationAreShown_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<int>("icono");
        QTest::newRow("delete payer") << "DELETE" << "Ordenantes" << "cmdBajaOrdenante"
                                      << "Error en eliminación:\nCOrdenantesCtrl.DeleteOrdenante " << int(Msg::Information);
        QTest::newRow("delete account") << "DELETE" << "Cuentas_Ordenantes" << "cmdBajaCuentas"
                                        << "Error en eliminación:\nCordenantesCtrl.DeleteCuenta " << int(Msg::Information);
        QTest::newRow("associate all") << "INSERT" << "Cuentas_Ordenantes_Usuarios" << "cmdAsocTodos"
                                       << "Error en Asociación.\n" << int(Msg::Critical);
        QTest::newRow("dissociate") << "DELETE" << "Cuentas_Ordenantes_Usuarios" << "cmdDesasociar"
                                    << "Error al desasociar.\nCOrdenantesCtrl.DeleteAsociacion " << int(Msg::Critical);
    }

    void failuresOfDeleteAndAssociationAreShown()
    {
        QFETCH(QString, operacion);
        QFETCH(QString, tabla);
        QFETCH(QString, boton);
        QFETCH(QString, inicio);
        QFETCH(int, icono);
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        // The arrays from toLatin1 are temporaries that live until the end of the full expression,
        // so their pointers last for this call but must not be kept in variables.
        fallan(operacion.toLatin1().constData(), tabla.toLatin1().constData());
        // Counted before the command and compared afterwards, so that links removed or added
        // halfway would show.
        const qlonglong enlaces = cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios");
        m->mensajes().queueAnswer(Msg::Ok);
        m->pulsar(boton.toLatin1().constData());
        QCOMPARE(m->mensajes().shown().size(), 2);
        QVERIFY2(m->mensajes().last().text.startsWith(inicio), qPrintable(m->mensajes().last().text));
        QCOMPARE(m->mensajes().last().icon(), icono);
        QCOMPARE(m->mensajes().last().title, kTitulo);
        QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes"), 4);
        // Deleting a payer involves its accounts and links too; with the counts unchanged, a
        // failure is seen to leave none of it half done.
        QCOMPARE(cuentasDe(K1), 3);
        QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), enlaces);
        QVERIFY(m->window->isVisible());
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
    }

    // --- Openers -------------------------------------------------------------------------------

    void theMainWindowsOpenerNeedsTheAccountTypes()
    {
        // No usable types file is set at this point, so the opener ends with the notice and no
        // window is created.
        AbrirMantenimientoOrdenantes(nullptr);
        QCOMPARE(m->mensajes().shown().size(), 1);
        QCOMPARE(m->mensajes().last().text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmMantenimientoOrdenantes*>(widget));

        const TempFolder carpeta;
        gstrFicheroCuentasValidas = carpeta.write(QStringLiteral("cuentas.ini"), "[Tipos]\r\n1=100\r\n2=20\r\n");
        QString visto;
        // The opener returns only when the window closes, so the code that looks at it must be
        // queued first. The timer fires inside the modal window's event loop, reads the list and
        // closes the window, without which the call below would not return. If no such window is
        // active, visto stays empty and the comparison fails.
        QTimer::singleShot(0, [&visto] {
            auto* frm = qobject_cast<frmMantenimientoOrdenantes*>(QApplication::activeModalWidget());
            if (!frm)
                return;
            visto = frm->strAuxCuentas;
            frm->close();
        });
        AbrirMantenimientoOrdenantes(nullptr);
        QCOMPARE(visto, QStringLiteral("100~020~"));
        QCOMPARE(m->mensajes().shown().size(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmMantenimientoOrdenantes*>(widget));
    }

private:
    std::unique_ptr<Entorno> m;
};

// The Q_OBJECT class is defined in this .cpp, so the moc output is included after it; without that
// include the test would not link.
QTEST_MAIN(TstComandosOrdenantes)
#include "tst_comandosordenantes.moc"
