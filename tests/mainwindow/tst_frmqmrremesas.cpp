// The main window over batches and orders: tree, grids, totals and command states, the commands
// of the edit menu, order states, find-next and the layout.

#include "VentanaRemesas.h"

#include "bankfile/import/FrmElecRemImport.h"
#include "bankfile/import/FrmImportacion.h"
#include "bankfile_import/ImportacionBancoSupport.h"
#include "core/Crc32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>

#include <unistd.h>

// Grid 0 lists the batches and grid 1 the orders, with columns and rows from 1. Tree nodes are
// found by key: "R" for the root and "R" with the batch's id for a batch, so a batch's name plays
// no part in finding it.
class TstFrmQMRRemesas : public VentanaRemesas
{
    Q_OBJECT

private:
    // How the batch got its name before an import looks for it: each way goes through different
    // code to store the apostrophes.
    enum Origen { PorImportacion, PorDialogo, RenombradaEnRejilla };

    // A send file of one batch of two orders.
    static QByteArray ficheroDeDosOrdenes()
    {
        // The pieces are appended in the order the file needs them: the ordering party, the batch,
        // its orders, the batch's footer and the global footer last.
        FicheroEnvio f;
        f.ordenante().remesa();
        // Two different codes make two distinct orders, so a lost or repeated one shows in the
        // count after the import.
        for (const char* cif : {"B1", "B2"}) {
            OrdenFichero o;
            o.cif = QString::fromLatin1(cif);
            f.orden(o);
        }
        f.pie().pieGlobal();
        return f.bytes();
    }

    // Imports the file as the user does: the import window of the File menu, the file and the
    // batch name typed, Importar, then Salir. The existing-batch question, when it comes, is
    // accepted as it opens (overwrite); the answer is its text, "" when none came.
    QString importar(frmQMR* v, const QString& fichero, const QString& nombre)
    {
        QString pregunta;
        bool empezada = false;
        // The menu command does not return while the import window is open, so a repeating timer
        // drives the windows from inside their event loops.
        QTimer vigia;
        vigia.setInterval(5);
        connect(&vigia, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The question opens over the import window and is then the active modal window;
            // accepting it lets the import go on.
            if (auto* dialogo = qobject_cast<FrmElecRemImport*>(modal)) {
                pregunta = dialogo->LblRemesa()->text();
                QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
            } else if (auto* frm = qobject_cast<FrmImportacion*>(modal); frm && !empezada) {
                // Ticks keep coming while the import window stays open; the flag makes the form be
                // filled and sent once.
                empezada = true;
                teclear(frm->findChild<QLineEdit*>(QStringLiteral("TxtFichero")), fichero);
                teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtRemesa")), nombre);
                // Clicked from a single shot so that the watcher's slot has returned first. Qt
                // does not deliver a timer again while its own slot is running, and the watcher
                // must tick during this click to answer the question.
                QTimer::singleShot(0, frm, [frm] {
                    QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
                    // Reached once the click on Importar has returned, with the import done and
                    // any question answered. Closing the window ends the menu command that waits
                    // below.
                    QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("CmdSalir")), Qt::LeftButton);
                });
            }
        });
        vigia.start();
        v->accion(QStringLiteral("mnuArchivo_Importar_CSB"))->trigger();
        return pregunta;
    }

    // Creates the batch through the batch dialog of the edit menu's new-item command; the
    // order editor that follows is not opened.
    void crearConElDialogo(frmQMR* v, const QString& nombre)
    {
        // The order editor would open as a second modal window with nobody to close it, so the
        // request for it is swallowed.
        frmQMR::setAbridorEditorOrdenes([](QWidget*, const PeticionEditorOrden&) {});
        // Queued before the command is triggered and run in the dialog's event loop, since
        // trigger() blocks until the dialog closes.
        QTimer::singleShot(0, this, [this, nombre] {
            QWidget* dialogo = QApplication::activeModalWidget();
            QVERIFY(dialogo);
            QTest::keyClicks(dialogo->findChild<QLineEdit*>(QStringLiteral("TxtDescRemesa")), nombre);
            // The dialog asks for confirmation during the click that follows, so the answer has to
            // be waiting by then.
            m_ui->messages.queueAnswer(Msg::Yes);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("cmdXAceptar")), Qt::LeftButton);
        });
        // Triggering a disabled action does nothing; the dialog would never open and the queued
        // lambda would find no modal window.
        QVERIFY(activo(v, "mnuEdicion_Alta"));
        v->accion(QStringLiteral("mnuEdicion_Alta"))->trigger();
    }

    // The picture numbers of the model's first column from top to bottom. For orders they stand
    // for the state: 7 active, 8 deactivated, 9 erroneous.
    static QList<int> imagenes(SpreadGrid* grid)
    {
        QList<int> lista;
        for (int fila = 0; fila < grid->maxRows(); ++fila)
            lista << grid->spreadModel()->cellValue(fila, 0).toInt();
        return lista;
    }

private Q_SLOTS:
    void anEmptyDatabaseShowsTheRootAndTheEmptyBatchList()
    {
        frmQMR* v = mostrar();
        QCOMPARE(v->tvwDatos()->topLevelItemCount(), 1);
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->childCount(), 0);
        QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        // The menu entry and its toolbar button are separate actions and are checked separately.
        // With no batches, creating one is possible, while deleting, modifying and searching have
        // nothing to work on.
        for (const char* nombre : {"mnuEdicion_Alta", "NUEVO"})
            QVERIFY2(activo(v, nombre), nombre);
        for (const char* nombre : {"mnuEdicion_Baja", "BORRAR", "mnuEdicion_Modificacion", "mnuEdicion_Buscar", "BUSCAR"})
            QVERIFY2(!activo(v, nombre), nombre);
        // Header clicks on empty grids.
        v->sprGrid_Click(0, 2);
        // The order grid has not been loaded at this point, so its header click runs with no batch
        // behind it.
        v->sprGrid_Click(1, 3);
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
    }

    void batchesAndOrdersShowWithTheirCountsAndStates()
    {
        int historicos = 0;
        // The handler only counts. The test looks at whether the command is enabled, and the count
        // must still be 0 at the end: choosing rows and nodes must not run it.
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [&historicos](VentanaPrincipal&) { ++historicos; });
        qint32 a = 0;
        qint32 b = 0;
        frmQMR* v = mostrar([&] {
            // B is created before A, so A in row 1 shows that the list is sorted by description
            // and not by id.
            b = remesa(QStringLiteral("B"));
            a = remesa(QStringLiteral("A"));
            orden(a, 1);
            orden(a, 2);
            orden(a, 3);
            // The first entry of a fresh table gets id 1, which the next insert relies on to tie
            // it to B.
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {b});
        });
        SpreadGrid* remesas = v->sprGrid(0);
        QVERIFY(remesas->headerText(2).endsWith(QStringLiteral(" - ASC")));
        QCOMPARE(remesas->text(2, 1), QStringLiteral("A"));
        // A, in row 1, has no history and shows picture 2; B has an entry and shows picture 1.
        QCOMPARE(imagenes(remesas), QList<int>({2, 1}));
        // The totals belong to row 1's batch, A: three orders, one active and two not. The
        // erroneous order counts as not active, together with the deactivated one.
        QCOMPARE(totales(v), QStringList({"3", "1", "2"}));
        QVERIFY(!activo(v, "mnuHerram_Historicos"));
        QVERIFY(activo(v, "mnuEdicion_Baja"));
        QVERIFY(!activo(v, "mnuEdicion_ModiMasivas"));

        // A row with history turns the history command on, one without off.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // Pictures are saved only when the variable names a folder, so a normal run writes
        // nothing.
        if (!qEnvironmentVariable("QUELMAR_SCREENSHOTS").isEmpty())
            QVERIFY(v->grab().save(qEnvironmentVariable("QUELMAR_SCREENSHOTS") + QStringLiteral("/frmQMR_remesas.png")));
        clickCelda(remesas, 2, 2);
        QVERIFY(activo(v, "mnuHerram_Historicos"));
        // B has no orders, so its totals drop to 0: they follow the row clicked.
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        clickCelda(remesas, 2, 1);
        QVERIFY(!activo(v, "mnuHerram_Historicos"));

        // A batch node: its orders.
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R%1").arg(a)));
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QCOMPARE(label(v, "lblRemSel"), QStringLiteral("A"));
        // The two grids take turns in the same window; choosing a node must show one and hide the
        // other.
        QVERIFY(v->sprGrid(1)->isVisibleTo(v));
        QVERIFY(!v->sprGrid(0)->isVisibleTo(v));
        QCOMPARE(imagenes(v->sprGrid(1)), QList<int>({7, 8, 9}));
        // These commands act on orders, so they are enabled only once a batch's orders are shown;
        // in the batch list the mass change was disabled.
        for (const char* nombre : {"mnuEdicion_ModiMasivas", "mnuEdicion_Activar", "mnuEdicion_Desactivar", "ON", "OFF", "EDITAR_M"})
            QVERIFY2(activo(v, nombre), nombre);
        QVERIFY(!activo(v, "mnuHerram_Historicos"));
        const QString capturas = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!capturas.isEmpty())
            QVERIFY(v->grab().save(capturas + QStringLiteral("/frmQMR_documentos.png")));
        QVERIFY(!v->accion(QStringLiteral("mnu_Cambio_Moneda"))->isVisible());
        QVERIFY(!v->accion(QStringLiteral("CAMBIO_MONEDA"))->isEnabled());
        QVERIFY(!v->accion(QStringLiteral("CAMBIO_MONEDA"))->isVisible());
        QCOMPARE(v->IdRemesaSeleccionada(), a);

        // The root: batch mode with row 1's batch current.
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R")));
        QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
        // At the root the current batch is that of row 1, so a command on a batch has one to work
        // on without a click.
        QCOMPARE(v->IdRemesaSeleccionada(), a);
        QCOMPARE(historicos, 0);
    }

    // Bajas takes the batch's history entry, and the copy at its name only while it holds the
    // bytes the entry recorded: another database's file there is kept and named to the user.
    void deletingABatchKeepsAnotherFileAtItsHistoryCopysName_data()
    {
        QTest::addColumn<bool>("propia");
        QTest::newRow("the entry's own copy") << true;
        QTest::newRow("another database's file") << false;
    }

    void deletingABatchKeepsAnotherFileAtItsHistoryCopysName()
    {
        QFETCH(bool, propia);
        TempFolder carpeta;
        // Both texts are 28 bytes long, so the size cannot tell the files apart and the checksum
        // has to.
        const QByteArray suyos("0100 registro de la remesa\r\n");
        const QByteArray otros("0100 registro de otra base\r\n");
        const QString copia = carpeta.write(QStringLiteral("hist20240115.txt"), propia ? suyos : otros);
        qint32 a = 0;
        frmQMR* v = mostrar([&] {
            a = remesa(QStringLiteral("A"));
            // The entry records the size and checksum of its own bytes in both rows, and the path
            // of the copy as its description. Only the file on disk changes between the rows.
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion, Bytes, Crc) VALUES ('2024-01-15', ?, ?, ?)",
                {copia, qlonglong(suyos.size()), strCRC32(suyos)});
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {a});
        });
        clickCelda(v->sprGrid(0), 2, 1);
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
        // The history entry goes with its batch in both rows; only the fate of the file differs.
        QCOMPARE(valor("SELECT count(*) FROM Historicos").toInt(), 0);
        QCOMPARE(QFileInfo::exists(copia), !propia);
        if (propia) {
            // With its own copy deleted there is nothing more to tell: the one box is the question
            // answered above.
            QCOMPARE(m_ui->messages.shown().size(), 1);
            return;
        }
        // The other database's file must still hold its own bytes; existing under the same name
        // would not be enough.
        QCOMPARE(TempFolder::read(copia), otros);
        QVERIFY(ultimo().text.startsWith(QStringLiteral("No se ha borrado este fichero, que está con un nombre de la entrada eliminada")));
        QVERIFY(ultimo().text.contains(copia));
        QCOMPARE(ultimo().icon(), int(Msg::Information));
    }

    void theOrderSortAndABatchNamedLikeTheRootSurviveReloads()
    {
        qint32 uno = 0;
        qint32 otro = 0;
        frmQMR* v = mostrar([&] {
            // The batch is called like the root, so a window that told the nodes apart by their
            // text would take it for the batch list.
            uno = remesa(QStringLiteral("REMESAS"));
            orden(uno, 1, 5.0);
            orden(uno, 1, 50.0);
            otro = remesa(QStringLiteral("Z"));
            orden(otro, 1, 1.0);
            orden(otro, 1, 300.0);
            orden(otro, 1, 20.0);
        });
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R%1").arg(uno)));
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        // Two clicks on the amount header leave the larger amount on top, 50,00 over 5,00.
        v->sprGrid_Click(1, 3);
        v->sprGrid_Click(1, 3);
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("50,00"));
        // Still its orders after an activation.
        v->Form_Activate();
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QVERIFY(v->sprGrid(1)->isVisibleTo(v));
        // The sort chosen in the first batch applies to the next one loaded: 300, 20 and 1 from
        // top to bottom, although they were stored as 1, 300 and 20.
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R%1").arg(otro)));
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("300,00"));
        QCOMPARE(v->sprGrid(1)->text(3, 3), QStringLiteral("1,00"));
    }

    // Salir of the sequential import with the root chosen in the tree: the tree, the grid, the
    // header over it and the status bar all show the batch list again.
    void afterTheSequentialImportTheLabelsNameTheNodeShown()
    {
        frmQMR* v = mostrarActiva(false, [] {
            remesa(QStringLiteral("Ágata"));
            remesa(QStringLiteral("Zona"));
        });
        QVERIFY(v);
        QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
        // The starting point of the test: the root is shown and row 1's batch is the current one.
        QCOMPARE(v->IdRemesaSeleccionada(), v->sprGrid(0)->rowId(1).toInt());
        // Closes the import window from its own event loop, since the command below returns only
        // after that.
        QTimer::singleShot(0, this, [] {
            QWidget* importacion = QApplication::activeModalWidget();
            QVERIFY(importacion);
            QCOMPARE(importacion->objectName(), QStringLiteral("frmImportar"));
            QTest::mouseClick(importacion->findChild<QPushButton*>(QStringLiteral("CmdSalir")), Qt::LeftButton);
        });
        v->accion(QStringLiteral("mnuArchivo_ImportarDatos"))->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Tree, header, grid, selection label and status bar are set separately, so each is
        // compared: any of them could still name the batch of row 1 instead of the root.
        QCOMPARE(v->tvwDatos()->currentItem(), nodo(v, QStringLiteral("R")));
        QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
        QVERIFY(v->sprGrid(0)->isVisibleTo(v));
        QCOMPARE(label(v, "lblRemSel"), QStringLiteral("Remesas"));
        QCOMPARE(label(v, "stbCobros_Panel2"), QStringLiteral("REMESAS"));
    }

    void refusalsOfTheCommands()
    {
        frmQMR* v = mostrar([] {
            // Without countries neither beneficiaries nor orders can be entered, which two of the
            // refusals below depend on.
            sql("DELETE FROM Paises");
            orden(remesa(QStringLiteral("A")), 1);
        });
        gblnFiltroCaracteres = false;
        // Enabled by hand, because triggering a disabled action does nothing and the refusal would
        // not be reached.
        v->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->setEnabled(true);
        // The handler fails the test if it runs: the missing character filter has to stop the
        // command before it is handed over.
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [](VentanaPrincipal&) { QFAIL("opened"); });
        v->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->trigger();
        QCOMPARE(ultimo().text, QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"));
        QCOMPARE(ultimo().title, QStringLiteral("Exportación"));
        // An empty handler takes the place of the failing one, so that it does not stay registered
        // for the tests that follow.
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), {});

        v->mnuHerram_Mante_Beneficiarios_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\r"
                                               "dar de alta ni modificar Beneficiarios.\rImporte el fichero de países."));
        int editores = 0;
        frmQMR::setAbridorEditorOrdenes([&editores](QWidget*, const PeticionEditorOrden&) { ++editores; });
        // With a batch's node chosen the new-item command means a new order, which is refused for
        // lack of countries before the editor is asked for.
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        v->mnuEdicion_Alta_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No existe ningún país definido en la Base de Datos,\r\nno se pueden generar "
                                               "Documentos.\rImporte el fichero de países."));
        QCOMPARE(ultimo().title, v->windowTitle());
        QCOMPARE(editores, 0);

        // No node remembered: a new batch is refused.
        v->tvwDatos()->clear();
        // An empty tree and a null node leave the window with no node at all; activating it must
        // cope with that and remember 0, which stands for none.
        v->tvwDatos_NodeClick(nullptr);
        v->Form_Activate();
        QCOMPARE(v->lngNodeSeleccionado, 0);
        // Loads the batch list, so the next new-item command asks for a batch and not for an order
        // as above.
        v->Carga_Spr_remesas();
        v->mnuEdicion_Alta_Click();
        QCOMPARE(ultimo().text,
                 QStringLiteral("No puede dar de alta remesas por no tener ningún Tipo de Remesa seleccionado en el arbol"));
    }

    void aNewBatchIsSelectedByItsIdAndItsFirstOrderOpens()
    {
        // The batch already there differs from the new one's stored name only in its leading
        // blanks, so choosing the new batch by a trimmed name could pick the wrong one.
        frmQMR* v = mostrar([] { remesa(QStringLiteral("  Pago/X")); });
        QList<PeticionEditorOrden> peticiones;
        // Collects the requests instead of opening the editor, so their fields can be compared at
        // the end.
        frmQMR::setAbridorEditorOrdenes([&peticiones](QWidget*, const PeticionEditorOrden& p) { peticiones << p; });
        QTimer::singleShot(0, this, [this] {
            QWidget* dialogo = QApplication::activeModalWidget();
            QVERIFY(dialogo);
            QTest::keyClicks(dialogo->findChild<QLineEdit*>(QStringLiteral("TxtDescRemesa")), QStringLiteral("  Pago|X "));
            m_ui->messages.queueAnswer(Msg::Yes);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("cmdXAceptar")), Qt::LeftButton);
        });
        v->mnuEdicion_Alta_Click();
        // Ids grow as batches are added, so the highest one belongs to the batch just created.
        const qint32 nueva = valor("SELECT max(IdRemesa) FROM Remesas").toInt();
        QCOMPARE(valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {nueva}).toString(), QStringLiteral("Pago/X"));
        // The name is remembered as typed, with blanks and bar, while "Pago/X" is stored. It
        // matches neither batch exactly, which is why the new one has to be found by its id.
        QCOMPARE(v->strDescNewRemesa, QStringLiteral("  Pago|X "));
        QCOMPARE(v->IdRemesaSeleccionada(), nueva);
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].IdRemesa, nueva);
        // Id 0 asks for a new order; the batch's id and node key say where it goes.
        QCOMPARE(peticiones[0].IdOrden, 0);
        QCOMPARE(peticiones[0].mintTipoPantalla, qint16(1));
        QCOMPARE(peticiones[0].strClaveNodo, QStringLiteral("R%1").arg(nueva));
    }

    void deletingTwoBatchesAsksOnceAndRemovesEverything()
    {
        qint32 a = 0;
        qint32 b = 0;
        frmQMR* v = mostrar([&] {
            a = remesa(QStringLiteral("A"));
            b = remesa(QStringLiteral("B"));
            remesa(QStringLiteral("C"));
            const qint32 o = orden(a, 1);
            orden(b, 1);
            // The log row and the history link hang from the two batches, so the counts below show
            // that nothing tied to them is left behind.
            sql("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                "VALUES ('2024-01-15', 1, 1, ?, ?, 'x')",
                {a, o});
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {b});
        });
        // Expanded on purpose: deleting reloads the tree, and the root must come back open.
        v->tvwDatos()->topLevelItem(0)->setExpanded(true);
        SpreadGrid* grid = v->sprGrid(0);
        // Cleared first so that exactly rows 1 and 2, A and B, are selected whatever was selected
        // on opening.
        grid->clearRowSelection();
        grid->setRowSelected(1, true);
        grid->setRowSelected(2, true);
        // One answer for two batches: a second question would raise the number of boxes checked
        // below.
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Se eliminarán la remesa y sus documentos.\r\n¿Desea continuar?"));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 1);
        QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM LogImportaciones").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM Remesas_Historico").toInt(), 0);
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->childCount(), 1);
        QVERIFY(v->tvwDatos()->topLevelItem(0)->isExpanded());
        // Only C is left, in the database, the tree and the grid alike.
        QCOMPARE(grid->maxRows(), 1);

        // Orders: their own question; No keeps them.
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        // C had no orders, so one is stored directly and the grid is loaded again to show it.
        sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado) VALUES (?, 1, 1)", {v->IdRemesaSeleccionada()});
        v->Carga_Spr_ordenes();
        v->sprGrid(1)->setRowSelected(1, true);
        m_ui->messages.queueAnswer(Msg::No);
        // The Delete key on the grid leads to the same command as the menu, with the question for
        // orders.
        QTest::keyClick(v->sprGrid(1), Qt::Key_Delete);
        QCOMPARE(ultimo().text, QStringLiteral("Se eliminará el Documento seleccionado\r\n¿Desea continuar?"));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Documentos"));
        QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 1);
    }

    void aBatchWhoseCopyCannotBeDeletedIsDeletedAndTheCopyNamed()
    {
        TempFolder carpeta;
        const QString copia = carpeta.write(QStringLiteral("historico/hist.txt"), "copia");
        // Protects the file for as long as it lives, so it is kept to the end of the test.
        const UndeletableFile protegida(copia);
        // Where the file cannot be protected the deletion would succeed and the test would prove
        // nothing, so it is skipped.
        if (!protegida.active())
            QSKIP("no way to keep a file from being deleted here");
        frmQMR* v = mostrar([&] {
            const qint32 a = remesa(QStringLiteral("A"));
            orden(a, 1);
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', ?)", {copia});
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {a});
        });
        v->sprGrid(0)->setRowSelected(1, true);
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        // The question first, then the notice about the file.
        QCOMPARE(int(m_ui->messages.shown().size()), 2);
        QCOMPARE(ultimo().text, QStringLiteral("No se ha podido borrar el fichero del histórico:\r\n") + copia);
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        // A file that cannot be deleted does not hold back the rest: batch and history entry go
        // and the copy stays on disk, which is why its path is told to the user.
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM Historicos").toInt(), 0);
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
        QVERIFY(QFileInfo::exists(copia));
    }


    void orderStatesFromTheMenuAndByDoubleClick()
    {
        qint32 cero = 0;
        qint32 erronea = 0;
        qint32 desactivada = 0;
        frmQMR* v = mostrar([&] {
            const qint32 r = remesa(QStringLiteral("A"));
            // One order per state, the active one with amount 0, so that a single command over the
            // three rows meets a mixed selection.
            cero = orden(r, 1, 0.0);
            erronea = orden(r, 3, 10.0);
            desactivada = orden(r, 2, 10.0);
        });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(1);
        for (int fila = 1; fila <= 3; ++fila)
            grid->setRowSelected(fila, true);
        v->accion(QStringLiteral("mnuEdicion_Desactivar"))->trigger();
        // One box for three selected rows: the command is refused as a whole, and the two orders
        // of amount 10 stay as they were too.
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("No se puede Activar/Desactivar la orden porque crearia pagos cuyo importe seria menor o igual a 0"));
        QCOMPARE(ultimo().title, QStringLiteral("Quelmar"));
        QCOMPARE(ultimo().icon(), 0);
        QCOMPARE(ultimo().buttons(), int(Msg::OkOnly));
        // The inner query fixes the order by id, so the text reads active, erroneous, deactivated
        // as they were created.
        QCOMPARE(valor("SELECT group_concat(Estado) FROM (SELECT Estado FROM Ordenes ORDER BY IdOrden)").toString(), QStringLiteral("1,3,2"));
        // Finds the row by the order's id, because the position in the grid depends on its sort.
        const auto imagen = [grid](qint32 id) { return grid->spreadModel()->cellValue(grid->spreadModel()->rowOfId(qlonglong(id)), 0).toInt(); };
        QCOMPARE(imagen(cero), 7);
        QCOMPARE(imagen(erronea), 9);
        QCOMPARE(imagen(desactivada), 8);

        // The double-click deactivates the order of amount 0, and refuses to activate it again.
        const int fila = grid->spreadModel()->rowOfId(qlonglong(cero)) + 1;
        // A double-click on the state column switches one order. Here it deactivates the order of
        // amount 0, which the menu command above refused, and the picture goes from 7 to 8.
        v->sprGrid_DblClick(1, 1, fila);
        QCOMPARE(valor("SELECT Estado FROM Ordenes WHERE IdOrden = ?", {cero}).toInt(), 2);
        QCOMPARE(grid->spreadModel()->cellValue(fila - 1, 0).toInt(), 8);
        // Three orders, none active: the totals are brought up to date after the switch without
        // reloading the batch.
        QCOMPARE(totales(v), QStringList({"3", "0", "3"}));
        // An active order of amount 0 would be a payment of 0, so the way back is refused and the
        // picture stays at 8.
        v->sprGrid_DblClick(1, 1, fila);
        QCOMPARE(ultimo().text, QStringLiteral("No se puede Activar/Desactivar el Pago porque generaría Pagos\rcon importe inferior o igual a 0 €."));
        QCOMPARE(grid->spreadModel()->cellValue(fila - 1, 0).toInt(), 8);
        // A failing update leaves the picture.
        gobjConexion->database().executeScript(
            QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Ordenes BEGIN SELECT RAISE(ABORT, 'x'); END;"));
        // The trigger aborts each update of an order. This order of amount 10 passes the check on
        // amounts, so it is the save that fails, and the picture must not run ahead of the
        // database.
        v->sprGrid_DblClick(1, 1, grid->spreadModel()->rowOfId(qlonglong(desactivada)) + 1);
        QCOMPARE(imagen(desactivada), 8);
    }

    // A database file given a second name while the window is open: Activar, Desactivar and the
    // double click on a state are refused, each saying why in the box every window shows that
    // refusal in, with what was not done; the states stay as they were, shown and stored.
    void theStateCommandsTellWhyASecondNameRefusesThem_data()
    {
        // An empty gesto stands for the double-click, which has no menu action to trigger.
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("noHecho");
        // Each row starts from the state its command would change, 2 for Activar and 1 for
        // Desactivar, so that states left alone mean a refusal and not a command without effect.
        QTest::newRow("Activar") << QStringLiteral("mnuEdicion_Activar") << 2
                                 << QStringLiteral("No se ha activado esta orden ni las seleccionadas después de ella.");
        QTest::newRow("Desactivar") << QStringLiteral("mnuEdicion_Desactivar") << 1
                                    << QStringLiteral("No se ha desactivado esta orden ni las seleccionadas después de ella.");
        QTest::newRow("double click") << QString() << 1 << QStringLiteral("No se ha desactivado la orden.");
    }

    void theStateCommandsTellWhyASecondNameRefusesThem()
    {
        QFETCH(QString, gesto);
        QFETCH(int, estado);
        QFETCH(QString, noHecho);
        frmQMR* v = mostrar([&] {
            const qint32 r = remesa(QStringLiteral("A"));
            // Two orders in the same state, so the test can see that the command stops at the
            // first refusal instead of telling it once per order.
            orden(r, estado, 10.0);
            orden(r, estado, 20.0);
        });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(1);
        const QList<int> antes = imagenes(grid);
        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        // Linked after the orders are loaded: the window opened the file under one name and finds
        // a second one only when it saves.
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        if (gesto.isEmpty()) {
            v->sprGrid_DblClick(1, 1, 1);
        } else {
            grid->setRowSelected(1, true);
            grid->setRowSelected(2, true);
            v->accion(gesto)->trigger();
        }
        // Removed before the comparisons, so that a failed one does not leave the second name in
        // the folder.
        QVERIFY(QFile::remove(otro));
        // One box although two rows were selected; its text says that the orders after the refused
        // one were not changed either.
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, rechazoPorOtrosNombres(fichero, noHecho));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        QCOMPARE(ultimo().title, v->windowTitle());
        QCOMPARE(imagenes(grid), antes);
        // The two states are equal, so the text is the same in whichever order the rows are read.
        // Both %1 marks take the state: "2,2" for Activar.
        QCOMPARE(valor("SELECT group_concat(Estado) FROM Ordenes").toString(), QStringLiteral("%1,%1").arg(estado));
    }

    // The same for Bajas of a batch and of an order: the refusal comes in the one box after the
    // question, and every row stays, stored and shown.
    void deletesRefusedForASecondNameOfTheFileAreToldInTheOneBox_data()
    {
        QTest::addColumn<int>("rejilla");
        QTest::newRow("batch") << 0;
        QTest::newRow("order") << 1;
    }

    void deletesRefusedForASecondNameOfTheFileAreToldInTheOneBox()
    {
        QFETCH(int, rejilla);
        frmQMR* v = mostrar([] { orden(remesa(QStringLiteral("A")), 1); });
        // The batch list is shown on opening; the orders need their batch's node chosen first.
        if (rejilla == 1)
            v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(rejilla);
        grid->setRowSelected(1, true);
        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        // The question still comes and is answered Yes, so the refusal belongs to the deletion
        // itself and not to the user's answer.
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QVERIFY(QFile::remove(otro));
        QCOMPARE(int(m_ui->messages.shown().size()), 2);
        QCOMPARE(ultimo().text, rechazoPorOtrosNombres(fichero, QStringLiteral("El cambio no se ha guardado.")));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        QCOMPARE(ultimo().title, v->windowTitle());
        // Both tables are counted in both rows: deleting a batch takes its orders too, and a
        // refusal halfway must leave neither table short.
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 1);
        QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 1);
        QCOMPARE(grid->maxRows(), 1);
    }

    void findNextAndTheActivationAfterASearch()
    {
        frmQMR* v = mostrar([] {
            remesa(QStringLiteral("PAGO 1"));
            remesa(QStringLiteral("OTRA"));
            remesa(QStringLiteral("PAGO 2"));
        });
        // Without an earlier search there is nothing to repeat: the command does nothing and shows
        // no box.
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(int(m_ui->messages.shown().size()), 0);

        SpreadGrid* grid = v->sprGrid(0);
        // Typed in lower case although the batches are in capitals, so the search has to ignore
        // case.
        buscar(v, QStringLiteral("pago"));
        // Sorted by description: OTRA, PAGO 1, PAGO 2.
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(v->lngIdSelRem, grid->rowId(2).toInt());
        QVERIFY(grid->rowSelected(2));
        // The first activation after a search keeps the row found and clears blnBusqueda; the
        // activations after it reload the list as usual.
        v->Form_Activate();
        QVERIFY(grid->rowSelected(2));
        QVERIFY(!v->blnBusqueda);

        // Goes on from the row found before: from PAGO 1 in row 2 to PAGO 2 in row 3.
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(grid->activeRow(), 3);
        // Nothing more: the user stays on PAGO 2, and the next search next starts at the top.
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No hay más registros que cumplan la condición."));
        QCOMPARE(ultimo().title, QStringLiteral("Buscador"));
        QCOMPARE(grid->activeRow(), 3);
        QCOMPARE(v->lngIdSelRem, grid->rowId(3).toInt());
        // After the notice the search starts again at the top, passes OTRA and stops at PAGO 1 in
        // row 2.
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(v->lngIdSelRem, grid->rowId(2).toInt());

        // A later activation reloads the list again.
        sql("INSERT INTO Remesas (Descripcion) VALUES ('NUEVA')");
        // The search flag is already cleared, so this activation reads the database again and the
        // batch added behind the window's back makes four rows.
        v->Form_Activate();
        QCOMPARE(v->sprGrid(0)->maxRows(), 4);
    }

    void theOrderColumnsKeepTheirProportions()
    {
        frmQMR* v = mostrar([] { orden(remesa(QStringLiteral("A")), 1); });
        v->showNormal();
        v->resize(1200, 700);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // Lets the layout take the new size before the widths are computed from it.
        QApplication::processEvents();
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(1);
        v->AjustaAnchoColumnas();
        // Pixels per unit, taken from the column whose share is 3155. Dividing another width by it
        // gives that column's share: with 315 pixels here, a width of 147 gives about 1472, within
        // 25 of 1470. The margin is for widths rounded to whole pixels. These indexes count from
        // 0, unlike those of text().
        const double base = grid->columnWidth(1) / 3155.0;
        QVERIFY(base > 0);
        QVERIFY(qAbs(grid->columnWidth(2) / base - 1470) < 25);
        QVERIFY(qAbs(grid->columnWidth(3) / base - 2000) < 25);
        QVERIFY(qAbs(grid->columnWidth(4) / base - 1000) < 25);
        // Integer division: the panel may not get narrower than 66 pixels.
        QVERIFY(v->findChild<QWidget*>(QStringLiteral("picVarios"))->minimumWidth() >= 1000 / 15);

        gstrURL = QString();
        m_desktop.connected = false;
        QTest::mouseClick(v->findChild<QLabel*>(QStringLiteral("imgLogo")), Qt::LeftButton);
        QCOMPARE(ultimo().text, QStringLiteral("Falta información, revise el fichero INI."));
        QCOMPARE(ultimo().title, v->windowTitle());
    }

    void theOperationColumnShowsTransferenciaWholeInANarrowWindow()
    {
        frmQMR* v = mostrar([] {
            const qint32 r = remesa(QStringLiteral("A"));
            for (int i = 0; i < 40; ++i)
                orden(r, 1);
        });
        v->showNormal();
        // Too narrow for the proportions alone to leave room for the word, which is what makes the
        // operation column set the width of the others.
        v->resize(800, 600);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QApplication::processEvents();
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        QApplication::processEvents();
        v->AjustaAnchoColumnas();
        SpreadGrid* grid = v->sprGrid(1);
        QCOMPARE(grid->text(5, 1), QStringLiteral("TRANSFERENCIA"));
        // Wider than the cell asks for to show its text unelided, so the grid line fits too.
        QVERIFY(grid->columnWidth(4) > grid->sizeHintForIndex(grid->spreadModel()->index(0, 4)).width());
        // The other columns keep their proportion to it, and the grid scrolls to reach it.
        QVERIFY(qAbs(grid->columnWidth(1) * 1000.0 / grid->columnWidth(4) - 3155) < 40);
        QVERIFY(qAbs(grid->columnWidth(3) * 1000.0 / grid->columnWidth(4) - 2000) < 40);
        // A scroll range above 0 means the columns together are wider than the view: they were
        // widened and not squeezed to fit.
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    }

    // A batch named with apostrophes, however it got its name, is the same batch to the next
    // import of that name: the existing-batch question comes, and overwriting stores no order
    // twice. The overwrite stores the name as typed, which the import after it finds as well.
    void anImportFindsItsBatchWhateverFormItsApostrophesWereStoredIn_data()
    {
        // Three names by three origins give nine rows. The names have one apostrophe, two and
        // none; the last shows that a plain name behaves the same.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("origen");
        for (const char* nombre : {"ABRIL D'OR", "L'ABRIL D'OR", "ABRIL DE ORO"}) {
            for (const auto& [origen, como] : {std::pair{PorImportacion, "created by an import"}, std::pair{PorDialogo, "created in the dialog"},
                                               std::pair{RenombradaEnRejilla, "renamed in the grid"}})
                QTest::addRow("%s, %s", nombre, como) << QString::fromUtf8(nombre) << int(origen);
        }
    }
    void anImportFindsItsBatchWhateverFormItsApostrophesWereStoredIn()
    {
        QFETCH(QString, nombre);
        QFETCH(int, origen);
        frmQMR* v = mostrarActiva(false, [origen] {
            // Only the renaming needs a batch to start from; the other two origins create theirs
            // in an empty database.
            if (origen == RenombradaEnRejilla)
                remesa(QStringLiteral("Vieja"));
        });
        QVERIFY(v);
        // Clears the two globals on the way out even when a check fails and returns early, so that
        // later tests do not get paths into this test's folder.
        const auto restaurar = qScopeGuard([] {
            gstrFicheroFiltro.clear();
            gstrFicheroCuentasValidas.clear();
        });
        gstrFicheroFiltro = m_entorno->carpeta().write(QStringLiteral("filtro.ini"),
                                                       TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini")));
        gstrFicheroCuentasValidas = m_entorno->carpeta().write(QStringLiteral("cuentas_validas.ini"),
                                                               "[Cuentas validas]\r\nTipo1=100\r\nTipo2=110\r\n");
        // The same file serves the first import and the repeated ones, so the orders an overwrite
        // brings are the ones already stored.
        const QString fichero = m_entorno->carpeta().write(QStringLiteral("envio.txt"), ficheroDeDosOrdenes());
        switch (origen) {
        case PorImportacion:
            // The empty answer says that no question came: the database has no batch of that name
            // yet.
            QCOMPARE(importar(v, fichero, nombre), QString());
            break;
        case PorDialogo:
            crearConElDialogo(v, nombre);
            break;
        case RenombradaEnRejilla: {
            QLineEdit* caja = editarCelda(v->sprGrid(0), 2, 1);
            QVERIFY(caja);
            teclear(caja, nombre);
            QTest::keyClick(caja, Qt::Key_Tab);
            QTRY_VERIFY(!cajaCelda(v->sprGrid(0)));
            break;
        }
        }
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 1);
        // Kept to compare after each import: overwriting must reuse the batch and not delete it
        // and create another.
        const QVariant id = valor("SELECT IdRemesa FROM Remesas");
        // The stored form may have its apostrophes doubled, depending on the origin; undone, it
        // must be the name typed.
        QCOMPARE(strRestauraComillas(valor("SELECT Descripcion FROM Remesas").toString()), nombre);

        // Twice on purpose: the first import meets the name as its origin stored it, the second as
        // the overwrite before it did.
        for (int vez = 1; vez <= 2; ++vez) {
            // The question names the batch as the grid shows it.
            v->Carga_Spr_remesas();
            // The date comes from column 3, which the list keeps hidden but whose text can still
            // be read.
            const QString enRejilla = QStringLiteral("La remesa %1, del %2, ya existe.").arg(v->sprGrid(0)->text(2, 1), v->sprGrid(0)->text(3, 1));
            // Only the date is taken from the grid on this side, so the comparison proves that the
            // grid shows the name exactly as typed. Without it, a wrong name in both grid and
            // question would pass.
            QCOMPARE(enRejilla, QStringLiteral("La remesa %1, del %2, ya existe.").arg(nombre, v->sprGrid(0)->text(3, 1)));
            QCOMPARE(importar(v, fichero, nombre), enRejilla);
            QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 1);
            QCOMPARE(valor("SELECT IdRemesa FROM Remesas"), id);
            // Two after each pass and not four: the overwrite replaces the orders. The next count
            // makes sure that both belong to this batch and that none is left without one.
            QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 2);
            QCOMPARE(valor("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {id}).toInt(), 2);
        }
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->child(0)->text(0), nombre);
        // No box but the batch dialog's own question.
        QCOMPARE(m_ui->messages.shown().size(), origen == PorDialogo ? 1 : 0);
    }

    void theBatchListKeepsItsHiddenColumnsHiddenThroughReloadsAndResizes()
    {
        frmQMR* v = mostrar([] {
            for (const char* descripcion : {"A", "B", "C"})
                orden(remesa(QString::fromLatin1(descripcion)), 1);
        });
        v->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        SpreadGrid* grid = v->sprGrid(0);
        // Collects the numbers of the columns not hidden, so a wrong one shows up by its number in
        // the failure.
        const auto visibles = [grid] {
            QList<int> columnas;
            for (int col = 1; col <= grid->maxCols(); ++col) {
                if (!grid->colHidden(col))
                    columnas << col;
            }
            return columnas;
        };
        const QList<int> esperadas{1, 2};
        QCOMPARE(visibles(), esperadas);
        // Ten reloads, the odd ones through Carga_Spr_remesas and the even ones through
        // Form_Activate, because a column could reappear on either path or only after several
        // loads.
        for (int recarga = 1; recarga <= 10; ++recarga) {
            sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2024-02-01')", {QStringLiteral("N%1").arg(recarga)});
            if (recarga % 2 == 0)
                v->Form_Activate();
            else
                v->Carga_Spr_remesas();
            QApplication::processEvents();
            // The new row proves that the list was really loaded again: after the fourth reload,
            // for example, 3 + 4 = 7 rows.
            QCOMPARE(grid->maxRows(), 3 + recarga);
            QCOMPARE(visibles(), esperadas);
        }
        // A new size makes the window share out the column widths again, which must not give a
        // hidden column a width. One more reload at that size follows.
        v->resize(1024, 768);
        QApplication::processEvents();
        QCOMPARE(visibles(), esperadas);
        v->Carga_Spr_remesas();
        QCOMPARE(visibles(), esperadas);
    }

};

QTEST_MAIN(TstFrmQMRRemesas)
#include "moc_VentanaRemesas.cpp"
#include "tst_frmqmrremesas.moc"
