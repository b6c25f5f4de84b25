/*
 * Builds the main window's tree, grids, totals band and status bar, and keeps them in step with
 * the selected node and the database. A tree click, a selection by id or a window activation can
 * lead to Carga_Spr_remesas or Carga_Spr_ordenes, which fill one of the two grids and bring it to
 * the front. The text of the hidden label m_lblMemo holds the mode, and m_strClaveNodo holds the
 * selected node by its key. CrearPaneles has to run before anything that touches the tree, the
 * grids or the labels. Without a database, SinBaseDatos empties the window and tree clicks are
 * ignored.
 */
#include "mainwindow/frmQMR.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/PaginaWeb.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "core/ui/Controles.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/ui/VentanaUnica.h"
#include "core/Tools.h"
#include "mainwindow/EdicionCeldas.h"
#include "orders/CRemesasCtrl.h"
#include "orders/RejillasRemesas.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

// The tree of batches, the two grids with their totals, the modes, the activation refresh and the
// window's layout.

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch one pixel is 1440 / 96 = 15 twips.
constexpr int kTwipsPorPixel = 15;
// A batch's node has the same letter followed by its id, such as R12, so only an exact comparison
// tells the root apart.
const QString kClaveRaiz = QStringLiteral("R");

// Widths of the grids' columns 0..6 at the reference width of each grid (0 hides the column;
// entry 0 is where the running sum starts).
constexpr int kAnchoColumnas[2][7] = {
    {820, 240, 7500, 0, 0, 0, 0},
    {820, 240, 3155, 1470, 2000, 1000, 0},
};
constexpr int kAnchoReferencia[2] = {8025, 8330};
// The operation column of the order grid (1-based).
constexpr int kColOperacion = 5;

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

// Suspends a grid's painting while it is filled, so that a large batch is painted once.
class SinDibujar
{
public:
    explicit SinDibujar(QWidget* widget)
        : m_widget(widget)
    {
        m_widget->setUpdatesEnabled(false);
    }
    // Runs on every way out of the scope, an exception included, so a failed load does not leave
    // the grid frozen. Turning updates back on makes Qt schedule a repaint.
    ~SinDibujar() { m_widget->setUpdatesEnabled(true); }
    SinDibujar(const SinDibujar&) = delete;
    SinDibujar& operator=(const SinDibujar&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout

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
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->installEventFilter(this);
    auto* capaIzquierda = new QVBoxLayout(izquierda);
    capaIzquierda->setContentsMargins(0, 0, 0, 0);
    capaIzquierda->setSpacing(5);
    capaIzquierda->addWidget(m_tvwDatos, 1);
    capaIzquierda->addWidget(imgLogo);

    // Right: the grid in front, with the counts in the band under it.
    auto* picVarios = new QWidget(central);
    picVarios->setObjectName(QStringLiteral("picVarios"));
    picVarios->setMinimumWidth(1000 / kTwipsPorPixel);
    m_picVarios = picVarios;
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
    // Hidden, as its text is only the record of the window's mode, which blnModoRemesas and
    // blnModoOrdenes compare.
    m_lblMemo->setVisible(false);
    m_lblMoneda = crearEtiqueta(picVarios, QStringLiteral("lblMoneda"));
    m_lblMoneda->setVisible(false);

    for (int i = 0; i < 2; ++i) {
        m_sprGrid[i] = new SpreadGrid(picVarios);
        m_sprGrid[i]->setObjectName(QStringLiteral("sprGrid"));
        // Both grids have the same object name, so this property is what tells them apart: 0 for
        // batches, 1 for orders.
        m_sprGrid[i]->setProperty("index", i);
    }
    // The description and the amount are edited in their cells; the window saves them itself.
    QList<SpreadColumn> remesas = ColumnasRejillaRemesas();
    remesas[1].editable = true;
    QList<SpreadColumn> ordenes = ColumnasRejillaOrdenes();
    ordenes[2].editable = true;
    m_sprGrid[0]->setColumns(remesas);
    m_sprGrid[1]->setColumns(ordenes);
    for (int i = 0; i < 2; ++i) {
        m_sprGrid[i]->spreadModel()->setImages(m_ilsMoreIcons);
        m_sprGrid[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The commands act on the highlighted rows: the record the window counts, remembers and
        // acts on is always a highlighted one.
        m_sprGrid[i]->setCommandsOnHighlightedRows(true);
        // This width stays fixed: AjustaAnchoColumnas starts at the second column.
        m_sprGrid[i]->setColumnWidth(0, 24);
        m_sprGrid[i]->installEventFilter(this);
    }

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
    // Adds one count to the band, its caption in row 0 and its value in row 1, and returns the
    // value's label for the member that keeps it. The value starts as 0, so Totales can read a
    // number before the first load.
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
    // The two grids share one place; one of them is in front.
    auto* pilaRejillas = new QStackedWidget(picVarios);
    pilaRejillas->setObjectName(QStringLiteral("pilaRejillas"));
    // addWidget makes the stack the grid's parent, which MostrarRejilla relies on to find it.
    pilaRejillas->addWidget(m_sprGrid[0]);
    pilaRejillas->addWidget(m_sprGrid[1]);
    capaDerecha->addWidget(pilaRejillas, 1);
    capaDerecha->addWidget(Shape1);

    auto* fraResize = new QSplitter(Qt::Horizontal, central);
    m_fraResize = fraResize;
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

    // itemClicked comes only from the user's clicks, so the setCurrentItem calls in
    // tvwDatos_NodeClick and Form_Activate do not start another load.
    connect(m_tvwDatos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvwDatos_NodeClick(item); });
    // Moving the splitter changes the grids' width without resizing the window, so resizeEvent
    // does not cover it.
    connect(fraResize, &QSplitter::splitterMoved, this, [this] { AjustaAnchoColumnas(); });
    ConectarRejillas();
}

// Shares each grid's width out among its columns in proportion to kAnchoColumnas and hides those
// whose entry is 0. Both grids are done, not just the one in front.
void frmQMR::AjustaAnchoColumnas()
{
    for (int g = 0; g < 2; ++g) {
        SpreadGrid* grid = m_sprGrid[g];
        const int ancho = grid->width();
        // Starts at 820 / 15 = 54.67 pixels, the space counted for what stands left of column 2.
        double suma = double(kAnchoColumnas[g][0]) / kTwipsPorPixel;
        // Columns past this one are left as they are. It must not go over 6, the last entry of the
        // width table, so adding columns to a grid may mean widening the table.
        const int ultima = grid->maxCols() - (g == 0 ? 2 : 1);
        // The order grid's operation column shows "TRANSFERENCIA" whole: where its share of the
        // grid is narrower, all its columns widen in the same proportion and the grid scrolls
        // sideways instead.
        double escala = 1.0;
        if (g == 1 && ultima >= kColOperacion) {
            const double operacion = double(kAnchoColumnas[1][kColOperacion]) * ancho / kAnchoReferencia[1];
            // A grid of zero width gives 0 here and keeps the scale at 1 instead of dividing by
            // zero. At 833 pixels the share is 1000 * 833 / 8330 = 100; if the text needs 130, the
            // scale is 1.3 and column 2 goes from 315.5 to 410 pixels.
            if (operacion > 0)
                escala = std::max(1.0, grid->columnWidthForText(QStringLiteral("TRANSFERENCIA")) / operacion);
        }
        for (int col = 2; col <= ultima; ++col) {
            const int entrada = kAnchoColumnas[g][col];
            if (entrada == 0) {
                // Hiding a column keeps its text readable: RellenaTotalesRemesa takes the order
                // count from column 5 of the batch grid, whose entry is 0.
                grid->setColHidden(col, true);
                continue;
            }
            grid->setColHidden(col, false);
            const double nuevo = double(entrada) * ancho / kAnchoReferencia[g] * escala;
            // setColHidden numbers columns from 1 and setColumnWidth from 0, hence col - 1.
            grid->setColumnWidth(col - 1, int(std::lround(nuevo)));
            suma += nuevo;
            // The batch description gives back half of what overflows. At 535 pixels it gets 7500
            // * 535 / 8025 = 500, the sum is 554.67, and taking off half of the 19.67 over leaves
            // 490.
            if (ancho < suma && g == 0 && col == 2)
                grid->setColumnWidth(col - 1, int(std::lround(nuevo - (suma - ancho) / 2)));
        }
    }
}

void frmQMR::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    AjustaAnchoColumnas();
}

void frmQMR::imgLogo_Click()
{
    try {
        AbrirPaginaConfigurada(gstrURL.trimmed(), windowTitle());
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information);
    }
}

// ---------------------------------------------------------------------------------------------
// Tree, modes and activation

void frmQMR::CargarArbol()
{
    // Refilling the tree can move nodes, so the remembered position is worked out again from the
    // key. When no node has the key any more, the position is left alone here and Form_Activate
    // zeroes it.
    LlenarArbolRemesas(m_tvwDatos, m_ilsMoreIcons);
    if (QTreeWidgetItem* seleccionado = nodoSeleccionado())
        lngNodeSeleccionado = indiceDe(seleccionado);
}

// Returns a text and sets nothing. The language number goes in front of the code as text: language
// 1 with 0116 gives 10116, the number looked up. Without its leading zero the code would give
// 1116, another entry.
QString frmQMR::SetlblMemo(const QString& strAux) const
{
    return LoadResString((QString::number(gintIdioma) + strAux).toInt());
}

QString frmQMR::lblMemo() const
{
    return m_lblMemo->text();
}

// The mode is recognised by comparing texts, so m_lblMemo may only be written with what SetlblMemo
// returns for 0116 or 0117, and those two texts have to differ in every language.
bool frmQMR::blnModoRemesas() const
{
    return m_lblMemo->text() == SetlblMemo(QStringLiteral("0116"));
}

bool frmQMR::blnModoOrdenes() const
{
    return m_lblMemo->text() == SetlblMemo(QStringLiteral("0117"));
}

// The root is known by its icon number, 11, and any other node counts as level 1. Null gives -1,
// which makes tvwDatos_NodeClick ignore the call.
int frmQMR::intGet_Nivel_Nodo(const QTreeWidgetItem* nod) const
{
    if (!nod)
        return -1;
    return nod->data(0, kRolImagenNodo).toInt() == 11 ? 0 : 1;
}

int frmQMR::numeroNodos() const
{
    int cuenta = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it)
        ++cuenta;
    return cuenta;
}

// Positions count from 1 in the order the iterator walks: a parent, then its children, collapsed
// ones included. With the root first, nodo(1) is the root and nodo(3) the second batch. A position
// of 0 or past the end gives null.
QTreeWidgetItem* frmQMR::nodo(int indice) const
{
    int actual = 0;
    for (QTreeWidgetItemIterator it(m_tvwDatos); *it; ++it) {
        if (++actual == indice)
            return *it;
    }
    return nullptr;
}

// The inverse of nodo. A result of 0, which is no position, means the item is null or not in the
// tree.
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

// Looks the node up by key each time, since a pointer to an item would be left dangling when the
// tree is cleared.
QTreeWidgetItem* frmQMR::nodoSeleccionado() const
{
    return m_strClaveNodo.isEmpty() ? nullptr : NodoDeClave(m_tvwDatos, m_strClaveNodo);
}

void frmQMR::RecordarNodo(const QTreeWidgetItem* nod)
{
    m_strClaveNodo = nod ? nod->data(0, kRolClaveNodo).toString() : QString();
    lngNodeSeleccionado = nod ? indiceDe(nod) : 0;
}

// Returns nothing despite its name: it makes the node with this key the remembered one. An empty
// or unknown key changes nothing.
void frmQMR::getLngnodeSelected(const QString& strKey)
{
    if (strKey.isEmpty())
        return;
    if (QTreeWidgetItem* nod = NodoDeClave(m_tvwDatos, strKey))
        RecordarNodo(nod);
}

// Puts back the root's expansion as CompExpand saved it; an empty tree was saved as collapsed.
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

// Only changes which grid is in front. The mode in m_lblMemo is set separately by the loaders, and
// the two have to agree.
void frmQMR::MostrarRejilla(int index)
{
    if (auto* pila = qobject_cast<QStackedWidget*>(m_sprGrid[index]->parentWidget()))
        pila->setCurrentWidget(m_sprGrid[index]);
}

qint32 frmQMR::IdDeFila(int index, int Row) const
{
    return static_cast<qint32>(vntParteEntera(m_sprGrid[index]->text(6, Row), QString(QLocale().decimalPoint())));
}

// SeleccionarRemesa takes this same path. The node is remembered before loading because
// Carga_Spr_ordenes finds its batch through nodoSeleccionado.
void frmQMR::tvwDatos_NodeClick(QTreeWidgetItem* nod)
{
    if (m_blnSinBaseDatos || intGet_Nivel_Nodo(nod) < 0)
        return;
    MostrarRejilla(0);
    const QString clave = nod->data(0, kRolClaveNodo).toString();
    if (clave == kClaveRaiz) {
        RecordarNodo(nod);
        Carga_Spr_remesas();
        m_lblMoneda->clear();
    } else {
        // Drops the leading letter: R12 gives 12. It has to be set before Carga_Spr_ordenes, which
        // loads the orders of mlngIdRemesa.
        mlngIdRemesa = static_cast<qint32>(clave.mid(1).toLongLong());
        RecordarNodo(nod);
        Carga_Spr_ordenes();
        MostrarRejilla(1);
    }
    RotularNodo(nod);
    RecordarNodo(nod);
    m_tvwDatos->setCurrentItem(nod);
    AjustaAnchoColumnas();
}

// nod must not be null. For the root the heading is the batches' text in the current language,
// while the status bar shows the node's own text in both cases.
void frmQMR::RotularNodo(const QTreeWidgetItem* nod)
{
    const bool raiz = nod->data(0, kRolClaveNodo).toString() == kClaveRaiz;
    m_lblRemSel->setText(raiz ? SetlblMemo(QStringLiteral("0116")) : nod->text(0));
    m_lblPanel2Imagen->setPixmap(m_ilsMoreIcons.value(raiz ? 11 : 10).pixmap(16, 16));
    m_lblPanel2->setText(nod->text(0));
}

void frmQMR::AplicarEstados(const EstadoComandos& estado)
{
    CargaBotones(estado);
    CargaMenus(estado);
}

// Takes in the batch grid's current record. An invalid id, or one not among the rows, counts as
// none and is stored as 0.
void frmQMR::RemesaActual(const QVariant& id)
{
    const SpreadGrid* grid = m_sprGrid[0];
    const int fila = id.isValid() ? grid->spreadModel()->rowOfId(id) : -1;
    lngIdSelRem = fila < 0 ? 0 : static_cast<qint32>(id.toLongLong());
    if (id != m_finBusqueda[0])
        m_finBusqueda[0] = QVariant();
    // While orders are shown, mlngIdRemesa names their batch and must not follow the batch grid
    // behind them.
    if (!blnModoRemesas())
        return;
    mlngIdRemesa = lngIdSelRem;
    AplicarEstadosRemesas();
    if (fila < 0)
        VaciaTotales();
    else
        RellenaTotalesRemesa();
}

// Needs both a current record and a highlighted row; lacking either, the commands are set as if
// there were no batches.
void frmQMR::AplicarEstadosRemesas()
{
    const SpreadGrid* grid = m_sprGrid[0];
    const QVariant primera = grid->firstSelectedId();
    if (!grid->currentRecord().isValid() || !primera.isValid()) {
        AplicarEstados(EstadoComandos::SinRemesas());
        return;
    }
    // The history command opens the first highlighted batch: its state follows that batch.
    const int fila = grid->spreadModel()->rowOfId(primera);
    const bool historico = grid->spreadModel()->row(fila).estado.toInt() == int(EstadoRemesa::ConHistorico);
    AplicarEstados(historico ? EstadoComandos::RemesaConHistorico() : EstadoComandos::RemesaSinHistorico());
}

// Unlike RemesaActual it leaves totals and commands alone: with orders shown they depend on the
// whole batch, and Carga_Spr_ordenes sets them.
void frmQMR::OrdenActual(const QVariant& id)
{
    lngIdSelOrd = id.isValid() && m_sprGrid[1]->spreadModel()->rowOfId(id) >= 0 ? static_cast<qint32>(id.toLongLong()) : 0;
    if (id != m_finBusqueda[1])
        m_finBusqueda[1] = QVariant();
}

// Sets neither totals nor commands itself: RemesaActual does both for the current batch, and it
// returns early outside batch mode.
void frmQMR::Carga_Spr_remesas()
{
    SpreadGrid* grid = m_sprGrid[0];
    const SinDibujar sinDibujar(grid);
    // Batch mode first: the record the grid tells is the current batch, counted and acted on.
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0116")));
    MostrarRejilla(0);
    // The rows come in the loader's order: the sort the user chose by a header click holds. The
    // batch the user was on stays current wherever it went; when it is gone, the one in its row.
    grid->load(
        [grid] {
            CargarRejillaRemesas(grid);
            OrdenarSpread(grid, -1, false);
        },
        SpreadGrid::LoadChoice::KeepRecord);
}

void frmQMR::Carga_Spr_ordenes()
{
    SpreadGrid* grid = m_sprGrid[1];
    const SinDibujar sinDibujar(grid);
    const QTreeWidgetItem* seleccionado = nodoSeleccionado();
    // The root has no parent. With it, or with no node selected, no orders are read.
    const bool blnRemesa = seleccionado && seleccionado->parent();
    // The orders of the batch shown keep the one the user was on; another batch's start at the first.
    const SpreadGrid::LoadChoice eleccion =
        mlngIdRemesa == m_idRemesaOrdenes ? SpreadGrid::LoadChoice::KeepRecord : SpreadGrid::LoadChoice::FirstRow;
    qint32 resultado = 0;
    // Handed only to the loader, which runs only for a batch's node, so where this holds a value
    // seleccionado is not null.
    std::optional<AppError> fallo;
    grid->load(
        [&] {
            if (blnRemesa)
                resultado = CargarRejillaOrdenes(grid, mlngIdRemesa, seleccionado->parent()->text(0), &fallo);
            OrdenarSpread(grid, -1, false);
        },
        eleccion);
    // Updated only after the load, because eleccion above compares with the batch shown before.
    if (blnRemesa)
        m_idRemesaOrdenes = mlngIdRemesa;
    // Can follow the load here, as OrdenActual does not look at the mode.
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0117")));
    // Orders that could not all be read have no counts to show: none of another batch stay.
    if (resultado == 0)
        RellenaTotales();
    else
        VaciaTotales();
    AplicarEstados(grid->maxRows() > 0 ? EstadoComandos::ConOrdenes() : EstadoComandos::SinOrdenes());
    MostrarRejilla(1);
    // The rows shown are not the batch's orders: said over them, as a batch list that cannot be
    // read, naming the batch; the engine's words, which may be English, come after as the reason.
    if (fallo)
        MostrarFalloUnaVez(*fallo, QStringLiteral("No se pueden leer los documentos de la remesa ") + seleccionado->text(0)
                                       + QStringLiteral(": ") + fallo->description());
}

void frmQMR::VaciaTotales()
{
    MostrarTotales(TotalesRemesa());
}

// The number of orders comes from the grid's own row, and the controller is asked only for the
// active ones. Totales fills the other two counts with what is on screen, so this first write
// changes the order count alone.
void frmQMR::RellenaTotalesRemesa()
{
    try {
        const int fila = m_sprGrid[0]->spreadModel()->rowOfId(qlonglong(mlngIdRemesa));
        TotalesRemesa totales = Totales();
        // rowOfId counts rows from 0 and text from 1: model row 3 is row 4 here. A batch that is
        // not in the grid counts 0 orders.
        totales.NumOrdenes = fila < 0 ? 0 : m_sprGrid[0]->text(5, fila + 1).toInt();
        MostrarTotales(totales);
        CRemesasCtrl().GetActivos(*this, mlngIdRemesa);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information);
    }
}

void frmQMR::RellenaTotales()
{
    try {
        CRemesasCtrl ctrl;
        ctrl.GetTotalesRemesa(*this, mlngIdRemesa);
        ctrl.GetActivos(*this, mlngIdRemesa);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, error.source());
    }
}

TotalesRemesa frmQMR::Totales() const
{
    return {m_lblNumOrdenes->text().toInt(), m_lblTotalAct->text().toInt(), m_lblTotalDesac->text().toInt()};
}

// QString::number writes no group separators, so Totales can read the text back: 12500 stays
// 12500, while 12.500 would make toInt give 0.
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
    // The expansion has to be read before the tree is refilled, which can lose it.
    CompExpand();
    CargarArbol();
    ActivarExpand();
}

void frmQMR::SeleccionarRemesa(qint32 idRemesa)
{
    if (QTreeWidgetItem* nod = NodoDeClave(m_tvwDatos, QStringLiteral("R%1").arg(idRemesa)))
        tvwDatos_NodeClick(nod);
}

qint32 frmQMR::IdRecordado(RejillaPrincipal rejilla) const
{
    return rejilla == RejillaPrincipal::Remesas ? lngIdSelRem : lngIdSelOrd;
}

// Moves the grid's current record; lngIdSelRem and lngIdSelOrd are not written here but in
// RemesaActual and OrdenActual.
void frmQMR::RecordarId(RejillaPrincipal rejilla, qint32 id)
{
    m_sprGrid[rejilla == RejillaPrincipal::Remesas ? 0 : 1]->setCurrentRecord(qlonglong(id));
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
    // Zero or less means there is no inactivity limit, so the timer is not started.
    if (glngInactivityTimer <= 0)
        return;
    m_TmrInactividad->start();
    glngMinutosInactivo = 0;
}

void frmQMR::RemesaCreada(const QString& strDescripcion, qint32 idRemesa)
{
    strDescNewRemesa = strDescripcion;
    mlngIdNuevaRemesa = idRemesa;
}

// Runs at each activation of the loaded window, also when a dialog over it closes. Grid, heading
// and selection are put back from the remembered key first; the rows are read again only when no
// search has just placed the grid and no cell is being edited.
void frmQMR::Form_Activate()
{
    // Without a database there is nothing to show or read again.
    if (!blnBaseAbierta()) {
        SinBaseDatos();
        return;
    }
    ActivarExpand();
    QTreeWidgetItem* seleccionado = nodoSeleccionado();
    if (!seleccionado) {
        lngNodeSeleccionado = 0;
        return;
    }
    lngNodeSeleccionado = indiceDe(seleccionado);
    MostrarRejilla(m_strClaveNodo == kClaveRaiz ? 0 : 1);
    m_tvwDatos->setCurrentItem(seleccionado);
    RotularNodo(seleccionado);
    if (blnBusqueda) {
        // A search positioned the grid: this refresh, and only this one, is skipped.
        blnBusqueda = false;
        // Cleared as well, since this activation has used up the skip; left set, it would swallow
        // a later refresh.
        gblnOmitirRefresco = false;
        return;
    }
    // A box answered over a cell being edited: reloading the grid would drop what was typed.
    if (blnEditando())
        return;
    try {
        RefrescaGrid();
    } catch (const AppError& error) {
        // Every activation meets the same failure again, the one that closing its box brings
        // included.
        MostrarFalloUnaVez(error);
    }
}

bool frmQMR::blnBaseAbierta()
{
    return gdbBaseDatos != nullptr;
}

void frmQMR::SinBaseDatos()
{
    if (m_blnSinBaseDatos)
        return;
    m_blnSinBaseDatos = true;
    TerminarEdicion(false);
    // Nothing read from the database stays on show, and no node is left to read again.
    m_tvwDatos->clear();
    m_tvwDatos->setEnabled(false);
    RecordarNodo(nullptr);
    m_lblMemo->setText(SetlblMemo(QStringLiteral("0116")));
    MostrarRejilla(0);
    for (SpreadGrid* grid : m_sprGrid)
        grid->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
    VaciaTotales();
    m_lblRemSel->setText(strSinBaseDatos());
    m_lblPanel2Imagen->clear();
    m_lblPanel2->setText(strQueHacerSinBaseDatos());
    // Comes last, since emptying the batch grid can bring RemesaActual to set states of its own.
    AplicarEstados(EstadoComandos::Inicio());
}

// gblnOmitirRefresco skips one refresh and is cleared by it. The remembered key decides what is
// reloaded: orders for a batch's node, batches for the root.
void frmQMR::RefrescaGrid()
{
    if (gblnOmitirRefresco) {
        gblnOmitirRefresco = false;
        return;
    }
    if (!blnBaseAbierta()) {
        SinBaseDatos();
        return;
    }
    if (!nodoSeleccionado())
        return;
    if (m_strClaveNodo != kClaveRaiz)
        Carga_Spr_ordenes();
    else
        Carga_Spr_remesas();
}

// QMainWindow handles the event first. Leaving the window saves the root's expansion, which
// Form_Activate puts back on return. Both wait until esCargada says the window is loaded.
bool frmQMR::event(QEvent* event)
{
    const bool resultado = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && VentanaUnica<frmQMR>::esCargada(this))
        Form_Activate();
    else if (event->type() == QEvent::WindowDeactivate && VentanaUnica<frmQMR>::esCargada(this))
        CompExpand();
    return resultado;
}
