// The main window over batches and orders: tree, grids, totals and command states, the commands
// of the edit menu, in-cell editing, order states, find-next and the layout.

#include "logon/EntornoArranque.h"
#include "support/WindowFixture.h"

#include "core/Comandos.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "mainwindow/frmQMR.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/RejillasRemesas.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

void sql(const char* statement, const QVariantList& params = {})
{
    gobjConexion->Execute(statement, params);
}

QVariant valor(const char* query, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(query, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

qint32 remesa(const QString& descripcion)
{
    sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2024-01-15')", {descripcion});
    return static_cast<qint32>(gobjConexion->database().lastInsertId());
}

qint32 orden(qint32 idRemesa, int estado, const QVariant& importe = 100.0, const QString& divisa = QString())
{
    sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado, IdTipoProducto, IdDivisa) VALUES (?, ?, ?, '1', ?)",
        {idRemesa, importe, estado, divisa.isEmpty() ? QVariant() : QVariant(divisa)});
    return static_cast<qint32>(gobjConexion->database().lastInsertId());
}

QString label(frmQMR* v, const char* nombre)
{
    return v->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
}

QStringList totales(frmQMR* v)
{
    return {label(v, "lblNumOrdenes"), label(v, "lblTotalAct"), label(v, "lblTotalDesac")};
}

// Answers from the script while a window of its own holds the focus, as a real message box does,
// and gives the window that was active back its activation when it closes.
class CajaConFoco : public Messages
{
public:
    explicit CajaConFoco(ScriptedMessages& guion)
        : m_guion(guion)
    {
    }

    int show(const QString& text, int style, const QString& title) override
    {
        QWidget* activa = QApplication::activeWindow();
        int respuesta = 0;
        {
            QDialog caja;
            caja.show();
            caja.activateWindow();
            tomoElFoco = QTest::qWaitForWindowActive(&caja) || tomoElFoco;
            respuesta = m_guion.show(text, style, title);
        }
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
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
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

// The ways the batch list comes back, or moves, after the user chose a batch in it: through the
// tree (a batch node, then the root), by an activation after another program added batches, or
// by the search window.
enum VueltaARemesas { IdaYVueltaPorElArbol, RemesasDeOtroPrograma, Busqueda };

} // namespace

class TstFrmQMRRemesas : public QObject
{
    Q_OBJECT

private:
    frmQMR* mostrar(const std::function<void()>& datos = {})
    {
        m_entorno = std::make_unique<EntornoArranque>(0);
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        glngIdUsuario = 1;
        glngInactivityTimer = 0;
        gstrPasswordBD = TestDatabase::key();
        gstrRutaBBDD = m_entorno->dbPath();
        gobjConexion->openConnection(gstrRutaBBDD);
        gstrValorMinimoIndicador = QStringLiteral("50000");
        gblnFiltroCaracteres = true;
        if (datos)
            datos();
        frmQMR* v = frmQMR::Mostrar();
        v->resize(1000, 700);
        return v;
    }
    static QTreeWidgetItem* nodo(frmQMR* v, const QString& clave) { return NodoDeClave(v->tvwDatos(), clave); }
    static bool activo(frmQMR* v, const char* nombre) { return v->accion(QString::fromLatin1(nombre))->isEnabled(); }
    static QList<int> imagenes(SpreadGrid* grid)
    {
        QList<int> lista;
        for (int fila = 0; fila < grid->maxRows(); ++fila)
            lista << grid->spreadModel()->cellValue(fila, 0).toInt();
        return lista;
    }
    const ScriptedMessages::Shown& ultimo() const { return m_ui->messages.last(); }
    static QPoint centroCelda(SpreadGrid* grid, int col, int fila)
    {
        return grid->visualRect(grid->model()->index(fila - 1, col - 1)).center();
    }
    static void clickCelda(SpreadGrid* grid, int col, int fila)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centroCelda(grid, col, fila));
    }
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
    // Searches the grid in front as the user does: the search command, the text, its Buscar button.
    void buscar(frmQMR* v, const QString& texto)
    {
        QTimer::singleShot(0, this, [texto] {
            QWidget* dialogo = QApplication::activeModalWidget();
            QVERIFY(dialogo);
            QTest::keyClicks(dialogo->findChild<QLineEdit*>(QStringLiteral("txtBuscar")), texto);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdBuscar")), Qt::LeftButton);
        });
        v->accion(QStringLiteral("mnuEdicion_Buscar"))->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    // Sorts a grid by a column as the user does, with a click on the column's header.
    static void clickCabecera(SpreadGrid* grid, int col)
    {
        const QHeaderView* cabecera = grid->horizontalHeader();
        const QPoint punto(cabecera->sectionViewportPosition(col - 1) + cabecera->sectionSize(col - 1) / 2, cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, punto);
    }

    // The box of the edit in progress (an ended edit's box is gone first).
    static QLineEdit* cajaCelda(SpreadGrid* grid)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid->findChild<QLineEdit*>(QStringLiteral("txtCelda"));
    }

    // Edits the amount cell of a row and leaves it with Tab.
    void editarImporte(frmQMR* v, int fila, const QString& texto)
    {
        SpreadGrid* grid = v->sprGrid(1);
        v->sprGrid_DblClick(1, 3, fila);
        auto* caja = cajaCelda(grid);
        QVERIFY(caja);
        caja->selectAll();
        caja->del();
        caja->insert(texto);
        QTest::keyClick(caja, Qt::Key_Tab);
    }

    // Shows the window active, with the orders of its first batch in front when asked.
    frmQMR* mostrarActiva(bool blnOrdenes, const std::function<void()>& datos)
    {
        frmQMR* v = mostrar(datos);
        v->activateWindow();
        if (!QTest::qWaitForWindowActive(v))
            return nullptr;
        if (blnOrdenes)
            v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        return v;
    }

    // A double-click as the desktop delivers it: a click, then a press that comes as a double-click.
    static void dobleClic(QWidget* widget, QPoint punto = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, punto);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, punto);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, punto);
    }

    // Double-clicks the cell of a row as the user does; the box of the edit it opens, with its
    // whole text selected, or null.
    static QLineEdit* editarCelda(SpreadGrid* grid, int col, int fila)
    {
        dobleClic(grid->viewport(), centroCelda(grid, col, fila));
        QLineEdit* caja = cajaCelda(grid);
        if (!caja)
            return nullptr;
        pulsarControl(caja, Qt::Key_A);
        return caja->selectedText() == caja->text() ? caja : nullptr;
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
        QStringList textos;
        for (const ScriptedMessages::Shown& mostrado : m_ui->messages.shown())
            textos << mostrado.text;
        return textos;
    }

    static double importeGuardado(qint32 id)
    {
        return valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        frmQMR::InstalarEnLogon();
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_fin = std::make_unique<FinRegistrado>();
        Desktop::install(&m_desktop);
    }

    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        frmQMR::setAbridorEditorOrdenes({});
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), {});
        frmQMR::Descargar();
        frmLogon::Descargar();
        FrmCerrarApp::Descargar();
        QuitarGanchoRaton(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Desktop::install(nullptr);
        m_entorno.reset();
        m_fin.reset();
        m_ui.reset();
    }

    void anEmptyDatabaseShowsTheRootAndTheEmptyBatchList()
    {
        frmQMR* v = mostrar();
        QCOMPARE(v->tvwDatos()->topLevelItemCount(), 1);
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->childCount(), 0);
        QCOMPARE(v->lblMemo(), QStringLiteral("Remesas"));
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        for (const char* nombre : {"mnuEdicion_Alta", "NUEVO"})
            QVERIFY2(activo(v, nombre), nombre);
        for (const char* nombre : {"mnuEdicion_Baja", "BORRAR", "mnuEdicion_Modificacion", "mnuEdicion_Buscar", "BUSCAR"})
            QVERIFY2(!activo(v, nombre), nombre);
        // Header clicks on empty grids.
        v->sprGrid_Click(0, 2, 0);
        v->sprGrid_Click(1, 3, 0);
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
    }

    void batchesAndOrdersShowWithTheirCountsAndStates()
    {
        int historicos = 0;
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [&historicos](VentanaPrincipal&) { ++historicos; });
        qint32 a = 0;
        qint32 b = 0;
        frmQMR* v = mostrar([&] {
            b = remesa(QStringLiteral("B"));
            a = remesa(QStringLiteral("A"));
            orden(a, 1);
            orden(a, 2);
            orden(a, 3);
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {b});
        });
        SpreadGrid* remesas = v->sprGrid(0);
        QVERIFY(remesas->headerText(2).endsWith(QStringLiteral(" - ASC")));
        QCOMPARE(remesas->text(2, 1), QStringLiteral("A"));
        QCOMPARE(imagenes(remesas), QList<int>({2, 1}));
        QCOMPARE(totales(v), QStringList({"3", "1", "2"}));
        QVERIFY(!activo(v, "mnuHerram_Historicos"));
        QVERIFY(activo(v, "mnuEdicion_Baja"));
        QVERIFY(!activo(v, "mnuEdicion_ModiMasivas"));

        // A row with history turns the history command on, one without off.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        if (!qEnvironmentVariable("QUELMAR_SCREENSHOTS").isEmpty())
            QVERIFY(v->grab().save(qEnvironmentVariable("QUELMAR_SCREENSHOTS") + QStringLiteral("/frmQMR_remesas.png")));
        clickCelda(remesas, 2, 2);
        QVERIFY(activo(v, "mnuHerram_Historicos"));
        QCOMPARE(totales(v), QStringList({"0", "0", "0"}));
        clickCelda(remesas, 2, 1);
        QVERIFY(!activo(v, "mnuHerram_Historicos"));

        // A batch node: its orders.
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R%1").arg(a)));
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QCOMPARE(label(v, "lblRemSel"), QStringLiteral("A"));
        QVERIFY(v->sprGrid(1)->isVisibleTo(v));
        QVERIFY(!v->sprGrid(0)->isVisibleTo(v));
        QCOMPARE(imagenes(v->sprGrid(1)), QList<int>({7, 8, 9}));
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
        QCOMPARE(v->IdRemesaSeleccionada(), a);
        QCOMPARE(historicos, 0);
    }

    void theOrderSortAndABatchNamedLikeTheRootSurviveReloads()
    {
        qint32 uno = 0;
        qint32 otro = 0;
        frmQMR* v = mostrar([&] {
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
        v->sprGrid_Click(1, 3, 0);
        v->sprGrid_Click(1, 3, 0);
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("50,00"));
        // Still its orders after an activation.
        v->Form_Activate();
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QVERIFY(v->sprGrid(1)->isVisibleTo(v));
        v->tvwDatos_NodeClick(nodo(v, QStringLiteral("R%1").arg(otro)));
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("300,00"));
        QCOMPARE(v->sprGrid(1)->text(3, 3), QStringLiteral("1,00"));
    }

    void refusalsOfTheCommands()
    {
        frmQMR* v = mostrar([] {
            sql("DELETE FROM Paises");
            orden(remesa(QStringLiteral("A")), 1);
        });
        gblnFiltroCaracteres = false;
        v->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->setEnabled(true);
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [](VentanaPrincipal&) { QFAIL("opened"); });
        v->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->trigger();
        QCOMPARE(ultimo().text, QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"));
        QCOMPARE(ultimo().title, QStringLiteral("Exportación"));
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), {});

        v->mnuHerram_Mante_Beneficiarios_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\r"
                                               "dar de alta ni modificar Beneficiarios.\rImporte el fichero de países."));
        int editores = 0;
        frmQMR::setAbridorEditorOrdenes([&editores](QWidget*, const PeticionEditorOrden&) { ++editores; });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        v->mnuEdicion_Alta_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No existe ningún país definido en la Base de Datos,\r\nno se pueden generar "
                                               "Documentos.\rImporte el fichero de países."));
        QCOMPARE(ultimo().title, v->windowTitle());
        QCOMPARE(editores, 0);

        // No node remembered: a new batch is refused.
        v->tvwDatos()->clear();
        v->tvwDatos_NodeClick(nullptr);
        v->Form_Activate();
        QCOMPARE(v->lngNodeSeleccionado, 0);
        v->Carga_Spr_remesas();
        v->mnuEdicion_Alta_Click();
        QCOMPARE(ultimo().text,
                 QStringLiteral("No puede dar de alta remesas por no tener ningún Tipo de Remesa seleccionado en el arbol"));
    }

    void aNewBatchIsSelectedByItsIdAndItsFirstOrderOpens()
    {
        frmQMR* v = mostrar([] { remesa(QStringLiteral("  Pago/X")); });
        QList<PeticionEditorOrden> peticiones;
        frmQMR::setAbridorEditorOrdenes([&peticiones](QWidget*, const PeticionEditorOrden& p) { peticiones << p; });
        QTimer::singleShot(0, this, [this] {
            QWidget* dialogo = QApplication::activeModalWidget();
            QVERIFY(dialogo);
            QTest::keyClicks(dialogo->findChild<QLineEdit*>(QStringLiteral("TxtDescRemesa")), QStringLiteral("  Pago|X "));
            m_ui->messages.queueAnswer(Msg::Yes);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("cmdXAceptar")), Qt::LeftButton);
        });
        v->mnuEdicion_Alta_Click();
        const qint32 nueva = valor("SELECT max(IdRemesa) FROM Remesas").toInt();
        QCOMPARE(valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {nueva}).toString(), QStringLiteral("Pago/X"));
        QCOMPARE(v->strDescNewRemesa, QStringLiteral("  Pago|X "));
        QCOMPARE(v->IdRemesaSeleccionada(), nueva);
        QCOMPARE(v->lblMemo(), QStringLiteral("Documentos"));
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].IdRemesa, nueva);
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
            sql("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                "VALUES ('2024-01-15', 1, 1, ?, ?, 'x')",
                {a, o});
            sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', 'x')");
            sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 1)", {b});
        });
        v->tvwDatos()->topLevelItem(0)->setExpanded(true);
        SpreadGrid* grid = v->sprGrid(0);
        grid->clearRowSelection();
        grid->setRowSelected(1, true);
        grid->setRowSelected(2, true);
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
        QCOMPARE(grid->maxRows(), 1);

        // Orders: their own question; No keeps them.
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado) VALUES (?, 1, 1)", {v->IdRemesaSeleccionada()});
        v->Carga_Spr_ordenes();
        v->sprGrid(1)->setRowSelected(1, true);
        m_ui->messages.queueAnswer(Msg::No);
        QTest::keyClick(v->sprGrid(1), Qt::Key_Delete);
        QCOMPARE(ultimo().text, QStringLiteral("Se eliminará el Documento seleccionado\r\n¿Desea continuar?"));
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Documentos"));
        QCOMPARE(valor("SELECT count(*) FROM Ordenes").toInt(), 1);
    }

    void aBatchWhoseCopyCannotBeDeletedIsDeletedAndTheCopyNamed()
    {
        TempFolder carpeta;
        const QString copia = carpeta.write(QStringLiteral("historico/hist.txt"), "copia");
        const UndeletableFile protegida(copia);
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
        QCOMPARE(int(m_ui->messages.shown().size()), 2);
        QCOMPARE(ultimo().text, QStringLiteral("No se ha podido borrar el fichero del histórico:\r\n") + copia);
        QCOMPARE(ultimo().title, QStringLiteral("Mantenimiento de Remesas"));
        QCOMPARE(ultimo().icon(), int(Msg::Exclamation));
        QCOMPARE(valor("SELECT count(*) FROM Remesas").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM Historicos").toInt(), 0);
        QCOMPARE(v->sprGrid(0)->maxRows(), 0);
        QVERIFY(QFileInfo::exists(copia));
    }

    void anAmountEditedInItsCellIsCheckedWhenTheCellIsLeft_data()
    {
        QTest::addColumn<double>("antes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("guardado");
        QTest::newRow("negative") << 100.0 << QStringLiteral("-5") << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo.") << 100.0;
        QTest::newRow("zero") << 100.0 << QStringLiteral("0") << QStringLiteral("Los cambios no se realizarán porque el importe no puede ser 0.") << 100.0;
        QTest::newRow("negative to negative") << -5.0 << QStringLiteral("-7") << QStringLiteral("El importe del pago es erróneo, debe ser mayor de 0.") << -5.0;
        QTest::newRow("zero to zero") << 0.0 << QStringLiteral("0") << QStringLiteral("El importe del pago es erróneo, debe ser mayor de 0.") << 0.0;
        QTest::newRow("zero to 25") << 0.0 << QStringLiteral("25") << QString() << 25.0;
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
        gstrValorMinimoIndicador = QStringLiteral("920");
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        editarImporte(v, 1, texto);
        if (mensaje.isEmpty()) {
            QCOMPARE(int(m_ui->messages.shown().size()), 0);
        } else {
            QVERIFY(!m_ui->messages.shown().isEmpty());
            QCOMPARE(ultimo().text, mensaje);
        }
        QCOMPARE(valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble(), guardado);
        QCOMPARE(v->sprGrid(1)->spreadModel()->cellNumber(0, 2).value_or(-99), guardado);
    }

    void anotherActiveOrderAtZeroUndoesTheChange()
    {
        qint32 id = 0;
        frmQMR* v = mostrar([&] {
            const qint32 r = remesa(QStringLiteral("A"));
            id = orden(r, 1, 100.0);
            orden(r, 1, 0.0);
        });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        const int fila = v->sprGrid(1)->spreadModel()->rowOfId(qlonglong(id)) + 1;
        editarImporte(v, fila, QStringLiteral("50"));
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque se generarían Pagos con importe inferior o igual a 0 €."));
        QCOMPARE(valor("SELECT Importe FROM Ordenes WHERE IdOrden = ?", {id}).toDouble(), 100.0);
    }

    void theAmountKeys()
    {
        frmQMR* v = mostrar([] { orden(remesa(QStringLiteral("A")), 2, 12.5); });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        v->sprGrid_DblClick(1, 3, 1);
        auto* caja = cajaCelda(v->sprGrid(1));
        QVERIFY(caja);
        QCOMPARE(caja->text(), QStringLiteral("12,50"));
        caja->setCursorPosition(0);
        QTest::keyClicks(caja, QStringLiteral(","));
        QCOMPARE(caja->cursorPosition(), 3);
        QTest::keyClicks(caja, QStringLiteral("-"));
        QCOMPARE(caja->text(), QStringLiteral("-12,50"));
        QTest::keyClicks(caja, QStringLiteral("+"));
        QCOMPARE(caja->text(), QStringLiteral("12,50"));
        caja->setText(QStringLiteral("1234567890"));
        caja->setCursorPosition(10);
        QTest::keyClicks(caja, QStringLiteral("1"));
        QCOMPARE(caja->text(), QStringLiteral("1234567890"));
        QTest::keyClicks(caja, QStringLiteral("x"));
        QCOMPARE(caja->text(), QStringLiteral("1234567890"));
        // Ended by a second double-click: the rules of leaving the cell.
        caja->setText(QStringLiteral("-3"));
        QTest::mouseDClick(caja, Qt::LeftButton);
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo."));
        QCOMPARE(valor("SELECT Importe FROM Ordenes").toDouble(), 12.5);
    }

    void enterInAnEditedCellEndsTheEditAsLeavingItAndOpensNothing_data()
    {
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
        frmQMR::setAbridorEditorOrdenes([&editores](QWidget*, const PeticionEditorOrden&) { ++editores; });
        frmQMR* v = mostrarActiva(rejilla == 1, [] { orden(remesa(QStringLiteral("Vieja")), 1, 100.0); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(rejilla);
        QLineEdit* caja = editarCelda(grid, rejilla == 1 ? 3 : 2, 1);
        QVERIFY(caja);
        teclear(caja, texto);
        const CierraModales modales;
        QTest::keyClick(caja, Qt::Key_Return);
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(valor(rejilla == 1 ? "SELECT Importe FROM Ordenes" : "SELECT Descripcion FROM Remesas").toString(), guardado);
        QCOMPARE(editores, 0);
        QCOMPARE(modales.abiertas, 0);
        QCOMPARE(int(m_ui->messages.shown().size()), 0);
    }

    void theModifyCommandEndsAnOpenEditBeforeTheEditorShowsTheOrder()
    {
        frmQMR::setAbridorEditorOrdenes([](QWidget* parent, const PeticionEditorOrden& peticion) {
            AbrirModificarOrden(parent, peticion.IdRemesa, peticion.IdOrden);
        });
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        QLineEdit* caja = editarCelda(v->sprGrid(1), 3, 1);
        QVERIFY(caja);
        teclear(caja, QStringLiteral("250"));
        QString mostrado;
        bool edicionAbierta = true;
        QTimer::singleShot(0, this, [&] {
            QWidget* editor = QApplication::activeModalWidget();
            QVERIFY(editor);
            mostrado = editor->findChild<QLineEdit*>(QStringLiteral("txtImporte"))->text();
            edicionAbierta = cajaCelda(v->sprGrid(1)) != nullptr;
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cmdxCancelar")), Qt::LeftButton);
        });
        v->accion(QStringLiteral("mnuEdicion_Modificacion"))->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(mostrado, QStringLiteral("250,00"));
        QVERIFY(!edicionAbierta);
        QCOMPARE(importeGuardado(id), 250.0);
    }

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

    // Another program holds the database's write lock: the description is not stored, and the
    // grid shows the stored one again, as after a refusal.
    void aDescriptionWhoseSaveFailsShowsTheStoredOneAgain_data()
    {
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
        otro->execute("BEGIN IMMEDIATE");
        terminarEdicion(caja, FinEdicion(fin));
        QTRY_VERIFY(!cajaCelda(grid));
        otro->execute("ROLLBACK");
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos."));
        QCOMPARE(ultimo().title, QStringLiteral("Quelmar"));
        QCOMPARE(ultimo().icon(), int(Msg::Information));
        QCOMPARE(grid->text(2, 1), QStringLiteral("Vieja"));
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Vieja"));
        QCOMPARE(v->tvwDatos()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Vieja"));
    }

    void escThenNoLeavesTheEditOpenAndStoresNothing()
    {
        qint32 id = 0;
        frmQMR* v = mostrarActiva(true, [&] { id = orden(remesa(QStringLiteral("A")), 1, 100.0); });
        QVERIFY(v);
        SpreadGrid* grid = v->sprGrid(1);
        const QPointer<QLineEdit> caja = editarCelda(grid, 3, 1);
        QVERIFY(caja);
        QTRY_VERIFY(caja->hasFocus());
        teclear(caja, QStringLiteral("250"));
        CajaConFoco pregunta(m_ui->messages);
        Messages::install(&pregunta);
        m_ui->messages.queueAnswer(Msg::No);
        QTest::keyClick(caja, Qt::Key_Escape);
        Messages::install(&m_ui->messages);
        QVERIFY(pregunta.tomoElFoco);
        QVERIFY(pregunta.devolvioElFoco);
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("¿Desea salir de la Aplicación?"));
        QCOMPARE(importeGuardado(id), 100.0);
        QVERIFY(caja);
        QCOMPARE(cajaCelda(grid), caja.data());
        QCOMPARE(caja->text(), QStringLiteral("250"));
        // The edit goes on and ends as any other.
        QTest::keyClick(caja, Qt::Key_Tab);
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
        teclear(caja, teclas);
        QCOMPARE(caja->text(), QStringLiteral("2000,5"));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(int(m_ui->messages.shown().size()), 0);
        QCOMPARE(importeGuardado(id), 2000.5);
        QCOMPARE(v->sprGrid(1)->text(3, 1), QStringLiteral("2.000,50"));
    }

    void aPastedAmountIsStoredAsTypedOrRefused_data()
    {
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
        const QString umbral = QStringLiteral("Los cambios no se realizarán porque el importe no puede ser mayor de 920 €,\r\n"
                                              "ya que el Pago no tiene información de Indicador de Estado o la tiene errónea.");
        const QString negativo = QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo.");
        for (const auto& [fin, nombre] : {std::pair{DobleClic, "double-click"}, std::pair{SalirDeLaCelda, "leaving the cell"},
                                          std::pair{Intro, "Enter"}}) {
            const auto fila = [etiqueta = nombre](const char* caso) -> QTestData& { return QTest::addRow("%s, %s", etiqueta, caso); };
            // An active order whose countervalue reaches the minimum (1000 x 0,92 = 920) needs its
            // balance-of-payments data.
            fila("active at the minimum without its data") << int(fin) << 1 << QStringLiteral("1000") << 100.0 << umbral;
            // "5" then "-": the minus goes in front of the text.
            fila("deactivated made negative") << int(fin) << 2 << QStringLiteral("5-") << 100.0 << negativo;
            // A third decimal is refused, as the order editor refuses it.
            fila("a third decimal") << int(fin) << 1 << QStringLiteral("250,557") << 250.55 << QString();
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
        caja->setText(QStringLiteral("   "));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(ultimo().text, QStringLiteral("Los cambios no se realizarán porque la descripción de la remesa no puede ser vacía."));
        QCOMPARE(v->sprGrid(0)->text(2, 1), QStringLiteral("Vieja"));
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("Vieja"));

        v->sprGrid_DblClick(0, 2, 1);
        caja = cajaCelda(v->sprGrid(0));
        caja->setText(QStringLiteral(" O'Neill|1 "));
        QTest::keyClick(caja, Qt::Key_Tab);
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), QStringLiteral("O''Neill/1"));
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
        QVERIFY(caja->text().size() <= 50);
        terminarEdicion(caja, FinEdicion(fin));
        QTRY_VERIFY(!cajaCelda(grid));
        QCOMPARE(mostrados(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(valor("SELECT Descripcion FROM Remesas").toString(), guardado);
        QCOMPARE(grid->text(2, 1), strRestauraComillas(guardado));
    }

    void orderStatesFromTheMenuAndByDoubleClick()
    {
        qint32 cero = 0;
        qint32 erronea = 0;
        qint32 desactivada = 0;
        frmQMR* v = mostrar([&] {
            const qint32 r = remesa(QStringLiteral("A"));
            cero = orden(r, 1, 0.0);
            erronea = orden(r, 3, 10.0);
            desactivada = orden(r, 2, 10.0);
        });
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(1);
        for (int fila = 1; fila <= 3; ++fila)
            grid->setRowSelected(fila, true);
        v->accion(QStringLiteral("mnuEdicion_Desactivar"))->trigger();
        QCOMPARE(int(m_ui->messages.shown().size()), 1);
        QCOMPARE(ultimo().text, QStringLiteral("No se puede Activar/Desactivar la orden porque crearia pagos cuyo importe seria menor o igual a 0"));
        QCOMPARE(ultimo().title, QStringLiteral("Quelmar"));
        QCOMPARE(ultimo().icon(), 0);
        QCOMPARE(ultimo().buttons(), int(Msg::OkOnly));
        QCOMPARE(valor("SELECT group_concat(Estado) FROM (SELECT Estado FROM Ordenes ORDER BY IdOrden)").toString(), QStringLiteral("1,3,2"));
        const auto imagen = [grid](qint32 id) { return grid->spreadModel()->cellValue(grid->spreadModel()->rowOfId(qlonglong(id)), 0).toInt(); };
        QCOMPARE(imagen(cero), 7);
        QCOMPARE(imagen(erronea), 9);
        QCOMPARE(imagen(desactivada), 8);

        // The double-click deactivates the order of amount 0, and refuses to activate it again.
        const int fila = grid->spreadModel()->rowOfId(qlonglong(cero)) + 1;
        v->sprGrid_DblClick(1, 1, fila);
        QCOMPARE(valor("SELECT Estado FROM Ordenes WHERE IdOrden = ?", {cero}).toInt(), 2);
        QCOMPARE(grid->spreadModel()->cellValue(fila - 1, 0).toInt(), 8);
        QCOMPARE(totales(v), QStringList({"3", "0", "3"}));
        v->sprGrid_DblClick(1, 1, fila);
        QCOMPARE(ultimo().text, QStringLiteral("No se puede Activar/Desactivar el Pago porque generaría Pagos\rcon importe inferior o igual a 0 €."));
        QCOMPARE(grid->spreadModel()->cellValue(fila - 1, 0).toInt(), 8);
        // A failing update leaves the picture.
        gobjConexion->database().executeScript(
            QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Ordenes BEGIN SELECT RAISE(ABORT, 'x'); END;"));
        v->sprGrid_DblClick(1, 1, grid->spreadModel()->rowOfId(qlonglong(desactivada)) + 1);
        QCOMPARE(imagen(desactivada), 8);
    }

    void findNextAndTheActivationAfterASearch()
    {
        frmQMR* v = mostrar([] {
            remesa(QStringLiteral("PAGO 1"));
            remesa(QStringLiteral("OTRA"));
            remesa(QStringLiteral("PAGO 2"));
        });
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(int(m_ui->messages.shown().size()), 0);

        buscar(v, QStringLiteral("pago"));
        QCOMPARE(v->lngRowSelRem, 2);
        // Sorted by description: OTRA, PAGO 1, PAGO 2.
        QVERIFY(v->sprGrid(0)->rowSelected(2));
        v->Form_Activate();
        QVERIFY(v->sprGrid(0)->rowSelected(2));
        QVERIFY(!v->blnBusqueda);

        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(v->lngRowSelRem, 3);
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(ultimo().text, QStringLiteral("No hay más registros que cumplan la condición."));
        QCOMPARE(ultimo().title, QStringLiteral("Buscador"));
        QCOMPARE(v->lngRowSelRem, 0);
        v->mnuEdicion_BuscarSig_Click();
        QCOMPARE(v->lngRowSelRem, 2);

        // A later activation reloads the list again.
        sql("INSERT INTO Remesas (Descripcion) VALUES ('NUEVA')");
        v->Form_Activate();
        QCOMPARE(v->sprGrid(0)->maxRows(), 4);
    }

    void theOrderColumnsKeepTheirProportions()
    {
        frmQMR* v = mostrar([] { orden(remesa(QStringLiteral("A")), 1); });
        v->showNormal();
        v->resize(1200, 700);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QApplication::processEvents();
        v->tvwDatos_NodeClick(v->tvwDatos()->topLevelItem(0)->child(0));
        SpreadGrid* grid = v->sprGrid(1);
        v->AjustaAnchoColumnas();
        const double base = grid->columnWidth(1) / 3155.0;
        QVERIFY(base > 0);
        QVERIFY(qAbs(grid->columnWidth(2) / base - 1470) < 25);
        QVERIFY(qAbs(grid->columnWidth(3) / base - 2000) < 25);
        QVERIFY(qAbs(grid->columnWidth(4) / base - 1000) < 25);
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
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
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
        for (int recarga = 1; recarga <= 10; ++recarga) {
            sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2024-02-01')", {QStringLiteral("N%1").arg(recarga)});
            if (recarga % 2 == 0)
                v->Form_Activate();
            else
                v->Carga_Spr_remesas();
            QApplication::processEvents();
            QCOMPARE(grid->maxRows(), 3 + recarga);
            QCOMPARE(visibles(), esperadas);
        }
        v->resize(1024, 768);
        QApplication::processEvents();
        QCOMPARE(visibles(), esperadas);
        v->Carga_Spr_remesas();
        QCOMPARE(visibles(), esperadas);
    }

private:
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FinRegistrado> m_fin;
    std::unique_ptr<EntornoArranque> m_entorno;
    ScriptedDesktop m_desktop;
};

QTEST_MAIN(TstFrmQMRRemesas)
#include "tst_frmqmrremesas.moc"
