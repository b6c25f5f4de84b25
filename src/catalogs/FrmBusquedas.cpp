/*
 * Runs a modal pick list over one of three catalogues and hands back the key of the accepted row.
 * strElegirEnBusquedas sets the kind, and exec loads the grid through Cargar before the window
 * shows. The accept button, Enter in the list and a double-click all end in cmdAceptar_Click,
 * which fills strValorSel. The search position is kept outside the class, in gintFilaBusqueda and
 * gintColBusqueda: Cargar resets them, a cell click moves them and buscar passes them on.
 */
#include "catalogs/FrmBusquedas.h"

#include <QPointer>

#include "catalogs/CBusquedasCtrl.h"
#include "core/Globales.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaptionDiseno = QStringLiteral("Consulta de Paises");

struct Columna
{
    QString cabecera;
    int ancho = 0; // in characters; 0: hidden
};

} // namespace

FrmBusquedas::FrmBusquedas(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmBusquedas"));
    setWindowTitle(kCaptionDiseno);

    m_sprBusqueda = crearRejilla(this, QStringLiteral("sprBusqueda"), {});
    // The last column shown takes the width the others leave.
    m_sprBusqueda->horizontalHeader()->setStretchLastSection(true);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the grid itself would
    // not see the double-click.
    m_sprBusqueda->viewport()->installEventFilter(this);
    // Aceptar gives the key of the highlighted row.
    m_sprBusqueda->setCommandsOnHighlightedRows(true);

    m_txtBuscar = crearCaja(this, QStringLiteral("txtBuscar"), 36, 20);
    m_CmdBuscar = crearBotonTexto(this, QStringLiteral("CmdBuscar"), QStringLiteral("&Buscar"));
    m_cmdAceptar = crearBotonTexto(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"));
    m_cmdCancelar = crearBotonTexto(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    // Enter presses the button that has the focus, as in every dialog of the system.
    for (QPushButton* button : {m_CmdBuscar, m_cmdAceptar, m_cmdCancelar})
        button->setAutoDefault(true);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(m_txtBuscar, 1);
    abajo->addWidget(m_CmdBuscar);
    abajo->addSpacing(16);
    abajo->addWidget(m_cmdAceptar);
    abajo->addWidget(m_cmdCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(m_sprBusqueda, 1);
    principal->addLayout(abajo);
    // As designed, and wider or taller at the user's wish.
    setMinimumSize(517, 533);
    resize(517, 533);
    setSizeGripEnabled(true);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmBusquedas::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_CmdBuscar, &QPushButton::clicked, this, &FrmBusquedas::CmdBuscar_Click);
    connect(m_sprBusqueda, &SpreadGrid::headerClicked, this, &FrmBusquedas::sprBusqueda_HeaderClick);
    connect(m_sprBusqueda, &SpreadGrid::cellClicked, this, &FrmBusquedas::sprBusqueda_CellClick);
    connect(m_sprBusqueda, &SpreadGrid::currentRecordChanged, this,
            [this](const QVariant& id) { m_cmdAceptar->setEnabled(id.isValid()); });
    new KeyPreview(this, [this](QKeyEvent* event) { return teclaVentana(event); });
}

int FrmBusquedas::exec()
{
    Cargar();
    return QDialog::exec();
}

void FrmBusquedas::Cargar()
{
    // Emptied before anything can fail or be cancelled, so the key of an earlier showing is not
    // handed back.
    strValorSel.clear();
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    CentrarFormulario(this);

    // Each showing starts from the window as designed.
    setWindowTitle(kCaptionDiseno);
    // An earlier empty list may have left the box read-only or disabled and Buscar disabled;
    // without these resets a filled list could not be searched.
    m_txtBuscar->clear();
    m_txtBuscar->setReadOnly(false);
    m_txtBuscar->setEnabled(true);
    m_CmdBuscar->setEnabled(true);

    QList<Columna> columnas;
    switch (ibusqueda) {
    case 1:
        setWindowTitle(QStringLiteral("Consulta de Países"));
        columnas = {{QStringLiteral("Código ISO - ASC"), 15}, {QStringLiteral("Descripción"), 25},
                    {QStringLiteral("Código DGA"), 15}, {QStringLiteral("UME"), 4}};
        break;
    case 2:
        setWindowTitle(QStringLiteral("Consulta de Oficinas"));
        columnas = {{QStringLiteral("Clave Oficina"), 15}, {QStringLiteral("Domicilio"), 25},
                    {QStringLiteral("Localidad - ASC"), 20}, {QString(), 0}};
        break;
    case 5:
        setWindowTitle(QStringLiteral("Consulta de Bancos"));
        columnas = {{QStringLiteral("Clave Entidad - ASC"), 15}, {QStringLiteral("Descripción"), 40}, {QString(), 0}, {QString(), 0}};
        break;
    default:
        columnas = {{QString(), 15}, {QString(), 25}, {QString(), 15}, {QString(), 4}};
        break;
    }

    // The hidden column put in front takes index 0, so the first entry of columnas becomes grid
    // column 1; hence the col + 1 in the width loop.
    QList<SpreadColumn> modelo{SpreadColumn{QString(), SpreadCellType::Text, true}};
    for (const Columna& columna : columnas)
        modelo.append(SpreadColumn{columna.cabecera, SpreadCellType::Text, columna.ancho == 0});
    m_sprBusqueda->setColumns(modelo);
    // A column is as wide as its characters, and never narrower than its first header.
    const int caracter = m_sprBusqueda->fontMetrics().averageCharWidth();
    const QFontMetrics cabecera(m_sprBusqueda->horizontalHeader()->font());
    // With characters 7 pixels wide, 15 characters ask for 15 * 7 + 12 = 117; a header text of 130
    // asks for 130 + 16 = 146 and wins. Hidden columns get no width.
    for (int col = 0; col < columnas.size(); ++col) {
        if (columnas[col].ancho > 0)
            m_sprBusqueda->setColumnWidth(col + 1, qMax(columnas[col].ancho * caracter + 12,
                                                        cabecera.horizontalAdvance(columnas[col].cabecera) + 16));
    }

    switch (ibusqueda) {
    case 1:
        CargarPaises();
        break;
    case 2:
        CargarOficinasHV();
        break;
    case 5:
        CargarBancos();
        break;
    default:
        break;
    }

    // Turning Buscar off also stops the keyboard searches, because F3 and Enter in the box test
    // that button first.
    if (m_sprBusqueda->maxRows() == 0) {
        m_txtBuscar->setReadOnly(true);
        m_CmdBuscar->setEnabled(false);
    }
}

void FrmBusquedas::CargarPaises()
{
    m_sprBusqueda->load(CBusquedasCtrl().GetPaisesExistentes(), SpreadGrid::LoadChoice::FirstRow);
}

void FrmBusquedas::CargarOficinasHV()
{
    m_sprBusqueda->load(CBusquedasCtrl().GetOficinasHVExistentes(), SpreadGrid::LoadChoice::FirstRow);
    m_txtBuscar->clear();
    // The state of Aceptar, set by currentRecordChanged, stands here for "a row is highlighted",
    // so these lines must stay after the load.
    m_txtBuscar->setEnabled(m_cmdAceptar->isEnabled());
    m_CmdBuscar->setEnabled(m_cmdAceptar->isEnabled());
}

void FrmBusquedas::CargarBancos()
{
    m_sprBusqueda->load(CBusquedasCtrl().GetBancosExistentes(), SpreadGrid::LoadChoice::FirstRow);
}

void FrmBusquedas::cmdAceptar_Click()
{
    strValorSel.clear();
    // These kinds mirror the ones Cargar loads. A new kind missing here would close the dialog as
    // accepted but with an empty key.
    if (ibusqueda == 1 || ibusqueda == 2 || ibusqueda == 5)
        strValorSel = m_sprBusqueda->currentRecord().toString().trimmed();
    accept();
}

void FrmBusquedas::CmdBuscar_Click()
{
    if (gintFilaBusqueda == 0 || gintColBusqueda == 0)
        return;
    buscar(m_txtBuscar->text());
}

void FrmBusquedas::buscar(const QString& texto)
{
    if (texto.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    BuscarEnSpread(m_sprBusqueda, texto, gintColBusqueda, gintFilaBusqueda);
}

void FrmBusquedas::sprBusqueda_HeaderClick(int col)
{
    // Qt does not support an exception leaving a slot through its event loop, so the failure is
    // shown here instead of passed on.
    try {
        OrdenarSpread(m_sprBusqueda, col, false);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmBusquedas::sprBusqueda_CellClick(int col, int row)
{
    gintFilaBusqueda = row;
    gintColBusqueda = col;
}

bool FrmBusquedas::teclaVentana(QKeyEvent* event)
{
    if (ControlTeclaFormulario(event, this))
        return true;
    const bool intro = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_F3) {
        if (m_CmdBuscar->isEnabled())
            buscar(m_txtBuscar->text().trimmed());
        return true;
    }
    if (intro && m_sprBusqueda->hasFocus()) {
        cmdAceptar_Click();
        return true;
    }
    // Enter is consumed here even while Buscar is disabled, so that it does not go on to a default
    // button of the dialog.
    if (intro && m_txtBuscar->hasFocus()) {
        if (m_CmdBuscar->isEnabled())
            CmdBuscar_Click();
        return true;
    }
    return false;
}

bool FrmBusquedas::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on a row accepts that row; one in an empty list accepts nothing.
    if (watched == m_sprBusqueda->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Model rows count from 0 and grid rows from 1: a double-click on the third row gives
        // index 2 and setCurrentRow(3).
        const QModelIndex index = m_sprBusqueda->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid())
            m_sprBusqueda->setCurrentRow(index.row() + 1);
        // Below the last row of a filled list the index is invalid and the highlight stays, so the
        // row already highlighted is accepted.
        cmdAceptar_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString strElegirEnBusquedas(QWidget* parent, TipoBusqueda tipo)
{
    // The idle close-down may delete the dialog while it is shown.
    QPointer<FrmBusquedas> busqueda = new FrmBusquedas(parent);
    // The numbers of TipoBusqueda must equal the cases in Cargar: 1, 2 and 5.
    busqueda->ibusqueda = static_cast<qint16>(tipo);
    busqueda->exec();
    QString codigo;
    // The QPointer turns null if the dialog was deleted meanwhile, and codigo then stays empty.
    // Otherwise the key is copied out before the dialog is deleted.
    if (busqueda) {
        codigo = busqueda->strValorSel;
        delete busqueda;
    }
    return codigo;
}
