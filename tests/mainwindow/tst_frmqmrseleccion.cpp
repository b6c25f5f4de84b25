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

// Four batches, or four orders named after their beneficiaries, whose names the database's old
// case-blind order (nube, Zona, Ágata, Ñu) and the grid's (Ágata, nube, Ñu, Zona) put apart; they
// are stored in neither. A batch's count of orders and its send history tell it in the counts and
// the command states.
struct Registro
{
    const char* nombre;
    int ordenes;
    bool historico;
};
constexpr Registro kRegistros[] = {{"Zona", 4, true}, {"Ágata", 1, false}, {"nube", 2, true}, {"Ñu", 3, false}};

// What the user does on a grid sorted by name, after a click on nube, its second row.
enum Gesto { Tecla, Clic, Buscar, F3Encuentra, F3SinMas, Cabecera, Recarga, AlInicio, ModificarTrasCtrlFin };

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
        v->sprGrid_Click(1, 3);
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

    // The batch the user was on is gone: after a reload the batch that took its row is highlighted,
    // counted and deleted, whatever the order of the rows the list is read in.
    void withTheBatchChosenGoneTheOneInItsRowIsActedOn()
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
        QCOMPARE(grid->currentId(), grid->rowId(3));
        sql("DELETE FROM Ordenes WHERE IdRemesa = ?", {grid->currentId()});
        sql("DELETE FROM Remesas WHERE IdRemesa = ?", {grid->currentId()});
        remesa(QStringLiteral("AA"));
        remesa(QStringLiteral("AB"));
        clickNodo(v, QStringLiteral("R"));
        QCOMPARE(grid->maxRows(), 4);
        QCOMPARE(grid->text(2, 3), QStringLiteral("AB"));
        const QVariant enSuFila = grid->rowId(3);
        QCOMPARE(grid->selectedIds(), QList<QVariant>{enSuFila});
        QCOMPARE(grid->currentId(), enSuFila);
        QCOMPARE(qlonglong(v->IdRemesaSeleccionada()), enSuFila.toLongLong());
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        QCOMPARE(valor("SELECT group_concat(Descripcion) FROM (SELECT Descripcion FROM Remesas ORDER BY Descripcion)").toString(),
                 QStringLiteral("AA,B,C"));
    }

    // Whatever moves a grid's row, the record highlighted is the one current, the one counted and
    // whose commands are offered, the one Modificar opens and the one Bajas deletes.
    void everyGestureLeavesOneRecordHighlightedAndActedOn_data()
    {
        QTest::addColumn<int>("rejilla");
        QTest::addColumn<int>("gesto");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("esperado");
        struct Fila
        {
            const char* nombre;
            Gesto gesto;
            int tecla;
            int mods;
            const char* esperado[2]; // batches, orders
        };
        const int ctrl = Qt::ControlModifier;
        const Fila filas[] = {
            {"Down", Tecla, Qt::Key_Down, 0, {"Ñu", "Ñu"}},
            {"Up", Tecla, Qt::Key_Up, 0, {"Ágata", "Ágata"}},
            {"PgDn", Tecla, Qt::Key_PageDown, 0, {"Zona", "Zona"}},
            {"PgUp", Tecla, Qt::Key_PageUp, 0, {"Ágata", "Ágata"}},
            {"Ctrl+Down", Tecla, Qt::Key_Down, ctrl, {"Ñu", "Ñu"}},
            {"Ctrl+Up", Tecla, Qt::Key_Up, ctrl, {"Ágata", "Ágata"}},
            {"Ctrl+PgDn", Tecla, Qt::Key_PageDown, ctrl, {"Zona", "Zona"}},
            {"Ctrl+PgUp", Tecla, Qt::Key_PageUp, ctrl, {"Ágata", "Ágata"}},
            {"Ctrl+Home", Tecla, Qt::Key_Home, ctrl, {"Ágata", "Ágata"}},
            {"Ctrl+End", Tecla, Qt::Key_End, ctrl, {"Zona", "Zona"}},
            {"a click", Clic, 0, 0, {"Ñu", "Ñu"}},
            {"Buscar", Buscar, 0, 0, {"Zona", "Zona"}},
            {"F3 finding", F3Encuentra, 0, 0, {"Ñu", "Ñu"}},
            {"F3 finding nothing more", F3SinMas, 0, 0, {"Ñu", "Ñu"}},
            {"a header sort", Cabecera, 0, 0, {"nube", "nube"}},
            {"a reload", Recarga, 0, 0, {"nube", "nube"}},
            // Batches sorted by name at start; orders as they are read.
            {"at start, before any activation", AlInicio, 0, 0, {"Ágata", "Zona"}},
            {"Modificar after Ctrl+End", ModificarTrasCtrlFin, 0, 0, {"Zona", "Zona"}},
        };
        for (int rejilla = 0; rejilla < 2; ++rejilla) {
            for (const Fila& fila : filas) {
                QTest::addRow("%s, %s", rejilla == 0 ? "batches" : "orders", fila.nombre)
                    << rejilla << int(fila.gesto) << fila.tecla << fila.mods << QString::fromUtf8(fila.esperado[rejilla]);
            }
        }
    }
    void everyGestureLeavesOneRecordHighlightedAndActedOn()
    {
        QFETCH(int, rejilla);
        QFETCH(int, gesto);
        QFETCH(int, tecla);
        QFETCH(int, mods);
        QFETCH(QString, esperado);
        const bool ordenes = rejilla == 1;
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal&) {});
        QList<qint32> abiertas;
        frmQMR::setAbridorEditorOrdenes([&abiertas](QWidget*, const PeticionEditorOrden& p) { abiertas << p.IdOrden; });
        QHash<QString, qint32> ids;
        qint32 idRemesa = 0;
        // A batch, or an order of the batch, named so.
        const auto registro = [&](const QString& nombre) {
            if (!ordenes)
                return ids[nombre] = remesa(nombre);
            sql("INSERT INTO Beneficiarios (Nombre) VALUES (?)", {nombre});
            const QVariant beneficiario = gobjConexion->database().lastInsertId();
            const qint32 id = orden(idRemesa, 1, 10.0 * double(ids.size() + 1));
            sql("UPDATE Ordenes SET IdBeneficiario = ? WHERE IdOrden = ?", {beneficiario, id});
            return ids[nombre] = id;
        };
        const auto datos = [&] {
            // In one commit: each costs the durable file a few flushes to disk.
            platform::Transaction tx(gobjConexion->database());
            if (ordenes)
                idRemesa = remesa(QStringLiteral("Pagos"));
            for (const Registro& r : kRegistros) {
                const qint32 id = registro(QString::fromUtf8(r.nombre));
                for (int i = 0; i < r.ordenes && !ordenes; ++i)
                    orden(id, 1);
                if (r.historico && !ordenes) {
                    sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
                    sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)",
                        {id, gobjConexion->database().lastInsertId()});
                }
            }
            tx.commit();
        };
        frmQMR* v = nullptr;
        if (gesto == AlInicio) {
            v = mostrar(datos);
            if (ordenes)
                v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        } else {
            v = mostrarActiva(ordenes, datos);
        }
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        if (gesto != AlInicio) {
            if (ordenes)
                clickCabecera(grid, 2);
            clickCelda(grid, 2, 2);
            QCOMPARE(grid->text(2, 2), QStringLiteral("nube"));
        }

        const auto buscarSiguiente = [v] { v->accion(QStringLiteral("mnuEdicion_BuscarSig"))->trigger(); };
        // Modificar by Enter; the batch dialog, cancelled, tells the batch it showed.
        QString modificada;
        const auto modificar = [this, grid, ordenes, &modificada] {
            if (!ordenes) {
                QTimer::singleShot(0, this, [&modificada] {
                    QWidget* dialogo = QApplication::activeModalWidget();
                    QVERIFY(dialogo);
                    modificada = dialogo->findChild<QLineEdit*>(QStringLiteral("TxtDescRemesa"))->text();
                    QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("cmdXCancelar")), Qt::LeftButton);
                });
            }
            QTest::keyClick(grid, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        };
        switch (Gesto(gesto)) {
        case Tecla: QTest::keyClick(grid, Qt::Key(tecla), Qt::KeyboardModifiers(mods)); break;
        case Clic: clickCelda(grid, 2, 3); break;
        case Buscar: buscar(v, QStringLiteral("zon")); break;
        case F3Encuentra:
        case F3SinMas:
            buscar(v, QStringLiteral("u"));
            buscarSiguiente();
            if (gesto == F3SinMas) {
                buscarSiguiente();
                QCOMPARE(ultimo().text, QStringLiteral("No hay más registros que cumplan la condición."));
            }
            break;
        case Cabecera: clickCabecera(grid, 2); break;
        case Recarga:
            // A record that sorts first moves nube down.
            registro(QStringLiteral("Ábaco"));
            clickNodo(v, ordenes ? QStringLiteral("R%1").arg(idRemesa) : QStringLiteral("R"));
            QCOMPARE(grid->text(2, 1), QStringLiteral("Ábaco"));
            break;
        case AlInicio: break;
        case ModificarTrasCtrlFin:
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            if (const QString capturas = qEnvironmentVariable("QUELMAR_SCREENSHOTS"); !capturas.isEmpty())
                QVERIFY(v->grab().save(capturas + QStringLiteral("/frmQMR_ctrlfin_%1.png").arg(rejilla)));
            modificar();
            break;
        }

        const qint32 id = ids.value(esperado);
        QVERIFY(id != 0);
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(id)});
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(id));
        if (ordenes) {
            if (gesto != ModificarTrasCtrlFin)
                modificar();
            QCOMPARE(abiertas, QList<qint32>{id});
            QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(id)});
            QCOMPARE(grid->currentId().toLongLong(), qlonglong(id));
        } else {
            const Registro* r = std::find_if(std::begin(kRegistros), std::end(kRegistros),
                                             [&esperado](const Registro& x) { return QString::fromUtf8(x.nombre) == esperado; });
            QCOMPARE(v->IdRemesaSeleccionada(), id);
            QCOMPARE(totales(v), QStringList({QString::number(r->ordenes), QString::number(r->ordenes), "0"}));
            QCOMPARE(activo(v, "mnuHerram_Historicos"), r->historico);
            QCOMPARE(modificada, gesto == ModificarTrasCtrlFin ? esperado : QString());
        }

        // Bajas deletes that record and nothing else.
        QList<qint32> quedan = ids.values();
        quedan.removeOne(id);
        std::sort(quedan.begin(), quedan.end());
        QStringList textos;
        for (const qint32 otro : quedan)
            textos << QString::number(otro);
        m_ui->messages.queueAnswer(Msg::Yes);
        v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
        const char* consulta = ordenes ? "SELECT group_concat(IdOrden) FROM (SELECT IdOrden FROM Ordenes ORDER BY IdOrden)"
                                       : "SELECT group_concat(IdRemesa) FROM (SELECT IdRemesa FROM Remesas ORDER BY IdRemesa)";
        QCOMPARE(valor(consulta).toString(), textos.join(u','));
    }

    // Bajas of the record in row 3 of 6 leaves row 3 current: the record that took its place, as
    // the user sees the rows, highlighted alone, counted and acted on; past the end, row 1. A
    // reload finds the remembered record wherever the rows put it.
    void aReloadSelectsTheRememberedRecordWhereverItWent_data()
    {
        QTest::addColumn<int>("rejilla");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("esperado");
        for (int rejilla = 0; rejilla < 2; ++rejilla) {
            const char* nombre = rejilla == 0 ? "batches" : "orders";
            QTest::addRow("%s: row 3 of 6 deleted", nombre) << rejilla << 3 << QStringLiteral("D");
            QTest::addRow("%s: row 6 of 6 deleted, past the end", nombre) << rejilla << 6 << QStringLiteral("A");
            QTest::addRow("%s: moved by a new row above it", nombre) << rejilla << 0 << QStringLiteral("C");
        }
    }
    void aReloadSelectsTheRememberedRecordWhereverItWent()
    {
        QFETCH(int, rejilla);
        QFETCH(int, fila);
        QFETCH(QString, esperado);
        const bool ordenes = rejilla == 1;
        QHash<QString, qint32> ids;
        qint32 idRemesa = 0;
        // A batch, or an order of the batch, named so; a batch named X has as many orders as X is
        // letters after A, plus one.
        const auto registro = [&](const QString& nombre) {
            if (!ordenes) {
                const qint32 id = remesa(nombre);
                for (int i = 0; i <= nombre.at(0).unicode() - 'A'; ++i)
                    orden(id, 1);
                return ids[nombre] = id;
            }
            sql("INSERT INTO Beneficiarios (Nombre) VALUES (?)", {nombre});
            const QVariant beneficiario = gobjConexion->database().lastInsertId();
            const qint32 id = orden(idRemesa, 1);
            sql("UPDATE Ordenes SET IdBeneficiario = ? WHERE IdOrden = ?", {beneficiario, id});
            return ids[nombre] = id;
        };
        frmQMR* v = mostrarActiva(ordenes, [&] {
            platform::Transaction tx(gobjConexion->database());
            if (ordenes)
                idRemesa = remesa(QStringLiteral("Pagos"));
            // Stored out of the grid's order.
            for (const char* nombre : {"F", "B", "D", "A", "E", "C"})
                registro(QString::fromLatin1(nombre));
            tx.commit();
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        clickCabecera(grid, 2);
        if (grid->headerText(2).endsWith(QStringLiteral(" - DESC")))
            clickCabecera(grid, 2);
        QCOMPARE(grid->text(2, 1), QStringLiteral("A"));
        clickCelda(grid, 2, fila == 0 ? 3 : fila);
        if (fila == 0) {
            registro(QStringLiteral("AA"));
            clickNodo(v, ordenes ? QStringLiteral("R%1").arg(idRemesa) : QStringLiteral("R"));
            QCOMPARE(grid->text(2, 4), QStringLiteral("C"));
        } else {
            m_ui->messages.queueAnswer(Msg::Yes);
            v->accion(QStringLiteral("mnuEdicion_Baja"))->trigger();
            QCOMPARE(grid->maxRows(), 5);
        }
        const qint32 id = ids.value(esperado);
        QCOMPARE(grid->currentId().toLongLong(), qlonglong(id));
        QCOMPARE(grid->selectedIds(), QList<QVariant>{qlonglong(id)});
        QVERIFY(grid->visualRect(grid->model()->index(grid->activeRow() - 1, 1)).intersects(grid->viewport()->rect()));
        if (ordenes) {
            QCOMPARE(v->lngIdSelOrd, id);
        } else {
            const QString cuenta = QString::number(esperado.at(0).unicode() - 'A' + 1);
            QCOMPARE(v->IdRemesaSeleccionada(), id);
            QCOMPARE(totales(v), QStringList({cuenta, cuenta, "0"}));
        }
    }

    // A reload that cannot read its rows leaves nothing of the record shown before: the counts and
    // the command states follow the rows the grid shows. The failure is told once, however often
    // the window is activated.
    void aFailedReloadLeavesNoCountsOrCommandsOfTheRecordBefore()
    {
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal&) {});
        frmQMR* v = mostrarActiva(false, [] {
            const qint32 id = remesa(QStringLiteral("Enviada"));
            for (int i = 0; i < 3; ++i)
                orden(id, 1);
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)", {id, gobjConexion->database().lastInsertId()});
        });
        QVERIFY(v);
        QCOMPARE(totales(v), QStringList({"3", "3", "0"}));
        QVERIFY(activo(v, "mnuHerram_Historicos"));
        QVERIFY(activo(v, "mnuEdicion_Baja"));

        // Another program takes away a table the list is read from.
        sql("ALTER TABLE Remesas_Historico RENAME TO Remesas_Historico_Aparte");
        for (int vez = 0; vez < 3; ++vez)
            v->Form_Activate();
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        QVERIFY(!activo(v, "mnuHerram_Historicos"));
        QVERIFY(!activo(v, "mnuEdicion_Baja"));
        QCOMPARE(m_ui->messages.shown().size(), 1);
        sql("ALTER TABLE Remesas_Historico_Aparte RENAME TO Remesas_Historico");
        v->Form_Activate();
        QCOMPARE(v->sprGrid(0)->maxRows(), 1);
        QCOMPARE(totales(v), QStringList({"3", "3", "0"}));
        QVERIFY(activo(v, "mnuHerram_Historicos"));
    }

    // Orders that cannot be read: told once, naming the batch, in the box a batch list that cannot
    // be read is told in, and no counts nor commands of the batch shown before stay, only those of the rows shown.
    // The activations that meet the failure again tell nothing more; the user clicking the batch
    // again is told again.
    void aBatchWhoseOrdersCannotBeReadIsToldOnceAndShowsNoCountsOfAnother()
    {
        qint32 segunda = 0;
        frmQMR* v = mostrarActiva(true, [&] {
            const qint32 primera = remesa(QStringLiteral("A"));
            orden(primera, 1);
            orden(primera, 2);
            segunda = remesa(QStringLiteral("B"));
            orden(segunda, 1);
            orden(segunda, 1);
            orden(segunda, 1, 10.0, QStringLiteral("USD"));
        });
        QVERIFY(v);
        QCOMPARE(totales(v), QStringList({"2", "1", "1"}));
        const qsizetype cajas = m_ui->messages.shown().size();
        sql("ALTER TABLE Divisas RENAME TO Divisas_Aparte");
        clickNodo(v, QStringLiteral("R%1").arg(segunda));
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QCOMPARE(v->sprGrid(1)->maxRows(), 0);
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        QVERIFY(!activo(v, "mnuEdicion_Baja"));
        QVERIFY(!activo(v, "mnuEdicion_Activar"));
        QCOMPARE(m_ui->messages.shown().size(), cajas + 1);
        // The batch is named in Spanish; the engine's own words follow as the reason.
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No se pueden leer los documentos de la remesa B: no such table: Divisas"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QCOMPARE(m_ui->messages.last().title, v->windowTitle());
        for (int vez = 0; vez < 3; ++vez)
            v->Form_Activate();
        QCOMPARE(m_ui->messages.shown().size(), cajas + 1);
        clickNodo(v, QStringLiteral("R%1").arg(segunda));
        QCOMPARE(m_ui->messages.shown().size(), cajas + 2);
        sql("ALTER TABLE Divisas_Aparte RENAME TO Divisas");
    }

    // Under a Shift highlight the history command opens the first highlighted batch: it is offered
    // as that batch allows, whichever row is current.
    void theHistoryCommandFollowsTheFirstHighlightedBatch_data()
    {
        QTest::addColumn<bool>("primeraConHistorico");
        QTest::newRow("the first one sent") << true;
        QTest::newRow("the second one sent") << false;
    }
    void theHistoryCommandFollowsTheFirstHighlightedBatch()
    {
        QFETCH(bool, primeraConHistorico);
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal&) {});
        frmQMR* v = mostrarActiva(false, [&] {
            const qint32 a = remesa(QStringLiteral("A"));
            const qint32 b = remesa(QStringLiteral("B"));
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)",
                {primeraConHistorico ? a : b, gobjConexion->database().lastInsertId()});
        });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(0);
        clickCelda(grid, 2, 1);
        QCOMPARE(activo(v, "mnuHerram_Historicos"), primeraConHistorico);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid->selectedIds().size(), 2);
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(activo(v, "mnuHerram_Historicos"), primeraConHistorico);
        QCOMPARE(activo(v, "HISTORICOS"), primeraConHistorico);
        clickCelda(grid, 2, 2);
        QCOMPARE(activo(v, "mnuHerram_Historicos"), !primeraConHistorico);
        QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(activo(v, "mnuHerram_Historicos"), primeraConHistorico);
    }
};

QTEST_MAIN(TstFrmQMRSeleccion)
#include "moc_VentanaRemesas.cpp"
#include "tst_frmqmrseleccion.moc"
