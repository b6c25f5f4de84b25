// The main window's shell: the command table, menus and toolbar, loading, command states and dispatch, exits and the idle watch.
#include "mainwindow/frmQMR.h"
#include "mainwindow/IconoDeshabilitado.h"
#include "bankfile/export/FrmExportacion.h"
#include "bankfile/export/FrmHistorico.h"
#include "bankfile/export/RecuperacionExportaciones.h"
#include "bankfile/import/FicheroIncidencias.h"
#include "bankfile/import/FrmImportacion.h"
#include "imports/ImportacionCatalogos.h"

#include "core/BBDDFichero.h"
#include "core/Comandos.h"
#include "core/cConexion.h"
#include "core/IdFila.h"
#include "catalogs/CPaisesDb.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoRemesas.h"
#include "orders/RejillasRemesas.h"
#include "orders/frmModifMasivas.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ui/VentanaUnica.h"
#include "core/ui/frmAbout.h"
#include "users/CUsuariosCtrl.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/VentanasInforme.h"
#include "reports/frmElegirInforme.h"
#include "seqimport/frmImportar.h"
#include "seqimport/frmCrearPlantilla.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The commands after which the batches may have changed under the window.
bool blnImportaRemesas(const QString& strNombre)
{
    return strNombre == QLatin1String("mnuArchivo_Importar_CSB") || strNombre == QLatin1String("mnuArchivo_ImportarDatos");
}

// The command table: every menu item, submenu, menu separator and toolbar button of the window,
// in menu order. It gives the menus and the toolbar their items and the command states their
// rules; the commands themselves are registered by name (core/Comandos.h).
enum class Tipo { Menu, Item, Separador, Boton };

// What decides whether an item is enabled when a set of command states is applied: nothing (the
// item keeps its designed state), its command being registered, a flag of the set as well, or,
// for a submenu, an enabled item inside it (and its flag, when it has one).
enum class Regla { Fija, Registrado, Estado, Submenu };

// One row describes a command wherever it shows: nombre leads to its menu action in m_acciones,
// clave to its toolbar button. CrearMenus and CrearBarra build the window from the rows; the
// command states and EjecutarComando read them again on each use.
struct FilaComando
{
    Tipo tipo;
    // Must be unique among the rows other than separators, as filaDe returns the first match and
    // m_acciones keeps one action per name. The command is registered under this same name.
    const char* nombre;             // control name: menu item or submenu ("mnuHerram_Config"); a
                                    // button with no menu item is named and run by its key
    const char* menu;               // the parent menu; "" the menu bar
    int codigo;                     // caption and help-context number; 0: the caption is texto
    const char* texto;              // caption when there is no number
    const char* clave;              // toolbar key of the item's button; nullptr: none
    const char* icono;              // menu icon key; nullptr: none
    Regla regla;
    // Must not be null in a row with the rule Estado, since CargaBotones and CargaMenus read the
    // flag through it unchecked; for a Submenu, null means that its items alone decide.
    bool EstadoComandos::*estado;   // the flag of Estado (and of a Submenu that has one)
    bool visible;
    int atajo;                      // shortcut key; 0: none
    bool requiereFiltro;            // refused while the character filter is not loaded
    // Read twice: by HabilitarAccion, to keep the item enabled, and by EjecutarComando, to let it
    // run. Changing user, leaving, the configuration and the help items have it, so the user still
    // has a way on.
    bool sinBase = false;           // offered while no database is open
};

using E = EstadoComandos;
constexpr auto F = Regla::Fija;
constexpr auto R = Regla::Registrado;
constexpr auto S = Regla::Estado;
constexpr auto M = Regla::Submenu;

// A menu's row must stand above the rows that name it as their parent: CrearMenus goes through the
// table once and finds parents only among the menus it has already made. mnuHerram_ImpFile, for
// example, comes before mnuHerram_ImpDiv. The order of the rows is also the order on screen.
constexpr FilaComando kComandos[] = {
    {Tipo::Menu, "mnuArchivo", "", 0, "&Archivo", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Generar_Fich_Envio", "mnuArchivo", 501, nullptr, "EXPORTAR", "EXPORTAR", S, &E::blnExportar, true, 0, true},
    {Tipo::Item, "mnuArchivo_Importar_CSB", "mnuArchivo", 502, nullptr, "IMPORTAR", "IMPORTAR", S, &E::blnImportar, true, 0, false},
    {Tipo::Item, "mnuArchivo_Importar_BeneCSB", "mnuArchivo", 503, nullptr, nullptr, "IMPORTAR", S, &E::blnImportar, true, 0, false},
    {Tipo::Menu, "mnuArchivo_ImpSec", "mnuArchivo", 504, nullptr, nullptr, "IMPORTAR", M, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_ImportarDatos", "mnuArchivo_ImpSec", 0, "Importacion Secuencial", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Plantilla", "mnuArchivo_ImpSec", 0, "Elaborar Plantilla", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Separador, "", "mnuArchivo", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Cambio_Usuario", "mnuArchivo", 508, nullptr, "USUARIO", "USUARIO", S, &E::blnUsuario, true, 0, false, true},
    {Tipo::Item, "mnuArchivo_Salir", "mnuArchivo", 509, nullptr, "SALIR", "SALIR", S, &E::blnSalir, true, 0, false, true},

    {Tipo::Menu, "mnuEdicion", "", 0, "&Edición", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuEdicion_Alta", "mnuEdicion", 511, nullptr, "NUEVO", "NUEVO", S, &E::blnAlta, true, 0, false},
    {Tipo::Item, "mnuEdicion_Baja", "mnuEdicion", 512, nullptr, "BORRAR", "BORRAR", S, &E::blnBaja, true, 0, false},
    {Tipo::Item, "mnuEdicion_Modificacion", "mnuEdicion", 513, nullptr, "EDITAR", "EDITAR", S, &E::blnModificacion, true, 0, false},
    {Tipo::Item, "mnuEdicion_AMasivas", "mnuEdicion", 0, "A&ltas masivas", nullptr, nullptr, F, nullptr, false, 0, false},
    {Tipo::Item, "mnuEdicion_ModiMasivas", "mnuEdicion", 514, nullptr, "EDITAR_M", "MASIVO", S, &E::blnModifMasiva, true, 0, false},
    {Tipo::Item, "mnu_Cambio_Moneda", "mnuEdicion", 0, "Cambio Moneda", nullptr, nullptr, S, &E::blnCambioMoneda, false, 0, false},
    {Tipo::Separador, "", "mnuEdicion", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuEdicion_Activar", "mnuEdicion", 515, nullptr, "ON", "ON", S, &E::blnMarcar, true, 0, false},
    {Tipo::Item, "mnuEdicion_Desactivar", "mnuEdicion", 516, nullptr, "OFF", "OFF", S, &E::blnDesmarcar, true, 0, false},
    {Tipo::Separador, "", "mnuEdicion", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuEdicion_Buscar", "mnuEdicion", 517, nullptr, "BUSCAR", "BUSCAR", S, &E::blnBuscar, true, 0, false},
    {Tipo::Item, "mnuEdicion_BuscarSig", "mnuEdicion", 518, nullptr, nullptr, nullptr, S, &E::blnBuscar, true, Qt::Key_F3, false},

    {Tipo::Menu, "mnuHerram", "", 530, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Menu, "mnuHerram_Informes", "mnuHerram", 531, nullptr, nullptr, "INFORME", M, &E::blnInformes, true, 0, false},
    {Tipo::Item, "mnuHerram_Informes_Ordenes", "mnuHerram_Informes", 532, nullptr, nullptr, "INFORME", R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_Informes_Benef", "mnuHerram_Informes", 533, nullptr, nullptr, "INFORME", R, nullptr, true, 0, false},
    {Tipo::Separador, "", "mnuHerram", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_Mante_Beneficiarios", "mnuHerram", 534, nullptr, "BENEFICIARIOS", "BENEFICIARIOS", S, &E::blnBeneficiarios, true, 0, false},
    {Tipo::Item, "mnuHerram_Mante_Ordenantes", "mnuHerram", 535, nullptr, "ORDENANTES", "ORDENANTES", S, &E::blnOrdenantes, true, 0, false},
    {Tipo::Item, "mnuHerram_Eurocalc", "mnuHerram", 536, nullptr, nullptr, nullptr, S, &E::blnEurocalc, false, 0, false},
    {Tipo::Item, "mnuHerram_Historicos", "mnuHerram", 537, nullptr, "HISTORICOS", "HISTORICO", S, &E::blnHistoricos, true, 0, false},
    {Tipo::Item, "mnuHerram_ConsultaLog", "mnuHerram", 538, nullptr, nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Separador, "", "mnuHerram", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_Config", "mnuHerram", 539, nullptr, nullptr, nullptr, R, nullptr, true, 0, false, true},
    {Tipo::Menu, "mnuHerram_ImpFile", "mnuHerram", 0, "Importación de &Ficheros", nullptr, nullptr, M, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_ImpDiv", "mnuHerram_ImpFile", 0, "de &Divisas", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_ImpUser", "mnuHerram_ImpFile", 0, "de &Usuarios", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_ImpPaises", "mnuHerram_ImpFile", 0, "de &Países", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_ImpOficinasHV", "mnuHerram_ImpFile", 0, "de &Oficinas HV", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_ImpFavoritos", "mnuHerram_ImpFile", 0, "de &Favoritos", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Menu, "mnuHerram_HerramBD", "mnuHerram", 0, "Herramientas de la BD", nullptr, nullptr, M, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_Compact", "mnuHerram_HerramBD", 0, "Com&pactar Base de datos", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_Reparar", "mnuHerram_HerramBD", 0, "&Reparar Base de datos", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuHerram_CopiaSegur", "mnuHerram_HerramBD", 0, "&Copia de Seguridad", nullptr, nullptr, R, nullptr, true, 0, false},
    // The language menu is kept, hidden: the program speaks Spanish only.
    {Tipo::Menu, "mnuIdioma", "mnuHerram", 0, "Idioma", nullptr, nullptr, F, nullptr, false, 0, false},
    {Tipo::Item, "mnuIdioma_Esp", "mnuIdioma", 0, "Español", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuIdioma_Ing", "mnuIdioma", 0, "Inglés", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuIdioma_Cat", "mnuIdioma", 0, "Catalán", nullptr, nullptr, F, nullptr, true, 0, false},

    {Tipo::Menu, "mnuAyuda", "", 0, "A&yuda", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuAyuda_Ayuda", "mnuAyuda", 551, nullptr, "AYUDA", "AYUDA", S, &E::blnAyuda, true, 0, false, true},
    {Tipo::Item, "mnuAyuda_Primera_Ejec", "mnuAyuda", 0, "Primera ejecución", nullptr, nullptr, F, nullptr, false, 0, false},
    {Tipo::Item, "mnuAyuda_AcercaDe", "mnuAyuda", 553, nullptr, nullptr, nullptr, R, nullptr, true, 0, false, true},

    // Toolbar buttons with no menu item: named, and run, by their key.
    {Tipo::Boton, "ALTAS_M", nullptr, 0, "Altas Masivas", "ALTAS_M", nullptr, F, nullptr, false, 0, false},
    {Tipo::Boton, "CAMBIO_MONEDA", nullptr, 0, nullptr, "CAMBIO_MONEDA", nullptr, S, &E::blnCambiamoneda, false, 0, false},
    {Tipo::Boton, "INFORMES", nullptr, 531, nullptr, "INFORMES", nullptr, S, &E::blnInformes, true, 0, false},
    {Tipo::Boton, "EUROCALCULADORA", nullptr, 536, nullptr, "EUROCALCULADORA", nullptr, S, &E::blnEurocalc, false, 0, false},
};

// The toolbar, left to right, by key; "|" is a separator and "-" a hidden one.
constexpr const char* kBarra[] = {
    "EXPORTAR", "IMPORTAR",  "|",     "NUEVO", "BORRAR", "EDITAR",          "ALTAS_M", "EDITAR_M", "CAMBIO_MONEDA",
    "|",        "BENEFICIARIOS", "ORDENANTES", "|",  "ON",     "OFF",             "|",       "INFORMES", "|",
    "EUROCALCULADORA", "-", "HISTORICOS", "BUSCAR", "AYUDA", "|", "USUARIO", "SALIR",
};

// Finds a row by command name. Separators are passed over, as they name no command; an unknown
// name gives null, which callers must check.
const FilaComando* filaDe(const QString& strNombre)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.tipo != Tipo::Separador && strNombre == QLatin1String(fila.nombre))
            return &fila;
    }
    return nullptr;
}

// Finds a row by toolbar key. Null is an expected answer here: CrearBarra takes an element of
// kBarra without a row as a separator.
const FilaComando* filaDeClave(const QString& strClave)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.clave && strClave == QLatin1String(fila.clave))
            return &fila;
    }
    return nullptr;
}

// What a menu text looks like as a tooltip: no mnemonic marks, no blanks around it.
QString textoSinMarcas(QString texto)
{
    texto.remove(u'&');
    return texto.trimmed();
}

// A command's icon: the theme's, else the style's; disabled, it looks it.
QIcon icono(const QStyle* estilo, const char* tema, QStyle::StandardPixmap reserva)
{
    return IconoDeshabilitado(QIcon::fromTheme(QString::fromLatin1(tema), estilo->standardIcon(reserva)));
}

QIcon lampara(const QColor& color)
{
    QPixmap pixmap(18, 18);
    // A new QPixmap has undefined content, so it is cleared before the painter opens; otherwise
    // the corners around the disc could show leftovers.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(150));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(3, 3, 12, 12));
    return QIcon(pixmap);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command states

EstadoComandos EstadoComandos::Inicio()
{
    // The base of the sets below: SinRemesas starts from it and the others from SinRemesas,
    // directly or through RemesaSinHistorico, and none of them turns a flag off. A flag set here
    // is therefore on in all of them, so only what needs neither batch nor order belongs here.
    EstadoComandos e;
    e.blnImportar = e.blnBeneficiarios = e.blnOrdenantes = e.blnEurocalc = true;
    e.blnAyuda = e.blnUsuario = e.blnSalir = true;
    return e;
}

EstadoComandos EstadoComandos::SinRemesas()
{
    EstadoComandos e = Inicio();
    e.blnAlta = true;
    return e;
}

EstadoComandos EstadoComandos::RemesaConHistorico()
{
    EstadoComandos e = RemesaSinHistorico();
    e.blnHistoricos = true;
    return e;
}

EstadoComandos EstadoComandos::RemesaSinHistorico()
{
    EstadoComandos e = SinRemesas();
    e.blnExportar = e.blnBaja = e.blnModificacion = e.blnCambiamoneda = e.blnInformes = e.blnBuscar = true;
    return e;
}

EstadoComandos EstadoComandos::SinOrdenes()
{
    return SinRemesas();
}

EstadoComandos EstadoComandos::ConOrdenes()
{
    EstadoComandos e = SinRemesas();
    e.blnExportar = e.blnBaja = e.blnModificacion = e.blnModifMasiva = true;
    e.blnMarcar = e.blnDesmarcar = e.blnInformes = e.blnBuscar = true;
    return e;
}

// ---------------------------------------------------------------------------------------------
// Construction

frmQMR::frmQMR(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmQMR"));
    setProperty(kPropiedadTag, QStringLiteral("1244"));
    // Closing this window must not end the program by itself: Descargar closes it without that,
    // while TerminarSesion and CierreInactividad ask for the end with FinalizarPrograma.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(792, 554);

    const QStyle* estilo = style();
    // Holds the toolbar keys and the menu icon keys of kComandos in one map, so the same picture
    // can stand here twice, as for EDITAR_M on the bar and MASIVO in the menu. It is filled before
    // CrearBarra, which reads it; a missing key gives an empty icon, not an error.
    m_ilsIcons = {
        {QStringLiteral("EXPORTAR"), icono(estilo, "document-send", QStyle::SP_DialogSaveButton)},
        {QStringLiteral("IMPORTAR"), icono(estilo, "document-import", QStyle::SP_DialogOpenButton)},
        {QStringLiteral("NUEVO"), icono(estilo, "document-new", QStyle::SP_FileIcon)},
        {QStringLiteral("BORRAR"), icono(estilo, "edit-delete", QStyle::SP_TrashIcon)},
        {QStringLiteral("EDITAR"), icono(estilo, "document-edit", QStyle::SP_FileDialogDetailedView)},
        {QStringLiteral("ALTAS_M"), icono(estilo, "list-add", QStyle::SP_FileDialogNewFolder)},
        {QStringLiteral("EDITAR_M"), icono(estilo, "edit-select-all", QStyle::SP_FileDialogListView)},
        {QStringLiteral("MASIVO"), icono(estilo, "edit-select-all", QStyle::SP_FileDialogListView)},
        {QStringLiteral("CAMBIO_MONEDA"), icono(estilo, "view-refresh", QStyle::SP_BrowserReload)},
        {QStringLiteral("BENEFICIARIOS"), icono(estilo, "system-users", QStyle::SP_DirHomeIcon)},
        {QStringLiteral("ORDENANTES"), icono(estilo, "go-home", QStyle::SP_ComputerIcon)},
        {QStringLiteral("ON"), icono(estilo, "dialog-ok-apply", QStyle::SP_DialogApplyButton)},
        {QStringLiteral("OFF"), icono(estilo, "dialog-cancel", QStyle::SP_DialogCancelButton)},
        {QStringLiteral("INFORMES"), icono(estilo, "document-print", QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("INFORME"), icono(estilo, "document-print", QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("EUROCALCULADORA"), icono(estilo, "accessories-calculator", QStyle::SP_DesktopIcon)},
        {QStringLiteral("HISTORICOS"), icono(estilo, "document-open-recent", QStyle::SP_FileDialogInfoView)},
        {QStringLiteral("HISTORICO"), icono(estilo, "document-open-recent", QStyle::SP_FileDialogInfoView)},
        {QStringLiteral("BUSCAR"), icono(estilo, "edit-find", QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("AYUDA"), icono(estilo, "help-contents", QStyle::SP_DialogHelpButton)},
        {QStringLiteral("USUARIO"), icono(estilo, "system-switch-user", QStyle::SP_DialogResetButton)},
        {QStringLiteral("SALIR"), icono(estilo, "application-exit", QStyle::SP_DialogCloseButton)},
    };
    m_ilsMoreIcons = {
        {1, icono(estilo, "document-open-recent", QStyle::SP_FileDialogInfoView)},
        {2, icono(estilo, "text-x-generic", QStyle::SP_FileIcon)},
        {7, lampara(QColor(0x2e, 0xa0, 0x43))},
        {8, lampara(QColor(0xd0, 0x30, 0x30))},
        {9, lampara(QColor(0xa0, 0xa0, 0xa0))},
        {10, estilo->standardIcon(QStyle::SP_DirIcon)},
        {11, estilo->standardIcon(QStyle::SP_DriveHDIcon)},
    };

    // HabilitarAccion keeps an action disabled while its command is not registered, so this has to
    // come before the first states are applied in Form_Load.
    RegistrarComandosPropios();

    CrearMenus();
    CrearBarra();
    CrearPaneles();

    m_TmrInactividad = new QTimer(this);
    m_TmrInactividad->setObjectName(QStringLiteral("TmrInactividad"));
    // 50 seconds a tick. TmrInactividad_Timer counts ticks, not minutes: at this interval a limit
    // of 10 is reached on the tenth idle tick, 500 seconds after the tick that last found
    // activity.
    m_TmrInactividad->setInterval(50000);
    connect(m_TmrInactividad, &QTimer::timeout, this, &frmQMR::TmrInactividad_Timer);
}

// Makes a menu item and ties it to its command by name. Without a text the caption is the number
// in four digits, 501 giving "0501"; InicializaPantalla later runs TraducirFormulario over the
// window.
QAction* frmQMR::nuevaAccion(QMenu* menu, const QString& strNombre, int intCodigo, const QString& strTexto)
{
    auto* accion = new QAction(strTexto.isEmpty() ? QStringLiteral("%1").arg(intCodigo, 4, 10, QLatin1Char('0')) : strTexto, this);
    accion->setObjectName(strNombre);
    if (intCodigo > 0)
        accion->setProperty(kPropiedadAyuda, intCodigo);
    menu->addAction(accion);
    m_acciones.insert(strNombre, accion);
    connect(accion, &QAction::triggered, this, [this, strNombre] { EjecutarComando(strNombre); });
    return accion;
}

QMenu* frmQMR::nuevoMenu(QMenu* padre, const QString& strNombre, int intCodigo, const QString& strTexto)
{
    auto* menu = new QMenu(strTexto.isEmpty() ? QStringLiteral("%1").arg(intCodigo, 4, 10, QLatin1Char('0')) : strTexto, this);
    menu->setObjectName(strNombre);
    // A submenu is enabled, hidden and given its icon through the action that stands for it in its
    // parent. That action goes into m_acciones under the menu's name, so accion() finds items and
    // submenus alike and CargaMenus can go from it back to the menu.
    QAction* accion = menu->menuAction();
    accion->setObjectName(strNombre);
    if (intCodigo > 0)
        accion->setProperty(kPropiedadAyuda, intCodigo);
    if (padre)
        padre->addMenu(menu);
    else
        menuBar()->addMenu(menu);
    m_acciones.insert(strNombre, accion);
    return menu;
}

void frmQMR::CrearMenus()
{
    QHash<QString, QMenu*> menus;
    for (const FilaComando& fila : kComandos) {
        if (fila.tipo == Tipo::Boton)
            continue;
        // A top-level menu's parent is not in the map and gives null, which nuevoMenu takes as the
        // menu bar. Only Menu rows may do this: an item or a separator needs a real parent, as its
        // branch uses the pointer unchecked.
        QMenu* padre = menus.value(QString::fromLatin1(fila.menu));
        const QString nombre = QString::fromLatin1(fila.nombre);
        const QString texto = fila.texto ? QString::fromUtf8(fila.texto) : QString();
        if (fila.tipo == Tipo::Separador) {
            padre->addSeparator();
        } else if (fila.tipo == Tipo::Menu) {
            QMenu* menu = nuevoMenu(padre, nombre, fila.codigo, texto);
            menu->menuAction()->setVisible(fila.visible);
            menus.insert(nombre, menu);
        } else {
            QAction* item = nuevaAccion(padre, nombre, fila.codigo, texto);
            item->setVisible(fila.visible);
            // Qt ignores the shortcut of a disabled action, so the F3 of mnuEdicion_BuscarSig
            // follows blnBuscar like the item itself.
            if (fila.atajo != 0)
                item->setShortcut(QKeySequence(fila.atajo));
        }
    }
}

// Lays out the bar from kBarra, with each button's number and visibility from its row in
// kComandos. The key becomes the object name, by which accion() and tbrBarra_ButtonClick tell the
// buttons apart.
void frmQMR::CrearBarra()
{
    m_tbrBarra = new QToolBar(this);
    m_tbrBarra->setObjectName(QStringLiteral("tbrBarra"));
    m_tbrBarra->setMovable(false);
    m_tbrBarra->setFloatable(false);
    m_tbrBarra->setIconSize(QSize(24, 24));
    m_tbrBarra->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_tbrBarra);
    int indice = 0;
    for (const char* elemento : kBarra) {
        ++indice;
        const QString clave = QString::fromLatin1(elemento);
        const FilaComando* fila = filaDeClave(clave);
        if (!fila) {
            QAction* separador = m_tbrBarra->addSeparator();
            separador->setProperty("index", indice);
            separador->setVisible(clave != QLatin1String("-"));
            continue;
        }
        const QString texto = fila->tipo == Tipo::Boton && fila->texto ? QString::fromUtf8(fila->texto) : clave;
        QAction* accion = m_tbrBarra->addAction(m_ilsIcons.value(clave), texto);
        accion->setProperty("index", indice);
        accion->setVisible(fila->visible);
        accion->setObjectName(clave);
        // INFORMES, with number 531, gets "0531"; InicializaPantalla turns it into the tooltip. A
        // button without a number has no tag and keeps Qt's default tooltip, made from its text.
        if (fila->codigo > 0)
            accion->setProperty(kPropiedadTag, QStringLiteral("%1").arg(fila->codigo, 4, 10, QLatin1Char('0')));
    }
    connect(m_tbrBarra, &QToolBar::actionTriggered, this, &frmQMR::tbrBarra_ButtonClick);
}

// ---------------------------------------------------------------------------------------------
// Loading and unloading

frmQMR* frmQMR::instancia()
{
    return VentanaUnica<frmQMR>::cargada();
}

frmQMR* frmQMR::Mostrar()
{
    // The finder looks the window up at each call instead of holding a pointer, so that it does
    // not point to an old window after an unload and a new load.
    setBuscadorVentanaPrincipal([]() -> VentanaPrincipal* { return VentanaUnica<frmQMR>::cargada(); });
    frmQMR* ventana = VentanaUnica<frmQMR>::cargar([] { return new frmQMR; }, [](frmQMR& nueva) { nueva.Form_Load(); });
    ventana->showMaximized();
    ventana->activateWindow();
    return ventana;
}

void frmQMR::Descargar()
{
    VentanaUnica<frmQMR>::descargar([](frmQMR& ventana) {
        // Has to be set before close(): closeEvent then accepts at once, without the question to
        // the user and without ending the program.
        ventana.m_descargando = true;
        ventana.m_TmrInactividad->stop();
        ventana.close();
    });
}

// Hands the logon window the functions that show and unload this one, and what to run on opening a
// database. RecuperarExportacionesPendientes shows its own AppErrors, so a failed recovery does
// not keep BarrerCarpetasIncidencias from running.
void frmQMR::InstalarEnLogon()
{
    frmLogon::setVentanaPrincipal({[] { Mostrar(); }, [] { Descargar(); }});
    frmLogon::setAlAbrirBase([] {
        RecuperarExportacionesPendientes();
        BarrerCarpetasIncidencias();
    });
}

void frmQMR::RecuperarExportacionesPendientes()
{
    try {
        for (const ExportacionRecuperada& recuperada : RecuperacionExportaciones().Recuperar())
            MsgBox(RecuperacionExportaciones::strMensaje(recuperada), Msg::OkOnly | RecuperacionExportaciones::intIcono(recuperada),
                   QStringLiteral("Exportación"));
    } catch (const AppError& error) {
        // The entry stays pending: the next start or export tries again, and no export starts
        // before it is settled.
        MostrarError(error);
    }
}

void frmQMR::RegistrarComandosPropios()
{
    // Static, as the constructor runs again for each window loaded, while the registrations name
    // no window: each command is given the one to act on when it runs. Once is therefore enough.
    static bool registrados = false;
    if (registrados)
        return;
    registrados = true;
    // The window's own commands run on the window that runs them.
    const auto propio = [](void (frmQMR::*metodo)()) {
        return [metodo](VentanaPrincipal& ventana) {
            // For a main window of another class the cast gives null and the command does nothing.
            if (auto* qmr = dynamic_cast<frmQMR*>(&ventana))
                (qmr->*metodo)();
        };
    };
    const auto importacion = [](ComandoImportacion tipo) {
        return [tipo](VentanaPrincipal& ventana) {
            auto* qmr = dynamic_cast<frmQMR*>(&ventana);
            // Unlike propio, this runs for any main window; one that is not a frmQMR has no idle
            // timer to pass, so the import gets null for it.
            EjecutarImportacion(tipo, qmr ? qmr->TmrInactividad() : nullptr);
        };
    };
    RegistrarComando(QStringLiteral("mnuArchivo_Cambio_Usuario"), propio(&frmQMR::mnuArchivo_Cambio_Usuario_Click));
    RegistrarComando(QStringLiteral("mnuArchivo_Salir"), propio(&frmQMR::mnuArchivo_Salir_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Mante_Ordenantes"), propio(&frmQMR::mnuHerram_Mante_Ordenantes_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Mante_Beneficiarios"), propio(&frmQMR::mnuHerram_Mante_Beneficiarios_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Config"), propio(&frmQMR::mnuHerram_Config_Click));
    RegistrarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"),
                     [](VentanaPrincipal& ventana) { AbrirExportacion(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Historicos"), [](VentanaPrincipal& ventana) {
        auto* qmr = dynamic_cast<frmQMR*>(&ventana);
        AbrirHistoricoRemesas(ventana.widget(), qmr ? qmr->sprGrid(0) : nullptr);
    });
    RegistrarComando(QStringLiteral("INFORMES"),
                     [](VentanaPrincipal& ventana) { MostrarModal<frmElegirInforme>(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Informes_Ordenes"),
                     [](VentanaPrincipal& ventana) { MostrarModal<FrmInfOrdenes>(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Informes_Benef"),
                     [](VentanaPrincipal& ventana) { MostrarModal<FrmInfBeneficiarios>(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuArchivo_Importar_CSB"), [](VentanaPrincipal& v) { AbrirImportacion(v.widget(), FrmImportacion::Global); });
    RegistrarComando(QStringLiteral("mnuArchivo_Importar_BeneCSB"), [](VentanaPrincipal& v) { AbrirImportacion(v.widget(), FrmImportacion::Beneficiarios); });
    RegistrarComando(QStringLiteral("mnuHerram_ConsultaLog"), [](VentanaPrincipal& v) { AbrirConsultaLog(v.widget()); });
    RegistrarComando(QStringLiteral("mnuArchivo_ImportarDatos"), AbrirImportacionSecuencial);
    RegistrarComando(QStringLiteral("mnuHerram_ImpDiv"), importacion(ComandoImportacion::Divisas));
    RegistrarComando(QStringLiteral("mnuHerram_ImpUser"), importacion(ComandoImportacion::Usuarios));
    RegistrarComando(QStringLiteral("mnuHerram_ImpPaises"), importacion(ComandoImportacion::Paises));
    RegistrarComando(QStringLiteral("mnuHerram_ImpOficinasHV"), importacion(ComandoImportacion::OficinasHV));
    RegistrarComando(QStringLiteral("mnuHerram_ImpFavoritos"), importacion(ComandoImportacion::Favoritos));
    RegistrarComando(QStringLiteral("mnuHerram_Compact"), propio(&frmQMR::mnuHerram_Compact_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Reparar"), propio(&frmQMR::mnuHerram_Reparar_Click));
    RegistrarComando(QStringLiteral("mnuHerram_CopiaSegur"), propio(&frmQMR::mnuHerram_CopiaSegur_Click));
    RegistrarComando(QStringLiteral("mnuAyuda_Ayuda"), propio(&frmQMR::mnuAyuda_Ayuda_Click));
    RegistrarComando(QStringLiteral("mnuAyuda_AcercaDe"), propio(&frmQMR::mnuAyuda_AcercaDe_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Alta"), propio(&frmQMR::mnuEdicion_Alta_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Baja"), propio(&frmQMR::mnuEdicion_Baja_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Modificacion"), propio(&frmQMR::mnuEdicion_Modificacion_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_ModiMasivas"), propio(&frmQMR::mnuEdicion_ModiMasivas_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Activar"), propio(&frmQMR::mnuEdicion_Activar_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Desactivar"), propio(&frmQMR::mnuEdicion_Desactivar_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_Buscar"), propio(&frmQMR::mnuEdicion_Buscar_Click));
    RegistrarComando(QStringLiteral("mnuEdicion_BuscarSig"), propio(&frmQMR::mnuEdicion_BuscarSig_Click));
    RegistrarComando(QStringLiteral("mnuArchivo_Plantilla"), [](VentanaPrincipal& ventana) { AbrirCrearPlantilla(ventana.widget()); });
    // Hidden and without an action, yet they take the state of every set, as they always have:
    // shown, they would show it.
    for (const char* nombre : {"CAMBIO_MONEDA", "EUROCALCULADORA", "mnuHerram_Eurocalc"})
        RegistrarComando(QString::fromLatin1(nombre), [](VentanaPrincipal&) {});
}

void frmQMR::Form_Load()
{
    try {
        // A limit below 1 turns the idle watch off.
        if (glngInactivityTimer >= 1)
            m_TmrInactividad->start();
        else
            m_TmrInactividad->stop();
        new KeyPreview(this, [this](QKeyEvent* event) {
            // A key that comes through here counts as activity for TmrInactividad_Timer, Esc
            // included; Esc then closes the window, which brings the question of closeEvent.
            gblnActividad = true;
            if (intCodigoTeclaVirtual(event) == kTeclaEscVirtual) {
                close();
                return true;
            }
            return false;
        });
        m_lblMemo->setText(SetlblMemo(QStringLiteral("0116")));
        InicializaPantalla();
        AsignaIconosMenu();

        const QString gif = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hvend.gif"));
        // The animation is optional: without the file the bar simply ends after its last button.
        // The spacer takes the free width and so pushes the animation to the right edge.
        if (QFileInfo::exists(gif)) {
            auto* espacio = new QWidget(m_tbrBarra);
            espacio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_tbrBarra->addWidget(espacio);
            // QLabel::setMovie does not take ownership, so the label is made the movie's parent
            // and deletes it.
            auto* pelicula = new QMovie(gif, QByteArray(), m_Gif89);
            m_Gif89->setParent(m_tbrBarra);
            m_Gif89->setMovie(pelicula);
            // In a toolbar a widget is shown or hidden through the action that addWidget returns,
            // not by its own setVisible.
            m_tbrBarra->addWidget(m_Gif89)->setVisible(true);
            pelicula->start();
        }

        // Applied before the first node is clicked, so that it cannot overwrite states the click
        // sets for what it opens.
        const EstadoComandos inicio = EstadoComandos::Inicio();
        CargaBotones(inicio);
        CargaMenus(inicio);

        if (numeroNodos() >= 1) {
            tvwDatos_NodeClick(nodo(1));
            // No batch is chosen yet: sorted by description, the first row shown is the current one.
            m_sprGrid[0]->load([this] { OrdenarSpread(m_sprGrid[0], 2, true); }, SpreadGrid::LoadChoice::FirstRow);
            AjustaAnchoColumnas();
        }
        blnRemesasExpand = true;
        // Adds to the caption, so it must run once per window: a second run would append a second
        // name.
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + CUsuariosCtrl().strGetNombre(glngIdUsuario));
        for (SpreadGrid* grid : m_sprGrid)
            grid->horizontalHeader()->setFixedHeight(19);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information);
    }
}

void frmQMR::InicializaPantalla()
{
    for (QAction* boton : m_tbrBarra->actions()) {
        // Separators and buttons without a number have no tag and are left alone. toInt reads in
        // base 10, so "0531" gives 531 in spite of the leading zero.
        const QString tag = boton->property(kPropiedadTag).toString();
        if (!tag.isEmpty())
            boton->setToolTip(textoSinMarcas(TextoIdioma(tag.toInt())));
    }
    TraducirFormulario(this);
    CargarArbol();
}

void frmQMR::AsignaIconosMenu()
{
    for (const FilaComando& fila : kComandos) {
        if (!fila.icono || fila.tipo == Tipo::Boton)
            continue;
        if (QAction* item = accion(QString::fromLatin1(fila.nombre)))
            item->setIcon(m_ilsIcons.value(QString::fromLatin1(fila.icono)));
    }
}

// ---------------------------------------------------------------------------------------------
// Command states and dispatch

QAction* frmQMR::accion(const QString& strNombre) const
{
    // Menu names are looked up first, then the buttons by key; the two do not clash, as the menu
    // names in kComandos start with "mnu" and the keys are in capitals. Null when neither has it.
    if (QAction* item = m_acciones.value(strNombre))
        return item;
    for (QAction* boton : m_tbrBarra->actions()) {
        if (boton->objectName() == strNombre)
            return boton;
    }
    return nullptr;
}

SpreadGrid* frmQMR::sprGrid(int index) const
{
    return index == 0 || index == 1 ? m_sprGrid[index] : nullptr;
}

// Enables an action only if three things agree: the flag passed, a database open or a command that
// does without one, and the command being registered. strNombre may be a menu name or a toolbar
// key. "EXPORTAR" is tested as mnuArchivo_Generar_Fich_Envio, yet it is the button that changes;
// the menu item has its own call from CargaMenus.
void frmQMR::HabilitarAccion(const QString& strNombre, bool blnFlag)
{
    // A toolbar button runs the command of its item.
    const FilaComando* fila = filaDe(strNombre);
    if (!fila)
        fila = filaDeClave(strNombre);
    const QString comando = fila ? QString::fromLatin1(fila->nombre) : strNombre;
    const bool disponible = !m_blnSinBaseDatos || (fila && fila->sinBase);
    if (QAction* item = accion(strNombre))
        item->setEnabled(blnFlag && disponible && blnComandoRegistrado(comando));
}

QString frmQMR::strSinBaseDatos()
{
    return QStringLiteral("No hay ninguna base de datos abierta.");
}

QString frmQMR::strQueHacerSinBaseDatos()
{
    return QStringLiteral("Con el fichero de la base de datos en su sitio, cambie de usuario o salga del programa y vuelva a entrar.");
}

// Covers the toolbar half of a state set and CargaMenus the menu half. A command with both a
// button and an item is visited in each, so the two must be given the same set or button and item
// will disagree.
void frmQMR::CargaBotones(const EstadoComandos& e)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.clave && fila.regla == Regla::Estado)
            HabilitarAccion(QString::fromLatin1(fila.clave), e.*fila.estado);
    }
}

// Applies a state set to the menus in three passes whose order matters: the items with a flag, the
// items that only need their command, and last the submenus, which look at what the first two left
// enabled.
void frmQMR::CargaMenus(const EstadoComandos& e)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.tipo == Tipo::Boton || fila.regla != Regla::Estado)
            continue;
        const QString nombre = QString::fromLatin1(fila.nombre);
        HabilitarAccion(nombre, e.*fila.estado);
        // CrearMenus made an action for every row that reaches this point, so the result is used
        // unchecked. An item designed hidden stays hidden even when the set enables it.
        if (!fila.visible)
            accion(nombre)->setVisible(false);
    }
    // Items that no state touches are there whenever their command is; then a submenu with
    // nothing to offer is disabled, and one with a flag follows it as well.
    for (const FilaComando& fila : kComandos) {
        if (fila.regla == Regla::Registrado)
            HabilitarAccion(QString::fromLatin1(fila.nombre), true);
    }
    // No submenu with this rule lies inside another; if one did, its row would have to be handled
    // before its parent's, the reverse of the table's order.
    for (const FilaComando& fila : kComandos) {
        if (fila.regla != Regla::Submenu)
            continue;
        QAction* submenu = accion(QString::fromLatin1(fila.nombre));
        bool alguno = false;
        // Without a database, for instance, the items of mnuHerram_ImpFile are all disabled and
        // the submenu goes with them. QAction counts a separator as enabled, so one placed in such
        // a submenu would count as something to offer; kComandos has none there.
        for (const QAction* item : submenu->menu()->actions())
            alguno = alguno || item->isEnabled();
        submenu->setEnabled((!fila.estado || e.*fila.estado) && alguno);
    }
}

// The way in for menu items and, through tbrBarra_ButtonClick, for toolbar buttons. It closes an
// edit in a cell, refuses what cannot run now and hands the rest to the registered command.
// AppErrors end here as messages, since the caller is Qt's signal dispatch, which exceptions must
// not pass through.
void frmQMR::EjecutarComando(const QString& strNombre)
{
    // A window opened on a row shows what is stored, never a value still being typed.
    TerminarEdicion(true);
    const FilaComando* fila = filaDe(strNombre);
    // Checked here as well as in HabilitarAccion, because the enabled states date from the last
    // set applied and the database may have gone since. A name without a row is refused too.
    if (m_blnSinBaseDatos && !(fila && fila->sinBase)) {
        MsgBox(strSinBaseDatos() + QStringLiteral("\r\n") + strQueHacerSinBaseDatos(), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    if (fila && fila->requiereFiltro && !gblnFiltroCaracteres) {
        MsgBox(QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"),
               Msg::OkOnly | Msg::Information, QStringLiteral("Exportación"));
        return;
    }
    try {
        if (!blnImportaRemesas(strNombre)) {
            EjecutarComandoRegistrado(strNombre, *this);
            return;
        }
        ImportarConRefresco(strNombre);
    } catch (const AppError& error) {
        MostrarFallo(error);
    }
}

void frmQMR::ImportarConRefresco(const QString& strNombre)
{
    // Copied now: m_strClaveNodo may change while the import runs, and the node to come back to is
    // the one chosen before it.
    const QString strClave = m_strClaveNodo;
    const QPointer<frmQMR> self(this);
    EjecutarComandoRegistrado(strNombre, *this);
    // The window may be closed while the command runs. TerminarSesion has it forgotten at once but
    // deleted only later, so a live pointer is not enough: it must still be the loaded window
    // before its members are used.
    if (!self || !VentanaUnica<frmQMR>::esCargada(this))
        return;
    // The import may have rebuilt the tree.
    if (!NodoDeClave(m_tvwDatos, strClave))
        CargarArbol();
    getLngnodeSelected(strClave);
    Form_Activate();
    if (m_blnSinBaseDatos)
        return;
    if (m_sprGrid[0]->isVisible())
        Carga_Spr_remesas();
    else
        Carga_Spr_ordenes();
}

void frmQMR::MostrarFallo(const AppError& error, const QString& titulo)
{
    // The refusal comes in the window's caption, whatever title the window gives its own failures.
    MostrarFalloOTexto(error, windowTitle(), error.description(), Msg::OkOnly | Msg::Information, QString(), titulo);
}

// An empty texto stands for the error's own description. Title and text are worked out now and
// copied into the lambda, which therefore does not use this window whenever MostrarUnaVez comes to
// run it.
void frmQMR::MostrarFalloUnaVez(const AppError& error, const QString& texto)
{
    const QString titulo = windowTitle();
    const QString strTexto = texto.isEmpty() ? error.description() : texto;
    MostrarUnaVez(error,
                  [error, titulo, strTexto] { MostrarFalloOTexto(error, titulo, strTexto, Msg::OkOnly | Msg::Information); });
}

void frmQMR::tbrBarra_ButtonClick(QAction* boton)
{
    const QString clave = boton->objectName();
    // These buttons end an edit in a cell without saving it.
    if (clave == QLatin1String("NUEVO") || clave == QLatin1String("BORRAR") || clave == QLatin1String("EDITAR")
        || clave == QLatin1String("EDITAR_M"))
        TerminarEdicion(false);
    // The key leads to the row and the row's name to the command: EDITAR runs
    // mnuEdicion_Modificacion. An edit dropped above is over by now, so the TerminarEdicion(true)
    // in EjecutarComando has nothing to save; chosen from the menu, the same command saves it.
    if (const FilaComando* fila = filaDeClave(clave))
        EjecutarComando(QString::fromLatin1(fila->nombre));
}

// ---------------------------------------------------------------------------------------------
// Exits and idle watch

void frmQMR::closeEvent(QCloseEvent* event)
{
    // Set by Descargar, which unloads the window, and by TerminarSesion, which runs after the user
    // has answered: either way the window closes without a question and the program's end is not
    // started from here.
    if (m_descargando) {
        QuitarGanchoRaton(glngInactivityTimer);
        event->accept();
        return;
    }
    if (MsgBox(LoadResString(10676), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes) {
        event->ignore();
        return;
    }
    // After a Yes the close is accepted first, and TerminarSesion then ends the whole program, not
    // just the window.
    event->accept();
    TerminarSesion();
}

// Shared by the two exits that end the program. With a database open the close also compacts it;
// otherwise only the connection object is released.
void frmQMR::CerrarBase()
{
    if (blnBaseAbierta())
        CerrarConexionYCompactar();
    else
        gobjConexion.reset();
}

// Runs inside closeEvent, after the user's Yes. The order counts: the database is closed while the
// window is still the loaded one, then the window is forgotten and marked, and the program's end
// comes last.
void frmQMR::TerminarSesion()
{
    CerrarBase();
    VentanaUnica<frmQMR>::olvidar(this);
    // Makes closeEvent accept any later close of this window without asking again.
    m_descargando = true;
    m_TmrInactividad->stop();
    // Deleting at once would destroy the window while Qt is still delivering its close event.
    deleteLater();
    QuitarGanchoRaton(glngInactivityTimer);
    FinalizarPrograma();
}

// Counts ticks without activity and shows FrmCerrarApp once the count reaches glngInactivityTimer.
// With a limit of 3, ticks 1 and 2 return early; tick 3 shows it unless something has set
// gblnActividad since tick 2, which puts the count back to 0.
void frmQMR::TmrInactividad_Timer()
{
    ++glngMinutosInactivo;
    if (glngMinutosInactivo == glngInactivityTimer + 1)
        m_TmrInactividad->setInterval(32700);
    if (glngMinutosInactivo < glngInactivityTimer) {
        if (gblnActividad) {
            glngMinutosInactivo = 0;
            gblnActividad = false;
        }
        return;
    }
    // At the limit and past it, activity since the last tick still wins over the countdown: the
    // user is there, so nothing is asked.
    if (gblnActividad) {
        glngMinutosInactivo = 0;
        gblnActividad = false;
        return;
    }
    // The countdown waits for an answer, and this window may be deleted meanwhile; the QPointer
    // tells.
    const QPointer<frmQMR> self(this);
    // Stopped so that no further tick arrives while the countdown is showing and opens a second
    // one.
    m_TmrInactividad->stop();
    if (FrmCerrarApp::Mostrar(this) == -1) {
        if (self)
            CierreInactividad();
        return;
    }
    // The count is not put back here. The next tick asks again unless gblnActividad or the count
    // has been changed by then.
    if (self && !blnProgramaFinalizado())
        m_TmrInactividad->start();
}

// Ends the program for idleness without asking anything more. The countdown goes first, then the
// windows that DescargarVentanas unloads, and only then the database, so that those windows are
// gone before the connection closes.
void frmQMR::CierreInactividad()
{
    FrmCerrarApp::Descargar();
    DescargarVentanas({this});
    CerrarBase();
    // While an order is being modified this window is not closed, only forgotten below, and the
    // program ends all the same.
    if (!gblnModificandoOrden)
        Descargar();
    // Descargar already does this through closeEvent; the call here serves the case in which it
    // was skipped. Nothing from here on reads a member of the window, which matters should
    // Descargar have deleted it.
    QuitarGanchoRaton(glngInactivityTimer);
    VentanaUnica<frmQMR>::olvidar(this);
    FinalizarPrograma();
}
