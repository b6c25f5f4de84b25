// The beneficiary window as the user browses it: the two lists at opening, sorting, searching,
// the account frame laid out by country, the key filters, the lookups, the SWIFT directory page
// and closing.

#include "VentanaBeneficiarios.h"

#include "support/GestosRejilla.h"

#include "catalogs/FrmBusquedas.h"
#include "core/StringTable.h"

#include <QTimer>

namespace {

using datos::txt;

// Four beneficiaries stored out of order; A1 has a Spanish and a French account.
struct CuatroBeneficiarios
{
    // The countries go in first, because without them the account frame stays disabled and the
    // opener refuses to show the window. The ids returned are kept so that tests can compare them
    // with the id labels and the grid records.
    CuatroBeneficiarios()
    {
        VentanaBeneficiarios::paises();
        d4 = datos::beneficiario(txt("D4"), QStringLiteral("DANIEL"), QStringLiteral("CALLE MAYOR"));
        a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA LOPEZ"), QStringLiteral("PLAZA NUEVA"));
        c3 = datos::beneficiario(txt("C3"), QStringLiteral("CARLOS LOPEZ"), QStringLiteral("RONDA"));
        b2 = datos::beneficiario(txt("B2"), QStringLiteral("BERTA"), QStringLiteral("PASEO"));
        idCuentaES = datos::cuenta(a1, cuentaES(), txt("ES"), txt("ABCDESMMXXX"));
        idCuentaFR = datos::cuenta(a1, ibanFR(), txt("FR"));
    }

    qint32 a1, b2, c3, d4, idCuentaES, idCuentaFR;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// function that has a companion ending in _data. A test stores its rows first and calls abrir()
// afterwards, because the window fills its lists when it opens.
class TstFrmMtoBeneficiarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first window is built, so that they are all created under the same locale
        // whatever the machine uses.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        // A new holder for each test keeps rows, queued answers and recorded messages from leaking
        // into the next one. The window itself is not open yet; the test calls abrir() when its
        // data is ready.
        v = std::make_unique<VentanaBeneficiarios>();
    }

    void cleanup()
    {
        // Both values are read before v.reset(), since the recorder is reached through v. The
        // checks come after it because a failing QVERIFY2 returns at once, which would otherwise
        // leave the window alive.
        const bool blnSinPreguntas = !v->mensajes().hasUnanswered();
        // An answer still queued means that a question the test counted on was not asked, which is
        // as much a failure as a question nobody answered.
        const int intPendientes = v->mensajes().pendingAnswers();
        v.reset();
        QVERIFY2(blnSinPreguntas, "a question was left without an answer");
        QCOMPARE(intPendientes, 0);
    }

    // ---- Opening

    void anEmptyDatabaseOpensWithNothingButAdd()
    {
        // With countries but no beneficiaries the window can do one thing, add. Search, delete and
        // both frames depend on having a record to act on.
        VentanaBeneficiarios::paises();
        QVERIFY(v->abrir());
        QCOMPARE(v->frm->windowTitle(), QStringLiteral("Mantenimiento de Beneficiarios"));
        QCOMPARE(v->beneficiarios()->maxRows(), 0);
        QCOMPARE(v->cuentas()->maxRows(), 0);
        QVERIFY(!v->fra("fraBeneficiario")->isEnabled());
        QVERIFY(!v->fra("fraCuenta")->isEnabled());
        QVERIFY(!v->txt("txtBuscar")->isEnabled());
        QVERIFY(!v->cmd("CmdBuscar")->isEnabled());
        QVERIFY(v->cmd("cmdAlta")->isEnabled());
        QVERIFY(!v->cmd("cmdBaja")->isEnabled());
        QVERIFY(!v->cmd("cmdAltaCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdBajaCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // A long value shows from its start when the window loads it ("COMPAGNIA…", not "…RAZIONI");
    // what the user types stays where it is typed.
    void aLongValueShowsFromItsStart()
    {
        VentanaBeneficiarios::paises();
        const QString nombre = QStringLiteral("COMPAGNIA MALTESE DI ASSICURAZIONI");
        const QString plaza = QStringLiteral("TRIQ IL-MERCHANTS, VALLETTA, MALTA, EDIFICIO DEI CAVALIERI DI SAN");
        datos::beneficiario(QStringLiteral("MT1"), nombre, plaza);
        QVERIFY(v->abrir());
        QCOMPARE(v->texto("txtNombre"), nombre);
        for (const char* caja : {"txtNombre", "txtPlaza"})
            QVERIFY2(v->txt(caja)->cursorPosition() == 0, caja);
        v->escribe("txtPlaza", QStringLiteral("XY"));
        // The typed letters go after the existing text. The address has 65 characters, so the
        // cursor stands at 67 after "XY" and at 66 after the Backspace, rather than jumping back
        // to the start as it does on loading.
        QCOMPARE(v->txt("txtPlaza")->cursorPosition(), plaza.size() + 2);
        QTest::keyClick(v->txt("txtPlaza"), Qt::Key_Backspace);
        QCOMPARE(v->txt("txtPlaza")->cursorPosition(), plaza.size() + 1);
        QCOMPARE(v->texto("txtPlaza"), plaza + u'X');
    }

    // The rows were stored as D4, A1, C3, B2, so this order can come only from sorting. Opening
    // also shows row one with its accounts, and the first of those accounts in the account frame.
    void opensSortedByCodeShowingTheFirstBeneficiary()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        SpreadGrid* lista = v->beneficiarios();
        QCOMPARE(VentanaBeneficiarios::columna(lista, 1), (QStringList{"A1", "B2", "C3", "D4"}));
        QCOMPARE(lista->headerText(1), QStringLiteral("Clave - ASC"));
        QCOMPARE(lista->headerText(2), QStringLiteral("Nombre Beneficiario"));
        QCOMPARE(lista->headerText(3), QStringLiteral("Domicilio"));
        // Column 4 carries the record's id. It stays hidden from the user, but other tests read it
        // to check that the boxes and the row belong together.
        QVERIFY(lista->colHidden(4));
        QCOMPARE(lista->activeRow(), 1);

        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA LOPEZ"));
        QCOMPARE(v->texto("txtPlaza"), QStringLiteral("PLAZA NUEVA"));
        QVERIFY(v->txt("txtCodBen")->isReadOnly());
        QCOMPARE(v->lbl("lblCodBen")->text(), QString::number(datos.a1));

        QCOMPARE(v->cuentas()->headerText(1), QStringLiteral("Cuentas"));
        // Account numbers are listed in groups of four joined by a middle dot. The Spanish one has
        // 24 characters and gives six full groups; the French one has 27, so a group of three is
        // left at the end.
        QCOMPARE(VentanaBeneficiarios::columna(v->cuentas(), 1),
                 (QStringList{QStringLiteral("ES68·1234·5678·0612·3456·7890"), QStringLiteral("FR14·2004·1010·0505·0001·3M02·606")}));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("ES"));
        QCOMPARE(v->lbl("lblDescPais")->text(), QStringLiteral("ESPAÑA"));
        // The Spanish number is cut by position: ES68, then entity 1234, office 5678, control
        // digits 06 and account 1234567890. The groups in the list do not match these fields,
        // since its fourth group, 0612, joins the control digits to the start of the account.
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));
        QCOMPARE(v->texto("txtOficina"), QStringLiteral("5678"));
        QCOMPARE(v->texto("txtDC"), QStringLiteral("06"));
        QCOMPARE(v->texto("txtCuenta"), QStringLiteral("1234567890"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("ABCDESMMXXX"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES68"));
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(datos.idCuentaES));

        QVERIFY(v->fra("fraBeneficiario")->isEnabled());
        QVERIFY(v->fra("fraCuenta")->isEnabled());
        // Filling the boxes from the database must not count as an edit, or the window would open
        // with a save pending and the add and delete buttons disabled.
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        for (const char* boton : {"cmdAlta", "cmdBaja", "cmdAltaCuenta", "cmdBajaCuenta", "CmdBuscar"})
            QVERIFY2(v->cmd(boton)->isEnabled(), boton);
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // The ampersand marks the access key, so these texts also decide the shortcuts: "A&lta"
    // answers Alt+L and "&Cancelar" answers Alt+C, which another test presses.
    void showsTheTranslatedCaptions()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        QCOMPARE(v->lbl("lblCodigoBeneficiario")->text(), QStringLiteral("Clave Beneficiario"));
        QCOMPARE(v->lbl("lblNombreBeneficiario")->text(), QStringLiteral("Nombre Beneficiario"));
        QCOMPARE(v->lbl("lblDomicilioBeneficiario")->text(), QStringLiteral("Domicilio"));
        QCOMPARE(v->lbl("lblCPBeneficiario")->text(), QStringLiteral("Cod. Postal"));
        QCOMPARE(v->lbl("lblLocalidadBeneficiario")->text(), QStringLiteral("Localidad"));
        QCOMPARE(v->lbl("lblEmailBeneficiario")->text(), QStringLiteral("E-Mail"));
        QCOMPARE(v->lbl("lblOficina")->text(), QStringLiteral("Oficina"));
        QCOMPARE(v->lbl("lblDC")->text(), QStringLiteral("DC"));
        QCOMPARE(v->lbl("lblNumeroCuenta")->text(), QStringLiteral("Cuenta"));
        QCOMPARE(v->fra("fraCuenta")->title(), QStringLiteral("Cuenta"));
        QCOMPARE(v->fra("fraBeneficiario")->title(), QStringLiteral("Beneficiario"));
        QCOMPARE(v->cmd("CmdBuscar")->text(), QStringLiteral("&Buscar"));
        QCOMPARE(v->cmd("cmdCancelar")->text(), QStringLiteral("&Cancelar"));
        QCOMPARE(v->cmd("cmdAceptar")->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(v->cmd("cmdAlta")->text(), QStringLiteral("A&lta"));
        QCOMPARE(v->cmd("cmdBajaCuenta")->text(), QStringLiteral("Ba&ja"));
    }

    // An empty code sorts before "B2" and so takes row one. The row is listed and counted, yet it
    // is treated as no beneficiary: the boxes stay empty and their frame disabled.
    void aFirstRowWithoutCodeShowsNoBeneficiary()
    {
        VentanaBeneficiarios::paises();
        datos::beneficiario(txt(""), QStringLiteral("SIN CLAVE"));
        datos::beneficiario(txt("B2"), QStringLiteral("BERTA"));
        QVERIFY(v->abrir());
        QCOMPARE(v->beneficiarios()->maxRows(), 2);
        QCOMPARE(v->texto("txtNombre"), QString());
        QVERIFY(!v->fra("fraBeneficiario")->isEnabled());
    }

    // ---- Moving through the lists

    void headerClicksSortAndShowRowOne()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        SpreadGrid* lista = v->beneficiarios();
        // The first click on another column sorts it upwards and moves the ASC mark there; the
        // second click on the same column turns it round. Both leave row one active and shown.
        v->clicCabecera(lista, 2);
        QCOMPARE(VentanaBeneficiarios::columna(lista, 2), (QStringList{"ANA LOPEZ", "BERTA", "CARLOS LOPEZ", "DANIEL"}));
        QCOMPARE(lista->headerText(2), QStringLiteral("Nombre Beneficiario - ASC"));
        QCOMPARE(lista->headerText(1), QStringLiteral("Clave"));
        // These globals hold where the next search begins. A header click sets the clicked column
        // and row 1, so the search covers the newly ordered list from its top.
        QCOMPARE(gintColBusqueda, qint32(2));
        QCOMPARE(gintFilaBusqueda, qint32(1));

        v->clicCabecera(lista, 2);
        QCOMPARE(VentanaBeneficiarios::columna(lista, 2), (QStringList{"DANIEL", "CARLOS LOPEZ", "BERTA", "ANA LOPEZ"}));
        QCOMPARE(lista->headerText(2), QStringLiteral("Nombre Beneficiario - DESC"));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("D4"));
        QCOMPARE(lista->activeRow(), 1);
        // D4 is now in row one and has no accounts, so A1's two accounts must leave the list and
        // the account frame must be disabled.
        QCOMPARE(v->cuentas()->maxRows(), 0);
        QVERIFY(!v->fra("fraCuenta")->isEnabled());
    }

    void aRowClickOrArrowKeyShowsThatBeneficiary()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // The arguments are column and then row, so this is the name cell of C3.
        v->clicCelda(v->beneficiarios(), 2, 3);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("C3"));
        QCOMPARE(v->texto("txtCodPais"), QString());
        QCOMPARE(v->cuentas()->maxRows(), 0);
        QCOMPARE(gintColBusqueda, qint32(2));
        // A click on row 3 makes the next search start at row 4, below the row already shown,
        // while the column stays the one clicked.
        QCOMPARE(gintFilaBusqueda, qint32(4));

        // The arrow keys must load the record as a click does, including its accounts: back on A1,
        // both are listed again.
        QTest::keyClick(v->beneficiarios(), Qt::Key_Up);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B2"));
        QTest::keyClick(v->beneficiarios(), Qt::Key_Up);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QCOMPARE(v->cuentas()->maxRows(), 2);
    }

    // Names and streets share the width the key leaves: the list has no empty space at its right.
    void theListColumnsShareItsWidth()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        SpreadGrid* lista = v->beneficiarios();
        // The widths settle when the pending layout events have run, hence the retry.
        // columnWidth() counts from 0 while text() and headerText() count from 1, so columns 0 to
        // 2 here are the key, the name and the address. The id column is hidden and takes no room.
        QTRY_COMPARE(lista->columnWidth(0) + lista->columnWidth(1) + lista->columnWidth(2), lista->viewport()->width());
        // An odd remaining width cannot be halved exactly, so one pixel of difference is allowed.
        QVERIFY(qAbs(lista->columnWidth(1) - lista->columnWidth(2)) <= 1);
        QVERIFY(lista->columnWidth(1) > lista->columnWidth(0));
    }

    // However the highlighted row moves, the boxes show it, and Baja deletes that one.
    void everyMoveOfTheListShowsTheHighlightedBeneficiary()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        SpreadGrid* lista = v->beneficiarios();
        // Compares the row with the boxes in four ways: a row is active, that row is highlighted,
        // its code is in the code box, and its hidden id is in the id label. The id matters
        // because a matching code alone would not prove which record a delete will use.
        const auto muestraLaResaltada = [&] {
            const int fila = lista->activeRow();
            return fila > 0 && lista->rowSelected(fila) && v->texto("txtCodBen") == lista->text(1, fila)
                   && v->lbl("lblCodBen")->text() == lista->text(4, fila);
        };
        lista->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(lista, Qt::Key_PageDown);
        // How far Page Down goes depends on the height of the list, so the test asks only that the
        // row has moved.
        QVERIFY(lista->activeRow() > 1);
        QVERIFY(muestraLaResaltada());
        QTest::keyClick(lista, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(lista->activeRow(), 1);
        QVERIFY(muestraLaResaltada());
        QTest::keyClick(lista, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(lista->activeRow(), 4);
        QVERIFY(muestraLaResaltada());
        v->clicCelda(lista, 2, 2);
        QCOMPARE(lista->activeRow(), 2);
        QVERIFY(muestraLaResaltada());

        // The code is read before the deletion, because afterwards row 2 holds another
        // beneficiary.
        const QString resaltado = lista->text(1, 2);
        // The answer must be queued before the button is pressed: the question is put and answered
        // inside that call.
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = ?", {resaltado}), 0);
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 3);
        QVERIFY(!VentanaBeneficiarios::columna(lista, 1).contains(resaltado));
    }

    void movingInTheAccountListShowsEachAccount()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->clicCelda(v->cuentas(), 1, 2);
        // The French account uses the single box, so the whole IBAN is in txtDescCuenta and the
        // entity box is hidden. Going back up must restore the Spanish boxes as well as their
        // values.
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("FR"));
        QCOMPARE(v->texto("txtDescCuenta"), ibanFR());
        QVERIFY(v->txt("txtEntidad")->isHidden());
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(datos.idCuentaFR));
        QTest::keyClick(v->cuentas(), Qt::Key_Up);
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(datos.idCuentaES));

        // The header sorts the accounts and shows the first one.
        v->clicCabecera(v->cuentas(), 1);
        // The second click turns the order round, so FR14 stands above ES68 and the account shown
        // must follow from the Spanish one to the French one.
        v->clicCabecera(v->cuentas(), 1);
        QCOMPARE(v->cuentas()->headerText(1), QStringLiteral("Cuentas - DESC"));
        QCOMPARE(v->cuentas()->activeRow(), 1);
        QCOMPARE(v->texto("txtDescCuenta"), ibanFR());
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(datos.idCuentaFR));
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void aRowHeaderClickShowsTheRowAndSearchStillWorks()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // A row header belongs to no data column, yet the click must show the row and leave a
        // starting point from which the next search can run. "daniel" also shows that case is
        // ignored.
        v->clicCabeceraFila(v->beneficiarios(), 3);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("C3"));
        v->escribe("txtBuscar", QStringLiteral("daniel"));
        v->pulsa("CmdBuscar");
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("D4"));
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void unsavedTypingIsDroppedWhenTheAccountListIsEntered()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtNombre", QStringLiteral(" X"));
        // Typing turns Aceptar on and Alta off. The pair is checked again after the click, to show
        // that the window has really left the edit and has not just restored the text.
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        QVERIFY(!v->cmd("cmdAlta")->isEnabled());
        v->clicCelda(v->cuentas(), 1, 1);
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA LOPEZ"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QVERIFY(v->cmd("cmdAlta")->isEnabled());
        // Reads the stored row as well, since the box alone could not tell a dropped edit from one
        // that was saved and shown again.
        QCOMPARE(datos::beneficiarioGuardado(datos.a1).value(1).toString(), QStringLiteral("ANA LOPEZ"));
    }

    // ---- Search

    void searchWithoutTextAsksForIt_data()
    {
        // A text of blanks alone counts as no text, whichever way the search is asked for. This is
        // a separate question from whether blanks around a word are trimmed.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<ManeraDeBuscar>("manera");
        QTest::newRow("button, empty") << QString() << ManeraDeBuscar::Boton;
        QTest::newRow("button, blanks") << QStringLiteral("   ") << ManeraDeBuscar::Boton;
        QTest::newRow("Enter, blanks") << QStringLiteral("  ") << ManeraDeBuscar::Enter;
        QTest::newRow("F3, empty") << QString() << ManeraDeBuscar::F3;
    }

    void searchWithoutTextAsksForIt()
    {
        QFETCH(QString, texto);
        QFETCH(ManeraDeBuscar, manera);
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtBuscar", texto);
        buscar(manera);
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->mensajes().last().text, QStringLiteral("Indique texto a buscar."));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Mantenimiento de Beneficiarios"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
        // The request for a text must not move the list: A1 is still the beneficiary shown.
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
    }

    void repeatedSearchesWalkTheMatchesAndWrap()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtBuscar", QStringLiteral("lopez"));
        QStringList vistos;
        // Four searches go round the two matches twice, which proves both the wrap at the end of
        // the list and that the search goes on after it.
        for (int i = 0; i < 4; ++i) {
            v->pulsa("CmdBuscar");
            vistos << v->texto("txtCodBen");
        }
        // The search starts below the row shown (A1), so C3 comes first.
        QCOMPARE(vistos, (QStringList{"C3", "A1", "C3", "A1"}));
        QCOMPARE(v->beneficiarios()->activeRow(), 1);
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void aSearchWithoutMatchSaysSoByWhereItStarted()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtBuscar", QStringLiteral("zzz"));
        v->pulsa("CmdBuscar");
        // The search begins below row one here, so it has not started at the top of the list, and
        // the text for that case is shown.
        QCOMPARE(v->mensajes().last().text, LoadResString(10836));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Buscador"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));

        v->clicCabecera(v->beneficiarios(), 1);
        // The header click puts the start back to row 1. The whole list is then covered from its
        // top, and the same failed search reports a different text.
        QCOMPARE(gintFilaBusqueda, qint32(1));
        v->pulsa("CmdBuscar");
        QCOMPARE(v->mensajes().last().text, LoadResString(10751));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Buscador"));
        QCOMPARE(v->mensajes().shown().size(), 2);
    }

    void theButtonKeepsBlanksEnterAndF3TrimThem_data()
    {
        QTest::addColumn<ManeraDeBuscar>("manera");
        QTest::addColumn<bool>("encuentra");
        QTest::newRow("button") << ManeraDeBuscar::Boton << false;
        QTest::newRow("Enter") << ManeraDeBuscar::Enter << true;
        QTest::newRow("F3") << ManeraDeBuscar::F3 << true;
    }

    // The button looks for " berta " with its blanks and finds nothing, so A1 stays on show. Enter
    // and F3 look for "berta" and reach B2. A box holding nothing but blanks is a different case,
    // in which the button asks for a text too.
    void theButtonKeepsBlanksEnterAndF3TrimThem()
    {
        QFETCH(ManeraDeBuscar, manera);
        QFETCH(bool, encuentra);
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtBuscar", QStringLiteral(" berta "));
        buscar(manera);
        if (encuentra) {
            QVERIFY(v->mensajes().shown().isEmpty());
            QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B2"));
        } else {
            QCOMPARE(v->mensajes().shown().size(), 1);
            QCOMPARE(v->mensajes().last().text, LoadResString(10836));
            QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        }
    }

    // Wherever the user clicked, a search that finds a row starts the next one at column 1 of the
    // row below, so that repeated searches walk through every match, whichever way they are asked.
    void searchesWalkEveryMatchFromAClickInTheLastColumn_data() { filasManerasDeBuscar(); }
    // The click leaves the search start in the last column, past the last row. The first search
    // wraps and finds B2 by its name; the second must begin at column 1 of row 3, since "LOP3" is
    // in the code column and would be skipped from column 2 or 3; the third wraps to B2 again.
    void searchesWalkEveryMatchFromAClickInTheLastColumn()
    {
        QFETCH(ManeraDeBuscar, manera);
        VentanaBeneficiarios::paises();
        datos::beneficiario(txt("A1"), QStringLiteral("ZZ"));
        datos::beneficiario(txt("B2"), QStringLiteral("LOPEZ"));
        datos::beneficiario(txt("LOP3"), QStringLiteral("YY"));
        QVERIFY(v->abrir());
        v->clicCelda(v->beneficiarios(), 3, 3);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("LOP3"));
        v->escribe("txtBuscar", QStringLiteral("LOP"));
        QStringList vistos;
        for (int vez = 0; vez < 3; ++vez) {
            buscar(manera);
            vistos << v->texto("txtCodBen");
        }
        QCOMPARE(vistos, (QStringList{"B2", "LOP3", "B2"}));
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // The number typed is Y's own id, which neither its code nor its name contains. Finding it
    // would mean that column 4 had been searched, and the boxes would then move from X to Y.
    void theSearchNeverLooksAtTheHiddenId()
    {
        VentanaBeneficiarios::paises();
        datos::beneficiario(txt("X"), QStringLiteral("EQUIS"));
        const qint32 id = datos::beneficiario(txt("Y"), QStringLiteral("I GRIEGA"));
        QVERIFY(v->abrir());
        v->escribe("txtBuscar", QString::number(id));
        v->pulsa("CmdBuscar");
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("X"));
    }

    // With an empty list the search button is disabled, and the key must respect that: it shows no
    // box, not even the one that asks for a text.
    void f3DoesNothingWhileSearchIsOff()
    {
        VentanaBeneficiarios::paises();
        QVERIFY(v->abrir());
        QTest::keyClick(v->beneficiarios(), Qt::Key_F3);
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void theButtonsAnswerTheirAccessKeys()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // An access key clicks its button the way the platform animates it, a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        // The code box losing its read-only state is the visible sign that the add command has
        // run.
        QTRY_VERIFY(!v->txt("txtCodBen")->isReadOnly());
        QCOMPARE(v->texto("txtCodBen"), QString());
        // The focus is asked for again because the add command has moved it to the code box.
        // Nothing has been typed in the new entry, so cancelling closes the window without a
        // question.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!v->frm->isVisible());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- The account frame by country

    void theSpanishLayoutShowsFourBoxesAndTheIBANRow()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // The account frame is laid out by the country typed, not by the account shown before, so
        // the test starts a new account and types ES.
        nuevaCuenta("ES");
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Entidad"));
        for (const char* caja : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta"})
            QVERIFY2(v->txt(caja)->isVisible(), caja);
        for (const char* etiqueta : {"lblOficina", "lblDC", "lblNumeroCuenta", "lblIBANEtq", "lblIBAN", "lblDatosIBAN1",
                                     "lblDatosIBAN5", "lblSep1", "lblSep5", "lblDirSwift"})
            QVERIFY2(v->lbl(etiqueta)->isVisible(), etiqueta);
        QVERIFY(v->cmd("cmdSelEntidad")->isVisible());
        // The entity has a lookup button in this layout, the office has none.
        QVERIFY(!v->cmd("cmdSelOficina")->isVisible());
        QVERIFY(!v->txt("txtDescCuenta")->isVisible());
        // The Spanish layout puts the SWIFT row under the IBAN row. The layout for other
        // countries, which has no IBAN row, moves it up.
        QVERIFY(v->arriba(v->txt("txtDirSwift")) > v->arriba(v->lbl("lblIBAN")));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        v->foto(QStringLiteral("FrmMtoBeneficiarios-ES"));
    }

    // A Spanish number needs 4 + 4 + 2 + 10 = 20 digits before its check digits can be worked out.
    // Until then the groups fill in as the user types, but the label with the country and check
    // digits stays empty.
    void theIBANAppearsWithTheTenthDigit()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta("ES");
        v->escribe("txtEntidad", QStringLiteral("1234"));
        QCOMPARE(v->lbl("lblDatosIBAN1")->text(), QStringLiteral("1234"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QString());
        v->escribe("txtOficina", QStringLiteral("5678"));
        v->escribe("txtDC", QStringLiteral("06"));
        QCOMPARE(v->lbl("lblDatosIBAN3")->text(), QStringLiteral("06"));
        v->escribe("txtCuenta", QStringLiteral("123456789"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QString());
        // The third group joins the control digits 06 to the first two digits of the account, 12.
        // The account's next four digits make the fourth group, 3456, and the rest, 789 so far,
        // the fifth.
        QCOMPARE(v->lbl("lblDatosIBAN3")->text(), QStringLiteral("0612"));
        QCOMPARE(v->lbl("lblDatosIBAN4")->text(), QStringLiteral("3456"));
        QCOMPARE(v->lbl("lblDatosIBAN5")->text(), QStringLiteral("789"));
        v->escribe("txtCuenta", QStringLiteral("0"));
        // The check digits come from the standard sum: 12345678061234567890 followed by 142800,
        // which stands for ES00, leaves 30 when divided by 97, and 98 - 30 = 68.
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES68"));
        QCOMPARE(v->lbl("lblDatosIBAN5")->text(), QStringLiteral("7890"));
        v->foto(QStringLiteral("FrmMtoBeneficiarios-ES-IBAN"));

        // One digit less in the office makes the number incomplete, so the check digits must go at
        // once; otherwise the label would show those of a number no longer in the boxes.
        QTest::keyClick(v->txt("txtOficina"), Qt::Key_Backspace);
        QCOMPARE(v->lbl("lblIBAN")->text(), QString());
        v->reescribe("txtCuenta", QString());
        // With the account emptied, the third group falls back to the control digits alone.
        QCOMPARE(v->lbl("lblDatosIBAN3")->text(), QStringLiteral("06"));
        QCOMPARE(v->lbl("lblDatosIBAN4")->text(), QString());
        QCOMPARE(v->lbl("lblDatosIBAN5")->text(), QString());
    }

    void aEuropeanUnionCountryTakesOneBoxCaptionedIBAN()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta("FR");
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("IBAN"));
        QVERIFY(v->txt("txtDescCuenta")->isVisible());
        // The box starts with the country's two letters, so the user types the rest of the IBAN
        // after them.
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("FR"));
        for (const char* caja : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta"})
            QVERIFY2(!v->txt(caja)->isVisible(), caja);
        QVERIFY(!v->lbl("lblIBAN")->isVisible());
        QVERIFY(!v->lbl("lblOficina")->isVisible());
        QVERIFY(!v->cmd("cmdSelEntidad")->isVisible());
        QVERIFY(v->txt("txtDirSwift")->isVisible());
        // The one box lies where the entity box was, under its caption.
        QCOMPARE(v->txt("txtDescCuenta")->x(), v->lbl("lblEntidad")->x());
        QVERIFY(v->arriba(v->txt("txtDescCuenta")) > v->arriba(v->lbl("lblEntidad")));
        QVERIFY(v->txt("txtDescCuenta")->width() > 3 * v->txt("txtCuenta")->width());
        QCOMPARE(v->lbl("lblDescPais")->text(), QStringLiteral("FRANCIA"));
        v->foto(QStringLiteral("FrmMtoBeneficiarios-FR"));

        // Another member keeps nothing of an IBAN of the first one, and starts the new one.
        v->escribe("txtDescCuenta", QStringLiteral("1420041010050500013M02606"));
        // The country changes but the layout does not, so it is the change of code itself that
        // must drop the French number and put the new prefix in its place.
        v->reescribe("txtCodPais", QStringLiteral("DE"));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("DE"));
    }

    void anotherCountryTakesFreeTextWithTheSwiftRowMovedUp()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta("ES");
        // Both positions are taken while the Spanish layout is up, because the IBAN row is hidden
        // after the change to US and the SWIFT row has moved.
        const int swiftNacional = v->arriba(v->txt("txtDirSwift"));
        const int filaIBAN = v->arriba(v->lbl("lblIBAN"));
        v->reescribe("txtCodPais", QStringLiteral("US"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Cuenta"));
        QVERIFY(v->txt("txtDescCuenta")->isVisible());
        // Unlike a member of the European Union, this country puts no prefix in the box.
        QCOMPARE(v->texto("txtDescCuenta"), QString());
        QVERIFY(!v->lbl("lblIBAN")->isVisible());
        QVERIFY(!v->txt("txtEntidad")->isVisible());
        const int swiftOtro = v->arriba(v->txt("txtDirSwift"));
        QVERIFY2(swiftOtro < swiftNacional, qPrintable(QStringLiteral("%1 %2").arg(swiftOtro).arg(swiftNacional)));
        // The SWIFT row must rise to about where the IBAN row was. One label height and 8 pixels
        // are allowed for differences in font and style.
        QVERIFY(swiftOtro <= filaIBAN + v->lbl("lblDirSwift")->height() + 8);
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NOUE"));
        v->foto(QStringLiteral("FrmMtoBeneficiarios-US"));

        v->escribe("txtDescCuenta", QStringLiteral("123456789A"));
        v->escribe("txtDirSwift", QStringLiteral("ABCDUS33"));
        v->reescribe("txtCodPais", QStringLiteral("CA"));
        // Between two countries of this kind nothing is cleared: the account and the SWIFT address
        // typed for US are still there for CA.
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("123456789A"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("ABCDUS33"));
        QCOMPARE(v->lbl("lblDescPais")->text(), QStringLiteral("CANADA"));

        // A Spanish account keeps its SWIFT address on the way to another country.
        v->reescribe("txtCodPais", QStringLiteral("ES"));
        // The two directions differ. Going from CA to ES empties the SWIFT address, so ABCDUS33 is
        // lost, while going from ES to US keeps it, so ABCDESMM survives.
        QCOMPARE(v->texto("txtDirSwift"), QString());
        v->escribe("txtDirSwift", QStringLiteral("ABCDESMM"));
        v->reescribe("txtCodPais", QStringLiteral("US"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("ABCDESMM"));
    }

    void unknownAndOneLetterCountriesTakeTheFreeTextLayout_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::newRow("one letter") << QStringLiteral("F");
        QTest::newRow("not in the catalogue") << QStringLiteral("QQ");
        QTest::newRow("empty") << QString();
    }

    // These are normal states while a code is being typed, so the frame falls back to the single
    // box without a prefix, leaves the country's name empty and shows no message.
    void unknownAndOneLetterCountriesTakeTheFreeTextLayout()
    {
        QFETCH(QString, pais);
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta(pais.toLatin1().constData());
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Cuenta"));
        QVERIFY(v->txt("txtDescCuenta")->isVisible());
        QVERIFY(!v->txt("txtEntidad")->isVisible());
        QCOMPARE(v->lbl("lblDescPais")->text(), QString());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- The bank's own entity

    void theBanksOwnEntityIsRefusedWhenTyped()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta("ES");
        // Three digits could still belong to another bank, so nothing is said yet. The fourth
        // completes 9912, and the refusal then empties the box and the matching IBAN group
        // together.
        v->escribe("txtEntidad", QStringLiteral("991"));
        QVERIFY(v->mensajes().shown().isEmpty());
        v->escribe("txtEntidad", QStringLiteral("2"));
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("No está permitido definir cuentas Halvern.")});
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Mantenimiento de Beneficiarios"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(v->texto("txtEntidad"), QString());
        QCOMPARE(v->lbl("lblDatosIBAN1")->text(), QString());
    }

    void theBanksOwnEntityIsRefusedWhenPickedWithoutMarkingAnEdit()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // Set here, respuestaBusqueda is what the replaced lookup hands back, and busquedas
        // records the kind of each lookup asked for; the entity button asks for kind 5.
        v->respuestaBusqueda = QStringLiteral("9912");
        v->pulsa("cmdSelEntidad");
        QCOMPARE(v->busquedas, QList<qint16>{5});
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("No está permitido definir cuentas Halvern.")});
        QCOMPARE(v->texto("txtEntidad"), QString());

        v->respuestaBusqueda = QStringLiteral("0049");
        v->pulsa("cmdSelEntidad");
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("0049"));
        // An entity picked from the lookup does not turn Aceptar on, whereas a country picked the
        // same way does, as theCountryLookupsMarkAnEditAndCancelChangesNothing shows.
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
    }

    // In ES0099125678061234567890 the entity is the four digits after ES00, that is 9912. The
    // check also runs while the window loads the account: it empties the entity alone, leaves
    // office 5678 in place and does not count as an edit.
    void theBanksOwnEntityIsRefusedWhenLoaded()
    {
        VentanaBeneficiarios::paises();
        const qint32 id = datos::beneficiario(txt("H1"), QStringLiteral("HALVERN"));
        datos::cuenta(id, txt("ES0099125678061234567890"), txt("ES"));
        QVERIFY(v->abrir());
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("No está permitido definir cuentas Halvern.")});
        QCOMPARE(v->texto("txtEntidad"), QString());
        QCOMPARE(v->texto("txtOficina"), QStringLiteral("5678"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
    }

    // ---- Keys

    void theBoxesFilterTheirKeys_data()
    {
        // Each row gives the box, the beneficiary's country, the keys pressed and what must
        // remain. The country matters to the postcode, which takes digits for ES and also letters
        // for FR. In the entity row, "12a3-45" loses the letter and the dash, and the 5 is refused
        // because 1234 already fills the box.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("paisBeneficiario");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("code: capitals, no apostrophe or asterisk") << "txtCodBen" << "" << "ab'c*1-z" << "ABC1-Z";
        QTest::newRow("name: no asterisk") << "txtNombre" << "" << "d'Or*o" << "d'Oro";
        QTest::newRow("Spanish postcode: digits only") << "txtCP" << "ES" << "28a 01x3" << "28013";
        QTest::newRow("other postcode: capitals, no blank") << "txtCP" << "FR" << "ab 1" << "AB1";
        QTest::newRow("country: letters as capitals") << "txtCodPaisBenef" << "" << "e 1s" << "ES";
        QTest::newRow("entity: four digits") << "txtEntidad" << "" << "12a3-45" << "1234";
        QTest::newRow("one-box account: letters and digits") << "txtDescCuenta" << "" << "fr76 -x9" << "FR76X9";
        QTest::newRow("SWIFT: capitals, no blank") << "txtDirSwift" << "" << "ab cd12" << "ABCD12";
    }

    void theBoxesFilterTheirKeys()
    {
        QFETCH(QString, caja);
        QFETCH(QString, paisBeneficiario);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        VentanaBeneficiarios::paises();
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        // The country goes in before the postcode is typed, since the postcode's filter depends on
        // it.
        v->escribe("txtCodPaisBenef", paisBeneficiario);
        // The bytes are kept in a variable because constData() points into them; a pointer taken
        // from a temporary would be left dangling after its statement.
        const QByteArray nombre = caja.toLatin1();
        // The entity box is on show for a Spanish account and the single box for other countries.
        // US is used for the latter because it brings no prefix that would mix with the keys
        // typed.
        if (caja == QLatin1String("txtEntidad"))
            v->escribe("txtCodPais", QStringLiteral("ES"));
        else if (caja == QLatin1String("txtDescCuenta"))
            v->escribe("txtCodPais", QStringLiteral("US"));
        // Emptied first, so that what remains comes from the typed keys alone.
        v->reescribe(nombre.constData(), QString());
        v->escribe(nombre.constData(), tecleado);
        QCOMPARE(v->texto(nombre.constData()), queda);
    }

    void theSpanishAccountBoxesRefuseADigitWhenFullEvenOverASelection()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        QLineEdit* entidad = v->txt("txtEntidad");
        entidad->setFocus();
        entidad->selectAll();
        // In an ordinary box the digit would replace the selection. Here the length is what
        // counts: 1234 is already full, so the key is refused and no edit begins.
        QTest::keyClick(entidad, Qt::Key_5);
        QCOMPARE(entidad->text(), QStringLiteral("1234"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        // Backspace does get through and marks the edit, which in turn disables adding and
        // deleting until the change is saved or dropped.
        QTest::keyClick(entidad, Qt::Key_Backspace);
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        for (const char* boton : {"cmdAlta", "cmdBaja", "cmdAltaCuenta", "cmdBajaCuenta"})
            QVERIFY2(!v->cmd(boton)->isEnabled(), boton);
    }

    // The editing shortcuts work in the filtered account boxes as in any box. A full entity box
    // still refuses a digit over a selection, so Ctrl+A and Ctrl+X empty it first; the cut is an edit.
    void ctrlAAndCtrlXEmptyTheEntity()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        QLineEdit* entidad = v->txt("txtEntidad");
        entidad->setFocus();
        pulsarControl(entidad, Qt::Key_A);
        pulsarControl(entidad, Qt::Key_X);
        QCOMPARE(entidad->text(), QString());
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        QTest::keyClick(entidad, Qt::Key_5);
        QCOMPARE(entidad->text(), QStringLiteral("5"));
    }

    // Ctrl+A then a digit replaces the IBAN; copy, paste and undo work there too.
    void editingShortcutsInTheIBANBox()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        nuevaCuenta("FR");
        // The digits are added to the FR already in the box, so the text copied below is
        // FR7630006000011234567890189, prefix included.
        v->escribe("txtDescCuenta", QStringLiteral("7630006000011234567890189"));
        QLineEdit* iban = v->txt("txtDescCuenta");
        pulsarControl(iban, Qt::Key_A);
        pulsarControl(iban, Qt::Key_C);
        // This box lets a digit replace the selection, unlike the full entity box, and the prefix
        // goes with the rest.
        QTest::keyClick(iban, Qt::Key_1);
        QCOMPARE(iban->text(), QStringLiteral("1"));
        pulsarControl(iban, Qt::Key_A);
        pulsarControl(iban, Qt::Key_V);
        QCOMPARE(iban->text(), QStringLiteral("FR7630006000011234567890189"));
        // The paste over the selection is undone in one step, which brings the 1 back.
        pulsarControl(iban, Qt::Key_Z);
        QCOMPARE(iban->text(), QStringLiteral("1"));
    }

    // Both keys leave the code as it was, since the box is read-only for an existing beneficiary.
    // They differ in the mark: a letter starts no edit, while Delete does and turns Aceptar on.
    void deleteInTheLockedCodeBoxMarksTheBeneficiary()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        QTest::keyClick(v->txt("txtCodBen"), Qt::Key_X);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QTest::keyClick(v->txt("txtCodBen"), Qt::Key_Delete);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
    }

    // ---- Commands

    void addKeepsTheAccountsListAndEmptiesTheBoxes()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        // The list still holds A1's two accounts although the boxes are empty; a test further down
        // checks that none of them stays chosen.
        QCOMPARE(v->cuentas()->maxRows(), 2);
        for (const char* caja : {"txtCodBen", "txtNombre", "txtCodPais", "txtEntidad", "txtDirSwift"})
            QCOMPARE(v->texto(caja), QString());
        QVERIFY(!v->txt("txtCodBen")->isReadOnly());
        QVERIFY(v->txt("txtCodBen")->hasFocus());
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        QVERIFY(v->fra("fraCuenta")->isEnabled());
        for (const char* boton : {"cmdAlta", "cmdBaja", "cmdAltaCuenta", "cmdBajaCuenta"})
            QVERIFY2(!v->cmd(boton)->isEnabled(), boton);

        // The first entry into the list only closes the new entry.
        v->escribe("txtNombre", QStringLiteral("NUEVO"));
        // The focus is given as if by Tab because a click would also pick a row and load it over
        // the new entry.
        v->beneficiarios()->setFocus(Qt::TabFocusReason);
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("NUEVO"));
        // What was typed stayed in the boxes, so one more key is enough to reopen the edit and
        // turn Aceptar on again.
        v->escribe("txtNombre", QStringLiteral("S"));
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
    }

    void addAccountKeepsTheBeneficiaryAndStartsWithAnEmptyCountry()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->pulsa("cmdAltaCuenta");
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QVERIFY(v->txt("txtCodBen")->isReadOnly());
        QCOMPARE(v->texto("txtCodPais"), QString());
        QCOMPARE(v->texto("txtDirSwift"), QString());
        // The country is empty at this point, so the frame shows the layout it also uses for
        // unknown codes.
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Cuenta"));
        QVERIFY(v->txt("txtCodPais")->hasFocus());
        // The label is empty because the account has no id before it is saved. An old id left here
        // would point at the account shown before.
        QCOMPARE(v->lbl("lblCuenta")->text(), QString());

        // Entering the account list by keyboard closes the entry; the buttons stay off until then.
        v->cuentas()->setFocus(Qt::TabFocusReason);
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QVERIFY(!v->cmd("cmdAltaCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdBajaCuenta")->isEnabled());
    }

    void theCountryLookupsMarkAnEditAndCancelChangesNothing()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // No answer has been set for the lookup, so it ends as if cancelled: the box stays empty
        // and no edit is marked.
        v->pulsa("cmdSelPaisBenef");
        QCOMPARE(v->texto("txtCodPaisBenef"), QString());
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());

        v->respuestaBusqueda = QStringLiteral("FR");
        v->pulsa("cmdSelPaisBenef");
        QCOMPARE(v->texto("txtCodPaisBenef"), QStringLiteral("FR"));
        QCOMPARE(v->lbl("lblDescPaisBenef")->text(), QStringLiteral("FRANCIA"));
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());

        v->respuestaBusqueda = QStringLiteral("DE");
        v->pulsa("cmdSelPais");
        // Three lookups of kind 1 have been asked for, counting the cancelled one; the
        // beneficiary's country and the account's country share that kind.
        QCOMPARE(v->busquedas, (QList<qint16>{1, 1, 1}));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("DE"));
        // A picked country must act like a typed one, with the DE prefix and the IBAN caption.
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("DE"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("IBAN"));
    }

    void theProgramsLookupDialogPicksTheCountry()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // Puts the program's own dialog in place of the scripted answer the other tests use, so
        // that the window and the real lookup are tried together.
        v->frm->setBusqueda(strElegirEnBusquedas);
        bool blnElegido = false;
        // The dialog runs its own event loop inside pulsa(), which does not return until the
        // dialog closes. The choice has to be scheduled beforehand; the timer then fires within
        // that loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialogo = qobject_cast<FrmBusquedas*>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            auto* lista = dialogo->findChild<SpreadGrid*>(QStringLiteral("sprBusqueda"));
            for (int fila = 1; lista && fila <= lista->maxRows(); ++fila) {
                if (lista->text(2, fila) == u"FR") {
                    v->clicCelda(lista, 2, fila);
                    blnElegido = true;
                }
            }
            // Accept is pressed even if FR was not in the list, so that the dialog closes and
            // blnElegido reports the failure instead of the test hanging.
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        v->pulsa("cmdSelPaisBenef");
        QVERIFY(blnElegido);
        QCOMPARE(v->texto("txtCodPaisBenef"), QStringLiteral("FR"));
        QCOMPARE(v->lbl("lblDescPaisBenef")->text(), QStringLiteral("FRANCIA"));
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        // The dialog must be gone once it has answered; otherwise one would pile up under the
        // window at each lookup.
        QVERIFY(v->frm->findChildren<FrmBusquedas*>().isEmpty());
    }

    void theSwiftDirectoryPageOpensOnlyAWebAddressWithAConnection()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->pulsa("cmdDirSwift");
        // The fake desktop notes the address instead of opening a browser.
        QCOMPARE(v->desktop.opened, QStringList{QStringLiteral("https://www.swift.com/bsl/")});
        QVERIFY(v->mensajes().shown().isEmpty());

        v->desktop.connected = false;
        v->pulsa("cmdDirSwift");
        QCOMPARE(v->mensajes().last().text, QStringLiteral("No se ha podido mostrar la página."));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Sin conexión"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));

        // The connection is still off here, yet the message is about the address: the address is
        // checked first. An empty one, one of blanks and one that is not a web address are refused
        // alike.
        for (const QString& direccion : {QString(), QStringLiteral("  "), QStringLiteral("file:///etc/passwd")}) {
            gstrURLDirSwift = direccion;
            v->pulsa("cmdDirSwift");
            QCOMPARE(v->mensajes().last().text, QStringLiteral("Falta información, revise el fichero INI."));
            QCOMPARE(v->mensajes().last().title, QStringLiteral("Mantenimiento de Beneficiarios"));
        }
        QCOMPARE(v->desktop.opened.size(), 1);
        // One message for the missing connection and three for the addresses. The page was opened
        // once, at the start, before either problem.
        QCOMPARE(v->mensajes().shown().size(), 4);
    }

    void withTheCountriesEmptiedTheAccountsCannotBeEdited()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // The table is emptied while the window is open, so the click on the row that follows must
        // look at the countries again rather than rely on what was found on opening.
        gobjConexion->Execute("DELETE FROM Paises");
        v->clicCelda(v->beneficiarios(), 1, 1);
        QCOMPARE(v->cuentas()->maxRows(), 2);
        QVERIFY(!v->fra("fraCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdAltaCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdBajaCuenta")->isEnabled());
        // Deleting a beneficiary needs no country, so that command stays available while the
        // account commands are off.
        QVERIFY(v->cmd("cmdBaja")->isEnabled());
        v->pulsa("cmdAlta");
        QVERIFY(!v->fra("fraCuenta")->isEnabled());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- Closing

    void closingAfterAnEditAsks()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        v->escribe("txtDirSwift", QStringLiteral("X"));
        // Answering No must leave the window open with its edit, which is why the question comes
        // back on the next attempt.
        v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdCancelar");
        QVERIFY(v->frm->isVisible());
        QCOMPARE(v->mensajes().last().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        QCOMPARE(v->mensajes().last().buttons(), int(Msg::YesNo));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Question));

        v->mensajes().queueAnswer(Msg::Yes);
        // The Escape key takes the same path as the Cancel button, question included, which makes
        // two messages in all.
        QTest::keyClick(v->txt("txtNombre"), Qt::Key_Escape);
        QVERIFY(!v->frm->isVisible());
        QCOMPARE(v->mensajes().shown().size(), 2);
    }

    void closingWithoutAQuestion_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("nothing edited") << 0;
        QTest::newRow("add, nothing typed") << 1;
        QTest::newRow("inactivity close-down") << 2;
    }

    void closingWithoutAQuestion()
    {
        QFETCH(int, caso);
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        if (caso == 1)
            v->pulsa("cmdAlta");
        if (caso == 2) {
            v->escribe("txtNombre", QStringLiteral("X"));
            // The value -1 stands for a close-down by inactivity. The name has been edited, but no
            // one is there to answer, so the window must close without asking.
            glngMinutosInactivo = -1;
        }
        // Uses the window's own close rather than the Cancel button, so that the rule is checked
        // on that path as well.
        v->frm->close();
        QVERIFY(!v->frm->isVisible());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- The opener

    void theOpenerRefusesWithoutCountries()
    {
        // One beneficiary and no countries, so the refusal can only come from the missing
        // countries and not from an empty database.
        datos::beneficiario(txt("A1"));
        QWidget principal;
        principal.setWindowTitle(QStringLiteral("Quelmar - Principal"));
        AbrirMantenimientoBeneficiarios(&principal);
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->mensajes().last().text, QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\r"
                                                           "dar de alta ni modificar Beneficiarios.\r"
                                                           "Importe el fichero de países."));
        // The box takes its title from the calling window, since the maintenance window is not
        // created in this case.
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar - Principal"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
        QVERIFY(principal.findChildren<FrmMtoBeneficiarios*>().isEmpty());
    }

    void theOpenerShowsTheWindowModally()
    {
        CuatroBeneficiarios datos;
        QWidget principal;
        bool visto = false;
        // The opener blocks until the modal window closes, so the check is scheduled first and
        // runs inside that window's event loop.
        QTimer::singleShot(0, this, [&] {
            auto* ventana = qobject_cast<FrmMtoBeneficiarios*>(QApplication::activeModalWidget());
            visto = ventana && ventana->isModal() && ventana->findChild<QLineEdit*>(QStringLiteral("txtCodBen"))->text() == u"A1";
            // The window is closed even when the check has failed, or the opener would not return
            // and the test would hang.
            if (ventana)
                ventana->reject();
        });
        AbrirMantenimientoBeneficiarios(&principal);
        QVERIFY(visto);
        QVERIFY(principal.findChildren<FrmMtoBeneficiarios*>().isEmpty());
    }

    // Whatever moves the user through a list, the beneficiary and the account highlighted are the
    // current ones, the ones the boxes show with the beneficiary's own accounts listed, and the
    // ones a delete answered Yes removes. Each gesture starts from the second row.
    void everyGestureLeavesTheHighlightedRecordTheOneShownAndDeleted_data()
    {
        filasDeGestos({{"sprBeneficiarios", true}, {"sprCuentas"}});
    }

    // The gesture is made first, then the beneficiary and account that should be current are
    // worked out from it, and finally these are compared with both lists, the labels, the boxes
    // and the row that a delete removes. A difference between any two of them would mean deleting
    // a record other than the one on show.
    void everyGestureLeavesTheHighlightedRecordTheOneShownAndDeleted()
    {
        QFETCH(QString, rejilla);
        QFETCH(Gesto, gesto);
        CuatroBeneficiarios datos;
        // A third account gives the account list a row below the second, so that the downward
        // gestures have somewhere to go. It is stored last and listed last.
        const qint32 idCuentaDE = datos::cuenta(datos.a1, ibanDE(), QStringLiteral("DE"));
        QVERIFY(v->abrir());
        const bool cuentas = rejilla == QLatin1String("sprCuentas");
        SpreadGrid* grid = cuentas ? v->cuentas() : v->beneficiarios();
        // Beneficiaries A1 to D4 by code; A1's accounts ES, FR and DE.
        v->clicCelda(grid, 1, 2);
        // A false result means that the gesture is not one the grid can make by itself. The
        // searches and the reload are then carried out here through the window's own controls.
        if (!gestoDeRejilla(grid, gesto, 1, cuentas ? 1 : 2)) {
            if (gesto == Gesto::BuscarHalla || gesto == Gesto::BuscarNoHalla) {
                v->escribe("txtBuscar", gesto == Gesto::BuscarHalla ? QStringLiteral("daniel") : QStringLiteral("nadie"));
                v->pulsa("CmdBuscar");
            } else if (cuentas) {
                // The beneficiary shown again lists its accounts anew.
                v->clicCelda(v->beneficiarios(), 1, 1);
            } else {
                // Saving an edit reloads the beneficiary list. The name becomes "BERTA X" and the
                // code does not change, so B2 stays in row 2, and the queued Yes answers the
                // question put on saving.
                v->escribe("txtNombre", QStringLiteral(" X"));
                v->mensajes().queueAnswer(Msg::Yes);
                v->pulsa("cmdAceptar");
            }
        }

        // A1 and its Spanish account are the first rows. They remain the expected records for the
        // gestures that lead to the top and are not singled out below.
        qint32 beneficiario = datos.a1;
        qint32 cuenta = datos.idCuentaES;
        // From row 2, the two steps down reach row 3, which is C3, and Ctrl+End reaches row 4, D4.
        // In the account list row 3 is also the last, so all three gestures end on the German
        // account.
        const bool movida = gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo || gesto == Gesto::CtrlFin;
        if (!cuentas) {
            if (movida)
                beneficiario = gesto == Gesto::CtrlFin ? datos.d4 : datos.c3;
            else if (gesto == Gesto::BuscarHalla)
                beneficiario = datos.d4;
            else if (gesto == Gesto::BuscarNoHalla || gesto == Gesto::Recarga || gesto == Gesto::CtrlClic)
                beneficiario = datos.b2;
        } else if (movida || gesto == Gesto::Cabecera) {
            // DE… comes first by number.
            cuenta = idCuentaDE;
        } else if (gesto == Gesto::CtrlClic) {
            // Ctrl+click keeps the row it started from, the French account in row 2. The reload is
            // different: showing the beneficiary again returns to its first account, which is the
            // default set above.
            cuenta = datos.idCuentaFR;
        }
        if (gesto == Gesto::BuscarNoHalla)
            QCOMPARE(v->mensajes().last().text, LoadResString(10836));
        VERIFY_RESALTADO_ES_ACTUAL(v->beneficiarios());
        QCOMPARE(v->beneficiarios()->currentRecord().toInt(), beneficiario);
        QCOMPARE(v->lbl("lblCodBen")->text(), QString::number(beneficiario));
        QCOMPARE(v->texto("txtCodBen"), v->beneficiarios()->text(1, v->beneficiarios()->activeRow()));
        // Asks the database who owns each account listed, so that accounts left over from the
        // beneficiary shown before would be caught.
        for (int fila = 1; fila <= v->cuentas()->maxRows(); ++fila)
            QCOMPARE(datos::cuantos("SELECT IdBeneficiario FROM Cuentas_Beneficiario WHERE IdCuenta = ?",
                                    {v->cuentas()->rowId(fila)}),
                     qlonglong(beneficiario));
        if (beneficiario == datos.a1) {
            VERIFY_RESALTADO_ES_ACTUAL(v->cuentas());
            QCOMPARE(v->cuentas()->currentRecord().toInt(), cuenta);
            QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(cuenta));
        } else {
            // The other three beneficiaries have no accounts, so nothing in that list may look
            // chosen.
            QVERIFY(resaltados(v->cuentas()).isEmpty());
        }
        // Moving through the lists must leave no edit pending; with one, the delete buttons
        // pressed below would be disabled.
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());

        v->mensajes().queueAnswer(Msg::Yes);
        if (cuentas) {
            v->pulsa("cmdBajaCuenta");
            // The two counts go together: the expected record is gone, and out of three accounts
            // two remain, so nothing else went with it. The beneficiaries are checked the same
            // way, three out of four.
            QCOMPARE(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {cuenta}), 0);
            QCOMPARE(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
        } else {
            v->pulsa("cmdBaja");
            QCOMPARE(datos::cuantos("SELECT count(*) FROM Beneficiarios WHERE IdBeneficiario = ?", {beneficiario}), 0);
            QCOMPARE(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 3);
        }
    }

    // A new beneficiary has no account: Alta leaves none of the one shown before highlighted nor
    // current.
    void addLeavesNoAccountChosen()
    {
        CuatroBeneficiarios datos;
        QVERIFY(v->abrir());
        // The second account is chosen first, so that there is a highlighted row, a current record
        // and an id label for the add command to clear.
        v->clicCelda(v->cuentas(), 1, 2);
        QCOMPARE(v->cuentas()->currentRecord().toInt(), datos.idCuentaFR);
        v->pulsa("cmdAlta");
        QCOMPARE(v->cuentas()->maxRows(), 2);
        QVERIFY(resaltados(v->cuentas()).isEmpty());
        // The highlight and the current record are checked apart, because clearing the highlight
        // alone would leave an account that a later command could still act on.
        QVERIFY(!v->cuentas()->currentRecord().isValid());
        QCOMPARE(v->lbl("lblCuenta")->text(), QString());
        // The account's caption shows whole.
        const QLabel* rotulo = v->lbl("lblEntidad");
        QVERIFY(rotulo->isVisible());
        // Compares the width of the text in the label's own font with the room inside it, so a
        // caption cut off at its end would fail.
        QVERIFY(rotulo->contentsRect().width() >= rotulo->fontMetrics().horizontalAdvance(rotulo->text()));
        v->foto(QStringLiteral("FrmMtoBeneficiarios-alta"));
    }

private:
    // 0 the button, 1 Enter in the search box, 2 F3 in the list.
    void buscar(ManeraDeBuscar manera)
    {
        // The text to look for must already be in the search box; this helper presses the button
        // or key and types nothing itself.
        buscarDeManera(manera, v->cmd("CmdBuscar"), v->txt("txtBuscar"), v->beneficiarios());
    }

    // A new account of the beneficiary shown, its country typed.
    void nuevaCuenta(const char* pais)
    {
        // The command comes first because it empties the country box. A beneficiary has to be on
        // show, as the button is disabled otherwise. Typing the country is what lays out the
        // frame; an empty one leaves the layout the command has set.
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", QString::fromLatin1(pais));
    }

    // Holds the window together with its messages and scripted answers. It is valid between init()
    // and cleanup(), and frm can be used once abrir() has succeeded.
    std::unique_ptr<VentanaBeneficiarios> v;
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included here
// at the end, after the declaration it refers to.
QTEST_MAIN(TstFrmMtoBeneficiarios)
#include "tst_frmmtobeneficiarios.moc"
