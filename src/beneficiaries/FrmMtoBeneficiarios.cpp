#include "beneficiaries/FrmMtoBeneficiarios.h"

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

namespace {

const QString kNacional = QStringLiteral("NACIONAL");
const QString kUE = QStringLiteral("UE");
const QString kNoUE = QStringLiteral("NOUE");

const QString kCuentaRepetida = QStringLiteral("La Cuenta introducida ya existe para el Beneficiario seleccionado.");
const QString kModificarCuenta = QStringLiteral("¿Desea modificar la Cuenta seleccionada?");
const QString kConCheques = QStringLiteral("porque tiene pagos del tipo Cheque asignados.");

// Columns of the two lists.
enum ColBeneficiario { ColClave = 1, ColNombre = 2, ColDomicilio = 3, ColIdBeneficiario = 4 };
enum ColCuenta { ColCuentaMostrada = 1, ColIdCuenta = 2 };

QString tituloQuelmar()
{
    return TextoIdioma(1202);
}

int mayuscula(int intTecla)
{
    return intTecla > 0 ? QChar(intTecla).toUpper().unicode() : intTecla;
}

int mayusculaAZ(int intTecla)
{
    return intTecla >= 'a' && intTecla <= 'z' ? intTecla - ('a' - 'A') : intTecla;
}

bool esLetraAZ(int intTecla)
{
    return (intTecla >= 'A' && intTecla <= 'Z') || (intTecla >= 'a' && intTecla <= 'z');
}

// A number as the old lists read it: the leading digits, 0 when there are none.
qint32 lngNumero(const QString& texto)
{
    const QString limpio = strTrim(texto);
    qsizetype fin = 0;
    while (fin < limpio.size() && limpio[fin] >= u'0' && limpio[fin] <= u'9' && fin < 9)
        ++fin;
    return fin == 0 ? 0 : limpio.left(fin).toInt();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Building

FrmMtoBeneficiarios::FrmMtoBeneficiarios(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_busqueda(strElegirEnBusquedas)
{
    setObjectName(strFrmMtoBeneficiarios());
    setProperty(kPropiedadTag, QStringLiteral("0005"));
    construir();
    setVentanaBeneficiario(this, fraCuenta);
    conectar();
    cargar();
}

FrmMtoBeneficiarios::~FrmMtoBeneficiarios() = default;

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
    return tag ? crearBoton(padre, QString::fromLatin1(nombre), tag) : crearBotonTexto(padre, QString::fromLatin1(nombre), texto, true);
}

QPushButton* FrmMtoBeneficiarios::botonPuntos(QWidget* padre, const char* nombre)
{
    // A click leaves the focus in the box it looks up for.
    QPushButton* cmd = crearBotonSeleccion(padre, QString::fromLatin1(nombre));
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
        lbl->setMinimumHeight(lbl->fontMetrics().height() + 8);
        return lbl;
    };
    auto oculta = [this](QWidget* padre, const char* nombre) {
        QLabel* lbl = etiqueta(padre, nombre, QString());
        lbl->hide();
        return lbl;
    };

    // ---- Left half: the beneficiaries with their search, then their accounts
    QFrame* Image1 = marcoConBorde("Image1");
    SSPanel1 = new QWidget(Image1);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));

    sprBeneficiarios = new SpreadGrid(SSPanel1);
    sprBeneficiarios->setObjectName(QStringLiteral("sprBeneficiarios"));
    sprBeneficiarios->setColumns({SpreadColumn{QStringLiteral("Clave")}, SpreadColumn{QStringLiteral("0016")},
                                  SpreadColumn{QStringLiteral("0017")},
                                  SpreadColumn{QStringLiteral("IdBeneficiario"), SpreadCellType::Text, true}});
    sprBeneficiarios->setSelectionMode(QAbstractItemView::SingleSelection);
    sprBeneficiarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprBeneficiarios->verticalHeader()->show();
    sprBeneficiarios->verticalHeader()->setSectionsClickable(true);
    sprBeneficiarios->setMinimumSize(460, 250);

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
    cmdAltaCuenta = boton(Image1, "cmdAltaCuenta", QStringLiteral("Al&ta"));
    cmdBajaCuenta = boton(Image1, "cmdBajaCuenta", QStringLiteral("Ba&ja"));
    auto* filaCuentas = new QHBoxLayout;
    filaCuentas->addStretch(1);
    filaCuentas->addWidget(cmdAltaCuenta);
    filaCuentas->addWidget(cmdBajaCuenta);

    auto* izquierda = new QVBoxLayout(Image1);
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
    auto* paisBenef = new QHBoxLayout;
    paisBenef->addWidget(txtCodPaisBenef);
    paisBenef->addWidget(cmdSelPaisBenef);
    paisBenef->addWidget(lblDescPaisBenef, 1);
    beneficiario->addWidget(lblPaisBenef, 6, 0);
    beneficiario->addLayout(paisBenef, 6, 1);

    fraCuenta = new PanelCuentaBeneficiario(Image2);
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
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);

    auto* mitades = new QHBoxLayout;
    mitades->addWidget(Image1, 1);
    mitades->addWidget(Image2, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(mitades, 1);
    principal->addLayout(botones);

    m_cajasBeneficiario = {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef};
    m_cajasCuenta = fraCuenta->cajas();
}

template <typename Accion>
void FrmMtoBeneficiarios::Protegido(Accion&& accion)
{
    ++m_intEnManejador;
    try {
        accion();
    } catch (const AppError& error) {
        MostrarError(error);
    }
    --m_intEnManejador;
}

// A list shows its active row whatever moves it (mouse, arrows, Page keys, Home/End, a search), so
// the row highlighted and the boxes always agree; a click on the row already active shows it
// again, a header click sorts. Rows the window moves itself (blnMoviendo) are not shown again.
void FrmMtoBeneficiarios::SeguirFilaActiva(SpreadGrid* grid, const bool& blnMoviendo, const int& intFilaAlPulsar,
                                           const std::function<void(int intCol, int intFila)>& mostrar)
{
    connect(grid, &SpreadGrid::headerClicked, this, [this, mostrar](int intCol) { Protegido([&] { mostrar(intCol, 0); }); });
    connect(grid, &SpreadGrid::cellClicked, this, [this, mostrar, &intFilaAlPulsar](int intCol, int intFila) {
        // A click on another row was shown when the active row moved to it.
        if (intFila == intFilaAlPulsar)
            Protegido([&] { mostrar(intCol, intFila); });
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, mostrar, &blnMoviendo](const QModelIndex& actual, const QModelIndex& anterior) {
                if (blnMoviendo || !actual.isValid() || actual.row() == anterior.row())
                    return;
                Protegido([&] { mostrar(actual.column() + 1, actual.row() + 1); });
            });
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

void FrmMtoBeneficiarios::conectar()
{
    SeguirFilaActiva(sprBeneficiarios, m_blnMoviendoBeneficiarios, m_intFilaBeneficiarioAlPulsar,
                     [this](int intCol, int intFila) { sprBeneficiarios_Click(intCol, intFila); });
    connect(sprBeneficiarios->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int intSeccion) { Protegido([&] { sprBeneficiarios_Click(0, intSeccion + 1); }); });
    SeguirFilaActiva(sprCuentas, m_blnMoviendoCuentas, m_intFilaCuentaAlPulsar,
                     [this](int intCol, int intFila) { sprCuentas_Click(intCol, intFila); });

    connect(CmdBuscar, &QPushButton::clicked, this, [this] { Protegido([&] { CmdBuscar_Click(); }); });
    connect(cmdAlta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdAlta_Click(); }); });
    connect(cmdBaja, &QPushButton::clicked, this, [this] { Protegido([&] { cmdBaja_Click(); }); });
    connect(cmdAltaCuenta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdAltaCuenta_Click(); }); });
    connect(cmdBajaCuenta, &QPushButton::clicked, this, [this] { Protegido([&] { cmdBajaCuenta_Click(); }); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido([&] { GrabaCambios(); }); });
    aceptarConIntro(this, cmdAceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmMtoBeneficiarios::reject);
    connect(cmdSelPais, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPais_Click(); }); });
    connect(cmdSelPaisBenef, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelPaisBenef_Click(); }); });
    connect(cmdSelEntidad, &QPushButton::clicked, this, [this] { Protegido([&] { cmdSelEntidad_Click(); }); });
    connect(cmdDirSwift, &QPushButton::clicked, this, [this] { cmdDirSwift_Click(); });

    for (QLineEdit* txt : {txtCodPais, txtCodPaisBenef, txtEntidad, txtOficina, txtDC, txtCuenta})
        connect(txt, &QLineEdit::textChanged, this, [this, txt] { Protegido([&] { ReaccionCambio(txt); }); });
    for (QLineEdit* txt : m_cajasBeneficiario + m_cajasCuenta)
        txt->installEventFilter(this);
    txtBuscar->installEventFilter(this);

    new KeyPreview(this, [this](QKeyEvent* event) { return TeclaVentana(event); });
}

// The window's load: texts, an empty account frame, the list sorted by code and its first
// beneficiary shown.
void FrmMtoBeneficiarios::cargar()
{
    try {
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
        mblnCambioCuenta = false;
        mblnCambioBeneficiario = false;
        mblnAltaBeneficiarioAbierta = false;
        mblnAltaCuentaAbierta = false;
        mblnAltaBeneficiario = false;
        mblnAltaCuenta = false;
        mblnEditarCuenta = false;
        cmdAceptar->setEnabled(false);
        sprBeneficiarios->setRows({});
        VaciaCuentas();
        fraBeneficiario->setEnabled(false);
        fraCuenta->setEnabled(false);
        GestionaBotonesAltaBaja(true);
        ConfiguraPantallaCuenta();

        CargaBeneficiarios();
        OrdenarSpread(sprBeneficiarios, ColClave, true);
        if (sprBeneficiarios->maxRows() >= 1 && blnHayFilas(sprBeneficiarios))
            sprBeneficiarios_Click(ColClave, 1);

        fraCuenta->setEnabled(true);
        sprCuentas->setEnabled(true);
        cmdAltaCuenta->setEnabled(true);
        cmdBajaCuenta->setEnabled(true);
        GestionaBotonesAltaBaja(true);
        fraCuenta->setEnabled(sprCuentas->maxRows() > 0);
    } catch (const AppError& error) {
        MostrarError(error);
    }
    sprBeneficiarios->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The control names that CBeneficiariosCtrl reads and writes

void FrmMtoBeneficiarios::setTexto(ControlBeneficiario control, const QString& texto)
{
    // Writing a box always runs its reaction, also when it held that text already: the account
    // frame is laid out again for the account being shown.
    QLineEdit* txt = cajaDe(control);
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
// Lists

void FrmMtoBeneficiarios::CargaBeneficiarios()
{
    try {
        std::vector<SpreadRow> filas;
        for (const FilaBeneficiario& fila : CBeneficiariosCtrl().GetBeneficiarios(false))
            filas.push_back({fila.IdBeneficiario, {fila.CifBeneficiario, fila.Nombre, fila.Plaza, fila.IdBeneficiario}});
        m_blnMoviendoBeneficiarios = true;
        sprBeneficiarios->setRows(std::move(filas));
        m_blnMoviendoBeneficiarios = false;
        txtBuscar->setText(QString());
        const bool blnConFilas = sprBeneficiarios->maxRows() > 0;
        txtBuscar->setEnabled(blnConFilas);
        CmdBuscar->setEnabled(blnConFilas);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::RellenaBeneficiario()
{
    try {
        mblnCargando = true;
        CBeneficiariosCtrl().GetDatosBeneficiarioElegido(*this);
        mblnCargando = false;
    } catch (const AppError& error) {
        mblnCargando = false;
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::RellenaCuenta()
{
    try {
        CBeneficiariosCtrl().GetDatosCuentaElegida(*this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

bool FrmMtoBeneficiarios::blnHayFilas(const SpreadGrid* grid) const
{
    return grid->maxRows() > 0 && !grid->text(1, 1).isEmpty();
}

void FrmMtoBeneficiarios::LlenaCuentas(const QString& strIdBeneficiario)
{
    const std::optional<std::vector<FilaCuentaBeneficiario>> cuentas =
        CBeneficiariosCtrl().GetCuentasBeneficiario(strIdBeneficiario, false, true);
    if (!cuentas)
        return;
    std::vector<SpreadRow> filas;
    for (const FilaCuentaBeneficiario& fila : *cuentas)
        filas.push_back({fila.IdCuenta, {fila.Cuenta, fila.IdCuenta, QString()}});
    m_blnMoviendoCuentas = true;
    sprCuentas->setRows(std::move(filas));
    m_blnMoviendoCuentas = false;
}

void FrmMtoBeneficiarios::VaciaCuentas()
{
    m_blnMoviendoCuentas = true;
    sprCuentas->setRows({});
    m_blnMoviendoCuentas = false;
}

// Makes the row the one the user sees as chosen: current and selected.
void FrmMtoBeneficiarios::ActivaFila(SpreadGrid* grid, int intFila)
{
    if (intFila < 1 || intFila > grid->maxRows())
        return;
    bool& blnMoviendo = grid == sprCuentas ? m_blnMoviendoCuentas : m_blnMoviendoBeneficiarios;
    const bool blnAntes = blnMoviendo;
    blnMoviendo = true;
    if (grid->activeRow() != intFila)
        grid->setActiveCell(1, intFila);
    grid->clearRowSelection();
    grid->setRowSelected(intFila, true);
    grid->showRow(intFila);
    blnMoviendo = blnAntes;
}

// Shows the beneficiary of a row: its boxes, its accounts and its first account. Row 0 (the
// header) sorts the list by that column and shows row 1.
void FrmMtoBeneficiarios::sprBeneficiarios_Click(int intCol, int intFila)
{
    try {
        mblnAltaBeneficiario = false;
        mblnAltaCuenta = false;
        if (intFila == 0) {
            OrdenarSpread(sprBeneficiarios, intCol, false);
            if (sprBeneficiarios->maxRows() > 0)
                sprBeneficiarios_Click(ColClave, 1);
        } else {
            txtCodBen->setReadOnly(true);
            LimpiaPantalla();
            fraBeneficiario->setEnabled(true);
            ActivaFila(sprBeneficiarios, intFila);
            const QString strId = sprBeneficiarios->text(ColIdBeneficiario, intFila);
            lblCodBen->setText(strId);
            lblCifBenef->setText(sprBeneficiarios->text(ColClave, intFila));
            if (!strTrim(strId).isEmpty()) {
                RellenaBeneficiario();
                LlenaCuentas(strId);
                if (sprCuentas->maxRows() > 0) {
                    sprCuentas_Click(ColCuentaMostrada, 1);
                    mblnEditarCuenta = lngCountPaises() > 0;
                } else {
                    mblnEditarCuenta = false;
                }
                fraCuenta->setEnabled(mblnEditarCuenta);
                GestionaBotonesAltaBaja(true);
            }
        }
        // The next search starts below the row shown; a click on the row header searches from
        // its first column.
        gintColBusqueda = qMax(intCol, 1);
        gintFilaBusqueda = intFila + 1;
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::MuestraBeneficiarioActivo(int intCol)
{
    const int intFila = sprBeneficiarios->activeRow();
    if (intFila > 0)
        sprBeneficiarios_Click(intCol, intFila);
    else if (sprBeneficiarios->maxRows() > 0)
        sprBeneficiarios_Click(intCol, 1);
}

// Shows an account of the beneficiary shown. Row 0 (the header) sorts the accounts and shows the
// first one.
void FrmMtoBeneficiarios::sprCuentas_Click(int intCol, int intFila)
{
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    if (sprBeneficiarios->maxRows() == 0)
        return;
    if (strTrim(lblCodBen->text()).isEmpty())
        MuestraBeneficiarioActivo(ColClave);

    QString strIdCuenta;
    if (sprCuentas->maxRows() > 0) {
        if (intFila > 0)
            ActivaFila(sprCuentas, intFila);
        strIdCuenta = sprCuentas->text(ColIdCuenta, qMax(sprCuentas->activeRow(), 1));
    }
    if (intFila == 0) {
        OrdenarSpread(sprCuentas, intCol, false);
        lblCuenta->clear();
        sprCuentas_Click(ColCuentaMostrada, 1);
        return;
    }
    CambiaTipoCuenta(QString());
    fraBeneficiario->setEnabled(true);
    lblCuenta->setText(strIdCuenta);
    RellenaCuenta();
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
    lblCuenta->setText(strIdCuenta);
}

// Focus entering a list shows its active row again from the store, dropping unsaved typing;
// the first entry after an add command only closes that entry.
void FrmMtoBeneficiarios::sprBeneficiarios_GotFocus()
{
    if (mblnAltaBeneficiarioAbierta) {
        cmdAceptar->setEnabled(false);
        mblnAltaBeneficiarioAbierta = false;
        return;
    }
    if (sprBeneficiarios->maxRows() == 0) {
        fraBeneficiario->setEnabled(false);
        fraCuenta->setEnabled(false);
    } else {
        MuestraBeneficiarioActivo(ColClave);
    }
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
}

void FrmMtoBeneficiarios::sprCuentas_GotFocus()
{
    const int intFila = sprCuentas->activeRow();
    if (mblnCambioBeneficiario)
        sprBeneficiarios_GotFocus();
    if (mblnAltaCuentaAbierta) {
        cmdAceptar->setEnabled(false);
        GestionaBotonesAltaBaja(true);
        mblnAltaCuentaAbierta = false;
        return;
    }
    if (sprCuentas->maxRows() == 0)
        fraCuenta->setEnabled(false);
    else
        sprCuentas_Click(ColCuentaMostrada, qMax(intFila, 1));
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
}

// ---------------------------------------------------------------------------------------------
// Search

void FrmMtoBeneficiarios::CmdBuscar_Click()
{
    if (gintColBusqueda == 0 || gintFilaBusqueda == 0)
        return;
    if (strTrim(txtBuscar->text()).isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    if (sprBeneficiarios->maxRows() > 0)
        Buscar(txtBuscar->text());
    else
        MsgBox(LoadResString(10751), Msg::OkOnly | Msg::Information, LoadResString(10752));
}

// Enter in the search box and F3: the text without its outer blanks.
void FrmMtoBeneficiarios::BuscarTextoRecortado()
{
    const QString strTexto = strTrim(txtBuscar->text());
    if (strTexto.isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    Buscar(strTexto);
}

void FrmMtoBeneficiarios::Buscar(const QString& strTexto)
{
    m_blnMoviendoBeneficiarios = true;
    BuscarEnSpread(sprBeneficiarios, strTexto, gintColBusqueda, gintFilaBusqueda);
    m_blnMoviendoBeneficiarios = false;
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    MuestraBeneficiarioActivo(actual.isValid() ? actual.column() + 1 : ColClave);
}

// ---------------------------------------------------------------------------------------------
// Clearing and the account layouts

void FrmMtoBeneficiarios::LimpiaPantalla()
{
    try {
        for (QLineEdit* txt : m_cajasBeneficiario + m_cajasCuenta)
            txt->setText(QString());
        mblnCargando = true;
        lblCodBen->clear();
        lblCuenta->clear();
        fraCuenta->LimpiarIBAN();
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
        mblnCargando = false;
        mblnCambioBeneficiario = false;
        mblnCambioCuenta = false;
    } catch (const AppError& error) {
        mblnCargando = false;
        MostrarError(error);
    }
}

// Moves the account frame to another layout ("NACIONAL", "UE", "NOUE" or none). The account
// boxes survive only within the Spanish layout, within the free-text layout, and within the IBAN
// layout while the IBAN still begins with the country; an IBAN starts from the country code.
void FrmMtoBeneficiarios::CambiaTipoCuenta(const QString& strTipo)
{
    try {
        const QString strAnterior = lblTipoCuenta->text();
        bool blnVaciar = true;
        bool blnPrefijo = false;
        if (strAnterior == kNacional || strAnterior == kNoUE) {
            blnVaciar = strTipo != strAnterior;
            blnPrefijo = strTipo == kUE;
        } else if (strAnterior == kUE && strTipo == kUE) {
            blnVaciar = txtDescCuenta->text().left(2) != txtCodPais->text();
            blnPrefijo = blnVaciar;
        }
        if (blnVaciar) {
            for (QLineEdit* txt : {txtEntidad, txtOficina, txtDC, txtCuenta, txtDirSwift, txtDescCuenta})
                txt->setText(QString());
            fraCuenta->LimpiarIBAN();
            mblnCargando = true;
            mblnCargando = false;
        }
        if (blnPrefijo)
            txtDescCuenta->setText(txtCodPais->text());
        lblTipoCuenta->setText(strTipo);
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
    } catch (const AppError& error) {
        mblnCargando = false;
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::ConfiguraPantallaCuenta()
{
    const QString strPais = strTrim(txtCodPais->text());
    const qint16 intTipo = strPais.isEmpty() ? TipoCuenta::NoUE : CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2));
    if (intTipo == TipoCuenta::Nacional) {
        CambiaTipoCuenta(kNacional);
    } else if (intTipo == TipoCuenta::UE) {
        CambiaTipoCuenta(kUE);
    } else {
        // Another country keeps the free-text account and the SWIFT address.
        const QString strCuenta = txtDescCuenta->text();
        const QString strSwift = txtDirSwift->text();
        CambiaTipoCuenta(kNoUE);
        txtDescCuenta->setText(strCuenta);
        txtDirSwift->setText(strSwift);
    }
    fraCuenta->Disponer(intTipo == TipoCuenta::Nacional || intTipo == TipoCuenta::UE ? intTipo : TipoCuenta::NoUE);
}

// The IBAN row of a Spanish account follows every keystroke; its check digits appear once the
// four parts are complete.
void FrmMtoBeneficiarios::MuestraIBAN()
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
    fraCuenta->MostrarIBAN(strIBAN);
}

// What a change of a box's text sets off, typed or written by code; it never marks an edit.
void FrmMtoBeneficiarios::ReaccionCambio(QLineEdit* caja)
{
    if (caja == txtCodPais) {
        lblDescPais->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPais->text())));
        ConfiguraPantallaCuenta();
    } else if (caja == txtCodPaisBenef) {
        lblDescPaisBenef->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPaisBenef->text())));
    } else if (caja == txtEntidad) {
        // The bank's own entity: its accounts are not beneficiaries' accounts.
        if (strTrim(txtEntidad->text()) == QLatin1String("9912")) {
            MsgBox(QStringLiteral("No está permitido definir cuentas Halvern."), Msg::OkOnly | Msg::Information, windowTitle());
            txtEntidad->setText(QString());
        } else {
            MuestraIBAN();
        }
    } else if (caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        MuestraIBAN();
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void FrmMtoBeneficiarios::GestionaBotonesAltaBaja(bool blnHabilitar)
{
    if (!blnHabilitar) {
        for (QPushButton* cmd : {cmdAlta, cmdBaja, cmdAltaCuenta, cmdBajaCuenta})
            cmd->setEnabled(false);
        return;
    }
    cmdAlta->setEnabled(true);
    cmdBaja->setEnabled(sprBeneficiarios->maxRows() >= 1);
    bool blnAlta = false;
    bool blnBaja = false;
    if (lngCountPaises() > 0 && !mblnAltaCuentaAbierta) {
        if (sprCuentas->maxRows() >= 1) {
            blnAlta = true;
            blnBaja = true;
        } else {
            blnAlta = sprBeneficiarios->maxRows() >= 1;
        }
    }
    cmdAltaCuenta->setEnabled(blnAlta);
    cmdBajaCuenta->setEnabled(blnBaja);
}

void FrmMtoBeneficiarios::GestionaBotonesEdicionProv()
{
    mblnCambioBeneficiario = true;
    cmdAceptar->setEnabled(true);
    GestionaBotonesAltaBaja(false);
}

void FrmMtoBeneficiarios::GestionaBotonesEdicionCtas()
{
    mblnCambioCuenta = true;
    mblnEditarCuenta = true;
    if (!mblnCargando)
        cmdAceptar->setEnabled(true);
    GestionaBotonesAltaBaja(false);
}

bool FrmMtoBeneficiarios::blnDatos_vacios() const
{
    for (const QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail}) {
        if (!strTrim(txt->text()).isEmpty())
            return false;
    }
    return true;
}

void FrmMtoBeneficiarios::cmdAlta_Click()
{
    LimpiaPantalla();
    mblnAltaBeneficiarioAbierta = true;
    mblnAltaBeneficiario = true;
    mblnAltaCuenta = false;
    mblnCambioCuenta = false;
    txtCodBen->setReadOnly(false);
    GestionaBotonesAltaBaja(false);
    cmdAceptar->setEnabled(true);
    fraBeneficiario->setEnabled(true);
    fraCuenta->setEnabled(lngCountPaises() > 0);
    txtCodBen->setFocus();
}

void FrmMtoBeneficiarios::cmdAltaCuenta_Click()
{
    mblnAltaBeneficiario = false;
    mblnAltaCuentaAbierta = true;
    mblnAltaCuenta = true;
    GestionaBotonesAltaBaja(false);
    mblnEditarCuenta = true;
    cmdAceptar->setEnabled(true);
    CambiaTipoCuenta(QString());
    fraBeneficiario->setEnabled(true);
    fraCuenta->setEnabled(true);
    ConfiguraPantallaCuenta();
    txtCodPais->setText(QString());
    fraBeneficiario->setEnabled(true);
    fraCuenta->setEnabled(true);
    txtCodPais->setFocus();
    lblCuenta->clear();
}

void FrmMtoBeneficiarios::cmdBaja_Click()
{
    const QString strId = strTrim(lblCodBen->text());
    if (strId.isEmpty())
        return;
    const QString strPregunta = CBeneficiariosCtrl().blnTieneOrdenesBen(strId)
                                    ? QStringLiteral("El Beneficiario seleccionado tiene Documentos de Pago\r"
                                                     "asociados que serán eliminados.\r\r"
                                                     "¿Desea borrar este Beneficiario y sus Cuentas?")
                                    : QStringLiteral("¿Desea borrar este Beneficiario y sus Cuentas?");
    if (MsgBox(strPregunta, Msg::YesNo | Msg::Question, tituloQuelmar()) != Msg::Yes)
        return;
    blnEliminaBeneficiario();

    CargaBeneficiarios();
    LimpiaPantalla();
    if (sprBeneficiarios->maxRows() == 0) {
        // Nothing left to show: no account either.
        VaciaCuentas();
        fraCuenta->setEnabled(false);
        mblnEditarCuenta = false;
        GestionaBotonesAltaBaja(true);
    }
    sprBeneficiarios_Click(ColClave, 1);
    cmdAceptar->setEnabled(false);
    if (!blnHayFilas(sprBeneficiarios))
        cmdBaja->setEnabled(false);
}

// The beneficiary shown goes with the import-log lines of its orders, its orders in every batch
// and its accounts, all or nothing.
bool FrmMtoBeneficiarios::blnEliminaBeneficiario()
{
    try {
        if (!CBeneficiariosCtrl().blnBorraBeneficiario(strTrim(lblCodBen->text())))
            MsgBox(LoadResString(10129) + u'\r' + LoadResString(10130), Msg::OkOnly | Msg::Information, TextoIdioma(675));
        return true;
    } catch (const AppError& error) {
        MostrarError(error, tituloQuelmar());
        return false;
    }
}

void FrmMtoBeneficiarios::cmdBajaCuenta_Click()
{
    if (MsgBox(QStringLiteral("Al borrar una Cuenta también se borraran sus respectivos\r"
                              "Documentos de Pago asociados.\r\r"
                              "¿Desea borrar este Cuenta?"),
               Msg::YesNo | Msg::Question, tituloQuelmar())
        != Msg::Yes)
        return;
    blnEliminaCuenta();
    LimpiaPantalla();
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    MuestraBeneficiarioActivo(actual.isValid() ? actual.column() + 1 : ColClave);
    cmdAceptar->setEnabled(false);
    if (!blnHayFilas(sprBeneficiarios))
        cmdBaja->setEnabled(false);
}

// The account of the active row goes with its orders and their import-log lines, all or nothing.
bool FrmMtoBeneficiarios::blnEliminaCuenta()
{
    try {
        const int intFila = sprCuentas->activeRow();
        const QString strId = QString::number(intFila > 0 ? lngNumero(sprCuentas->text(ColIdCuenta, intFila)) : 0);
        if (!CBeneficiariosCtrl().blnBorraCuenta(strId))
            MsgBox(QStringLiteral("Error en borrado de cuenta."), Msg::OkOnly, programTitle());
        return true;
    } catch (const AppError& error) {
        MostrarError(error, tituloQuelmar());
        return false;
    }
}

void FrmMtoBeneficiarios::cmdSelPais_Click()
{
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strCodigo.isEmpty())
        return;
    setTexto(ControlBeneficiario::txtCodPais, strCodigo);
    if (!txtCodPais->text().isEmpty())
        lblDescPais->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPais->text())));
    GestionaBotonesEdicionCtas();
}

void FrmMtoBeneficiarios::cmdSelPaisBenef_Click()
{
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strCodigo.isEmpty())
        return;
    setTexto(ControlBeneficiario::txtCodPaisBenef, strCodigo);
    if (!txtCodPaisBenef->text().isEmpty())
        lblDescPaisBenef->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPaisBenef->text())));
    GestionaBotonesEdicionProv();
}

// A bank picked from the list is no edit of the account by itself.
void FrmMtoBeneficiarios::cmdSelEntidad_Click()
{
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Bancos) : QString();
    if (strCodigo.isEmpty())
        return;
    setTexto(ControlBeneficiario::txtEntidad, strCodigo);
}

// The page of the SWIFT directory, only for a web address; nothing of the window goes to it.
void FrmMtoBeneficiarios::cmdDirSwift_Click()
{
    try {
        AbrirPaginaConfigurada(strTrim(gstrURLDirSwift), windowTitle());
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Exclamation, windowTitle());
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

// Every key of the window passes here first: activity, Esc closes, F3 searches again.
bool FrmMtoBeneficiarios::TeclaVentana(QKeyEvent* event)
{
    if (ControlTeclaFormulario(event, this))
        return true;
    if (event->key() == Qt::Key_F3 && CmdBuscar->isEnabled()) {
        Protegido([&] { BuscarTextoRecortado(); });
        return true;
    }
    return false;
}

bool FrmMtoBeneficiarios::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Only the user enters a list: coming back to the window from a message box or another
        // window is no entry, nor is the focus event a dialog sends its focus widget when it is
        // shown, nor the focus moving on from a button that a handler of the window disables.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || m_intEnManejador > 0
            || !static_cast<QWidget*>(watched)->hasFocus())
            break;
        if (watched == sprBeneficiarios)
            Protegido([&] { sprBeneficiarios_GotFocus(); });
        else if (watched == sprCuentas)
            Protegido([&] { sprCuentas_GotFocus(); });
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == sprCuentas->viewport())
            m_intFilaCuentaAlPulsar = sprCuentas->activeRow();
        else if (watched == sprBeneficiarios->viewport())
            m_intFilaBeneficiarioAlPulsar = sprBeneficiarios->activeRow();
        break;
    case QEvent::KeyPress:
        if (auto* txt = qobject_cast<QLineEdit*>(watched))
            return TeclaCaja(txt, static_cast<QKeyEvent*>(event));
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// The key filters of the boxes: a key may be dropped, let through or typed as a capital, and a
// key typed in a box of a frame marks that frame's data as edited.
bool FrmMtoBeneficiarios::TeclaCaja(QLineEdit* caja, QKeyEvent* event)
{
    if (caja == txtBuscar) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (CmdBuscar->isEnabled())
            Protegido([&] { BuscarTextoRecortado(); });
        return true;
    }
    if (event->key() == Qt::Key_Delete)
        KeyDownCaja(caja, 46);
    else if (event->key() == Qt::Key_Backspace)
        KeyDownCaja(caja, kTeclaBackspace);
    if (FiltroTeclas::blnAtajoEdicion(event)) {
        // A cut or a paste edits the box as Delete does; the filters judge typed characters only.
        if (FiltroTeclas::blnAtajoModifica(event) && !caja->isReadOnly())
            KeyDownCaja(caja, 46);
        return false;
    }

    const int intCodigo = FiltroTeclas::intCodigoCaracter(event);
    if (intCodigo < 0)
        return false;
    const int intTecla = KeyPressCaja(caja, intCodigo);
    if (intTecla == intCodigo)
        return false;
    if (intTecla != 0 && !caja->isReadOnly())
        caja->insert(QString(QChar(intTecla)));
    return true;
}

int FrmMtoBeneficiarios::KeyPressCaja(QLineEdit* caja, int intTecla)
{
    if (caja == txtCodBen) {
        intTecla = ValidaTeclaTexto(intTecla, false, true, true);
        if (txtCodBen->isReadOnly())
            return intTecla;
        intTecla = mayusculaAZ(intTecla);
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtNombre || caja == txtLocalidad) {
        intTecla = ValidaTeclaTexto(intTecla, false, false, true);
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtPlaza || caja == txtEmail) {
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtCP) {
        if (intTecla == ' ')
            intTecla = 0;
        else if (txtCodPaisBenef->text().toUpper() == QLatin1String("ES"))
            intTecla = ValidaTeclaNumero(intTecla);
        intTecla = mayuscula(intTecla);
        if (intTecla != 0)
            GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtCodPaisBenef || caja == txtCodPais) {
        intTecla = intTecla == ' ' ? 0 : mayuscula(ValidaTeclaLetra(intTecla));
        if (intTecla != 0) {
            if (caja == txtCodPais)
                GestionaBotonesEdicionCtas();
            else
                GestionaBotonesEdicionProv();
        }
        return intTecla;
    }
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        const int intDigitos = caja == txtCuenta ? 10 : caja == txtDC ? 2 : 4;
        EstadoCajaTexto estado;
        estado.strTexto = caja->text();
        estado.intSelStart = caja->hasSelectedText() ? caja->selectionStart() : caja->cursorPosition();
        estado.intSelLength = static_cast<int>(caja->selectedText().size());
        ValidaTeclaImporte(estado, intTecla, intDigitos, 0, false, false);
        if (intTecla != 0)
            GestionaBotonesEdicionCtas();
        return intTecla;
    }
    if (caja == txtDescCuenta) {
        if (esLetraAZ(intTecla))
            intTecla = mayusculaAZ(intTecla);
        else if (intTecla != kTeclaBackspace && !blnEsDigito(static_cast<qint16>(intTecla)))
            intTecla = 0;
        if (intTecla != 0)
            GestionaBotonesEdicionCtas();
        return intTecla;
    }
    if (caja == txtDirSwift) {
        if (intTecla == ' ')
            return 0;
        GestionaBotonesEdicionCtas();
        return mayusculaAZ(intTecla);
    }
    return intTecla;
}

// Delete marks the box's data as edited (also in the locked code box); in the account parts and
// the one-box account Backspace does too.
void FrmMtoBeneficiarios::KeyDownCaja(QLineEdit* caja, int intTecla)
{
    const bool blnPartes = caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta || caja == txtDescCuenta;
    if (blnPartes) {
        if (intTecla == 46 || intTecla == kTeclaBackspace)
            GestionaBotonesEdicionCtas();
        return;
    }
    if (intTecla != 46)
        return;
    if (m_cajasBeneficiario.contains(caja))
        GestionaBotonesEdicionProv();
    else if (caja == txtCodPais || caja == txtDirSwift)
        GestionaBotonesEdicionCtas();
}

// ---------------------------------------------------------------------------------------------
// Records, checks and the save

bool FrmMtoBeneficiarios::blnRellenaColBeneficiario(BeneficiarioRecord& colBeneficiario)
{
    txtCodBen->setText(txtCodBen->text().toUpper());
    colBeneficiario = BeneficiarioRecord();
    colBeneficiario.CodBeneficiario = lblCodBen->text();
    colBeneficiario.CifBeneficiario = strTrim(txtCodBen->text());
    colBeneficiario.Nombre = strTrim(txtNombre->text());
    colBeneficiario.Plaza = strTrim(txtPlaza->text());
    colBeneficiario.CP = strTrim(txtCP->text());
    colBeneficiario.Email = strTrim(txtEmail->text());
    colBeneficiario.Localidad = strTrim(txtLocalidad->text());
    colBeneficiario.Pais = strTrim(txtCodPaisBenef->text());
    return true;
}

// The account as stored: a Spanish account as its 24-character IBAN, any other as typed; blanks
// removed wherever they stand.
bool FrmMtoBeneficiarios::blnRellenaColCuenta(CuentaBeneficiarioRecord& colCuenta)
{
    const QString strPais = strTrim(txtCodPais->text()).left(2);
    QString strCuenta;
    switch (CBeneficiariosCtrl().ObtenerTipoCuenta(strPais)) {
    case TipoCuenta::Nacional:
        strCuenta = strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text()) + strTrim(txtDC->text())
                    + strTrim(txtCuenta->text());
        break;
    case TipoCuenta::UE:
    case TipoCuenta::NoUE: strCuenta = strTrim(txtDescCuenta->text()); break;
    default: break;
    }
    strCuenta.remove(u' ');
    colCuenta = CuentaBeneficiarioRecord();
    colCuenta.IdCuenta = strTrim(lblCuenta->text());
    colCuenta.CodBeneficiario = lblCodBen->text();
    colCuenta.Cuenta = strCuenta;
    colCuenta.DirSwift = strTrim(txtDirSwift->text());
    colCuenta.AbonoDirecto = QString();
    colCuenta.Pais = strTrim(strPais);
    return true;
}

// A refusal: the focus goes to the box first, then the message; the check answers false.
bool FrmMtoBeneficiarios::Rechaza(QLineEdit* foco, const QString& strMensaje, bool blnCursorAlFinal)
{
    if (foco) {
        foco->setFocus();
        if (blnCursorAlFinal)
            foco->setCursorPosition(static_cast<int>(foco->text().size()));
    }
    MsgBox(strMensaje, Msg::OkOnly | Msg::Information, tituloQuelmar());
    return false;
}

bool FrmMtoBeneficiarios::blnValidaBeneficiario()
{
    try {
        CBeneficiariosCtrl ctrl;
        const QString strCodigo = strTrim(txtCodBen->text());
        if (strCodigo.isEmpty())
            return Rechaza(txtCodBen, QStringLiteral("Falta especificar el Código del Beneficiario."));
        if (mblnAltaBeneficiario && ctrl.ExisteBeneficiario(strCodigo))
            return Rechaza(txtCodBen, QStringLiteral("El Beneficiario especificado ya existe."));
        if (strTrim(txtNombre->text()).isEmpty())
            return Rechaza(txtNombre, TextoIdioma(111));

        const QString strPais = strTrim(txtCodPaisBenef->text());
        const bool blnEspana = strPais.toUpper() == QLatin1String("ES");
        const bool blnCPVacio = strTrim(txtCP->text()).isEmpty();
        // A Spanish postcode: five characters, all digits.
        const bool blnCPIncorrecto = txtCP->text().size() < 5 || !blnSoloDigitos(strTrim(txtCP->text()));
        const QString strCPIncorrecto =
            QStringLiteral("El Código Postal del Beneficiario debe ser numérico y tener una longitud de 5 caracteres.");
        const QString strCheque = u'\r' + kConCheques;

        if (ctrl.blnTieneCheques(strCodigo)) {
            if (strTrim(txtPlaza->text()).isEmpty())
                return Rechaza(txtPlaza, QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco") + strCheque);
            if (blnEspana && blnCPVacio)
                return Rechaza(txtCP, QStringLiteral("El campo Código Postal del Beneficiario no puede estar en blanco") + strCheque);
            if (blnEspana && blnCPIncorrecto)
                return Rechaza(txtCP, strCPIncorrecto);
            if (strTrim(txtLocalidad->text()).isEmpty())
                return Rechaza(txtLocalidad, QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco") + strCheque);
            if (strPais.isEmpty())
                return Rechaza(txtCodPaisBenef, QStringLiteral("El campo País del Beneficiario no puede estar en blanco") + strCheque);
        }
        if (!strPais.isEmpty() && (strPais.size() < 2 || !CPaisesDb().blnExistePais(strPais)))
            return Rechaza(txtCodPaisBenef, QStringLiteral("El campo País del Beneficiario no es válido."));
        if (blnEspana && !blnCPVacio && blnCPIncorrecto)
            return Rechaza(txtCP, strCPIncorrecto);
        if (!strTrim(txtEmail->text()).isEmpty() && !blnValidaEmail(txtEmail->text()))
            return Rechaza(txtEmail, QStringLiteral("La dirección de Correo Electrónico no es correcta."));
        return true;
    } catch (const AppError& error) {
        return Rechaza(nullptr, error.description());
    }
}

bool FrmMtoBeneficiarios::blnValidaCuenta()
{
    try {
        if (strTrim(txtCodBen->text()).isEmpty() && strTrim(txtNombre->text()).isEmpty()) {
            MsgBox(QStringLiteral("Faltan información de Beneficiario."), Msg::OkOnly | Msg::Exclamation, windowTitle());
            txtCodBen->setFocus();
            return false;
        }
        const QString strPais = strTrim(txtCodPais->text());
        if (strPais.isEmpty())
            return Rechaza(txtCodPais, QStringLiteral("Falta especificar el País."));
        const QString strSwift = strTrim(txtDirSwift->text());
        const QString strCuentaNoValida = TextoIdioma(108);
        switch (CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2))) {
        case TipoCuenta::Nacional: {
            const QString strEntidad = strTrim(txtEntidad->text());
            const QString strOficina = strTrim(txtOficina->text());
            const QString strDC = strTrim(txtDC->text());
            const QString strCuenta = strTrim(txtCuenta->text());
            if (strEntidad.isEmpty() && strOficina.isEmpty() && strDC.isEmpty() && strCuenta.isEmpty())
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            if (strEntidad.size() != 4)
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            if (strOficina.size() != 4)
                return Rechaza(txtOficina, strCuentaNoValida, true);
            if (strCuenta.size() != 10)
                return Rechaza(txtCuenta, strCuentaNoValida, true);
            if (strDC.size() != 2)
                return Rechaza(txtDC, strCuentaNoValida, true);
            if (strCalculaDC(strEntidad + strOficina, strCuenta) != strDC)
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            if (!strSwift.isEmpty() && !blnValidaSwift())
                return false;
            break;
        }
        case TipoCuenta::UE: {
            if (txtDescCuenta->text().isEmpty())
                return Rechaza(txtDescCuenta, QStringLiteral("La Cuenta no es correcta."), true);
            const QString strIBAN = strTrim(txtDescCuenta->text());
            if (strTrim(strIBAN.left(4)).toUpper() != strCalculaIBAN(strIBAN, false))
                return Rechaza(txtDescCuenta, QStringLiteral("El Código IBAN no es correcto."), true);
            if (!strSwift.isEmpty() && !blnValidaSwift())
                return false;
            break;
        }
        case TipoCuenta::NoUE:
            if (strTrim(txtDescCuenta->text()).isEmpty())
                return Rechaza(txtDescCuenta->isHidden() ? txtEntidad : txtDescCuenta, QStringLiteral("La Cuenta no es correcta."));
            if (strSwift.isEmpty())
                return Rechaza(txtDirSwift, QStringLiteral("Falta especificar Dirección Swift."));
            if (!blnValidaSwift())
                return false;
            break;
        default: return Rechaza(txtCodPais, QStringLiteral("El código de País no es válido."));
        }
        return true;
    } catch (const AppError& error) {
        return Rechaza(nullptr, error.description());
    }
}

// A SWIFT address: at least 8 characters, the account's country in positions 5 and 6; an "1"
// in position 8 marks an address that is no longer active, which is only a warning.
bool FrmMtoBeneficiarios::blnValidaSwift()
{
    const QString strSwift = strTrim(txtDirSwift->text());
    if (strSwift.size() < 8 || strSwift.mid(4, 2).toUpper() != strTrim(txtCodPais->text()))
        return Rechaza(txtDirSwift, QStringLiteral("La Dirección Swift no es correcta."));
    if (strSwift.at(7) == u'1')
        MsgBox(QStringLiteral("La Dirección Swift introducida no está activa."), Msg::OkOnly | Msg::Exclamation, tituloQuelmar());
    return true;
}

// The beneficiary's account with that number, 0 when he has none (an empty number names none).
qint32 FrmMtoBeneficiarios::cuentaDelBeneficiario(const QString& strCuenta) const
{
    return strCuenta.isEmpty() ? 0 : CBeneficiariosCtrl().GetIdCuenta(lblCodBen->text(), strCuenta);
}

// A stored account changed to a number: refused when it is another account of the same
// beneficiary, otherwise the user decides.
int FrmMtoBeneficiarios::DecisionCuenta(const QString& strCuenta)
{
    const qint32 lngId = cuentaDelBeneficiario(strCuenta);
    if (lngId != 0 && lngId != lngNumero(lblCuenta->text())) {
        MsgBox(kCuentaRepetida, Msg::OkOnly | Msg::Information, tituloQuelmar());
        return Msg::No;
    }
    return MsgBox(kModificarCuenta, Msg::YesNo | Msg::Question, tituloQuelmar());
}

// Aceptar: checks what was edited, settles every question, then writes the beneficiary and its
// account in one transaction and shows them as stored. A refusal or a No writes nothing and keeps
// the typing.
void FrmMtoBeneficiarios::GrabaCambios()
{
    const int intFilaCuentaInicio =
        !strTrim(lblCodBen->text()).isEmpty() && sprCuentas->maxRows() > 0 ? sprCuentas->activeRow() : 0;
    // The number as it would be stored, so that the same account is recognised however typed.
    QString strCuenta = !txtEntidad->isHidden() ? strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text())
                                                      + strTrim(txtDC->text()) + strTrim(txtCuenta->text())
                                                : strTrim(txtDescCuenta->text());
    strCuenta.remove(u' ');

    CBeneficiariosCtrl ctrl;
    auto cuentaDelBeneficiario = [&]() -> qint32 { return this->cuentaDelBeneficiario(strCuenta); };
    bool blnGrabaBeneficiario = false;
    bool blnGrabaCuenta = false;
    QString strIdCuentaActualizada;

    if (mblnCambioBeneficiario && mblnCambioCuenta) {
        if (!blnValidaBeneficiario() || !blnValidaCuenta())
            return;
        if (mblnAltaBeneficiario) {
            // A new beneficiary: its code is not stored (checked above), so nothing to ask.
        } else if (mblnAltaCuenta) {
            // A number this beneficiary holds already is that account, changed; never a second copy.
            if (const qint32 lngExistente = cuentaDelBeneficiario(); lngExistente != 0) {
                if (MsgBox(kModificarCuenta, Msg::YesNo | Msg::Question, tituloQuelmar()) != Msg::Yes)
                    return;
                strIdCuentaActualizada = QString::number(lngExistente);
            }
        } else if (DecisionCuenta(strCuenta) != Msg::Yes) {
            return;
        }
        blnGrabaBeneficiario = true;
        blnGrabaCuenta = true;
    } else if (mblnCambioBeneficiario) {
        if (!blnValidaBeneficiario())
            return;
        if (ctrl.ExisteBeneficiario(strTrim(txtCodBen->text()))
            && MsgBox(QStringLiteral("¿Desea modificar el Beneficiario: ") + txtCodBen->text() + u'?', Msg::YesNo | Msg::Question,
                      tituloQuelmar())
                   != Msg::Yes)
            return;
        blnGrabaBeneficiario = true;
    } else if (mblnCambioCuenta) {
        if (!blnValidaCuenta())
            return;
        if (mblnAltaCuenta) {
            if (cuentaDelBeneficiario() != 0) {
                MsgBox(kCuentaRepetida, Msg::OkOnly | Msg::Information, tituloQuelmar());
                return;
            }
        } else if (DecisionCuenta(strCuenta) != Msg::Yes) {
            return;
        }
        blnGrabaCuenta = true;
    } else {
        return;
    }

    BeneficiarioRecord colBeneficiario;
    CuentaBeneficiarioRecord colCuenta;
    if (blnGrabaBeneficiario && !blnRellenaColBeneficiario(colBeneficiario))
        return;
    if (blnGrabaCuenta) {
        if (!blnRellenaColCuenta(colCuenta))
            return;
        if (!strIdCuentaActualizada.isEmpty())
            colCuenta.IdCuenta = strIdCuentaActualizada;
        else if (!strTrim(lblCuenta->text()).isEmpty())
            strIdCuentaActualizada = strTrim(lblCuenta->text());
    }
    const QString strIdBeneficiario =
        ctrl.GrabaBeneficiarioYCuenta(blnGrabaBeneficiario ? &colBeneficiario : nullptr, blnGrabaCuenta ? &colCuenta : nullptr);
    if (blnGrabaBeneficiario && mblnAltaBeneficiario)
        lblCodBen->setText(strIdBeneficiario);
    FinGrabacion(intFilaCuentaInicio, strIdCuentaActualizada);
}

// After a save the window shows the saved beneficiary and account as stored.
void FrmMtoBeneficiarios::FinGrabacion(int intFilaCuentaInicio, const QString& strIdCuentaActualizada)
{
    cmdAceptar->setEnabled(false);
    // The save closes a new entry.
    mblnAltaBeneficiarioAbierta = false;
    mblnAltaCuentaAbierta = false;
    GestionaBotonesAltaBaja(true);

    int intFilaCuenta = intFilaCuentaInicio;
    if (mblnAltaBeneficiario) {
        if (mblnCambioCuenta)
            intFilaCuenta = sprCuentas->maxRows() > 0 ? sprCuentas->activeRow() : 1;
    } else if (mblnAltaCuenta) {
        intFilaCuenta = sprCuentas->maxRows() + 1;
    } else if (mblnCambioCuenta) {
        intFilaCuenta = sprCuentas->activeRow();
    }

    if (mblnCambioBeneficiario || mblnAltaBeneficiario) {
        CargaBeneficiarios();
        OrdenarSpread(sprBeneficiarios, ColClave, true);
    }
    // The saved beneficiary by its id; by its code when the id is not known.
    int intFila = sprBeneficiarios->spreadModel()->rowOfId(strTrim(lblCodBen->text())) + 1;
    if (intFila == 0) {
        const QString strCodigo = strTrim(txtCodBen->text());
        for (int fila = 1; fila <= sprBeneficiarios->maxRows() && intFila == 0; ++fila) {
            if (strTrim(sprBeneficiarios->text(ColClave, fila)).compare(strCodigo, Qt::CaseInsensitive) == 0)
                intFila = fila;
        }
    }
    if (intFila == 0)
        intFila = 1;
    ActivaFila(sprBeneficiarios, intFila);
    sprBeneficiarios_Click(ColClave, intFila);

    // The saved account: the one updated by its id, a new one as the last row.
    const int intFilas = sprCuentas->maxRows();
    if (!strIdCuentaActualizada.isEmpty()) {
        const int intFilaId = sprCuentas->spreadModel()->rowOfId(strIdCuentaActualizada) + 1;
        if (intFilaId > 0)
            intFilaCuenta = intFilaId;
    }
    intFilaCuenta = intFilas > 0 ? qBound(1, intFilaCuenta, intFilas) : 1;
    ActivaFila(sprCuentas, intFilaCuenta);
    sprCuentas_Click(ColCuentaMostrada, intFilaCuenta);

    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    mblnCambioBeneficiario = false;
    mblnCambioCuenta = false;
}

// ---------------------------------------------------------------------------------------------
// Closing

void FrmMtoBeneficiarios::reject()
{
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
    frm->exec();
    delete frm.data();
}
