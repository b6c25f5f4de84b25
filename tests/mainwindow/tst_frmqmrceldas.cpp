// The edits in the main window's cells: an order's amount and a batch's description, the keys
// they take, how each way of ending an edit checks and stores it, and what the user is told.

#include "VentanaRemesas.h"

#include "orders/FrmMantenimientoOrdenes.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <unistd.h>

namespace {

// Answers from the script while a window of its own holds the focus, as a real message box does,
// and gives the window that was active back its activation when it closes.
class CajaConFoco : public Messages
{
public:
    // Keeps a reference to the script, so the script must outlive this object; queued answers and
    // the record of shown boxes stay in the script.
    explicit CajaConFoco(ScriptedMessages& guion)
        : m_guion(guion)
    {
    }

    // Opens a real dialog, waits for it to become active, asks the script for the answer while it
    // is still open, then destroys it and reactivates the window that was active before.
    int show(const QString& text, int style, const QString& title) override
    {
        // Read before the dialog opens: afterwards the active window would be the dialog itself.
        QWidget* activa = QApplication::activeWindow();
        int respuesta = 0;
        {
            // The inner block ends the dialog's life before the earlier window is activated again,
            // as when a user closes a message box.
            QDialog caja;
            caja.show();
            caja.activateWindow();
            // The wait stands left of the || so that it runs on each call; the old value on the
            // right only keeps a success from an earlier call.
            tomoElFoco = QTest::qWaitForWindowActive(&caja) || tomoElFoco;
            respuesta = m_guion.show(text, style, title);
        }
        // Null when no window of the application was active; then there is nothing to give the
        // focus back to and the flag keeps its value.
        if (activa) {
            activa->activateWindow();
            devolvioElFoco = QTest::qWaitForWindowActive(activa);
        }
        return respuesta;
    }

    bool tomoElFoco = false;
    bool devolvioElFoco = false;

private:
    ScriptedMessages& m_guion;
};

// Counts the modal windows opened while it lives, and closes each as soon as it shows.
class CierraModales : public QObject
{
public:
    CierraModales()
    {
        m_timer.setInterval(5);
        // The timer ticks inside the nested event loop of a modal dialog too, so a dialog that
        // would otherwise block the test is closed from here.
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Counts ticks that find a modal window, so one that stayed open after close()
                // would count again. A result of 0 is therefore the exact statement: no tick saw a
                // modal.
                ++abiertas;
                modal->close();
            }
        });
        m_timer.start();
    }

    int abiertas = 0;

private:
    QTimer m_timer;
};

// The ways an edit in a cell ends.
enum FinEdicion { DobleClic, SalirDeLaCelda, Intro };

} // namespace

// Grid 0 lists the batches and grid 1 the orders of the chosen batch. Grid calls take column then
// row, both from 1, while the model takes row then column, both from 0: the first order's amount
// is text(3, 1) in the grid and cellNumber(0, 2) in the model.
class TstFrmQMRCeldas : public VentanaRemesas
{
    Q_OBJECT

private:
    // Edits the amount cell of a row and leaves it with Tab.
    void editarImporte(frmQMR* v, int fila, const QString& texto)
    {
        SpreadGrid* grid = v->sprGrid(1);
        // Calls the handler directly with grid, column and row, so the edit opens without a real
        // mouse event or an active window.
        v->sprGrid_DblClick(1, 3, fila);
        auto* caja = cajaCelda(grid);
        QVERIFY(caja);
        // The box is emptied and filled with insert(), which sends no key events. The text arrives
        // whole, past the filter on the keys, so the check made on leaving the cell is what gets
        // tested.
        caja->selectAll();
        caja->del();
        caja->insert(texto);
        QTest::keyClick(caja, Qt::Key_Tab);
    }

    // Ends the edit in the box one of the ways the user can.
    static void terminarEdicion(QLineEdit* caja, FinEdicion fin)
    {
        switch (fin) {
        case DobleClic: dobleClic(caja); break;
        case SalirDeLaCelda: QTest::keyClick(caja, Qt::Key_Tab); break;
        case Intro: QTest::keyClick(caja, Qt::Key_Return); break;
        }
    }

    // The texts of the boxes shown so far.
    QStringList mostrados() const
    {
        // In the order shown. Comparing the whole list with the expected one checks the number of
        // boxes as well as their texts, so an extra box fails the test.
        QStringList textos;
        for (const ScriptedMessages::Shown& mostrado : m_ui->messages.shown())
            textos << mostrado.text;
        return textos;
    }

private Q_SLOTS:
    void anAmountEditedInItsCellIsCheckedWhenTheCellIsLeft_data()
    {
        // antes is the amount stored at the start and guardado the one expected at the end, both
        // in the database and in the cell. An empty mensaje means the change is accepted without a
        // box.
        QTest::addColumn<double>("antes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("guardado");
        QTest::newRow("negative") << 100.0 << QStringLiteral("-5") << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo.") << 100.0;
        QTest::newRow("zero") << 100.0 << QStringLiteral("0") << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser 0.") << 100.0;
        // When the stored amount is itself not above 0, a new amount that is not above 0 either
        // gets a different text from the one for an order that had a valid amount.
        QTest::newRow("negative to negative") << -5.0 << QStringLiteral("-7") << QStringLiteral("El importe del pago es erróneo, debe ser mayor de 0.") << -5.0;
        QTest::newRow("zero to zero") << 0.0 << QStringLiteral("0") << QStringLiteral("El importe del pago es erróneo, debe ser mayor de 0.") << 0.0;
        QTest::newRow("zero to 25") << 0.0 << QStringLiteral("25") << QString() << 25.0;
        // 1000 at 0,92 is exactly 920, so reaching the limit is already refused, although the text
        // speaks of an amount greater than it.
        QTest::newRow("at the minimum without data") << 100.0 << QStringLiteral("1000")
                                                     << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser mayor de 920 €,\r\n"
                                                                       "ya que el Pago no tiene información de Indicador de Estado o la tiene errónea.")
                                                     << 100.0;
        // Rounded to cents before the checks: 999,996 is 1000,00 (920 at 0,92), and 0,004 is 0.
        QTest::newRow("at the minimum once rounded to cents") << 100.0 << QStringLiteral("999,996")
                                                              << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser mayor de 920 €,\r\n"
                                                                                "ya que el Pago no tiene información de Indicador de Estado o la tiene errónea.")
                                                              << 100.0;
        QTest::newRow("zero once rounded to cents") << 100.0 << QStringLiteral("0,004")
                                                    << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser 0.") << 100.0;
        // 999,994 becomes 999,99, and 999,99 x 0,92 is 919,99, just under 920: the change is
        // stored, as rounded and not as typed.
        QTest::newRow("below the minimum once rounded to cents") << 100.0 << QStringLiteral("999,994") << QString() << 999.99;
    }
    void anAmountEditedInItsCellIsCheckedWhenTheCellIsLeft()
    {
        QFETCH(double, antes);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QFETCH(double, guardado);
        qint32 id = 0;
        frmQMR* v = mostrar([&] {
            // A second batch keeps the batch check out of the way.
            id = orden(remesa(QStringLiteral("A")), 2, antes, QStringLiteral("840"));
        });
        // The limit is a global held as text, and the refusal quotes it: 920 €.
        gstrValorMinimoIndicador = QStringLiteral("920");
        // Choosing the batch's node fills the order grid; before that there is no amount cell to
        // edit.
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        editarImporte(v, 1, texto);
        if (mensaje.isEmpty()) {
            QCOMPARE(int(m_ui->messages.shown().size()), 0);
        } else {
            // Checked first because ultimo() needs a box to return. Only the last box is compared
            // here.
            QVERIFY(!m_ui->messages.shown().isEmpty());
            QCOMPARE(ultimo().text, mensaje);
        }
        // The database and the grid are checked separately: a refused change must be undone in the
        // cell as well. No row expects -99, so a cell without a number fails the comparison.
        QCOMPARE(valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble(), guardado);
        QCOMPARE(v->sprGrid(1)->spreadModel()->cellNumber(0, 2).value_or(-99), guardado);
    }

    void anotherActiveOrderAtZeroUndoesTheChange()
    {
        // The new amount, 50, is valid by itself. The refusal comes from the other active order of
        // the same batch, whose amount is 0, so the check looks beyond the edited row.
        qint32 id = 0;
        frmQMR* v = mostrar([&] {
            const qint32 r = remesa(QStringLiteral("A"));
            id = orden(r, 1, 100.0);
            orden(r, 1, 0.0);
        });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        // The row is looked up by id because it depends on the grid's sort; rowOfId counts from 0
        // and the grid's rows from 1.
        const int fila = v->sprGrid(1)->spreadModel()->rowOfId(qlonglong(id)) + 1;
        editarImporte(v, fila, QStringLiteral("50"));
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque se generarían Pagos con importe inferior o igual a 0 €."));
        QCOMPARE(valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble(), 100.0);
    }

    void theAmountKeys()
    {
        // The stored 12.5 opens in the box with a decimal comma and two decimals, which the cursor
        // positions below depend on.
        frmQMR* v = mostrar([] { orden(remesa(QStringLiteral("A")), 2, 12.5); });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        v->sprGrid_DblClick(1, 3, 1);
        auto* caja = cajaCelda(v->sprGrid(1));
        QVERIFY(caja);
        QCOMPARE(caja->text(), QStringLiteral("12,50"));
        caja->setCursorPosition(0);
        // The text already has its separator, so the key adds none and moves the cursor past it:
        // in "12,50" from 0 to 3, behind the comma.
        QTest::keyClicks(caja, QStringLiteral(","));
        QCOMPARE(caja->cursorPosition(), 3);
        // The sign goes to the front wherever the cursor is, here at 3, and "+" takes it away
        // again.
        QTest::keyClicks(caja, QStringLiteral("-"));
        QCOMPARE(caja->text(), QStringLiteral("-12,50"));
        QTest::keyClicks(caja, QStringLiteral("+"));
        QCOMPARE(caja->text(), QStringLiteral("12,50"));
        // setText goes round the key filter and leaves ten digits, the most the keys allow. The
        // eleventh digit is then ignored, and so is a letter.
        caja->setText(QStringLiteral("1234567890"));
        caja->setCursorPosition(10);
        QTest::keyClicks(caja, QStringLiteral("1"));
        QCOMPARE(caja->text(), QStringLiteral("1234567890"));
        QTest::keyClicks(caja, QStringLiteral("x"));
        QCOMPARE(caja->text(), QStringLiteral("1234567890"));
        // Ended by a second double-click: the rules of leaving the cell.
        caja->setText(QStringLiteral("-3"));
        // The -3 is still only in the box: this double-click ends the edit, the negative amount is
        // refused in one box and 12.5 stays stored.
        QTest::mouseDClick(caja, Qt::LeftButton);
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo."));
        QCOMPARE(valor("SELECT Importe FROM Ordenes").toDouble(), 12.5);
    }

    void enterInAnEditedCellEndsTheEditAsLeavingItAndOpensNothing_data()
    {
        // rejilla is 0 for the batches and 1 for the orders. guardado is text, so that an amount
        // and a description can share the column.
        QTest::addColumn<int>("rejilla");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("order amount") << 1 << QStringLiteral("250") << QStringLiteral("250");
        // Leaving the cell doubles the apostrophe and turns "|" into "/".
        QTest::newRow("batch description") << 0 << QStringLiteral(" O'Neill|1 ") << QStringLiteral("O''Neill/1");
    }
    void enterInAnEditedCellEndsTheEditAsLeavingItAndOpensNothing()
    {
        QFETCH(int, rejilla);
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        int editores = 0;
        // Replaces the order editor with a counter. If the Enter that ends the edit also reached
        // the grid as a command on the row, the editor would be asked for and counted.
        frmQMR::setAbridorEditorOrdenes([&editores](QWidget*, const PeticionEditorOrden&) { ++editores; });
        frmQMR* v = mostrarActiva(rejilla == 1, [] { orden(remesa(QStringLiteral("Vieja")), 1, 100.0); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        // The amount is column 3 of the order grid, the description column 2 of the batch grid.
        QLineEdit* caja = editarCelda(grid, rejilla == 1 ? 3 : 2, 1);
        QVERIFY(caja);
        teclear(caja, texto);
        // Created before the key press so that its timer is already running when Enter is handled.
        const CierraModales modales;
        QTest::keyClick(caja, Qt::Key_Return);
        // The box may go away only after the key event returns, so this waits with the event loop
        // running, which also lets the timer above look for a modal window.
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(valor(rejilla == 1 ? "SELECT Importe FROM Ordenes" : "SELECT Descripcion FROM Remesas").toString(), guardado);
        QCOMPARE(editores, 0);
        QCOMPARE(modales.abiertas, 0);
        QCOMPARE(int(m_ui->messages.shown().size()), 0);
    }

    void theModifyCommandEndsAnOpenEditBeforeTheEditorShowsTheOrder()
    {
        // Opens the real editor, since the test reads what it shows; the tests that only count
        // requests put a stub here.
        frmQMR::setAbridorEditorOrdenes([](QWidget* parent, const PeticionEditorOrden& peticion) {
            AbrirModificarOrden(parent, peticion.IdRemesa, peticion.IdOrden);
        });
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        QLineEdit* caja = editarCelda(v->sprGrid(1), 3, 1);
        QVERIFY(caja);
        // Typed and not ended: 250 exists only in the box when the command is triggered, while 100
        // is still stored.
        teclear(caja, QStringLiteral("250"));
        QString mostrado;
        // Starts as true so that the check below fails if the lambda never gets to set it.
        bool edicionAbierta = true;
        // Set up before the command, because trigger() does not return while the modal editor is
        // open; the lambda runs in the editor's own event loop.
        QTimer::singleShot(0, this, [&] {
            QWidget* editor = QApplication::activeModalWidget();
            QVERIFY(editor);
            mostrado = editor->findChild<QLineEdit*>(QStringLiteral("txtImporte"))->text();
            edicionAbierta = cajaCelda(v->sprGrid(1)) != nullptr;
            // Cancelling makes sure the editor stores nothing, so the 250 found at the end can
            // only come from the cell's edit.
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cmdxCancelar")), Qt::LeftButton);
        });
        v->accion(QStringLiteral("mnuEdicion_Modificacion"))->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // 250,00 and not 100,00: the edit was stored before the editor read the order.
        QCOMPARE(mostrado, QStringLiteral("250,00"));
        QVERIFY(!edicionAbierta);
        QCOMPARE(importeGuardado(id), 250.0);
    }


    // Another program holds the database's write lock: the description is not stored, and the
    // grid shows the stored one again, as after a refusal.
    void aDescriptionWhoseSaveFailsShowsTheStoredOneAgain_data()
    {
        // The ending travels as an int and is turned back into a FinEdicion when used, so the enum
        // need not be registered as a metatype.
        QTest::addColumn<int>("fin");
        QTest::newRow("double-click") << int(DobleClic);
        QTest::newRow("leaving the cell") << int(SalirDeLaCelda);
        QTest::newRow("Enter") << int(Intro);
    }
    void aDescriptionWhoseSaveFailsShowsTheStoredOneAgain()
    {
        QFETCH(int, fin);
        frmQMR* v = mostrarActiva(false, [] { remesa(QStringLiteral("Vieja")); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        QLineEdit* caja = editarCelda(grid, 2, 1);
        QVERIFY(caja);
        teclear(caja, QStringLiteral("Nueva"));
        const std::unique_ptr<platform::Database> otro = platform::Database::open(gstrRutaBBDD, TestDatabase::key());
        // BEGIN IMMEDIATE takes SQLite's write lock at once without writing a row. The window can
        // still read, which it needs to show the stored description again, but not save.
        otro->execute("BEGIN IMMEDIATE");
        terminarEdicion(caja, FinEdicion(fin));
        QTRY_VERIFY(!cajaCelda(grid));
        // Released only once the box is gone, so that the save meets the lock whichever way the
        // edit ended.
        otro->execute("ROLLBACK");
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos."));
        QCOMPARE(ultimo().title, QStringLiteral("Quelmar"));
        // A busy database is told as information; the refusal for a second file name, tested
        // below, uses the exclamation icon.
        QCOMPARE(ultimo().icon(), int(Msg::Information));
        // Grid, database and tree are checked apart, because the new text could stay behind in one
        // of them after the failed save.
        QCOMPARE(grid->text(2, 1), QStringLiteral("Vieja"));
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Vieja"));
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Vieja"));
    }

    // A database file given a second name while the window is open: an edited description or
    // amount is refused in the box every window shows that refusal in; nothing is stored, and the
    // cell and the tree show what is stored.
    void anEditRefusedForASecondNameOfTheFileIsToldInTheOneBox_data()
    {
        QTest::addColumn<int>("rejilla");
        QTest::addColumn<QString>("teclas");
        QTest::newRow("description") << 0 << QStringLiteral("Nueva");
        QTest::newRow("amount") << 1 << QStringLiteral("25");
    }
    void anEditRefusedForASecondNameOfTheFileIsToldInTheOneBox()
    {
        QFETCH(int, rejilla);
        QFETCH(QString, teclas);
        // One deactivated order in one batch serves both rows: the description and the amount can
        // each be checked as untouched whichever was edited.
        frmQMR* v = mostrarActiva(rejilla == 1, [] { orden(remesa(QStringLiteral("Vieja")), 2, 12.5); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        const int columna = rejilla == 0 ? 2 : 3;
        // The cell's text before the edit, formatted as the grid shows it, so the final comparison
        // needs no format of its own.
        const QString antes = grid->text(columna, 1);
        QLineEdit* caja = editarCelda(grid, columna, 1);
        QVERIFY(caja);
        teclear(caja, teclas);
        // The canonical path, with symbolic links resolved, is the one the expected refusal names.
        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        // In the same folder because a hard link cannot cross file systems.
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        // The link is made after the window has opened and the text is typed, so it is the save
        // that must notice it. link() returns 0 on success.
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        terminarEdicion(caja, SalirDeLaCelda);
        QTRY_VERIFY(!cajaCelda(grid));
        // Removed before the comparisons, so a failed one does not leave the second name behind.
        QVERIFY(QFile::remove(otro));
        QCOMPARE(mostrados(), QStringList{rechazoPorOtrosNombres(fichero, QStringLiteral("El cambio no se ha guardado."))});
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        QCOMPARE(ultimo().title, v->windowTitle());
        // Both values are checked in both rows: a refused description must not touch the amount,
        // nor the other way round.
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Vieja"));
        QCOMPARE(valor("SELECT Importe FROM Ordenes").toDouble(), 12.5);
        QCOMPARE(grid->text(columna, 1), antes);
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Vieja"));
    }

    void escThenNoLeavesTheEditOpenAndStoresNothing()
    {
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(1);
        // A QPointer turns null when its box is destroyed, so the checks after Esc can tell the
        // same box from one opened anew.
        const QPointer<QLineEdit> caja = editarCelda(grid, 3, 1);
        QVERIFY(caja);
        // The test is about losing and regaining the focus, so the box must really hold it first.
        QTRY_VERIFY(caja->hasFocus());
        teclear(caja, QStringLiteral("250"));
        CajaConFoco pregunta(m_ui->messages);
        // Takes the place of the script only around the Esc key. Answers still come from
        // m_ui->messages, so queueAnswer and shown() work as in the other tests.
        Messages::install(&pregunta);
        m_ui->messages.queueAnswer(Msg::No);
        QTest::keyClick(caja, Qt::Key_Escape);
        // Restored before the first check: a failed check returns at once and would leave a
        // destroyed local object installed.
        Messages::install(&m_ui->messages);
        // Without both flags the test could pass although the focus never moved, and would then
        // say nothing about an edit that loses it.
        QVERIFY(pregunta.tomoElFoco);
        QVERIFY(pregunta.devolvioElFoco);
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("¿Desea salir de la Aplicación?"));
        // Losing the focus to the question must not count as leaving the cell: 100 is still stored
        // while the box holds 250.
        QCOMPARE(importeGuardado(id), 100.0);
        QVERIFY(caja);
        QCOMPARE(cajaCelda(grid), caja.data());
        QCOMPARE(caja->text(), QStringLiteral("250"));
        // The edit goes on and ends as any other.
        QTest::keyClick(caja, Qt::Key_Tab);
        // Tab stores within its own key event, so the amount can be read right after it.
        QCOMPARE(importeGuardado(id), 250.0);
    }

    void theSeparatorKeyInAnAmountWithoutOneTypesTheSeparator_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::newRow("point") << QStringLiteral("2000.5");
        QTest::newRow("comma") << QStringLiteral("2000,5");
    }
    void theSeparatorKeyInAnAmountWithoutOneTypesTheSeparator()
    {
        QFETCH(QString, teclas);
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        QLineEdit* caja = editarCelda(v->sprGrid(1), 3, 1);
        QVERIFY(caja);
        // The typed text replaces the old amount, so the first separator key finds none to jump
        // to. Point and comma both come out as a comma: "2000.5" reads "2000,5".
        teclear(caja, teclas);
        QCOMPARE(caja->text(), QStringLiteral("2000,5"));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(int(m_ui->messages.shown().size()), 0);
        QCOMPARE(importeGuardado(id), 2000.5);
        // The cell shows the group separator and two decimals that were not typed.
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("2.000,50"));
    }

    void aPastedAmountIsStoredAsTypedOrRefused_data()
    {
        // Pasted text does not pass through the keys one by one, so what they would have stopped
        // has to be refused when the edit ends: the letter in 1e5, which would otherwise read as a
        // number, and the eleventh digit.
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("a point as the separator") << QStringLiteral("2000.50") << 2000.5 << false;
        QTest::newRow("an exponent") << QStringLiteral("1e5") << 100.0 << true;
        QTest::newRow("eleven digits") << QStringLiteral("12345678901") << 100.0 << true;
    }
    void aPastedAmountIsStoredAsTypedOrRefused()
    {
        QFETCH(QString, pegado);
        QFETCH(double, guardado);
        QFETCH(bool, rechazado);
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        QGuiApplication::clipboard()->setText(pegado);
        SpreadGrid* grid = v->sprGrid(1);
        QLineEdit* caja = editarCelda(grid, 3, 1);
        QVERIFY(caja);
        pulsarControl(caja, Qt::Key_V);
        QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(!cajaCelda(grid));
        // A refused paste gives exactly one box and an accepted one none.
        QCOMPARE(mostrados(), rechazado ? QStringList{QStringLiteral("El Importe introducido tiene un formato incorrecto")} : QStringList());
        QCOMPARE(importeGuardado(id), guardado);
        QCOMPARE(grid->spreadModel()->cellNumber(0, 2).value_or(-99), guardado);
    }

    void anAmountEditIsCheckedAlikeHoweverItEnds_data()
    {
        QTest::addColumn<int>("fin");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<QString>("mensaje");
        // Shared by the rows of the three endings, so that a text differing by ending would fail.
        const QString umbral = QStringLiteral("Los cambios no se realizarán porque el importe no puede ser mayor de 920 €,\r\n"
                                              "ya que el Pago no tiene información de Indicador de Estado o la tiene errónea.");
        const QString negativo = QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo.");
        // Three endings by four cases give twelve rows, each named after its ending and its case.
        for (const auto& [fin, nombre] : {std::pair{DobleClic, "double-click"}, std::pair{SalirDeLaCelda, "leaving the cell"},
                                          std::pair{Intro, "Enter"}}) {
            // The name is captured through an initializer because a plain capture of a structured
            // binding is not allowed before C++20.
            const auto fila = [etiqueta = nombre](const char* caso) -> QTestData& { return QTest::addRow("%s, %s", etiqueta, caso); };
            // An active order whose countervalue reaches the minimum (1000 x 0,92 = 920) needs its
            // balance-of-payments data.
            fila("active at the minimum without its data") << int(fin) << 1 << QStringLiteral("1000") << 100.0 << umbral;
            // "5" then "-": the minus goes in front of the text.
            fila("deactivated made negative") << int(fin) << 2 << QStringLiteral("5-") << 100.0 << negativo;
            // A third decimal is refused, as the order editor refuses it.
            fila("a third decimal") << int(fin) << 1 << QStringLiteral("250,557") << 250.55 << QString();
            // The point is taken as the decimal separator: "1,", then 2 and 3 as decimals. The 4
            // would be a third decimal, the comma only moves behind the separator already there,
            // and 5 and 6 find two decimals in place. What remains is 1,23.
            fila("typed over the selection, a group separator") << int(fin) << 1 << QStringLiteral("1.234,56") << 1.23 << QString();
        }
    }
    void anAmountEditIsCheckedAlikeHoweverItEnds()
    {
        QFETCH(int, fin);
        QFETCH(int, estado);
        QFETCH(QString, teclas);
        QFETCH(double, guardado);
        QFETCH(QString, mensaje);
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), estado, 100.0, QStringLiteral("840")); });
        QVERIFY(v);
        // With this limit, 1000 in the first case is refused at exactly 920, while the small
        // amounts of the accepted cases stay far below it.
        gstrValorMinimoIndicador = QStringLiteral("920");
        SpreadGrid* grid = v->sprGrid(1);
        QLineEdit* caja = editarCelda(grid, 3, 1);
        QVERIFY(caja);
        teclear(caja, teclas);
        terminarEdicion(caja, FinEdicion(fin));
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(mostrados(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(importeGuardado(id), guardado);
        QCOMPARE(grid->spreadModel()->cellNumber(0, 2).value_or(-99), guardado);
    }

    void aDescriptionEditedToBlanksComesBack()
    {
        frmQMR* v = mostrar([] { remesa(QStringLiteral("Vieja")); });
        v->sprGrid_DblClick(0, 2, 1);
        auto* caja = cajaCelda(v->sprGrid(0));
        QVERIFY(caja);
        // Blanks count as empty because the description is trimmed before it is checked.
        caja->setText(QStringLiteral("   "));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque la descripción de la remesa no puede ser vacía."));
        QCOMPARE(v->sprGrid(0)->text(2, 1), QStringLiteral("Vieja"));
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Vieja"));

        v->sprGrid_DblClick(0, 2, 1);
        // Looked up again because the first edit has ended and the earlier pointer belongs to it.
        caja = cajaCelda(v->sprGrid(0));
        caja->setText(QStringLiteral(" O'Neill|1 "));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("O''Neill/1"));
        // The database keeps the apostrophe doubled; the tree shows it single.
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->child(0)->text(0), QStringLiteral("O'Neill/1"));
    }

    void aDescriptionEditIsCheckedAlikeHoweverItEnds_data()
    {
        QTest::addColumn<int>("fin");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");
        const QString vacia = QStringLiteral("Los cambios no se realizarán porque la descripción de la remesa no puede ser vacía.");
        const QString larga = QStringLiteral("La descripción de la Remesa es demasiado larga.");
        for (const auto& [fin, nombre] : {std::pair{DobleClic, "double-click"}, std::pair{SalirDeLaCelda, "leaving the cell"},
                                          std::pair{Intro, "Enter"}}) {
            const auto fila = [etiqueta = nombre](const char* caso) -> QTestData& { return QTest::addRow("%s, %s", etiqueta, caso); };
            fila("blanks") << int(fin) << QStringLiteral("   ") << QStringLiteral("Vieja") << vacia;
            fila("apostrophe and bar") << int(fin) << QStringLiteral(" O'Neill|1 ") << QStringLiteral("O''Neill/1") << QString();
            // The cell takes 50 characters, as the batch dialog does; the apostrophe doubled as it
            // is kept counts, as the dialog counts it.
            fila("a 51st character") << int(fin) << QString(51, u'A') << QString(50, u'A') << QString();
            // 49 letters and an apostrophe are the 50 characters the box takes, but 51 once the
            // apostrophe is doubled. The user is told and the old text returns, while a typed 51st
            // character is dropped without a box.
            fila("fifty with an apostrophe") << int(fin) << QString(49, u'A') + u'\'' << QStringLiteral("Vieja") << larga;
        }
    }
    void aDescriptionEditIsCheckedAlikeHoweverItEnds()
    {
        QFETCH(int, fin);
        QFETCH(QString, teclas);
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        frmQMR* v = mostrarActiva(false, [] { remesa(QStringLiteral("Vieja")); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        QLineEdit* caja = editarCelda(grid, 2, 1);
        QVERIFY(caja);
        teclear(caja, teclas);
        // Checked while the edit is open: the limit works on the keys and not only when the text
        // is stored.
        QVERIFY(caja->text().size() <= 50);
        terminarEdicion(caja, FinEdicion(fin));
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(mostrados(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), guardado);
        // strRestauraComillas turns the stored form into the shown one, O''Neill/1 into O'Neill/1,
        // so one expected value serves the database and the grid.
        QCOMPARE(grid->text(2, 1), strRestauraComillas(guardado));
    }

};

QTEST_MAIN(TstFrmQMRCeldas)
#include "moc_VentanaRemesas.cpp"
#include "tst_frmqmrceldas.moc"
