// The main window's first form as the user meets it after a logon: caption, menus and toolbar with
// their states, the commands that are there (tools, exit, change of user, the export refusal),
// and its idle watch with the automatic close.

#include "logon/EntornoArranque.h"
#include "support/WindowFixture.h"

#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "imports/VigilanteModal.h"

#include "core/Comandos.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/StringTable.h"
#include "core/VentanaPrincipal.h"
#include "core/cConexion.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "mainwindow/frmQMR.h"
#include "payers/frmMantenimientoOrdenantes.h"
#include "platform/Database.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <utility>

#include <unistd.h>

namespace {

// Reads the first field of the first row without looking whether there is one, so it is meant for
// queries that always give a row, such as SELECT count(*).
qlonglong cuenta(std::string_view sql)
{
    return gobjConexion->openrecordset(sql).field(0).toLongLong();
}

// Windows released with deleteLater stay alive until their deletion event is delivered. This
// delivers the pending ones at once, for a test that checks a window is gone and for cleanup.
void liberarVentanas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test calls mostrar itself, with the idle limit and user name it needs, and works on the
// window it returns. The program's state is in globals and single-instance windows, so cleanup has
// to undo by hand what a test leaves there.
class TstFrmQMR : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixed for the whole run, so that formatted values do not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        frmQMR::InstalarEnLogon();
    }

    // Prepares only the scripted boxes and the record of the program's end. The database and the
    // window come with mostrar, as the tests need them with different limits.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_fin = std::make_unique<FinRegistrado>();
    }

    void cleanup()
    {
        // A backup test points this at its own folder; cleared, it does not reach the next test.
        gstrRutaCopiaBBDD.clear();
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        // The three windows are unloaded whichever of them the test reached, while the database
        // environment and the fixture are still there.
        frmQMR::Descargar();
        frmLogon::Descargar();
        FrmCerrarApp::Descargar();
        // The command registry outlives the test, and the functions registered hold references to
        // its local counters. An empty function in their place keeps a later test from running one
        // whose counter is gone.
        RegistrarComando(QStringLiteral("mnuHerram_ConsultaLog"), {});
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), {});
        QuitarGanchoRaton(1);
        // Pending deletions run before the environment, the end record and the fixture are
        // released, in the reverse order of their making.
        liberarVentanas();
        m_entorno.reset();
        m_fin.reset();
        m_ui.reset();
    }

    void showsTheUserAndTheFirstForm()
    {
        // A limit of 0 minutes means no idle watch, which is why the timer is checked to be off
        // below. The accented name also shows that the caption keeps such letters.
        frmQMR* ventana = mostrar(0, QStringLiteral("María Núñez"));
        QVERIFY(ventana->isVisible());
        QCOMPARE(ventana->windowTitle(), QStringLiteral("Quelmar - María Núñez"));
        QCOMPARE(ventana->lblMemo(), QStringLiteral("Remesas"));
        QCOMPARE(ventana->lngNodeSeleccionado, 1);
        QVERIFY(ventana->blnRemesasExpand);
        QCOMPARE(ventana->tvwDatos()->topLevelItemCount(), 1);
        QCOMPARE(ventana->tvwDatos()->topLevelItem(0)->text(0), QStringLiteral("REMESAS"));
        QVERIFY(ventana->sprGrid(0)->isVisible());
        QVERIFY(!ventana->sprGrid(1)->isVisible());
        QCOMPARE(ventana->sprGrid(0)->headerText(2), QStringLiteral("Descripción"));
        for (const char* name : {"lblNumOrdenes", "lblTotalAct", "lblTotalDesac"})
            QCOMPARE(ventana->findChild<QLabel*>(QString::fromLatin1(name))->text(), QStringLiteral("0"));
        QVERIFY(!ventana->TmrInactividad()->isActive());

        // Menus translated by their help-context numbers; items of other commands keep theirs.
        QCOMPARE(ventana->accion(QStringLiteral("mnuHerram"))->text(), QStringLiteral("&Herramientas"));
        // The text starts with a no-break space, and the ampersand marks the mnemonic letter, so
        // both are part of what is compared.
        QCOMPARE(ventana->accion(QStringLiteral("mnuArchivo_Salir"))->text(), QStringLiteral("\u00A0S&alir"));
        QCOMPARE(ventana->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->text(),
                 QStringLiteral("\u00A0Generar &fichero de envío."));
        QCOMPARE(ventana->accion(QStringLiteral("mnuHerram_Compact"))->text(), QStringLiteral("Com&pactar Base de datos"));
        QCOMPARE(ventana->accion(QStringLiteral("mnuEdicion_BuscarSig"))->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(ventana->accion(QStringLiteral("SALIR"))->toolTip(), QStringLiteral("Salir"));
        QCOMPARE(ventana->accion(QStringLiteral("EXPORTAR"))->toolTip(), QStringLiteral("Generar fichero de envío."));

        // Only when the variable names a folder is a picture saved there; a normal run skips this.
        // The folder has to exist, as saving an image does not create it.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(ventana));
            QVERIFY(ventana->grab().save(shots + QStringLiteral("/frmQMR.png")));
        }
    }

    void commandStatesFollowTheEmptyBatchList()
    {
        frmQMR* ventana = mostrar();
        // An action that is not found counts as not enabled, so a misspelt name in the list of
        // offered commands fails with that name in the message.
        auto enabled = [ventana](const char* name) {
            QAction* action = ventana->accion(QString::fromLatin1(name));
            return action && action->isEnabled();
        };
        auto visible = [ventana](const char* name) {
            QAction* action = ventana->accion(QString::fromLatin1(name));
            return action && action->isVisible();
        };
        // What this form offers.
        for (const char* name : {"mnuArchivo_Cambio_Usuario", "mnuArchivo_Salir", "mnuHerram_Config", "mnuHerram_HerramBD",
                                 "mnuHerram_Compact", "mnuHerram_Reparar", "mnuHerram_CopiaSegur", "mnuAyuda_Ayuda",
                                 "mnuAyuda_AcercaDe", "mnuHerram_Mante_Ordenantes", "USUARIO", "SALIR", "AYUDA",
                                 "ORDENANTES", "mnuHerram_Mante_Beneficiarios", "BENEFICIARIOS", "mnuHerram_ImpFile",
                                 "mnuEdicion_Alta", "NUEVO",
                                 "mnuHerram_ImpDiv", "mnuHerram_ImpUser", "mnuHerram_ImpPaises", "mnuHerram_ImpOficinasHV",
                                 "mnuHerram_ImpFavoritos", "mnuArchivo_Importar_CSB", "mnuArchivo_Importar_BeneCSB",
                                 "IMPORTAR", "mnuArchivo_ImpSec", "mnuArchivo_Plantilla"})
            QVERIFY2(enabled(name), name);
        // Commands whose windows are not part of it are there, disabled.
        for (const char* name : {"mnuArchivo_Generar_Fich_Envio",
                                 "mnuEdicion_Baja", "mnuEdicion_ModiMasivas", "mnuHerram_Informes",
                                 "EXPORTAR", "BORRAR", "INFORMES"})
            QVERIFY2(!enabled(name), name);
        // These are hidden, not just disabled: the user does not see them at all.
        for (const char* name : {"mnu_Cambio_Moneda", "mnuHerram_Eurocalc", "mnuEdicion_AMasivas", "mnuIdioma",
                                 "mnuAyuda_Primera_Ejec", "ALTAS_M", "CAMBIO_MONEDA", "EUROCALCULADORA"})
            QVERIFY2(!visible(name), name);
        // Counts the toolbar's actions whether shown or hidden, so the three hidden buttons
        // checked above are among the 26.
        QCOMPARE(ventana->findChild<QToolBar*>(QStringLiteral("tbrBarra"))->actions().size(), 26);
    }

    // A disabled command's icon looks disabled at a glance, the dark ones too (edit, mass change,
    // reports, search): faded to well under half its ink, in the toolbar and in the menus.
    void aDisabledCommandsIconLooksDisabled()
    {
        frmQMR* ventana = mostrar();
        // The darkest point of a pixmap over a light background, 0 (none) to 255 (opaque black).
        const auto tinta = [](const QPixmap& pixmap) {
            // Darkness is weighted by opacity. Opaque black gives 255 * 255 / 255 = 255, black at
            // alpha 128 gives 128, and white or a fully transparent point gives 0. The largest
            // value in the icon is kept.
            const QImage imagen = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            int maxima = 0;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x)
                    maxima = qMax(maxima, qAlpha(imagen.pixel(x, y)) * (255 - qGray(imagen.pixel(x, y))) / 255);
            return maxima;
        };
        for (const char* nombre : {"EDITAR", "EDITAR_M", "INFORMES", "BUSCAR", "mnuEdicion_Modificacion", "mnuEdicion_ModiMasivas",
                                   "mnuHerram_Informes", "mnuEdicion_Buscar", "NUEVO", "BORRAR", "EXPORTAR"}) {
            const QIcon icono = ventana->accion(QString::fromLatin1(nombre))->icon();
            // Both states are asked for at the same size, so that the difference measured comes
            // from the fading and not from scaling.
            const int normal = tinta(icono.pixmap(QSize(24, 24), QIcon::Normal));
            const int apagado = tinta(icono.pixmap(QSize(24, 24), QIcon::Disabled));
            // The disabled icon must keep less than half of the ink: from a normal 200, 99 passes
            // and 100 does not. On failure the message gives the name and both values.
            QVERIFY2(normal > 0 && apagado * 2 < normal, qPrintable(QStringLiteral("%1: %2 -> %3").arg(QLatin1String(nombre)).arg(normal).arg(apagado)));
        }
        // The toolbar shows it: a dark icon disabled is lighter than a light one enabled.
        auto* barra = ventana->findChild<QToolBar*>(QStringLiteral("tbrBarra"));
        // The button is measured twice, so it has to start disabled, as it is with no batches.
        QVERIFY(!ventana->accion(QStringLiteral("EDITAR"))->isEnabled());
        // Measures the button as painted on the toolbar. The grab includes its background, so
        // there is no transparency to weigh and only the grey level counts.
        const auto tintaBoton = [&](const char* nombre) {
            QWidget* boton = barra->widgetForAction(ventana->accion(QString::fromLatin1(nombre)));
            const QImage imagen = boton->grab().toImage();
            int maxima = 0;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x)
                    maxima = qMax(maxima, 255 - qGray(imagen.pixel(x, y)));
            return maxima;
        };
        // Taken before CargaBotones enables the button; after that call the faded look could no
        // longer be measured.
        const int editarApagado = tintaBoton("EDITAR");
        ventana->CargaBotones(EstadoComandos::ConOrdenes());
        QVERIFY(ventana->accion(QStringLiteral("EDITAR"))->isEnabled());
        QVERIFY2(tintaBoton("EDITAR") > 2 * editarApagado, qPrintable(QString::number(editarApagado)));
    }

    void hiddenCommandsStillReceiveTheirState()
    {
        frmQMR* ventana = mostrar();
        // The command sets the window uses, from the start to a batch with orders; each is applied
        // to the same window in turn.
        const QList<EstadoComandos> conjuntos = {EstadoComandos::Inicio(),           EstadoComandos::SinRemesas(),
                                                 EstadoComandos::RemesaConHistorico(), EstadoComandos::RemesaSinHistorico(),
                                                 EstadoComandos::SinOrdenes(),         EstadoComandos::ConOrdenes()};
        for (const EstadoComandos& conjunto : conjuntos) {
            for (const bool blnEncendido : {true, false}) {
                EstadoComandos e = conjunto;
                // The second pass forces both flags off, so that the hidden commands are seen to
                // receive false as well as true, whatever the set says.
                if (!blnEncendido)
                    e.blnCambiamoneda = e.blnEurocalc = false;
                // CargaBotones sets the toolbar and CargaMenus the menus; the list below holds two
                // toolbar buttons and a menu entry, so both are needed.
                ventana->CargaBotones(e);
                ventana->CargaMenus(e);
                const QList<std::pair<const char*, bool>> ocultos = {
                    {"CAMBIO_MONEDA", e.blnCambiamoneda}, {"EUROCALCULADORA", e.blnEurocalc}, {"mnuHerram_Eurocalc", e.blnEurocalc}};
                for (const auto& [nombre, blnFlag] : ocultos) {
                    QAction* item = ventana->accion(QString::fromLatin1(nombre));
                    QVERIFY2(item, nombre);
                    QVERIFY2(!item->isVisible(), nombre);
                    // Qt keeps a hidden action disabled; shown, it takes the state it was given.
                    item->setVisible(true);
                    QVERIFY2(item->isEnabled() == blnFlag, nombre);
                    // Hidden again, as the next pass first checks that the command is not visible.
                    item->setVisible(false);
                }
            }
        }
        // Enabled and shown, they run nothing.
        ventana->CargaBotones(EstadoComandos::RemesaSinHistorico());
        ventana->CargaMenus(EstadoComandos::RemesaSinHistorico());
        for (const char* nombre : {"CAMBIO_MONEDA", "EUROCALCULADORA", "mnuHerram_Eurocalc"}) {
            QAction* item = ventana->accion(QString::fromLatin1(nombre));
            item->setVisible(true);
            item->trigger();
            item->setVisible(false);
        }
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void aRegisteredCommandIsOfferedAndRun()
    {
        int runs = 0;
        // Registered before the window is shown, which then offers the entry enabled and runs this
        // function on its trigger. The counter tells that one trigger is one run.
        RegistrarComando(QStringLiteral("mnuHerram_ConsultaLog"), [&runs](VentanaPrincipal&) { ++runs; });
        frmQMR* ventana = mostrar();
        QAction* item = ventana->accion(QStringLiteral("mnuHerram_ConsultaLog"));
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(runs, 1);
    }

    void whatTheBatchCodeAsksReachesTheLoadedWindow()
    {
        // The limit of 2 minutes gives the window a running idle watch, which the last part stops
        // and starts.
        frmQMR* ventana = mostrar(2);
        VentanaPrincipal* principal = VentanaPrincipalActual();
        // Both sides are brought to the same pointer type, as QCOMPARE needs. The batch code
        // reaches the window only through this interface, never as frmQMR.
        QCOMPARE(principal, static_cast<VentanaPrincipal*>(ventana));
        QCOMPARE(principal->widget(), static_cast<QWidget*>(ventana));

        // The three numbers go in order to the count of orders, the active and the inactive total,
        // and Totales gives the same three back.
        principal->MostrarTotales({5, 3, 2});
        QCOMPARE(ventana->findChild<QLabel*>(QStringLiteral("lblNumOrdenes"))->text(), QStringLiteral("5"));
        QCOMPARE(ventana->findChild<QLabel*>(QStringLiteral("lblTotalAct"))->text(), QStringLiteral("3"));
        QCOMPARE(ventana->findChild<QLabel*>(QStringLiteral("lblTotalDesac"))->text(), QStringLiteral("2"));
        QCOMPARE(principal->Totales(), (TotalesRemesa{5, 3, 2}));
        // There are no batches in the database, so reading them again puts the totals back to
        // their default.
        principal->RecargarRemesas();
        QCOMPARE(principal->Totales(), TotalesRemesa());

        // The rebuilt tree keeps the root as the user left it.
        ventana->tvwDatos()->topLevelItem(0)->setExpanded(false);
        principal->RecargarArbol();
        QCOMPARE(ventana->tvwDatos()->topLevelItemCount(), 1);
        QVERIFY(!ventana->tvwDatos()->topLevelItem(0)->isExpanded());
        QVERIFY(!ventana->blnRemesasExpand);

        // A batch the tree does not hold changes nothing.
        principal->SeleccionarRemesa(77);
        QCOMPARE(principal->IdRemesaSeleccionada(), 0);
        QCOMPARE(ventana->lblMemo(), QStringLiteral("Remesas"));

        // A record the grid does not hold is not remembered.
        principal->RecordarId(RejillaPrincipal::Ordenes, 4);
        QCOMPARE(principal->IdRecordado(RejillaPrincipal::Ordenes), 0);
        QCOMPARE(principal->IdRecordado(RejillaPrincipal::Remesas), 0);
        principal->RecordarBusqueda(QStringLiteral("PEREZ"), 2);
        QCOMPARE(ventana->strBusqueda, QStringLiteral("PEREZ"));
        QCOMPARE(ventana->ColElegida, qint16(2));
        QVERIFY(ventana->blnBusqueda);

        // The idle watch: off during a long operation, on again with the count reset.
        QTimer* tmr = ventana->TmrInactividad();
        principal->PararInactividad();
        QVERIFY(!tmr->isActive());
        // Set away from 0 so that the reset made by ReanudarInactividad can be seen.
        glngMinutosInactivo = 3;
        principal->ReanudarInactividad();
        QVERIFY(tmr->isActive());
        QCOMPARE(glngMinutosInactivo, 0);
        // With a limit of 0, resuming must not start the timer. It is running at this point, so it
        // is stopped first; otherwise the check after would say nothing about resuming.
        glngInactivityTimer = 0;
        principal->PararInactividad();
        principal->ReanudarInactividad();
        QVERIFY(!tmr->isActive());

        // The window is no longer the current one after this; ventana and principal are not to be
        // used from here on.
        frmQMR::Descargar();
        QVERIFY(!VentanaPrincipalActual());
    }

    void theHistoryCommandsFollowTheFirstBatchsState()
    {
        // A function that does nothing still counts as registered, unlike an empty one. The
        // history commands then depend only on the batch's state.
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal&) {});
        frmQMR* ventana = mostrar();
        // The rows are added behind the window's back, so nothing changes on screen until
        // Carga_Spr_remesas reads them.
        gobjConexion->Execute("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (7, 'ENERO')");
        gobjConexion->Execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (1, '2024-01-15', 'x')");
        gobjConexion->Execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (7, 1)");
        ventana->Carga_Spr_remesas();
        QCOMPARE(ventana->sprGrid(0)->spreadModel()->row(0).estado.toInt(), int(EstadoRemesa::ConHistorico));
        QVERIFY(ventana->accion(QStringLiteral("HISTORICOS"))->isEnabled());
        QVERIFY(ventana->accion(QStringLiteral("mnuHerram_Historicos"))->isEnabled());

        // Only the link between batch and history is removed, not the two records: the batch's
        // state comes from that link.
        gobjConexion->Execute("DELETE FROM Remesas_Historico");
        ventana->Carga_Spr_remesas();
        QVERIFY(!ventana->accion(QStringLiteral("HISTORICOS"))->isEnabled());
        QVERIFY(ventana->accion(QStringLiteral("mnuEdicion_Baja"))->isVisible());
        // This command is not among those cleanup takes out, so it is taken out here.
        RegistrarComando(QStringLiteral("mnuHerram_Historicos"), {});
    }

    void everyWayToTheSendFileRefusesWithoutTheFilter()
    {
        int exports = 0;
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [&exports](VentanaPrincipal&) { ++exports; });
        frmQMR* ventana = mostrar();
        // With no batches both entries are disabled, and trigger does nothing on a disabled
        // action. They are enabled by hand so that the refusal comes from the filter flag and not
        // from their state.
        ventana->CargaMenus(EstadoComandos::ConOrdenes());
        ventana->CargaBotones(EstadoComandos::ConOrdenes());
        // Changed with the window already shown: the flag is looked at when the command runs, so
        // turning it on again below is enough for the export to go ahead.
        gblnFiltroCaracteres = false;
        ventana->accion(QStringLiteral("mnuArchivo_Generar_Fich_Envio"))->trigger();
        ventana->accion(QStringLiteral("EXPORTAR"))->trigger();
        QCOMPARE(exports, 0);
        // One box for each of the two ways, menu and toolbar, and no export from either.
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Exportación"));

        gblnFiltroCaracteres = true;
        ventana->accion(QStringLiteral("EXPORTAR"))->trigger();
        QCOMPARE(exports, 1);
    }

    void thePayersEntryOpensThePayerWindowWithTheAccountTypes()
    {
        frmQMR* ventana = mostrar();
        // No valid account types file: its reader says so and nothing opens.
        gstrFicheroCuentasValidas.clear();
        ventana->accion(QStringLiteral("ORDENANTES"))->trigger();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));

        const TempFolder carpeta;
        // One account type, 100, which the window receives as 100~, with the mark after the value.
        // The folder object has to live until both openings are done, as the file is read in each.
        gstrFicheroCuentasValidas = carpeta.write(QStringLiteral("cuentas.ini"), "[Tipos]\r\n1=100\r\n");
        for (const char* name : {"ORDENANTES", "mnuHerram_Mante_Ordenantes"}) {
            QString tipos;
            // The payer window is modal and trigger does not return until it closes. The timer is
            // therefore set first, runs inside the window's own event loop, notes what it was
            // given and closes it.
            QTimer::singleShot(0, [&tipos] {
                if (auto* frm = qobject_cast<frmMantenimientoOrdenantes*>(QApplication::activeModalWidget())) {
                    tipos = frm->strAuxCuentas;
                    frm->close();
                }
            });
            ventana->accion(QString::fromLatin1(name))->trigger();
            QCOMPARE(tipos, QStringLiteral("100~"));
        }
        // Still the one box of the first attempt: with a valid file neither entry complains.
        QCOMPARE(m_ui->messages.shown().size(), 1);
    }

    void theBeneficiariesEntryOpensTheWindowOnlyWithCountries()
    {
        frmQMR* ventana = mostrar();
        // Takes out whatever countries the start-up database brings, which is the case the window
        // must refuse.
        gobjConexion->Execute("DELETE FROM Paises");
        ventana->accion(QStringLiteral("BENEFICIARIOS"))->trigger();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The lines of this message are parted by a carriage return alone, not by the pair used in
        // other messages, and are compared as such.
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\r"
                                                            "dar de alta ni modificar Beneficiarios.\r"
                                                            "Importe el fichero de países."));
        QCOMPARE(m_ui->messages.last().title, ventana->windowTitle());
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));

        // One country is enough for the window to open; nothing has to be reloaded for the main
        // window to notice it.
        gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1)");
        for (const char* name : {"BENEFICIARIOS", "mnuHerram_Mante_Beneficiarios"}) {
            bool abierta = false;
            // Set before trigger, which blocks while the window is open. The flag is set only if
            // the modal window is of the expected class.
            QTimer::singleShot(0, [&abierta] {
                if (auto* frm = qobject_cast<FrmMtoBeneficiarios*>(QApplication::activeModalWidget())) {
                    abierta = true;
                    frm->close();
                }
            });
            ventana->accion(QString::fromLatin1(name))->trigger();
            QVERIFY2(abierta, name);
        }
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The main window keeps no closed beneficiaries window among its children, so each opening
        // starts anew.
        QVERIFY(ventana->findChildren<FrmMtoBeneficiarios*>().isEmpty());
    }

    void theExportRefusesWithoutTheCharacterFilter()
    {
        int exports = 0;
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [&exports](VentanaPrincipal&) { ++exports; });
        frmQMR* ventana = mostrar();
        gblnFiltroCaracteres = false;
        // Called directly, without going through the menu entry, which is disabled with no
        // batches; the refusal is thus the handler's own.
        ventana->mnuArchivo_Generar_Fich_Envio_Click();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Exportación"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QCOMPARE(exports, 0);

        gblnFiltroCaracteres = true;
        ventana->mnuArchivo_Generar_Fich_Envio_Click();
        QCOMPARE(exports, 1);
        QCOMPARE(m_ui->messages.shown().size(), 1);
    }

    void aCatalogueImportOfTheToolsMenuSetsTheFilterFlag()
    {
        int exports = 0;
        RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [&exports](VentanaPrincipal&) { ++exports; });
        frmQMR* ventana = mostrar();
        gstrRutaImportacion = m_entorno->carpeta().path() + QStringLiteral("/");
        // One line of fixed-width fields: code 826, GBP, the name padded with blanks and the rate
        // with a decimal comma. The code is what the database is asked for after the import.
        const QString divisas = m_entorno->carpeta().write(QStringLiteral("Divisas.ini"),
                                                           "826GBPLIBRA ESTERLINA   1,168200\n");
        VigilanteModal incidencias;

        // Without the filter file the window says so, and the export stays refused.
        gstrFicheroFiltro.clear();
        // The answer is queued before the command runs, since the file selection takes it from the
        // queue.
        m_ui->files.queueAnswer(divisas);
        ventana->accion(QStringLiteral("mnuHerram_ImpDiv"))->trigger();
        QCOMPARE(m_ui->files.requests().last().title, QStringLiteral("Selección de ficheros para importar Divisas"));
        // Goes up by one with each import: 1 here and 2 after the second.
        QCOMPARE(incidencias.veces, 1);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
        // The missing filter file does not stop the import: the currency is stored, and only the
        // export is refused.
        QCOMPARE(cuenta("SELECT count(*) FROM Divisas WHERE IdDivisa = '826'"), 1);
        ventana->mnuArchivo_Generar_Fich_Envio_Click();
        QCOMPARE(exports, 0);
        QCOMPARE(m_ui->messages.shown().size(), 2);

        // The next import finds it again.
        gstrFicheroFiltro = m_entorno->carpeta().path(QStringLiteral("filtro_caracteres.ini"));
        // The path of the filter file is set again but the flag is still off; it is the import
        // that looks for the file and turns the flag on.
        m_ui->files.queueAnswer(divisas);
        ventana->accion(QStringLiteral("mnuHerram_ImpDiv"))->trigger();
        QCOMPARE(incidencias.veces, 2);
        QVERIFY(gblnFiltroCaracteres);
        ventana->mnuArchivo_Generar_Fich_Envio_Click();
        QCOMPARE(exports, 1);
        // The same two boxes as before: the second import and the export it allows add none.
        QCOMPARE(m_ui->messages.shown().size(), 2);
    }

    void exitAsksAndCompacts()
    {
        frmQMR* ventana = mostrar();
        // Turns null only when the window is really destroyed, which hiding or unloading it would
        // not prove.
        const QPointer<frmQMR> guarda(ventana);
        QVERIFY(!m_entorno->compactada());
        // Answering No must leave all as it was: the program not ended and the database still
        // open.
        m_ui->messages.queueAnswer(Msg::No);
        ventana->accion(QStringLiteral("mnuArchivo_Salir"))->trigger();
        QCOMPARE(m_ui->messages.last().text, LoadResString(10676));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_ui->messages.last().buttons(), int(Msg::YesNo));
        QCOMPARE(m_fin->veces, 0);
        QVERIFY(gdbBaseDatos);

        // The second attempt goes through the toolbar button, so that both ways out are tried.
        // After it ventana must not be used, as the window has been unloaded.
        m_ui->messages.queueAnswer(Msg::Yes);
        ventana->accion(QStringLiteral("SALIR"))->trigger();
        // The end of the program is only counted here, so the test can go on and look at what was
        // left: no window, no connection and a compacted database.
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmQMR::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(m_entorno->compactada());
        // The window's deletion waits for its event, so the pending ones are delivered before the
        // guard is checked.
        liberarVentanas();
        QVERIFY(guarda.isNull());
    }

    void theCloseBoxAndEscapeAsk()
    {
        frmQMR* ventana = mostrar();
        m_ui->messages.queueAnswer(Msg::No);
        // The No is queued before closing, as the question is asked within close; that answer
        // keeps the window visible.
        ventana->close();
        QVERIFY(ventana->isVisible());
        m_ui->messages.queueAnswer(Msg::No);
        // Sent to the tree, a child of the window: Esc must reach the window's question from there
        // too.
        QTest::keyClick(ventana->tvwDatos(), Qt::Key_Escape);
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10676));
        QVERIFY(ventana->isVisible());
        QVERIFY(gblnActividad);

        QVERIFY(!m_entorno->compactada());
        m_ui->messages.queueAnswer(Msg::Yes);
        ventana->close();
        QCOMPARE(m_fin->veces, 1);
        // The window can still be asked, as its object is deleted only when the pending deletions
        // are delivered, which this test leaves to cleanup.
        QVERIFY(!ventana->isVisible());
        QVERIFY(m_entorno->compactada());
        QVERIFY(!frmQMR::instancia());
    }

    void changeOfUserReturnsToANewLogonWindow()
    {
        frmQMR* ventana = mostrar(2);
        // The user name stored by the last logon; the new logon window is expected to offer it
        // again.
        m_entorno->registro(QStringLiteral("Usuario"), QStringLiteral("pedro"));
        QVERIFY(!m_entorno->compactada());
        m_ui->messages.queueAnswer(Msg::No);
        ventana->accion(QStringLiteral("USUARIO"))->trigger();
        // The question is made of two strings from the table with a blank between them.
        QCOMPARE(m_ui->messages.last().text, LoadResString(10674) + QStringLiteral(" ") + LoadResString(10051));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QVERIFY(frmQMR::instancia());

        m_ui->messages.queueAnswer(Msg::Yes);
        ventana->accion(QStringLiteral("mnuArchivo_Cambio_Usuario"))->trigger();
        QVERIFY(!frmQMR::instancia());
        // The main window is gone and a logon window has taken its place, as a new instance that
        // the test had not created.
        frmLogon* logon = frmLogon::instancia();
        QVERIFY(logon);
        QVERIFY(logon->isVisible());
        QCOMPARE(logon->HelpContextID(), 8000);
        QCOMPARE(logon->findChild<QComboBox*>(QStringLiteral("cboUsuario"))->currentText(), QStringLiteral("pedro"));
        // The limit of 2 given to mostrar holds for the logon window as well, which keeps its own
        // idle watch.
        QVERIFY(logon->findChild<QTimer*>(QStringLiteral("TmrInactividad"))->isActive());
        // What sets this apart from leaving the program: the database stays open, nothing is
        // compacted and no end is recorded.
        QVERIFY(gdbBaseDatos);
        QVERIFY(!m_entorno->compactada());
        QCOMPARE(m_fin->veces, 0);
    }

    void aFailedStartAfterAChangeOfUserEndsTheProgram()
    {
        frmQMR* ventana = mostrar();
        // Takes away a value the start needs, so the logon window that should follow cannot be
        // prepared.
        m_entorno->sinRegistro(QStringLiteral("PathINI"));
        m_ui->messages.queueAnswer(Msg::Yes);
        ventana->accion(QStringLiteral("mnuArchivo_Cambio_Usuario"))->trigger();
        QCOMPARE(m_ui->messages.last().text, LoadResString(11266) + QStringLiteral("\r\n") + LoadResString(11267));
        // The old window is already unloaded when the start fails, so there is nothing to go back
        // to: the program ends, once, and no window is left.
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmQMR::instancia());
        QVERIFY(!frmLogon::instancia());
    }

    void toolsOpenTheirWindows()
    {
        frmQMR* ventana = mostrar();
        QString abierta;
        // Set before trigger, which returns only when the modal window closes; the timer notes the
        // window's name from inside its event loop and then closes it.
        QTimer::singleShot(0, this, [&abierta] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            abierta = modal->objectName();
            modal->close();
        });
        ventana->accion(QStringLiteral("mnuHerram_Config"))->trigger();
        QCOMPARE(abierta, QStringLiteral("FrmConfiguracion"));

        QTimer::singleShot(0, this, [&abierta] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            abierta = modal->objectName();
            modal->close();
        });
        ventana->accion(QStringLiteral("mnuAyuda_AcercaDe"))->trigger();
        QCOMPARE(abierta, QStringLiteral("frmAbout"));

        ventana->accion(QStringLiteral("mnuHerram_Compact"))->trigger();
        QCOMPARE(m_ui->messages.last().text, LoadResString(10682));
        // Compacting works on the database in use; afterwards the program must have it open again.
        QVERIFY(gdbBaseDatos);

        ventana->accion(QStringLiteral("AYUDA"))->trigger();
        QCOMPARE(m_ui->messages.last().text, LoadResString(10815));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
    }

    // A backup onto an older one that has another name (a hard link kept in another folder): the
    // new backup takes the older one's place by a rename, and the other name keeps the older backup
    // whole.
    void aBackupLeavesTheOlderOneWholeUnderItsOtherName()
    {
        frmQMR* ventana = mostrar();
        const auto [copia, guardada] = copiaConOtroNombre(QStringLiteral("VIEJA"));
        // Goes only into the database in use, so that the new backup and the older one hold
        // different batches and can be told apart.
        gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('NUEVA')");
        // Answers the question about replacing the older backup. The two boxes counted below are
        // that question and the final notice.
        m_ui->messages.queueAnswer(Msg::Yes);

        ventana->accion(QStringLiteral("mnuHerram_CopiaSegur"))->trigger();

        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10825));
        // The configured name now holds the new copy. Had it been written into the older file
        // instead, the name kept in the other folder would show NUEVA too, since hard links share
        // one content.
        QCOMPARE(remesasDe(copia), QStringLiteral("NUEVA"));
        QCOMPARE(remesasDe(guardada), QStringLiteral("VIEJA"));
        QVERIFY(gdbBaseDatos);
    }

    // The journal of a change cut short beside the older backup, which has another name: the new
    // backup is not put there, and the box never asks to delete that journal, the only thing that
    // makes the older backup whole again. Done as it says, the older backup with its journal taken
    // to another folder, the next backup is made, and the older one, opened where it went, is
    // whole under both its names.
    void aJournalBesideTheOlderBackupIsNeverToBeDeleted()
    {
        frmQMR* ventana = mostrar();
        const auto [copia, guardada] = copiaConOtroNombre(QStringLiteral("VIEJA"));
        // The two parts are the bytes of the backup with a change half written and the bytes of
        // the journal that can undo it.
        const auto [cortada, diario] = cambioCortadoAlConfirmar(copia);
        m_entorno->carpeta().write(copia, cortada);
        // SQLite looks for a file's rollback journal under the same name with -journal added.
        // Opening the backup with it in place undoes the unfinished change, and would do so to
        // whatever file bore that name.
        m_entorno->carpeta().write(copia + QStringLiteral("-journal"), diario);
        m_ui->messages.queueAnswer(Msg::Yes);

        ventana->accion(QStringLiteral("mnuHerram_CopiaSegur"))->trigger();

        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("No se ha puesto la copia de seguridad con el nombre\r\n'") + copia
                     + QStringLiteral("'\r\nporque junto a él está el diario de un cambio interrumpido ('") + copia
                     + QStringLiteral("-journal') del fichero que tiene ese nombre: al abrir la copia, el cambio se desharía "
                                      "sobre ella y la dañaría. Configure otro nombre para la copia de seguridad, o lleve ese "
                                      "fichero con su diario a otra carpeta, y vuelva a intentarlo. No borre el diario: sin "
                                      "él, ese fichero se quedaría con el cambio a medias."));
        // File and journal are compared byte by byte: the refused backup must have changed
        // neither.
        QCOMPARE(TempFolder::read(copia), cortada);
        QCOMPARE(TempFolder::read(copia + QStringLiteral("-journal")), diario);
        QVERIFY(gdbBaseDatos);

        // Both files are moved and keep matching names, so that the journal still belongs to its
        // file in the new folder.
        const QString aparte = m_entorno->carpeta().path(QStringLiteral("aparte/copia.mcr"));
        QVERIFY(QDir().mkpath(QFileInfo(aparte).absolutePath()));
        QVERIFY(QFile::rename(copia, aparte));
        QVERIFY(QFile::rename(copia + QStringLiteral("-journal"), aparte + QStringLiteral("-journal")));
        // No answer is queued this time: with nothing left under the configured name there is no
        // question, and the only new box is the final notice.
        ventana->accion(QStringLiteral("mnuHerram_CopiaSegur"))->trigger();
        QCOMPARE(m_ui->messages.shown().size(), 3);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10825));
        // The order of these two reads matters. This one opens the file next to its journal, which
        // undoes the change in the content both names share; the other name has no journal beside
        // it and is read after that.
        QCOMPARE(remesasDe(aparte), QStringLiteral("VIEJA"));
        QCOMPARE(remesasDe(guardada), QStringLiteral("VIEJA"));
        // The journal goes once the change has been undone, which shows that it was used.
        QVERIFY(!QFileInfo::exists(aparte + QStringLiteral("-journal")));
    }

    // A compaction whose reopening is refused leaves the program without its database. The window
    // then reads nothing, however often it becomes active again (here after each box as a window
    // manager brings it back), shows nothing read before, offers only what needs no database, says
    // why a command does not run, and leaves without compacting.
    void withoutItsDatabaseTheWindowReadsNothingAndLeavesWithoutCompacting()
    {
        frmQMR* ventana = mostrar();
        // Puts a batch on screen first, so that the later check for empty grids proves something
        // was cleared. The click on the root node is what reads it.
        gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('ENERO')");
        ventana->tvwDatos_NodeClick(ventana->tvwDatos()->topLevelItem(0));
        QCOMPARE(ventana->sprGrid(0)->maxRows(), 1);
        QWidget otra;
        otra.show();
        // Sends the activation to the other window and back, since a return to the main window is
        // when it might read the database again.
        const auto activar = [&] {
            otra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otra));
            ventana->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(ventana));
        };
        activar();

        // The file is taken from under the program: the compaction cannot open it again, and
        // says so in one box that names the file, not one for each step that failed.
        const QString aparte = gstrRutaBBDD + QStringLiteral(".aparte");
        // The file is renamed while the program has it open, so the trouble shows only when the
        // compaction needs it by its name.
        QVERIFY(QFile::rename(gstrRutaBBDD, aparte));
        const qsizetype previas = m_ui->messages.shown().size();
        ventana->accion(QStringLiteral("mnuHerram_Compact"))->trigger();
        QCOMPARE(m_ui->messages.shown().size(), previas + 1);
        const QFileInfo fichero(gstrRutaBBDD);
        // A missing file has no canonical path, so the folder's is resolved and the file name
        // added. This matches the name in the message even if the temporary folder is reached
        // through a link.
        const QString nombre = QDir(QFileInfo(fichero.absolutePath()).canonicalFilePath()).filePath(fichero.fileName());
        QCOMPARE(m_ui->messages.last().text, baseFueraDeSuNombre(nombre, QStringLiteral("No se ha compactado.")));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().title, LoadResString(10675));
        QVERIFY(!gdbBaseDatos);
        // From here on the boxes are counted against this number: five returns to the window must
        // add none.
        const qsizetype cajas = m_ui->messages.shown().size();
        for (int vez = 0; vez < 5; ++vez)
            activar();
        QCOMPARE(m_ui->messages.shown().size(), cajas);

        QCOMPARE(ventana->tvwDatos()->topLevelItemCount(), 0);
        QCOMPARE(ventana->sprGrid(0)->maxRows(), 0);
        QCOMPARE(ventana->sprGrid(1)->maxRows(), 0);
        QCOMPARE(ventana->findChild<QLabel*>(QStringLiteral("lblRemSel"))->text(), QStringLiteral("No hay ninguna base de datos abierta."));
        for (const char* nombre : {"lblNumOrdenes", "lblTotalAct", "lblTotalDesac"})
            QCOMPARE(ventana->findChild<QLabel*>(QString::fromLatin1(nombre))->text(), QStringLiteral("0"));
        // The commands left are those that need no database: leaving, changing user, the settings
        // and the help. The list after it holds those that would read or write one.
        for (const char* nombre : {"mnuArchivo_Cambio_Usuario", "mnuArchivo_Salir", "mnuHerram_Config", "mnuAyuda_Ayuda",
                                   "mnuAyuda_AcercaDe", "USUARIO", "SALIR", "AYUDA"})
            QVERIFY2(ventana->accion(QString::fromLatin1(nombre))->isEnabled(), nombre);
        for (const char* nombre : {"mnuArchivo_Generar_Fich_Envio", "mnuArchivo_Importar_CSB", "mnuArchivo_ImpSec", "mnuEdicion_Alta",
                                   "mnuEdicion_Buscar", "mnuHerram_Informes", "mnuHerram_Mante_Beneficiarios",
                                   "mnuHerram_Mante_Ordenantes", "mnuHerram_ConsultaLog", "mnuHerram_ImpFile", "mnuHerram_HerramBD",
                                   "mnuHerram_Compact", "mnuHerram_CopiaSegur", "IMPORTAR", "NUEVO", "BENEFICIARIOS", "INFORMES"})
            QVERIFY2(!ventana->accion(QString::fromLatin1(nombre))->isEnabled(), nombre);
        QVERIFY(!ventana->tvwDatos()->isEnabled());
        if (const QString capturas = qEnvironmentVariable("QUELMAR_SCREENSHOTS"); !capturas.isEmpty()) {
            ventana->showNormal();
            ventana->resize(1024, 768);
            QVERIFY(ventana->grab().save(capturas + QStringLiteral("/frmQMR_sinbase.png")));
        }

        // A toolbar button asked for anyway says, once, why nothing happens and what to do.
        ventana->tbrBarra_ButtonClick(ventana->accion(QStringLiteral("NUEVO")));
        QCOMPARE(m_ui->messages.shown().size(), cajas + 1);
        QVERIFY(m_ui->messages.last().text.startsWith(QStringLiteral("No hay ninguna base de datos abierta.\r\n")));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        activar();
        QCOMPARE(m_ui->messages.shown().size(), cajas + 1);

        // Leaving asks, and ends the program without a word more: there is nothing to compact.
        const QStringList antes = QDir(QFileInfo(aparte).path()).entryList(QDir::Files);
        m_ui->messages.queueAnswer(Msg::Yes);
        ventana->accion(QStringLiteral("mnuArchivo_Salir"))->trigger();
        QCOMPARE(m_ui->messages.last().text, LoadResString(10676));
        // Two boxes over the count: the explanation for the toolbar button and the question on
        // leaving. Nothing is said about a compaction.
        QCOMPARE(m_ui->messages.shown().size(), cajas + 2);
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmQMR::instancia());
        QCOMPARE(QDir(QFileInfo(aparte).path()).entryList(QDir::Files), antes);
        // Gives the file its name back before cleanup releases the environment it belongs to.
        QVERIFY(QFile::rename(aparte, gstrRutaBBDD));
    }

    void theReportEntriesOpenTheirChoiceWindows()
    {
        frmQMR* ventana = mostrar();
        // With no batches the reports are disabled, so a state that allows them is set by hand.
        ventana->CargaBotones(EstadoComandos::RemesaSinHistorico());
        ventana->CargaMenus(EstadoComandos::RemesaSinHistorico());
        const std::pair<const char*, const char*> entradas[] = {{"INFORMES", "frmElegirInforme"},
                                                                {"mnuHerram_Informes_Ordenes", "FrmInfOrdenes"},
                                                                {"mnuHerram_Informes_Benef", "FrmInfBeneficiarios"}};
        for (const auto& [entrada, esperada] : entradas) {
            QAction* accion = ventana->accion(QString::fromLatin1(entrada));
            QVERIFY2(accion && accion->isEnabled(), entrada);
            QString abierta;
            // Set anew for each entry, before trigger blocks in the modal window. If no window is
            // open the name stays empty and the comparison fails with the expected one.
            QTimer::singleShot(0, this, [&abierta] {
                QWidget* modal = QApplication::activeModalWidget();
                abierta = modal ? modal->objectName() : QString();
                if (modal)
                    modal->close();
            });
            accion->trigger();
            QCOMPARE(abierta, QString::fromLatin1(esperada));
        }
    }

    void idleTicksCountFiftySecondsThenShorten()
    {
        // A limit of 2, so three ticks go through the cases under, at and over the limit. The
        // ticks are called by hand, without waiting for the timer.
        frmQMR* ventana = mostrar(2);
        QTimer* tmr = ventana->TmrInactividad();
        QVERIFY(tmr->isActive());
        QCOMPARE(tmr->interval(), 50000);
        ventana->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 1);
        // Esc on the countdown: the count stays at the limit and the next tick finds it one over.
        QTimer::singleShot(0, [] { QTest::keyClick(FrmCerrarApp::instancia(), Qt::Key_Escape); });
        ventana->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 2);
        QVERIFY(tmr->isActive());
        QCOMPARE(tmr->interval(), 50000);
        // The third tick finds the count past the limit: no countdown opens, the count goes back
        // to 0 and the interval becomes 32700 ms instead of 50000.
        ventana->TmrInactividad_Timer();
        QCOMPARE(tmr->interval(), 32700);
        QCOMPARE(glngMinutosInactivo, 0);
        QCOMPARE(m_fin->veces, 0);
    }

    void noAnswerToTheCountdownClosesTheProgram()
    {
        // With a limit of 1 the first tick already reaches it and opens the countdown.
        frmQMR* ventana = mostrar(1);
        QVERIFY(!m_entorno->compactada());
        // Guarded, because the close of the program may destroy the dialog while the test still
        // asks for it.
        QPointer<QDialog> configuracion;
        // Two timers, one inside the other, follow the two modal loops. This one runs in the loop
        // of the settings window; the inner one runs in the loop of the countdown that the tick
        // below opens. Each must be set before the call that blocks.
        QTimer::singleShot(0, this, [&configuracion] {
            configuracion = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(configuracion);
            QTimer::singleShot(0, [] {
                FrmCerrarApp* cuenta = FrmCerrarApp::instancia();
                QVERIFY(cuenta);
                // Runs the countdown's thirty ticks at once instead of waiting for them.
                for (int i = 0; i < 30; ++i)
                    cuenta->TmrFin_Timer();
            });
            // Cleared so that the tick sees an idle user and goes on to count.
            gblnActividad = false;
            frmQMR::instancia()->TmrInactividad_Timer();
        });
        ventana->accion(QStringLiteral("mnuHerram_Config"))->trigger();
        QCOMPARE(m_fin->veces, 1);
        // The settings window was open when the time ran out; it must not stay on screen, whether
        // destroyed or only closed.
        QVERIFY(configuracion.isNull() || !configuracion->isVisible());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(m_entorno->compactada());
        // The automatic close asks nothing, unlike the exit command, as there is no one to answer.
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

private:
    // Does the work of a logon by hand: makes the database environment with its user, sets the
    // globals that the logon would leave and opens the connection before the window is shown, as
    // the window reads it. The frmQMR class keeps the instance it returns, and Descargar releases
    // it.
    frmQMR* mostrar(qint32 limite = 0, const QString& nombre = QStringLiteral("Pedro"))
    {
        // Kept in a member because the database file has to outlive this call; cleanup releases it
        // after the windows.
        m_entorno = std::make_unique<EntornoArranque>(limite);
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), nombre);
        glngIdUsuario = 1;
        glngInactivityTimer = limite;
        // The key and the path are set before the connection is opened; only the path is passed to
        // it.
        gstrPasswordBD = TestDatabase::key();
        gstrRutaBBDD = m_entorno->dbPath();
        gobjConexion->openConnection(gstrRutaBBDD);
        return frmQMR::Mostrar();
    }

    // An older backup at the configured backup path, "copias/copia.mcr", holding one batch, and
    // another name of it kept in another folder, "guardada/copia.mcr": the two names.
    std::pair<QString, QString> copiaConOtroNombre(const QString& remesa)
    {
        const QString copia = m_entorno->carpeta().path(QStringLiteral("copias/copia.mcr"));
        const QString guardada = m_entorno->carpeta().path(QStringLiteral("guardada/copia.mcr"));
        // Both folders are made first, since neither the database file nor the link creates the
        // folder it goes in.
        QDir().mkpath(QFileInfo(copia).absolutePath());
        QDir().mkpath(QFileInfo(guardada).absolutePath());
        TestDatabase::createFile(copia);
        platform::Database::open(copia, TestDatabase::key())->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {remesa});
        // A hard link gives the same file a second name, so a write through one is seen through
        // the other, while a rename over one leaves the other with the old content. If it fails
        // the program stops, as the tests that follow would prove nothing.
        if (::link(QFile::encodeName(copia).constData(), QFile::encodeName(guardada).constData()) != 0)
            qFatal("Cannot give the backup another name");
        // Makes this the place where the backup command writes; cleanup clears it.
        gstrRutaCopiaBBDD = copia;
        return {copia, guardada};
    }

    // The batches of a backup, as the program would read them.
    static QString remesasDe(const QString& copia)
    {
        // Opens the file by itself, apart from the program's connection, so a journal beside it
        // takes effect here. The descriptions are joined with commas: one batch gives just its
        // name, and a second would show.
        return platform::Database::open(copia, TestDatabase::key())
            ->query("SELECT group_concat(Descripcion) AS d FROM Remesas")
            .text("d");
    }

    // The three are declared in the order they are made, so that without cleanup they would be
    // destroyed in reverse, the fixture last.
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FinRegistrado> m_fin;
    std::unique_ptr<EntornoArranque> m_entorno;
};

QTEST_MAIN(TstFrmQMR)
#include "tst_frmqmr.moc"
