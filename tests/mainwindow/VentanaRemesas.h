#pragma once

// The main window over batches and orders as its tests meet it: shown over the start-up
// environment's database with what each test puts in it, and worked as the user works it, with
// clicks on tree nodes and cells, the search window and edits in cells. A test class derives from
// VentanaRemesas and includes "moc_VentanaRemesas.cpp" beside its own moc file, as the header is not
// among its program's sources.

#include "logon/EntornoArranque.h"
#include "support/WindowFixture.h"

#include "core/Comandos.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "mainwindow/frmQMR.h"
#include "orders/RejillasRemesas.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

inline void sql(const char* statement, const QVariantList& params = {})
{
    gobjConexion->Execute(statement, params);
}

inline QVariant valor(const char* query, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(query, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

inline qint32 remesa(const QString& descripcion)
{
    sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2024-01-15')", {descripcion});
    return static_cast<qint32>(gobjConexion->database().lastInsertId());
}

inline qint32 orden(qint32 idRemesa, int estado, const QVariant& importe = 100.0, const QString& divisa = QString())
{
    sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado, IdTipoProducto, IdDivisa) VALUES (?, ?, ?, '1', ?)",
        {idRemesa, importe, estado, divisa.isEmpty() ? QVariant() : QVariant(divisa)});
    return static_cast<qint32>(gobjConexion->database().lastInsertId());
}

inline QString label(frmQMR* v, const char* nombre)
{
    return v->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
}

inline QStringList totales(frmQMR* v)
{
    return {label(v, "lblNumOrdenes"), label(v, "lblTotalAct"), label(v, "lblTotalDesac")};
}

// The fixture and the user's gestures the test classes share, with the initTestCase, init and
// cleanup their runs call. It declares no test of its own.
class VentanaRemesas : public QObject
{
    Q_OBJECT

protected:
    frmQMR* mostrar(const std::function<void()>& datos = {})
    {
        m_entorno = std::make_unique<EntornoArranque>(0);
        // No one logs on here: a password, whose hash costs each window more than the rest of
        // its start, would serve nothing.
        m_entorno->usuario(QStringLiteral("pedro"), QString(), QStringLiteral("Pedro"));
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
    const ScriptedMessages::Shown& ultimo() const { return m_ui->messages.last(); }
    static QPoint centroCelda(SpreadGrid* grid, int col, int fila)
    {
        return grid->visualRect(grid->model()->index(fila - 1, col - 1)).center();
    }
    static void clickCelda(SpreadGrid* grid, int col, int fila)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centroCelda(grid, col, fila));
    }
    // Searches the grid in front as the user does: the search command, the field when given, the
    // text, its Buscar button.
    void buscar(frmQMR* v, const QString& texto, const QString& campo = {})
    {
        QTimer::singleShot(0, this, [texto, campo] {
            QWidget* dialogo = QApplication::activeModalWidget();
            QVERIFY(dialogo);
            if (!campo.isEmpty())
                dialogo->findChild<QComboBox*>(QStringLiteral("CboCampos"))->setCurrentText(campo);
            QTest::keyClicks(dialogo->findChild<QLineEdit*>(QStringLiteral("txtBuscar")), texto);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdBuscar")), Qt::LeftButton);
        });
        v->accion(QStringLiteral("mnuEdicion_Buscar"))->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The box of the edit in progress (an ended edit's box is gone first).
    static QLineEdit* cajaCelda(SpreadGrid* grid)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid->findChild<QLineEdit*>(QStringLiteral("txtCelda"));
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

protected:
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FinRegistrado> m_fin;
    std::unique_ptr<EntornoArranque> m_entorno;
    ScriptedDesktop m_desktop;
};
