// The order editor's shell: building the controls, loading, closing, the window's keys, and the openers.
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoOrdenesComun.h"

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

using namespace editor_ordenes;

// ---------------------------------------------------------------------------------------------
// Building

FrmMantenimientoOrdenes::FrmMantenimientoOrdenes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_busqueda(strElegirEnBusquedas)
{
    setObjectName(strFrmMantenimientoOrdenes());
    setWindowTitle(QStringLiteral("Documento de Pago"));
    // The order of these calls matters: construir creates fraBancoBeneficiario, which the next
    // call takes, and conectar comes last, so that texts and tabs set while building run no
    // handler of this window.
    construir();
    setVentanaBeneficiario(this, fraBancoBeneficiario);
    conectar();
}

// Replaces the lookup opener that the constructor takes from strElegirEnBusquedas; the callable is
// moved into the window, which keeps it from then on.
void FrmMantenimientoOrdenes::setBusqueda(AbrirBusqueda busqueda)
{
    m_busqueda = std::move(busqueda);
}

// The three partial builders come first because the layouts below take the frames they create.
// Those frames start as children of the dialog, and the layouts give them their final parents.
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
    // Without a focus policy the strip is skipped by Tab, and a click on it leaves the focus in
    // the field being edited.
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    // The text is also stored as the tab's data, which moves with the tab and stays the same when
    // setTabText changes what is shown, as Cargar may do.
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
    colocarMitades(pestana, fraBeneficiario, fraOrden, botones);

    // The two frames keep their width whatever the account layout needs.
    const int intAncho = qMax(fraBeneficiario->sizeHint().width(), fraOrden->sizeHint().width());
    // Both frames take the larger of the two hints: with hints of 400 and 360 each gets a minimum
    // of 400, so neither can be squeezed below the wider one.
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

    // The order editor and the beneficiary chooser share this layout. A hidden widget takes no
    // room in it, so showing one and hiding the other lets the visible one fill the window.
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(tabOrden, 1);
    principal->addWidget(tabListaBeneficiario, 1);
    // Hidden before the size is taken below, so the hint measures the editor alone and not the two
    // panels stacked.
    tabListaBeneficiario->hide();

    // The design size; the first product layout makes the window 500 twips lower.
    const QSize tamano = sizeHint().expandedTo(QSize(pixeles(11055), pixeles(8325)));
    // expandedTo compares width and height separately: a hint of 800 by 500 against a design size
    // of, say, 737 by 555 gives 800 by 555. The height is kept because the fixed window size may
    // be lowered later, and the design height could then no longer be read from it.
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
    // The boxes are made before their labels because each label is handed the box it belongs to.
    // Creation order is also Qt's default Tab order, so moving one of these lines moves a Tab stop
    // too unless an order is set explicitly.
    txtCodBen = crearCaja(f, QStringLiteral("txtCodBen"), 12, 13, true);
    txtNombre = crearCaja(f, QStringLiteral("txtNombre"), 36, 0);
    txtPlaza = crearCaja(f, QStringLiteral("txtPlaza"), 72, 0);
    txtCP = crearCaja(f, QStringLiteral("txtCP"), 5, 6, true);
    txtLocalidad = crearCaja(f, QStringLiteral("txtLocalidad"), 31, 0);
    // The 62 here is the limit that the label below announces to the user, so the two must change
    // together.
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
    // Reached with Tab but not by clicking: a click opens the lookup and leaves the focus where it
    // was. The buttons for the statistical code and the foreign payment's country work the same
    // way.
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
    // The row keeps its height in the layout while hidden, so the size taken in construir already
    // counts it and showing it does not push the account frame down. sizePolicy() returns a copy,
    // which is why it has to be set back after the change.
    QSizePolicy politica = filaPaisBenef->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    filaPaisBenef->setSizePolicy(politica);
    filaPaisBenef->hide();

    fraBancoBeneficiario = new PanelCuentaBeneficiario(f);
    fraBancoBeneficiario->setObjectName(QStringLiteral("fraBancoBeneficiario"));
    // In Qt an invalid QVariant removes a dynamic property instead of storing an empty value, so
    // the panel is left with no tag.
    fraBancoBeneficiario->setProperty(kPropiedadTag, QVariant());
    fraBancoBeneficiario->setTitle(QStringLiteral("Cuenta Beneficiario"));
    fraBancoBeneficiario->setStyleSheet(QString());
    // From here on the members are aliases of controls that the account panel made and owns.
    // conectar attaches handlers and key filters to them as to the window's own boxes, so they
    // must be filled in before it runs.
    txtCodPais = fraBancoBeneficiario->txtCodPais();
    cmdSelPais = fraBancoBeneficiario->cmdSelPais();
    lblDescPaisBeneficiario = fraBancoBeneficiario->lblDescPais();
    lblDescPaisBeneficiario->setObjectName(QStringLiteral("lblDescPaisBeneficiario"));
    // Found under the panel's own name and then renamed, so a later search for lblPaisCta finds
    // nothing. A panel without this label just skips the step; the number label below is treated
    // alike.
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
    // Looked up by object name and not through an accessor, so the panel must go on calling this
    // button cmdSelOficina; conectar relies on the pointer.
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
    // Puts the label above txtCodBen and not above the button: the gap is the button's fixed
    // width, the layout's spacing and 4 more, so a 33 pixel button gives 33 + 2 + 4 = 39. The
    // spacing is read back from the layout and must be set before this line.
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
    // The stretch takes up spare height, so the rows stay together at the top when the other frame
    // is taller.
    beneficiario->addStretch(1);
}

void FrmMantenimientoOrdenes::construirOrden()
{
    fraOrden = crearMarco(this, QStringLiteral("fraOrden"), "0829");
    fraOrden->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    QWidget* f = fraOrden;
    // Makes a label that is never shown at this stage and serves to hold a value by name: Cargar
    // writes the batch number into lblRemesa and the order number into lblCodOrden, replacing the
    // starting text given here.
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
    // Making the combo editable comes first, since that creates the line edit and Qt's own
    // completer, which setCompleter then removes; conectar installs the shared autocompletion
    // instead. NoInsert keeps a typed currency from being added to the list.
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
    // The bold rule of fraOrden cascades to the group boxes inside it. A widget's own sheet takes
    // precedence in Qt, so this one puts the title back to normal weight; the status frame below
    // needs the same.
    fraGastosOrden->setStyleSheet(QStringLiteral("QGroupBox { font-weight: normal; }"));
    auto opcion = [](QWidget* padre, const char* nombre, const QString& texto) {
        QRadioButton* opt = crearOpcion(padre, QString::fromLatin1(nombre), nullptr);
        opt->setText(texto);
        return opt;
    };
    // Radio buttons exclude each other within one parent. These three form one group and the two
    // goods options in fraIndicadorEstadoOrden another; under a common parent, choosing the
    // charges would clear the goods option.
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
    // Only the third column stretches: the code box and its button keep their width at the left,
    // while the rows that span the three columns use the full width.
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

// Builds the panel where a beneficiary and one of its accounts are picked: two lists side by side,
// a search box, and the current choice with its own accept and cancel buttons. construir hides the
// panel once it is in the window's layout.
void FrmMantenimientoOrdenes::construirSeleccion()
{
    tabListaBeneficiario = new QFrame(this);
    tabListaBeneficiario->setObjectName(QStringLiteral("tabListaBeneficiario"));
    QWidget* f = tabListaBeneficiario;

    // TeclaVentana reads this strip's visibility to decide whether F3 searches. A widget counts as
    // visible in Qt only when its ancestors are, so hiding the panel is enough to turn the search
    // key off.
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
    // With cell editing off, a double click is free for the handlers that conectar attaches and
    // does not open an editor. The account list is set up likewise.
    sprBeneficiarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprBeneficiarios->verticalHeader()->show();
    // Needed for clicks on the row numbers: a header emits sectionClicked only when its sections
    // are clickable, and conectar uses that signal to choose the row.
    sprBeneficiarios->verticalHeader()->setSectionsClickable(true);
    sprBeneficiarios->horizontalHeader()->setStretchLastSection(true);
    sprBeneficiarios->setMinimumHeight(pixeles(3315));
    // The choice accepted is the highlighted beneficiary and account.
    sprBeneficiarios->setCommandsOnHighlightedRows(true);

    Frame9 = new QFrame(p);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    sprCuentas = new SpreadGrid(Frame9);
    sprCuentas->setObjectName(QStringLiteral("sprCuentas"));
    sprCuentas->setColumns({SpreadColumn{QStringLiteral("Cuentas")}, SpreadColumn{QStringLiteral("Id Cuenta"), SpreadCellType::Text, true}});
    sprCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    sprCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprCuentas->horizontalHeader()->setStretchLastSection(true);
    sprCuentas->setFixedWidth(pixeles(3615));
    sprCuentas->setCommandsOnHighlightedRows(true);
    auto* cuentas = new QVBoxLayout(Frame9);
    cuentas->setContentsMargins(0, 0, 0, 0);
    cuentas->addWidget(sprCuentas);

    txtBuscar = new QLineEdit(p);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    CmdBuscar = crearBoton(p, QStringLiteral("CmdBuscar"), "0124");

    auto* Frame4 = new QFrame(p);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // Shows the chosen code and account in bold and in the palette's highlight colour, so that
    // they follow the desktop's colours. The font is changed on a copy and set back, because
    // font() gives no way to alter it in place.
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
    // Two hidden companions of the visible texts. LimpiaPantalla resets them to "0" and not to an
    // empty text, so code reading them finds a number after a reset.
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

    // The account list has a fixed width, so extra width goes to the beneficiary list.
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

// Runs once, from the constructor, when the controls exist; a second run would connect each lambda
// again and handle each event twice. Signals set off by code also arrive here, which is why
// several handlers look at mblnCargando first.
void FrmMantenimientoOrdenes::conectar()
{
    // tabBarClicked comes before the bar switches tabs itself, so the index is set first and
    // TabStrip1_Click finds the clicked tab selected. It also comes for the tab already current
    // and, with -1, for the empty part of the bar; the handler then runs with the selection
    // unchanged. Unlike currentChanged, it does not fire when Cargar selects a tab from code.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int intTab) {
        if (intTab >= 0 && intTab != TabStrip1->currentIndex())
            TabStrip1->setCurrentIndex(intTab);
        Protegido([&] { TabStrip1_Click(); });
    });
    connect(CmdxAceptar, &QPushButton::clicked, this, [this] { CmdxAceptar_Click(); });
    connect(cmdxCancelar, &QPushButton::clicked, this, &FrmMantenimientoOrdenes::reject);

    // Chooser
    connect(cmdSelBeneficiario, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelBeneficiario_Click(); }); });
    // The beneficiary and the account the user is on, however reached, are the ones chosen.
    connect(sprBeneficiarios, &SpreadGrid::headerClicked, this, [this](int intCol) { Protegido([&] { sprBeneficiarios_Click(intCol, 0); }); });
    // One handler serves both signals: moving to another record raises the change, while a click
    // on the record that is already current changes nothing and needs the second signal to be
    // noticed.
    const auto elegirBeneficiario = [this](const QVariant& id) { Protegido([&] { MostrarBeneficiarioElegido(id); }); };
    connect(sprBeneficiarios, &SpreadGrid::currentRecordChanged, this, elegirBeneficiario);
    connect(sprBeneficiarios, &SpreadGrid::currentRecordClicked, this, elegirBeneficiario);
    // Qt counts header sections from 0 and the handler takes rows from 1, so a click on section 4
    // passes row 5. Column 0 marks a click on the row header, just as row 0 marks one on the
    // column headers in the connection further up.
    connect(sprBeneficiarios->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int intSeccion) { Protegido([&] { sprBeneficiarios_Click(0, intSeccion + 1); }); });
    // The same shift as for the header: the model's row 0 is row 1 for the handler.
    connect(sprBeneficiarios, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& celda) { Protegido([&] { sprBeneficiarios_DblClick(celda.row() + 1); }); });
    connect(sprCuentas, &SpreadGrid::currentRecordChanged, this, &FrmMantenimientoOrdenes::sprCuentas_Click);
    connect(sprCuentas, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& celda) {
        if (celda.row() >= 0)
            Protegido([&] { cmdxAceptarEleccion_Click(); });
    });
    // The button, a double click on an account and Enter outside the search box end in the same
    // method, so a change to how a choice is accepted belongs there and not in one of the
    // connections.
    connect(cmdxAceptarEleccion, &QPushButton::clicked, this, [this] { Protegido([&] { cmdxAceptarEleccion_Click(); }); });
    connect(cmdxCancelarEleccion, &QPushButton::clicked, this, [this] { cmdxCancelarEleccion_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { Protegido([&] { CmdBuscar_Click(); }); });

    // Lookups and web pages
    connect(cmdSelPaisBenef, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPaisBenef_Click(); }); });
    connect(cmdPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdPais_Click(); }); });
    connect(cmdSelPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPais_Click(); }); });
    connect(cmdSelEntidad, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelEntidad_Click(); }); });
    connect(cmdSelOficina, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelOficina_Click(); }); });
    // The address is read from the global at the moment of the click, so a value assigned after
    // this window was built is the one that opens. The SWIFT page works alike.
    connect(cmdCodEstad, &QPushButton::clicked, this, [this] { AbrirPagina(gstrURLCodigoEstadistico); });
    connect(cmdDirSwift, &QPushButton::clicked, this, [this] { AbrirPagina(gstrURLDirSwift); });

    // Field entry: a change from code runs the same handling as typing.
    for (QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtLocalidad, txtEmail, txtCodPaisBenef, txtCodPais, txtEntidad,
                           txtOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, txtImporte, txtPaisIE})
        connect(txt, &QLineEdit::textChanged, this, [this, txt] { Protegido([&] { CambioTexto(txt); }); });
    // These free texts have no field handling of their own; a change just marks the order as
    // modified, except while Cargar is filling them.
    for (QPlainTextEdit* txt : {txtConceptoIE, txtObservaciones})
        connect(txt, &QPlainTextEdit::textChanged, this, [this] {
            if (!mblnCargando)
                MarcaModificado();
        });
    // Both signals are needed: typing changes the text without necessarily changing the index, and
    // picking the entry whose text is already typed changes the index alone. A pick that changes
    // both runs CambioImporte twice, so that method must bear being repeated.
    connect(cboDivPago, &QComboBox::editTextChanged, this, [this] { Protegido([&] { CambioImporte(); }); });
    connect(cboDivPago, &QComboBox::currentIndexChanged, this, [this] { Protegido([&] { CambioImporte(); }); });
    // Choosing one option toggles two buttons, the one switched on and the one switched off.
    // Reacting only to the former gives one mark for each choice.
    for (QRadioButton* opt : {optOrdenante, optBeneficiario, optComxOrdeBene})
        connect(opt, &QRadioButton::toggled, this, [this](bool blnMarcada) {
            if (blnMarcada && !mblnCargando)
                MarcaModificado();
        });
    connect(optMercancias, &QRadioButton::toggled, this, [this](bool blnMarcada) {
        if (!blnMarcada)
            return;
        // The code follows the button even during a load, since only the modified mark is held
        // back by mblnCargando. Switching off writes nothing, so the value comes from the button
        // last switched on: "01" here, "02" for the other.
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
    // Key events go to the text box itself and only mouse events to its viewport, so filtering the
    // box is enough to see the keys.
    txtConceptoIE->installEventFilter(this);
    txtObservaciones->installEventFilter(this);
    cmdxCancelarEleccion->installEventFilter(this);
    FiltroTeclas::importe(txtImporte, 10, 2, false);
    // Takes the place of Qt's completer, which construirOrden removed from this combo.
    FiltroTeclas::autocompletar(cboDivPago);

    new KeyPreview(this, [this](QKeyEvent* event) { return TeclaVentana(event); });
}

// ---------------------------------------------------------------------------------------------
// Load, close, keys, clearing

void FrmMantenimientoOrdenes::Cargar()
{
    // IdRemesa, IdOrden and mintTipoPantalla must be set before this method is called, as Mostrar
    // does. Clearing the form, setting the tabs and laying out the screen come before mblnCargando
    // is raised, so a modified mark they leave is wiped by the reset further down; moving that
    // reset up would open the window as already changed.
    LimpiarFormulario(this);
    mblnPrimeraVez = true;
    // Type 1 is a transfer and type 2 a cheque, one more than the index of their tabs: a new order
    // of type 2 selects tab 2 - 1 = 1. With another type the tabs and the layout stay as they
    // were.
    if (mintTipoPantalla == 1 || mintTipoPantalla == 2) {
        TabStrip1->setTabText(0, kTabTransferencia);
        TabStrip1->setTabText(1, kTabCheque);
        mintPantalla = mintTipoPantalla;
        // A stored order keeps the first tab selected: its load leaves that one tab.
        TabStrip1->setCurrentIndex(IdOrden == 0 ? mintPantalla - 1 : 0);
        Protegido([&] { ConfiguraPantalla(mintPantalla); });
    }
    // Puts the search position back to row 1, column 1, so that one left over from earlier use
    // does not decide where this window begins.
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    Protegido([&] { TraducirFormulario(this); });
    CentrarFormulario(this);
    // Both lists start empty and without a current row, so no beneficiary or account counts as
    // chosen until the user picks one.
    sprBeneficiarios->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
    sprCuentas->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
    // From here until the flag is lowered at the end, values written by code do not count as edits
    // in the handlers that test it.
    mblnCargando = true;
    mblnModificado = false;
    CargaDivisas(cboDivPago);
    // These four values outlive the window, so what the previous order left is removed before
    // loading. Clearing them after CargaDatos would lose the code that checking a goods option
    // writes through its handler.
    gstrIndicadorEstado.clear();
    gstrCodigoEstadistico.clear();
    gstrPaisMercancia.clear();
    gstrConceptoPagoExterior.clear();
    lblRemesa->setText(QString::number(IdRemesa));
    // An order number of 0 means a new order: there is nothing to read, and lblCodOrden says "0".
    // A new transfer also needs a starting account type, since no stored one sets it; a cheque
    // gets none.
    if (IdOrden != 0) {
        lblCodOrden->setText(QString::number(IdOrden));
        CargaDatos();
    } else {
        lblCodOrden->setText(QStringLiteral("0"));
        if (mintPantalla == 1)
            lblTipoCuenta->setText(kNoUE);
    }
    // Comes after the fields are filled, because their handlers may have enabled the button
    // meanwhile. The window therefore opens with nothing to accept.
    CmdxAceptar->setEnabled(false);
    mblnCargando = false;
}

// Filling the list is no edit of the currency: its text ends empty, so no currency is proposed.
void FrmMantenimientoOrdenes::CargaDivisas(QComboBox* cboDivisas)
{
    // The blocker lasts until the method returns, so it also silences the clearing of the text at
    // the end, and CambioImporte is not called through the combo for this filling.
    const QSignalBlocker bloqueo(cboDivisas);
    try {
        CargarComboDivisas(cboDivisas, COrdenesCtrl().GetDivisas());
    } catch (const AppError& error) {
        // A failed read is shown and the method goes on: the window still opens, and the combo is
        // left without a selected currency just as after a successful read.
        MostrarDescripcion(error);
    }
    cboDivisas->setCurrentIndex(-1);
    cboDivisas->setEditText(QString());
}

// Answers whether the window may close and has a side effect: on true it has already emptied the
// four shared values. Call it only when closing really follows. If the user declines, it returns
// before that point and the order can be edited further with its values intact.
bool FrmMantenimientoOrdenes::blnPuedeCerrar()
{
    // The question is asked only when there are changes, and it is skipped when
    // glngMinutosInactivo is -1: the window then closes and the changes are dropped without
    // waiting for an answer. An answer other than Yes keeps it open.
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

// The one way out for cancelling: cmdxCancelar is connected here, and QDialog's close event calls
// reject() as well, so the title bar's close button gets the same question. The flag makes a
// second call return at once when it arrives while QDialog::reject is still running, so the values
// are not cleared twice.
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

// Returns true when the key has been dealt with. The order of the tests decides: Esc with the
// chooser open is taken before the shared form handling, so it goes back to the order and does not
// reach the handling meant for the whole window.
bool FrmMantenimientoOrdenes::TeclaVentana(QKeyEvent* event)
{
    const bool blnSeleccion = tabListaBeneficiario->isVisible();
    if (event->key() == Qt::Key_Escape && blnSeleccion) {
        cmdxCancelarEleccion_Click();
        return true;
    }
    if (ControlTeclaFormulario(event, this))
        return true;
    // F3 is used up even when no search is possible, so it does nothing while the order itself is
    // shown. The text is trimmed before the test, so a box holding only spaces brings up the
    // message and starts no search.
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
        // Enter accepts the choice from wherever the focus is in the chooser except the search
        // box; there false is returned and the key is left to the box. The name is compared in
        // capitals, so the case of the object name does not matter. Without a focused control
        // nothing is accepted.
        QWidget* foco = focusWidget();
        if (foco && foco->objectName().toUpper() != QLatin1String("TXTBUSCAR")) {
            Protegido([&] { cmdxAceptarEleccion_Click(); });
            return true;
        }
    }
    return false;
}

// With blnTodo false the beneficiary's data, the choice and the currency are emptied, while the
// amount, the observations, the goods data and the charges option stay. With true those go back to
// their starting state too. The boxes are cleared through setText, so their change handlers run as
// if the user had deleted the text.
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
        // A checked radio button in an exclusive group ignores setChecked(false) in Qt, hence the
        // helper. The next line then leaves "No mercancías" as the starting option.
        Desmarcar(optMercancias);
        optNoMercancias->setChecked(true);
        txtCodEstadistico->setText(QString());
        txtPaisIE->setText(QString());
        txtConceptoIE->setPlainText(QString());
        optComxOrdeBene->setChecked(true);
    }
    // Emptied after the controls and not before: checking the option above can write "02" into
    // gstrIndicadorEstado through its handler, and that would remain if the order were reversed.
    gstrIndicadorEstado.clear();
    gstrCodigoEstadistico.clear();
    gstrPaisMercancia.clear();
    gstrConceptoPagoExterior.clear();
}

// ---------------------------------------------------------------------------------------------
// Openers

namespace {

// Guards both openers: without countries no order window is opened. A failed read and an empty
// table both give false, and each has already shown its own message, so the callers return without
// another one.
bool blnHayPaises(QWidget* parent)
{
    try {
        if (CPaisesDb().lngCount_Paises() > 0)
            return true;
    } catch (const AppError& error) {
        MostrarError(error);
        return false;
    }
    // The message carries the title of the window the request came from, or the program's title
    // when there is no parent.
    MsgBox(strSinPaisesDocumentos(), Msg::OkOnly | Msg::Information,
           parent ? parent->window()->windowTitle() : programTitle());
    return false;
}

// Shared by both openers and blocks until the window closes. lngIdOrden is 0 for a new order. The
// three fields must be set before Cargar, which reads them to choose the layout and to decide
// whether there is an order to load.
void Mostrar(QWidget* parent, qint32 lngIdRemesa, qint32 lngIdOrden, qint16 intTipo)
{
    QPointer<FrmMantenimientoOrdenes> frm = new FrmMantenimientoOrdenes(parent);
    frm->IdRemesa = lngIdRemesa;
    frm->IdOrden = lngIdOrden;
    frm->mintTipoPantalla = intTipo;
    frm->Cargar();
    frm->exec();
    // If the parent is destroyed while exec runs, it takes the window with it; the QPointer is
    // then null and the delete does nothing. Otherwise the window is freed here, since closing it
    // only hides it.
    delete frm.data();
}

} // namespace

// Stands outside the unnamed namespace, so the same wording can be used by other sources and not
// just by blnHayPaises.
QString strSinPaisesDocumentos()
{
    return QStringLiteral("No existe ningún país definido en la Base de Datos,\r\nno se pueden generar Documentos.\r"
                          "Importe el fichero de países.");
}

// A new order opens as type 1, a transfer, with order number 0; the second tab is there for a
// cheque.
void AbrirNuevaOrden(QWidget* parent, qint32 lngIdRemesa)
{
    if (blnHayPaises(parent))
        Mostrar(parent, lngIdRemesa, 0, 1);
}

void AbrirModificarOrden(QWidget* parent, qint32 lngIdRemesa, qint32 lngIdOrden)
{
    if (!blnHayPaises(parent))
        return;
    // The type is read before the window is built because Cargar needs it for the layout. If the
    // read fails, the error is shown and no window opens, so the 0 set here is never passed on
    // after a failure.
    qint16 intTipo = 0;
    try {
        intTipo = COrdenesCtrl().GetTipoOrden(lngIdOrden);
    } catch (const AppError& error) {
        MostrarError(error);
        return;
    }
    // Raised before Mostrar, so it already holds while Cargar fills the fields, and lowered only
    // after the window is gone, because Mostrar blocks until then. AbrirNuevaOrden leaves the flag
    // alone, which is how code can tell a change from a new order.
    gblnModificandoOrden = true;
    Mostrar(parent, lngIdRemesa, lngIdOrden, intTipo);
    gblnModificandoOrden = false;
}
