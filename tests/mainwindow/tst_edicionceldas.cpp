// The in-cell editing of the main window's grids on its own: how an edit opens and ends and what
// it tells, with two grids in a window of the test's own.

#include "support/WindowFixture.h"

#include "core/ui/SpreadGrid.h"
#include "mainwindow/EdicionCeldas.h"
#include "orders/RejillasRemesas.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The ways an edit ends.
enum Fin { Intro, Tabulador, DobleClic, OtroControl, TerminarGuardando, TerminarSinGuardar, Escape };

// What happens to a grid's rows between the two presses of a double-click.
enum Recarga { Ninguna, Ordenadas, LeidasIguales, SinElRegistro };

// Gives the row its record id twice, as the row's own id and as text in the sixth cell. Only the
// second cell, the description, is filled besides, as that is the one the tests edit.
SpreadRow filaRemesa(qlonglong id, const QString& descripcion)
{
    return {id, {QVariant(), descripcion, QVariant(), QVariant(), QVariant(), QString::number(id)}};
}

// The amount goes in as a number, not as text, so that the grid can sort by it and the edit can
// read it back with cellNumber. The name is built from the id: order 23 is BENEFICIARIO 23.
SpreadRow filaOrden(qlonglong id, double importe)
{
    return {id, {7, QStringLiteral("BENEFICIARIO %1").arg(id), importe, QStringLiteral("EURO"), QStringLiteral("TRANSFERENCIA"),
                 QString::number(id)}};
}

} // namespace

// Each test gets a fresh window with two grids, batches at index 0 and orders at index 1. Those
// indexes are the ones EdicionCeldas takes in Iniciar and gives back in its signals. Rows and
// columns in its calls count from 1, while those of the Qt model count from 0.
class TstEdicionCeldas : public QObject
{
    Q_OBJECT

private:
    // The box of the edit in progress in a grid (an ended edit's box is gone first).
    static QLineEdit* caja(SpreadGrid* grid)
    {
        // Qt keeps an object released with deleteLater among its parent's children until the
        // deletion event is delivered. Without this call the search below could find the box of an
        // edit that is already over. The null receiver means the pending deletions of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid->findChild<QLineEdit*>(QStringLiteral("txtCelda"));
    }

private Q_SLOTS:
    // Builds the window afresh for each test, so that no edit, selection or sorted order passes
    // from one to the next.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_ventana = std::make_unique<QWidget>();
        // The title matters: the box that refuses a pasted amount is expected to carry it.
        m_ventana->setWindowTitle(QStringLiteral("Ventana"));
        for (SpreadGrid*& grid : m_grid) {
            grid = new SpreadGrid(m_ventana.get());
            // Turns off the editing that Qt's view starts by itself, leaving the edits to
            // EdicionCeldas.
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
        // A control outside both grids, there to take the focus away from an edit.
        m_otro = new QLineEdit(m_ventana.get());
        m_otro->setObjectName(QStringLiteral("otro"));
        auto* capa = new QHBoxLayout(m_ventana.get());
        capa->addWidget(m_grid[0]);
        capa->addWidget(m_grid[1]);
        capa->addWidget(m_otro);
        QList<SpreadColumn> remesas = ColumnasRejillaRemesas();
        // Index 1 here is column 2 for the tests, the description; index 2 of the orders below is
        // column 3, the amount.
        remesas[1].editable = true;
        QList<SpreadColumn> ordenes = ColumnasRejillaOrdenes();
        ordenes[2].editable = true;
        m_grid[0]->setColumns(remesas);
        m_grid[1]->setColumns(ordenes);
        // The tests count on these rows and their order: batch 12 is row 2 of the first grid, and
        // order 23, with the lowest amount, is row 3 of the second, so an ascending sort by amount
        // brings it to the top.
        m_grid[0]->load({filaRemesa(11, QStringLiteral("ENERO")), filaRemesa(12, QStringLiteral("FEBRERO"))}, SpreadGrid::LoadChoice::KeepRecord);
        m_grid[1]->load({filaOrden(21, 100.0), filaOrden(22, 2000.5), filaOrden(23, -3.0)}, SpreadGrid::LoadChoice::KeepRecord);
        // Belongs to the window, which deletes it together with the grids; nothing else here frees
        // it.
        m_edicion = new EdicionCeldas(m_grid[0], m_grid[1], m_ventana.get());
        m_ventana->resize(900, 300);
        m_ventana->show();
        m_ventana->activateWindow();
        // Focus goes only to widgets of an active window, and several tests wait for the box to
        // have it.
        QVERIFY(QTest::qWaitForWindowActive(m_ventana.get()));
    }

    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        // The window takes its children with it, so the grid, control and edit pointers are not to
        // be used again until init sets them. It goes before the fixture, which was made first.
        m_ventana.reset();
        m_ui.reset();
    }

    // The text expected is the one an edit shows, not the stored number: 2000.5 opens as 2000,50,
    // with a comma, two decimals and no group separator.
    void anEditOpensOnTheEditableCellWithItsValue_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("texto");
        QTest::newRow("description") << 0 << 2 << QStringLiteral("FEBRERO");
        QTest::newRow("amount, without group separator") << 1 << 2 << QStringLiteral("2000,50");
        QTest::newRow("negative amount") << 1 << 3 << QStringLiteral("-3,00");
    }
    void anEditOpensOnTheEditableCellWithItsValue()
    {
        QFETCH(int, index);
        QFETCH(int, fila);
        QFETCH(QString, texto);
        QVERIFY(!m_edicion->blnEditando());
        m_edicion->Iniciar(index, fila);
        QLineEdit* box = caja(m_grid[index]);
        QVERIFY(box);
        QCOMPARE(box->text(), texto);
        QVERIFY(m_edicion->blnEditando(index));
        // With two grids, 1 - index is the other one: an edit in one must not count as an edit in
        // both.
        QVERIFY(!m_edicion->blnEditando(1 - index));
        QCOMPARE(m_grid[index]->activeRow(), fila);
        // The model's column counts from 0, so 1 is added to compare it with column 2 of the
        // batches or 3 of the orders.
        QCOMPARE(m_grid[index]->currentIndex().column() + 1, index == 0 ? 2 : 3);
        // What the cell held when the edit opened.
        if (index == 0)
            QCOMPARE(m_edicion->strDescAnterior(), texto);
        else
            QCOMPARE(m_edicion->dblImporteAnterior(), m_grid[1]->spreadModel()->cellNumber(fila - 1, 2).value());
    }

    // The flag dicho says whether that ending reports the edit. Five endings keep the text and
    // report it; Esc and Terminar(false) drop it and must stay silent.
    void eachWayOfEndingTellsTheRecordAndTheTextOnce_data()
    {
        QTest::addColumn<int>("fin");
        QTest::addColumn<bool>("dicho");
        QTest::newRow("Enter") << int(Intro) << true;
        QTest::newRow("Tab") << int(Tabulador) << true;
        QTest::newRow("double-click in the box") << int(DobleClic) << true;
        QTest::newRow("focus on another control") << int(OtroControl) << true;
        QTest::newRow("ended saving") << int(TerminarGuardando) << true;
        QTest::newRow("ended without saving") << int(TerminarSinGuardar) << false;
        QTest::newRow("Esc") << int(Escape) << false;
    }
    void eachWayOfEndingTellsTheRecordAndTheTextOnce()
    {
        QFETCH(int, fin);
        QFETCH(bool, dicho);
        // Two signals are followed: edicionTerminada, which carries the text, and trasEdicion,
        // which comes later and carries only the grid and a record.
        QSignalSpy terminadas(m_edicion, &EdicionCeldas::edicionTerminada);
        QSignalSpy despues(m_edicion, &EdicionCeldas::trasEdicion);
        m_edicion->Iniciar(0, 2);
        // A guarded pointer, since the ending under test has the box deleted; it turns null
        // instead of pointing to a freed widget.
        const QPointer<QLineEdit> box = caja(m_grid[0]);
        QVERIFY(box);
        // The focus may arrive through the event loop, so the test waits for it. Keys and the loss
        // of focus mean something only once the box has it.
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("MARZO"));
        switch (Fin(fin)) {
        case Intro: QTest::keyClick(box, Qt::Key_Return); break;
        case Tabulador: QTest::keyClick(box, Qt::Key_Tab); break;
        case DobleClic: QTest::mouseDClick(box, Qt::LeftButton); break;
        case OtroControl: QTest::mouseClick(m_otro, Qt::LeftButton); break;
        case TerminarGuardando: m_edicion->Terminar(true); break;
        case TerminarSinGuardar: m_edicion->Terminar(false); break;
        case Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        }
        // The edit is over as soon as the gesture returns; the box itself may take until the next
        // events to go.
        QVERIFY(!m_edicion->blnEditando());
        QTRY_VERIFY(!caja(m_grid[0]));
        // For a silent ending the events are run first, so that a signal sent late would be
        // counted before the two zeros are checked.
        if (!dicho) {
            QCoreApplication::processEvents();
            QCOMPARE(terminadas.count(), 0);
            QCOMPARE(despues.count(), 0);
            return;
        }
        QCOMPARE(terminadas.count(), 1);
        // The signal's arguments are the grid, the record's id and the text. Row 2 of the batches
        // is record 12: the id is told, not the row, and so still holds if the rows move.
        const QList<QVariant> dicha = terminadas.first();
        QCOMPARE(dicha.at(0).toInt(), 0);
        QCOMPARE(dicha.at(1).toLongLong(), 12);
        QCOMPARE(dicha.at(2).toString(), QStringLiteral("MARZO"));
        // The grid is left as it was: the window saves what it accepts. The user is still on the
        // edited row.
        QCOMPARE(m_grid[0]->text(2, 2), QStringLiteral("FEBRERO"));
        // Waited for, because this signal is sent after the ending gesture has been dealt with.
        // With no other row clicked, it names the edited record.
        QTRY_COMPARE(despues.count(), 1);
        QCOMPARE(despues.first(), (QList<QVariant>{0, qlonglong(12)}));
        QCOMPARE(m_grid[0]->activeRow(), 2);
    }

    // What the window does after an edit (a reload that sorts the rows again) comes after the
    // click that ended the edit has chosen its row among the rows the user saw.
    void aClickOnAnotherRowEndsTheEditAndIsTheRowGivenAfterIt()
    {
        QList<QVariant> elegidas;
        // While the edit's end is being told the rows must not have moved: order 23 is still the
        // third, the one the click was aimed at.
        connect(m_edicion, &EdicionCeldas::edicionTerminada, this, [this] {
            QCOMPARE(m_grid[1]->rowId(3).toLongLong(), 23);
        });
        // Plays the window's reload by sorting down by amount: 2000.5, 100, -3, which puts order
        // 22 above 21. Had this run before the click chose its row, the click would have been read
        // against the new order.
        connect(m_edicion, &EdicionCeldas::trasEdicion, this, [this, &elegidas](int, const QVariant& id) {
            elegidas << id;
            m_grid[1]->spreadModel()->sort(2, Qt::DescendingOrder);
        });
        m_edicion->Iniciar(1, 1);
        QLineEdit* box = caja(m_grid[1]);
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        // Third row, name column: a cell that is not editable, so the click ends the edit in row 1
        // without opening another.
        const QPoint punto = m_grid[1]->visualRect(m_grid[1]->model()->index(2, 1)).center();
        QTest::mouseClick(m_grid[1]->viewport(), Qt::LeftButton, {}, punto);
        // The id given is 23, the row just clicked, and not 21, the row that was edited.
        QTRY_COMPARE(elegidas, QList<QVariant>{qlonglong(23)});
        QVERIFY(!m_edicion->blnEditando());
    }

    // The number fila is the row the signal must carry, with 0 for no signal at all. Sorted up by
    // amount, the orders come as -3, 100, 2000.5, so order 23 moves from row 3 to row 1.
    void aDoubleClickIsToldForTheRecordItsFirstPressChose_data()
    {
        QTest::addColumn<int>("recarga");
        QTest::addColumn<int>("fila");
        QTest::newRow("rows unmoved") << int(Ninguna) << 3;
        QTest::newRow("rows sorted again: its new row") << int(Ordenadas) << 1;
        QTest::newRow("rows read again in the same order") << int(LeidasIguales) << 3;
        QTest::newRow("the record gone: nothing") << int(SinElRegistro) << 0;
    }
    void aDoubleClickIsToldForTheRecordItsFirstPressChose()
    {
        QFETCH(int, recarga);
        QFETCH(int, fila);
        SpreadGrid* grid = m_grid[1];
        QSignalSpy dobles(m_edicion, &EdicionCeldas::dobleClic);
        // The name of order 23, the third row.
        const QPoint punto = grid->visualRect(grid->model()->index(2, 1)).center();
        // The first press chooses order 23; the rows change only after it, as they do when the
        // click ends an edit and the window reloads.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
        switch (Recarga(recarga)) {
        case Ninguna: break;
        case Ordenadas: grid->spreadModel()->sort(2, Qt::AscendingOrder); break;
        case LeidasIguales: grid->load({filaOrden(21, 100.0), filaOrden(22, 2000.5), filaOrden(23, -3.0)}, SpreadGrid::LoadChoice::KeepRecord); break;
        case SinElRegistro: grid->load({filaOrden(21, 100.0), filaOrden(22, 2000.5)}, SpreadGrid::LoadChoice::KeepRecord); break;
        }
        // The second press lands on the same point of the screen, whatever lies there now. After
        // the sort that is order 22, and with order 23 gone it is below the last row; the signal
        // must still go by the record of the first press.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, punto);
        if (fila == 0) {
            QCOMPARE(dobles.count(), 0);
            return;
        }
        QCOMPARE(dobles.count(), 1);
        // Grid 1, column 2, and the row where order 23 is now. The selection and the current
        // record checked next must be on it as well.
        QCOMPARE(dobles.first(), (QList<QVariant>{1, 2, fila}));
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(23)});
        QCOMPARE(grid->currentId().toLongLong(), 23);
    }

    // As the batch dialog's box: a 51st character typed or pasted is refused.
    void aDescriptionTakesFiftyCharacters()
    {
        m_edicion->Iniciar(0, 1);
        QLineEdit* box = caja(m_grid[0]);
        QVERIFY(box);
        teclear(box, QString(51, u'A'));
        QCOMPARE(box->text(), QString(50, u'A'));
        box->selectAll();
        // The 60 characters pasted are cut to the first 50, whereas an amount that does not fit is
        // refused whole.
        QGuiApplication::clipboard()->setText(QString(60, u'B'));
        pulsarControl(box, Qt::Key_V);
        QCOMPARE(box->text(), QString(50, u'B'));
    }

    // Keys are judged one at a time and a bad one is skipped. In 1.234,56 the point becomes the
    // comma, 2 and 3 fill the two decimals, and 4, the second separator, 5 and 6 are dropped,
    // which leaves 1,23.
    void typedKeysFollowTheOrderEditorsAmountRules_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("a point is the separator") << QStringLiteral("2000.5") << QStringLiteral("2000,5");
        QTest::newRow("a third decimal") << QStringLiteral("250,557") << QStringLiteral("250,55");
        QTest::newRow("a group separator") << QStringLiteral("1.234,56") << QStringLiteral("1,23");
        QTest::newRow("an eleventh digit") << QStringLiteral("12345678901") << QStringLiteral("1234567890");
        QTest::newRow("a minus goes in front") << QStringLiteral("5-") << QStringLiteral("-5");
        QTest::newRow("a plus takes it away") << QStringLiteral("-5+") << QStringLiteral("5");
        QTest::newRow("letters, blanks and an exponent") << QStringLiteral("1a b2e5") << QStringLiteral("125");
    }
    void typedKeysFollowTheOrderEditorsAmountRules()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        m_edicion->Iniciar(1, 1);
        QLineEdit* box = caja(m_grid[1]);
        QVERIFY(box);
        // The box opens with its text selected: the keys type over it.
        QCOMPARE(box->selectedText(), QStringLiteral("100,00"));
        teclear(box, teclas);
        QCOMPARE(box->text(), texto);
    }

    // A paste is all or nothing, unlike typing: a text that breaks the rules leaves the box at
    // 100,00, the amount of order 21 it opened with. Blanks around the number are forgiven.
    void aPastedAmountIsTakenAsItsKeysWouldBeOrRefused_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("texto");
        const QString rechazado = QStringLiteral("100,00");
        // The two ways to paste, the keyboard and the box's own menu, are held to the same rule
        // with one accepted and one refused text each.
        for (const bool menu : {false, true}) {
            const char* via = menu ? "menu" : "Ctrl+V";
            QTest::addRow("%s, a point as the separator", via) << menu << QStringLiteral("2000.50") << QStringLiteral("2000,50");
            QTest::addRow("%s, eleven digits", via) << menu << QStringLiteral("12345678901") << rechazado;
        }
        QTest::newRow("blanks around") << false << QStringLiteral(" 12,5\n") << QStringLiteral("12,5");
        QTest::newRow("a minus") << false << QStringLiteral("-5") << QStringLiteral("-5");
        QTest::newRow("group and decimal separators") << false << QStringLiteral("2.000,50") << rechazado;
        QTest::newRow("a third decimal") << false << QStringLiteral("1,234") << rechazado;
        QTest::newRow("an exponent") << false << QStringLiteral("1e5") << rechazado;
        QTest::newRow("a minus inside") << false << QStringLiteral("1-2") << rechazado;
    }
    void aPastedAmountIsTakenAsItsKeysWouldBeOrRefused()
    {
        QFETCH(bool, menu);
        QFETCH(QString, pegado);
        QFETCH(QString, texto);
        QGuiApplication::clipboard()->setText(pegado);
        m_edicion->Iniciar(1, 1);
        QLineEdit* box = caja(m_grid[1]);
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        if (menu) {
            // Sent straight to the box, as the desktop would on a right click; the menu it opens
            // is then the active popup.
            QContextMenuEvent abrir(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &abrir);
            auto* contextual = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(contextual);
            QAction* pegar = nullptr;
            for (QAction* accion : contextual->actions()) {
                // Only the start is compared, as Qt may put the shortcut after the entry's name.
                if (accion->text().startsWith(QStringLiteral("&Paste")))
                    pegar = accion;
            }
            QVERIFY(pegar);
            pegar->trigger();
            contextual->close();
        } else {
            pulsarControl(box, Qt::Key_V);
        }
        // Accepted or refused, the paste leaves the edit open, so the user can correct it.
        QVERIFY(m_edicion->blnEditando(1));
        QCOMPARE(box->text(), texto);
        // None of the accepted texts is 100,00, so this text marks a refusal. A refusal shows one
        // box, titled after the window; an accepted paste shows none.
        if (texto == QLatin1String("100,00")) {
            QCOMPARE(int(m_ui->messages.shown().size()), 1);
            QCOMPARE(m_ui->messages.last().text, QStringLiteral("El Importe introducido tiene un formato incorrecto"));
            QCOMPARE(m_ui->messages.last().title, QStringLiteral("Ventana"));
            QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        } else {
            QCOMPARE(int(m_ui->messages.shown().size()), 0);
        }
    }

    // What the window checks and stores when an amount's edit ends.
    void theAmountOfACellIsReadAsItsKeysWouldBeAndRoundedToCents_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("importe");
        QTest::addColumn<bool>("leido");
        QTest::newRow("comma") << QStringLiteral("2000,5") << 2000.5 << true;
        QTest::newRow("point") << QStringLiteral("2000.50") << 2000.5 << true;
        QTest::newRow("three decimals, rounded") << QStringLiteral("919,996") << 920.0 << true;
        QTest::newRow("negative") << QStringLiteral("-5") << -5.0 << true;
        QTest::newRow("empty") << QString() << 0.0 << true;
        QTest::newRow("group separator") << QStringLiteral("2.000,50") << 0.0 << false;
        QTest::newRow("exponent") << QStringLiteral("1e5") << 0.0 << false;
        QTest::newRow("eleven digits") << QStringLiteral("12345678901") << 0.0 << false;
    }
    // Reading is stricter than a plain conversion but rounds: 919,996 becomes 920.00. An empty
    // text is a real 0, while a text that cannot be read gives no value; the 0.0 in those rows is
    // only a filler and is not compared.
    void theAmountOfACellIsReadAsItsKeysWouldBeAndRoundedToCents()
    {
        QFETCH(QString, texto);
        QFETCH(double, importe);
        QFETCH(bool, leido);
        const std::optional<double> valor = EdicionCeldas::dblImporteCelda(texto);
        QCOMPARE(valor.has_value(), leido);
        if (leido)
            QCOMPARE(*valor, importe);
    }

    void anotherWindowTakingTheFocusEndsNothing()
    {
        QSignalSpy terminadas(m_edicion, &EdicionCeldas::edicionTerminada);
        m_edicion->Iniciar(1, 1);
        const QPointer<QLineEdit> box = caja(m_grid[1]);
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        {
            // The dialog lives only in this block: it takes the activation and is destroyed before
            // the first window is activated again.
            QDialog otra;
            otra.show();
            otra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otra));
        }
        m_ventana->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_ventana.get()));
        // The same box must still be there, not a new one opened with the old value, and no ending
        // may have been told.
        QVERIFY(m_edicion->blnEditando(1));
        QCOMPARE(caja(m_grid[1]), box.data());
        QCOMPARE(terminadas.count(), 0);
    }

private:
    // Declared before the window, so that it outlives it if the members are destroyed without
    // cleanup.
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<QWidget> m_ventana;
    // Owned by m_ventana, as are the two pointers below; index 0 holds the batches and 1 the
    // orders.
    SpreadGrid* m_grid[2] = {nullptr, nullptr};
    QLineEdit* m_otro = nullptr;
    EdicionCeldas* m_edicion = nullptr;
};

// Makes the program's main with a QApplication. The class is declared in this source, so the moc
// file is included after it.
QTEST_MAIN(TstEdicionCeldas)
#include "tst_edicionceldas.moc"
