#include "mainwindow/frmQMR.h"
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "catalogs/ImportacionCatalogos.h"

#include "core/BBDDFichero.h"
#include "core/Formularios.h"
#include "core/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/KeyPreview.h"
#include "core/SpreadGrid.h"
#include "core/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/frmAbout.h"
#include "logon/CUsuariosCtrl.h"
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

QPointer<frmQMR> g_instancia;

QHash<QString, frmQMR::Comando>& comandosRegistrados()
{
    static QHash<QString, frmQMR::Comando> comandos;
    return comandos;
}

// The toolbar, button by button: key, tooltip code, visible. An empty key is a separator.
struct BotonBarra
{
    const char* clave;
    int codigo;
    bool visible;
};

constexpr BotonBarra kBotones[] = {
    {"EXPORTAR", 501, true},   {"IMPORTAR", 502, true},        {"", 0, true},
    {"NUEVO", 511, true},      {"BORRAR", 512, true},          {"EDITAR", 513, true},
    {"ALTAS_M", 0, false},     {"EDITAR_M", 514, true},        {"CAMBIO_MONEDA", 0, false},
    {"", 0, true},             {"BENEFICIARIOS", 534, true},   {"ORDENANTES", 535, true},
    {"", 0, true},             {"ON", 515, true},              {"OFF", 516, true},
    {"", 0, true},             {"INFORMES", 531, true},        {"", 0, true},
    {"EUROCALCULADORA", 536, false}, {"", 0, false},           {"HISTORICOS", 537, true},
    {"BUSCAR", 517, true},     {"AYUDA", 551, true},           {"", 0, true},
    {"USUARIO", 508, true},    {"SALIR", 509, true},
};

// The command of each toolbar key, in the order the keys are compared.
struct ComandoBarra
{
    const char* clave;
    const char* comando;
};

constexpr ComandoBarra kComandosBarra[] = {
    {"EXPORTAR", "mnuArchivo_Generar_Fich_Envio"},
    {"IMPORTAR", "mnuArchivo_Importar_CSB"},
    {"NUEVO", "mnuEdicion_Alta"},
    {"BORRAR", "mnuEdicion_Baja"},
    {"EDITAR", "mnuEdicion_Modificacion"},
    {"EDITAR_M", "mnuEdicion_ModiMasivas"},
    {"BENEFICIARIOS", "mnuHerram_Mante_Beneficiarios"},
    {"ORDENANTES", "mnuHerram_Mante_Ordenantes"},
    {"ON", "mnuEdicion_Activar"},
    {"OFF", "mnuEdicion_Desactivar"},
    {"INFORMES", "INFORMES"},
    {"HISTORICOS", "mnuHerram_Historicos"},
    {"BUSCAR", "mnuEdicion_Buscar"},
    {"AYUDA", "mnuAyuda_Ayuda"},
    {"USUARIO", "mnuArchivo_Cambio_Usuario"},
    {"SALIR", "mnuArchivo_Salir"},
};

// The menu icons, by icon key.
struct IconoMenu
{
    const char* clave;
    const char* menu;
};

constexpr IconoMenu kIconosMenu[] = {
    {"EXPORTAR", "mnuArchivo_Generar_Fich_Envio"},
    {"IMPORTAR", "mnuArchivo_Importar_CSB"},
    {"IMPORTAR", "mnuArchivo_Importar_BeneCSB"},
    {"IMPORTAR", "mnuArchivo_ImpSec"},
    {"USUARIO", "mnuArchivo_Cambio_Usuario"},
    {"SALIR", "mnuArchivo_Salir"},
    {"NUEVO", "mnuEdicion_Alta"},
    {"BORRAR", "mnuEdicion_Baja"},
    {"EDITAR", "mnuEdicion_Modificacion"},
    {"MASIVO", "mnuEdicion_ModiMasivas"},
    {"ON", "mnuEdicion_Activar"},
    {"OFF", "mnuEdicion_Desactivar"},
    {"BUSCAR", "mnuEdicion_Buscar"},
    {"INFORME", "mnuHerram_Informes"},
    {"INFORME", "mnuHerram_Informes_Ordenes"},
    {"INFORME", "mnuHerram_Informes_Benef"},
    {"BENEFICIARIOS", "mnuHerram_Mante_Beneficiarios"},
    {"ORDENANTES", "mnuHerram_Mante_Ordenantes"},
    {"HISTORICO", "mnuHerram_Historicos"},
    {"AYUDA", "mnuAyuda_Ayuda"},
};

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

QLabel* etiqueta(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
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

    m_comandos = {
        {QStringLiteral("mnuArchivo_Generar_Fich_Envio"), [this] { mnuArchivo_Generar_Fich_Envio_Click(); }},
        {QStringLiteral("mnuArchivo_Cambio_Usuario"), [this] { mnuArchivo_Cambio_Usuario_Click(); }},
        {QStringLiteral("mnuArchivo_Salir"), [this] { mnuArchivo_Salir_Click(); }},
        {QStringLiteral("mnuHerram_Mante_Ordenantes"), [this] { mnuHerram_Mante_Ordenantes_Click(); }},
        {QStringLiteral("mnuHerram_Mante_Beneficiarios"), [this] { AbrirMantenimientoBeneficiarios(this); }},
        {QStringLiteral("mnuHerram_Config"), [this] { mnuHerram_Config_Click(); }},
        {QStringLiteral("INFORMES"), [this] { MostrarModal<frmElegirInforme>(this); }},
        {QStringLiteral("mnuHerram_Informes_Ordenes"), [this] { MostrarModal<FrmInfOrdenes>(this); }},
        {QStringLiteral("mnuHerram_Informes_Benef"), [this] { MostrarModal<FrmInfBeneficiarios>(this); }},
        {QStringLiteral("mnuHerram_ImpDiv"), [this] { EjecutarImportacion(ComandoImportacion::Divisas, m_TmrInactividad); }},
        {QStringLiteral("mnuHerram_ImpUser"), [this] { EjecutarImportacion(ComandoImportacion::Usuarios, m_TmrInactividad); }},
        {QStringLiteral("mnuHerram_ImpPaises"), [this] { EjecutarImportacion(ComandoImportacion::Paises, m_TmrInactividad); }},
        {QStringLiteral("mnuHerram_ImpOficinasHV"),
         [this] { EjecutarImportacion(ComandoImportacion::OficinasHV, m_TmrInactividad); }},
        {QStringLiteral("mnuHerram_ImpFavoritos"),
         [this] { EjecutarImportacion(ComandoImportacion::Favoritos, m_TmrInactividad); }},
        {QStringLiteral("mnuHerram_Compact"), [this] { mnuHerram_Compact_Click(); }},
        {QStringLiteral("mnuHerram_Reparar"), [this] { mnuHerram_Reparar_Click(); }},
        {QStringLiteral("mnuHerram_CopiaSegur"), [this] { mnuHerram_CopiaSegur_Click(); }},
        {QStringLiteral("mnuAyuda_Ayuda"), [this] { mnuAyuda_Ayuda_Click(); }},
        {QStringLiteral("mnuAyuda_AcercaDe"), [this] { mnuAyuda_AcercaDe_Click(); }},
    };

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
    QMenu* mnuArchivo = nuevoMenu(nullptr, QStringLiteral("mnuArchivo"), 0, QStringLiteral("&Archivo"));
    nuevaAccion(mnuArchivo, QStringLiteral("mnuArchivo_Generar_Fich_Envio"), 501);
    nuevaAccion(mnuArchivo, QStringLiteral("mnuArchivo_Importar_CSB"), 502);
    nuevaAccion(mnuArchivo, QStringLiteral("mnuArchivo_Importar_BeneCSB"), 503);
    QMenu* mnuArchivo_ImpSec = nuevoMenu(mnuArchivo, QStringLiteral("mnuArchivo_ImpSec"), 504);
    nuevaAccion(mnuArchivo_ImpSec, QStringLiteral("mnuArchivo_ImportarDatos"), 0, QStringLiteral("Importacion Secuencial"));
    nuevaAccion(mnuArchivo_ImpSec, QStringLiteral("mnuArchivo_Plantilla"), 0, QStringLiteral("Elaborar Plantilla"));
    mnuArchivo->addSeparator();
    nuevaAccion(mnuArchivo, QStringLiteral("mnuArchivo_Cambio_Usuario"), 508);
    nuevaAccion(mnuArchivo, QStringLiteral("mnuArchivo_Salir"), 509);

    QMenu* mnuEdicion = nuevoMenu(nullptr, QStringLiteral("mnuEdicion"), 0, QStringLiteral("&Edición"));
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Alta"), 511);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Baja"), 512);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Modificacion"), 513);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_AMasivas"), 0, QStringLiteral("A&ltas masivas"))->setVisible(false);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_ModiMasivas"), 514);
    nuevaAccion(mnuEdicion, QStringLiteral("mnu_Cambio_Moneda"), 0, QStringLiteral("Cambio Moneda"))->setVisible(false);
    mnuEdicion->addSeparator();
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Activar"), 515);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Desactivar"), 516);
    mnuEdicion->addSeparator();
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_Buscar"), 517);
    nuevaAccion(mnuEdicion, QStringLiteral("mnuEdicion_BuscarSig"), 518)->setShortcut(QKeySequence(Qt::Key_F3));

    QMenu* mnuHerram = nuevoMenu(nullptr, QStringLiteral("mnuHerram"), 530);
    QMenu* mnuHerram_Informes = nuevoMenu(mnuHerram, QStringLiteral("mnuHerram_Informes"), 531);
    nuevaAccion(mnuHerram_Informes, QStringLiteral("mnuHerram_Informes_Ordenes"), 532);
    nuevaAccion(mnuHerram_Informes, QStringLiteral("mnuHerram_Informes_Benef"), 533);
    mnuHerram->addSeparator();
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_Mante_Beneficiarios"), 534);
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_Mante_Ordenantes"), 535);
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_Eurocalc"), 536)->setVisible(false);
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_Historicos"), 537);
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_ConsultaLog"), 538);
    mnuHerram->addSeparator();
    nuevaAccion(mnuHerram, QStringLiteral("mnuHerram_Config"), 539);
    QMenu* mnuHerram_ImpFile = nuevoMenu(mnuHerram, QStringLiteral("mnuHerram_ImpFile"), 0, QStringLiteral("Importación de &Ficheros"));
    nuevaAccion(mnuHerram_ImpFile, QStringLiteral("mnuHerram_ImpDiv"), 0, QStringLiteral("de &Divisas"));
    nuevaAccion(mnuHerram_ImpFile, QStringLiteral("mnuHerram_ImpUser"), 0, QStringLiteral("de &Usuarios"));
    nuevaAccion(mnuHerram_ImpFile, QStringLiteral("mnuHerram_ImpPaises"), 0, QStringLiteral("de &Países"));
    nuevaAccion(mnuHerram_ImpFile, QStringLiteral("mnuHerram_ImpOficinasHV"), 0, QStringLiteral("de &Oficinas HV"));
    nuevaAccion(mnuHerram_ImpFile, QStringLiteral("mnuHerram_ImpFavoritos"), 0, QStringLiteral("de &Favoritos"));
    QMenu* mnuHerram_HerramBD = nuevoMenu(mnuHerram, QStringLiteral("mnuHerram_HerramBD"), 0, QStringLiteral("Herramientas de la BD"));
    nuevaAccion(mnuHerram_HerramBD, QStringLiteral("mnuHerram_Compact"), 0, QStringLiteral("Com&pactar Base de datos"));
    nuevaAccion(mnuHerram_HerramBD, QStringLiteral("mnuHerram_Reparar"), 0, QStringLiteral("&Reparar Base de datos"));
    nuevaAccion(mnuHerram_HerramBD, QStringLiteral("mnuHerram_CopiaSegur"), 0, QStringLiteral("&Copia de Seguridad"));
    // The language menu is kept, hidden: the program speaks Spanish only.
    QMenu* mnuIdioma = nuevoMenu(mnuHerram, QStringLiteral("mnuIdioma"), 0, QStringLiteral("Idioma"));
    nuevaAccion(mnuIdioma, QStringLiteral("mnuIdioma_Esp"), 0, QStringLiteral("Español"));
    nuevaAccion(mnuIdioma, QStringLiteral("mnuIdioma_Ing"), 0, QStringLiteral("Inglés"));
    nuevaAccion(mnuIdioma, QStringLiteral("mnuIdioma_Cat"), 0, QStringLiteral("Catalán"));
    mnuIdioma->menuAction()->setVisible(false);

    QMenu* mnuAyuda = nuevoMenu(nullptr, QStringLiteral("mnuAyuda"), 0, QStringLiteral("A&yuda"));
    nuevaAccion(mnuAyuda, QStringLiteral("mnuAyuda_Ayuda"), 551);
    nuevaAccion(mnuAyuda, QStringLiteral("mnuAyuda_Primera_Ejec"), 0, QStringLiteral("Primera ejecución"))->setVisible(false);
    nuevaAccion(mnuAyuda, QStringLiteral("mnuAyuda_AcercaDe"), 553);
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
    for (const BotonBarra& boton : kBotones) {
        ++indice;
        const QString clave = QString::fromLatin1(boton.clave);
        QAction* accion = clave.isEmpty() ? m_tbrBarra->addSeparator() : m_tbrBarra->addAction(m_ilsIcons.value(clave), clave);
        accion->setProperty("index", indice);
        accion->setVisible(boton.visible);
        if (clave.isEmpty())
            continue;
        accion->setObjectName(clave);
        if (clave == QLatin1String("ALTAS_M"))
            accion->setText(QStringLiteral("Altas Masivas"));
        if (boton.codigo > 0)
            accion->setProperty(kPropiedadTag, QStringLiteral("%1").arg(boton.codigo, 4, 10, QLatin1Char('0')));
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
    auto* imgLogo = etiqueta(izquierda, QStringLiteral("imgLogo"));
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

    m_lblRemSel = etiqueta(picVarios, QStringLiteral("lblRemSel"), QStringLiteral("Remesas "));
    QFont titulo = m_lblRemSel->font();
    titulo.setBold(true);
    titulo.setPointSize(12);
    m_lblRemSel->setFont(titulo);
    QPalette blanco = m_lblRemSel->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    m_lblRemSel->setPalette(blanco);
    m_lblMemo = etiqueta(picVarios, QStringLiteral("lblMemo"));
    m_lblMemo->setVisible(false);
    m_lblMoneda = etiqueta(picVarios, QStringLiteral("lblMoneda"));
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
        auto* campo = etiqueta(fraTotales, QStringLiteral("lblCampo"));
        campo->setProperty("index", indice);
        campo->setProperty(kPropiedadTag, QString::fromLatin1(codigo));
        campo->setAlignment(Qt::AlignCenter);
        auto* valor = etiqueta(fraTotales, nombre, QStringLiteral("0"));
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
    auto* panel1 = etiqueta(stbCobros, QStringLiteral("stbCobros_Panel1"), QStringLiteral("Elemento Seleccionado :"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    auto* panel2 = new QFrame(stbCobros);
    panel2->setFrameShape(QFrame::Panel);
    panel2->setFrameShadow(QFrame::Sunken);
    m_lblPanel2Imagen = etiqueta(panel2, QStringLiteral("stbCobros_Panel2Imagen"));
    m_lblPanel2 = etiqueta(panel2, QStringLiteral("stbCobros_Panel2"));
    auto* capaPanel2 = new QHBoxLayout(panel2);
    capaPanel2->setContentsMargins(4, 0, 4, 0);
    capaPanel2->addWidget(m_lblPanel2Imagen);
    capaPanel2->addWidget(m_lblPanel2, 1);
    stbCobros->addWidget(panel1);
    stbCobros->addWidget(panel2, 1);

    // The animated logo at the end of the toolbar, when the program folder holds it.
    m_Gif89 = etiqueta(this, QStringLiteral("Gif89"));
    m_Gif89->setVisible(false);

    connect(m_tvwDatos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvwDatos_NodeClick(item); });
}

// ---------------------------------------------------------------------------------------------
// Loading and unloading

frmQMR* frmQMR::instancia()
{
    return g_instancia.data();
}

frmQMR* frmQMR::Mostrar()
{
    frmQMR* ventana = g_instancia.data();
    if (!ventana) {
        ventana = new frmQMR;
        g_instancia = ventana;
        ventana->Form_Load();
    }
    ventana->showMaximized();
    ventana->activateWindow();
    return ventana;
}

void frmQMR::Descargar()
{
    frmQMR* ventana = g_instancia.data();
    if (!ventana)
        return;
    g_instancia = nullptr;
    ventana->m_descargando = true;
    ventana->m_TmrInactividad->stop();
    ventana->close();
    ventana->deleteLater();
}

void frmQMR::RegistrarComando(const QString& strNombre, Comando comando)
{
    if (comando)
        comandosRegistrados().insert(strNombre, std::move(comando));
    else
        comandosRegistrados().remove(strNombre);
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
    for (const IconoMenu& par : kIconosMenu) {
        if (QAction* item = accion(QString::fromLatin1(par.menu)))
            item->setIcon(m_ilsIcons.value(QString::fromLatin1(par.clave)));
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
    // counts and the command states follow what the grid holds, its first row deciding the
    // history commands.
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0116")));
    VaciaTotales();
    mlngIdRemesa = 0;
    EstadoComandos estado = EstadoComandos::SinRemesas();
    if (m_sprGrid[0]->maxRows() > 0) {
        const QVariant imagen = m_sprGrid[0]->spreadModel()->cellValue(0, 0);
        const bool historico = imagen.canConvert<QIcon>()
                               && imagen.value<QIcon>().cacheKey() == m_ilsMoreIcons.value(1).cacheKey();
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
    m_lblNumOrdenes->setText(QStringLiteral("0"));
    m_lblTotalAct->setText(QStringLiteral("0"));
    m_lblTotalDesac->setText(QStringLiteral("0"));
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
    if (event->type() == QEvent::WindowActivate && g_instancia == this)
        Form_Activate();
    else if (event->type() == QEvent::WindowDeactivate && g_instancia == this)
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

bool frmQMR::blnComandoDisponible(const QString& strNombre) const
{
    if (strNombre == QLatin1String("mnuArchivo_Generar_Fich_Envio"))
        return comandosRegistrados().contains(strNombre);
    return m_comandos.contains(strNombre) || comandosRegistrados().contains(strNombre);
}

void frmQMR::HabilitarAccion(const QString& strNombre, bool blnFlag)
{
    // A toolbar button runs the command of its key.
    QString comando = strNombre;
    for (const ComandoBarra& par : kComandosBarra) {
        if (strNombre == QLatin1String(par.clave))
            comando = QString::fromLatin1(par.comando);
    }
    if (QAction* item = accion(strNombre))
        item->setEnabled(blnFlag && blnComandoDisponible(comando));
}

void frmQMR::CargaBotones(const EstadoComandos& e)
{
    const std::pair<const char*, bool> botones[] = {
        {"EXPORTAR", e.blnExportar},         {"IMPORTAR", e.blnImportar},     {"NUEVO", e.blnAlta},
        {"BORRAR", e.blnBaja},               {"EDITAR", e.blnModificacion},   {"EDITAR_M", e.blnModifMasiva},
        {"CAMBIO_MONEDA", e.blnCambiamoneda}, {"BENEFICIARIOS", e.blnBeneficiarios}, {"ORDENANTES", e.blnOrdenantes},
        {"ON", e.blnMarcar},                 {"OFF", e.blnDesmarcar},         {"INFORMES", e.blnInformes},
        {"EUROCALCULADORA", e.blnEurocalc},  {"HISTORICOS", e.blnHistoricos}, {"BUSCAR", e.blnBuscar},
        {"AYUDA", e.blnAyuda},               {"USUARIO", e.blnUsuario},       {"SALIR", e.blnSalir},
    };
    for (const auto& [clave, flag] : botones)
        HabilitarAccion(QString::fromLatin1(clave), flag);
}

void frmQMR::CargaMenus(const EstadoComandos& e)
{
    const std::pair<const char*, bool> items[] = {
        {"mnuArchivo_Generar_Fich_Envio", e.blnExportar},
        {"mnuArchivo_Importar_BeneCSB", e.blnImportar},
        {"mnuArchivo_Importar_CSB", e.blnImportar},
        {"mnuEdicion_Alta", e.blnAlta},
        {"mnuEdicion_Baja", e.blnBaja},
        {"mnuEdicion_Modificacion", e.blnModificacion},
        {"mnuEdicion_ModiMasivas", e.blnModifMasiva},
        {"mnuHerram_Mante_Beneficiarios", e.blnBeneficiarios},
        {"mnuHerram_Mante_Ordenantes", e.blnOrdenantes},
        {"mnuEdicion_Activar", e.blnMarcar},
        {"mnuEdicion_Desactivar", e.blnDesmarcar},
        {"mnuHerram_Eurocalc", e.blnEurocalc},
        {"mnuHerram_Historicos", e.blnHistoricos},
        {"mnuEdicion_Buscar", e.blnBuscar},
        {"mnuEdicion_BuscarSig", e.blnBuscar},
        {"mnuAyuda_Ayuda", e.blnAyuda},
        {"mnuArchivo_Cambio_Usuario", e.blnUsuario},
        {"mnuArchivo_Salir", e.blnSalir},
        {"mnu_Cambio_Moneda", e.blnCambioMoneda},
    };
    for (const auto& [nombre, flag] : items)
        HabilitarAccion(QString::fromLatin1(nombre), flag);
    accion(QStringLiteral("mnu_Cambio_Moneda"))->setVisible(false);
    ActualizarSubmenus(e.blnInformes);
}

void frmQMR::ActualizarSubmenus(bool blnInformes)
{
    // Items that no state touches are there whenever their command is.
    const char* const siempre[] = {
        "mnuArchivo_ImportarDatos", "mnuArchivo_Plantilla", "mnuHerram_ConsultaLog",   "mnuHerram_Config",
        "mnuHerram_ImpDiv",         "mnuHerram_ImpUser",    "mnuHerram_ImpPaises",     "mnuHerram_ImpOficinasHV",
        "mnuHerram_ImpFavoritos",   "mnuHerram_Compact",    "mnuHerram_Reparar",       "mnuHerram_CopiaSegur",
        "mnuAyuda_AcercaDe",        "mnuHerram_Informes_Ordenes", "mnuHerram_Informes_Benef",
    };
    for (const char* nombre : siempre)
        HabilitarAccion(QString::fromLatin1(nombre), true);
    // A submenu with nothing to offer is disabled; the reports submenu follows its state as well.
    const std::pair<const char*, bool> submenus[] = {
        {"mnuArchivo_ImpSec", true}, {"mnuHerram_ImpFile", true}, {"mnuHerram_HerramBD", true}, {"mnuHerram_Informes", blnInformes},
    };
    for (const auto& [nombre, flag] : submenus) {
        QAction* submenu = accion(QString::fromLatin1(nombre));
        bool alguno = false;
        for (const QAction* item : submenu->menu()->actions())
            alguno = alguno || item->isEnabled();
        submenu->setEnabled(flag && alguno);
    }
}

void frmQMR::EjecutarComando(const QString& strNombre)
{
    if (const auto interno = m_comandos.find(strNombre); interno != m_comandos.end()) {
        (*interno)();
        return;
    }
    const auto registrado = comandosRegistrados().find(strNombre);
    if (registrado != comandosRegistrados().end())
        (*registrado)(*this);
}

void frmQMR::tbrBarra_ButtonClick(QAction* boton)
{
    const QString clave = boton->objectName();
    for (const ComandoBarra& par : kComandosBarra) {
        if (clave == QLatin1String(par.clave)) {
            EjecutarComando(QString::fromLatin1(par.comando));
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmQMR::mnuArchivo_Generar_Fich_Envio_Click()
{
    if (!gblnFiltroCaracteres) {
        MsgBox(QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"),
               Msg::OkOnly | Msg::Information, QStringLiteral("Exportación"));
        return;
    }
    const auto exportar = comandosRegistrados().find(QStringLiteral("mnuArchivo_Generar_Fich_Envio"));
    if (exportar != comandosRegistrados().end())
        (*exportar)(*this);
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
    if (g_instancia == this)
        g_instancia = nullptr;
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
    if (g_instancia == this)
        g_instancia = nullptr;
    FinalizarPrograma();
}
