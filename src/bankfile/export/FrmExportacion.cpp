/*
 * Runs the window that writes chosen payment batches to a send file. Loading fills the batch grid
 * and the payer remembered from an earlier run; choosing batches, an account, a date and options
 * only changes the window, and Generar reads it back, checks it step by step and hands it to
 * CExportImport. The writer reports through Sink, which updates the widgets and lets events
 * through, so m_blnGenerando has to block closing and a second run meanwhile. Inactivity control
 * is stopped when a run begins and resumed when it ends.
 */
#include "bankfile/export/FrmExportacion.h"

#include "bankfile/export/CExportImport.h"
#include "bankfile/export/frmEnvioHalvern.h"
#include "beneficiaries/CBeneficiariosCtrl.h"
#include "catalogs/FrmBusquedas.h"
#include "core/Clock.h"
#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/CajaIncidencias.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "orders/CRemesasCtrl.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/frmMantenimientoOrdenantes.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloExportacion = QStringLiteral("Exportación");
// What the incidence box says after a Generar that wrote nothing.
const QString kNingunFichero = QStringLiteral("No se ha generado ningún fichero de envío.");

// The property that holds a frame's top in the window's design units (twips): the two layouts of
// the office frame.
constexpr char kPropiedadTop[] = "Top";

// Holds the search opener shared by all instances of the window. It is returned by reference so
// that setBuscador can replace it, and it is created on the first call.
AbrirBusqueda& buscador()
{
    static AbrirBusqueda abrir = strElegirEnBusquedas;
    return abrir;
}

// Works like buscador(), but its callers run it without testing it, so whatever is put here must
// be callable.
std::function<void(QWidget*)>& mantenimientoOrdenantes()
{
    static std::function<void(QWidget*)> abrir = [](QWidget* parent) { MostrarMantenimientoOrdenantes(parent); };
    return abrir;
}

QLineEdit* cajaBloqueada(QWidget* parent, const QString& name, int maxLength, int ancho, bool fija = false)
{
    QLineEdit* caja = crearCaja(parent, name, maxLength, ancho, fija);
    caja->setReadOnly(true);
    return caja;
}

// A number in the "###,###" form: groups of three with the locale's thousands separator; 0 is "".
QString strMiles(qint64 numero)
{
    if (numero == 0)
        return {};
    // The sign is set aside while grouping, so that a separator can't end up right after it.
    QString digitos = QString::number(numero < 0 ? -numero : numero);
    const QString separador = strSeparadorMiles();
    // Going from right to left keeps the positions still to be used valid: 1234567 gets a
    // separator at 4, then at 1, giving 1, 234 and 567. The i > 0 test keeps one from being put
    // before the first digit of 123.
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, separador);
    return numero < 0 ? u'-' + digitos : digitos;
}

// The minute counter goes to zero even when there is no main window, so minutes gathered before a
// run are not carried into it.
void pararInactividad()
{
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->PararInactividad();
    glngMinutosInactivo = 0;
}

void reanudarInactividad()
{
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->ReanudarInactividad();
    glngMinutosInactivo = 0;
}

} // namespace

// What the writer tells the window.
class FrmExportacion::Sink : public ExportacionSink
{
public:
    // Keeps only a reference: the window owns the sink through m_sink and so outlives it.
    explicit Sink(FrmExportacion& frm)
        : m_frm(frm)
    {
    }

    void TxtRutaExport(const QString& strRuta) override { m_frm.m_TxtRutaExport->setText(strRuta); }
    void TxtRutaHist(const QString& strRuta) override { m_frm.m_TxtRutaHist->setText(strRuta); }
    void txtIncidencias(const QString& strTexto) override
    {
        QPlainTextEdit* caja = m_frm.m_txtIncidencias;
        // Text is inserted at the cursor, and even in a read-only box the user may have moved it
        // or selected something; going to the end first makes this an append.
        caja->moveCursor(QTextCursor::End);
        // The box shows the writer's CR LF line ends as its own line breaks.
        caja->insertPlainText(QString(strTexto).replace(kCrLf, QStringLiteral("\n")));
        caja->verticalScrollBar()->setValue(caja->verticalScrollBar()->maximum());
    }
    void ProgressBar1(int intValor) override { m_frm.m_ProgressBar1->setValue(intValor); }
    int MsgBox(const QString& strTexto, int intEstilo, const QString& strTitulo) override
    {
        // The :: is needed: without it the call would find this same method and recurse without
        // end.
        return ::MsgBox(strTexto, intEstilo, strTitulo);
    }
    // Lets the window repaint and the cancel click arrive while the writer works. Other clicks
    // arrive as well, which is why EstadoGenerando disables the buttons that would disturb a run.
    void DoEvents() override { QCoreApplication::processEvents(); }

private:
    FrmExportacion& m_frm;
};

void FrmExportacion::setBuscador(AbrirBusqueda abrir)
{
    // An empty function is accepted: cmdSelOficina_Click then behaves as if nothing had been
    // chosen.
    buscador() = std::move(abrir);
}

void FrmExportacion::setMantenimientoOrdenantes(std::function<void(QWidget*)> abrir)
{
    mantenimientoOrdenantes() = std::move(abrir);
}

// Builds the widgets, then the layouts, then the connections, and calls Form_Load last, because
// loading already sets the widgets and relies on their signals. The sink is made before the
// widgets exist, which works because its constructor does nothing but store the reference.
FrmExportacion::FrmExportacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sink(std::make_unique<Sink>(*this))
{
    setObjectName(QStringLiteral("FrmExportacion"));
    setProperty(kPropiedadTag, QStringLiteral("1265"));

    // Paths
    m_TxtRutaExport = cajaBloqueada(this, QStringLiteral("TxtRutaExport"), 32767, 50);
    m_TxtRutaHist = cajaBloqueada(this, QStringLiteral("TxtRutaHist"), 32767, 50);
    QLabel* LblRutaExport = crearEtiqueta(this, QStringLiteral("LblRutaExport"), nullptr, nullptr,
                                          QStringLiteral("Ruta Exportación:"));
    QLabel* LblRutaHist = crearEtiqueta(this, QStringLiteral("LblRutaHist"), nullptr, nullptr,
                                        QStringLiteral("Ruta Histórico:"));
    QPushButton* CmdBuscarFichero = crearBotonSeleccion(this, QStringLiteral("CmdBuscarFichero"));
    CmdBuscarFichero->setToolTip(QStringLiteral("Seleccionar Fichero"));

    // Batches
    m_SprRemesas = new SpreadGrid(this);
    m_SprRemesas->setObjectName(QStringLiteral("SprRemesas"));
    // The cells that CargaSprRemesas builds must follow this order: type, description, batch id.
    m_SprRemesas->setColumns({
        {QStringLiteral("Tipo")},
        {QStringLiteral("0116")},
        {QString(), SpreadCellType::Text, true},
    });
    m_SprRemesas->horizontalHeader()->setStretchLastSection(true);
    m_SprRemesas->setColumnWidth(0, m_SprRemesas->fontMetrics().horizontalAdvance(QStringLiteral("TRANSFERENCIAS")) + 16);
    // The batches written are the highlighted ones; the grid itself picks none.
    m_SprRemesas->setCommandsOnHighlightedRows(true);
    m_txtBuscar = crearCaja(this, QStringLiteral("txtBuscar"), 255, 20);
    m_CmdBuscar = crearBoton(this, QStringLiteral("CmdBuscar"), "0124", false);

    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_TxtOrdenes = cajaBloqueada(Frame1, QStringLiteral("TxtOrdenes"), 20, 10);
    m_TxtOrdenes->setAlignment(Qt::AlignRight);
    QLabel* LblOrdenes = crearEtiqueta(Frame1, QStringLiteral("LblOrdenes"), nullptr, nullptr,
                                       QStringLiteral("Nº de Documentos"));

    // Charge detail
    m_FraCargo = crearMarco(this, QStringLiteral("FraCargo"), "0044");
    m_OptDetalleCargo0 = crearOpcion(m_FraCargo, QStringLiteral("OptDetalleCargo_0"), "1204");
    m_OptDetalleCargo1 = crearOpcion(m_FraCargo, QStringLiteral("OptDetalleCargo_1"), "1205");
    // A hidden label used as storage: it holds the chosen charge detail as "0" or "1", which
    // Generar passes to the writer.
    m_lblDetCargo = new QLabel(this);
    m_lblDetCargo->setObjectName(QStringLiteral("lblDetCargo"));
    m_lblDetCargo->hide();

    // Office of collection
    m_fraoficinaHv = crearMarco(this, QStringLiteral("fraoficinaHv"));
    m_chkOficina = crearCasilla(m_fraoficinaHv, QStringLiteral("chkOficina"));
    m_chkOficina->setText(QStringLiteral("Recoger en una oficina Halvern"));
    m_txtOficinaHv = crearCaja(m_fraoficinaHv, QStringLiteral("txtOficinaHv"), 4, 5, true);
    m_cmdSelOficina = crearBotonSeleccion(m_fraoficinaHv, QStringLiteral("cmdSelOficina"));
    FiltroTeclas::numero(m_txtOficinaHv);
    // Locked until chkOficina is ticked; chkOficina_Click then opens the box and its button.
    m_txtOficinaHv->setReadOnly(true);
    m_cmdSelOficina->setEnabled(false);

    // Processing date
    m_frmFechaProc = crearMarco(this, QStringLiteral("frmFechaProc"));
    QLabel* LblFechaProceso = crearEtiqueta(m_frmFechaProc, QStringLiteral("LblFechaProceso"), nullptr, nullptr,
                                            QStringLiteral("Fecha Proceso"));
    m_dtpFecha = new QDateEdit(m_frmFechaProc);
    m_dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    m_dtpFecha->setCalendarPopup(true);

    // Payer and charge account
    m_fraCuenta = crearMarco(this, QStringLiteral("fraCuenta"), "0037");
    m_CmdSelOrdenante = crearBotonSeleccion(m_fraCuenta, QStringLiteral("CmdSelOrdenante"));
    m_CmdSelOrdenante->setToolTip(QStringLiteral("Empresas"));
    m_txtOrdenante = cajaBloqueada(m_fraCuenta, QStringLiteral("txtOrdenante"), 255, 30);
    m_txtIban = cajaBloqueada(m_fraCuenta, QStringLiteral("txtIban"), 4, 4, true);
    m_txtEntidad = cajaBloqueada(m_fraCuenta, QStringLiteral("txtEntidad"), 4, 4, true);
    m_txtOficina = cajaBloqueada(m_fraCuenta, QStringLiteral("txtOficina"), 4, 4, true);
    m_txtDC = cajaBloqueada(m_fraCuenta, QStringLiteral("txtDC"), 2, 2, true);
    m_txtCuenta = cajaBloqueada(m_fraCuenta, QStringLiteral("txtCuenta"), 10, 10, true);
    QLabel* Label2 = crearEtiqueta(m_fraCuenta, QStringLiteral("Label2"), nullptr, nullptr, QStringLiteral("IBAN"));
    QLabel* Label25 = crearEtiqueta(m_fraCuenta, QStringLiteral("Label25"), "0012");
    QLabel* Label24 = crearEtiqueta(m_fraCuenta, QStringLiteral("Label24"), "0013");
    QLabel* Label23 = crearEtiqueta(m_fraCuenta, QStringLiteral("Label23"), "0014");
    QLabel* Label1 = crearEtiqueta(m_fraCuenta, QStringLiteral("Label1"), "0015");

    // Outcome and commands
    m_txtIncidencias = new QPlainTextEdit(this);
    m_txtIncidencias->setObjectName(QStringLiteral("txtIncidencias"));
    m_txtIncidencias->setReadOnly(true);
    m_txtIncidencias->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ProgressBar1 = crearBarraProgreso(this, QStringLiteral("ProgressBar1"));
    m_cmdCancelar = crearBotonTexto(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    m_CmdGenera = crearBoton(this, QStringLiteral("CmdGenera"), "0730", false);
    m_CmdSalir = crearBoton(this, QStringLiteral("CmdSalir"), "0509", false);

    // The payer picker, over the whole window while shown
    m_SSTabOrdenantes = new QWidget(this);
    m_SSTabOrdenantes->setObjectName(QStringLiteral("SSTabOrdenantes"));
    m_SSTabOrdenantes->setAutoFillBackground(true);
    auto* TabStrip2 = new QTabBar(m_SSTabOrdenantes);
    TabStrip2->setObjectName(QStringLiteral("TabStrip2"));
    TabStrip2->addTab(QStringLiteral("Empresas"));
    m_sprOrdenantes = new SpreadGrid(m_SSTabOrdenantes);
    m_sprOrdenantes->setObjectName(QStringLiteral("sprOrdenantes"));
    m_sprOrdenantes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sprOrdenantes->setColumns({{QStringLiteral("NIF/CIF")}, {QStringLiteral("Nombre")}, {QStringLiteral("Dirección")}});
    m_sprOrdenantes->horizontalHeader()->setStretchLastSection(true);
    m_sprCuenta = new SpreadGrid(m_SSTabOrdenantes);
    m_sprCuenta->setObjectName(QStringLiteral("sprCuenta"));
    m_sprCuenta->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sprCuenta->setColumns({{QStringLiteral("0015")}, {QString(), SpreadCellType::Text, true}});
    m_sprCuenta->horizontalHeader()->setStretchLastSection(true);
    // Accepting the choice takes the highlighted payer and account.
    m_sprOrdenantes->setCommandsOnHighlightedRows(true);
    m_sprCuenta->setCommandsOnHighlightedRows(true);
    QPushButton* cmdxAceptarEleccion = crearBoton(m_SSTabOrdenantes, QStringLiteral("cmdxAceptarEleccion"), "0001", false);
    QPushButton* cmdxCancelarEleccion = crearBoton(m_SSTabOrdenantes, QStringLiteral("cmdxCancelarEleccion"), "0002", false);
    QPushButton* CommandButtonX1 =
        crearBotonTexto(m_SSTabOrdenantes, QStringLiteral("CommandButtonX1"), QStringLiteral("Ordenantes"));

    // Layout
    auto* rutas = new QGridLayout;
    rutas->addWidget(LblRutaExport, 0, 0);
    rutas->addWidget(m_TxtRutaExport, 0, 1);
    rutas->addWidget(CmdBuscarFichero, 0, 2);
    rutas->addWidget(LblRutaHist, 1, 0);
    rutas->addWidget(m_TxtRutaHist, 1, 1);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(m_txtBuscar, 1);
    busqueda->addWidget(m_CmdBuscar);
    auto* ordenes = new QHBoxLayout(Frame1);
    ordenes->addWidget(LblOrdenes);
    ordenes->addStretch(1);
    ordenes->addWidget(m_TxtOrdenes);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(m_SprRemesas, 1);
    izquierda->addLayout(busqueda);
    izquierda->addWidget(Frame1);

    auto* cargo = new QVBoxLayout(m_FraCargo);
    cargo->addWidget(m_OptDetalleCargo0);
    cargo->addWidget(m_OptDetalleCargo1);
    auto* oficina = new QHBoxLayout(m_fraoficinaHv);
    oficina->addWidget(m_chkOficina, 1);
    oficina->addWidget(m_txtOficinaHv);
    oficina->addWidget(m_cmdSelOficina);
    auto* fecha = new QHBoxLayout(m_frmFechaProc);
    fecha->addWidget(LblFechaProceso);
    fecha->addStretch(1);
    fecha->addWidget(m_dtpFecha);
    auto* cuenta = new QGridLayout(m_fraCuenta);
    cuenta->addWidget(m_txtOrdenante, 0, 0, 1, 5);
    cuenta->addWidget(m_CmdSelOrdenante, 0, 5);
    cuenta->addWidget(Label2, 1, 0);
    cuenta->addWidget(Label25, 1, 1);
    cuenta->addWidget(Label24, 1, 2);
    cuenta->addWidget(Label23, 1, 3);
    cuenta->addWidget(Label1, 1, 4);
    cuenta->addWidget(m_txtIban, 2, 0);
    cuenta->addWidget(m_txtEntidad, 2, 1);
    cuenta->addWidget(m_txtOficina, 2, 2);
    cuenta->addWidget(m_txtDC, 2, 3);
    cuenta->addWidget(m_txtCuenta, 2, 4, 1, 2);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(m_FraCargo);
    derecha->addWidget(m_fraoficinaHv);
    derecha->addWidget(m_frmFechaProc);
    derecha->addWidget(m_fraCuenta);
    derecha->addStretch(1);

    auto* centro = new QHBoxLayout;
    centro->addLayout(izquierda, 1);
    centro->addLayout(derecha);

    auto* botones = new QHBoxLayout;
    botones->addWidget(m_ProgressBar1, 1);
    botones->addWidget(m_cmdCancelar);
    botones->addWidget(m_CmdGenera);
    botones->addWidget(m_CmdSalir);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rutas);
    principal->addLayout(centro, 1);
    principal->addWidget(m_txtIncidencias);
    principal->addLayout(botones);

    auto* eleccionBotones = new QHBoxLayout;
    eleccionBotones->addWidget(CommandButtonX1);
    eleccionBotones->addStretch(1);
    eleccionBotones->addWidget(cmdxAceptarEleccion);
    eleccionBotones->addWidget(cmdxCancelarEleccion);
    auto* picker = new QVBoxLayout(m_SSTabOrdenantes);
    picker->addWidget(TabStrip2);
    picker->addWidget(m_sprOrdenantes, 2);
    picker->addWidget(m_sprCuenta, 1);
    picker->addLayout(eleccionBotones);

    // With a fixed size the picker's geometry, set once when it opens, goes on covering the whole
    // window.
    setFixedSize(760, 560);
    m_txtIncidencias->setFixedHeight(110);

    // Events
    connect(CmdBuscarFichero, &QPushButton::clicked, this, &FrmExportacion::CmdBuscarFichero_Click);
    connect(m_SprRemesas, &SpreadGrid::cellClicked, this, &FrmExportacion::SprRemesas_Click);
    connect(m_SprRemesas, &SpreadGrid::headerClicked, this, &FrmExportacion::SprRemesas_HeaderClick);
    // The selection can also change by keyboard, without a click, and the office frame has to
    // follow it.
    connect(m_SprRemesas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FrmExportacion::ComprobarSeleccion);
    connect(m_CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(false); });
    // Enter searches for the trimmed text, the button for the text as typed; the test stops Enter
    // when there are no batches.
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, [this] {
        if (m_CmdBuscar->isEnabled())
            CmdBuscar_Click(true);
    });
    // Listening to one option is enough: the two exclude each other within their frame, so
    // choosing either one toggles this one.
    connect(m_OptDetalleCargo0, &QRadioButton::toggled, this, [this] {
        m_lblDetCargo->setText(m_OptDetalleCargo0->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    });
    connect(m_chkOficina, &QCheckBox::toggled, this, &FrmExportacion::chkOficina_Click);
    connect(m_cmdSelOficina, &QPushButton::clicked, this, &FrmExportacion::cmdSelOficina_Click);
    connect(m_CmdSelOrdenante, &QPushButton::clicked, this, &FrmExportacion::CmdSelOrdenante_Click);
    // The accounts are those of the highlighted payer, however the user reached it.
    connect(m_sprOrdenantes, &SpreadGrid::currentRecordChanged, this, &FrmExportacion::sprOrdenantes_Click);
    connect(m_sprOrdenantes, &SpreadGrid::headerClicked, this, [this](int col) {
        m_sprOrdenantes->load([this, col] { OrdenarSpread(m_sprOrdenantes, col, false); }, SpreadGrid::LoadChoice::FirstRow);
    });
    connect(m_sprCuenta, &SpreadGrid::headerClicked, this, [this](int col) { OrdenarSpread(m_sprCuenta, col, false); });
    connect(m_sprCuenta, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            cmdxAceptarEleccion_Click();
    });
    connect(cmdxAceptarEleccion, &QPushButton::clicked, this, &FrmExportacion::cmdxAceptarEleccion_Click);
    connect(cmdxCancelarEleccion, &QPushButton::clicked, this, &FrmExportacion::cmdxCancelarEleccion_Click);
    connect(CommandButtonX1, &QPushButton::clicked, this, &FrmExportacion::CommandButtonX1_Click);
    connect(m_CmdGenera, &QPushButton::clicked, this, &FrmExportacion::CmdGenera_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmExportacion::cmdCancelar_Click);
    connect(m_CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    new KeyPreview(this, [this](QKeyEvent* event) { return Form_KeyDown(event); });

    Form_Load();
}

// Defined here because the unique_ptr needs the complete Sink type to delete it, and that type is
// defined in this source.
FrmExportacion::~FrmExportacion() = default;

// ---------------------------------------------------------------------------------------------
// Load

void FrmExportacion::Form_Load()
{
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    m_SSTabOrdenantes->hide();
    m_cmdCancelar->hide();
    m_CmdGenera->setEnabled(false);
    CargaSprRemesas();

    m_TxtRutaExport->setText(gstrRutaExportacion);
    m_TxtRutaHist->setText(gstrRutaHistorico);
    m_OptDetalleCargo0->setChecked(true);
    m_lblDetCargo->setText(QStringLiteral("0"));
    m_dtpFecha->setDate(Clock::today());
    TraducirFormulario(this);
    CentrarFormulario(this);

    // The remembered payer fills the boxes of this window. If it can't be loaded, the id is
    // cleared and payer maintenance opens at once, before this window has been shown.
    if (COrdenantesCtrl().LoadOrdenanteExport(strGetOrdenanteRegistro(), *this)) {
        m_strNbOrdenante = m_txtOrdenante->text();
    } else {
        m_strIdOrdenante.clear();
        mantenimientoOrdenantes()(this);
    }

    // A lower-case m would mean minutes to Qt, so dd/mm/yyyy is turned into dd/MM/yyyy; with no
    // setting, that last form is the default.
    const QString formato = QString(gstrFormatoFecha).replace(u'm', u'M');
    m_dtpFecha->setDisplayFormat(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
    m_txtIncidencias->clear();

    if (m_SprRemesas->maxRows() > 0) {
        // The handler is called directly, as a row set by code is not a click. It enables the
        // command if the account is complete and makes the next search start at row 2.
        SprRemesas_Click(ColDescripcion, 1);
        m_SprRemesas->setCurrentRow(1);
    }
    ComprobarSeleccion();
    // The result is only stored here: the window opens even without the filter, and it is Generar
    // that refuses to write.
    m_blnFiltro = m_filtro.blnCargarFiltroCaracteres();
}

void FrmExportacion::CargaSprRemesas()
{
    try {
        m_remesas.Cargar();
        std::vector<SpreadRow> filas;
        // The batch id is both the row's id, which selectedIds() hands to Generar, and the text of
        // the last column.
        for (const RemesaInformeRecord& remesa : m_remesas.Remesas())
            filas.push_back({remesa.IdRemesa,
                             {remesa.Tipo, strRestauraComillas(remesa.Descripcion), QString::number(remesa.IdRemesa)}});
        m_SprRemesas->load(std::move(filas), SpreadGrid::LoadChoice::FirstRow);
    } catch (const AppError& error) {
        ::MsgBox(QString::number(error.number()) + u' ' + error.description(), Msg::Critical, windowTitle());
    }
    // Also reached after a failed read; the search is disabled as long as the grid has no rows.
    m_txtBuscar->clear();
    const bool blnFilas = m_SprRemesas->maxRows() > 0;
    m_txtBuscar->setEnabled(blnFilas);
    m_CmdBuscar->setEnabled(blnFilas);
}

// ---------------------------------------------------------------------------------------------
// Batches

void FrmExportacion::SprRemesas_Click(int col, int row)
{
    if (row > 0) {
        HabilitarGenera();
    }
    m_ProgressBar1->setValue(0);
    // The next search goes on below the clicked row, in the clicked column: a click on row 3 makes
    // it start at row 4.
    gintFilaBusqueda = row + 1;
    gintColBusqueda = col;
    ComprobarSeleccion();
}

void FrmExportacion::SprRemesas_HeaderClick(int col)
{
    // After sorting, the first row becomes the current one and the search goes back to column 1,
    // whichever header was clicked.
    OrdenarSpread(m_SprRemesas, col, false);
    m_SprRemesas->setCurrentRow(1);
    SprRemesas_Click(1, 1);
}

// Needs the payer's name and the four parts of the account to be filled; the IBAN box is not
// looked at. During a run the command stays disabled, so that a click on a batch can't enable it
// again.
void FrmExportacion::HabilitarGenera()
{
    bool blnCompleto = true;
    for (const QLineEdit* caja : {m_txtOrdenante, m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta})
        blnCompleto = blnCompleto && !strTrim(caja->text()).isEmpty();
    m_CmdGenera->setEnabled(blnCompleto && !m_blnGenerando);
}

void FrmExportacion::ComprobarSeleccion()
{
    bool blnCheques = false;
    // One highlighted cheque batch is enough to offer the office, so the loop stops at the first
    // one found.
    for (int fila = 1; fila <= m_SprRemesas->maxRows() && !blnCheques; ++fila)
        blnCheques = m_SprRemesas->rowSelected(fila) && m_SprRemesas->text(ColTipo, fila) == QLatin1String("CHEQUES");
    colocarMarcos(blnCheques);
}

void FrmExportacion::colocarMarcos(bool blnOficina)
{
    m_fraoficinaHv->setVisible(blnOficina);
    m_FraCargo->setProperty(kPropiedadTop, blnOficina ? 1140 : 1263);
    m_frmFechaProc->setProperty(kPropiedadTop, blnOficina ? 2400 : 2150);
    m_fraCuenta->setProperty(kPropiedadTop, blnOficina ? 2745 : 2619);
    // Unticking emits toggled, and chkOficina_Click then empties and locks the office box: an
    // office chosen for cheques can't remain behind when the selection has none.
    if (!blnOficina)
        m_chkOficina->setChecked(false);
}

void FrmExportacion::CmdBuscar_Click(bool blnRecortar)
{
    // For the button, a search position of 0 means that there is nowhere to start from and nothing
    // happens; Enter and F3 pass true and skip this test.
    if (!blnRecortar && (gintFilaBusqueda == 0 || gintColBusqueda == 0))
        return;
    const QString texto = m_txtBuscar->text();
    if (strTrim(texto).isEmpty()) {
        ::MsgBox(QStringLiteral("Indique texto a buscar."), Msg::Information, windowTitle());
        return;
    }
    BuscarEnSpread(m_SprRemesas, blnRecortar ? strTrim(texto) : texto, gintColBusqueda, gintFilaBusqueda);
    const int fila = m_SprRemesas->activeRow();
    if (fila > 0) {
        // SprRemesas_Click moves the search position, so the one left by BuscarEnSpread is saved
        // and put back. For a hit in row 5 the handler would set row 6 and the column of the
        // current cell.
        const qint32 col = gintColBusqueda;
        const qint32 siguiente = gintFilaBusqueda;
        SprRemesas_Click(m_SprRemesas->currentIndex().column() + 1, fila);
        gintColBusqueda = col;
        gintFilaBusqueda = siguiente;
    }
}

void FrmExportacion::CmdBuscarFichero_Click()
{
    QString strNombre = QStringLiteral("*.txt");
    const QList<QVariant> ids = m_SprRemesas->selectedIds();
    if (!ids.isEmpty()) {
        // rowOfId counts from 0 and text() from 1, hence the + 1. The first selected batch gives
        // the proposed name; if nothing is left of its description after the clean-up, *.txt
        // remains.
        const int fila = m_SprRemesas->spreadModel()->rowOfId(ids.first()) + 1;
        QString descripcion = m_SprRemesas->text(ColDescripcion, fila);
        descripcion = strQuitaCaracteresFichero(descripcion);
        if (!descripcion.isEmpty())
            strNombre = descripcion + QStringLiteral(".txt");
    }
    const QString carpeta = strTrim(m_TxtRutaExport->text());
    FileRequest peticion;
    peticion.filter = QStringLiteral("TXT (*.txt)");
    peticion.fileName = strNombre;
    peticion.folder = carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : carpeta;
    // The generation asks before it replaces the file chosen, once it knows it is there.
    peticion.confirmOverwrite = false;
    const QString elegido = FileChooser::current().saveFileName(peticion);
    // A cancelled dialog, or an answer equal to the bare name proposed, counts as no choice: the
    // configured path comes back and mblnCambiarNb, which goes to the writer, is false.
    if (!elegido.isEmpty() && elegido != strNombre && elegido != QLatin1String("*.txt")) {
        m_TxtRutaExport->setText(elegido);
        mblnCambiarNb = true;
    } else {
        m_TxtRutaExport->setText(gstrRutaExportacion);
        mblnCambiarNb = false;
    }
    m_ProgressBar1->setValue(0);
}

// ---------------------------------------------------------------------------------------------
// Office of collection

void FrmExportacion::chkOficina_Click()
{
    const bool blnMarcada = m_chkOficina->isChecked();
    if (!blnMarcada)
        m_txtOficinaHv->clear();
    m_txtOficinaHv->setReadOnly(!blnMarcada);
    m_cmdSelOficina->setEnabled(blnMarcada);
}

void FrmExportacion::cmdSelOficina_Click()
{
    // An empty answer, whether from the search or for want of an opener, leaves the office already
    // in the box.
    const QString strValorSel = buscador() ? buscador()(this, TipoBusqueda::OficinasHV) : QString();
    if (!strValorSel.isEmpty())
        m_txtOficinaHv->setText(strValorSel);
}

// ---------------------------------------------------------------------------------------------
// Payer picker

void FrmExportacion::setTexto(Caja caja, const QString& texto)
{
    switch (caja) {
    case Caja::txtOrdenante: m_txtOrdenante->setText(texto); break;
    case Caja::txtIban: m_txtIban->setText(texto); break;
    case Caja::txtEntidad: m_txtEntidad->setText(texto); break;
    case Caja::txtOficina: m_txtOficina->setText(texto); break;
    case Caja::txtDC: m_txtDC->setText(texto); break;
    case Caja::txtCuenta: m_txtCuenta->setText(texto); break;
    }
}

void FrmExportacion::setIdOrdenante(const QString& strIdOrdenante)
{
    m_strIdOrdenante = strIdOrdenante;
}

void FrmExportacion::CmdSelOrdenante_Click()
{
    // The picker shares its parent with the widgets it covers, so it needs both the full size and
    // the front place.
    m_SSTabOrdenantes->setGeometry(rect());
    m_SSTabOrdenantes->raise();
    m_SSTabOrdenantes->show();
    try {
        // The list opens on its first payer, sorted by key.
        m_sprOrdenantes->load(
            [this] {
                m_sprOrdenantes->spreadModel()->clear();
                std::vector<SpreadRow> filas;
                for (const FilaOrdenante& fila : COrdenantesCtrl().LoadSpreadOrdenantesUsuario(true))
                    filas.push_back({fila.strIdOrdenante, {fila.strIdOrdenante, fila.strNombre, fila.strDireccion}});
                m_sprOrdenantes->spreadModel()->setRows(std::move(filas));
                OrdenarSpread(m_sprOrdenantes, 1, true);
            },
            SpreadGrid::LoadChoice::FirstRow);
    } catch (const AppError& error) {
        MostrarError(error, windowTitle());
    }
}

void FrmExportacion::sprOrdenantes_Click(const QVariant& idOrdenante)
{
    std::vector<SpreadRow> filas;
    try {
        // With no current payer, or after an error, the list stays empty and load() below clears
        // the accounts of the previous payer.
        if (idOrdenante.isValid()) {
            for (const FilaCuentaOrdenante& fila : COrdenantesCtrl().LoadsprCuentas(idOrdenante.toString(), true))
                filas.push_back({fila.strIdCuenta, {fila.strCuenta, fila.strIdCuenta}});
        }
    } catch (const AppError& error) {
        MostrarError(error, windowTitle());
    }
    // The payer's first account is the one proposed.
    m_sprCuenta->load(std::move(filas), SpreadGrid::LoadChoice::FirstRow);
}

void FrmExportacion::cmdxAceptarEleccion_Click()
{
    const int filaCuenta = m_sprCuenta->activeRow();
    const int filaOrdenante = m_sprOrdenantes->activeRow();
    QString strCuenta = m_sprCuenta->text(1, filaCuenta);
    const QString strIdOrdenante = m_sprOrdenantes->text(1, filaOrdenante);
    try {
        // The length alone decides the form: 23 characters go to UnirCuenta, any other length to
        // UnirCuentaIban.
        const QString cuenta = strCuenta.size() == 23 ? COrdenantesCtrl::UnirCuenta(strCuenta)
                                                      : COrdenantesCtrl::UnirCuentaIban(strCuenta);
        COrdenantesCtrl().LoadOrdenanteExportacion(cuenta, strIdOrdenante, *this);
    } catch (const AppError& error) {
        MostrarError(error, windowTitle());
        return;
    }
    // Reached only if the account was loaded; after an error the picker stays open for another
    // choice.
    m_strIdOrdenante = strIdOrdenante;
    m_strNbOrdenante = m_sprOrdenantes->text(2, filaOrdenante);
    m_txtOrdenante->setText(m_strNbOrdenante);
    m_SSTabOrdenantes->hide();
    // Rows in the grid and a payer id are enough here; whether a batch is highlighted is checked
    // in Generar.
    m_CmdGenera->setEnabled(m_SprRemesas->maxRows() > 0 && !strTrim(m_strIdOrdenante).isEmpty());
    m_ProgressBar1->setValue(0);
}

void FrmExportacion::cmdxCancelarEleccion_Click()
{
    m_SSTabOrdenantes->hide();
}

void FrmExportacion::CommandButtonX1_Click()
{
    // The picker is filled again afterwards, so that payers added or changed in maintenance appear
    // at once.
    mantenimientoOrdenantes()(this);
    CmdSelOrdenante_Click();
}

// ---------------------------------------------------------------------------------------------
// Generation

void FrmExportacion::EstadoGenerando(bool blnGenerando)
{
    // This flag is what closeEvent, reject, Form_KeyDown and CmdGenera_Click look at; the buttons
    // only mirror it.
    m_blnGenerando = blnGenerando;
    m_cmdCancelar->setVisible(blnGenerando);
    m_CmdGenera->setEnabled(!blnGenerando);
    m_CmdSalir->setEnabled(!blnGenerando);
    m_CmdSelOrdenante->setEnabled(!blnGenerando);
}

void FrmExportacion::CmdGenera_Click()
{
    // Events are processed during a run, so a second call could come in before the first has
    // ended.
    if (m_blnGenerando)
        return;
    pararInactividad();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on every way out, even for an exception that is not an AppError, so neither the wait
    // cursor nor the stopped inactivity control is left behind.
    const auto fin = qScopeGuard([] {
        reanudarInactividad();
        QApplication::restoreOverrideCursor();
    });
    std::optional<AppError> fallo;
    try {
        Generar();
    } catch (const AppError& error) {
        fallo = error;
    }
    if (!fallo)
        return;
    // The message needs a normal cursor and inactivity control, so both are restored early.
    // Override cursors are stacked: the guard will take one off at the end, and the wait cursor
    // set again after the message gives it one to remove.
    reanudarInactividad();
    QApplication::restoreOverrideCursor();
    MostrarFalloGeneracion(*fallo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Generar's guard has already done this if the run had started; for an error in the checks
    // before it, this leaves the same state.
    EstadoGenerando(false);
    m_txtIncidencias->setPlainText(kNingunFichero);
}

void FrmExportacion::MostrarFalloGeneracion(const AppError& fallo)
{
    // The shared message comes first, and true means that it has dealt with the error. The cases
    // below are for the rest: a full disk, a file that can't be written, and anything else by
    // number and description.
    if (MostrarRechazoDelFichero(fallo, kTituloExportacion, QStringLiteral("No se ha generado el fichero de envío.")))
        return;
    const long numero = fallo.number();
    if (numero == ErrorNumber::DatabaseDiskFull || numero == ErrorNumber::DiskFull)
        ::MsgBox(QStringLiteral("No dispone de suficiente espacio en Disco para Realizar la exportación ") + kCrLf +
                     QStringLiteral("Libere espacio y vuelva a intentarlo."),
                 Msg::Information, kTituloExportacion);
    else if (numero == ErrorNumber::PermissionDenied || numero == 52)
        ::MsgBox(QStringLiteral("El fichero seleccionado para la exportación está en uso o protegido para escritura."),
                 Msg::Information, kTituloExportacion);
    else
        ::MsgBox(QStringLiteral("Error ") + QString::number(numero) + QStringLiteral(": ") + fallo.description(),
                 Msg::OkOnly, programTitle());
}

void FrmExportacion::Generar()
{
    // The checks run in a fixed order and a failed one returns before the writer is created: date,
    // batches, filter, office, whether the batches can be exported, and sending again.
    m_ProgressBar1->setValue(0);
    m_txtIncidencias->clear();
    QString strOficina;

    const QString titulo = windowTitle();
    if (Clock::today() > m_dtpFecha->date()) {
        ::MsgBox(QStringLiteral("La Fecha de Proceso debe de ser mayor o igual a la del día."), Msg::Exclamation, titulo);
        return;
    }
    QList<qint32> ids;
    for (const QVariant& id : m_SprRemesas->selectedIds())
        ids.append(id.toInt());
    if (ids.isEmpty()) {
        ::MsgBox(QStringLiteral("Seleccione al menos una remesa"), Msg::Exclamation, titulo);
        return;
    }
    // Both tests are needed: the first tells whether loading worked when the window opened, the
    // second whether the filter is loaded now.
    if (!m_blnFiltro || !m_filtro.blnCargado()) {
        ::MsgBox(QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres"),
                 Msg::Information, kTituloExportacion);
        return;
    }
    // isVisibleTo asks whether the frame itself is shown inside the window, which can be true even
    // if the window is not on screen. An office counts only with the frame shown and the box
    // ticked; otherwise strOficina stays empty.
    if (m_fraoficinaHv->isVisibleTo(this) && m_chkOficina->isChecked()) {
        const QString oficina = strTrim(m_txtOficinaHv->text());
        if (oficina.isEmpty()) {
            ::MsgBox(QStringLiteral("Debe introducir una oficina Halvern."), Msg::Information, LoadResString(11202));
            m_txtOficinaHv->setFocus();
            return;
        }
        // An office that is not in the list is no error: the user may go on with it after a yes.
        if (!CBeneficiariosCtrl().blnExisteOficinaHV(oficina)) {
            const QString pregunta = QStringLiteral("AVISO INFORMATIVO:\r\rLa oficina ( ") + oficina +
                                     QStringLiteral(" ) no se encuentra disponible en el\rlistado por defecto de "
                                                    "Oficinas Halvern.\r\r¿Desea continuar con la exportación?");
            if (::MsgBox(pregunta, Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
                return;
        }
        strOficina = m_txtOficinaHv->text();
    }

    // The same text of batches goes to the check and to the writer, so both work on one selection.
    const SeleccionExportacion seleccion = RemesasExportacion::Seleccion(ids);
    if (!CRemesasCtrl().Comprobar_Remesa_Export(seleccion.strRemesas)) {
        m_sink->txtIncidencias(kCrLf + QStringLiteral("Remesa Imposible de exportar"));
        return;
    }
    // The user sees no send state in the list: a batch sent before is written again only on a yes.
    const QString pregunta = m_remesas.PreguntaReenvio(ids);
    // An empty question means that there is nothing to ask. No is the default button, so a hasty
    // Enter doesn't send a batch twice.
    if (!pregunta.isEmpty()
        && ::MsgBox(pregunta, Msg::YesNo | Msg::Question | Msg::DefaultButton2, kTituloExportacion) != Msg::Yes) {
        m_txtIncidencias->setPlainText(kNingunFichero);
        return;
    }

    EstadoGenerando(true);
    // From here on each way out unlocks the window, including an exception on its way to
    // CmdGenera_Click.
    const auto restaurar = qScopeGuard([this] { EstadoGenerando(false); });
    OrdenanteExportacion colOrdenante;
    colOrdenante.idOrdenante = m_strIdOrdenante;
    colOrdenante.NbOrdenante = m_strNbOrdenante;
    // The four parts are joined without separators, 4 + 4 + 2 + 10 = 20 characters when the boxes
    // are full; the IBAN box is left out.
    colOrdenante.idCuenta = m_txtEntidad->text() + m_txtOficina->text() + m_txtDC->text() + m_txtCuenta->text();

    m_txtIncidencias->setPlainText(LoadResString(10734) + QStringLiteral("\n\n"));
    QCoreApplication::processEvents();

    // The account is remembered before the file is written, whatever the outcome.
    GuardarOrdenanteRegistro(COrdenantesCtrl().GetIdCuentaOrdenante(colOrdenante.idCuenta, m_strIdOrdenante));

    CExportImport escritor(*m_sink, m_filtro);
    const ResultadoExportacion resultado = escritor.Exportacion_global(
        colOrdenante, seleccion.strRemesas, m_dtpFecha->date().toString(Qt::ISODate), m_lblDetCargo->text(),
        m_TxtRutaExport->text(), mblnCambiarNb, seleccion.lngContSumaOrdenes, strOficina, m_remesas.Envios());
    // Noted for any outcome, so a run that was cancelled halfway also passes on what it reports as
    // sent.
    m_remesas.Anotar(resultado.Envios);

    if (resultado.estado == EstadoExportacion::Completa) {
        // The question waits for the user, so inactivity control runs during it and is stopped
        // again afterwards; the guard in CmdGenera_Click resumes it at the end.
        reanudarInactividad();
        strEleccion = PreguntarEnvioHalvern(this);
        if (strEleccion == QLatin1String("1")) {
            AbrirPaginaEnvio(m_TxtRutaExport->text(), windowTitle());
            strEleccion = QStringLiteral("0");
        }
        pararInactividad();
    }

    switch (resultado.estado) {
    case EstadoExportacion::YaEnviadas:
        // The writer said which send file has them: sending them again takes a new choice.
        m_SprRemesas->clearCurrentRecord();
        ComprobarSeleccion();
        [[fallthrough]];
    case EstadoExportacion::Rechazada:
        m_txtIncidencias->setPlainText(kNingunFichero);
        break;
    case EstadoExportacion::Fallida:
        // The writer's own lines say why; they stay in the box.
        break;
    case EstadoExportacion::Cancelada:
    case EstadoExportacion::Completa:
        // strMiles gives an empty text for 0, so a run without orders leaves the box blank.
        m_TxtOrdenes->setText(strMiles(resultado.Ordenes));
        // A cancelled run keeps the selection, ready for another try; after a complete one it is
        // cleared, so that a second click doesn't write the same batches.
        if (resultado.estado == EstadoExportacion::Completa)
            m_SprRemesas->clearCurrentRecord();
        break;
    }
}

void FrmExportacion::cmdCancelar_Click()
{
    // Only lowers the flag; nothing is interrupted here. The click is handled while events are
    // processed during the run, and the window stays locked until the writer returns.
    gblnContinuarProceso = false;
}

// ---------------------------------------------------------------------------------------------
// Keys and closing

bool FrmExportacion::Form_KeyDown(QKeyEvent* event)
{
    // The order matters: Escape first closes an open picker, then is swallowed during a run, and
    // only after that reaches the shared key handling, which might close the window. True means
    // that the key has been dealt with.
    const bool blnEsc = event->key() == Qt::Key_Escape;
    if (blnEsc && m_SSTabOrdenantes->isVisible()) {
        cmdxCancelarEleccion_Click();
        return true;
    }
    if (blnEsc && m_blnGenerando)
        return true;
    if (ControlTeclaFormulario(event, this))
        return true;
    // F3 searches like Enter, with the trimmed text, but not under the open picker.
    if (event->key() == Qt::Key_F3 && !m_SSTabOrdenantes->isVisible() && m_CmdBuscar->isEnabled()) {
        CmdBuscar_Click(true);
        return true;
    }
    return false;
}

void FrmExportacion::closeEvent(QCloseEvent* event)
{
    // The writer runs inside this window's event handling and still reports to its widgets, so a
    // request to close is dropped until it returns.
    if (m_blnGenerando) {
        event->ignore();
        return;
    }
    mblnCambiarNb = false;
    QDialog::closeEvent(event);
}

void FrmExportacion::reject()
{
    // Escape ends a QDialog through reject() and not through a close event, so the same block is
    // needed here.
    if (!m_blnGenerando)
        QDialog::reject();
}

void AbrirExportacion(QWidget* parent)
{
    // Null after exec() if the parent has deleted the window meanwhile; deleting null does
    // nothing.
    QPointer<FrmExportacion> frm;
    try {
        // The constructor already loads data, so a failure can come from it before anything is
        // shown.
        frm = new FrmExportacion(parent);
    } catch (const AppError& error) {
        MostrarError(error, parent ? parent->window()->windowTitle() : programTitle());
        return;
    }
    frm->exec();
    delete frm;
}
