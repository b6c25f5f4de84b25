// The payer window as the user meets it: what it shows when it opens, the grids with their
// filters, sorting and keyboard moves, the boxes with their key rules and locks, the IBAN line,
// the pickers and the close question.

#include "VentanaOrdenantes.h"

#include "support/GestosRejilla.h"

#include "core/StringTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

using namespace ventana;

namespace {

// Looked up by object name, so the mixed spelling (TxtSufijo, txtalias) has to stay exactly as it
// is. The comparison with "TxtSufijo" in the opening check is case-sensitive too.
const char* const kCajas[] = {"txtIdOrdenante", "txtNombre",  "txtPlaza",  "txtNumero", "txtLocalidad",
                              "txtRepresentante", "txtDomicilio", "TxtSufijo", "txtEntidad", "txtOficina",
                              "txtDC",          "txtCuenta",  "txtalias",  "txtDescCta"};

// The buttons expected to be disabled while there is no payer and no edit. cmdAltaOrdenante,
// cmdCancelar and cmdSelEntidad are left out because the same check expects them enabled.
const char* const kBotonesGestionados[] = {"cmdAceptar",    "cmdBajaOrdenante", "cmdBajaCuentas", "cmdAltaCuentas",
                                           "cmdAsociar",    "cmdAsocTodos",     "cmdDesasociar",  "cmdDesasocTodos"};

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, and repeats
// a test for every row its _data slot adds. Most tests follow one order: datos() if they need
// records, then abrir(), then gestures on the controls, then comparisons. Expected values come
// from constants and ids of the fixture, or are read back from the database.
class TstFrmMantenimientoOrdenantes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The default locale applies to QLocale objects built
    // afterwards, so it has to be set before a window exists.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // A new fixture for each test and each data row, so edits, renamed tables and queued answers
    // in one fixture do not reach the next. The window is not open yet: the test calls abrir()
    // itself, after any change to the data.
    void init() { m = std::make_unique<Entorno>(); }
    // Adds one check to every test: the questions asked and the answers queued must match. A test
    // that expects a question therefore has to queue its answer, and one that expects none must
    // queue nothing.
    void cleanup()
    {
        // The result is read before the reset because m is null afterwards. The check comes last
        // because QVERIFY2 returns from the function on failure, and the fixture has to be
        // released in that case as well.
        const bool enOrden = m->mensajesEnOrden();
        m.reset();
        QVERIFY2(enOrden, "a question was left without an answer, or an answer was left over");
    }

    // datos() is not called here, so there is no payer to show and the window has to start ready
    // for a new one, with the tag "Alta".
    void anEmptyDatabaseOpensInNewPayerMode()
    {
        frmMantenimientoOrdenantes* frm = m->abrir();
        QCOMPARE(frm->windowTitle(), QStringLiteral("Mantenimiento de Empresas"));
        QCOMPARE(frm->cmdAltaOrdenanteTag(), QStringLiteral("Alta"));
        // qstrcmp gives 0 on a match, so the suffix box is expected to hold "000" and the other
        // boxes to be empty.
        for (const char* name : kCajas)
            QCOMPARE(m->caja(name)->text(), QString::fromLatin1(qstrcmp(name, "TxtSufijo") == 0 ? "000" : ""));
        QVERIFY(m->control("FraContrato")->isVisible());
        QVERIFY(m->control("FraContrato")->isEnabled());
        QVERIFY(!m->caja("txtIdOrdenante")->isReadOnly());
        QVERIFY(m->boton("cmdAltaOrdenante")->isEnabled());
        // QVERIFY2 is given the name so that a failure inside the loop says which button it was.
        for (const char* name : kBotonesGestionados)
            QVERIFY2(!m->boton(name)->isEnabled(), name);
        for (const char* name : {"cmdCancelar", "cmdSelEntidad"})
            QVERIFY2(m->boton(name)->isEnabled(), name);
        QCOMPARE(m->etiqueta("lblUsuario")->text(), QStringLiteral("Ana Pérez"));
        QCOMPARE(m->ordenantes()->maxRows(), 0);
        QVERIFY(m->mensajes().shown().isEmpty());
        foto(frm, QStringLiteral("ordenantes-vacia"));
    }

    // Each row gives a box, one key and whether that key is accepted. The refused rows cover
    // letters in the digit boxes, a blank in the account number, and the minus and apostrophe in
    // the key box.
    void anAcceptedKeyEnablesAceptar_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<bool>("habilita");
        QTest::newRow("key letter") << "txtIdOrdenante" << "x" << true;
        QTest::newRow("key minus") << "txtIdOrdenante" << "-" << false;
        QTest::newRow("key apostrophe") << "txtIdOrdenante" << "'" << false;
        QTest::newRow("suffix digit") << "TxtSufijo" << "7" << true;
        QTest::newRow("suffix letter") << "TxtSufijo" << "a" << false;
        QTest::newRow("name") << "txtNombre" << "a" << true;
        QTest::newRow("street") << "txtPlaza" << "1" << true;
        QTest::newRow("number digit") << "txtNumero" << "4" << true;
        QTest::newRow("number letter") << "txtNumero" << "b" << false;
        QTest::newRow("town") << "txtLocalidad" << "z" << true;
        QTest::newRow("representative") << "txtRepresentante" << "r" << true;
        QTest::newRow("representative's address") << "txtDomicilio" << "d" << true;
        QTest::newRow("entity") << "txtEntidad" << "1" << true;
        QTest::newRow("entity letter") << "txtEntidad" << "e" << false;
        QTest::newRow("office") << "txtOficina" << "2" << true;
        QTest::newRow("check digits") << "txtDC" << "3" << true;
        QTest::newRow("number") << "txtCuenta" << "9" << true;
        QTest::newRow("number blank") << "txtCuenta" << " " << false;
        QTest::newRow("alias") << "txtalias" << "a" << true;
        QTest::newRow("description") << "txtDescCta" << "-" << true;
    }

    void anAcceptedKeyEnablesAceptar()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecla);
        QFETCH(bool, habilita);
        m->abrir();
        // The temporary byte array lives until the end of the full expression, so the pointer is
        // valid during the call to caja.
        QLineEdit* box = m->caja(caja.toLatin1().constData());
        const QString antes = box->text();
        // The selection lets the typed key replace the old text. The suffix box opens with "000"
        // and holds three characters, so without it a "7" would find no room; with it the text
        // goes from "000" to "7".
        box->selectAll();
        teclear(box, tecla);
        // One flag drives both checks: an accepted key changes the text and enables cmdAceptar,
        // and a refused key does neither.
        QCOMPARE(m->boton("cmdAceptar")->isEnabled(), habilita);
        QCOMPARE(box->text() != antes, habilita);
    }

    // Refused characters are dropped one by one while the rest of the typing goes on, and letters
    // are turned into capitals.
    void theKeyBoxTakesCapitalsAndRefusesTheMinus()
    {
        m->abrir();
        QLineEdit* clave = m->caja("txtIdOrdenante");
        teclear(clave, QStringLiteral("-'*"));
        QCOMPARE(clave->text(), QString());
        QVERIFY(!m->boton("cmdAceptar")->isEnabled());
        // Ten keys are sent and nine characters stay: the minus is dropped and "b" becomes "B",
        // giving "B12345674", which exactly fills the maximum length of 9.
        teclear(clave, QStringLiteral("b-12345674"));
        QCOMPARE(clave->text(), QStringLiteral("B12345674"));
        QCOMPARE(clave->maxLength(), 9);
        QVERIFY(m->boton("cmdAceptar")->isEnabled());
    }

    void withDataThePayersAreSortedByKeyAndTheFirstIsShown()
    {
        // The records have to be in place before abrir(), since opening the window is what loads
        // the first payer and its accounts.
        m->datos();
        frmMantenimientoOrdenantes* frm = m->abrir();
        SpreadGrid* grid = m->ordenantes();
        // The " - ASC" ending marks the sorted column; the other two headers stay plain.
        QCOMPARE(grid->headerText(1), QStringLiteral("Clave Empresa (NIF,CIF, NIE) - ASC"));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre"));
        QCOMPARE(grid->headerText(3), QStringLiteral("Domicilio"));
        // Under "Asociados a Usuario": the payers with an account of user 1 (not Delta).
        QCOMPARE(columna(grid, 1), (QStringList{K1, K2, K3}));
        QCOMPARE(columna(grid, 2), (QStringList{QStringLiteral("Alfa Sociedad"), QStringLiteral("Beta Comercial"),
                                                QStringLiteral("Gamma Importada")}));
        QCOMPARE(grid->activeRow(), 1);
        QVERIFY(m->control<QRadioButton>("OptOrdAsoc")->isChecked());
        QVERIFY(m->control<QRadioButton>("OptCUeAsoc")->isChecked());

        // An empty tag means the window is showing an existing payer. With an empty database the
        // same tag is "Alta".
        QCOMPARE(frm->cmdAltaOrdenanteTag(), QString());
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Alfa Sociedad"));
        QCOMPARE(m->caja("txtPlaza")->text(), QStringLiteral("Calle Alfa Sociedad"));
        QCOMPARE(m->caja("txtNumero")->text(), QStringLiteral("12"));
        QCOMPARE(m->caja("txtLocalidad")->text(), QStringLiteral("Madrid"));
        QCOMPARE(m->caja("TxtSufijo")->text(), QStringLiteral("001"));
        QVERIFY(!m->control<QCheckBox>("ChkImportado")->isChecked());

        // Its accounts of user 1, the first of them in the account panel.
        QCOMPARE(m->cuentas()->headerText(1), QStringLiteral("Cuenta"));
        // A2 is also an account of this payer but is not linked to user 1, so the default filter
        // leaves it out. It appears once the filter is changed to all accounts.
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(A3)}));
        // The second column carries the account ids as text, hence QString::number. It is hidden
        // from the user, as the next check confirms.
        QCOMPARE(columna(m->cuentas(), 2), (QStringList{QString::number(m->a1), QString::number(m->a3)}));
        QVERIFY(m->cuentas()->colHidden(2));
        QVERIFY(m->control("FraContrato")->isVisible());
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("2100"));
        QCOMPARE(m->caja("txtOficina")->text(), QStringLiteral("0418"));
        // The stored number is cut as 4 + 4 + 2 + 10 characters: entity, office, check digits and
        // number. mid(8, 2) skips the eight of entity and office and takes the check digits.
        QCOMPARE(m->caja("txtDC")->text(), A1.mid(8, 2));
        QCOMPARE(m->caja("txtCuenta")->text(), QStringLiteral("0200051332"));
        QCOMPARE(m->caja("txtalias")->text(), QStringLiteral("Nóminas"));
        QCOMPARE(m->caja("txtDescCta")->text(), QStringLiteral("desc"));

        for (const char* name : {"cmdBajaOrdenante", "cmdBajaCuentas", "cmdAltaCuentas", "cmdAsociar", "cmdAsocTodos",
                                 "cmdDesasociar", "cmdDesasocTodos"})
            QVERIFY2(m->boton(name)->isEnabled(), name);
        // The entity is 2100 here, and the office picker shows for 9912.
        QVERIFY(!m->boton("cmdSelOficina")->isVisible());
        QVERIFY(m->mensajes().shown().isEmpty());
        foto(frm, QStringLiteral("ordenantes-datos"));
    }

    void theCaptionsComeFromTheStringTable()
    {
        m->abrir();
        // Finds the caption by trying the kinds of widget in turn: a group box has a title, push
        // and radio buttons share text() through QAbstractButton, and whatever is left is taken as
        // a label. findChild returns null when the name belongs to another type, which is what
        // moves the search on.
        const auto texto = [this](const char* name) {
            if (auto* group = m->window->findChild<QGroupBox*>(QString::fromLatin1(name)))
                return group->title();
            if (auto* button = m->window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                return button->text();
            return m->etiqueta(name)->text();
        };
        // The ampersands are part of the expected text, because text() returns them unchanged.
        // This also fixes the shortcut letters, such as A for "&Alta" and T for "Al&ta", which
        // keep the two add buttons apart.
        const std::pair<const char*, const char*> captions[] = {
            {"FraOrdenantes", "Empresas"}, {"OptOrdAsoc", "Asociados a Usuario"}, {"OptOrdTodos", "Todos"},
            {"Frame1", "Cuentas"}, {"OptCUeAsoc", "Asociados a Usuario"}, {"OptCueTodos", "Todos"},
            {"cmdAltaOrdenante", "&Alta"}, {"cmdBajaOrdenante", "&Baja"}, {"cmdAltaCuentas", "Al&ta"},
            {"cmdBajaCuentas", "Ba&ja"}, {"cmdAsociar", "A&sociar"}, {"cmdDesasociar", "&Desasociar"},
            {"cmdAsocTodos", "Asociar T&odas"}, {"cmdDesasocTodos", "D&esasociar Todas"}, {"cmdAceptar", "Ace&ptar"},
            {"cmdCancelar", "&Cancelar"}, {"FraContrato", "Cuenta"}, {"lblImportado", "Importado"},
            {"lblIdOrdenante", "Clave Empresa (NIF,CIF, NIE)"}, {"lblNombre", "Nombre"}, {"lblPlaza", "Domicilio"},
            {"lblRepresentante", "Nombre Representante"}, {"lblDomicilio", "Domicilio Representante"},
            {"lblEntidad", "Entidad"}, {"lblOficina", "Oficina"}, {"lblDC", "DC"}, {"lblCuenta", "Cuenta"},
            {"lblalias", "Alias Cuenta"}, {"lblDescCta", "Descripción"}, {"lblIBANEtq", "IBAN"},
            {"cmdSelEntidad", "..."}, {"cmdSelOficina", "..."}};
        // fromUtf8 is needed for captions with accents: read as Latin-1, the two bytes of the "ó"
        // in "Descripción" would become two characters.
        for (const auto& [name, caption] : captions)
            QCOMPARE(texto(name), QString::fromUtf8(caption));
        // The four account boxes add up to 4 + 4 + 2 + 10 = 20 characters, the length of a
        // complete account number.
        const std::pair<const char*, int> longitudes[] = {
            {"txtIdOrdenante", 9}, {"TxtSufijo", 3}, {"txtNombre", 36}, {"txtPlaza", 31}, {"txtNumero", 5},
            {"txtLocalidad", 36}, {"txtRepresentante", 36}, {"txtDomicilio", 36}, {"txtEntidad", 4},
            {"txtOficina", 4}, {"txtDC", 2}, {"txtCuenta", 10}, {"txtalias", 30}, {"txtDescCta", 30}};
        for (const auto& [name, longitud] : longitudes)
            QCOMPARE(m->caja(name)->maxLength(), longitud);
    }

    void theUsersFilterListsOnlyHisPayers()
    {
        m->datos();
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, K4, K2, K3}));
        QCOMPARE(m->ordenantes()->headerText(1), QStringLiteral("Clave Empresa (NIF,CIF, NIE) - ASC"));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);

        // Going back to the user's filter has to drop K4 again and leave the first payer shown.
        QTest::mouseClick(m->control<QRadioButton>("OptOrdAsoc"), Qt::LeftButton);
        QCOMPARE(columna(m->ordenantes(), 1), (QStringList{K1, K2, K3}));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K1);
    }

    void theAccountsFilterShowsEveryAccountOfThePayer()
    {
        m->datos();
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        // The unsorted list runs A1, A2, A3. It is not in order of number, since A3 begins with
        // 0182 and would come first. The first row, and so the account in the panel, is the same
        // under both filters.
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(A2), pantalla(A3)}));
        QCOMPARE(m->caja("txtCuenta")->text(), QStringLiteral("0200051332"));
        QTest::mouseClick(m->control<QRadioButton>("OptCUeAsoc"), Qt::LeftButton);
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(A1), pantalla(A3)}));
    }

    void aPayerWithoutAccountsInTheFilterHidesTheAccountPanel()
    {
        m->datos();
        m->abrir();
        // K4 has no account of this user, so it is not listed under the default filter. With all
        // payers listed it is row 2.
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        clicFila(m->ordenantes(), 2);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K4);
        QCOMPARE(m->cuentas()->maxRows(), 0);
        QVERIFY(!m->control("FraContrato")->isVisible());
        // Adding an account needs just a payer, so it stays enabled. The five buttons in the loop
        // below act on existing accounts and are disabled while the list is empty.
        QVERIFY(m->boton("cmdAltaCuentas")->isEnabled());
        for (const char* name : {"cmdBajaCuentas", "cmdAsociar", "cmdAsocTodos", "cmdDesasociar", "cmdDesasocTodos"})
            QVERIFY2(!m->boton(name)->isEnabled(), name);
        QVERIFY(m->caja("txtIdOrdenante")->isReadOnly());
    }

    // A header click on the empty accounts grid of a payer shows the account panel, with what its
    // boxes hold, under the button rule run again: the account delete follows the panel.
    void aHeaderClickOnAnEmptyAccountsGridShowsTheAccountPanel()
    {
        m->datos();
        m->abrir();
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        clicFila(m->ordenantes(), 2);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K4);
        QVERIFY(!m->control("FraContrato")->isVisible());
        // The hidden panel and the disabled button are checked before the click, so that the
        // checks after it prove that the click changed them.
        QVERIFY(!m->boton("cmdBajaCuentas")->isEnabled());
        clicCabecera(m->cuentas(), 1);
        QCOMPARE(m->cuentas()->maxRows(), 0);
        QVERIFY(m->control("FraContrato")->isVisible());
        QVERIFY(m->boton("cmdBajaCuentas")->isEnabled());
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K4);
        QVERIFY(m->mensajes().shown().isEmpty());
    }

    void clickingAPayerAndAnAccountLoadsThem()
    {
        m->datos();
        m->abrir();
        clicFila(m->ordenantes(), 2);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K2);
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Beta Comercial"));
        QCOMPARE(columna(m->cuentas(), 1), (QStringList{pantalla(B1)}));
        QCOMPARE(m->caja("txtCuenta")->text(), B1.mid(10));
        QVERIFY(m->caja("txtIdOrdenante")->isReadOnly());

        // Back on the first payer, the filtered accounts are A1 and A3, so row 2 is A3, with
        // entity 0182.
        clicFila(m->ordenantes(), 1);
        clicFila(m->cuentas(), 2);
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("0182"));
        QCOMPARE(m->caja("txtalias")->text(), QStringLiteral("Impuestos"));
        QCOMPARE(m->cuentas()->activeRow(), 2);
        // Loading marks nothing: the window closes without its question.
        m->pulsar("cmdCancelar");
        QVERIFY(!m->window->isVisible());
    }

    void theArrowKeysLoadThePayersAsAClickDoes()
    {
        m->datos();
        m->abrir();
        SpreadGrid* grid = m->ordenantes();
        grid->setFocus();
        // The move alone loads the payer; no Enter or click follows it.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K2);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K2);
        // Left and Right move no row and load nothing.
        m->caja("txtNombre")->setText(QStringLiteral("sin recargar"));
        // The text put in the name box works as a marker: had either key loaded the row again,
        // "Beta Comercial" would have replaced it.
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("sin recargar"));

        // Under the filter for all accounts the first payer has three rows. Down then goes from A1
        // to A2 (entity 1234), and Page Down goes to the last one, A3 (entity 0182).
        QTest::mouseClick(m->control<QRadioButton>("OptCueTodos"), Qt::LeftButton);
        clicFila(grid, 1);
        m->cuentas()->setFocus();
        QTest::keyClick(m->cuentas(), Qt::Key_Down);
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("1234"));
        QTest::keyClick(m->cuentas(), Qt::Key_PageDown);
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("0182"));
    }

    void aHeaderClickSortsAndShowsTheFirstRow()
    {
        m->datos();
        m->abrir();
        SpreadGrid* grid = m->ordenantes();
        // The first click on a new column sorts it ascending and takes the marker off the key
        // column; the second click on the same column turns it to descending.
        clicCabecera(grid, 2);
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre - ASC"));
        QCOMPARE(grid->headerText(1), QStringLiteral("Clave Empresa (NIF,CIF, NIE)"));
        clicCabecera(grid, 2);
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre - DESC"));
        // Descending by name gives Gamma, Beta, Alfa, that is K3, K2, K1. The first row of the new
        // order becomes the current one and its payer is loaded, rather than the payer shown
        // before the sort.
        QCOMPARE(columna(grid, 1), (QStringList{K3, K2, K1}));
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        QVERIFY(m->caja("txtIdOrdenante")->isReadOnly());

        // The accounts listed now are those of K3, the payer the sort has just loaded, so the
        // panel shows C1.
        clicCabecera(m->cuentas(), 1);
        QCOMPARE(m->cuentas()->headerText(1), QStringLiteral("Cuenta - ASC"));
        QCOMPARE(m->caja("txtCuenta")->text(), C1.mid(10));
    }

    void headerClicksOnEmptyGridsChangeNothing()
    {
        // Without datos() both grids are empty. The click must not put " - ASC" on a header, and
        // the account panel, visible in new payer mode, must stay so.
        m->abrir();
        clicCabecera(m->ordenantes(), 1);
        clicCabecera(m->cuentas(), 1);
        QCOMPARE(m->ordenantes()->headerText(1), QStringLiteral("Clave Empresa (NIF,CIF, NIE)"));
        QVERIFY(m->control("FraContrato")->isVisible());
        QVERIFY(m->mensajes().shown().isEmpty());
        // A new payer can still be entered.
        m->pulsar("cmdAltaOrdenante");
        teclear(m->caja("txtIdOrdenante"), QStringLiteral("a"));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), QStringLiteral("A"));
    }

    void anImportedPayerIsLocked()
    {
        m->datos();
        frmMantenimientoOrdenantes* frm = m->abrir();
        clicFila(m->ordenantes(), 3);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        auto* importado = m->control<QCheckBox>("ChkImportado");
        QVERIFY(importado->isChecked());
        QVERIFY(!importado->isEnabled());
        // Locked are the fields that identify the payer and its account: the key, the name and the
        // four parts of the number. The boxes in the second loop can still be edited.
        for (const char* name : {"txtIdOrdenante", "txtNombre", "txtEntidad", "txtOficina", "txtDC", "txtCuenta"})
            QVERIFY2(m->caja(name)->isReadOnly(), name);
        for (const char* name : {"txtPlaza", "txtNumero", "txtLocalidad", "txtRepresentante", "txtDomicilio", "TxtSufijo",
                                 "txtalias", "txtDescCta"})
            QVERIFY2(!m->caja(name)->isReadOnly(), name);
        QVERIFY(m->boton("cmdBajaOrdenante")->isEnabled());
        // Loading the payer is not an edit, so there is nothing to accept yet. Deleting an
        // imported payer stays possible all the same.
        QVERIFY(!m->boton("cmdAceptar")->isEnabled());
        foto(frm, QStringLiteral("ordenantes-importado"));

        // A key in the locked key box marks nothing; in the locked name box it changes nothing
        // but marks the payer edited.
        teclear(m->caja("txtIdOrdenante"), QStringLiteral("x"));
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        QVERIFY(!m->boton("cmdAceptar")->isEnabled());
        teclear(m->caja("txtNombre"), QStringLiteral("x"));
        QCOMPARE(m->caja("txtNombre")->text(), QStringLiteral("Gamma Importada"));
        QVERIFY(m->boton("cmdAceptar")->isEnabled());
    }

    void theDeleteKeyMarksEvenALockedKeyBox()
    {
        m->datos();
        m->abrir();
        clicFila(m->ordenantes(), 3);
        QVERIFY(!m->boton("cmdAceptar")->isEnabled());
        // Unlike a letter, which leaves the locked key box unmarked, Delete marks the payer as
        // edited although the text cannot change.
        QTest::keyClick(m->caja("txtIdOrdenante"), Qt::Key_Delete);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        QVERIFY(m->boton("cmdAceptar")->isEnabled());
        // Payer and account edits are kept in two separate flags. Delete in the key box sets the
        // first alone; the second is set after Delete in the alias box.
        QVERIFY(m->window->mblnHayCambioOrdenante());
        QVERIFY(!m->window->mblnHayCambioCuenta());
        QTest::keyClick(m->caja("txtalias"), Qt::Key_Delete);
        QVERIFY(m->window->mblnHayCambioCuenta());
    }

    // The expected line holds the IBAN prefix and then five groups: entity, office, check digits
    // with the first two of the number, and the remaining digits in fours.
    void theIbanLine_data()
    {
        QTest::addColumn<QString>("entidad");
        QTest::addColumn<QString>("oficina");
        QTest::addColumn<QString>("dc");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("linea");
        // The prefix can be worked out by hand: 12345678061234567890 followed by 142800 (ES as 14
        // and 28, then 00) leaves 30 when divided by 97, and 98 - 30 = 68.
        QTest::newRow("complete") << "1234" << "5678" << "06" << "1234567890"
                                  << QStringList{"ES68", "1234", "5678", "0612", "3456", "7890"};
        // With one digit short, the prefix is empty and the last group holds the three digits
        // there are.
        QTest::newRow("nine digits") << "1234" << "5678" << "06" << "123456789"
                                     << QStringList{"", "1234", "5678", "0612", "3456", "789"};
        QTest::newRow("no number") << "1234" << "5678" << "06" << ""
                                   << QStringList{"", "1234", "5678", "06", "", ""};
        // The groups follow the boxes and not one joined string: the office group stays "41" and
        // is not filled up with the check digits, so the third group is still "4502".
        QTest::newRow("short office") << "2100" << "41" << "45" << "0200051332"
                                      << QStringList{"", "2100", "41", "4502", "0005", "1332"};
    }

    void theIbanLine()
    {
        QFETCH(QString, entidad);
        QFETCH(QString, oficina);
        QFETCH(QString, dc);
        QFETCH(QString, numero);
        QFETCH(QStringList, linea);
        // The window opens with no payer, so these boxes are empty and the typed text is their
        // whole content.
        m->abrir();
        teclear(m->caja("txtEntidad"), entidad);
        teclear(m->caja("txtOficina"), oficina);
        teclear(m->caja("txtDC"), dc);
        teclear(m->caja("txtCuenta"), numero);
        // The prefix goes in first and the five labels after it, in the same order as the expected
        // list.
        QStringList vista{m->etiqueta("lblIBAN")->text()};
        for (int i = 1; i <= 5; ++i)
            vista << m->etiqueta(QStringLiteral("lblDatosIBAN%1").arg(i).toLatin1().constData())->text();
        QCOMPARE(vista, linea);
        // The separators are fixed text, shown even when the groups next to them are empty.
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(m->etiqueta(QStringLiteral("lblSep%1").arg(i).toLatin1().constData())->text(), QStringLiteral("-"));
    }

    void theOfficePickerBelongsToTheBanksOwnEntity()
    {
        m->abrir();
        QLineEdit* entidad = m->caja("txtEntidad");
        QVERIFY(!m->boton("cmdSelOficina")->isVisible());
        teclear(entidad, QStringLiteral("9912"));
        QVERIFY(m->boton("cmdSelOficina")->isVisible());
        // The rule is applied at every key: "9912" shows the picker, "991" hides it, and typing
        // the 2 again brings it back without leaving the box.
        QTest::keyClick(entidad, Qt::Key_Backspace);
        QVERIFY(!m->boton("cmdSelOficina")->isVisible());
        teclear(entidad, QStringLiteral("2"));
        QVERIFY(m->boton("cmdSelOficina")->isVisible());
    }

    void thePickersPutTheChosenCodeAndMarkNothing()
    {
        m->datos();
        m->abrir();
        QList<qint16> pedidos;
        QString respuesta = QStringLiteral("9912");
        // The function set here answers in place of the search. It captures by reference, so each
        // press gets the current value of respuesta, and pedidos collects the kinds of search
        // asked for.
        frmMantenimientoOrdenantes::setBuscador([&](QWidget* parent, TipoBusqueda ibusqueda) {
            // QCOMPARE expands to a plain return on failure, which does not compile in a lambda
            // that returns a QString. The inner lambda returns nothing, so the check can live
            // there.
            [&] { QCOMPARE(parent, static_cast<QWidget*>(m->window.get())); }();
            pedidos << static_cast<qint16>(ibusqueda);
            return respuesta;
        });
        m->pulsar("cmdSelEntidad");
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("9912"));
        // A code put in by the picker has the same visible effects as a typed one: the office
        // picker appears and the IBAN line is refreshed. The difference is that the edit flag
        // stays off.
        QVERIFY(m->boton("cmdSelOficina")->isVisible());
        QCOMPARE(m->etiqueta("lblDatosIBAN1")->text(), QStringLiteral("9912"));
        respuesta = QStringLiteral("0001");
        m->pulsar("cmdSelOficina");
        QCOMPARE(m->caja("txtOficina")->text(), QStringLiteral("0001"));
        // The entity search was asked for first, with 5, and the office search second, with 2.
        QCOMPARE(pedidos, (QList<qint16>{5, 2}));
        QVERIFY(!m->window->mblnHayCambioCuenta());

        // Nothing chosen: the box stays as it was.
        respuesta.clear();
        m->pulsar("cmdSelOficina");
        m->pulsar("cmdSelEntidad");
        QCOMPARE(m->caja("txtOficina")->text(), QStringLiteral("0001"));
        QCOMPARE(m->caja("txtEntidad")->text(), QStringLiteral("9912"));
        QVERIFY(!m->window->mblnHayCambioCuenta());
        // No edit was marked, so the window closes without asking.
        m->pulsar("cmdCancelar");
        QVERIFY(!m->window->isVisible());
    }

    void closingAfterEditsAsks()
    {
        m->datos();
        m->abrir();
        teclear(m->caja("txtNombre"), QStringLiteral("x"));
        // The answer is queued before the press because the question is asked and answered while
        // the press is being handled.
        m->mensajes().queueAnswer(Msg::No);
        m->pulsar("cmdCancelar");
        QVERIFY(m->window->isVisible());
        QCOMPARE(m->mensajes().last().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(m->mensajes().last().title, QStringLiteral("Mantenimiento de Empresas"));
        QCOMPARE(m->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(m->mensajes().last().buttons(), int(Msg::YesNo));

        // Esc and the close box ask the same.
        m->mensajes().queueAnswer(Msg::No);
        QTest::keyClick(m->caja("txtNombre"), Qt::Key_Escape);
        QVERIFY(m->window->isVisible());
        m->mensajes().queueAnswer(Msg::No);
        // close() goes through the window's close event, where the No answer stops it, so the
        // window is still visible.
        m->window->close();
        QVERIFY(m->window->isVisible());
        // Three attempts, three questions: each refusal leaves the edit marked, so the next
        // attempt asks again.
        QCOMPARE(m->mensajes().shown().size(), 3);

        m->mensajes().queueAnswer(Msg::Yes);
        m->pulsar("cmdCancelar");
        QVERIFY(!m->window->isVisible());
    }

    void theInactivityCloseDownClosesWithoutAsking()
    {
        m->abrir();
        teclear(m->caja("txtNombre"), QStringLiteral("x"));
        // With -1 here the close skips the question. The name was edited first, so otherwise it
        // would have been asked; no answer is queued for it.
        glngMinutosInactivo = -1;
        m->window->close();
        QVERIFY(!m->window->isVisible());
        QVERIFY(m->mensajes().shown().isEmpty());
    }

    void escClosesAnUneditedWindow()
    {
        m->datos();
        m->abrir();
        // Cleared first, so that finding it true at the end shows that the key press set it.
        gblnActividad = false;
        // The key goes to the grid, not to a box, so Esc must close the window from there too.
        QTest::keyClick(m->ordenantes(), Qt::Key_Escape);
        QVERIFY(!m->window->isVisible());
        QVERIFY(gblnActividad);
    }

    void aLoaderThatFailsIsReportedAndTheWindowStaysUsable()
    {
        m->datos();
        m->abrir();
        // With the accounts table renamed, the next load fails while the window is already open
        // and holds a payer.
        sql("ALTER TABLE Cuentas_Ordenantes RENAME TO Cuentas_Rotas");
        clicFila(m->ordenantes(), 2);
        QVERIFY(!m->mensajes().shown().isEmpty());
        const ScriptedMessages::Shown aviso = m->mensajes().last();
        // Just the start is compared, since the text after the line break depends on the error.
        QVERIFY2(aviso.text.startsWith(QStringLiteral("Error al cargar los datos de la empresa\n")), qPrintable(aviso.text));
        QCOMPARE(aviso.title, QStringLiteral("Mantenimiento de Empresas"));
        QCOMPARE(aviso.icon(), int(Msg::Critical));
        QVERIFY(m->window->isVisible());

        // Once the table has its name back, the next click must load normally, which shows that
        // the failed load left nothing behind that blocks later ones.
        sql("ALTER TABLE Cuentas_Rotas RENAME TO Cuentas_Ordenantes");
        clicFila(m->ordenantes(), 3);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), K3);
        QCOMPARE(m->cuentas()->maxRows(), 1);
    }

    void aFailingFirstLoadStillOpensTheWindow()
    {
        m->datos();
        // Renamed before abrir(), so that the very first load, the one filtered by user, is the
        // one that fails.
        sql("ALTER TABLE Cuentas_Ordenantes_Usuarios RENAME TO Enlaces_Rotos");
        m->abrir();
        QVERIFY(!m->mensajes().shown().isEmpty());
        QVERIFY(m->mensajes().shown().first().text.startsWith(QStringLiteral("Error al cargar los datos de la empresa\n")));
        sql("ALTER TABLE Enlaces_Rotos RENAME TO Cuentas_Ordenantes_Usuarios");
        // Changing the filter runs the load again, now with the table restored, and all four
        // payers are listed.
        QTest::mouseClick(m->control<QRadioButton>("OptOrdTodos"), Qt::LeftButton);
        QCOMPARE(m->ordenantes()->maxRows(), 4);
    }

    // Whatever moves the user through a list, the payer and the account highlighted are the
    // current ones, the ones the boxes show with the payer's own accounts listed, and the ones a
    // delete answered Ok removes. Each gesture starts from the second row.
    void everyGestureLeavesTheHighlightedRecordTheOneShownAndDeleted_data()
    {
        // One run for each gesture on each of the two grids. The rows fill the columns "rejilla"
        // and "gesto" that the test fetches.
        filasDeGestos({{"sprOrdenantes"}, {"sprCuenta"}});
    }

    // Works out which payer and account each gesture should lead to, checks grids, boxes and
    // database against them, then deletes and checks that this same record is the one gone.
    void everyGestureLeavesTheHighlightedRecordTheOneShownAndDeleted()
    {
        QFETCH(QString, rejilla);
        QFETCH(Gesto, gesto);
        m->datos();
        // Alfa's three accounts are all the user's.
        sql("UPDATE Cuentas_Ordenantes_Usuarios SET IdUsuario = ? WHERE IdCuenta = ?", {kUsuario, m->a2});
        // The link was changed before opening, so A2 is already in the first list. With three
        // accounts, row 2 has a neighbour on either side for the gestures to reach.
        m->abrir();
        const bool cuentas = rejilla == QLatin1String("sprCuenta");
        SpreadGrid* grid = cuentas ? m->cuentas() : m->ordenantes();
        // Payers K1, K2, K3 by key; Alfa's accounts A1, A2, A3.
        clicFila(grid, 2);
        // When the helper returns false the gesture is still to be done here: the click on the
        // other filter reloads the list. K1 and A1 are first under both filters, so they are the
        // records expected after it.
        if (!gestoDeRejilla(grid, gesto, 1, cuentas ? 1 : 2))
            QTest::mouseClick(m->control<QRadioButton>(cuentas ? "OptCueTodos" : "OptOrdTodos"), Qt::LeftButton);

        // A key move and a click reach another row; a sort and a reload show the first one.
        const bool primera = gesto == Gesto::Clic || gesto == Gesto::Recarga || gesto == Gesto::Cabecera;
        // These starting values stand for the accounts grid, where the payer remains K1 whatever
        // the gesture, and for a click or a reload, which lead to A1.
        QString ordenante = K1;
        qlonglong cuenta = m->a1;
        if (!cuentas) {
            // From row 2 (K2), a Ctrl click stays on K2, a key move reaches K3, and a click, sort
            // or reload gives K1. The account expected is the first one of that payer.
            ordenante = primera ? K1 : gesto == Gesto::CtrlClic ? K2 : K3;
            cuenta = ordenante == K1 ? m->a1 : ordenante == K2 ? m->b1 : m->c1;
        } else if (gesto == Gesto::CtrlClic) {
            // Ctrl click leaves the second row, A2, as the current one.
            cuenta = m->a2;
        } else if (!primera || gesto == Gesto::Cabecera) {
            // By number A3 (0182…) comes first.
            cuenta = m->a3;
        }
        VERIFY_RESALTADO_ES_ACTUAL(m->ordenantes());
        VERIFY_RESALTADO_ES_ACTUAL(m->cuentas());
        // The current record is the payer key in one grid and the account id in the other, hence
        // the text and number conversions.
        QCOMPARE(m->ordenantes()->currentRecord().toString(), ordenante);
        QCOMPARE(m->cuentas()->currentRecord().toLongLong(), cuenta);
        QCOMPARE(m->caja("txtIdOrdenante")->text(), ordenante);
        // The name is read from the table because the expected payer changes with the gesture.
        QCOMPARE(m->caja("txtNombre")->text(), valor("SELECT Nombre FROM Ordenantes WHERE IdOrdenante = ?", {ordenante}).toString());
        // Every listed account must belong to the payer shown; a list left over from the previous
        // payer would fail here.
        for (int fila = 1; fila <= m->cuentas()->maxRows(); ++fila)
            QCOMPARE(valor("SELECT IdOrdenante FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {m->cuentas()->rowId(fila)}).toString(), ordenante);
        const QString numero = valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {cuenta}).toString();
        // The four boxes joined in this order must give back the stored number, which ties the
        // panel to the same account as the grid.
        QCOMPARE(m->caja("txtEntidad")->text() + m->caja("txtOficina")->text() + m->caja("txtDC")->text()
                     + m->caja("txtCuenta")->text(),
                 numero);
        QVERIFY(m->control("FraContrato")->isVisible());
        QVERIFY(m->boton("cmdBajaOrdenante")->isEnabled());

        // Exactly one answer: a second question, or none at all, would fail the check in cleanup.
        m->mensajes().queueAnswer(Msg::Ok);
        if (cuentas) {
            m->pulsar("cmdBajaCuentas");
            QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {cuenta}), 0);
            // The count of what remains shows that one account was removed and no other went with
            // it.
            QCOMPARE(cuantos("SELECT count(*) FROM Cuentas_Ordenantes"), 6);
        } else {
            m->pulsar("cmdBajaOrdenante");
            QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes WHERE IdOrdenante = ?", {ordenante}), 0);
            // Of the four payers three remain, so the delete took the highlighted one and nothing
            // more.
            QCOMPARE(cuantos("SELECT count(*) FROM Ordenantes"), 3);
        }
    }

private:
    // Set in init and released in cleanup. Closing the window does not destroy it, so the tests
    // can still ask m->window whether it is visible afterwards.
    std::unique_ptr<Entorno> m;
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TstFrmMantenimientoOrdenantes)
#include "tst_frmmantenimientoordenantes.moc"
