// The batch dialog, the two grid searches and the bulk change of observations, over a stand-in
// main window.

#include "core/Clock.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "orders/FrmActualizarObservacionesOrden.h"
#include "orders/FrmBusquedaRejilla.h"
#include "orders/FrmMantenimientoRemesas.h"
#include "orders/RejillasRemesas.h"
#include "orders/frmModifMasivas.h"
#include "platform/AppError.h"
#include "support/FakeVentanaPrincipal.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class TstVentanasRemesas : public QObject
{
    Q_OBJECT

private:
    static void sql(const char* statement, const QVariantList& params = {}) { gobjConexion->Execute(statement, params); }
    // Gives the first column of the first row, or an invalid QVariant when nothing matches.
    // toInt() then gives 0 and toString() an empty text, so a missing row reads the same as a
    // stored 0 or blank.
    static QVariant valor(const char* query, const QVariantList& params = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(query, params);
        return rs.eof() ? QVariant() : rs.field(0);
    }
    // The fixed date of 2024-01-15 differs from the 2025-03-07 that init sets as today, so a test
    // can tell whether saving rewrote FEmision.
    static qint32 remesa(const QString& descripcion)
    {
        sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2024-01-15')", {descripcion});
        return static_cast<qint32>(gobjConexion->database().lastInsertId());
    }
    // Every order starts with the observation 'antes', which the bulk change tests count to see
    // which rows stayed untouched. Without a beneficiary name, IdBeneficiario is not set.
    static qint32 orden(qint32 idRemesa, const QVariant& importe, const QString& beneficiario = QString())
    {
        sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado, IdTipoProducto, Observaciones) VALUES (?, ?, 1, '1', 'antes')",
            {idRemesa, importe});
        // Read before the beneficiary is inserted, because that insert replaces the connection's
        // last id.
        const qint32 id = static_cast<qint32>(gobjConexion->database().lastInsertId());
        if (!beneficiario.isEmpty()) {
            sql("INSERT INTO Beneficiarios (Nombre) VALUES (?)", {beneficiario});
            sql("UPDATE Ordenes SET IdBeneficiario = ? WHERE IdOrden = ?", {gobjConexion->database().lastInsertId(), id});
        }
        return id;
    }
    const ScriptedMessages::Shown& ultimo() const { return m_ui->messages.last(); }
    // The batches, or the orders of a batch, in the grid as the main window loads them: its first
    // row current. What the loader gives back.
    qint32 cargarRemesas()
    {
        // -1 stands for a loader that never ran, so a test comparing the result with 0 also proves
        // that load() called it.
        qint32 resultado = -1;
        m_rejilla->load([&] { resultado = CargarRejillaRemesas(m_rejilla.get()); }, SpreadGrid::LoadChoice::FirstRow);
        return resultado;
    }
    qint32 cargarOrdenes(qint32 idRemesa)
    {
        qint32 resultado = -1;
        m_rejilla->load([&] { resultado = CargarRejillaOrdenes(m_rejilla.get(), idRemesa, QString()); },
                        SpreadGrid::LoadChoice::FirstRow);
        return resultado;
    }

    // The batch dialog, loaded and shown (not modal).
    FrmMantenimientoRemesas* dialogo(qint32 idRemesa)
    {
        // PIdRemesa has to be set before Cargar, which reads the batch. 0 opens the dialog for a
        // new batch, any other value for renaming that one.
        auto* frm = new FrmMantenimientoRemesas(m_principal.get(), nullptr);
        frm->PIdRemesa = idRemesa;
        // When the batch can't be loaded the dialog is deleted here, show() is never reached and
        // m_abierta keeps its earlier value. The caller gets null and finds the reason in the last
        // message.
        if (!frm->Cargar()) {
            delete frm;
            return nullptr;
        }
        m_abierta = frm;
        frm->show();
        return frm;
    }
    // Looks widgets up by object name and type, so renaming a widget or changing its class in a
    // form compiles but leaves the tests with a null pointer.
    template <typename T>
    static T* hijo(QWidget* frm, const char* nombre)
    {
        return frm->findChild<T*>(QString::fromLatin1(nombre));
    }
    static void click(QWidget* frm, const char* boton) { QTest::mouseClick(hijo<QPushButton>(frm, boton), Qt::LeftButton); }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // Today is fixed at 2025-03-07, so the tests can compare the FEmision that a save writes
        // with a constant.
        Clock::set(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
        m_principal = std::make_unique<FakeVentanaPrincipal>();
        m_rejilla = std::make_unique<SpreadGrid>();
    }

    void cleanup()
    {
        delete m_abierta.data();
        m_rejilla.reset();
        m_principal.reset();
        Clock::reset();
        // Has to come before the fixture is released, since it inspects the messages the fixture
        // recorded.
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_ui.reset();
    }

    // --- batch dialog ---------------------------------------------------------------------

    void aBlankDescriptionIsRefusedAndTheBoxEmptied()
    {
        FrmMantenimientoRemesas* frm = dialogo(0);
        QVERIFY(frm);
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("   "));
        click(frm, "cmdXAceptar");
        QCOMPARE(ultimo().text, QStringLiteral("La descripción de la remesa es obligatoria."));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        // The box held three blanks. The refusal empties it and puts the focus back there, so the
        // user can type straight away.
        QCOMPARE(hijo<QLineEdit>(frm, "TxtDescRemesa")->text(), QString());
        QCOMPARE(frm->focusWidget(), hijo<QLineEdit>(frm, "TxtDescRemesa"));
        QVERIFY(frm->isVisible());
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
    }

    // Both rows type exactly 50 characters; only the apostrophe differs. 49 letters and one
    // apostrophe count as 49 + 2 = 51, one over the 50 that the first row shows to be accepted.
    void theLengthCountsApostrophesTwice_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("guardada");
        QTest::newRow("50 plain") << QString(50, u'x') << true;
        QTest::newRow("50 with an apostrophe") << QString(49, u'x') + QStringLiteral("'") << false;
    }
    void theLengthCountsApostrophesTwice()
    {
        QFETCH(QString, texto);
        QFETCH(bool, guardada);
        FrmMantenimientoRemesas* frm = dialogo(0);
        hijo<QPushButton>(frm, "cmdXCancelar")->setFocus();
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), texto);
        // Only the accepted text gets as far as the save question. The refused one stops at the
        // length message, so no answer is queued for it.
        if (guardada)
            m_ui->messages.queueAnswer(Msg::Yes);
        click(frm, "cmdXAceptar");
        if (guardada) {
            QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 1);
            // Deletion needs the event loop, so this keeps it running until the QPointer clears.
            // From here on frm dangles and must not be used.
            QTRY_VERIFY(m_abierta.isNull());
        } else {
            QCOMPARE(ultimo().text, QStringLiteral("La descripción de la Remesa es demasiado larga."));
            QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
            QVERIFY(frm->isVisible());
        }
    }

    void noToTheQuestionKeepsTheWindow()
    {
        FrmMantenimientoRemesas* frm = dialogo(0);
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("Pagos"));
        // Queued first because the question is asked and answered inside the click; by the time
        // click returns, the outcome can be checked.
        m_ui->messages.queueAnswer(Msg::No);
        click(frm, "cmdXAceptar");
        QCOMPARE(ultimo().text, QStringLiteral("Los datos serán grabados.\r\n¿Desea continuar?"));
        QCOMPARE(ultimo().icon(), int(Msg::Question));
        QVERIFY(frm->isVisible());
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
        // Still changed: closing asks.
        m_ui->messages.queueAnswer(Msg::Yes);
        // The test ends without waiting for the window to go; cleanup deletes it if it is still
        // there.
        click(frm, "cmdXCancelar");
        QCOMPARE(ultimo().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
    }

    // One typed text ends up in two forms. The main window gets it untouched, outer blanks and bar
    // included, while the table gets it trimmed, with the bar turned into a slash and the
    // apostrophe doubled.
    void aNewBatchIsHandedBackAsTypedAndStoredTrimmedAndDoubled()
    {
        FrmMantenimientoRemesas* frm = dialogo(0);
        QCOMPARE(hijo<QLabel>(frm, "lblIdRemesa")->text(), QStringLiteral("0"));
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("  Pago|O'Neill "));
        m_ui->messages.queueAnswer(Msg::Yes);
        click(frm, "cmdXAceptar");
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(m_principal->descripcionNuevaRemesa, QStringLiteral("  Pago|O'Neill "));
        const qint32 id = valor("SELECT IdRemesa FROM Remesas").toInt();
        QCOMPARE(m_principal->idNuevaRemesa, id);
        // The value is read straight from the column, so the two apostrophes really are stored and
        // not just part of the SQL text.
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Pago/O''Neill"));
        QCOMPARE(valor("SELECT FEmision FROM Remesas").toString(), QStringLiteral("2025-03-07"));
        // Exactly one reload of the tree is expected for one save.
        QCOMPARE(m_principal->recargasArbol, 1);
    }

    void aRenameKeepsTheNewBatchMemberAndDatesToday()
    {
        const qint32 id = remesa(QStringLiteral("Vieja"));
        // A marker value: if a rename wrote to this member as a new batch does, the comparison
        // after the save would fail.
        m_principal->descripcionNuevaRemesa = QStringLiteral("sin tocar");
        FrmMantenimientoRemesas* frm = dialogo(id);
        QCOMPARE(hijo<QLineEdit>(frm, "TxtDescRemesa")->text(), QStringLiteral("Vieja"));
        hijo<QLineEdit>(frm, "TxtDescRemesa")->clear();
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("Nueva"));
        m_ui->messages.queueAnswer(Msg::Yes);
        click(frm, "cmdXAceptar");
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(m_principal->descripcionNuevaRemesa, QStringLiteral("sin tocar"));
        QCOMPARE(valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {id}).toString(), QStringLiteral("Nueva"));
        // remesa() stored 2024-01-15, so this shows that a rename replaces the issue date with the
        // current one.
        QCOMPARE(valor("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {id}).toString(), QStringLiteral("2025-03-07"));
    }

    void enterInTheBoxAcceptsTheBatchDialog()
    {
        FrmMantenimientoRemesas* frm = dialogo(0);
        auto* caja = hijo<QLineEdit>(frm, "TxtDescRemesa");
        QTest::keyClicks(caja, QStringLiteral("Enero"));
        m_ui->messages.queueAnswer(Msg::Yes);
        // The key goes to the text box, not to the button, so the dialog itself has to turn Return
        // into accepting.
        QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Enero"));
    }

    void escAndEnterOnCancelarStillCancel_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Esc in the box") << true;
        QTest::newRow("Enter on Cancelar") << false;
    }

    // Return means accept in the text box but must mean cancel when Cancelar receives it. Both
    // rows have to raise the exit question, close on Yes and leave the table empty.
    void escAndEnterOnCancelarStillCancel()
    {
        QFETCH(bool, esc);
        FrmMantenimientoRemesas* frm = dialogo(0);
        auto* caja = hijo<QLineEdit>(frm, "TxtDescRemesa");
        QTest::keyClicks(caja, QStringLiteral("Enero"));
        m_ui->messages.queueAnswer(Msg::Yes);
        if (esc)
            QTest::keyClick(caja, Qt::Key_Escape);
        else
            QTest::keyClick(hijo<QPushButton>(frm, "cmdXCancelar"), Qt::Key_Return);
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(ultimo().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(valor("SELECT COUNT(*) FROM Remesas").toInt(), 0);
    }

    void aMissingBatchNeverShowsTheWindow()
    {
        // The database is new and holds no batch 999, so Cargar fails and dialogo gives back null.
        QVERIFY(!dialogo(999));
        QCOMPARE(ultimo().text, QStringLiteral("La remesa no existe."));
    }

    void cancellingAsksOnlyAfterTyping()
    {
        FrmMantenimientoRemesas* frm = dialogo(0);
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("a"));
        m_ui->messages.queueAnswer(Msg::No);
        click(frm, "cmdXCancelar");
        QCOMPARE(ultimo().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(ultimo().title, QStringLiteral("Quelmar"));
        QVERIFY(frm->isVisible());
        // Answering No kept both the window and its changed state, so the second click asks again
        // and needs its own answer.
        m_ui->messages.queueAnswer(Msg::Yes);
        click(frm, "cmdXCancelar");
        QTRY_VERIFY(m_abierta.isNull());

        // A paste is no typing.
        frm = dialogo(0);
        QApplication::clipboard()->setText(QStringLiteral("pegado"));
        // paste() changes the text without any key event, and the dialog does not count it as a
        // change. Ctrl+V from the keyboard does count, as keyboardEditsAskBeforeCancelling checks.
        hijo<QLineEdit>(frm, "TxtDescRemesa")->paste();
        // The number of boxes before the click is compared with the number after it, which proves
        // that no question appeared.
        const int antes = int(m_ui->messages.shown().size());
        click(frm, "cmdXCancelar");
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(int(m_ui->messages.shown().size()), antes);
    }

    // Each row gives a key, its modifiers, the text it carries and what the box should hold
    // afterwards. The box starts as "Vieja" with the caret at the end and the clipboard holds
    // "pegado", so Backspace leaves "Viej" and both paste keys give "Viejapegado".
    void keyboardEditsAskBeforeCancelling_data()
    {
        // The key's text as a keyboard sends it: Ctrl+V carries a control character, not "v".
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("caracter");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QStringLiteral("\b")
                                   << QStringLiteral("Viej");
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QStringLiteral("\x16")
                                << QStringLiteral("Viejapegado");
        // This key carries no text at all, so a dialog that looked only at the characters typed
        // would miss the change.
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << QString()
                                      << QStringLiteral("Viejapegado");
        // With the caret at the end there is nothing to delete and the text stays "Vieja", yet
        // cancelling must still ask. The change is noted from the key, not by comparing texts.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << QStringLiteral("\x7f")
                                << QStringLiteral("Vieja");
    }
    void keyboardEditsAskBeforeCancelling()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, caracter);
        QFETCH(QString, texto);
        FrmMantenimientoRemesas* frm = dialogo(remesa(QStringLiteral("Vieja")));
        QVERIFY(frm);
        QApplication::clipboard()->setText(QStringLiteral("pegado"));
        auto* caja = hijo<QLineEdit>(frm, "TxtDescRemesa");
        caja->setFocus();
        // Puts the caret at the end with nothing selected. With a selection, Backspace would
        // remove more than the last letter and a paste would replace text instead of adding to it.
        caja->end(false);
        // Sent through sendKeyEvent so that the row can supply the key's own text, such as the
        // control character of Ctrl+V.
        QTest::sendKeyEvent(QTest::Click, caja, Qt::Key(tecla), caracter, Qt::KeyboardModifiers(modificadores));
        QCOMPARE(caja->text(), texto);
        const int antes = int(m_ui->messages.shown().size());
        m_ui->messages.queueAnswer(Msg::No);
        click(frm, "cmdXCancelar");
        // Exactly one more box than before: the edit itself shows nothing and cancelling asks
        // once.
        QCOMPARE(int(m_ui->messages.shown().size()), antes + 1);
        QCOMPARE(ultimo().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QVERIFY(frm->isVisible());
    }

    void failuresShowTheDescriptionABlankAndTheNumber()
    {
        // Saving.
        sql("CREATE TRIGGER falla BEFORE INSERT ON Remesas BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
        FrmMantenimientoRemesas* frm = dialogo(0);
        QTest::keyClicks(hijo<QLineEdit>(frm, "TxtDescRemesa"), QStringLiteral("Pagos"));
        // The trigger fires only on the insert, which comes after the confirmation, so the
        // question still needs its Yes.
        m_ui->messages.queueAnswer(Msg::Yes);
        click(frm, "cmdXAceptar");
        // The box shows the text raised by the trigger, a blank and the error number.
        QCOMPARE(ultimo().text, QStringLiteral("disco averiado %1").arg(ErrorNumber::DatabaseGeneric));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        QVERIFY(frm->isVisible());
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
        delete frm;
        // Dropped before the next part, where remesa() inserts into the same table and would set
        // the trigger off.
        sql("DROP TRIGGER falla");

        // Reading the batch to rename.
        const qint32 id = remesa(QStringLiteral("Vieja"));
        // With the table under another name the read in Cargar fails with the engine's own
        // message, which is a different path from a batch that doesn't exist.
        sql("ALTER TABLE Remesas RENAME TO RemesasAparte");
        QVERIFY(!dialogo(id));
        QCOMPARE(ultimo().text, QStringLiteral("no such table: Remesas %1").arg(ErrorNumber::DatabaseGeneric));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
    }

    // --- searches -------------------------------------------------------------------------

    void theBatchSearchFindsInsideDescriptionsIgnoringCase()
    {
        // A batch that doesn't match comes first, so the hit is on row 2 and not on the row the
        // load already made current.
        remesa(QStringLiteral("COBROS"));
        const qint32 pagos = remesa(QStringLiteral("PAGOS ENERO"));
        m_rejilla->setColumns(ColumnasRejillaRemesas());
        QCOMPARE(cargarRemesas(), 0);
        // Cleared so that finding it true after the search proves the search set it.
        gblnOmitirRefresco = false;
        auto* frm = new FrmBusquedaRejilla(busquedaRemesas(), m_principal.get(), m_rejilla.get());
        m_abierta = frm;
        frm->show();
        QCOMPARE(frm->windowTitle(), QStringLiteral("Buscador"));
        QCOMPARE(frm->COL_ELEGIDA, qint16(2));
        QTest::keyClicks(hijo<QLineEdit>(frm, "txtBuscar"), QStringLiteral("pago"));
        click(frm, "CmdBuscar");
        QTRY_VERIFY(m_abierta.isNull());
        QCOMPARE(m_principal->columnaBusqueda, qint16(2));
        QCOMPARE(m_principal->busqueda, QStringLiteral("pago"));
        QCOMPARE(m_principal->idRemesaRecordada, pagos);
        // A batch search remembers only the batch; the order stays at 0. The order search does the
        // reverse.
        QCOMPARE(m_principal->idOrdenRecordada, 0);
        QVERIFY(m_principal->busquedaPosiciono);
        QVERIFY(gblnOmitirRefresco);
        QVERIFY(m_rejilla->rowSelected(2));
        // The flag is global and outlives this test's windows, so it is put back by hand.
        gblnOmitirRefresco = false;
    }

    // fila is the grid row expected to match, and 0 means no match. Text that isn't a number has
    // to end as an ordinary miss with the same message as an amount that isn't there.
    void theOrderSearchMatchesAmountsAsNumbers_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fila");
        QTest::newRow("amount") << QStringLiteral("1234,5") << 2;
        QTest::newRow("not a number") << QStringLiteral("abc") << 0;
        QTest::newRow("miss") << QStringLiteral("7") << 0;
    }
    void theOrderSearchMatchesAmountsAsNumbers()
    {
        QFETCH(QString, texto);
        QFETCH(int, fila);
        const qint32 id = remesa(QStringLiteral("R"));
        // The amount of 10 takes the first row, so a hit on 1234.5 can't be confused with the row
        // that was current after loading.
        orden(id, 10.0, QStringLiteral("ANA"));
        const qint32 luis = orden(id, 1234.5, QStringLiteral("LUIS"));
        m_rejilla->setColumns(ColumnasRejillaOrdenes());
        QCOMPARE(cargarOrdenes(id), 0);
        // The grid shows "1.234,50" while the test types "1234,5". Neither text contains the
        // other, so only a comparison by value can match them.
        QCOMPARE(m_rejilla->text(3, 2), QStringLiteral("1.234,50"));
        gblnOmitirRefresco = false;
        auto* frm = new FrmBusquedaRejilla(busquedaOrdenes(), m_principal.get(), m_rejilla.get());
        m_abierta = frm;
        frm->show();
        auto* combo = hijo<QComboBox>(frm, "CboCampos");
        QCOMPARE(combo->currentText(), QStringLiteral("Beneficiario"));
        // Choosing another field must move COL_ELEGIDA to that field's grid column, here 3,
        // because the search looks in that column.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Importe")));
        QCOMPARE(frm->COL_ELEGIDA, qint16(3));
        QTest::keyClicks(hijo<QLineEdit>(frm, "txtBuscar"), texto);
        click(frm, "CmdBuscar");
        if (fila > 0) {
            QTRY_VERIFY(m_abierta.isNull());
            QCOMPARE(m_principal->idOrdenRecordada, luis);
            QCOMPARE(m_principal->idRemesaRecordada, 0);
            // Unlike the batch search, a hit among the orders leaves the refresh flag alone.
            QVERIFY(!gblnOmitirRefresco);
        } else {
            QCOMPARE(ultimo().text, QStringLiteral("No se ha encontrado ningún registro que cumpla la condición."));
            QCOMPARE(ultimo().title, QStringLiteral("Buscador"));
            QVERIFY(frm->isVisible());
            QVERIFY(!m_principal->busquedaPosiciono);
        }
    }

    void blanksAndFieldsOutsideTheListDoNotSearch()
    {
        remesa(QStringLiteral("PAGOS"));
        m_rejilla->setColumns(ColumnasRejillaRemesas());
        cargarRemesas();
        auto* frm = new FrmBusquedaRejilla(busquedaRemesas(), m_principal.get(), m_rejilla.get());
        m_abierta = frm;
        frm->show();
        QTest::keyClicks(hijo<QLineEdit>(frm, "txtBuscar"), QStringLiteral("  "));
        click(frm, "CmdBuscar");
        QCOMPARE(ultimo().text, QStringLiteral("Indique texto a buscar."));
        QCOMPARE(ultimo().title, QStringLiteral("Buscador"));
        const int mostrados = int(m_ui->messages.shown().size());
        // A text that isn't a complete entry of the list leaves no column chosen, so COL_ELEGIDA
        // drops to 0.
        hijo<QComboBox>(frm, "CboCampos")->setEditText(QStringLiteral("Descrip"));
        QCOMPARE(frm->COL_ELEGIDA, qint16(0));
        // This text would match the only batch. That nothing is found, shown or closed is
        // therefore due to the missing field alone.
        hijo<QLineEdit>(frm, "txtBuscar")->setText(QStringLiteral("PAGOS"));
        click(frm, "CmdBuscar");
        QCOMPARE(int(m_ui->messages.shown().size()), mostrados);
        QVERIFY(frm->isVisible());
        QVERIFY(!m_principal->busquedaPosiciono);
    }

    // --- bulk change ----------------------------------------------------------------------

    // Opens the menu modally, as the main window does, runs accion in the observations window
    // and gives back once both windows are gone.
    void cambioMasivo(const std::function<void(FrmActualizarObservacionesOrden*)>& accion)
    {
        // A failed QVERIFY inside a lambda only leaves that lambda. This flag lets the outer
        // function notice that accion was never reached.
        bool actuado = false;
        // AbrirModifMasivas blocks until the menu closes, so the steps must be scheduled
        // beforehand; the timer fires in the event loop of the modal menu. Capturing by reference
        // works because this function outlasts both windows.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<frmModifMasivas*>(QApplication::activeModalWidget());
            QVERIFY(menu);
            // The same again one level down: the click on cmdObservaciones returns only when the
            // observations window has closed, so the timer has to be set before it.
            QTimer::singleShot(0, this, [&] {
                auto* obs = qobject_cast<FrmActualizarObservacionesOrden*>(QApplication::activeModalWidget());
                QVERIFY(obs);
                actuado = true;
                accion(obs);
            });
            click(menu, "cmdObservaciones");
        });
        AbrirModifMasivas(*m_principal, m_rejilla.get());
        QVERIFY(actuado);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Gives the ids in the order of insertion. The tests take ids[0] to be grid row 1, ids[1] row
    // 2 and so on, so they depend on the loader listing the orders that way.
    QList<qint32> cincoOrdenes()
    {
        const qint32 id = remesa(QStringLiteral("R"));
        m_principal->idRemesa = id;
        QList<qint32> ids;
        for (int i = 0; i < 5; ++i)
            ids << orden(id, 10.0 + i);
        m_rejilla->setColumns(ColumnasRejillaOrdenes());
        cargarOrdenes(id);
        // Loading makes the first row current. Clearing the selection leaves only the rows that a
        // test picks itself.
        m_rejilla->clearRowSelection();
        return ids;
    }
    static QString obs(qint32 id) { return valor("SELECT Observaciones FROM Ordenes WHERE IdOrden = ?", {id}).toString(); }

    void theSelectedOrdersGetTheText()
    {
        const QList<qint32> ids = cincoOrdenes();
        for (const int fila : {1, 3, 5})
            m_rejilla->setRowSelected(fila, true);
        cambioMasivo([&](FrmActualizarObservacionesOrden* frm) {
            hijo<QPlainTextEdit>(frm, "txtValor")->setPlainText(QStringLiteral("  a|b'c  "));
            click(frm, "CmdAceptar");
        });
        QStringList esperado;
        for (const qint32 id : ids)
            esperado << obs(id);
        // Rows 1, 3 and 5 are ids 0, 2 and 4. The text is trimmed and its bar becomes a slash, but
        // the apostrophe stays single, unlike in a batch description.
        QCOMPARE(esperado, QStringList({QStringLiteral("a/b'c"), QStringLiteral("antes"), QStringLiteral("a/b'c"),
                                        QStringLiteral("antes"), QStringLiteral("a/b'c")}));
        // One reload for the whole change, not one for each of the three orders.
        QCOMPARE(m_principal->recargasOrdenes, 1);
    }

    void blanksCancelAndNoSelectionWriteNothing_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("seleccion");
        QTest::addColumn<bool>("cancelar");
        QTest::addColumn<int>("recargas");
        // Accepting blanks behaves like a cancel even with a row selected: nothing is written or
        // reloaded, and cambioMasivo checks that both windows have closed.
        QTest::newRow("blanks") << QStringLiteral("   ") << true << false << 0;
        // With no row selected the change still runs to its end and reloads the grid once, though
        // no order is altered.
        QTest::newRow("no selection") << QStringLiteral("nuevo") << false << false << 1;
        QTest::newRow("cancel") << QStringLiteral("nuevo") << true << true << 0;
    }
    void blanksCancelAndNoSelectionWriteNothing()
    {
        QFETCH(QString, texto);
        QFETCH(bool, seleccion);
        QFETCH(bool, cancelar);
        QFETCH(int, recargas);
        const QList<qint32> ids = cincoOrdenes();
        if (seleccion)
            m_rejilla->setRowSelected(2, true);
        cambioMasivo([&](FrmActualizarObservacionesOrden* frm) {
            hijo<QPlainTextEdit>(frm, "txtValor")->setPlainText(texto);
            click(frm, cancelar ? "CmdCancelar" : "CmdAceptar");
        });
        QCOMPARE(valor("SELECT count(*) FROM Ordenes WHERE Observaciones = 'antes'").toInt(), 5);
        QCOMPARE(m_principal->recargasOrdenes, recargas);
    }

    void aLineBreakIsStoredAndCountsTowardTheLimit()
    {
        const QList<qint32> ids = cincoOrdenes();
        m_rejilla->setRowSelected(1, true);
        cambioMasivo([&](FrmActualizarObservacionesOrden* frm) {
            auto* caja = hijo<QPlainTextEdit>(frm, "txtValor");
            caja->setFocus();
            QTest::keyClicks(caja, QStringLiteral("uno"));
            QTest::keyClick(caja, Qt::Key_Return);
            QTest::keyClicks(caja, QString(80, u'x'));
            click(frm, "CmdAceptar");
        });
        const QString guardado = obs(ids[0]);
        // Of the 84 keys typed, 72 characters are stored: 3 for "uno", 2 for the line break kept
        // as CR and LF, and 67 of the 80 letters. The rest are cut off.
        QCOMPARE(guardado.size(), 72);
        QVERIFY(guardado.startsWith(QStringLiteral("uno\r\nxxx")));
    }

    void aFailureChangesNoOrderAndIsShown()
    {
        const QList<qint32> ids = cincoOrdenes();
        m_rejilla->setRowSelected(1, true);
        m_rejilla->setRowSelected(2, true);
        // The trigger fails only for the second order, so the first may already have been updated
        // when the error comes. Finding all five still at 'antes' shows that the change is all or
        // nothing.
        gobjConexion->database().executeScript(
            QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Ordenes WHEN OLD.IdOrden = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;")
                .arg(ids[1]));
        cambioMasivo([&](FrmActualizarObservacionesOrden* frm) {
            hijo<QPlainTextEdit>(frm, "txtValor")->setPlainText(QStringLiteral("nuevo"));
            click(frm, "CmdAceptar");
        });
        QCOMPARE(ultimo().title, QStringLiteral("Modificaciones masivas"));
        QVERIFY(ultimo().text.contains(QStringLiteral("fallo de prueba")));
        QCOMPARE(valor("SELECT count(*) FROM Ordenes WHERE Observaciones = 'antes'").toInt(), 5);
        // The grid is reloaded once even though the change failed.
        QCOMPARE(m_principal->recargasOrdenes, 1);
    }

private:
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FakeVentanaPrincipal> m_principal;
    std::unique_ptr<SpreadGrid> m_rejilla;
    // Follows the window without owning it: Qt clears it when the window is deleted, and cleanup
    // deletes whatever is left.
    QPointer<QWidget> m_abierta;
};

// Q_OBJECT is used in a class declared in this .cpp, so moc's output has to be included after the
// class for the test to link.
QTEST_MAIN(TstVentanasRemesas)
#include "tst_ventanasremesas.moc"
