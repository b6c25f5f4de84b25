// The payer window's shell: building and loading, the pickers, closing, what the payer rules read and write, and the openers.
#include "payers/frmMantenimientoOrdenantes.h"
#include "payers/frmMantenimientoOrdenantesComun.h"

#include "catalogs/FrmBusquedas.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "users/CUsuariosCtrl.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

using namespace ventana_ordenantes;

namespace {

// The lookup the pickers open.
AbrirBusqueda& buscador()
{
    // One lookup shared by the windows of the process, built on first use. What setBuscador puts
    // here stays in force for windows opened later, until it is replaced again.
    static AbrirBusqueda instancia = strElegirEnBusquedas;
    return instancia;
}

void habilitar(std::initializer_list<QWidget*> controles, bool blnHabilitar)
{
    for (QWidget* control : controles)
        control->setEnabled(blnHabilitar);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Building and loading

frmMantenimientoOrdenantes::frmMantenimientoOrdenantes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMantenimientoOrdenantes"));
    setProperty(kPropiedadTag, QStringLiteral("0578"));
    // The widgets must exist before the steps below: the translation works on them, CargaInicial
    // fills them and the final size is measured from them.
    construirVentana();

    // A failed translation is reported but does not stop the window from opening; it goes on with
    // the texts it has.
    try {
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MostrarError(error, caption());
    }
    CargaInicial();
    // CargaInicial clears the change flags after its own load has already worked out the buttons,
    // so they are worked out once more from the final flags.
    GestionaBotones();
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });
    adjustSize();
    CentrarFormulario(this);
}

void frmMantenimientoOrdenantes::setBuscador(AbrirBusqueda nuevo)
{
    // Takes effect at the next press of a picker, also in windows already open, because
    // elegirCodigo asks for the lookup on each call. An empty function makes the pickers do
    // nothing.
    buscador() = std::move(nuevo);
}

// Creates the widgets, lays them out and connects the signals last. That order matters: the option
// buttons are ticked along the way, and a connected toggled signal would start a load from the
// store on a half-built window.
void frmMantenimientoOrdenantes::construirVentana()
{
    // Left half: the user, the payers and their accounts.
    m_lblUsuario = new QLabel(this);
    m_lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    m_lblUsuario->setAlignment(Qt::AlignCenter);
    m_lblUsuario->setForegroundRole(QPalette::Highlight);
    QFont negrita = m_lblUsuario->font();
    negrita.setBold(true);
    m_lblUsuario->setFont(negrita);

    m_FraOrdenantes = crearMarco(this, QStringLiteral("FraOrdenantes"), "0075");
    m_OptOrdAsoc = crearOpcion(m_FraOrdenantes, QStringLiteral("OptOrdAsoc"), "0071");
    m_OptOrdTodos = crearOpcion(m_FraOrdenantes, QStringLiteral("OptOrdTodos"), "0072");
    m_OptOrdAsoc->setChecked(true);
    auto* filtroOrdenantes = new QHBoxLayout(m_FraOrdenantes);
    filtroOrdenantes->setContentsMargins(8, 4, 8, 4);
    filtroOrdenantes->addWidget(m_OptOrdAsoc);
    filtroOrdenantes->addWidget(m_OptOrdTodos);
    filtroOrdenantes->addStretch(1);
    m_cmdAltaOrdenante = crearBotonTexto(this, QStringLiteral("cmdAltaOrdenante"), QStringLiteral("&Alta"));
    m_cmdBajaOrdenante = crearBoton(this, QStringLiteral("cmdBajaOrdenante"), "0004", false);

    SpreadColumn clave{QStringLiteral("0083")};
    SpreadColumn nombre{QStringLiteral("0074")};
    SpreadColumn domicilio{QStringLiteral("0017")};
    // The column order is a contract with CargarOrdenantes, which fills its rows as key, name and
    // street, and sorts by column 1, the key.
    m_sprOrdenantes = crearRejilla(this, QStringLiteral("sprOrdenantes"), {clave, nombre, domicilio});
    // The key column shows its whole header, sort mark included.
    const int anchoClave = m_sprOrdenantes->fontMetrics().horizontalAdvance(
                               LoadResString(10083) + QStringLiteral(" - DESC")) + 24;
    m_sprOrdenantes->setColumnWidth(0, anchoClave);
    m_sprOrdenantes->setColumnWidth(1, 160);
    m_sprOrdenantes->horizontalHeader()->setStretchLastSection(true);
    // Narrow enough for the window to fit a 1024 × 768 screen; a longer address scrolls sideways.
    const int anchoRejillas = anchoClave + 160 + 80;
    // The minimum is the key column, 160 for the name and 80 for the address; the address is the
    // last section, so it stretches over what is left.
    m_sprOrdenantes->setMinimumSize(anchoRejillas, 190);

    m_Frame1 = crearMarco(this, QStringLiteral("Frame1"), "1271");
    m_OptCUeAsoc = crearOpcion(m_Frame1, QStringLiteral("OptCUeAsoc"), "0071");
    m_OptCueTodos = crearOpcion(m_Frame1, QStringLiteral("OptCueTodos"), "0072");
    m_OptCUeAsoc->setChecked(true);
    auto* filtroCuentas = new QHBoxLayout(m_Frame1);
    filtroCuentas->setContentsMargins(8, 4, 8, 4);
    filtroCuentas->addWidget(m_OptCUeAsoc);
    filtroCuentas->addWidget(m_OptCueTodos);
    filtroCuentas->addStretch(1);
    m_cmdAltaCuentas = crearBotonTexto(this, QStringLiteral("cmdAltaCuentas"), QStringLiteral("Al&ta"));
    m_cmdBajaCuentas = crearBotonTexto(this, QStringLiteral("cmdBajaCuentas"), QStringLiteral("Ba&ja"));

    SpreadColumn cuenta{QStringLiteral("0015")};
    SpreadColumn idCuenta{QStringLiteral("IdCuenta")};
    // The id travels in the grid but is not shown. The payer rules read it as column 2 through
    // sprCuentaTexto, so a column put before it would break them.
    idCuenta.hidden = true;
    m_sprCuenta = crearRejilla(this, QStringLiteral("sprCuenta"), {cuenta, idCuenta});
    m_sprCuenta->horizontalHeader()->setStretchLastSection(true);
    m_sprCuenta->setMinimumSize(anchoRejillas, 130);
    // The boxes show the highlighted payer and account, the ones the commands act on.
    m_sprOrdenantes->setCommandsOnHighlightedRows(true);
    m_sprCuenta->setCommandsOnHighlightedRows(true);

    m_cmdAsociar = crearBoton(this, QStringLiteral("cmdAsociar"), "0070", false);
    m_cmdDesasociar = crearBoton(this, QStringLiteral("cmdDesasociar"), "0569", false);
    m_cmdAsocTodos = crearBotonTexto(this, QStringLiteral("cmdAsocTodos"), QStringLiteral("Asociar T&odas"));
    m_cmdDesasocTodos = crearBotonTexto(this, QStringLiteral("cmdDesasocTodos"), QStringLiteral("D&esasociar Todas"));

    // Both filter rows share this shape: the frame takes the spare width and the two buttons sit
    // on its lower edge.
    const auto filaFiltro = [](QGroupBox* marco, QPushButton* alta, QPushButton* baja) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(marco, 1);
        fila->addWidget(alta, 0, Qt::AlignBottom);
        fila->addWidget(baja, 0, Qt::AlignBottom);
        return fila;
    };
    auto* asociacion = new QHBoxLayout;
    for (QPushButton* button : {m_cmdAsociar, m_cmdDesasociar, m_cmdAsocTodos, m_cmdDesasocTodos})
        asociacion->addWidget(button);

    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(6);
    izquierda->addWidget(m_lblUsuario);
    izquierda->addLayout(filaFiltro(m_FraOrdenantes, m_cmdAltaOrdenante, m_cmdBajaOrdenante));
    // Height beyond the minimum sizes is shared 3 to 2 between the payers grid and the accounts
    // grid below.
    izquierda->addWidget(m_sprOrdenantes, 3);
    izquierda->addLayout(filaFiltro(m_Frame1, m_cmdAltaCuentas, m_cmdBajaCuentas));
    izquierda->addWidget(m_sprCuenta, 2);
    izquierda->addLayout(asociacion);

    // Right half: the payer panel over the account panel.
    m_fraOrdenante = new QFrame(this);
    m_fraOrdenante->setObjectName(QStringLiteral("fraOrdenante"));
    m_fraOrdenante->setFrameShape(QFrame::StyledPanel);
    m_fradatosOrd = new QWidget(m_fraOrdenante);
    m_fradatosOrd->setObjectName(QStringLiteral("fradatosOrd"));

    m_txtIdOrdenante = crearCaja(m_fradatosOrd, QStringLiteral("txtIdOrdenante"), 9, 9, true);
    m_TxtSufijo = crearCaja(m_fradatosOrd, QStringLiteral("TxtSufijo"), 3, 3, true);
    m_txtNombre = crearCaja(m_fradatosOrd, QStringLiteral("txtNombre"), 36, 30);
    m_txtPlaza = crearCaja(m_fradatosOrd, QStringLiteral("txtPlaza"), 31, 22);
    m_txtNumero = crearCaja(m_fradatosOrd, QStringLiteral("txtNumero"), 5, 5, true);
    m_txtLocalidad = crearCaja(m_fradatosOrd, QStringLiteral("txtLocalidad"), 36, 30);
    m_txtRepresentante = crearCaja(m_fradatosOrd, QStringLiteral("txtRepresentante"), 36, 30);
    m_txtDomicilio = crearCaja(m_fradatosOrd, QStringLiteral("txtDomicilio"), 36, 30);
    // The key identifies the stored payer, so the box starts read-only; HabilitarEdicion opens it
    // when a new payer is entered.
    m_txtIdOrdenante->setReadOnly(true);

    // The check box and its label share a frame so that GestionaBotones can disable the pair with
    // one call.
    m_fraImportado = new QFrame(m_fradatosOrd);
    m_fraImportado->setObjectName(QStringLiteral("fraImportado"));
    m_ChkImportado = crearCasilla(m_fraImportado, QStringLiteral("ChkImportado"));
    auto* lblImportado = crearEtiqueta(m_fraImportado, QStringLiteral("lblImportado"), "0078", m_ChkImportado);
    auto* importado = new QHBoxLayout(m_fraImportado);
    importado->setContentsMargins(0, 0, 0, 0);
    importado->addWidget(m_ChkImportado);
    importado->addWidget(lblImportado);
    importado->addStretch(1);

    auto* datos = new QGridLayout(m_fradatosOrd);
    datos->setContentsMargins(0, 0, 0, 0);
    datos->setHorizontalSpacing(8);
    datos->setVerticalSpacing(6);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblIdOrdenante"), "0083", m_txtIdOrdenante), 0, 0);
    datos->addWidget(m_txtIdOrdenante, 0, 1, Qt::AlignLeft);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblSufijo"), nullptr, m_TxtSufijo, QStringLiteral("Sufijo")), 0, 2,
                     Qt::AlignRight);
    datos->addWidget(m_TxtSufijo, 0, 3, Qt::AlignLeft);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblNombre"), "0074", m_txtNombre), 1, 0);
    datos->addWidget(m_txtNombre, 1, 1, 1, 3);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblPlaza"), "0017", m_txtPlaza), 2, 0);
    datos->addWidget(m_txtPlaza, 2, 1);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblNumero"), nullptr, m_txtNumero, QStringLiteral("Num")), 2, 2,
                     Qt::AlignRight);
    datos->addWidget(m_txtNumero, 2, 3, Qt::AlignLeft);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblLocalidad"), nullptr, m_txtLocalidad, QStringLiteral("Localidad")),
                     3, 0);
    datos->addWidget(m_txtLocalidad, 3, 1, 1, 3);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblRepresentante"), "0081", m_txtRepresentante),
                     4, 0);
    datos->addWidget(m_txtRepresentante, 4, 1, 1, 3);
    datos->addWidget(crearEtiqueta(m_fradatosOrd, QStringLiteral("lblDomicilio"), "0082", m_txtDomicilio), 5, 0);
    datos->addWidget(m_txtDomicilio, 5, 1, 1, 3);
    datos->addWidget(m_fraImportado, 6, 1, 1, 3);
    datos->setColumnStretch(1, 1);

    m_FraContrato = crearMarco(m_fraOrdenante, QStringLiteral("FraContrato"), "0015");
    m_txtEntidad = crearCaja(m_FraContrato, QStringLiteral("txtEntidad"), 4, 4, true);
    m_txtOficina = crearCaja(m_FraContrato, QStringLiteral("txtOficina"), 4, 4, true);
    m_txtDC = crearCaja(m_FraContrato, QStringLiteral("txtDC"), 2, 2, true);
    m_txtCuenta = crearCaja(m_FraContrato, QStringLiteral("txtCuenta"), 10, 10, true);
    m_txtalias = crearCaja(m_FraContrato, QStringLiteral("txtalias"), 30, 26);
    m_txtDescCta = crearCaja(m_FraContrato, QStringLiteral("txtDescCta"), 30, 26);
    m_cmdSelEntidad = crearBotonSeleccion(m_FraContrato, QStringLiteral("cmdSelEntidad"));
    m_cmdSelOficina = crearBotonSeleccion(m_FraContrato, QStringLiteral("cmdSelOficina"));
    m_cmdSelOficina->setVisible(false);

    auto* numeros = new QGridLayout;
    numeros->setHorizontalSpacing(4);
    numeros->setVerticalSpacing(2);
    numeros->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblEntidad"), "0012", m_txtEntidad), 0, 0);
    numeros->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblOficina"), "0013", m_txtOficina), 0, 2);
    numeros->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblDC"), "0014", m_txtDC), 0, 4);
    numeros->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblCuenta"), "0015", m_txtCuenta), 0, 5);
    numeros->addWidget(m_txtEntidad, 1, 0);
    numeros->addWidget(m_cmdSelEntidad, 1, 1);
    numeros->addWidget(m_txtOficina, 1, 2);
    numeros->addWidget(m_cmdSelOficina, 1, 3);
    numeros->addWidget(m_txtDC, 1, 4);
    numeros->addWidget(m_txtCuenta, 1, 5);
    // Column 6 holds no widget. It takes the spare width, which keeps the number boxes packed to
    // the left with their picker buttons beside them.
    numeros->setColumnStretch(6, 1);

    // The IBAN line: ES and its check digits, then the account in groups of four.
    auto* lblIBANEtq = new QLabel(QStringLiteral("IBAN"), m_FraContrato);
    lblIBANEtq->setObjectName(QStringLiteral("lblIBANEtq"));
    QFont subrayada = lblIBANEtq->font();
    subrayada.setUnderline(true);
    lblIBANEtq->setFont(subrayada);
    // Wide enough for four digits in the window's font plus a small margin, so the groups do not
    // shift sideways as they fill and empty.
    const int anchoGrupo = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6;
    const auto grupo = [this, anchoGrupo](const QString& name) {
        auto* label = new QLabel(m_FraContrato);
        label->setObjectName(name);
        label->setMinimumWidth(anchoGrupo);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto* iban = new QHBoxLayout;
    iban->setSpacing(3);
    iban->addWidget(lblIBANEtq);
    m_lblIBAN = grupo(QStringLiteral("lblIBAN"));
    iban->addWidget(m_lblIBAN);
    // The account has 4 + 4 + 2 + 10 = 20 digits over its boxes, which makes five groups of four.
    // The array counts from 0 and the object names from 1, so m_lblDatosIBAN[0] is lblDatosIBAN1.
    for (int i = 0; i < 5; ++i) {
        auto* separador = new QLabel(QStringLiteral("-"), m_FraContrato);
        separador->setObjectName(QStringLiteral("lblSep%1").arg(i + 1));
        iban->addWidget(separador);
        m_lblDatosIBAN[i] = grupo(QStringLiteral("lblDatosIBAN%1").arg(i + 1));
        iban->addWidget(m_lblDatosIBAN[i]);
    }
    iban->addStretch(1);

    auto* textos = new QGridLayout;
    textos->setHorizontalSpacing(8);
    textos->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblalias"), "0080", m_txtalias), 0, 0);
    textos->addWidget(m_txtalias, 0, 1);
    textos->addWidget(crearEtiqueta(m_FraContrato, QStringLiteral("lblDescCta"), "0659", m_txtDescCta), 1, 0);
    textos->addWidget(m_txtDescCta, 1, 1);
    textos->setColumnStretch(1, 1);

    auto* contrato = new QVBoxLayout(m_FraContrato);
    contrato->setSpacing(6);
    contrato->addLayout(numeros);
    contrato->addLayout(iban);
    contrato->addLayout(textos);

    auto* panel = new QVBoxLayout(m_fraOrdenante);
    panel->setContentsMargins(10, 10, 10, 10);
    panel->setSpacing(10);
    panel->addWidget(m_fradatosOrd);
    panel->addWidget(m_FraContrato);
    // The payer panel keeps its place when the account panel is hidden.
    panel->addStretch(1);
    // The hidden account panel still counts in the layout. Without this the window, whose size is
    // fixed to its layout, would shrink and grow as the user moves between payers with and without
    // accounts.
    QSizePolicy politicaContrato = m_FraContrato->sizePolicy();
    politicaContrato.setRetainSizeWhenHidden(true);
    m_FraContrato->setSizePolicy(politicaContrato);

    m_cmdAceptar = crearBotonTexto(this, QStringLiteral("cmdAceptar"), QStringLiteral("Ace&ptar"));
    m_cmdCancelar = crearBoton(this, QStringLiteral("cmdCancelar"), "0002", false);
    for (QPushButton* button : {m_cmdAceptar, m_cmdCancelar})
        button->setMinimumWidth(100);
    auto* botones = crearFilaBotones({m_cmdAceptar, m_cmdCancelar});

    auto* derecha = new QVBoxLayout;
    derecha->addWidget(m_fraOrdenante, 1);
    derecha->addLayout(botones);

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(10, 10, 10, 10);
    principal->setSpacing(12);
    // The layout sets the window's size from its own size hint, so the user cannot resize it and
    // changes in the contents are followed by themselves.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addLayout(izquierda);
    principal->addLayout(derecha);

    // Tab order: payer boxes, account boxes, the commands, then the grids.
    QWidget* orden[] = {m_txtIdOrdenante, m_TxtSufijo, m_txtNombre, m_txtPlaza, m_txtNumero, m_txtLocalidad,
                        m_txtRepresentante, m_txtDomicilio, m_txtEntidad, m_cmdSelEntidad, m_txtOficina,
                        m_cmdSelOficina, m_txtDC, m_txtCuenta, m_txtalias, m_txtDescCta, m_cmdAceptar, m_cmdCancelar,
                        m_OptOrdAsoc, m_OptOrdTodos, m_cmdAltaOrdenante, m_cmdBajaOrdenante, m_sprOrdenantes,
                        m_OptCUeAsoc, m_OptCueTodos, m_cmdAltaCuentas, m_cmdBajaCuentas, m_sprCuenta, m_cmdAsociar,
                        m_cmdDesasociar, m_cmdAsocTodos, m_cmdDesasocTodos};
    // setTabOrder links two widgets at a time, so the loop starts at the second and ties it to the
    // one before. A new control needs a place in this array to be reached in the intended order.
    for (std::size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdAceptar_Click);
    aceptarConIntro(this, m_cmdAceptar);
    // Cancel goes through close, and QDialog's close event calls reject, so the button and the
    // title bar's cross meet the same question about unsaved changes.
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::close);
    connect(m_cmdAltaOrdenante, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdAltaOrdenante_Click);
    connect(m_cmdBajaOrdenante, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdBajaOrdenante_Click);
    connect(m_cmdAltaCuentas, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdAltaCuentas_Click);
    connect(m_cmdBajaCuentas, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdBajaCuentas_Click);
    connect(m_cmdAsociar, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdAsociar_Click);
    connect(m_cmdAsocTodos, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdAsocTodos_Click);
    connect(m_cmdDesasociar, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdDesasociar_Click);
    connect(m_cmdDesasocTodos, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdDesasocTodos_Click);
    connect(m_cmdSelEntidad, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdSelEntidad_Click);
    connect(m_cmdSelOficina, &QPushButton::clicked, this, &frmMantenimientoOrdenantes::cmdSelOficina_Click);

    // toggled fires for the option that is ticked and also for the one that loses its tick. Acting
    // on the ticked one alone gives one load for each change of filter.
    connect(m_OptOrdAsoc, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            CargarOrdenantes(m_OptOrdAsoc->isChecked(), m_OptCUeAsoc->isChecked());
    });
    connect(m_OptOrdTodos, &QRadioButton::toggled, this, [this](bool checked) {
        // This option has just been ticked, so the negation passes false: payers that are not
        // limited to the user's own. The accounts filter keeps its present setting.
        if (checked)
            CargarOrdenantes(!m_OptOrdTodos->isChecked(), m_OptCUeAsoc->isChecked());
    });
    // The accounts filter reloads the accounts alone; the highlighted payer stays where it is.
    connect(m_OptCUeAsoc, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            CargarCuentas(m_OptCUeAsoc->isChecked());
    });
    connect(m_OptCueTodos, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            CargarCuentas(!m_OptCueTodos->isChecked());
    });

    // A key, a click, a sort or a reload that reaches another record shows it; a click on the
    // record shown shows it again from the store.
    connect(m_sprOrdenantes, &SpreadGrid::headerClicked, this, &frmMantenimientoOrdenantes::sprOrdenantes_HeaderClick);
    connect(m_sprOrdenantes, &SpreadGrid::currentRecordChanged, this, &frmMantenimientoOrdenantes::MostrarOrdenante);
    connect(m_sprOrdenantes, &SpreadGrid::currentRecordClicked, this, &frmMantenimientoOrdenantes::MostrarOrdenante);
    connect(m_sprCuenta, &SpreadGrid::headerClicked, this, &frmMantenimientoOrdenantes::sprCuenta_HeaderClick);
    connect(m_sprCuenta, &SpreadGrid::currentRecordChanged, this, &frmMantenimientoOrdenantes::MostrarCuenta);
    connect(m_sprCuenta, &SpreadGrid::currentRecordClicked, this, &frmMantenimientoOrdenantes::MostrarCuenta);

    // The bank box has a handler of its own, while the other three parts of the number go straight
    // to redrawing the IBAN line. textChanged is used so that the line also follows texts set by
    // the program.
    connect(m_txtEntidad, &QLineEdit::textChanged, this, &frmMantenimientoOrdenantes::txtEntidad_Change);
    for (QLineEdit* box : {m_txtOficina, m_txtDC, m_txtCuenta})
        connect(box, &QLineEdit::textChanged, this, &frmMantenimientoOrdenantes::MostrarIban);

    // The loop turns numbers into Caja values, so it relies on the enumeration running without
    // gaps from txtIdOrdenante to txtDescCta, and on caja() giving a box for each. A value added
    // after txtDescCta would get neither event filter nor edit tracking. textEdited is not emitted
    // by setText, which is why loading a record does not count as an edit.
    for (int i = static_cast<int>(Caja::txtIdOrdenante); i <= static_cast<int>(Caja::txtDescCta); ++i) {
        QLineEdit* box = caja(static_cast<Caja>(i));
        box->installEventFilter(this);
        // What the mouse pastes or drops is an edit as much as what is typed.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            // Payer and account edits are tracked apart, because the save asks separately whether
            // the payer boxes or the account boxes have changed.
            if (esCajaOrdenante(box))
                GestionaBotonesEdicionOrd();
            else
                GestionaBotonesEdicionCtas();
        });
    }
}

void frmMantenimientoOrdenantes::CargaInicial()
{
    try {
        // Both options were ticked while the window was built, so ticking them again on opening
        // emits no toggled signal and the explicit load below is the one that runs.
        m_OptOrdAsoc->setChecked(true);
        m_OptCUeAsoc->setChecked(true);
        m_lblUsuario->setText(CUsuariosCtrl().strGetNombre(glngIdUsuario));
        CargarOrdenantes(true, true);
        // A user with no linked payers gets the window ready to enter a new one. The true leaves
        // the focus alone, as the window is not on screen yet.
        if (m_sprOrdenantes->maxRows() == 0)
            InicializaAltaOrdenante(true);
        // Cleared last, so that nothing the load or the new-payer setup did to the boxes is taken
        // for an edit by the user.
        m_mblnHayCambioCuenta = false;
        m_mblnHayCambioOrdenante = false;
    } catch (const AppError& error) {
        MostrarError(error, caption());
    }
}

// Empties the boxes, reads the payers, fills the grid and lets the row it lands on fill the boxes
// again through MostrarOrdenante. The payers are read before their grid is touched, so when that
// read fails the grid keeps its earlier rows, although the boxes are already empty.
void frmMantenimientoOrdenantes::CargarOrdenantes(bool blnOrdAsoc, bool blnCueAsoc)
{
    try {
        COrdenantesCtrl ctrl;
        LimpiarCampos();
        std::vector<SpreadRow> filas;
        for (FilaOrdenante& fila : ctrl.LoadSpreadOrdenantesUsuario(blnOrdAsoc))
            filas.push_back({fila.strIdOrdenante, {fila.strIdOrdenante, fila.strNombre, fila.strDireccion}});
        // The first payer by key is shown, whichever was before.
        RellenarCuentas({}, blnCueAsoc);
        m_sprOrdenantes->load(
            [this, &filas] {
                // The lambda holds filas by reference and moves out of it, so it has to run during
                // load and not more than once: a second run would find the vector emptied.
                m_sprOrdenantes->spreadModel()->setRows(std::move(filas));
                // Sorting inside the callback puts the rows in key order before load picks its
                // first row. Sorted afterwards, the row picked could be another payer than the
                // first by key.
                OrdenarSpread(m_sprOrdenantes, 1, true);
            },
            SpreadGrid::LoadChoice::FirstRow);
        // GestionaBotones reads the boxes and both grids, so it has to come after they are filled.
        GestionaBotones();
    } catch (const AppError& error) {
        errorCarga(error);
    }
}

// Refills the accounts of the highlighted payer and sets the account panel and buttons to match.
// With an empty payers grid it stops after the fill without a key and leaves the panel and the
// buttons as they were.
void frmMantenimientoOrdenantes::CargarCuentas(bool blnAsoc)
{
    try {
        RellenarCuentas({}, blnAsoc);
        if (m_sprOrdenantes->maxRows() == 0)
            return;
        RellenarCuentas(claveOrdenanteActual(), blnAsoc);
        // Kept in a variable because the result of the fill decides both the account shown and the
        // state of the buttons, which differ again while a new payer is being entered.
        const bool hayCuentas = m_sprCuenta->maxRows() > 0;
        if (hayCuentas) {
            // A new payer's boxes keep what was typed: no account is shown over them.
            if (!enAltaOrdenante())
                m_sprCuenta->setCurrentRow(1);
            // Adding is allowed in both branches: a payer with accounts can get another, and one
            // without needs a first.
            m_cmdAltaCuentas->setEnabled(true);
            m_FraContrato->setVisible(true);
            habilitar({m_cmdAsociar, m_cmdAsocTodos, m_cmdDesasociar, m_cmdDesasocTodos}, true);
            if (!enAltaOrdenante())
                m_cmdBajaCuentas->setEnabled(true);
        } else {
            // There is no account to remove or link, so those commands go off. The panel is hidden
            // too, except during the entry of a new payer, whose first account is typed in it.
            m_cmdBajaCuentas->setEnabled(false);
            if (!enAltaOrdenante())
                m_FraContrato->setVisible(false);
            habilitar({m_cmdAsociar, m_cmdAsocTodos, m_cmdDesasociar, m_cmdDesasocTodos}, false);
            m_cmdAltaCuentas->setEnabled(true);
        }
    } catch (const AppError& error) {
        errorCarga(error);
    }
}

// Puts the window in the new-payer state. The order counts: the tag is set first, the boxes are
// emptied next, then the buttons are worked out, and only after that come the unlocking, the
// default suffix and the clearing of the flags, which the earlier steps would undo or disturb.
void frmMantenimientoOrdenantes::InicializaAltaOrdenante(bool blnSinFoco)
{
    m_tagAltaOrdenante = kAlta;
    m_tagAltaCuentas.clear();
    m_fradatosOrd->setEnabled(true);
    m_FraContrato->setEnabled(true);
    m_cmdAceptar->setEnabled(true);
    // Empties the key box before GestionaBotones runs. With a key left in it, GestionaBotones
    // would clear the new-payer tag just set.
    HabilitarEdicion();
    GestionaBotones();
    // GestionaBotones has just locked or unlocked these boxes for the payer still highlighted in
    // the grid. If that one was imported they would be locked, so they are opened again here for
    // the new payer.
    bloquear({m_txtIdOrdenante, m_txtNombre, m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_txtalias}, false);
    if (!blnSinFoco)
        m_txtIdOrdenante->setFocus();
    // Must follow HabilitarEdicion, which clears this box. It shows the same suffix the store
    // gives to a new payer that has none.
    m_TxtSufijo->setText(QStringLiteral("000"));
    m_mblnHayCambioCuenta = false;
    m_mblnHayCambioOrdenante = false;
}

// Opens the key box and shows an empty account panel, which may have been hidden because the payer
// shown before had no accounts.
void frmMantenimientoOrdenantes::HabilitarEdicion()
{
    m_txtIdOrdenante->setReadOnly(false);
    LimpiarCampos();
    m_FraContrato->setEnabled(true);
    m_FraContrato->setVisible(true);
}

// Emptying the number boxes emits textChanged, so the IBAN line is redrawn with them, but not
// textEdited, so no edit is recorded. The grids, the tags and the change flags are left to the
// caller.
void frmMantenimientoOrdenantes::LimpiarCampos()
{
    for (QLineEdit* box : {m_txtIdOrdenante, m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_txtDescCta, m_txtNombre,
                           m_txtLocalidad})
        box->clear();
    m_ChkImportado->setChecked(false);
    for (QLineEdit* box : {m_txtPlaza, m_txtNumero, m_txtalias, m_txtRepresentante, m_txtDomicilio, m_TxtSufijo})
        box->clear();
}

// Works out the buttons and locks from the two grids, the key and bank boxes and the change flags.
// It also writes state: it can clear the new-payer and new-account tags, so it has to be called at
// the right moment and not just to refresh the view.
void frmMantenimientoOrdenantes::GestionaBotones()
{
    // The import mark is for reading; the user cannot change it whatever payer is shown.
    m_fraImportado->setEnabled(false);
    // With no payer in the grid there is nothing to save, remove or link, so adding a payer is the
    // one command left on.
    if (m_sprOrdenantes->maxRows() == 0) {
        m_cmdAltaOrdenante->setEnabled(true);
        habilitar({m_cmdAceptar, m_cmdBajaOrdenante, m_cmdBajaCuentas, m_cmdAltaCuentas, m_cmdAsociar, m_cmdAsocTodos,
                   m_cmdDesasociar, m_cmdDesasocTodos},
                  false);
        return;
    }

    // Stays empty for a payer without accounts in the grid; the import check below then gets the
    // payer's key with an empty account.
    QString cuenta;
    if (m_sprCuenta->maxRows() > 0)
        cuenta = UnirCuentaGrid(m_sprCuenta->text(1, m_sprCuenta->activeRow()));
    else
        m_cmdAltaCuentas->setEnabled(true);
    const QString clave = claveOrdenanteActual();

    // A key in the box ends the new-payer state, so a call made after the user has typed a new key
    // drops the tag. The bank box does the same for the new-account tag.
    if (!m_txtIdOrdenante->text().isEmpty())
        m_tagAltaOrdenante.clear();
    // Linking and unlinking act on an account, and a filled bank box is taken as the sign that one
    // is shown.
    const bool hayEntidad = !m_txtEntidad->text().isEmpty();
    if (hayEntidad)
        m_tagAltaCuentas.clear();
    habilitar({m_cmdAsociar, m_cmdAsocTodos, m_cmdDesasociar, m_cmdDesasocTodos}, hayEntidad);
    // A first answer, based on edits alone. The branches further down may switch the button on
    // again, but none of them switches it off.
    m_cmdAceptar->setEnabled(m_mblnHayCambioCuenta || m_mblnHayCambioOrdenante);

    const QString caja = m_txtIdOrdenante->text();
    // The box holds a key other than the highlighted one, as while a new key is typed. The import
    // check would be about the wrong payer, so the locks and the remove buttons stay as they are.
    if (caja != clave && !caja.isEmpty())
        return;
    const bool importado = COrdenantesCtrl().blnImportado(cuenta, strTrim(clave));
    // For an imported payer this locks the key, the name and the account number. The alias,
    // description, suffix and address boxes are not in the list and keep their state.
    bloquear({m_txtIdOrdenante, m_txtNombre, m_txtEntidad, m_txtCuenta, m_txtOficina, m_txtDC}, importado);
    // An empty key box means no stored payer is on show: nothing can be removed, while Accept is
    // on for the one being entered.
    if (caja.isEmpty()) {
        habilitar({m_cmdBajaCuentas, m_cmdBajaOrdenante}, false);
        m_cmdAceptar->setEnabled(true);
        return;
    }
    // An imported payer keeps the answer given by the flags. Shown without edits, it has Accept
    // off, while a payer that was not imported has it on in the same situation.
    if (!importado)
        m_cmdAceptar->setEnabled(true);
    m_cmdBajaOrdenante->setEnabled(true);
    // The panel is hidden for a payer with no accounts, so its visibility tells whether there is
    // an account to remove.
    m_cmdBajaCuentas->setEnabled(FraContratoVisible());
}

// ---------------------------------------------------------------------------------------------
// Pickers and closing

QString frmMantenimientoOrdenantes::elegirCodigo(TipoBusqueda tipo)
{
    // The reference is to the shared lookup itself, so a lookup changed by setBuscador is picked
    // up here. An empty result stands for no choice, and the callers then leave their box
    // untouched.
    const AbrirBusqueda& abrir = buscador();
    return abrir ? abrir(this, tipo) : QString();
}

void frmMantenimientoOrdenantes::cmdSelEntidad_Click()
{
    // The chosen code goes in with setText, which emits textChanged, so txtEntidad_Change runs
    // just as it does for a typed bank.
    const QString codigo = elegirCodigo(TipoBusqueda::Bancos);
    if (!codigo.isEmpty())
        m_txtEntidad->setText(codigo);
}

void frmMantenimientoOrdenantes::cmdSelOficina_Click()
{
    // As with the bank, a lookup left without a choice keeps the code already in the box; a chosen
    // one redraws the IBAN line.
    const QString codigo = elegirCodigo(TipoBusqueda::OficinasHV);
    if (!codigo.isEmpty())
        m_txtOficina->setText(codigo);
}

void frmMantenimientoOrdenantes::reject()
{
    // The question comes up when there are unsaved changes and glngMinutosInactivo is not -1; with
    // -1 the window closes without waiting for an answer. Any reply but Yes keeps the window open
    // with its edits.
    if (m_mblnHayCambios && glngMinutosInactivo != -1
        && MsgBox(LoadResString(11142), Msg::Question | Msg::YesNo, caption()) != Msg::Yes)
        return;
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// What the payer rules read and write

int frmMantenimientoOrdenantes::Preguntar(const QString& texto, int estilo, const QString& titulo)
{
    return MsgBox(texto, estilo, titulo);
}

QString frmMantenimientoOrdenantes::caption() const
{
    return windowTitle();
}

QString frmMantenimientoOrdenantes::texto(Caja c) const
{
    return caja(c)->text();
}

void frmMantenimientoOrdenantes::setTexto(Caja c, const QString& texto)
{
    caja(c)->setText(texto);
}

void frmMantenimientoOrdenantes::setFoco(Caja c)
{
    caja(c)->setFocus();
}

void frmMantenimientoOrdenantes::setChkImportado(int valor)
{
    // The value 1 ticks the box and any other number clears it.
    m_ChkImportado->setChecked(valor == 1);
}

bool frmMantenimientoOrdenantes::FraContratoVisible() const
{
    // isVisibleTo tells whether the panel would show once the window does. isVisible would be
    // false while the constructor runs, before the window is on screen, and GestionaBotones would
    // then switch off the removal of accounts.
    return m_FraContrato->isVisibleTo(this);
}

int frmMantenimientoOrdenantes::sprCuentaMaxRows() const
{
    return m_sprCuenta->maxRows();
}

int frmMantenimientoOrdenantes::sprCuentaActiveRow() const
{
    return m_sprCuenta->activeRow();
}

QString frmMantenimientoOrdenantes::sprCuentaTexto(int col, int row) const
{
    // Rows and columns are passed on unchanged and count from 1, so column 2 is the hidden account
    // id.
    return m_sprCuenta->text(col, row);
}

// ---------------------------------------------------------------------------------------------
// Messages

void frmMantenimientoOrdenantes::errorCarga(const AppError& error)
{
    // Load failures are shown here and go no further, so a window whose load failed stays open and
    // usable.
    MsgBox(LoadResString(10622) + kSaltoLinea + error.description(), Msg::Critical, tituloEmpresas());
}

void frmMantenimientoOrdenantes::errorGrabacion(const AppError& error)
{
    // The text carries the source as well as the description, so the message for a failed save
    // names the member where it arose.
    MostrarFalloOTexto(error, tituloEmpresas(), LoadResString(10617) + kSaltoLinea + error.source() + QLatin1Char(' ') + error.description(),
                       Msg::Critical);
}

// ---------------------------------------------------------------------------------------------
// Openers

void MostrarMantenimientoOrdenantes(QWidget* parent, const QString& strAuxCuentas)
{
    // The pointer turns null by itself if the window is destroyed while exec is running. Deleting
    // a null pointer does nothing, so the window is not released twice.
    QPointer<frmMantenimientoOrdenantes> frm = new frmMantenimientoOrdenantes(parent);
    // Set once the window is built, so the initial load in the constructor runs without these
    // accounts; code that needs them has to run later.
    frm->strAuxCuentas = strAuxCuentas;
    frm->exec();
    // The inactivity close-down may have released the window already.
    delete frm.data();
}

void AbrirMantenimientoOrdenantes(QWidget* parent)
{
    // The accounts are fetched before any window is created. When there are none the call ends
    // here and nothing is opened.
    const QString cuentas = COrdenantesCtrl::Rellenar_strcuentas();
    if (cuentas.isEmpty())
        return;
    MostrarMantenimientoOrdenantes(parent, cuentas);
}
