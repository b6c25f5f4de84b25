#include "mainwindow/frmQMR.h"
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "imports/ImportacionCatalogos.h"

#include "core/BBDDFichero.h"
#include "core/Comandos.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ui/VentanaUnica.h"
#include "core/ui/frmAbout.h"
#include "users/CUsuariosCtrl.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "payers/frmMantenimientoOrdenantes.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/VentanasInforme.h"
#include "reports/frmElegirInforme.h"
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

const QString kCRLF = QStringLiteral("\r\n");
const QString kRaiz = QStringLiteral("REMESAS");
constexpr int kRolClave = Qt::UserRole + 1;  // a tree node's key ("R", "R12")
constexpr int kRolImagen = Qt::UserRole + 2; // a tree node's picture number

// The command table: every menu item, submenu, menu separator and toolbar button of the window,
// in menu order. It gives the menus and the toolbar their items and the command states their
// rules; the commands themselves are registered by name (core/Comandos.h).
enum class Tipo { Menu, Item, Separador, Boton };

// What decides whether an item is enabled when a set of command states is applied: nothing (the
// item keeps its designed state), its command being registered, a flag of the set as well, or,
// for a submenu, an enabled item inside it (and its flag, when it has one).
enum class Regla { Fija, Registrado, Estado, Submenu };

struct FilaComando
{
    Tipo tipo;
    const char* nombre;             // control name: menu item or submenu ("mnuHerram_Config"); a
                                    // button with no menu item is named and run by its key
    const char* menu;               // the parent menu; "" the menu bar
    int codigo;                     // caption and help-context number; 0: the caption is texto
    const char* texto;              // caption when there is no number
    const char* clave;              // toolbar key of the item's button; nullptr: none
    const char* icono;              // menu icon key; nullptr: none
    Regla regla;
    bool EstadoComandos::*estado;   // the flag of Estado (and of a Submenu that has one)
    bool visible;
    int atajo;                      // shortcut key; 0: none
    bool requiereFiltro;            // refused while the character filter is not loaded
};

using E = EstadoComandos;
constexpr auto F = Regla::Fija;
constexpr auto R = Regla::Registrado;
constexpr auto S = Regla::Estado;
constexpr auto M = Regla::Submenu;

constexpr FilaComando kComandos[] = {
    {Tipo::Menu, "mnuArchivo", "", 0, "&Archivo", nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Generar_Fich_Envio", "mnuArchivo", 501, nullptr, "EXPORTAR", "EXPORTAR", S, &E::blnExportar, true, 0, true},
    {Tipo::Item, "mnuArchivo_Importar_CSB", "mnuArchivo", 502, nullptr, "IMPORTAR", "IMPORTAR", S, &E::blnImportar, true, 0, false},
    {Tipo::Item, "mnuArchivo_Importar_BeneCSB", "mnuArchivo", 503, nullptr, nullptr, "IMPORTAR", S, &E::blnImportar, true, 0, false},
    {Tipo::Menu, "mnuArchivo_ImpSec", "mnuArchivo", 504, nullptr, nullptr, "IMPORTAR", M, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_ImportarDatos", "mnuArchivo_ImpSec", 0, "Importacion Secuencial", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Plantilla", "mnuArchivo_ImpSec", 0, "Elaborar Plantilla", nullptr, nullptr, R, nullptr, true, 0, false},
    {Tipo::Separador, "", "mnuArchivo", 0, nullptr, nullptr, nullptr, F, nullptr, true, 0, false},
    {Tipo::Item, "mnuArchivo_Cambio_Usuario", "mnuArchivo", 508, nullptr, "USUARIO", "USUARIO", S, &E::blnUsuario, true, 0, false},
    {Tipo::Item, "mnuArchivo_Salir", "mnuArchivo", 509, nullptr, "SALIR", "SALIR", S, &E::blnSalir, true, 0, false},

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
    {Tipo::Item, "mnuHerram_Config", "mnuHerram", 539, nullptr, nullptr, nullptr, R, nullptr, true, 0, false},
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
    {Tipo::Item, "mnuAyuda_Ayuda", "mnuAyuda", 551, nullptr, "AYUDA", "AYUDA", S, &E::blnAyuda, true, 0, false},
    {Tipo::Item, "mnuAyuda_Primera_Ejec", "mnuAyuda", 0, "Primera ejecución", nullptr, nullptr, F, nullptr, false, 0, false},
    {Tipo::Item, "mnuAyuda_AcercaDe", "mnuAyuda", 553, nullptr, nullptr, nullptr, R, nullptr, true, 0, false},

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

const FilaComando* filaDe(const QString& strNombre)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.tipo != Tipo::Separador && strNombre == QLatin1String(fila.nombre))
            return &fila;
    }
    return nullptr;
}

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

QIcon icono(const QStyle* estilo, const char* tema, QStyle::StandardPixmap reserva)
{
    return QIcon::fromTheme(QString::fromLatin1(tema), estilo->standardIcon(reserva));
}

QIcon lampara(const QColor& color)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(150));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(3, 3, 12, 12));
    return QIcon(pixmap);
}

QPixmap logo(const QSize& size, const QFont& base)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(0x12, 0x2f, 0x5a));
    QPainter painter(&pixmap);
    QFont fuente = base;
    fuente.setBold(true);
    fuente.setPointSizeF(base.pointSizeF() * 1.6);
    painter.setFont(fuente);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Halvern"));
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command states

EstadoComandos EstadoComandos::Inicio()
{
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
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(792, 554);

    const QStyle* estilo = style();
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

    RegistrarComandosPropios();

    CrearMenus();
    CrearBarra();
    CrearPaneles();

    m_TmrInactividad = new QTimer(this);
    m_TmrInactividad->setObjectName(QStringLiteral("TmrInactividad"));
    m_TmrInactividad->setInterval(50000);
    connect(m_TmrInactividad, &QTimer::timeout, this, &frmQMR::TmrInactividad_Timer);
}

frmQMR::~frmQMR() = default;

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
            if (fila.atajo != 0)
                item->setShortcut(QKeySequence(fila.atajo));
        }
    }
}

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
        if (fila->codigo > 0)
            accion->setProperty(kPropiedadTag, QStringLiteral("%1").arg(fila->codigo, 4, 10, QLatin1Char('0')));
    }
    connect(m_tbrBarra, &QToolBar::actionTriggered, this, &frmQMR::tbrBarra_ButtonClick);
}

void frmQMR::CrearPaneles()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // Left: the tree of batches over the logo.
    auto* izquierda = new QWidget(central);
    m_tvwDatos = new QTreeWidget(izquierda);
    m_tvwDatos->setObjectName(QStringLiteral("tvwDatos"));
    m_tvwDatos->setHeaderHidden(true);
    m_tvwDatos->setColumnCount(1);
    m_tvwDatos->setMinimumWidth(180);
    auto* imgLogo = crearEtiqueta(izquierda, QStringLiteral("imgLogo"));
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setFixedHeight(67);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(logo(QSize(206, 67), font()));
    auto* capaIzquierda = new QVBoxLayout(izquierda);
    capaIzquierda->setContentsMargins(0, 0, 0, 0);
    capaIzquierda->setSpacing(5);
    capaIzquierda->addWidget(m_tvwDatos, 1);
    capaIzquierda->addWidget(imgLogo);

    // Right: the grid in front, with the counts in the band under it.
    auto* picVarios = new QWidget(central);
    picVarios->setObjectName(QStringLiteral("picVarios"));
    picVarios->setAutoFillBackground(true);
    QPalette gris = picVarios->palette();
    gris.setColor(QPalette::Window, QColor(128, 128, 128));
    picVarios->setPalette(gris);

    m_lblRemSel = crearEtiqueta(picVarios, QStringLiteral("lblRemSel"), nullptr, nullptr, QStringLiteral("Remesas "));
    QFont titulo = m_lblRemSel->font();
    titulo.setBold(true);
    titulo.setPointSize(12);
    m_lblRemSel->setFont(titulo);
    QPalette blanco = m_lblRemSel->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    m_lblRemSel->setPalette(blanco);
    m_lblMemo = crearEtiqueta(picVarios, QStringLiteral("lblMemo"));
    m_lblMemo->setVisible(false);
    m_lblMoneda = crearEtiqueta(picVarios, QStringLiteral("lblMoneda"));
    m_lblMoneda->setVisible(false);

    for (int i = 0; i < 2; ++i) {
        m_sprGrid[i] = new SpreadGrid(picVarios);
        m_sprGrid[i]->setObjectName(QStringLiteral("sprGrid"));
        m_sprGrid[i]->setProperty("index", i);
    }
    m_sprGrid[0]->setColumns({
        {QString(), SpreadCellType::Picture},
        {QStringLiteral("0042")},
        {QStringLiteral("0600")},
        {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true},
        {QString(), SpreadCellType::Text, true},
        {QStringLiteral("0030"), SpreadCellType::Text, true},
    });
    m_sprGrid[1]->setColumns({
        {QString(), SpreadCellType::Picture},
        {QStringLiteral("0016")},
        {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true},
        {QStringLiteral("Divisa")},
        {QStringLiteral("Operación")},
        {QString(), SpreadCellType::Text, true},
    });
    m_sprGrid[1]->setVisible(false);

    auto* Shape1 = new QFrame(picVarios);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette claro = Shape1->palette();
    claro.setColor(QPalette::Window, QColor(192, 192, 192));
    Shape1->setPalette(claro);
    auto* fraTotales = new QFrame(Shape1);
    fraTotales->setObjectName(QStringLiteral("fraTotales"));
    auto* totales = new QGridLayout(fraTotales);
    totales->setContentsMargins(8, 6, 8, 6);
    totales->setHorizontalSpacing(16);
    totales->setVerticalSpacing(2);
    auto cuenta = [&](int columna, int indice, const char* codigo, const QString& nombre) {
        auto* campo = crearEtiqueta(fraTotales, QStringLiteral("lblCampo"), codigo);
        campo->setProperty("index", indice);
        campo->setAlignment(Qt::AlignCenter);
        auto* valor = crearEtiqueta(fraTotales, nombre, nullptr, nullptr, QStringLiteral("0"));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setAutoFillBackground(true);
        QPalette azul = valor->palette();
        azul.setColor(QPalette::Window, Qt::white);
        azul.setColor(QPalette::WindowText, Qt::blue);
        valor->setPalette(azul);
        valor->setMinimumWidth(70);
        totales->addWidget(campo, 0, columna);
        totales->addWidget(valor, 1, columna);
        return valor;
    };
    m_lblNumOrdenes = cuenta(0, 4, "0555", QStringLiteral("lblNumOrdenes"));
    m_lblTotalAct = cuenta(1, 1, "0557", QStringLiteral("lblTotalAct"));
    m_lblTotalDesac = cuenta(2, 3, "0559", QStringLiteral("lblTotalDesac"));
    auto* banda = new QHBoxLayout(Shape1);
    banda->setContentsMargins(8, 8, 8, 8);
    banda->addWidget(fraTotales);
    banda->addStretch(1);

    auto* capaDerecha = new QVBoxLayout(picVarios);
    capaDerecha->setContentsMargins(0, 8, 0, 0);
    capaDerecha->setSpacing(6);
    auto* cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 0, 16, 0);
    cabecera->addWidget(m_lblRemSel);
    cabecera->addStretch(1);
    capaDerecha->addLayout(cabecera);
    capaDerecha->addWidget(m_sprGrid[0], 1);
    capaDerecha->addWidget(m_sprGrid[1], 1);
    capaDerecha->addWidget(Shape1);

    auto* fraResize = new QSplitter(Qt::Horizontal, central);
    fraResize->setObjectName(QStringLiteral("fraResize"));
    fraResize->addWidget(izquierda);
    fraResize->addWidget(picVarios);
    fraResize->setStretchFactor(1, 1);
    fraResize->setSizes({206, 585});
    fraResize->setChildrenCollapsible(false);
    auto* capa = new QVBoxLayout(central);
    capa->setContentsMargins(0, 4, 0, 0);
    capa->addWidget(fraResize);

    auto* stbCobros = new QStatusBar(this);
    stbCobros->setObjectName(QStringLiteral("stbCobros"));
    setStatusBar(stbCobros);
    auto* panel1 = crearEtiqueta(stbCobros, QStringLiteral("stbCobros_Panel1"), nullptr, nullptr, QStringLiteral("Elemento Seleccionado :"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    auto* panel2 = new QFrame(stbCobros);
    panel2->setFrameShape(QFrame::Panel);
    panel2->setFrameShadow(QFrame::Sunken);
    m_lblPanel2Imagen = crearEtiqueta(panel2, QStringLiteral("stbCobros_Panel2Imagen"));
    m_lblPanel2 = crearEtiqueta(panel2, QStringLiteral("stbCobros_Panel2"));
    auto* capaPanel2 = new QHBoxLayout(panel2);
    capaPanel2->setContentsMargins(4, 0, 4, 0);
    capaPanel2->addWidget(m_lblPanel2Imagen);
    capaPanel2->addWidget(m_lblPanel2, 1);
    stbCobros->addWidget(panel1);
    stbCobros->addWidget(panel2, 1);

    // The animated logo at the end of the toolbar, when the program folder holds it.
    m_Gif89 = crearEtiqueta(this, QStringLiteral("Gif89"));
    m_Gif89->setVisible(false);

    connect(m_tvwDatos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvwDatos_NodeClick(item); });
}

// ---------------------------------------------------------------------------------------------
// Loading and unloading

frmQMR* frmQMR::instancia()
{
    return VentanaUnica<frmQMR>::cargada();
}

frmQMR* frmQMR::Mostrar()
{
    setBuscadorVentanaPrincipal([]() -> VentanaPrincipal* { return VentanaUnica<frmQMR>::cargada(); });
    frmQMR* ventana = VentanaUnica<frmQMR>::cargar([] { return new frmQMR; }, [](frmQMR& nueva) { nueva.Form_Load(); });
    ventana->showMaximized();
    ventana->activateWindow();
    return ventana;
}

void frmQMR::Descargar()
{
    VentanaUnica<frmQMR>::descargar([](frmQMR& ventana) {
        ventana.m_descargando = true;
        ventana.m_TmrInactividad->stop();
        ventana.close();
    });
}

void frmQMR::InstalarEnLogon()
{
    frmLogon::setVentanaPrincipal({[] { Mostrar(); }, [] { Descargar(); }});
}

void frmQMR::RegistrarComandosPropios()
{
    static bool registrados = false;
    if (registrados)
        return;
    registrados = true;
    // The window's own commands run on the window that runs them.
    const auto propio = [](void (frmQMR::*metodo)()) {
        return [metodo](VentanaPrincipal& ventana) {
            if (auto* qmr = dynamic_cast<frmQMR*>(&ventana))
                (qmr->*metodo)();
        };
    };
    const auto importacion = [](ComandoImportacion tipo) {
        return [tipo](VentanaPrincipal& ventana) {
            auto* qmr = dynamic_cast<frmQMR*>(&ventana);
            EjecutarImportacion(tipo, qmr ? qmr->TmrInactividad() : nullptr);
        };
    };
    RegistrarComando(QStringLiteral("mnuArchivo_Cambio_Usuario"), propio(&frmQMR::mnuArchivo_Cambio_Usuario_Click));
    RegistrarComando(QStringLiteral("mnuArchivo_Salir"), propio(&frmQMR::mnuArchivo_Salir_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Mante_Ordenantes"), propio(&frmQMR::mnuHerram_Mante_Ordenantes_Click));
    RegistrarComando(QStringLiteral("mnuHerram_Mante_Beneficiarios"),
                     [](VentanaPrincipal& ventana) { AbrirMantenimientoBeneficiarios(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Config"), propio(&frmQMR::mnuHerram_Config_Click));
    RegistrarComando(QStringLiteral("INFORMES"),
                     [](VentanaPrincipal& ventana) { MostrarModal<frmElegirInforme>(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Informes_Ordenes"),
                     [](VentanaPrincipal& ventana) { MostrarModal<FrmInfOrdenes>(ventana.widget()); });
    RegistrarComando(QStringLiteral("mnuHerram_Informes_Benef"),
                     [](VentanaPrincipal& ventana) { MostrarModal<FrmInfBeneficiarios>(ventana.widget()); });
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
    RegistrarComando(QStringLiteral("mnuArchivo_Plantilla"), [](VentanaPrincipal& ventana) { AbrirCrearPlantilla(ventana.widget()); });
}

void frmQMR::Form_Load()
{
    try {
        if (glngInactivityTimer >= 1)
            m_TmrInactividad->start();
        else
            m_TmrInactividad->stop();
        new KeyPreview(this, [this](QKeyEvent* event) {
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
        if (QFileInfo::exists(gif)) {
            auto* espacio = new QWidget(m_tbrBarra);
            espacio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_tbrBarra->addWidget(espacio);
            auto* pelicula = new QMovie(gif, QByteArray(), m_Gif89);
            m_Gif89->setParent(m_tbrBarra);
            m_Gif89->setMovie(pelicula);
            m_tbrBarra->addWidget(m_Gif89)->setVisible(true);
            pelicula->start();
        }

        const EstadoComandos inicio = EstadoComandos::Inicio();
        CargaBotones(inicio);
        CargaMenus(inicio);

        if (numeroNodos() >= 1) {
            tvwDatos_NodeClick(nodo(1));
            OrdenarSpread(m_sprGrid[0], 2, true);
        }
        blnRemesasExpand = true;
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
        const QString tag = boton->property(kPropiedadTag).toString();
        if (!tag.isEmpty())
            boton->setToolTip(textoSinMarcas(TextoIdioma(tag.toInt())));
    }
    TraducirFormulario(this);
    CargarArbol();
}

void frmQMR::CargarArbol()
{
    // The root "REMESAS" (key "R"); the batches subsystem hangs one node per batch under it
    // (key "R" and the batch's id, picture 10), in the order of their descriptions.
    m_tvwDatos->clear();
    auto* raiz = new QTreeWidgetItem(m_tvwDatos, {kRaiz});
    raiz->setData(0, kRolClave, QStringLiteral("R"));
    raiz->setData(0, kRolImagen, 11);
    raiz->setIcon(0, m_ilsMoreIcons.value(11));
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
// Tree, modes and activation

QString frmQMR::SetlblMemo(const QString& strAux) const
{
    return LoadResString((QString::number(gintIdioma) + strAux).toInt());
}

QString frmQMR::lblMemo() const
{
    return m_lblMemo->text();
}

int frmQMR::intGet_Nivel_Nodo(const QTreeWidgetItem* nod) const
{
    if (!nod)
        return -1;
    return nod->data(0, kRolImagen).toInt() == 11 ? 0 : 1;
}

int frmQMR::numeroNodos() const
{
    int cuenta = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it)
        ++cuenta;
    return cuenta;
}

QTreeWidgetItem* frmQMR::nodo(int indice) const
{
    int actual = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it) {
        if (++actual == indice)
            return *it;
    }
    return nullptr;
}

int frmQMR::indiceDe(const QTreeWidgetItem* nod) const
{
    int actual = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it) {
        ++actual;
        if (*it == nod)
            return actual;
    }
    return 0;
}

void frmQMR::getLngnodeSelected(const QString& strKey)
{
    if (strKey.isEmpty())
        return;
    int actual = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it) {
        ++actual;
        if ((*it)->data(0, kRolClave).toString() == strKey) {
            lngNodeSeleccionado = actual;
            return;
        }
    }
}

void frmQMR::ActivarExpand()
{
    if (QTreeWidgetItem* raiz = nodo(1))
        raiz->setExpanded(blnRemesasExpand);
}

void frmQMR::CompExpand()
{
    QTreeWidgetItem* raiz = nodo(1);
    blnRemesasExpand = raiz && raiz->isExpanded();
}

void frmQMR::tvwDatos_NodeClick(QTreeWidgetItem* nod)
{
    const int nivel = intGet_Nivel_Nodo(nod);
    if (nivel < 0)
        return;
    m_sprGrid[0]->setVisible(true);
    m_sprGrid[1]->setVisible(false);
    if (nivel == 0) {
        Carga_Spr_remesas();
        m_lblRemSel->setText(m_lblMemo->text());
        m_lblMoneda->clear();
        m_lblPanel2Imagen->setPixmap(m_ilsMoreIcons.value(11).pixmap(16, 16));
    } else {
        mlngIdRemesa = nod->data(0, kRolClave).toString().mid(1).toInt();
        lngNodeSeleccionado = indiceDe(nod);
        Carga_Spr_ordenes();
        m_lblRemSel->setText(nod->text(0));
        m_lblPanel2Imagen->setPixmap(m_ilsMoreIcons.value(10).pixmap(16, 16));
        m_sprGrid[0]->setVisible(false);
        m_sprGrid[1]->setVisible(true);
    }
    m_lblPanel2->setText(nod->text(0));
    lngNodeSeleccionado = indiceDe(nod);
    m_tvwDatos->setCurrentItem(nod);
}

void frmQMR::Carga_Spr_remesas()
{
    // The batches subsystem fills the grid (one row per batch, by description); the mode, the
    // counts and the command states follow what the grid holds, the state of its first row
    // deciding the history commands.
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0116")));
    VaciaTotales();
    mlngIdRemesa = 0;
    EstadoComandos estado = EstadoComandos::SinRemesas();
    if (m_sprGrid[0]->maxRows() > 0) {
        const bool historico = m_sprGrid[0]->spreadModel()->row(0).estado.toInt() == int(EstadoRemesa::ConHistorico);
        estado = historico ? EstadoComandos::RemesaConHistorico() : EstadoComandos::RemesaSinHistorico();
    }
    CargaBotones(estado);
    CargaMenus(estado);
    m_sprGrid[0]->setVisible(true);
    m_sprGrid[1]->setVisible(false);
}

void frmQMR::Carga_Spr_ordenes()
{
    // The batches subsystem fills the grid with the orders of the current batch (mlngIdRemesa).
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0117")));
    VaciaTotales();
    const EstadoComandos estado = m_sprGrid[1]->maxRows() > 0 ? EstadoComandos::ConOrdenes() : EstadoComandos::SinOrdenes();
    CargaBotones(estado);
    CargaMenus(estado);
}

void frmQMR::VaciaTotales()
{
    MostrarTotales(TotalesRemesa());
}

TotalesRemesa frmQMR::Totales() const
{
    return {m_lblNumOrdenes->text().toInt(), m_lblTotalAct->text().toInt(), m_lblTotalDesac->text().toInt()};
}

void frmQMR::MostrarTotales(const TotalesRemesa& totales)
{
    m_lblNumOrdenes->setText(QString::number(totales.NumOrdenes));
    m_lblTotalAct->setText(QString::number(totales.Activos));
    m_lblTotalDesac->setText(QString::number(totales.Desactivos));
}

// ---------------------------------------------------------------------------------------------
// What other code asks of the window

void frmQMR::RecargarArbol()
{
    CompExpand();
    CargarArbol();
    ActivarExpand();
}

void frmQMR::SeleccionarRemesa(qint32 idRemesa)
{
    const QString clave = QStringLiteral("R%1").arg(idRemesa);
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it) {
        if ((*it)->data(0, kRolClave).toString() == clave) {
            tvwDatos_NodeClick(*it);
            return;
        }
    }
}

qint32 frmQMR::FilaRecordada(RejillaPrincipal rejilla) const
{
    return rejilla == RejillaPrincipal::Remesas ? lngRowSelRem : lngRowSelOrd;
}

void frmQMR::RecordarFila(RejillaPrincipal rejilla, qint32 fila)
{
    (rejilla == RejillaPrincipal::Remesas ? lngRowSelRem : lngRowSelOrd) = fila;
}

void frmQMR::RecordarBusqueda(const QString& texto, qint16 columna)
{
    strBusqueda = texto;
    ColElegida = columna;
    blnBusqueda = true;
}

void frmQMR::PararInactividad()
{
    m_TmrInactividad->stop();
    glngMinutosInactivo = 0;
}

void frmQMR::ReanudarInactividad()
{
    if (glngInactivityTimer <= 0)
        return;
    m_TmrInactividad->start();
    glngMinutosInactivo = 0;
}

void frmQMR::Form_Activate()
{
    ActivarExpand();
    if (lngNodeSeleccionado > numeroNodos())
        lngNodeSeleccionado = 0;
    if (lngNodeSeleccionado == 0)
        return;
    QTreeWidgetItem* seleccionado = nodo(lngNodeSeleccionado);
    const bool raiz = seleccionado->text(0) == kRaiz;
    m_sprGrid[0]->setVisible(raiz);
    m_sprGrid[1]->setVisible(!raiz);
    m_tvwDatos->setCurrentItem(seleccionado);
    if (!blnBusqueda)
        RefrescaGrid();
}

void frmQMR::RefrescaGrid()
{
    if (gblnOmitirRefresco) {
        gblnOmitirRefresco = false;
        return;
    }
    if (lngNodeSeleccionado == 0)
        return;
    if (nodo(lngNodeSeleccionado)->text(0) != kRaiz)
        Carga_Spr_ordenes();
    else
        Carga_Spr_remesas();
}

bool frmQMR::event(QEvent* event)
{
    const bool resultado = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && VentanaUnica<frmQMR>::esCargada(this))
        Form_Activate();
    else if (event->type() == QEvent::WindowDeactivate && VentanaUnica<frmQMR>::esCargada(this))
        CompExpand();
    return resultado;
}

// ---------------------------------------------------------------------------------------------
// Command states and dispatch

QAction* frmQMR::accion(const QString& strNombre) const
{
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

void frmQMR::HabilitarAccion(const QString& strNombre, bool blnFlag)
{
    // A toolbar button runs the command of its item.
    const FilaComando* fila = filaDe(strNombre);
    if (!fila)
        fila = filaDeClave(strNombre);
    const QString comando = fila ? QString::fromLatin1(fila->nombre) : strNombre;
    if (QAction* item = accion(strNombre))
        item->setEnabled(blnFlag && blnComandoRegistrado(comando));
}

void frmQMR::CargaBotones(const EstadoComandos& e)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.clave && fila.regla == Regla::Estado)
            HabilitarAccion(QString::fromLatin1(fila.clave), e.*fila.estado);
    }
}

void frmQMR::CargaMenus(const EstadoComandos& e)
{
    for (const FilaComando& fila : kComandos) {
        if (fila.tipo == Tipo::Boton || fila.regla != Regla::Estado)
            continue;
        const QString nombre = QString::fromLatin1(fila.nombre);
        HabilitarAccion(nombre, e.*fila.estado);
        if (!fila.visible)
            accion(nombre)->setVisible(false);
    }
    // Items that no state touches are there whenever their command is; then a submenu with
    // nothing to offer is disabled, and one with a flag follows it as well.
    for (const FilaComando& fila : kComandos) {
        if (fila.regla == Regla::Registrado)
            HabilitarAccion(QString::fromLatin1(fila.nombre), true);
    }
    for (const FilaComando& fila : kComandos) {
        if (fila.regla != Regla::Submenu)
            continue;
        QAction* submenu = accion(QString::fromLatin1(fila.nombre));
        bool alguno = false;
        for (const QAction* item : submenu->menu()->actions())
            alguno = alguno || item->isEnabled();
        submenu->setEnabled((!fila.estado || e.*fila.estado) && alguno);
    }
}

void frmQMR::EjecutarComando(const QString& strNombre)
{
    const FilaComando* fila = filaDe(strNombre);
    if (fila && fila->requiereFiltro && !gblnFiltroCaracteres) {
        MsgBox(QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"),
               Msg::OkOnly | Msg::Information, QStringLiteral("Exportación"));
        return;
    }
    EjecutarComandoRegistrado(strNombre, *this);
}

void frmQMR::tbrBarra_ButtonClick(QAction* boton)
{
    if (const FilaComando* fila = filaDeClave(boton->objectName()))
        EjecutarComando(QString::fromLatin1(fila->nombre));
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmQMR::mnuArchivo_Generar_Fich_Envio_Click()
{
    EjecutarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"));
}

void frmQMR::mnuArchivo_Cambio_Usuario_Click()
{
    if (MsgBox(LoadResString(10674) + QStringLiteral(" ") + LoadResString(10051), Msg::YesNo | Msg::Question,
               LoadResString(10675))
        != Msg::Yes)
        return;
    Descargar();
    gblnErrorInicio = false;
    frmLogon* logon = frmLogon::Cargar();
    if (gblnErrorInicio) {
        // Nothing to log on to: the program ends as when its first start fails.
        frmLogon::Descargar();
        FinalizarPrograma();
        return;
    }
    logon->setHelpContextID(8000);
    logon->show();
    logon->activateWindow();
}

void frmQMR::mnuArchivo_Salir_Click()
{
    if (MsgBox(LoadResString(10676), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
        return;
    CerrarConexionYCompactar();
    Descargar();
    FinalizarPrograma();
}

void frmQMR::mnuHerram_Mante_Ordenantes_Click()
{
    // Opened only with a list of valid account types; the list's reader tells why there is none.
    try {
        AbrirMantenimientoOrdenantes(this);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Critical, windowTitle());
    }
}

void frmQMR::mnuHerram_Config_Click()
{
    const QPointer<FrmConfiguracion> ventana = new FrmConfiguracion(this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->exec();
}

void frmQMR::mnuHerram_Compact_Click()
{
    CompactarBBDD(QString());
}

void frmQMR::mnuHerram_Reparar_Click()
{
    CompactarBBDD(QStringLiteral("R"));
}

void frmQMR::mnuHerram_CopiaSegur_Click()
{
    CopiaSeguridadBBDD();
}

void frmQMR::mnuAyuda_Ayuda_Click()
{
    const QString fichero = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quelmar.chm"));
    if (!QFileInfo::exists(fichero) || !QDesktopServices::openUrl(QUrl::fromLocalFile(fichero)))
        MsgBox(LoadResString(10815), Msg::OkOnly | Msg::Information, LoadResString(10675));
}

void frmQMR::mnuAyuda_AcercaDe_Click()
{
    const QPointer<frmAbout> ventana = new frmAbout(this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->exec();
}

// ---------------------------------------------------------------------------------------------
// Exits and idle watch

void frmQMR::closeEvent(QCloseEvent* event)
{
    if (m_descargando) {
        QuitarGanchoRaton(glngInactivityTimer);
        event->accept();
        return;
    }
    if (MsgBox(LoadResString(10676), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    TerminarSesion();
}

void frmQMR::TerminarSesion()
{
    CerrarConexionYCompactar();
    VentanaUnica<frmQMR>::olvidar(this);
    m_descargando = true;
    m_TmrInactividad->stop();
    deleteLater();
    QuitarGanchoRaton(glngInactivityTimer);
    FinalizarPrograma();
}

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
    if (gblnActividad) {
        glngMinutosInactivo = 0;
        gblnActividad = false;
        return;
    }
    const QPointer<frmQMR> self(this);
    m_TmrInactividad->stop();
    if (FrmCerrarApp::Mostrar(this) == -1) {
        if (self)
            CierreInactividad();
        return;
    }
    if (self && !blnProgramaFinalizado())
        m_TmrInactividad->start();
}

void frmQMR::CierreInactividad()
{
    FrmCerrarApp::Descargar();
    DescargarVentanas({this});
    CerrarConexionYCompactar();
    if (!gblnModificandoOrden)
        Descargar();
    QuitarGanchoRaton(glngInactivityTimer);
    VentanaUnica<frmQMR>::olvidar(this);
    FinalizarPrograma();
}
