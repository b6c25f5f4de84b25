// Every top-level window of the program on a 1024 × 768 screen: it fits, and its title bar has room
// for its whole caption.

#include "support/FakeVentanaPrincipal.h"
#include "support/WindowFixture.h"

#include "bankfile/export/FrmDetalleHistorico.h"
#include "bankfile/export/FrmHistorico.h"
#include "bankfile/export/frmEnvioHalvern.h"
#include "bankfile/import/FrmConsultaLog.h"
#include "bankfile/import/FrmElecRemImport.h"
#include "bankfile/import/FrmImportacion.h"
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "catalogs/FrmBusquedas.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/frmAbout.h"
#include "imports/frmImportando.h"
#include "logon/FrmCerrarApp.h"
#include "logon/frmLogon.h"
#include "logon/frmMantUsuarios.h"
#include "logon/frmNuevaPassword.h"
#include "logon/frmUsuarios.h"
#include "orders/FrmActualizarObservacionesOrden.h"
#include "orders/FrmBusquedaRejilla.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoRemesas.h"
#include "orders/frmModifMasivas.h"
#include "payers/frmMantenimientoOrdenantes.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/frmElegirInforme.h"
#include "seqimport/frmCampo.h"
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmImportar.h"
#include "seqimport/frmLineas.h"
#include "seqimport/frmOpcImport.h"

#include <QFontMetrics>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Fabrica = std::function<QWidget*(FakeVentanaPrincipal& principal, SpreadGrid& rejilla)>;

// Makes a factory for a window whose constructor takes no arguments. The window is built only when
// the factory is called, so listing it in the data table creates nothing yet. The two unnamed
// parameters are there so that the lambda matches the signature shared with windows that do need
// them.
template <class Ventana>
Fabrica sola()
{
    return [](FakeVentanaPrincipal&, SpreadGrid&) { return new Ventana; };
}

} // namespace

// The factories travel through the test's data table, and Qt Test stores a column only if its type
// is known to the meta-type system. Without this line, addColumn and QFETCH would not compile for
// this type.
Q_DECLARE_METATYPE(Fabrica)

class TstVentanas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row as well as before each plain test, so no window
    // meets a main window or grid that an earlier one has used.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        m_principal = std::make_unique<FakeVentanaPrincipal>();
        m_rejilla = std::make_unique<SpreadGrid>();
    }

    // Runs after each row even when a QVERIFY has returned early from the test, which is why the
    // window is deleted here and not at the end of the test body.
    void cleanup()
    {
        // The windows go first because some were handed pointers to the grid and the main window,
        // which must outlive them. Both pointers are QPointers: deleting a null one does nothing,
        // and they turn null by themselves once the widget is gone, so the next cleanup does not
        // delete it again.
        delete m_ventana;
        delete m_disenador;
        m_rejilla.reset();
        m_principal.reset();
        // Some windows tell at opening what an empty installation lacks; only their size counts here.
        m_ui->messages.clear();
        m_ui.reset();
    }

    // Qt Test pairs this slot with the test of the same name by its _data suffix. The row name
    // shows in a failure, and it can be given on the command line to run a single window.
    void fitsTheScreenWithItsWholeCaption_data()
    {
        QTest::addColumn<Fabrica>("fabrica");
        QTest::newRow("frmLogon") << sola<frmLogon>();
        QTest::newRow("frmMantUsuarios") << sola<frmMantUsuarios>();
        // The lambda is wrapped in Fabrica explicitly because the stream operator stores the exact
        // type it is given. A bare lambda has a type of its own, which would not match the column.
        QTest::newRow("frmNuevaPassword") << Fabrica([](FakeVentanaPrincipal&, SpreadGrid&) { return new frmNuevaPassword(1); });
        QTest::newRow("frmUsuarios") << sola<frmUsuarios>();
        QTest::newRow("FrmCerrarApp") << sola<FrmCerrarApp>();
        QTest::newRow("FrmDetalleHistorico") << sola<FrmDetalleHistorico>();
        QTest::newRow("frmEnvioHalvern") << sola<frmEnvioHalvern>();
        QTest::newRow("FrmHistorico") << Fabrica([](FakeVentanaPrincipal&, SpreadGrid&) { return new FrmHistorico(0); });
        QTest::newRow("FrmBusquedas") << sola<FrmBusquedas>();
        QTest::newRow("FrmElecRemImport") << sola<FrmElecRemImport>();
        QTest::newRow("FrmConsultaLog") << sola<FrmConsultaLog>();
        QTest::newRow("FrmImportacion") << sola<FrmImportacion>();
        QTest::newRow("FrmMantenimientoOrdenes") << sola<FrmMantenimientoOrdenes>();
        // This row and the next open the same class with a different search description, so each
        // layout is measured separately.
        QTest::newRow("FrmBusquedaRemesas") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid& g) {
            return new FrmBusquedaRejilla(busquedaRemesas(), &p, &g);
        });
        QTest::newRow("FrmBusquedadeOrdenes") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid& g) {
            return new FrmBusquedaRejilla(busquedaOrdenes(), &p, &g);
        });
        QTest::newRow("FrmActualizarObservacionesOrden") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid& g) {
            return new FrmActualizarObservacionesOrden(&p, &g);
        });
        QTest::newRow("FrmMantenimientoRemesas") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid&) {
            auto* ventana = new FrmMantenimientoRemesas(&p);
            // Loaded before it is returned, so that the size measured is the one the window has
            // with its contents in place.
            ventana->Cargar();
            return ventana;
        });
        QTest::newRow("frmModifMasivas") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid& g) {
            return new frmModifMasivas(&p, &g);
        });
        QTest::newRow("frmImportando") << Fabrica([](FakeVentanaPrincipal&, SpreadGrid&) { return frmImportando::instancia(); });
        QTest::newRow("FrmMtoBeneficiarios") << sola<FrmMtoBeneficiarios>();
        QTest::newRow("frmMantenimientoOrdenantes") << sola<frmMantenimientoOrdenantes>();
        QTest::newRow("frmCrearPlantilla") << sola<frmCrearPlantilla>();
        QTest::newRow("frmOpcImport") << sola<frmOpcImport>();
        QTest::newRow("frmImportar") << Fabrica([](FakeVentanaPrincipal& p, SpreadGrid&) { return new frmImportar(&p); });
        QTest::newRow("FrmInfBeneficiarios") << sola<FrmInfBeneficiarios>();
        QTest::newRow("frmElegirInforme") << sola<frmElegirInforme>();
        QTest::newRow("FrmInfOrdenes") << sola<FrmInfOrdenes>();
        QTest::newRow("frmAbout") << sola<frmAbout>();
        QTest::newRow("FrmConfiguracion") << sola<FrmConfiguracion>();
    }

    void fitsTheScreenWithItsWholeCaption()
    {
        QFETCH(Fabrica, fabrica);
        // Kept in the member before anything is checked, so that cleanup can delete the window
        // whichever check fails.
        m_ventana = fabrica(*m_principal, *m_rejilla);
        QVERIFY(m_ventana);
        m_ventana->show();
        // The window system adds the frame and title bar only once the window is on screen, so
        // measuring earlier could miss them.
        QVERIFY(QTest::qWaitForWindowExposed(m_ventana));
        comprobar(m_ventana);
    }

    // The template designer's two dialogs need the designer they edit for.
    void theDesignerDialogsFitTheScreen()
    {
        m_disenador = new frmCrearPlantilla;
        // The list is built before the loop starts, so both dialogs exist when the first one is
        // shown. Each is deleted after its check, while the designer it was given still exists;
        // the designer itself is left to cleanup.
        for (QWidget* dialogo : std::initializer_list<QWidget*>{new frmLineas(*m_disenador), new frmCampo(*m_disenador)}) {
            dialogo->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialogo));
            comprobar(dialogo);
            delete dialogo;
        }
    }

private:
    // A failed QVERIFY2 records the failure and returns from this function only. The caller
    // carries on after it, so the dialog loop still deletes its dialog.
    static void comprobar(QWidget* ventana)
    {
        // frameGeometry counts the title bar and borders, which size() leaves out. A frame of
        // exactly 1024 × 768 still passes.
        const QSize tamano = ventana->frameGeometry().size();
        QVERIFY2(tamano.width() <= 1024 && tamano.height() <= 768,
                 qPrintable(QStringLiteral("%1 × %2").arg(tamano.width()).arg(tamano.height())));
        // The caption is measured in the window's own font set to bold, as an estimate of its
        // width in the title bar. The frame must be at least 100 pixels wider than that text: a
        // caption of 300 pixels needs a frame of 400.
        QFont negrita = ventana->font();
        negrita.setBold(true);
        const int titulo = QFontMetrics(negrita).horizontalAdvance(ventana->windowTitle());
        QVERIFY2(tamano.width() >= titulo + 100, qPrintable(ventana->windowTitle()));

        // Pictures are written only when the variable names a folder; unset and empty both skip
        // this step. A window that failed a check above has already returned and leaves no
        // picture. The file is named after the object name, so two windows sharing one would write
        // to the same file.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            ventana->grab().save(shots + QLatin1Char('/') + ventana->objectName() + QStringLiteral(".png"));
    }

    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FakeVentanaPrincipal> m_principal;
    std::unique_ptr<SpreadGrid> m_rejilla;
    QPointer<QWidget> m_ventana;
    QPointer<frmCrearPlantilla> m_disenador;
};

QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
