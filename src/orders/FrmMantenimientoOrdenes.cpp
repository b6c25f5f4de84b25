#include "orders/FrmMantenimientoOrdenes.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/FrmBusquedas.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/VentanaPrincipal.h"
#include "orders/COrdenesCtrl.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kNacional = QStringLiteral("NACIONAL");
const QString kUE = QStringLiteral("UE");
const QString kNoUE = QStringLiteral("NOUE");
const QString kTabTransferencia = QStringLiteral("Transferencia");
const QString kTabCheque = QStringLiteral("Cheque");

// Twips of the window's design: 15 to a pixel.
constexpr int pixeles(int twips)
{
    return twips / 15;
}

// Columns of the two lists.
enum ColBeneficiario { ColClave = 1, ColNombre = 2, ColDomicilio = 3, ColIdBeneficiario = 4 };
enum ColCuenta { ColCuentaMostrada = 1, ColIdCuenta = 2 };

QString tituloDocumentos()
{
    return TextoIdioma(57);
}

// The description of a run-time error, titled "Mantenimiento de Documentos".
void MostrarDescripcion(const AppError& error)
{
    MsgBox(error.description(), Msg::OkOnly | Msg::Exclamation, tituloDocumentos());
}

int mayusculaAZ(int intTecla)
{
    return intTecla >= 'a' && intTecla <= 'z' ? intTecla - ('a' - 'A') : intTecla;
}

int mayuscula(int intTecla)
{
    return intTecla > 0 ? QChar(intTecla).toUpper().unicode() : intTecla;
}

// The statistical code as shown: a point after the second and after the fourth character.
QString strConPuntos(const QString& strCodigo)
{
    QString strResultado;
    for (qsizetype i = 0; i < strCodigo.size(); ++i) {
        strResultado += strCodigo[i];
        if (i == 1 || i == 3)
            strResultado += u'.';
    }
    return strResultado;
}

QString strSeparadorDecimal()
{
    return QString(chrSeparadorDecimal());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Building

FrmMantenimientoOrdenes::FrmMantenimientoOrdenes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_busqueda(strElegirEnBusquedas)
{
    setObjectName(strFrmMantenimientoOrdenes());
    setWindowTitle(QStringLiteral("Documento de Pago"));
    construir();
    setVentanaBeneficiario(this, fraBancoBeneficiario);
    conectar();
}

FrmMantenimientoOrdenes::~FrmMantenimientoOrdenes() = default;

void FrmMantenimientoOrdenes::setBusqueda(AbrirBusqueda busqueda)
{
    m_busqueda = std::move(busqueda);
}

void FrmMantenimientoOrdenes::construir()
{
    construirBeneficiario();
    construirOrden();
    construirSeleccion();

    tabOrden = new QFrame(this);
    tabOrden->setObjectName(QStringLiteral("tabOrden"));
    Label3 = crearEtiqueta(tabOrden, QStringLiteral("Label3"), nullptr, nullptr, QStringLiteral("(*) Para el ordenante del pago."));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TabStrip1 = new QTabBar(tabOrden);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    for (const QString& strTab : {kTabTransferencia, kTabCheque}) {
        const int intTab = TabStrip1->addTab(strTab);
        TabStrip1->setTabData(intTab, strTab);
    }

    fraObservaciones = new QFrame(tabOrden);
    fraObservaciones->setObjectName(QStringLiteral("fraObservaciones"));
    txtObservaciones = crearCajaMultilinea(fraObservaciones, QStringLiteral("txtObservaciones"), 72);
    txtObservaciones->setFixedHeight(pixeles(555) + 12);
    lblObservaciones = crearEtiqueta(fraObservaciones, QStringLiteral("lblObservaciones"), nullptr, nullptr, QStringLiteral("Observaciones"));
    auto* observaciones = new QVBoxLayout(fraObservaciones);
    observaciones->setContentsMargins(0, 0, 0, 0);
    observaciones->setSpacing(2);
    observaciones->addWidget(lblObservaciones);
    observaciones->addWidget(txtObservaciones);

    CmdxAceptar = crearBoton(tabOrden, QStringLiteral("CmdxAceptar"), "0001");
    cmdxCancelar = crearBoton(tabOrden, QStringLiteral("cmdxCancelar"), "0002");
    auto* botones = new QHBoxLayout;
    botones->addWidget(fraObservaciones, 1);
    botones->addSpacing(12);
    botones->addWidget(CmdxAceptar, 0, Qt::AlignBottom);
    botones->addWidget(cmdxCancelar, 0, Qt::AlignBottom);

    // The tab strip is drawn around the two frames and the observations.
    auto* pestana = new QFrame(tabOrden);
    pestana->setObjectName(QStringLiteral("marcoTabStrip1"));
    pestana->setFrameShape(QFrame::StyledPanel);
    auto* marcos = new QHBoxLayout;
    marcos->addWidget(fraBeneficiario, 1);
    marcos->addWidget(fraOrden, 1);
    auto* dentro = new QVBoxLayout(pestana);
    dentro->addLayout(marcos, 1);
    dentro->addLayout(botones);

    // The two frames keep their width whatever the account layout needs.
    const int intAncho = qMax(fraBeneficiario->sizeHint().width(), fraOrden->sizeHint().width());
    fraBeneficiario->setMinimumWidth(intAncho);
    fraOrden->setMinimumWidth(intAncho);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(TabStrip1, 0, Qt::AlignBottom);
    cabecera->addWidget(Label3, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto* orden = new QVBoxLayout(tabOrden);
    orden->setContentsMargins(0, 0, 0, 0);
    orden->setSpacing(0);
    orden->addLayout(cabecera);
    orden->addWidget(pestana, 1);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(tabOrden, 1);
    principal->addWidget(tabListaBeneficiario, 1);
    tabListaBeneficiario->hide();

    // The design size; the first product layout makes the window 500 twips lower.
    const QSize tamano = sizeHint().expandedTo(QSize(pixeles(11055), pixeles(8325)));
    m_intAltoDiseno = tamano.height();
    setFixedSize(tamano);
}

void FrmMantenimientoOrdenes::construirBeneficiario()
{
    fraBeneficiario = crearMarco(this, QStringLiteral("fraBeneficiario"), "0828");
    fraBeneficiario->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    QWidget* f = fraBeneficiario;

    lblCodBeneficiacio = crearEtiqueta(f, QStringLiteral("lblCodBeneficiacio"), "0010");
    cmdSelBeneficiario = crearBotonTexto(f, QStringLiteral("cmdSelBeneficiario"), QStringLiteral("..."));
    cmdSelBeneficiario->setMinimumWidth(0);
    cmdSelBeneficiario->setFixedWidth(pixeles(495));
    cmdSelBeneficiario->setToolTip(QStringLiteral("Seleccionar Beneficiario"));
    txtCodBen = crearCaja(f, QStringLiteral("txtCodBen"), 12, 13, true);
    txtNombre = crearCaja(f, QStringLiteral("txtNombre"), 36, 0);
    txtPlaza = crearCaja(f, QStringLiteral("txtPlaza"), 72, 0);
    txtCP = crearCaja(f, QStringLiteral("txtCP"), 5, 6, true);
    txtLocalidad = crearCaja(f, QStringLiteral("txtLocalidad"), 31, 0);
    txtEmail = crearCaja(f, QStringLiteral("txtEmail"), 62, 0);
    QLabel* lblNombre = crearEtiqueta(f, QStringLiteral("lblNombreBeneficiario"), "0016", txtNombre);
    QLabel* lblDomicilio = crearEtiqueta(f, QStringLiteral("lblDomicilioBeneficiario"), "0017", txtPlaza);
    QLabel* lblCP = crearEtiqueta(f, QStringLiteral("lblCPBeneficiario"), "0019", txtCP);
    QLabel* lblLocalidad = crearEtiqueta(f, QStringLiteral("lblLocalidadBeneficiario"), "0021", txtLocalidad);
    lblEmailBeneficiario = crearEtiqueta(f, QStringLiteral("lblEmailBeneficiario"), nullptr, txtEmail,
                                         QStringLiteral("E-mail (máximo 62 caracteres)"));

    // The payee's country: a cheque's row, whose place the account frame takes in a transfer.
    filaPaisBenef = new QWidget(f);
    filaPaisBenef->setObjectName(QStringLiteral("filaPaisBenef"));
    txtCodPaisBenef = crearCaja(filaPaisBenef, QStringLiteral("txtCodPaisBenef"), 2, 3, true);
    lblPaisEnvioBenef = crearEtiqueta(filaPaisBenef, QStringLiteral("lblPaisEnvioBenef"), nullptr, txtCodPaisBenef, QStringLiteral("País"));
    cmdSelPaisBenef = crearBotonSeleccion(filaPaisBenef, QStringLiteral("cmdSelPaisBenef"));
    cmdSelPaisBenef->setFocusPolicy(Qt::TabFocus);
    lblDescPaisBenef = crearEtiqueta(filaPaisBenef, QStringLiteral("lblDescPaisBenef"));
    lblDescPaisBenef->setFrameShape(QFrame::StyledPanel);
    lblDescPaisBenef->setFrameShadow(QFrame::Sunken);
    auto* pais = new QGridLayout(filaPaisBenef);
    pais->setContentsMargins(0, 0, 0, 0);
    pais->setVerticalSpacing(2);
    pais->addWidget(lblPaisEnvioBenef, 0, 0, 1, 3);
    pais->addWidget(txtCodPaisBenef, 1, 0);
    pais->addWidget(cmdSelPaisBenef, 1, 1);
    pais->addWidget(lblDescPaisBenef, 1, 2);
    pais->setColumnStretch(2, 1);
    QSizePolicy politica = filaPaisBenef->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    filaPaisBenef->setSizePolicy(politica);
    filaPaisBenef->hide();

    fraBancoBeneficiario = new PanelCuentaBeneficiario(f);
    fraBancoBeneficiario->setObjectName(QStringLiteral("fraBancoBeneficiario"));
    fraBancoBeneficiario->setProperty(kPropiedadTag, QVariant());
    fraBancoBeneficiario->setTitle(QStringLiteral("Cuenta Beneficiario"));
    fraBancoBeneficiario->setStyleSheet(QString());
    txtCodPais = fraBancoBeneficiario->txtCodPais();
    cmdSelPais = fraBancoBeneficiario->cmdSelPais();
    lblDescPaisBeneficiario = fraBancoBeneficiario->lblDescPais();
    lblDescPaisBeneficiario->setObjectName(QStringLiteral("lblDescPaisBeneficiario"));
    if (auto* lblPais = fraBancoBeneficiario->findChild<QLabel*>(QStringLiteral("lblPaisCta"))) {
        lblPais->setObjectName(QStringLiteral("lblPaisBeneficiario"));
        lblPais->setText(QStringLiteral("País"));
    }
    if (auto* lblNumero = fraBancoBeneficiario->findChild<QLabel*>(QStringLiteral("lblNumeroCuenta")))
        lblNumero->setObjectName(QStringLiteral("lblNumCuenta"));
    lblTipoCuenta = fraBancoBeneficiario->lblTipoCuenta();
    lblEntidad = fraBancoBeneficiario->lblEntidad();
    txtEntidad = fraBancoBeneficiario->txtEntidad();
    cmdSelEntidad = fraBancoBeneficiario->cmdSelEntidad();
    txtOficina = fraBancoBeneficiario->txtOficina();
    cmdSelOficina = fraBancoBeneficiario->findChild<QPushButton*>(QStringLiteral("cmdSelOficina"));
    txtDC = fraBancoBeneficiario->txtDC();
    txtCuenta = fraBancoBeneficiario->txtCuenta();
    txtDescCuenta = fraBancoBeneficiario->txtDescCuenta();
    lblIBAN = fraBancoBeneficiario->lblIBAN();
    txtDirSwift = fraBancoBeneficiario->txtDirSwift();
    cmdDirSwift = fraBancoBeneficiario->cmdDirSwift();
    // At design the four parts of a Spanish account are laid out.
    fraBancoBeneficiario->Disponer(TipoCuenta::Nacional);
    txtDescCuenta->hide();

    auto* codigo = new QHBoxLayout;
    codigo->addWidget(cmdSelBeneficiario);
    codigo->addWidget(txtCodBen);
    codigo->addStretch(1);
    auto* domicilio = new QGridLayout;
    domicilio->setContentsMargins(0, 0, 0, 0);
    domicilio->setVerticalSpacing(2);
    domicilio->addWidget(lblDomicilio, 0, 0);
    domicilio->addWidget(lblCP, 0, 1);
    domicilio->addWidget(txtPlaza, 1, 0);
    domicilio->addWidget(txtCP, 1, 1);
    domicilio->setColumnStretch(0, 1);

    auto* beneficiario = new QVBoxLayout(f);
    beneficiario->setSpacing(2);
    auto* filaCodigo = new QHBoxLayout;
    filaCodigo->addSpacing(cmdSelBeneficiario->width() + beneficiario->spacing() + 4);
    filaCodigo->addWidget(lblCodBeneficiacio);
    beneficiario->addLayout(filaCodigo);
    beneficiario->addLayout(codigo);
    beneficiario->addSpacing(4);
    beneficiario->addWidget(lblNombre);
    beneficiario->addWidget(txtNombre);
    beneficiario->addSpacing(4);
    beneficiario->addLayout(domicilio);
    beneficiario->addSpacing(4);
    beneficiario->addWidget(lblLocalidad);
    beneficiario->addWidget(txtLocalidad);
    beneficiario->addSpacing(4);
    beneficiario->addWidget(lblEmailBeneficiario);
    beneficiario->addWidget(txtEmail);
    beneficiario->addSpacing(6);
    beneficiario->addWidget(filaPaisBenef);
    beneficiario->addSpacing(4);
    beneficiario->addWidget(fraBancoBeneficiario);
    beneficiario->addStretch(1);
}

void FrmMantenimientoOrdenes::construirOrden()
{
    fraOrden = crearMarco(this, QStringLiteral("fraOrden"), "0829");
    fraOrden->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    QWidget* f = fraOrden;
    auto oculta = [f](const char* nombre, const QString& texto = {}) {
        QLabel* lbl = crearEtiqueta(f, QString::fromLatin1(nombre), nullptr, nullptr, texto);
        lbl->hide();
        return lbl;
    };

    // Above the amount the design leaves the room of hidden labels, taken back at the first layout.
    m_espacioImporte = new QWidget(f);
    m_espacioImporte->setObjectName(QStringLiteral("espacioImporte"));
    m_espacioImporte->setFixedHeight(pixeles(735));

    txtImporte = crearCaja(f, QStringLiteral("txtImporte"), 18, 0);
    txtImporte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboDivPago = new QComboBox(f);
    cboDivPago->setObjectName(QStringLiteral("cboDivPago"));
    cboDivPago->setEditable(true);
    cboDivPago->setInsertPolicy(QComboBox::NoInsert);
    cboDivPago->setCompleter(nullptr);
    QLabel* lblImporte = crearEtiqueta(f, QStringLiteral("lblImporteDocumento"), nullptr, txtImporte, QStringLiteral("Importe"));
    QLabel* lblDivisa = crearEtiqueta(f, QStringLiteral("lblDivisaPago"), nullptr, cboDivPago, QStringLiteral("Divisa Pago"));
    oculta("Label40")->setProperty(kPropiedadTag, QStringLiteral("0030"));
    auto* importe = new QGridLayout;
    importe->setVerticalSpacing(2);
    importe->addWidget(lblImporte, 0, 0);
    importe->addWidget(lblDivisa, 0, 1);
    importe->addWidget(txtImporte, 1, 0);
    importe->addWidget(cboDivPago, 1, 1);
    importe->setColumnStretch(0, 1);
    importe->setColumnStretch(1, 1);

    fraGastosOrden = new QGroupBox(QStringLiteral("Comisión y gasto"), f);
    fraGastosOrden->setObjectName(QStringLiteral("fraGastosOrden"));
    fraGastosOrden->setStyleSheet(QStringLiteral("QGroupBox { font-weight: normal; }"));
    auto opcion = [](QWidget* padre, const char* nombre, const QString& texto) {
        QRadioButton* opt = crearOpcion(padre, QString::fromLatin1(nombre), nullptr);
        opt->setText(texto);
        return opt;
    };
    optOrdenante = opcion(fraGastosOrden, "optOrdenante", QStringLiteral("Por cuenta del ordenante"));
    optBeneficiario = opcion(fraGastosOrden, "optBeneficiario", QStringLiteral("Por cuenta del beneficiario"));
    optComxOrdeBene = opcion(fraGastosOrden, "optComxOrdeBene", QStringLiteral("Compartido, en origen ordenante y resto beneficiario"));
    auto* gastos = new QVBoxLayout(fraGastosOrden);
    gastos->addWidget(optOrdenante);
    gastos->addWidget(optBeneficiario);
    gastos->addWidget(optComxOrdeBene);

    fraIndicadorEstadoOrden = new QGroupBox(QStringLiteral("Indicador de Estado"), f);
    fraIndicadorEstadoOrden->setObjectName(QStringLiteral("fraIndicadorEstadoOrden"));
    fraIndicadorEstadoOrden->setStyleSheet(QStringLiteral("QGroupBox { font-weight: normal; }"));
    QWidget* ie = fraIndicadorEstadoOrden;
    optMercancias = opcion(ie, "optMercancias", QStringLiteral("Mercancías"));
    optNoMercancias = opcion(ie, "optNoMercancias", QStringLiteral("No mercancías"));
    txtCodEstadistico = crearCaja(ie, QStringLiteral("txtCodEstadistico"), 8, 9, true);
    cmdCodEstad = crearBotonSeleccion(ie, QStringLiteral("cmdCodEstad"));
    cmdCodEstad->setFocusPolicy(Qt::TabFocus);
    txtPaisIE = crearCaja(ie, QStringLiteral("txtPaisIE"), 2, 3, true);
    cmdPais = crearBotonSeleccion(ie, QStringLiteral("cmdPais"));
    cmdPais->setFocusPolicy(Qt::TabFocus);
    lblDescPaisIE = crearEtiqueta(ie, QStringLiteral("lblDescPaisIE"));
    lblDescPaisIE->setFrameShape(QFrame::StyledPanel);
    lblDescPaisIE->setFrameShadow(QFrame::Sunken);
    txtConceptoIE = crearCajaMultilinea(ie, QStringLiteral("txtConceptoIE"), 70);
    txtConceptoIE->setFixedHeight(pixeles(555) + 12);
    auto* indicador = new QGridLayout(ie);
    indicador->setVerticalSpacing(2);
    auto* opciones = new QHBoxLayout;
    opciones->addWidget(optMercancias, 1);
    opciones->addWidget(optNoMercancias, 1);
    indicador->addLayout(opciones, 0, 0, 1, 3);
    indicador->addWidget(crearEtiqueta(ie, QStringLiteral("Label1"), nullptr, txtCodEstadistico, QStringLiteral("Código estadístico")), 1, 0, 1, 3);
    indicador->addWidget(txtCodEstadistico, 2, 0);
    indicador->addWidget(cmdCodEstad, 2, 1, Qt::AlignLeft);
    indicador->addWidget(crearEtiqueta(ie, QStringLiteral("lblCodPaisIE"), nullptr, txtPaisIE, QStringLiteral("País Pago Exterior")), 3, 0, 1, 3);
    auto* paisIE = new QHBoxLayout;
    paisIE->addWidget(txtPaisIE);
    paisIE->addWidget(cmdPais);
    paisIE->addWidget(lblDescPaisIE, 1);
    indicador->addLayout(paisIE, 4, 0, 1, 3);
    indicador->addWidget(crearEtiqueta(ie, QStringLiteral("lblConceptoIE"), nullptr, txtConceptoIE, QStringLiteral("Concepto Pago Exterior")), 5, 0, 1, 3);
    indicador->addWidget(txtConceptoIE, 6, 0, 1, 3);
    indicador->setColumnStretch(2, 1);

    lblRemesa = oculta("lblRemesa", QStringLiteral("1"));
    lblCodOrden = oculta("lblCodOrden");
    lblCifBenef = oculta("lblCifBenef");
    oculta("lblEstado", QStringLiteral("0"));
    oculta("Label5", QStringLiteral("Corden"));
    oculta("Label4", QStringLiteral("remesa"));

    auto* orden = new QVBoxLayout(f);
    orden->setSpacing(6);
    orden->addWidget(m_espacioImporte);
    orden->addLayout(importe);
    orden->addWidget(fraGastosOrden);
    orden->addWidget(fraIndicadorEstadoOrden);
    orden->addStretch(1);
}

void FrmMantenimientoOrdenes::construirSeleccion()
{
    tabListaBeneficiario = new QFrame(this);
    tabListaBeneficiario->setObjectName(QStringLiteral("tabListaBeneficiario"));
    QWidget* f = tabListaBeneficiario;

    TabStrip3 = new QTabBar(f);
    TabStrip3->setObjectName(QStringLiteral("TabStrip3"));
    TabStrip3->setFocusPolicy(Qt::NoFocus);
    TabStrip3->setDrawBase(false);
    TabStrip3->setExpanding(false);
    TabStrip3->addTab(QStringLiteral("Beneficiarios y Cuentas"));

    auto* pestana = new QFrame(f);
    pestana->setObjectName(QStringLiteral("marcoTabStrip3"));
    pestana->setFrameShape(QFrame::StyledPanel);
    QWidget* p = pestana;

    sprBeneficiarios = new SpreadGrid(p);
    sprBeneficiarios->setObjectName(QStringLiteral("sprBeneficiarios"));
    sprBeneficiarios->setColumns({SpreadColumn{QStringLiteral("0010")}, SpreadColumn{QStringLiteral("0016")},
                                  SpreadColumn{QStringLiteral("0017")}, SpreadColumn{QString(), SpreadCellType::Text, true}});
    sprBeneficiarios->setSelectionMode(QAbstractItemView::SingleSelection);
    sprBeneficiarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprBeneficiarios->verticalHeader()->show();
    sprBeneficiarios->verticalHeader()->setSectionsClickable(true);
    sprBeneficiarios->horizontalHeader()->setStretchLastSection(true);
    sprBeneficiarios->setMinimumHeight(pixeles(3315));

    Frame9 = new QFrame(p);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    sprCuentas = new SpreadGrid(Frame9);
    sprCuentas->setObjectName(QStringLiteral("sprCuentas"));
    sprCuentas->setColumns({SpreadColumn{QStringLiteral("Cuentas")}, SpreadColumn{QStringLiteral("Id Cuenta"), SpreadCellType::Text, true}});
    sprCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    sprCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprCuentas->horizontalHeader()->setStretchLastSection(true);
    sprCuentas->setFixedWidth(pixeles(3615));
    auto* cuentas = new QVBoxLayout(Frame9);
    cuentas->setContentsMargins(0, 0, 0, 0);
    cuentas->addWidget(sprCuentas);

    txtBuscar = new QLineEdit(p);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    CmdBuscar = crearBoton(p, QStringLiteral("CmdBuscar"), "0124");

    auto* Frame4 = new QFrame(p);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto destacada = [Frame4](const char* nombre) {
        QLabel* lbl = crearEtiqueta(Frame4, QString::fromLatin1(nombre));
        lbl->setForegroundRole(QPalette::Highlight);
        QFont negrita = lbl->font();
        negrita.setBold(true);
        lbl->setFont(negrita);
        return lbl;
    };
    QLabel* label2 = crearEtiqueta(Frame4, QStringLiteral("label2"), "0040");
    lblCifBeneficiario = destacada("lblCifBeneficiario");
    lblCuentaSelEtq = crearEtiqueta(Frame4, QStringLiteral("lblCuentaSelEtq"), "0041");
    lblNumeroCuentaSel = destacada("lblNumeroCuentaSel");
    lblCodBen = crearEtiqueta(Frame4, QStringLiteral("lblCodBen"));
    lblCodBen->hide();
    lblCuenta = crearEtiqueta(Frame4, QStringLiteral("lblCuenta"));
    lblCuenta->hide();
    cmdxAceptarEleccion = crearBoton(Frame4, QStringLiteral("cmdxAceptarEleccion"), "0001");
    cmdxCancelarEleccion = crearBoton(Frame4, QStringLiteral("cmdxCancelarEleccion"), "0002");
    auto* eleccion = new QGridLayout(Frame4);
    eleccion->setContentsMargins(0, 0, 0, 0);
    eleccion->addWidget(label2, 0, 0);
    eleccion->addWidget(lblCifBeneficiario, 0, 1);
    eleccion->addWidget(lblCuentaSelEtq, 1, 0);
    eleccion->addWidget(lblNumeroCuentaSel, 1, 1);
    eleccion->setColumnStretch(1, 1);
    eleccion->addWidget(cmdxAceptarEleccion, 1, 2);
    eleccion->addWidget(cmdxCancelarEleccion, 1, 3);

    auto* listas = new QHBoxLayout;
    listas->addWidget(sprBeneficiarios, 1);
    listas->addWidget(Frame9);
    auto* buscar = new QHBoxLayout;
    buscar->addWidget(txtBuscar);
    buscar->addSpacing(12);
    buscar->addWidget(CmdBuscar);
    buscar->addStretch(1);
    auto* dentro = new QVBoxLayout(p);
    dentro->addLayout(listas, 1);
    dentro->addLayout(buscar);
    dentro->addSpacing(8);
    dentro->addWidget(Frame4);

    auto* panel = new QVBoxLayout(f);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(TabStrip3);
    panel->addWidget(pestana, 1);
}

template <typename Accion>
void FrmMantenimientoOrdenes::Protegido(Accion&& accion)
{
    try {
        accion();
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

void FrmMantenimientoOrdenes::conectar()
{
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int intTab) {
        if (intTab >= 0 && intTab != TabStrip1->currentIndex())
            TabStrip1->setCurrentIndex(intTab);
        Protegido([&] { TabStrip1_Click(); });
    });
    connect(CmdxAceptar, &QPushButton::clicked, this, [this] { CmdxAceptar_Click(); });
    connect(cmdxCancelar, &QPushButton::clicked, this, &FrmMantenimientoOrdenes::reject);

    // Chooser
    connect(cmdSelBeneficiario, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelBeneficiario_Click(); }); });
    connect(sprBeneficiarios, &SpreadGrid::headerClicked, this, [this](int intCol) { Protegido([&] { sprBeneficiarios_Click(intCol, 0); }); });
    connect(sprBeneficiarios, &SpreadGrid::cellClicked, this,
            [this](int intCol, int intFila) { Protegido([&] { sprBeneficiarios_Click(intCol, intFila); }); });
    connect(sprBeneficiarios->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int intSeccion) { Protegido([&] { sprBeneficiarios_Click(0, intSeccion + 1); }); });
    connect(sprBeneficiarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                if (m_blnMoviendoListas || !actual.isValid() || actual.row() == anterior.row())
                    return;
                // A click is handled when the mouse is released, with its column.
                if (sprBeneficiarios->property("pulsando").toBool())
                    return;
                Protegido([&] { sprBeneficiarios_Click(ColClave, actual.row() + 1); });
            });
    connect(sprBeneficiarios, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& celda) { Protegido([&] { sprBeneficiarios_DblClick(celda.row() + 1); }); });
    connect(sprCuentas, &SpreadGrid::cellClicked, this, [this](int, int intFila) { sprCuentas_Click(intFila); });
    connect(sprCuentas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual, const QModelIndex&) {
                if (!m_blnMoviendoListas && actual.isValid())
                    sprCuentas_Click(actual.row() + 1);
            });
    connect(sprCuentas, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& celda) {
        if (celda.row() >= 0)
            Protegido([&] { cmdxAceptarEleccion_Click(); });
    });
    connect(cmdxAceptarEleccion, &QPushButton::clicked, this, [this] { Protegido([&] { cmdxAceptarEleccion_Click(); }); });
    connect(cmdxCancelarEleccion, &QPushButton::clicked, this, [this] { cmdxCancelarEleccion_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { Protegido([&] { CmdBuscar_Click(); }); });

    // Lookups and web pages
    connect(cmdSelPaisBenef, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPaisBenef_Click(); }); });
    connect(cmdPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdPais_Click(); }); });
    connect(cmdSelPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPais_Click(); }); });
    connect(cmdSelEntidad, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelEntidad_Click(); }); });
    connect(cmdSelOficina, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelOficina_Click(); }); });
    connect(cmdCodEstad, &QPushButton::clicked, this, [this] { AbrirPagina(gstrURLCodigoEstadistico); });
    connect(cmdDirSwift, &QPushButton::clicked, this, [this] { AbrirPagina(gstrURLDirSwift); });

    // Field entry: a change from code runs the same handling as typing.
    for (QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtLocalidad, txtEmail, txtCodPaisBenef, txtCodPais, txtEntidad,
                           txtOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, txtImporte, txtPaisIE})
        connect(txt, &QLineEdit::textChanged, this, [this, txt] { Protegido([&] { CambioTexto(txt); }); });
    for (QPlainTextEdit* txt : {txtConceptoIE, txtObservaciones})
        connect(txt, &QPlainTextEdit::textChanged, this, [this] {
            if (!mblnCargando)
                MarcaModificado();
        });
    connect(cboDivPago, &QComboBox::editTextChanged, this, [this] { Protegido([&] { CambioImporte(); }); });
    connect(cboDivPago, &QComboBox::currentIndexChanged, this, [this] { Protegido([&] { CambioImporte(); }); });
    for (QRadioButton* opt : {optOrdenante, optBeneficiario, optComxOrdeBene})
        connect(opt, &QRadioButton::toggled, this, [this](bool blnMarcada) {
            if (blnMarcada && !mblnCargando)
                MarcaModificado();
        });
    connect(optMercancias, &QRadioButton::toggled, this, [this](bool blnMarcada) {
        if (!blnMarcada)
            return;
        gstrIndicadorEstado = QStringLiteral("01");
        if (!mblnCargando)
            MarcaModificado();
    });
    connect(optNoMercancias, &QRadioButton::toggled, this, [this](bool blnMarcada) {
        if (!blnMarcada)
            return;
        gstrIndicadorEstado = QStringLiteral("02");
        if (!mblnCargando)
            MarcaModificado();
    });

    // The window's own key filters run before the shared ones installed after them.
    for (QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef, txtCodPais, txtEntidad,
                           txtOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, txtImporte, txtCodEstadistico, txtPaisIE, txtBuscar})
        txt->installEventFilter(this);
    txtConceptoIE->installEventFilter(this);
    txtObservaciones->installEventFilter(this);
    cmdxCancelarEleccion->installEventFilter(this);
    sprBeneficiarios->viewport()->installEventFilter(this);
    FiltroTeclas::importe(txtImporte, 10, 2, false);
    FiltroTeclas::autocompletar(cboDivPago);

    new KeyPreview(this, [this](QKeyEvent* event) { return TeclaVentana(event); });
}

// ---------------------------------------------------------------------------------------------
// Load, close, keys, clearing

void FrmMantenimientoOrdenes::Cargar()
{
    LimpiarFormulario(this);
    mblnPrimeraVez = true;
    if (mintTipoPantalla == 1 || mintTipoPantalla == 2) {
        TabStrip1->setTabText(0, kTabTransferencia);
        TabStrip1->setTabText(1, kTabCheque);
        mintPantalla = mintTipoPantalla;
        // A stored order keeps the first tab selected: its load leaves that one tab.
        TabStrip1->setCurrentIndex(IdOrden == 0 ? mintPantalla - 1 : 0);
        Protegido([&] { ConfiguraPantalla(mintPantalla); });
    }
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    Protegido([&] { TraducirFormulario(this); });
    CentrarFormulario(this);
    m_blnMoviendoListas = true;
    sprBeneficiarios->setRows({});
    sprCuentas->setRows({});
    m_blnMoviendoListas = false;
    mblnCargando = true;
    mblnModificado = false;
    CargaDivisas(cboDivPago);
    gstrIndicadorEstado.clear();
    gstrCodigoEstadistico.clear();
    gstrPaisMercancia.clear();
    gstrConceptoPagoExterior.clear();
    lblRemesa->setText(QString::number(IdRemesa));
    if (IdOrden != 0) {
        lblCodOrden->setText(QString::number(IdOrden));
        CargaDatos();
    } else {
        lblCodOrden->setText(QStringLiteral("0"));
        if (mintPantalla == 1)
            lblTipoCuenta->setText(kNoUE);
    }
    CmdxAceptar->setEnabled(false);
    mblnCargando = false;
}

// Filling the list is no edit of the currency: its text ends empty, so no currency is proposed.
void FrmMantenimientoOrdenes::CargaDivisas(QComboBox* cboDivisas)
{
    const QSignalBlocker bloqueo(cboDivisas);
    try {
        CargarComboDivisas(cboDivisas, COrdenesCtrl().GetDivisas());
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
    cboDivisas->setCurrentIndex(-1);
    cboDivisas->setEditText(QString());
}

bool FrmMantenimientoOrdenes::blnPuedeCerrar()
{
    if (mblnModificado && glngMinutosInactivo != -1) {
        if (MsgBox(TextoIdioma(1142), Msg::YesNo | Msg::Question, TextoIdioma(1202)) != Msg::Yes)
            return false;
    }
    gstrIndicadorEstado.clear();
    gstrCodigoEstadistico.clear();
    gstrPaisMercancia.clear();
    gstrConceptoPagoExterior.clear();
    return true;
}

void FrmMantenimientoOrdenes::reject()
{
    if (m_blnCerrando)
        return;
    if (!blnPuedeCerrar())
        return;
    m_blnCerrando = true;
    QDialog::reject();
    m_blnCerrando = false;
}

// The dialog's own Esc and default-button Enter are off: the window's key handling decides.
void FrmMantenimientoOrdenes::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->ignore(); return;
    default: QDialog::keyPressEvent(event);
    }
}

bool FrmMantenimientoOrdenes::TeclaVentana(QKeyEvent* event)
{
    const bool blnSeleccion = tabListaBeneficiario->isVisible();
    if (event->key() == Qt::Key_Escape && blnSeleccion) {
        cmdxCancelarEleccion_Click();
        return true;
    }
    if (ControlTeclaFormulario(event, this))
        return true;
    if (event->key() == Qt::Key_F3) {
        if (CmdBuscar->isEnabled() && TabStrip3->isVisible()) {
            Protegido([&] {
                const QString strTexto = strTrim(txtBuscar->text());
                if (strTexto.isEmpty())
                    MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
                else
                    BuscarBeneficiario(strTexto);
            });
        }
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && blnSeleccion) {
        QWidget* foco = focusWidget();
        if (foco && foco->objectName().toUpper() != QLatin1String("TXTBUSCAR")) {
            Protegido([&] { cmdxAceptarEleccion_Click(); });
            return true;
        }
    }
    return false;
}

void FrmMantenimientoOrdenes::LimpiaPantalla(bool blnTodo)
{
    mblnMostrarSelBeneficiario = false;
    lblCifBeneficiario->clear();
    lblNumeroCuentaSel->clear();
    lblCodBen->setText(QStringLiteral("0"));
    lblCuenta->setText(QStringLiteral("0"));
    for (QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef, txtCodPais, txtDescCuenta, txtDirSwift})
        txt->setText(QString());
    // The currency first: the amount's handling then ends with the options put back below.
    cboDivPago->setEditText(QString());
    if (blnTodo) {
        txtImporte->setText(QString());
        txtObservaciones->setPlainText(QString());
        Desmarcar(optMercancias);
        optNoMercancias->setChecked(true);
        txtCodEstadistico->setText(QString());
        txtPaisIE->setText(QString());
        txtConceptoIE->setPlainText(QString());
        optComxOrdeBene->setChecked(true);
    }
    gstrIndicadorEstado.clear();
    gstrCodigoEstadistico.clear();
    gstrPaisMercancia.clear();
    gstrConceptoPagoExterior.clear();
}

// ---------------------------------------------------------------------------------------------
// Layouts by product and account kind

void FrmMantenimientoOrdenes::TabStrip1_Click()
{
    const QString strClave = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
    if (strClave == kTabTransferencia) {
        mintPantalla = 1;
        ConfiguraPantalla(1);
    } else if (strClave == kTabCheque) {
        mintPantalla = 2;
        ConfiguraPantalla(2);
    }
}

void FrmMantenimientoOrdenes::ConfiguraPantalla(qint16 intPantalla)
{
    if (mblnPrimeraVez) {
        tabListaBeneficiario->hide();
        TabStrip3->hide();
        setFixedHeight(m_intAltoDiseno - pixeles(500));
        lblEmailBeneficiario->setText(QStringLiteral("E-mail (máximo 72 caracteres)"));
        txtEmail->setMaxLength(72);
        txtCodPais->setReadOnly(false);
        cmdSelPais->setEnabled(true);
        // The account part starts in the one-box look, captioned "IBAN".
        fraBancoBeneficiario->Disponer(TipoCuenta::UE);
        QSizePolicy politica = filaPaisBenef->sizePolicy();
        politica.setRetainSizeWhenHidden(false);
        filaPaisBenef->setSizePolicy(politica);
        m_espacioImporte->hide();
        optComxOrdeBene->setChecked(true);
        optNoMercancias->setChecked(true);
        mblnPrimeraVez = false;
    }
    txtBuscar->setFixedWidth(pixeles(5340));
    const int intAncho18 = intAnchoCaracteres(sprBeneficiarios, 18);

    if (intPantalla == 1) {
        filaPaisBenef->hide();
        fraBancoBeneficiario->show();
        Frame9->show();
        lblCuentaSelEtq->show();
        lblObservaciones->setText(QStringLiteral("Observaciones"));
        TabStrip3->setTabText(0, QStringLiteral("Beneficiarios y Cuentas"));
        sprBeneficiarios->setColumnWidth(ColClave - 1, intAncho18);
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColNombre - 1, QHeaderView::Stretch);
        OrdenTabulacion({txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPais, cmdSelPais, txtEntidad,
                         cmdSelEntidad, txtOficina, cmdSelOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, cmdDirSwift,
                         txtImporte, cboDivPago, optOrdenante, optBeneficiario, optComxOrdeBene, optMercancias, optNoMercancias,
                         txtCodEstadistico, cmdCodEstad, txtPaisIE, cmdPais, txtConceptoIE, txtObservaciones, CmdxAceptar,
                         cmdxCancelar, cmdSelBeneficiario});
        for (QWidget* control : std::initializer_list<QWidget*>{txtCodPaisBenef, cmdSelPaisBenef, txtEntidad, cmdSelEntidad,
                                                                txtOficina, cmdSelOficina, txtDC, txtCuenta})
            PonerEnTabulacion(control, false);
        if (lblTipoCuenta->text() == kNacional)
            Protegido([&] { ConfiguraPantallaCuenta(); });
    } else if (intPantalla == 2) {
        fraBancoBeneficiario->hide();
        Frame9->hide();
        lblCuentaSelEtq->hide();
        filaPaisBenef->show();
        lblObservaciones->setText(QStringLiteral("Concepto (para el Beneficiario)"));
        TabStrip3->setTabText(0, QStringLiteral("Beneficiarios"));
        sprBeneficiarios->setColumnWidth(ColClave - 1, intAncho18);
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColNombre - 1, QHeaderView::Interactive);
        sprBeneficiarios->setColumnWidth(ColNombre - 1, intAnchoCaracteres(sprBeneficiarios, 29));
        sprBeneficiarios->setColumnWidth(ColDomicilio - 1, intAnchoCaracteres(sprBeneficiarios, 38));
        txtBuscar->setFixedWidth(pixeles(9070));
        OrdenTabulacion({txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef, cmdSelPaisBenef,
                         txtImporte, cboDivPago, optOrdenante, optBeneficiario, optComxOrdeBene, optMercancias, optNoMercancias,
                         txtCodEstadistico, cmdCodEstad, txtPaisIE, cmdPais, txtConceptoIE, txtObservaciones, CmdxAceptar,
                         cmdxCancelar, cmdSelBeneficiario});
        PonerEnTabulacion(txtCodPaisBenef, true);
        PonerEnTabulacion(cmdSelPaisBenef, true);
    }
}

// The tab order: each control's index kept in its "TabIndex" property, the Tab key following it.
void FrmMantenimientoOrdenes::OrdenTabulacion(const QList<QWidget*>& controles)
{
    for (qsizetype i = 0; i < controles.size(); ++i) {
        controles[i]->setProperty("TabIndex", static_cast<int>(i));
        PonerEnTabulacion(controles[i], true);
        if (i > 0)
            setTabOrder(controles[i - 1], controles[i]);
    }
}

// A control out of the tab order is still reached with the mouse.
void FrmMantenimientoOrdenes::PonerEnTabulacion(QWidget* control, bool blnDentro)
{
    control->setProperty("TabStop", blnDentro);
    if (qobject_cast<QPushButton*>(control))
        control->setFocusPolicy(blnDentro ? Qt::TabFocus : Qt::NoFocus);
    else
        control->setFocusPolicy(blnDentro ? Qt::StrongFocus : Qt::ClickFocus);
}

void FrmMantenimientoOrdenes::ConfiguraPantallaCuenta()
{
    const QString strPais = strTrim(txtCodPais->text());
    const qint16 intTipo = strPais.isEmpty() ? TipoCuenta::NoUE : CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2));
    if (intTipo == TipoCuenta::Invalida)
        return;
    CambiaTipoCuenta(intTipo == TipoCuenta::Nacional ? kNacional : intTipo == TipoCuenta::UE ? kUE : kNoUE);
    const bool blnNacional = intTipo == TipoCuenta::Nacional;
    const QList<QWidget*> espanolas{txtEntidad, cmdSelEntidad, txtOficina, cmdSelOficina, txtDC, txtCuenta, txtDescCuenta};
    for (qsizetype i = 0; i < espanolas.size(); ++i) {
        espanolas[i]->setProperty("TabIndex", static_cast<int>(8 + i));
        if (espanolas[i] != txtDescCuenta)
            PonerEnTabulacion(espanolas[i], blnNacional);
    }
    fraBancoBeneficiario->Disponer(intTipo);
}

// Moves the account part to another kind; whether the account typed so far survives depends on
// the old and the new kind (an IBAN survives while it begins with the new country).
void FrmMantenimientoOrdenes::CambiaTipoCuenta(const QString& strTipoCuenta)
{
    try {
        const QString strAnterior = lblTipoCuenta->text();
        const bool blnOtroPais = txtDescCuenta->text().left(2) != txtCodPais->text();
        bool blnVaciar = false;
        bool blnIniciar = false;
        if (strAnterior == kNacional) {
            blnVaciar = strTipoCuenta != kNacional;
            blnIniciar = strTipoCuenta == kUE;
        } else if (strAnterior == kUE) {
            blnVaciar = strTipoCuenta != kUE || blnOtroPais;
            blnIniciar = strTipoCuenta == kUE && blnOtroPais;
        } else if (strAnterior == kNoUE) {
            blnVaciar = strTipoCuenta == kUE && blnOtroPais;
        } else {
            blnVaciar = true;
        }
        if (blnVaciar) {
            for (QLineEdit* txt : {txtEntidad, txtOficina, txtDC, txtCuenta, txtDirSwift, txtDescCuenta})
                txt->setText(QString());
            fraBancoBeneficiario->LimpiarIBAN();
        }
        if (blnIniciar)
            txtDescCuenta->setText(txtCodPais->text());
        lblTipoCuenta->setText(strTipoCuenta);
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMantenimientoOrdenes::CalculaIBAN()
{
    const QString strEntidad = strTrim(txtEntidad->text());
    const QString strOficina = strTrim(txtOficina->text());
    const QString strDC = strTrim(txtDC->text());
    const QString strCuenta = strTrim(txtCuenta->text());
    QString strIBAN;
    if (strEntidad.size() == 4 && strOficina.size() == 4 && strDC.size() == 2 && strCuenta.size() == 10) {
        if (CBeneficiariosCtrl().ObtenerTipoCuenta(strTrim(txtCodPais->text()).left(2)) == TipoCuenta::Nacional)
            strIBAN = strCalculaIBAN(strEntidad + strOficina + strDC + strCuenta, true);
        else
            strIBAN = strCalculaIBAN(strTrim(txtDescCuenta->text()), false);
    }
    fraBancoBeneficiario->MostrarIBAN(strIBAN);
}

// ---------------------------------------------------------------------------------------------
// Chooser

void FrmMantenimientoOrdenes::CargaBeneficiarios()
{
    try {
        std::vector<SpreadRow> filas;
        for (const FilaBeneficiario& fila : CBeneficiariosCtrl().GetBeneficiarios(false))
            filas.push_back({fila.IdBeneficiario, {fila.CifBeneficiario, fila.Nombre, fila.Plaza, fila.IdBeneficiario}});
        m_blnMoviendoListas = true;
        sprBeneficiarios->setRows(std::move(filas));
        m_blnMoviendoListas = false;
        txtBuscar->setText(QString());
        const bool blnConFilas = sprBeneficiarios->maxRows() > 0;
        txtBuscar->setEnabled(blnConFilas);
        CmdBuscar->setEnabled(blnConFilas);
    } catch (const AppError& error) {
        m_blnMoviendoListas = false;
        MostrarDescripcion(error);
    }
}

void FrmMantenimientoOrdenes::RellenaBeneficiario()
{
    try {
        CBeneficiariosCtrl().GetDatosBeneficiarioElegido(*this);
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

void FrmMantenimientoOrdenes::RellenaCuenta()
{
    try {
        CBeneficiariosCtrl().GetDatosCuentaElegida(*this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMantenimientoOrdenes::MostrarSeleccion(bool blnMostrar)
{
    tabOrden->setVisible(!blnMostrar);
    if (blnMostrar)
        TabStrip3->show();
    tabListaBeneficiario->setVisible(blnMostrar);
}

void FrmMantenimientoOrdenes::ActivaFila(SpreadGrid* grid, int intFila)
{
    if (intFila < 1 || intFila > grid->maxRows())
        return;
    const bool blnAntes = m_blnMoviendoListas;
    m_blnMoviendoListas = true;
    grid->setActiveCell(1, intFila);
    grid->clearRowSelection();
    grid->setRowSelected(intFila, true);
    grid->showRow(intFila);
    m_blnMoviendoListas = blnAntes;
}

void FrmMantenimientoOrdenes::cmdSelBeneficiario_Click()
{
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    CargaBeneficiarios();
    OrdenarSpread(sprBeneficiarios, ColClave, true);
    lblCifBeneficiario->clear();
    lblNumeroCuentaSel->clear();
    MostrarSeleccion(true);

    const int intFilas = sprBeneficiarios->maxRows();
    if (intFilas > 0) {
        int intFila = 1;
        const QString strCodigo = strTrim(txtCodBen->text()).toUpper();
        if (!strCodigo.isEmpty()) {
            for (int i = 1; i <= intFilas; ++i) {
                if (sprBeneficiarios->text(ColClave, i).toUpper() == strCodigo) {
                    intFila = i;
                    break;
                }
            }
        }
        ActivaFila(sprBeneficiarios, intFila);
        sprBeneficiarios_Click(ColClave, intFila);
    }
    cmdxAceptarEleccion->setEnabled(intFilas > 0);
    txtBuscar->setText(QString());
    txtBuscar->setEnabled(intFilas > 0);
    CmdBuscar->setEnabled(intFilas > 0);
    if (intFilas > 0)
        txtBuscar->setFocus();
    else
        cmdxCancelarEleccion->setFocus();
}

// The account entered in the window, in the form the list shows without its "·".
QString FrmMantenimientoOrdenes::strCuentaEnPantalla() const
{
    if (lblTipoCuenta->text() == kNacional)
        return strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text()) + strTrim(txtDC->text())
               + strTrim(txtCuenta->text());
    return strTrim(txtDescCuenta->text());
}

void FrmMantenimientoOrdenes::sprBeneficiarios_Click(int intCol, int intFila)
{
    sprBeneficiarios->setProperty("pulsando", false);
    if (intFila == 0) {
        OrdenarSpread(sprBeneficiarios, intCol, false);
        return;
    }
    if (intFila > sprBeneficiarios->maxRows())
        return;
    lblCodBen->setText(sprBeneficiarios->text(ColIdBeneficiario, intFila));
    lblCifBeneficiario->setText(sprBeneficiarios->text(ColClave, intFila));
    if (mintPantalla == 1) {
        const std::optional<std::vector<FilaCuentaBeneficiario>> cuentas =
            CBeneficiariosCtrl().GetCuentasBeneficiario(lblCodBen->text(), true, true);
        if (cuentas) {
            std::vector<SpreadRow> filas;
            for (const FilaCuentaBeneficiario& fila : *cuentas)
                filas.push_back({fila.IdCuenta, {fila.Cuenta, fila.IdCuenta}});
            m_blnMoviendoListas = true;
            sprCuentas->setRows(std::move(filas));
            m_blnMoviendoListas = false;
        }
    }
    if (sprCuentas->maxRows() == 0) {
        lblNumeroCuentaSel->clear();
    } else {
        int intCuenta = 1;
        if (!txtCodBen->text().isEmpty()) {
            const QString strCuenta = strCuentaEnPantalla();
            for (int i = 1; i <= sprCuentas->maxRows(); ++i) {
                if (!strCuenta.isEmpty() && sprCuentas->text(ColCuentaMostrada, i).remove(u'·') == strCuenta) {
                    intCuenta = i;
                    break;
                }
            }
        }
        ActivaFila(sprCuentas, intCuenta);
        sprCuentas_Click(intCuenta);
    }
    gintFilaBusqueda = intFila + 1;
    gintColBusqueda = intCol;
}

void FrmMantenimientoOrdenes::sprCuentas_Click(int intFila)
{
    if (intFila < 1 || intFila > sprCuentas->maxRows())
        return;
    lblNumeroCuentaSel->setText(sprCuentas->text(ColCuentaMostrada, intFila));
    lblCuenta->setText(sprCuentas->text(ColIdCuenta, intFila));
}

// A double-click accepts only in a stored cheque order's window.
void FrmMantenimientoOrdenes::sprBeneficiarios_DblClick(int intFila)
{
    if (intFila > 0 && TabStrip1->tabText(0).toUpper().contains(QLatin1String("CHEQUE")))
        cmdxAceptarEleccion_Click();
}

void FrmMantenimientoOrdenes::cmdxAceptarEleccion_Click()
{
    lblCifBenef->setText(strTrim(lblCifBeneficiario->text()));
    RellenaBeneficiario();
    if (!strTrim(lblNumeroCuentaSel->text()).isEmpty() && mintPantalla == 1)
        RellenaCuenta();
    MostrarSeleccion(false);
    CmdxAceptar->setEnabled(true);
}

void FrmMantenimientoOrdenes::cmdxCancelarEleccion_Click()
{
    lblCodBen->clear();
    MostrarSeleccion(false);
}

void FrmMantenimientoOrdenes::CmdBuscar_Click()
{
    if (gintFilaBusqueda == 0 || gintColBusqueda == 0)
        return;
    if (strTrim(txtBuscar->text()).isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    BuscarBeneficiario(txtBuscar->text());
}

void FrmMantenimientoOrdenes::BuscarBeneficiario(const QString& strTexto)
{
    m_blnMoviendoListas = true;
    BuscarEnSpread(sprBeneficiarios, strTexto, gintColBusqueda, gintFilaBusqueda);
    m_blnMoviendoListas = false;
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    if (actual.isValid())
        sprBeneficiarios_Click(actual.column() + 1, actual.row() + 1);
}

// The key typed into txtCodBen: a known beneficiary fills the boxes, with its only account in a
// transfer; with several accounts the chooser opens on it.
void FrmMantenimientoOrdenes::txtCodBen_LostFocus()
{
    const QString strCodigo = strTrim(txtCodBen->text());
    if (mblnMostrarSelBeneficiario && !strCodigo.isEmpty()) {
        try {
            CBeneficiariosCtrl ctrl;
            lblCifBenef->setText(strCodigo);
            lblCodBen->setText(ctrl.strGetIdBeneficiario(strCodigo));
            qint32 lngCuentas = 0;
            if (mintPantalla == 1)
                lngCuentas = ctrl.lngTieneCuentas(strCodigo, true, true, true, this);
            if (lngCuentas == 1) {
                ctrl.GetDatosBeneficiarioElegido(*this);
                ctrl.GetDatosCuentaElegida(*this);
            } else {
                if (lngCuentas > 1
                    && (txtDescCuenta->text().isEmpty() || !ctrl.blnExisteCuentaBeneficiario(txtDescCuenta->text(), strCodigo)))
                    cmdSelBeneficiario_Click();
                ctrl.GetDatosBeneficiarioElegido(*this);
            }
        } catch (const AppError& error) {
            MostrarDescripcion(error);
            return;
        }
    }
    mblnMostrarSelBeneficiario = false;
}

// ---------------------------------------------------------------------------------------------
// Lookups and web pages

void FrmMantenimientoOrdenes::cmdSelPaisBenef_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strValor.isEmpty())
        return;
    txtCodPaisBenef->setText(strValor);
    if (!txtCodPaisBenef->text().isEmpty())
        lblDescPaisBenef->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPaisBenef->text())));
}

void FrmMantenimientoOrdenes::cmdPais_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (!strValor.isEmpty()) {
        txtPaisIE->setText(strValor);
        if (!txtPaisIE->text().isEmpty())
            lblDescPaisIE->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtPaisIE->text())));
    }
    gstrPaisMercancia = txtPaisIE->text();
}

void FrmMantenimientoOrdenes::cmdSelPais_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strValor.isEmpty())
        return;
    txtCodPais->setText(strValor);
    if (txtCodPais->text().isEmpty())
        return;
    CBeneficiariosCtrl ctrl;
    lblDescPaisBeneficiario->setText(ctrl.strGetDescPais(strTrim(txtCodPais->text())));
    const qint16 intTipo = ctrl.ObtenerTipoCuenta(strTrim(txtCodPais->text()).left(2));
    if (intTipo == TipoCuenta::Nacional) {
        lblTipoCuenta->setText(kNacional);
    } else if (intTipo == TipoCuenta::NoUE) {
        lblTipoCuenta->setText(kNoUE);
    } else if (intTipo == TipoCuenta::UE) {
        const QString strTipo = lblTipoCuenta->text();
        const QString strCuenta = strTrim(txtDescCuenta->text());
        if ((strTipo == kUE && (strCuenta.isEmpty() || strCuenta.left(2) != txtCodPais->text())) || strTipo == kNoUE)
            txtDescCuenta->setText(txtCodPais->text());
        lblTipoCuenta->setText(kUE);
    }
}

void FrmMantenimientoOrdenes::cmdSelEntidad_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Bancos) : QString();
    if (!strValor.isEmpty())
        txtEntidad->setText(strValor);
}

void FrmMantenimientoOrdenes::cmdSelOficina_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::OficinasHV) : QString();
    if (!strValor.isEmpty())
        txtOficina->setText(strValor);
}

// Opens a configured page in the browser; only web addresses are opened. When the connection
// cannot be checked at all, the general page opens instead.
void FrmMantenimientoOrdenes::AbrirPagina(const QString& strURL)
{
    auto abrir = [this](const QString& strDireccion) {
        const QString strLimpia = strTrim(strDireccion);
        if (strLimpia.isEmpty() || !Desktop::isWebAddress(strLimpia)) {
            MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, windowTitle());
            return false;
        }
        Desktop::current().openUrl(strLimpia);
        return true;
    };
    const QString strLimpia = strTrim(strURL);
    if (strLimpia.isEmpty() || !Desktop::isWebAddress(strLimpia)) {
        MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    bool blnConectado = false;
    try {
        blnConectado = blnComprobarConexion();
    } catch (const AppError&) {
        abrir(gstrURL);
        return;
    }
    if (blnConectado)
        abrir(strLimpia);
    else
        MsgBox(QStringLiteral("No se ha podido mostrar la página."), Msg::OkOnly | Msg::Information, TextoIdioma(1344));
}

// ---------------------------------------------------------------------------------------------
// Field entry

void FrmMantenimientoOrdenes::MarcaModificado()
{
    mblnModificado = true;
    CmdxAceptar->setEnabled(true);
}

void FrmMantenimientoOrdenes::Desmarcar(QRadioButton* opcion)
{
    const bool blnExclusiva = opcion->autoExclusive();
    opcion->setAutoExclusive(false);
    opcion->setChecked(false);
    opcion->setAutoExclusive(blnExclusiva);
}

void FrmMantenimientoOrdenes::CambioTexto(QLineEdit* caja)
{
    CBeneficiariosCtrl ctrl;
    if (caja == txtCodPais) {
        lblDescPaisBeneficiario->setText(ctrl.strGetDescPais(strTrim(txtCodPais->text())));
        ConfiguraPantallaCuenta();
    } else if (caja == txtEntidad) {
        if (strTrim(txtEntidad->text()) == QLatin1String("9912")) {
            MsgBox(QStringLiteral("No está permitido definir pagos para cuentas Halvern."), Msg::OkOnly | Msg::Information,
                   windowTitle());
            txtEntidad->setText(QString());
            return;
        }
    } else if (caja == txtCodPaisBenef) {
        lblDescPaisBenef->setText(ctrl.strGetDescPais(strTrim(txtCodPaisBenef->text())));
    } else if (caja == txtPaisIE) {
        lblDescPaisIE->setText(ctrl.strGetDescPais(strTrim(txtPaisIE->text())));
    } else if (caja == txtImporte) {
        CambioImporte();
        return;
    }
    if (!mblnCargando)
        MarcaModificado();
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta)
        CalculaIBAN();
}

// The balance-of-payments data follow the amount's countervalue: from the threshold up they are
// enabled and filled again from what the user entered last; below it they are emptied and locked.
void FrmMantenimientoOrdenes::CambioImporte()
{
    const bool blnRequeridos = COrdenesCtrl().blnRequiereDatosIE(cboDivPago->currentText(), txtImporte->text());
    if (blnRequeridos) {
        for (QWidget* control : std::initializer_list<QWidget*>{optMercancias, optNoMercancias, cmdCodEstad, txtCodEstadistico,
                                                                txtConceptoIE, cmdPais, txtPaisIE})
            control->setEnabled(true);
        if (gstrIndicadorEstado == QLatin1String("01"))
            optMercancias->setChecked(true);
        else
            optNoMercancias->setChecked(true);
        txtCodEstadistico->setText(gstrCodigoEstadistico);
        txtPaisIE->setText(gstrPaisMercancia);
        txtConceptoIE->setPlainText(gstrConceptoPagoExterior);
    } else {
        // The memory keeps what was entered.
        const QString strIndicador = gstrIndicadorEstado;
        Desmarcar(optMercancias);
        Desmarcar(optNoMercancias);
        txtCodEstadistico->setText(QString());
        txtPaisIE->setText(QString());
        lblDescPaisIE->clear();
        for (QWidget* control : std::initializer_list<QWidget*>{optMercancias, optNoMercancias, cmdCodEstad, txtCodEstadistico,
                                                                cmdPais, txtPaisIE})
            control->setEnabled(false);
        txtConceptoIE->setPlainText(QString());
        txtConceptoIE->setEnabled(false);
        gstrIndicadorEstado = strIndicador;
    }
    if (!mblnCargando)
        MarcaModificado();
}

void FrmMantenimientoOrdenes::txtImporte_GotFocus()
{
    if (txtImporte->text().isEmpty())
        return;
    txtImporte->setText(strFormatoNumero(vntConvertirNumero(txtImporte->text(), strSeparadorDecimal()), 2, false));
}

void FrmMantenimientoOrdenes::txtImporte_LostFocus()
{
    txtImporte->setText(strFormatoNumero(vntConvertirNumero(txtImporte->text(), strSeparadorDecimal()), 2, true));
}

void FrmMantenimientoOrdenes::txtCodEstadistico_GotFocus()
{
    txtCodEstadistico->setText(txtCodEstadistico->text().remove(u'.'));
}

void FrmMantenimientoOrdenes::txtCodEstadistico_LostFocus()
{
    txtCodEstadistico->setText(strConPuntos(txtCodEstadistico->text()));
    gstrCodigoEstadistico = txtCodEstadistico->text();
}

bool FrmMantenimientoOrdenes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Another window taking the focus for a while (a message box) is no leaving of a box.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            break;
        const bool blnEntra = event->type() == QEvent::FocusIn;
        if (watched == txtCodBen) {
            if (blnEntra)
                txtCodBen->setCursorPosition(static_cast<int>(txtCodBen->text().size()));
            else
                txtCodBen_LostFocus();
        } else if (watched == txtImporte) {
            Protegido([&] { blnEntra ? txtImporte_GotFocus() : txtImporte_LostFocus(); });
        } else if (watched == txtCodEstadistico) {
            blnEntra ? txtCodEstadistico_GotFocus() : txtCodEstadistico_LostFocus();
        } else if (watched == txtPaisIE && !blnEntra) {
            gstrPaisMercancia = txtPaisIE->text();
        } else if (watched == txtConceptoIE && !blnEntra) {
            gstrConceptoPagoExterior = txtConceptoIE->toPlainText();
        } else if (watched == cmdxCancelarEleccion && !blnEntra && tabListaBeneficiario->isVisible()) {
            // The focus may not leave the chooser through its Cancel button.
            QMetaObject::invokeMethod(this, [this] {
                if (!tabListaBeneficiario->isVisible())
                    return;
                if (txtBuscar->isEnabled())
                    txtBuscar->setFocus();
                else
                    cmdxCancelarEleccion->setFocus();
            }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == sprBeneficiarios->viewport())
            sprBeneficiarios->setProperty("pulsando", true);
        break;
    case QEvent::KeyPress:
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched))
            return TeclaCaja(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmMantenimientoOrdenes::TeclaCaja(QWidget* caja, QKeyEvent* event)
{
    if (caja == txtBuscar) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (CmdBuscar->isEnabled())
            Protegido([&] { CmdBuscar_Click(); });
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        MarcaModificado();
        return false;
    }
    // Editing shortcuts reach the box; what they change marks the order through its text change.
    if (FiltroTeclas::blnAtajoEdicion(event))
        return false;
    const int intCodigo = FiltroTeclas::intCodigoCaracter(event);
    if (intCodigo < 0)
        return false;
    if (caja == txtImporte) {
        // The amount filter itself comes next; a key it lets through is an edit.
        EstadoCajaTexto estado;
        estado.strTexto = txtImporte->text();
        estado.intSelStart = txtImporte->hasSelectedText() ? txtImporte->selectionStart() : txtImporte->cursorPosition();
        estado.intSelLength = static_cast<int>(txtImporte->selectedText().size());
        int intTecla = intCodigo;
        ValidaTeclaImporte(estado, intTecla, 10, 2, false, false);
        if (intTecla != 0)
            MarcaModificado();
        return false;
    }
    const int intTecla = KeyPressCaja(caja, intCodigo);
    if (intTecla == intCodigo)
        return false;
    if (intTecla != 0) {
        if (auto* txt = qobject_cast<QLineEdit*>(caja))
            txt->insert(QString(QChar(intTecla)));
    }
    return true;
}

int FrmMantenimientoOrdenes::KeyPressCaja(QWidget* caja, int intTecla)
{
    if (caja == txtCodBen) {
        mblnMostrarSelBeneficiario = true;
        MarcaModificado();
        return mayusculaAZ(intTecla);
    }
    if (caja == txtNombre || caja == txtPlaza || caja == txtLocalidad || caja == txtEmail || caja == txtConceptoIE
        || caja == txtObservaciones) {
        MarcaModificado();
        return intTecla;
    }
    if (caja == txtCP) {
        if (intTecla == ' ')
            return 0;
        if (txtCodPaisBenef->text().toUpper() == QLatin1String("ES"))
            intTecla = ValidaTeclaNumero(intTecla);
        intTecla = mayuscula(intTecla);
        if (intTecla != 0)
            MarcaModificado();
        return intTecla;
    }
    if (caja == txtCodPaisBenef || caja == txtPaisIE) {
        MarcaModificado();
        return mayuscula(ValidaTeclaLetra(intTecla));
    }
    if (caja == txtCodPais) {
        if (intTecla == ' ')
            return 0;
        MarcaModificado();
        return mayuscula(ValidaTeclaLetra(intTecla));
    }
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        auto* txt = static_cast<QLineEdit*>(caja);
        const int intDigitos = caja == txtCuenta ? 10 : caja == txtDC ? 2 : 4;
        EstadoCajaTexto estado;
        estado.strTexto = txt->text();
        estado.intSelStart = txt->hasSelectedText() ? txt->selectionStart() : txt->cursorPosition();
        estado.intSelLength = static_cast<int>(txt->selectedText().size());
        ValidaTeclaImporte(estado, intTecla, intDigitos, 0, false, false);
        if (caja == txtEntidad || caja == txtOficina)
            MarcaModificado();
        else
            CmdxAceptar->setEnabled(true);
        return intTecla;
    }
    if (caja == txtDescCuenta) {
        CmdxAceptar->setEnabled(true);
        const int intMayuscula = mayusculaAZ(intTecla);
        if (intTecla == kTeclaBackspace || (intMayuscula >= 'A' && intMayuscula <= 'Z'))
            return intMayuscula;
        return blnEsDigito(static_cast<qint16>(intTecla)) ? intTecla : 0;
    }
    if (caja == txtDirSwift) {
        if (intTecla == ' ')
            return 0;
        CmdxAceptar->setEnabled(true);
        return mayusculaAZ(intTecla);
    }
    if (caja == txtCodEstadistico) {
        const qsizetype intLargo = txtCodEstadistico->text().size();
        const bool blnControl = intTecla == kTeclaEnter || intTecla == kTeclaBackspace;
        if (intLargo == 6 && !blnControl)
            intTecla = 0;
        else if (intLargo < 6 && !blnControl && !blnEsDigito(static_cast<qint16>(intTecla)))
            intTecla = 0;
        if (intTecla != 0)
            MarcaModificado();
        return intTecla;
    }
    return intTecla;
}

// ---------------------------------------------------------------------------------------------
// Acceptance and loading

void FrmMantenimientoOrdenes::CmdxAceptar_Click()
{
    try {
        COrdenesCtrl ctrl;
        if (const std::optional<FalloValidacionOrden> fallo = ctrl.ValidaOrden(*this)) {
            if (fallo->foco) {
                if (*fallo->foco == ControlOrden::txtCodEstadistico)
                    txtCodEstadistico_GotFocus();
                if (QWidget* foco = controlDe(*fallo->foco))
                    foco->setFocus(Qt::OtherFocusReason);
            }
            MsgBox(fallo->strMensaje, Msg::OkOnly | Msg::Information, windowTitle());
            return;
        }
        if (mintPantalla == 1) {
            const QString strSwift = strTrim(txtDirSwift->text());
            if (strSwift.size() >= 8 && strSwift[7] == u'1')
                MsgBox(QStringLiteral("La Dirección Swift introducida no está activa."), Msg::OkOnly | Msg::Exclamation,
                       TextoIdioma(1202));
        }
        if (!ctrl.GrabarOrden(*this))
            return;
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + u' ' + error.description(), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->RecargarOrdenes();
    if (strTrim(lblCodOrden->text()).toLongLong() == 0) {
        LimpiaPantalla(true);
        mblnMostrarSelBeneficiario = true;
        txtCodBen->setFocus(Qt::OtherFocusReason);
        mblnCargando = false;
        mblnModificado = false;
    } else {
        mblnModificado = false;
        QDialog::accept();
    }
}

void FrmMantenimientoOrdenes::CargaDatos()
{
    try {
        COrdenesCtrl().GetOrden(static_cast<qint32>(strTrim(lblCodOrden->text()).toLongLong()), *this);
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

// ---------------------------------------------------------------------------------------------
// The controls that COrdenesCtrl reads and writes

QWidget* FrmMantenimientoOrdenes::controlDe(ControlOrden control) const
{
    using C = ControlOrden;
    switch (control) {
    case C::txtCodBen: return txtCodBen;
    case C::txtNombre: return txtNombre;
    case C::txtPlaza: return txtPlaza;
    case C::txtCP: return txtCP;
    case C::txtLocalidad: return txtLocalidad;
    case C::txtEmail: return txtEmail;
    case C::txtCodPaisBenef: return txtCodPaisBenef;
    case C::txtCodPais: return txtCodPais;
    case C::txtEntidad: return txtEntidad;
    case C::txtOficina: return txtOficina;
    case C::txtDC: return txtDC;
    case C::txtCuenta: return txtCuenta;
    case C::txtDescCuenta: return txtDescCuenta;
    case C::txtDirSwift: return txtDirSwift;
    case C::lblIBAN: return lblIBAN;
    case C::lblTipoCuenta: return lblTipoCuenta;
    case C::txtImporte: return txtImporte;
    case C::cboDivPago: return cboDivPago;
    case C::txtCodEstadistico: return txtCodEstadistico;
    case C::txtPaisIE: return txtPaisIE;
    case C::txtConceptoIE: return txtConceptoIE;
    case C::txtObservaciones: return txtObservaciones;
    case C::lblCodOrden: return lblCodOrden;
    case C::lblRemesa: return lblRemesa;
    case C::lblCodBen: return lblCodBen;
    case C::lblCuenta: return lblCuenta;
    case C::optOrdenante: return optOrdenante;
    case C::optBeneficiario: return optBeneficiario;
    case C::optComxOrdeBene: return optComxOrdeBene;
    case C::optMercancias: return optMercancias;
    case C::optNoMercancias: return optNoMercancias;
    }
    return nullptr;
}

qint16 FrmMantenimientoOrdenes::intPantalla() const
{
    return mintPantalla;
}

QString FrmMantenimientoOrdenes::strTexto(ControlOrden control) const
{
    QWidget* w = controlDe(control);
    if (auto* txt = qobject_cast<QLineEdit*>(w))
        return txt->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* cbo = qobject_cast<QComboBox*>(w))
        return cbo->currentText();
    if (auto* lbl = qobject_cast<QLabel*>(w))
        return lbl->text();
    return {};
}

void FrmMantenimientoOrdenes::setTexto(ControlOrden control, const QString& texto)
{
    QWidget* w = controlDe(control);
    if (auto* txt = qobject_cast<QLineEdit*>(w))
        txt->setText(texto);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(texto);
    else if (auto* cbo = qobject_cast<QComboBox*>(w))
        cbo->setEditText(texto);
    else if (auto* lbl = qobject_cast<QLabel*>(w))
        lbl->setText(texto);
}

bool FrmMantenimientoOrdenes::blnMarcada(ControlOrden control) const
{
    auto* opcion = qobject_cast<QRadioButton*>(controlDe(control));
    return opcion && opcion->isChecked();
}

void FrmMantenimientoOrdenes::setMarcada(ControlOrden control, bool blnMarcar)
{
    auto* opcion = qobject_cast<QRadioButton*>(controlDe(control));
    if (!opcion)
        return;
    if (blnMarcar)
        opcion->setChecked(true);
    else
        Desmarcar(opcion);
}

QStringList FrmMantenimientoOrdenes::strClavesPestanas() const
{
    QStringList claves;
    for (int i = 0; i < TabStrip1->count(); ++i)
        claves << TabStrip1->tabData(i).toString();
    return claves;
}

void FrmMantenimientoOrdenes::QuitarPestana(const QString& strClave)
{
    const int intTab = static_cast<int>(strClavesPestanas().indexOf(strClave));
    if (intTab >= 0)
        TabStrip1->removeTab(intTab);
}

void FrmMantenimientoOrdenes::CambiarPestana(const QString& strClave, const QString& strTexto, const QString& strNuevaClave)
{
    const int intTab = static_cast<int>(strClavesPestanas().indexOf(strClave));
    if (intTab < 0)
        return;
    TabStrip1->setTabText(intTab, strTexto);
    TabStrip1->setTabData(intTab, strNuevaClave);
}

// ---------------------------------------------------------------------------------------------
// Openers

namespace {

bool blnHayPaises(QWidget* parent)
{
    try {
        if (CPaisesDb().lngCount_Paises() > 0)
            return true;
    } catch (const AppError& error) {
        MostrarError(error);
        return false;
    }
    MsgBox(strSinPaisesDocumentos(), Msg::OkOnly | Msg::Information,
           parent ? parent->window()->windowTitle() : programTitle());
    return false;
}

void Mostrar(QWidget* parent, qint32 lngIdRemesa, qint32 lngIdOrden, qint16 intTipo)
{
    QPointer<FrmMantenimientoOrdenes> frm = new FrmMantenimientoOrdenes(parent);
    frm->IdRemesa = lngIdRemesa;
    frm->IdOrden = lngIdOrden;
    frm->mintTipoPantalla = intTipo;
    frm->Cargar();
    frm->exec();
    delete frm.data();
}

} // namespace

QString strSinPaisesDocumentos()
{
    return QStringLiteral("No existe ningún país definido en la Base de Datos,\r\nno se pueden generar Documentos.\r"
                          "Importe el fichero de países.");
}

void AbrirNuevaOrden(QWidget* parent, qint32 lngIdRemesa)
{
    if (blnHayPaises(parent))
        Mostrar(parent, lngIdRemesa, 0, 1);
}

void AbrirModificarOrden(QWidget* parent, qint32 lngIdRemesa, qint32 lngIdOrden)
{
    if (!blnHayPaises(parent))
        return;
    qint16 intTipo = 0;
    try {
        intTipo = COrdenesCtrl().GetTipoOrden(lngIdOrden);
    } catch (const AppError& error) {
        MostrarError(error);
        return;
    }
    gblnModificandoOrden = true;
    Mostrar(parent, lngIdRemesa, lngIdOrden, intTipo);
    gblnModificandoOrden = false;
}
