// The record the main window's grids highlight and act on through their sorts, the edits in
// their cells and the reloads of the batch list: the one the user chose, or the first row shown.

#include "VentanaRemesas.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The ways the batch list comes back, or moves, after the user chose a batch in it: through the
// tree (a batch node, then the root), by an activation after another program added batches, or
// by the search window.
enum VueltaARemesas { IdaYVueltaPorElArbol, RemesasDeOtroPrograma, Busqueda };

} // namespace

class TstFrmQMRSeleccion : public VentanaRemesas
{
    Q_OBJECT

private:
    // Clicks a node of the tree as the user does, its parent expanded first.
    static void clickNodo(frmQMR* v, const QString& clave)
    {
        QTreeWidgetItem* item = nodo(v, clave);
        QVERIFY(item);
        if (item->parent())
            item->parent()->setExpanded(true);
        v->tvwDatos()->scrollToItem(item);
        QTest::mouseClick(v->tvwDatos()->viewport(), Qt::LeftButton, {}, v->tvwDatos()->visualItemRect(item).center());
    }
    // Sorts a grid by a column as the user does, with a click on the column's header.
    static void clickCabecera(SpreadGrid* grid, int col)
    {
        const QHeaderView* cabecera = grid->horizontalHeader();
        const QPoint punto(cabecera->sectionViewportPosition(col - 1) + cabecera->sectionSize(col - 1) / 2, cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, punto);
    }

private Q_SLOTS:
    void inAGridSortedByAmountTheEditedOrClickedOrderStaysSelected_data()
    {
        QTest::addColumn<bool>("clic");
        QTest::newRow("ended by Enter: the edited order") << false;
        QTest::newRow("ended by a click on another row: the clicked order") << true;
    }
    void inAGridSortedByAmountTheEditedOrClickedOrderStaysSelected()
    {
        QFETCH(bool, clic);
        QList<qint32> abiertas;
        frmQMR::setAbridorEditorOrdenes([&abiertas](QWidget*, const PeticionEditorOrden& p) { abiertas << p.IdOrden; });
        qint32 maria = 0;
        qint32 juan = 0;
        frmQMR* v = mostrarActiva(true, [&] {
            const qint32 r = remesa(QStringLiteral("A"));
            maria = orden(r, 1, 123.0);
            juan = orden(r, 1, 150000.0);
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(1);
        v->sprGrid_Click(1, 3, 0);
        QCOMPARE(grid->rowId(1).toLongLong(), qlonglong(maria));
        QLineEdit* caja = editarCelda(grid, 3, 1);
        QVERIFY(caja);
        QTRY_VERIFY(caja->hasFocus());
        teclear(caja, QStringLiteral("200000"));
        const QString capturas = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!capturas.isEmpty())
            QVERIFY(v->grab().save(capturas + QStringLiteral("/frmQMR_celda.png")));
        const qint32 elegida = clic ? juan : maria;
        if (clic)
            clickCelda(grid, 2, 2);
        else
            QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(importeGuardado(maria), 200000.0);
        // Sorted again: MARIA is now second, and the order chosen stays the one selected.
        QTRY_COMPARE(grid->rowId(2).toLongLong(), qlonglong(maria));
        QTRY_COMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(elegida)});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(elegida));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(abiertas, QList<qint32>{elegida});
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(valor("SELECT group_concat(IdOrden) FROM Ordenes").toInt(), clic ? maria : juan);
    }

    void aReloadAfterADescriptionEditKeepsTheEditedOrClickedBatch_data()
    {
        QTest::addColumn<bool>("clic");
        QTest::newRow("ended by Enter: the edited batch") << false;
        QTest::newRow("ended by a click on another row: the clicked batch") << true;
    }
    void aReloadAfterADescriptionEditKeepsTheEditedOrClickedBatch()
    {
        QFETCH(bool, clic);
        qint32 a = 0;
        qint32 b = 0;
        frmQMR* v = mostrarActiva(false, [&] {
            a = remesa(QStringLiteral("A"));
            b = remesa(QStringLiteral("B"));
            remesa(QStringLiteral("C"));
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        QLineEdit* caja = editarCelda(grid, 2, 1);
        QVERIFY(caja);
        QTRY_VERIFY(caja->hasFocus());
        teclear(caja, QStringLiteral("Z"));
        const qint32 elegida = clic ? b : a;
        if (clic)
            clickCelda(grid, 2, 2);
        else
            QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(!cajaCelda(grid));
        // The window comes back from another one: the list is read again, sorted.
        v->Form_Activate();
        QCOMPARE(grid->text(2, 3), QStringLiteral("Z"));
        const QList<QVariant> seleccionadas = grid->selectedIds();
        QCOMPARE(seleccionadas.size(), 1);
        QCOMPARE(seleccionadas.first().toLongLong(), qlonglong(elegida));
        QCOMPARE(v->IdRemesaSeleccionada(), elegida);
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(valor("SELECT count(*) FROM Remesas WHERE IdRemesa = ?", {elegida}).toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 2);
    }

    // The first press of a double-click on another row ends the edit, and the grid is sorted
    // again before the second press: the double-click still acts on the record the user chose.
    void aDoubleClickThatEndsAnEditActsOnTheRecordDoubleClicked_data()
    {
        QTest::addColumn<int>("rejilla");
        QTest::addColumn<int>("col");
        QTest::newRow("orders, name: the order editor") << 1 << 2;
        QTest::newRow("orders, amount: its amount edited") << 1 << 3;
        QTest::newRow("batches, description: its description edited") << 0 << 2;
        QTest::newRow("batches, history picture: its send history") << 0 << 1;
    }
    void aDoubleClickThatEndsAnEditActsOnTheRecordDoubleClicked()
    {
        QFETCH(int, rejilla);
        QFETCH(int, col);
        const bool ordenes = rejilla == 1;
        QList<qint32> editores;
        frmQMR::setAbridorEditorOrdenes([&editores](QWidget*, const PeticionEditorOrden& p) { editores << p.IdOrden; });
        QList<qint32> historicos;
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"),
                         [&historicos](VentanaPrincipal& ventana) { historicos << ventana.IdRemesaSeleccionada(); });
        qint32 editada = 0;
        qint32 elegida = 0;
        frmQMR* v = mostrarActiva(ordenes, [&] {
            if (ordenes) {
                const qint32 r = remesa(QStringLiteral("A"));
                editada = orden(r, 1, 123.0);
                elegida = orden(r, 1, 150000.0);
                return;
            }
            editada = remesa(QStringLiteral("A"));
            elegida = remesa(QStringLiteral("B"));
            remesa(QStringLiteral("C"));
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {elegida});
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        if (ordenes)
            clickCabecera(grid, 3);
        QCOMPARE(grid->rowId(1).toLongLong(), qlonglong(editada));
        QCOMPARE(grid->rowId(2).toLongLong(), qlonglong(elegida));
        const int colEditable = ordenes ? 3 : 2;
        QLineEdit* caja = editarCelda(grid, colEditable, 1);
        QVERIFY(caja);
        QTRY_VERIFY(caja->hasFocus());
        teclear(caja, ordenes ? QStringLiteral("200000") : QStringLiteral("Z"));

        const QPoint punto = centroCelda(grid, col, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
        // Sorted again before the second press: another record sits under the pointer.
        QTRY_VERIFY(grid->rowId(2).toLongLong() != elegida);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, punto);

        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(elegida)});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(elegida));
        QCOMPARE(editores, ordenes && col == 2 ? QList<qint32>{elegida} : QList<qint32>());
        QCOMPARE(historicos, col == 1 ? QList<qint32>{elegida} : QList<qint32>());
        caja = cajaCelda(grid);
        const bool editando = col == colEditable;
        QCOMPARE(caja != nullptr, editando);
        if (editando) {
            QCOMPARE(caja->text(), ordenes ? QStringLiteral("150000,00") : QStringLiteral("B"));
            caja->selectAll();
            teclear(caja, ordenes ? QStringLiteral("7") : QStringLiteral("Y"));
            QTest::keyClick(caja, Qt::Key_Return);
            QTRY_VERIFY(!cajaCelda(grid));
        }
        const auto guardado = [ordenes](qint32 id) {
            if (ordenes)
                return QString::number(importeGuardado(id), 'f', 0);
            return valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {id}).toString();
        };
        QCOMPARE(guardado(editada), ordenes ? QStringLiteral("200000") : QStringLiteral("Z"));
        const char* const elegidaGuardada = ordenes ? (editando ? "7" : "150000") : (editando ? "Y" : "B");
        QCOMPARE(guardado(elegida), QString::fromLatin1(elegidaGuardada));
        QCOMPARE(int(m_ui->messages.shown().size()), 0);
    }

    void anEditedBatchGridIsSortedAgainAsItsHeaderSays_data()
    {
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("filas");
        QTest::newRow("ascending, A becomes Z") << false << QStringLiteral("Z") << QStringList{"B", "C", "Z"};
        QTest::newRow("descending, C becomes 0") << true << QStringLiteral("0") << QStringList{"B", "A", "0"};
    }
    void anEditedBatchGridIsSortedAgainAsItsHeaderSays()
    {
        QFETCH(bool, descendente);
        QFETCH(QString, texto);
        QFETCH(QStringList, filas);
        frmQMR* v = mostrarActiva(false, [] {
            for (const char* descripcion : {"A", "B", "C"})
                remesa(QString::fromLatin1(descripcion));
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        if (descendente)
            clickCabecera(grid, 2);
        QVERIFY(grid->headerText(2).endsWith(descendente ? QStringLiteral(" - DESC") : QStringLiteral(" - ASC")));
        const qlonglong editada = grid->rowId(1).toLongLong();
        QLineEdit* caja = editarCelda(grid, 2, 1);
        QVERIFY(caja);
        teclear(caja, texto);
        QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(!cajaCelda(grid));
        QStringList mostradas;
        for (int fila = 1; fila <= grid->maxRows(); ++fila)
            mostradas << grid->text(2, fila);
        QCOMPARE(mostradas, filas);
        QCOMPARE(grid->selectedIds(), QList<QVariant>{editada});
        QCOMPARE(grid->currentId().toLongLong(), editada);
        QCOMPARE(v->IdRemesaSeleccionada(), editada);
    }

    void theBatchGridActsOnTheBatchItHighlights_data()
    {
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<int>("vuelta");
        for (const auto& [descendente, nombre] : {std::pair{false, "ascending"}, std::pair{true, "descending"}}) {
            QTest::addRow("%s, a batch node then the root", nombre) << descendente << int(IdaYVueltaPorElArbol);
            QTest::addRow("%s, another program's batches then an activation", nombre) << descendente << int(RemesasDeOtroPrograma);
            QTest::addRow("%s, found by Buscar", nombre) << descendente << int(Busqueda);
        }
    }
    void theBatchGridActsOnTheBatchItHighlights()
    {
        QFETCH(bool, descendente);
        QFETCH(int, vuelta);
        // The history command is on only where it is installed.
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal&) {});
        // B, the batch the user ends on, alone has send history; each batch has its own counts.
        qint32 elegida = 0;
        qint32 otra = 0;
        frmQMR* v = mostrarActiva(false, [&] {
            orden(remesa(QStringLiteral("A")), 1);
            elegida = remesa(QStringLiteral("B"));
            orden(elegida, 1);
            orden(elegida, 2);
            const qint32 c = remesa(QStringLiteral("C"));
            for (int i = 0; i < 3; ++i)
                orden(c, 2);
            otra = remesa(QStringLiteral("D"));
            for (int i = 0; i < 4; ++i)
                orden(otra, 1);
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {elegida});
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        const auto filaDe = [grid](qint32 id) { return grid->spreadModel()->rowOfId(qlonglong(id)) + 1; };
        // The search moves from another batch to B; the other ways start on B. The batch is chosen
        // before the user sorts: the sort takes it along.
        clickCelda(grid, 2, filaDe(vuelta == Busqueda ? otra : elegida));
        clickCabecera(grid, 2);
        if (!descendente)
            clickCabecera(grid, 2);
        const QString marca = descendente ? QStringLiteral(" - DESC") : QStringLiteral(" - ASC");
        QVERIFY(grid->headerText(2).endsWith(marca));
        QStringList descripciones{"A", "B", "C", "D"};
        switch (VueltaARemesas(vuelta)) {
        case IdaYVueltaPorElArbol:
            clickNodo(v, QStringLiteral("R%1").arg(otra));
            QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
            clickNodo(v, QStringLiteral("R"));
            QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
            break;
        case RemesasDeOtroPrograma: {
            // One sorts first and one last, so that B moves down whichever way the list is sorted.
            const std::unique_ptr<platform::Database> otro = platform::Database::open(gstrRutaBBDD, TestDatabase::key());
            for (const QString& descripcion : {QStringLiteral("AA"), QStringLiteral("ZZ")}) {
                otro->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {descripcion});
                descripciones << descripcion;
            }
            QWidget otraVentana;
            otraVentana.show();
            otraVentana.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otraVentana));
            v->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(v));
            QTRY_COMPARE(grid->maxRows(), 6);
            break;
        }
        case Busqueda:
            buscar(v, QStringLiteral("b"));
            break;
        }

        // Sorted as the header says.
        QVERIFY(grid->headerText(2).endsWith(marca));
        std::sort(descripciones.begin(), descripciones.end());
        if (descendente)
            std::reverse(descripciones.begin(), descripciones.end());
        QStringList mostradas;
        for (int fila = 1; fila <= grid->maxRows(); ++fila)
            mostradas << grid->text(2, fila);
        QCOMPARE(mostradas, descripciones);
        // B highlighted, current, counted, and the commands those of a batch with history.
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(elegida)});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(elegida));
        QCOMPARE(v->IdRemesaSeleccionada(), elegida);
        QCOMPARE(totales(v), QStringList({"2", "1", "1"}));
        for (const char* nombre : {"mnuHerram_Historicos", "HISTORICOS"})
            QVERIFY2(activo(v, nombre), nombre);
        // Bajas deletes B and nothing else.
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(ultimo().text, QStringLiteral("Se eliminarán la remesa y sus documentos.\r\n¿Desea continuar?"));
        QCOMPARE(valor("SELECT count(*) FROM Remesas WHERE IdRemesa = ?", {elegida}).toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), int(descripciones.size()) - 1);
        QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 8);
    }

    // In the order grid the order that the search finds, and the next one that F3 finds, is the
    // current one too: the edit opens that order, and the reload after it keeps it highlighted.
    void theOrderTheSearchFindsIsTheOneActedOn()
    {
        QList<qint32> abiertas;
        frmQMR::setAbridorEditorOrdenes([&abiertas](QWidget*, const PeticionEditorOrden& p) { abiertas << p.IdOrden; });
        QList<qint32> ids;
        frmQMR* v = mostrarActiva(true, [&] {
            const qint32 r = remesa(QStringLiteral("A"));
            for (const double importe : {10.0, 30.0, 20.0, 30.0})
                ids << orden(r, 1, importe);
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(1);
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(ids[0]));

        buscar(v, QStringLiteral("30"), QStringLiteral("Importe"));
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(ids[1])});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(ids[1]));
        v->accion(QStringLiteral("mnuEdicion_BuscarSig"))->trigger();
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(ids[3])});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(ids[3]));

        v->accion(QStringLiteral("mnuEdicion_Modificacion"))->trigger();
        QCOMPARE(abiertas, QList<qint32>{ids[3]});
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(ids[3])});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(ids[3]));
    }

    // No batch chosen yet: after a reload the first row the user sees is highlighted, counted and
    // deleted, whatever the order of the rows the list is read in.
    void withNoBatchChosenTheFirstRowShownIsTheOneActedOn()
    {
        // A has one order, B two, C three.
        frmQMR* v = mostrarActiva(false, [] {
            int ordenes = 0;
            for (const char* descripcion : {"A", "B", "C"}) {
                const qint32 id = remesa(QString::fromLatin1(descripcion));
                for (int i = 0; i <= ordenes; ++i)
                    orden(id, 1);
                ++ordenes;
            }
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        clickCabecera(grid, 2);
        QVERIFY(grid->headerText(2).endsWith(QStringLiteral(" - DESC")));
        remesa(QStringLiteral("AA"));
        clickNodo(v, QStringLiteral("R"));
        QCOMPARE(grid->maxRows(), 4);
        QCOMPARE(grid->text(2, 1), QStringLiteral("C"));
        const QVariant primera = grid->rowId(1);
        QCOMPARE(grid->selectedIds(), QList<QVariant>{primera});
        QCOMPARE(grid->currentId(), primera);
        QCOMPARE(qlonglong(v->IdRemesaSeleccionada()), primera.toLongLong());
        QCOMPARE(totales(v), QStringList({"3", "3", "0"}));
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(valor("SELECT group_concat(Descripcion) FROM (SELECT Descripcion FROM Remesas ORDER BY Descripcion)").toString(),
                 QStringLiteral("A,AA,B"));
    }

};

QTEST_MAIN(TstFrmQMRSeleccion)
#include "moc_VentanaRemesas.cpp"
#include "tst_frmqmrseleccion.moc"
