// The beneficiary window's shell: building the controls, loading, closing and the opener.
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "beneficiaries/FrmMtoBeneficiariosComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/FrmBusquedas.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/PaginaWeb.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ventana_beneficiarios;

// ---------------------------------------------------------------------------------------------
// Building

FrmMtoBeneficiarios::FrmMtoBeneficiarios(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_busqueda(strElegirEnBusquedas)
{
    // The order of these steps matters. construir creates the widgets, fraCuenta among them, so
    // the account panel can be handed over only after it; conectar needs the pointers and the box
    // lists that construir fills; cargar comes last because its writes to the boxes rely on the
    // reactions connected by conectar.
    setObjectName(strFrmMtoBeneficiarios());
    setProperty(kPropiedadTag, QStringLiteral("0005"));
    construir();
    setVentanaBeneficiario(this, fraCuenta);
    conectar();
    cargar();
}

void FrmMtoBeneficiarios::setBusqueda(AbrirBusqueda busqueda)
{
    m_busqueda = std::move(busqueda);
}

QLineEdit* FrmMtoBeneficiarios::caja(QWidget* padre, const char* nombre, int intLongitud, int intAnchoCaracteres)
{
    // The short boxes are as wide as what they hold; the others take the width of their row.
    return crearCaja(padre, QString::fromLatin1(nombre), intLongitud, intAnchoCaracteres, intAnchoCaracteres > 0);
}

QLabel* FrmMtoBeneficiarios::etiqueta(QWidget* padre, const char* nombre, const QString& texto, const char* tag)
{
    return crearEtiqueta(padre, QString::fromLatin1(nombre), tag, nullptr, texto);
}

QPushButton* FrmMtoBeneficiarios::boton(QWidget* padre, const char* nombre, const QString& texto, const char* tag)
{
    // A tag wins over texto: with one, texto is not used at all, which is why CmdBuscar passes an
    // empty string next to "0124". Without a tag the button carries texto as given.
    return tag ? crearBoton(padre, QString::fromLatin1(nombre), tag) : crearBotonTexto(padre, QString::fromLatin1(nombre), texto, true);
}

QPushButton* FrmMtoBeneficiarios::botonPuntos(QWidget* padre, const char* nombre)
{
    // A click leaves the focus in the box it looks up for.
    QPushButton* cmd = crearBotonSeleccion(padre, QString::fromLatin1(nombre));
    // Tab still reaches the button, so the lookup can be opened from the keyboard.
    cmd->setFocusPolicy(Qt::TabFocus);
    return cmd;
}

void FrmMtoBeneficiarios::construir()
{
    auto marcoConBorde = [this](const char* nombre) {
        auto* marco = new QFrame(this);
        marco->setObjectName(QString::fromLatin1(nombre));
        marco->setFrameShape(QFrame::StyledPanel);
        marco->setFrameShadow(QFrame::Sunken);
        return marco;
    };
    auto etiquetaConBorde = [this](QWidget* padre, const char* nombre) {
        QLabel* lbl = etiqueta(padre, nombre, QString());
        lbl->setFrameShape(QFrame::StyledPanel);
        lbl->setFrameShadow(QFrame::Sunken);
        // An empty label would otherwise shrink to a thin frame; a font 16 pixels high gives a
        // minimum of 24.
        lbl->setMinimumHeight(lbl->fontMetrics().height() + 8);
        return lbl;
    };
    auto oculta = [this](QWidget* padre, const char* nombre) {
        QLabel* lbl = etiqueta(padre, nombre, QString());
        // An explicit hide keeps the label hidden when its parent is shown. These labels serve as
        // storage: the rules read and write them by control name, and they are never added to a
        // layout.
        lbl->hide();
        return lbl;
    };

    // ---- Left half: the beneficiaries with their search, then their accounts
    QFrame* Image1 = marcoConBorde("Image1");
    SSPanel1 = new QWidget(Image1);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));

    sprBeneficiarios = new SpreadGrid(SSPanel1);
    sprBeneficiarios->setObjectName(QStringLiteral("sprBeneficiarios"));
    // cargar sizes these columns by position through ColClave, ColNombre and ColDomicilio, so a
    // change of order here has to be matched by those constants.
    sprBeneficiarios->setColumns({SpreadColumn{QStringLiteral("Clave")}, SpreadColumn{QStringLiteral("0016")},
                                  SpreadColumn{QStringLiteral("0017")},
                                  SpreadColumn{QStringLiteral("IdBeneficiario"), SpreadCellType::Text, true}});
    sprBeneficiarios->setSelectionMode(QAbstractItemView::SingleSelection);
    // The lists are for choosing only; data is typed in the boxes on the right and saved from
    // there.
    sprBeneficiarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprBeneficiarios->verticalHeader()->show();
    // The row headers must be clickable for conectar to receive their sectionClicked signal.
    sprBeneficiarios->verticalHeader()->setSectionsClickable(true);
    sprBeneficiarios->setMinimumSize(460, 250);
    // The boxes show the highlighted beneficiary and account, the ones the commands act on.
    sprBeneficiarios->setCommandsOnHighlightedRows(true);

    txtBuscar = new QLineEdit(SSPanel1);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    CmdBuscar = boton(SSPanel1, "CmdBuscar", QString(), "0124");
    cmdAlta = boton(SSPanel1, "cmdAlta", QStringLiteral("A&lta"));
    cmdBaja = boton(SSPanel1, "cmdBaja", QStringLiteral("&Baja"));
    auto* filaBuscar = new QHBoxLayout;
    filaBuscar->addWidget(txtBuscar, 1);
    filaBuscar->addWidget(CmdBuscar);
    filaBuscar->addSpacing(16);
    filaBuscar->addWidget(cmdAlta);
    filaBuscar->addWidget(cmdBaja);
    auto* panel = new QVBoxLayout(SSPanel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(sprBeneficiarios, 1);
    panel->addLayout(filaBuscar);

    sprCuentas = new SpreadGrid(Image1);
    sprCuentas->setObjectName(QStringLiteral("sprCuentas"));
    sprCuentas->setColumns({SpreadColumn{QStringLiteral("1271")}, SpreadColumn{QString(), SpreadCellType::Text, true},
                            SpreadColumn{QString(), SpreadCellType::Text, true}});
    sprCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    sprCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprCuentas->horizontalHeader()->setStretchLastSection(true);
    sprCuentas->setMinimumHeight(120);
    sprCuentas->setCommandsOnHighlightedRows(true);
    cmdAltaCuenta = boton(Image1, "cmdAltaCuenta", QStringLiteral("Al&ta"));
    cmdBajaCuenta = boton(Image1, "cmdBajaCuenta", QStringLiteral("Ba&ja"));
    auto* filaCuentas = crearFilaBotones({cmdAltaCuenta, cmdBajaCuenta});

    auto* izquierda = new QVBoxLayout(Image1);
    // The stretch factors share the height 3 to 1 between the beneficiaries with their search row
    // and the accounts, within the minimum heights set above.
    izquierda->addWidget(SSPanel1, 3);
    izquierda->addSpacing(6);
    izquierda->addWidget(sprCuentas, 1);
    izquierda->addLayout(filaCuentas);

    // ---- Right half: the beneficiary shown and one of its accounts
    QFrame* Image2 = marcoConBorde("Image2");
    const QString titulosEnNegrita = QStringLiteral("QGroupBox { font-weight: bold; }");

    fraBeneficiario = new QGroupBox(QStringLiteral("Beneficiario"), Image2);
    fraBeneficiario->setObjectName(QStringLiteral("fraBeneficiario"));
    fraBeneficiario->setStyleSheet(titulosEnNegrita);
    // The first number is the length the box accepts and the second its width in characters: txtCP
    // takes 5 in room for 6, while the 0 of txtNombre lets it fill its row.
    txtCodBen = caja(fraBeneficiario, "txtCodBen", 12, 12);
    txtNombre = caja(fraBeneficiario, "txtNombre", 36, 0);
    txtPlaza = caja(fraBeneficiario, "txtPlaza", 72, 0);
    txtCP = caja(fraBeneficiario, "txtCP", 5, 6);
    txtLocalidad = caja(fraBeneficiario, "txtLocalidad", 31, 0);
    txtEmail = caja(fraBeneficiario, "txtEmail", 62, 0);
    txtCodPaisBenef = caja(fraBeneficiario, "txtCodPaisBenef", 2, 3);
    cmdSelPaisBenef = botonPuntos(fraBeneficiario, "cmdSelPaisBenef");
    lblDescPaisBenef = etiquetaConBorde(fraBeneficiario, "lblDescPaisBenef");
    lblCodBen = oculta(fraBeneficiario, "lblCodBen");
    lblCifBenef = oculta(fraBeneficiario, "lblCifBenef");
    lblCuenta = oculta(fraBeneficiario, "lblCuenta");

    auto* beneficiario = new QGridLayout(fraBeneficiario);
    beneficiario->setColumnStretch(1, 1);
    // Adds one caption and box to the grid. The buddy link lets a mnemonic in the caption move the
    // focus to the box, and a box that is not wide is held at the left of the stretching column.
    auto filaBeneficiario = [&](int fila, const char* nombre, const char* tag, QLineEdit* txt, bool blnAncha) {
        QLabel* lbl = etiqueta(fraBeneficiario, nombre, QString(), tag);
        lbl->setBuddy(txt);
        beneficiario->addWidget(lbl, fila, 0);
        if (blnAncha)
            beneficiario->addWidget(txt, fila, 1);
        else
            beneficiario->addWidget(txt, fila, 1, Qt::AlignLeft);
    };
    filaBeneficiario(0, "lblCodigoBeneficiario", "0010", txtCodBen, false);
    filaBeneficiario(1, "lblNombreBeneficiario", "0016", txtNombre, true);
    filaBeneficiario(2, "lblDomicilioBeneficiario", "0017", txtPlaza, true);
    filaBeneficiario(3, "lblCPBeneficiario", "0019", txtCP, false);
    filaBeneficiario(4, "lblLocalidadBeneficiario", "0021", txtLocalidad, true);
    filaBeneficiario(5, "lblEmailBeneficiario", "1203", txtEmail, true);
    QLabel* lblPaisBenef = etiqueta(fraBeneficiario, "lblPaisBenef", QStringLiteral("Pais"));
    lblPaisBenef->setBuddy(txtCodPaisBenef);
    // Row 6 is built by hand because its cell holds three widgets: the code, its lookup button and
    // the country's name, which takes the spare width.
    auto* paisBenef = new QHBoxLayout;
    paisBenef->addWidget(txtCodPaisBenef);
    paisBenef->addWidget(cmdSelPaisBenef);
    paisBenef->addWidget(lblDescPaisBenef, 1);
    beneficiario->addWidget(lblPaisBenef, 6, 0);
    beneficiario->addLayout(paisBenef, 6, 1);

    fraCuenta = new PanelCuentaBeneficiario(Image2);
    // These members are second pointers to the panel's own controls, not new widgets. The handlers
    // use them directly, while the control names reach the same boxes through the panel, so both
    // ways see the same text. They have to be filled before conectar uses them.
    txtCodPais = fraCuenta->txtCodPais();
    cmdSelPais = fraCuenta->cmdSelPais();
    lblDescPais = fraCuenta->lblDescPais();
    lblEntidad = fraCuenta->lblEntidad();
    txtEntidad = fraCuenta->txtEntidad();
    txtOficina = fraCuenta->txtOficina();
    txtDC = fraCuenta->txtDC();
    txtCuenta = fraCuenta->txtCuenta();
    cmdSelEntidad = fraCuenta->cmdSelEntidad();
    txtDescCuenta = fraCuenta->txtDescCuenta();
    lblIBAN = fraCuenta->lblIBAN();
    txtDirSwift = fraCuenta->txtDirSwift();
    cmdDirSwift = fraCuenta->cmdDirSwift();
    lblTipoCuenta = fraCuenta->lblTipoCuenta();

    auto* derecha = new QVBoxLayout(Image2);
    derecha->addWidget(fraBeneficiario);
    derecha->addWidget(fraCuenta, 1);

    // ---- Buttons
    cmdAceptar = boton(this, "cmdAceptar", QStringLiteral("&Aceptar"));
    cmdCancelar = boton(this, "cmdCancelar", QString(), "0002");
    auto* botones = crearFilaBotones({cmdAceptar, cmdCancelar});

    colocarMitades(this, Image1, Image2, botones);

    // These lists do more than set the clearing order: conectar installs the key filter on their
    // boxes. A box left out would keep its text in LimpiaPantalla, and its keys would not reach
    // TeclaCaja, so typing in it would not enable cmdAceptar.
    m_cajasBeneficiario = {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef};
    m_cajasCuenta = fraCuenta->cajas();
}

// A list shows the record the user is on whatever moved there (mouse, keys, a search, a sort), so
// the row highlighted and the boxes always agree; a click on the row shown shows it again, a
// header click sorts.
void FrmMtoBeneficiarios::SeguirRegistroActual(SpreadGrid* grid, void (FrmMtoBeneficiarios::*mostrar)(const QVariant&),
                                               void (FrmMtoBeneficiarios::*clic)(int, int))
{
    // Row 0 stands for the header: a header click on column 2 arrives as clic(2, 0). The member
    // pointers are captured by value because the connections outlive this call.
    connect(grid, &SpreadGrid::headerClicked, this, [this, clic](int intCol) { Protegido([&] { (this->*clic)(intCol, 0); }); });
    const auto mostrarRegistro = [this, mostrar](const QVariant& id) { Protegido([&] { (this->*mostrar)(id); }); };
    // Both signals lead to the same method: one covers a move to another record, the other a click
    // on the record already current, which changes nothing and so needs its own signal.
    connect(grid, &SpreadGrid::currentRecordChanged, this, mostrarRegistro);
    connect(grid, &SpreadGrid::currentRecordClicked, this, mostrarRegistro);
    // The filter lets eventFilter see the user entering the list and call its GotFocus handler.
    grid->installEventFilter(this);
}

void FrmMtoBeneficiarios::conectar()
{
    SeguirRegistroActual(sprBeneficiarios, &FrmMtoBeneficiarios::MostrarBeneficiario, &FrmMtoBeneficiarios::sprBeneficiarios_Click);
    // Header sections count from 0 and the handler's rows from 1, so section 0 becomes row 1;
    // without the addition the first row would be taken for a header click. Column 0 stands for
    // the row header.
    connect(sprBeneficiarios->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int intSeccion) { Protegido([&] { sprBeneficiarios_Click(0, intSeccion + 1); }); });
    SeguirRegistroActual(sprCuentas, &FrmMtoBeneficiarios::MostrarCuenta, &FrmMtoBeneficiarios::sprCuentas_Click);

    connect(CmdBuscar, &QPushButton::clicked, this, [this] { Protegido([&] { CmdBuscar_Click(); }); });
    connect(cmdAlta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdAlta_Click(); }); });
    connect(cmdBaja, &QPushButton::clicked, this, [this] { Protegido([&] { cmdBaja_Click(); }); });
    connect(cmdAltaCuenta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdAltaCuenta_Click(); }); });
    connect(cmdBajaCuenta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdBajaCuenta_Click(); }); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido([&] { GrabaCambios(); }); });
    aceptarConIntro(this, cmdAceptar);
    // Connected without Protegido; reject is virtual, so the question about unsaved typing is
    // asked here as for Esc.
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmMtoBeneficiarios::reject);
    connect(cmdSelPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPais_Click(); }); });
    connect(cmdSelPaisBenef, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPaisBenef_Click(); }); });
    connect(cmdSelEntidad, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelEntidad_Click(); }); });
    connect(cmdDirSwift, &QPushButton::clicked, this, [this] { cmdDirSwift_Click(); });

    // textChanged, unlike textEdited, also fires when code writes a box, so filling or clearing
    // the account runs ReaccionCambio too, possibly nested inside another reaction. The boxes
    // listed are the ones ReaccionCambio has a branch for; a new branch needs its box added here.
    for (QLineEdit* txt : {txtCodPais, txtCodPaisBenef, txtEntidad, txtOficina, txtDC, txtCuenta})
        connect(txt, &QLineEdit::textChanged, this, [this, txt] { Protegido([&] { ReaccionCambio(txt); }); });
    for (QLineEdit* txt : m_cajasBeneficiario + m_cajasCuenta)
        txt->installEventFilter(this);
    // The search box is in neither list, so it is added separately; TeclaCaja handles only Enter
    // there, starting the search and consuming the key.
    txtBuscar->installEventFilter(this);

    new KeyPreview(this, [this](QKeyEvent* event) { return TeclaVentana(event); });
}

// The window's load: texts, an empty account frame, the list sorted by code and its first
// beneficiary shown.
void FrmMtoBeneficiarios::cargar()
{
    // This runs inside the constructor, so an AppError let through would leave the caller without
    // a window. Caught here, it is shown and the window still opens with whatever was loaded.
    try {
        // Texts come first because they affect the size that adjustSize computes and setFixedSize
        // then freezes; centring needs that final size.
        TraducirFormulario(this);
        // The key keeps its width; names and streets share the rest of the list's width.
        sprBeneficiarios->setColumnWidth(ColClave - 1, 90);
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColNombre - 1, QHeaderView::Stretch);
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColDomicilio - 1, QHeaderView::Stretch);
        adjustSize();
        setFixedSize(size());
        CentrarFormulario(this);

        gintColBusqueda = 1;
        gintFilaBusqueda = 1;
        // Nothing is edited and no new record is open at this point, which matches cmdAceptar
        // being off below. reject reads that button as its sign of unsaved typing, so closing now
        // asks nothing.
        mblnCambioCuenta = false;
        mblnCambioBeneficiario = false;
        mblnAltaBeneficiarioAbierta = false;
        mblnAltaCuentaAbierta = false;
        mblnAltaBeneficiario = false;
        mblnAltaCuenta = false;
        mblnEditarCuenta = false;
        cmdAceptar->setEnabled(false);
        sprBeneficiarios->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
        VaciaCuentas();
        fraBeneficiario->setEnabled(false);
        fraCuenta->setEnabled(false);
        GestionaBotonesAltaBaja(true);
        // txtCodPais is still empty, so the frame gets the free-text layout without asking the
        // store for a country's kind. It also leaves "NOUE" in lblTipoCuenta, the previous layout
        // that CambiaTipoCuenta compares with when the first account arrives.
        ConfiguraPantallaCuenta();

        CargaBeneficiarios(true);
        // CargaBeneficiarios shows its own failure and returns, so the list may be empty here for
        // that reason as well as for lack of beneficiaries. Row 1 is the first record, as row 0
        // would be the header.
        if (blnHayFilas(sprBeneficiarios))
            sprBeneficiarios_Click(ColClave, 1);

        fraCuenta->setEnabled(true);
        sprCuentas->setEnabled(true);
        cmdAltaCuenta->setEnabled(true);
        cmdBajaCuenta->setEnabled(true);
        GestionaBotonesAltaBaja(true);
        // This has the last word over the setEnabled(true) above: with no accounts the frame is
        // off, with one or more it is on. It must stay after the first beneficiary is shown, since
        // that is what fills sprCuentas.
        fraCuenta->setEnabled(sprCuentas->maxRows() > 0);
    } catch (const AppError& error) {
        MostrarError(error);
    }
    // Outside the try, so it also runs after a failure. The window is not visible yet; Qt
    // remembers the list as the widget to focus once the window is shown.
    sprBeneficiarios->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The control names that CBeneficiariosCtrl reads and writes

void FrmMtoBeneficiarios::setTexto(ControlBeneficiario control, const QString& texto)
{
    // Writing a box always runs its reaction, also when it held that text already: the account
    // frame is laid out again for the account being shown.
    QLineEdit* txt = cajaDe(control);
    // QLineEdit sends no textChanged when the text stays the same, so the reaction is called
    // directly in that case; a different text goes through the base class and reaches it by the
    // signal. Either way it runs once. For example, moving between two accounts that both have
    // "ES" still calls ConfiguraPantallaCuenta. Labels have no reaction and take the second
    // branch.
    if (txt && txt->text() == texto)
        Protegido([&] { ReaccionCambio(txt); });
    else
        FormularioBeneficiarioControles::setTexto(control, texto);
}

int FrmMtoBeneficiarios::lngCountPaises() const
{
    return CPaisesDb().lngCount_Paises();
}

// ---------------------------------------------------------------------------------------------
// Closing

void FrmMtoBeneficiarios::reject()
{
    // The question appears only when all three conditions hold: Aceptar is on, the inactivity
    // close-down (-1) is not under way, and some beneficiary box has content. Any answer but Yes
    // returns without calling QDialog::reject, so the window stays visible and exec goes on.
    if (cmdAceptar->isEnabled() && glngMinutosInactivo != -1 && !blnDatos_vacios()
        && MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, tituloQuelmar()) != Msg::Yes)
        return;
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// The opener

void AbrirMantenimientoBeneficiarios(QWidget* parent)
{
    try {
        // Counted before the window is built, so with no countries, or when the count itself
        // fails, nothing is opened and the user sees just one message.
        if (CPaisesDb().lngCount_Paises() == 0) {
            MsgBox(QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\r"
                                  "dar de alta ni modificar Beneficiarios.\r"
                                  "Importe el fichero de países."),
                   Msg::OkOnly | Msg::Information, parent ? parent->window()->windowTitle() : programTitle());
            return;
        }
    } catch (const AppError& error) {
        MostrarError(error);
        return;
    }
    // The inactivity close-down may close the parent while the window is open.
    QPointer<FrmMtoBeneficiarios> frm = new FrmMtoBeneficiarios(parent);
    // exec runs its own event loop and returns once the window closes, whichever way that happens.
    frm->exec();
    // Closing only hides the dialog, so it is deleted here. If the parent was destroyed meanwhile
    // it took the dialog with it; the QPointer is then null and the delete does nothing, where a
    // plain pointer would be deleted twice.
    delete frm.data();
}
