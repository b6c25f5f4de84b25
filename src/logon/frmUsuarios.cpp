/*
 * Shows the users in a grid and turns clicks, buttons and keys into calls to CUsuariosCtrl. After
 * a change to a user, rellenarLista reads the whole list from the store again instead of patching
 * the row, and keeps the current record where it can. The highlighted record, read through
 * idSeleccionado(), decides which user a command acts on. Searching depends on gintColBusqueda and
 * gintFilaBusqueda, which clicks and earlier searches move. Grid columns and rows count from 1 in
 * the handlers, with row 0 for the header, while Qt's own indexes count from 0.
 */
#include "logon/frmUsuarios.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "users/CUsuariosCtrl.h"
#include "logon/frmMantUsuarios.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

// The Windows virtual key code of F3 (0x72), to be compared with intCodigoTeclaVirtual() and not
// with Qt::Key_F3.
constexpr int kTeclaF3 = 114;

// A round lamp of 18 by 18 pixels on white.
QPixmap lampara(const QColor& color)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The light is centred at (7, 7), up and left of the circle's centre at (9, 9), which makes
    // the lamp look round.
    QRadialGradient brillo(QPointF(7.0, 7.0), 8.0);
    brillo.setColorAt(0.0, color.lighter(190));
    brillo.setColorAt(0.45, color);
    brillo.setColorAt(1.0, color.darker(170));
    painter.setBrush(brillo);
    painter.setPen(QPen(color.darker(220), 1.0));
    // The half-pixel offsets let the outline, one pixel wide, cover whole pixels: its left edge at
    // 2.5 fills the pixel from 2 to 3.
    painter.drawEllipse(QRectF(2.5, 2.5, 13.0, 13.0));
    return pixmap;
}

// Describes seven columns, three shown and four hidden that carry data for the code.
// ColumnaUsuarios counts from 1 and the list from 0, hence the - 1. The columns must stay in the
// order of those constants.
QList<SpreadColumn> columnasUsuarios()
{
    SpreadColumn imagen{QString(18, u' ') + QStringLiteral("Imagen"), SpreadCellType::Picture};
    imagen.alignment = Qt::AlignCenter;
    SpreadColumn codigo{QStringLiteral("0062")};
    SpreadColumn descripcion{QStringLiteral("0063")};
    SpreadColumn oculta;
    oculta.hidden = true;
    QList<SpreadColumn> columnas{imagen, codigo, descripcion, oculta, oculta, oculta, oculta};
    columnas[ColumnaUsuarios::IdUsuario - 1].header = QStringLiteral("IdUsuario");
    columnas[ColumnaUsuarios::Password - 1].header = QStringLiteral("Password");
    columnas[ColumnaUsuarios::Permisos - 1].header = QStringLiteral("Permisos");
    columnas[ColumnaUsuarios::Activo - 1].header = QStringLiteral("Activo");
    return columnas;
}

} // namespace

frmUsuarios::frmUsuarios(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUsuarios"));
    setProperty(kPropiedadTag, QStringLiteral("0059"));

    // Index 0 is the inactive lamp and index 1 the active one; imagen() maps its numbers 1 and 2
    // to them.
    m_ilsImagenes[0] = lampara(QColor(215, 30, 30));
    m_ilsImagenes[1] = lampara(QColor(30, 170, 40));

    m_sprUsuarios = new SpreadGrid(this);
    m_sprUsuarios->setObjectName(QStringLiteral("sprUsuarios"));
    m_sprUsuarios->setColumns(columnasUsuarios());
    m_sprUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sprUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sprUsuarios->setIconSize(QSize(18, 18));
    // At least 22 pixels, so that the 18 pixel lamp fits, and more for a large font: a font height
    // of 14 gives 22, one of 20 gives 26.
    m_sprUsuarios->verticalHeader()->setDefaultSectionSize(qMax(22, m_sprUsuarios->fontMetrics().height() + 6));
    m_sprUsuarios->setColumnWidth(ColumnaUsuarios::Imagen - 1, 26);
    m_sprUsuarios->setColumnWidth(ColumnaUsuarios::Codigo - 1, 150);
    m_sprUsuarios->horizontalHeader()->setSectionResizeMode(ColumnaUsuarios::Imagen - 1, QHeaderView::Fixed);
    m_sprUsuarios->horizontalHeader()->setSectionResizeMode(ColumnaUsuarios::Descripcion - 1, QHeaderView::Stretch);
    m_sprUsuarios->setMinimumSize(460, 260);
    // Delete, Modify and the switch act on the highlighted user.
    m_sprUsuarios->setCommandsOnHighlightedRows(true);

    m_txtBuscar = new QLineEdit(this);
    m_txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    m_txtBuscar->setMaxLength(36);
    m_CmdBuscar = crearBoton(this, QStringLiteral("CmdBuscar"), "0124");
    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(m_txtBuscar, 1);
    busqueda->addWidget(m_CmdBuscar);

    auto* separador = new QVBoxLayout;
    separador->setSpacing(0);
    separador->addWidget(crearLinea(this, QStringLiteral("Line1"), QPalette::Dark));
    separador->addWidget(crearLinea(this, QStringLiteral("Line2"), QPalette::Base));

    m_cmdAlta = crearBoton(this, QStringLiteral("cmdAlta"), "0003");
    m_cmdBaja = crearBoton(this, QStringLiteral("cmdBaja"), "0004");
    m_cmdModificar = crearBoton(this, QStringLiteral("cmdModificar"), "0064");
    m_cmdCancelar = crearBoton(this, QStringLiteral("cmdCancelar"), "0065");
    auto* botones = new QHBoxLayout;
    botones->addWidget(m_cmdAlta);
    botones->addWidget(m_cmdBaja);
    botones->addWidget(m_cmdModificar);
    botones->addStretch(1);
    botones->addWidget(m_cmdCancelar);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(10, 10, 10, 10);
    principal->setSpacing(8);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(m_sprUsuarios);
    principal->addLayout(busqueda);
    principal->addLayout(separador);
    principal->addLayout(botones);

    connect(m_cmdAlta, &QPushButton::clicked, this, &frmUsuarios::cmdAlta_Click);
    connect(m_cmdBaja, &QPushButton::clicked, this, &frmUsuarios::cmdBaja_Click);
    connect(m_cmdModificar, &QPushButton::clicked, this, &frmUsuarios::cmdModificar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmUsuarios::cmdCancelar_Click);
    connect(m_CmdBuscar, &QPushButton::clicked, this, &frmUsuarios::CmdBuscar_Click);
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, &frmUsuarios::buscarConTecla);
    // The header signal brings only a column; row 0 tells sprUsuarios_Click that it was the
    // header.
    connect(m_sprUsuarios, &SpreadGrid::headerClicked, this, [this](int intCol) { sprUsuarios_Click(intCol, 0); });
    connect(m_sprUsuarios, &SpreadGrid::cellClicked, this, &frmUsuarios::sprUsuarios_Click);
    connect(m_sprUsuarios, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        sprUsuarios_DblClick(index.column() + 1, index.row() + 1);
    });
    // Connected before RefrescarLista fills the grid, so the first current user already sets the
    // state of Delete and Modify.
    connect(m_sprUsuarios, &SpreadGrid::currentRecordChanged, this, &frmUsuarios::usuarioActual);

    // Load
    try {
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
    RefrescarLista();
    // These two are not members of the window and outlive it; without the reset, the first search
    // would start where an earlier one ended.
    gintColBusqueda = 1;
    gintFilaBusqueda = 1;
    new KeyPreview(this, [this](QKeyEvent* event) { return Form_KeyDown(event); });
    adjustSize();
    CentrarFormulario(this);
}

const QPixmap& frmUsuarios::imagen(int intIndice) const
{
    return m_ilsImagenes[intIndice == 2 ? 1 : 0];
}

// The first fill: search box empty, sorted by code, first user current. Later refills call
// rellenarLista directly and so keep the search text and the user.
void frmUsuarios::RefrescarLista()
{
    try {
        m_txtBuscar->clear();
        rellenarLista(SpreadGrid::LoadChoice::FirstRow, true);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

// Reading and sorting both happen inside the function given to load(), so the current user is
// chosen on the finished list. Errors are not caught here; each caller shows them.
void frmUsuarios::rellenarLista(SpreadGrid::LoadChoice eleccion, bool blnOrdenar)
{
    m_sprUsuarios->load(
        [this, blnOrdenar] {
            m_sprUsuarios->spreadModel()->setRows(
                CUsuariosCtrl().loadSpreadUsuarios(QVariant::fromValue(imagen(1)), QVariant::fromValue(imagen(2))));
            if (blnOrdenar)
                OrdenarSpread(m_sprUsuarios, ColumnaUsuarios::Codigo, true);
        },
        eleccion);
    habilitarBusqueda();
}

// Also sets what buscarConTecla goes by: a disabled search button means that there are no rows to
// search.
void frmUsuarios::habilitarBusqueda()
{
    const bool hayFilas = m_sprUsuarios->maxRows() > 0;
    m_txtBuscar->setEnabled(hayFilas);
    m_CmdBuscar->setEnabled(hayFilas);
}

void frmUsuarios::usuarioActual(const QVariant& id)
{
    m_cmdBaja->setEnabled(id.isValid());
    m_cmdModificar->setEnabled(id.isValid());
}

qint32 frmUsuarios::idSeleccionado() const
{
    // An invalid record converts to 0, which is why callers take 0 as no user.
    return m_sprUsuarios->currentRecord().toInt();
}

void frmUsuarios::abrirMantenimiento(qint32 lngUsuario, bool blnAlta)
{
    // exec() runs its own event loop, in which this window can be deleted; the guarded pointer
    // tells afterwards whether the members may still be touched.
    const QPointer<frmUsuarios> yo(this);
    // A child of this window: if the window is deleted during exec(), the edit window goes with
    // it, and the early return has nothing to release.
    QPointer<frmMantUsuarios> frm = new frmMantUsuarios(this);
    frm->mlngUsuario = lngUsuario;
    frm->mblnAlta = blnAlta;
    // Adding and loading exclude each other: a new user opens with empty boxes and an editable
    // code, an existing one is loaded with his code locked.
    frm->mblnCargar = !blnAlta;
    frm->setCodigoHabilitado(blnAlta);
    frm->exec();
    // The idle close-down may have closed or deleted this window, and closed the database, while
    // the edit window was open: then there is nothing to show any more.
    if (!yo)
        return;
    delete frm;
    if (!isVisible())
        return;
    // Runs after a cancelled edit too, since the result of exec() is not looked at.
    rellenarLista(SpreadGrid::LoadChoice::KeepRecord, false);
}

void frmUsuarios::cmdAlta_Click()
{
    try {
        abrirMantenimiento(0, true);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void frmUsuarios::cmdModificar_Click()
{
    try {
        const qint32 id = idSeleccionado();
        // To the edit window 0 stands for a new user, so with nobody highlighted it is not opened.
        if (id == 0)
            return;
        abrirMantenimiento(id, false);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void frmUsuarios::cmdBaja_Click()
{
    try {
        const qint32 id = idSeleccionado();
        if (id == 0)
            return;
        CUsuariosCtrl usuarios;
        const QString titulo = LoadResString(10615);
        // Checked before the question, so the user is not asked about a deletion that would be
        // refused. With a count of 1, that administrator is kept but other users can go; with 2,
        // either administrator can be deleted.
        if (usuarios.Count_Admin() == 1 && usuarios.blnAdministrador(id)) {
            MsgBox(LoadResString(10610), Msg::OkOnly | Msg::Information, titulo);
            return;
        }
        if (MsgBox(LoadResString(10611), Msg::OkCancel | Msg::Question, titulo) != Msg::Ok)
            return;
        // As in every list, the user that takes the deleted one's row is the one the user is on.
        if (usuarios.EliminarUsuario(id))
            rellenarLista(SpreadGrid::LoadChoice::KeepRecord, false);
        else
            MsgBox(LoadResString(10613) + QLatin1Char('\n') + LoadResString(10614), Msg::OkOnly | Msg::Information, titulo);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void frmUsuarios::cmdCancelar_Click()
{
    // Additions, changes and deletions are stored as they are made, so closing has nothing left to
    // save or discard.
    accept();
}

void frmUsuarios::sprUsuarios_DblClick(int intCol, int intRow)
{
    // Only the lamp column switches the state; row 0 would be the header.
    if (intCol != ColumnaUsuarios::Imagen || intRow < 1)
        return;
    try {
        // The first click of the double-click made the row's user the highlighted one.
        const qint32 id = idSeleccionado();
        CUsuariosCtrl usuarios;
        if (id == 0 || usuarios.blnAdministrador(id))
            return;
        // The hidden Activo column holds "-1" for an active user, and any other text counts as
        // inactive. A double-click on a row with "-1" therefore calls CambiaEstado(id, false).
        const bool activo = m_sprUsuarios->text(ColumnaUsuarios::Activo, intRow) == QLatin1String("-1");
        if (!usuarios.CambiaEstado(id, !activo))
            return;
        rellenarLista(SpreadGrid::LoadChoice::KeepRecord, false);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void frmUsuarios::sprUsuarios_Click(int intCol, int intRow)
{
    // A click on a header sorts by that column, except on the picture column, which has no text to
    // sort by.
    if (intRow == 0 && intCol > 1)
        OrdenarSpread(m_sprUsuarios, intCol, false);
    gintColBusqueda = intCol;
    // The next search starts one row below the click: a click on row 5 gives 6, and one on the
    // header gives 1, the first user.
    gintFilaBusqueda = intRow + 1;
}

void frmUsuarios::CmdBuscar_Click()
{
    if (gintFilaBusqueda == 0 || gintColBusqueda == 0)
        return;
    if (m_txtBuscar->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    if (m_sprUsuarios->maxRows() == 0) {
        MsgBox(LoadResString(10751), Msg::OkOnly | Msg::Information, LoadResString(10752));
        return;
    }
    BuscarEnSpread(m_sprUsuarios, m_txtBuscar->text(), gintColBusqueda, gintFilaBusqueda);
    despuesDeBuscar();
}

// Checks the search button because F3 arrives from anywhere in the window, even while the search
// is disabled. Spaces around the text are left out of the search.
void frmUsuarios::buscarConTecla()
{
    if (!m_CmdBuscar->isEnabled())
        return;
    const QString texto = m_txtBuscar->text().trimmed();
    if (texto.isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    BuscarEnSpread(m_sprUsuarios, texto, gintColBusqueda, gintFilaBusqueda);
    despuesDeBuscar();
}

void frmUsuarios::despuesDeBuscar()
{
    // The next search starts below the highlighted user, found or not.
    const int fila = m_sprUsuarios->activeRow();
    // Column 1 when no cell is current: should the row be 0 as well, sprUsuarios_Click would take
    // a higher column for a header click and sort the grid.
    const int columna = m_sprUsuarios->currentIndex().isValid() ? m_sprUsuarios->currentIndex().column() + 1 : 1;
    sprUsuarios_Click(columna, fila);
}

// Sees keys before the focused control; true means that the key is used up. Enter in the search
// box is not handled here but comes through returnPressed.
bool frmUsuarios::Form_KeyDown(QKeyEvent* event)
{
    if (ControlTeclaFormulario(event, this))
        return true;
    if (intCodigoTeclaVirtual(event) == kTeclaF3) {
        buscarConTecla();
        return true;
    }
    return false;
}
