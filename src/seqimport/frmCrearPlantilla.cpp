// The template designer's shell: building the window, the nodes of its trees, its state, the sample and the opener.
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmCrearPlantillaComun.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ControlesDisenador.h"
#include "seqimport/FicheroDisenador.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace disenador_plantillas;

namespace {

// The sample's fixed width. It sizes the grid, caps the bytes kept of each line and is the
// starting minimum when the selection is measured, so the three stay in step through this
// constant.
constexpr int kColumnas = 150;
constexpr int kFilasMuestra = 49;
constexpr int kFilasVacias = 99;
// Item data roles of the tree nodes, all stored on column 0. They start at Qt::UserRole so that
// they do not clash with the roles Qt uses for text and icon.
constexpr int kRolClave = Qt::UserRole;
constexpr int kRolImagen = Qt::UserRole + 1;
constexpr int kRolSecuencia = Qt::UserRole + 2;

// The pictures of the node images: a line or table, a field, an associated field, a long field
// with an odd number of associations.
QIcon icono(int intImagen)
{
    // A new pixmap has undefined contents, so it is filled before painting; otherwise the area
    // around the shapes would show garbage.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter pintor(&pixmap);
    pintor.setRenderHint(QPainter::Antialiasing);
    switch (intImagen) {
    case ImagenNodo::Linea:
        pintor.setPen(QColor(0x8a, 0x6d, 0x1c));
        pintor.setBrush(QColor(0xf2, 0xc9, 0x4c));
        pintor.drawRect(1, 4, 13, 10);
        pintor.drawRect(1, 2, 6, 3);
        break;
    case ImagenNodo::Campo:
        pintor.setPen(QColor(0x50, 0x50, 0x50));
        pintor.setBrush(Qt::white);
        pintor.drawRect(3, 2, 10, 12);
        pintor.drawLine(5, 6, 11, 6);
        pintor.drawLine(5, 9, 11, 9);
        break;
    case ImagenNodo::Asociado:
        pintor.setPen(QColor(0x1e, 0x6b, 0x2a));
        pintor.setBrush(QColor(0x5c, 0xb8, 0x5c));
        pintor.drawEllipse(2, 2, 12, 12);
        pintor.setPen(QPen(Qt::white, 2));
        pintor.drawLine(5, 8, 7, 11);
        pintor.drawLine(7, 11, 11, 5);
        break;
    // Any number without a case of its own ends here; setImagen relies on this for the picture it
    // uses for ImagenNodo::Largo.
    default:
        pintor.setPen(QColor(0x9a, 0x5b, 0x00));
        pintor.setBrush(QColor(0xf0, 0xa0, 0x30));
        pintor.drawEllipse(2, 2, 12, 12);
        pintor.setPen(QPen(Qt::white, 2));
        pintor.drawLine(8, 4, 8, 12);
        break;
    }
    return QIcon(pixmap);
}

// Makes a sunken, read-only box for one value. The name is decoded as UTF-8 because one of the
// names passed in, lblTamaño2, is not plain ASCII. The minimum width of 6 characters is a default
// that callers raise for longer texts.
QLabel* etiquetaValor(QWidget* padre, const char* nombre)
{
    QLabel* lbl = crearEtiqueta(padre, QString::fromUtf8(nombre));
    lbl->setFrameShape(QFrame::StyledPanel);
    lbl->setFrameShadow(QFrame::Sunken);
    lbl->setMinimumWidth(intAnchoCaracteres(lbl, 6));
    lbl->setTextInteractionFlags(Qt::NoTextInteraction);
    return lbl;
}

} // namespace

// The sample: one character per cell, 150 columns, the rows of the file (99 empty ones before).
class ModeloMuestra : public QAbstractTableModel
{
public:
    explicit ModeloMuestra(QObject* parent)
        : QAbstractTableModel(parent)
    {
    }

    // Replaces the whole sample inside a model reset, so attached views drop their old indexes.
    // The row count is given apart from the lines: with 3 lines and 49 rows, the last 46 rows
    // exist but are blank.
    void setLineas(QStringList lineas, int filas)
    {
        beginResetModel();
        m_lineas = std::move(lineas);
        m_filas = filas;
        endResetModel();
    }

    // A table has no children, so a valid parent must report zero rows and columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_filas; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnas; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // There may be more rows than lines, so the row is checked against the list before at() is
        // used, which requires a valid position.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_lineas.size())
            return {};
        const QString& linea = m_lineas.at(index.row());
        // Cells past the end of a short line are empty: a line of 10 characters fills columns 0 to
        // 9, and column 10 returns no value.
        return index.column() < linea.size() ? QVariant(QString(linea.at(index.column()))) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        // Rows and columns are both numbered from 1, the same base as the line and start labels,
        // so what the user reads in the header is what the labels show.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QStringList m_lineas;
    // Rows shown until the first file is chosen; RellenaSpreadDocumento then sets kFilasMuestra.
    int m_filas = kFilasVacias;
};

// The order counts: construir creates the widgets that the following calls fill, and the grid has
// no model until the translation has run. A failed translation is reported and the window still
// opens, with its grid connected.
frmCrearPlantilla::frmCrearPlantilla(QWidget* parent)
    : QDialog(parent)
{
    IniciarVentana(this, QStringLiteral("frmCrearPlantilla"),
                   QStringLiteral("Definir Plantilla de Importación Secuencial"));
    construir();

    RellenatrwCampos();
    LimpiaDatosLinea();
    m_tiposLinea.Reiniciar();
    try {
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MostrarErrorSecuencial(error);
    }
    // The sample's column numbers are no text codes: the grid gets its model once the texts are on.
    m_sprDocumento->setModel(m_modelo);
    // The view has no selection model until setModel creates one, so this connection must come
    // after it. Setting another model later would bring a new selection model and this connection
    // would have to be made again.
    connect(m_sprDocumento->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmCrearPlantilla::sprDocumento_BlockSelected);
    TerminarVentana(this);
}

frmCrearPlantilla::~frmCrearPlantilla() = default;

// Creates the widgets and their layout and connects them, without filling in any data. It must run
// once, before anything else touches the member pointers. Qt's parent ownership frees the widgets
// with the window.
void frmCrearPlantilla::construir()
{
    auto* principal = new QVBoxLayout(this);

    auto* cabecera = new QHBoxLayout;
    m_lblPath = crearEtiqueta(this, QStringLiteral("lblPath"), "1001");
    m_cmdAbrirFichero = crearBoton(this, QStringLiteral("cmdAbrirFichero"), "1019", false);
    cabecera->addWidget(m_lblPath, 1);
    cabecera->addWidget(m_cmdAbrirFichero);
    principal->addLayout(cabecera);

    m_sprDocumento = new QTableView(this);
    m_sprDocumento->setObjectName(QStringLiteral("sprDocumento"));
    // The view owns the model as its parent, but does not use it yet; the constructor attaches it
    // later.
    m_modelo = new ModeloMuestra(m_sprDocumento);
    m_sprDocumento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only one rectangular block can be selected, which lets sprDocumento_BlockSelected describe
    // it by a first column and a width.
    m_sprDocumento->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_sprDocumento->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_sprDocumento->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sprDocumento->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_sprDocumento->horizontalHeader()->setDefaultSectionSize(24);
    // Header clicks would select a whole column or row, so both headers are made inert.
    m_sprDocumento->horizontalHeader()->setSectionsClickable(false);
    m_sprDocumento->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_sprDocumento->verticalHeader()->setDefaultSectionSize(18);
    m_sprDocumento->verticalHeader()->setSectionsClickable(false);
    m_sprDocumento->setMinimumHeight(200);
    principal->addWidget(m_sprDocumento, 1);

    auto* centro = new QHBoxLayout;
    principal->addLayout(centro, 2);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* izquierda = new QHBoxLayout(Frame1);
    centro->addWidget(Frame1, 3);

    auto* columnaDatos = new QVBoxLayout;
    izquierda->addLayout(columnaDatos);
    QGroupBox* Frame2 = crearMarco(Frame1, QStringLiteral("Frame2"), "1002");
    auto* datos = new QGridLayout(Frame2);
    // Adds one caption and value pair at row r. The last parameter is a reference to the pointer,
    // so the new box is stored directly in the member passed by the caller. The caption's object
    // name gets the prefix Label_ to keep it distinct from the box's own.
    const auto fila = [&](int r, const char* nombre, const char* tag, QLabel*& valor) {
        datos->addWidget(crearEtiqueta(Frame2, QStringLiteral("Label_") + QString::fromUtf8(nombre), tag), r, 0);
        valor = etiquetaValor(Frame2, nombre);
        datos->addWidget(valor, r, 1);
    };
    fila(0, "lblLinea", "1003", m_lblLinea);
    fila(1, "lbldesde", "1004", m_lbldesde);
    fila(2, "lblValor", "1005", m_lblValor);
    fila(3, "lblTamanoLinea", "1006", m_lblTamanoLinea);
    fila(4, "lblDescripcion", "1007", m_lblDescripcion);
    fila(5, "lblTipoLinea", "1008", m_lblTipoLinea);
    // The separator takes row 6 across both columns, so the second group of values continues at
    // row 7.
    datos->addWidget(crearLinea(Frame2, QStringLiteral("Line1"), QPalette::Mid), 6, 0, 1, 2);
    fila(7, "lblValor2", "1009", m_lblValor2);
    fila(8, "lblDesde2", "1010", m_lblDesde2);
    fila(9, "lblTamaño2", "1011", m_lblTamano2);
    m_lblDescripcion->setMinimumWidth(intAnchoCaracteres(m_lblDescripcion, 14));
    columnaDatos->addWidget(Frame2);

    auto* Frame3 = new QFrame(Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* botones = new QGridLayout(Frame3);
    botones->setContentsMargins(0, 0, 0, 0);
    m_cmdBorrar = crearBoton(Frame3, QStringLiteral("cmdBorrar"), "1012", false);
    m_cmdModificar = crearBoton(Frame3, QStringLiteral("cmdModificar"), "1013", false);
    m_cmdNuevaLinea = crearBoton(Frame3, QStringLiteral("cmdNuevaLinea"), "1014", false);
    m_cmdAltaCampo = crearBotonTexto(Frame3, QStringLiteral("cmdAltaCampo"), QStringLiteral("A&lta campo"));
    botones->addWidget(m_cmdNuevaLinea, 0, 0);
    botones->addWidget(m_cmdAltaCampo, 0, 1);
    botones->addWidget(m_cmdModificar, 1, 0);
    botones->addWidget(m_cmdBorrar, 1, 1);
    columnaDatos->addWidget(Frame3);
    columnaDatos->addStretch();

    m_trwLineas = new QTreeWidget(Frame1);
    m_trwLineas->setObjectName(QStringLiteral("trwLineas"));
    m_trwLineas->setHeaderHidden(true);
    m_trwLineas->setMinimumWidth(260);
    izquierda->addWidget(m_trwLineas, 1);

    auto* asociacion = new QVBoxLayout;
    asociacion->addStretch();
    QFont negrita = font();
    negrita.setBold(true);
    m_cmdAsociar = crearBotonTexto(this, QStringLiteral("cmdAsociar"), QStringLiteral(">:<"));
    m_cmdDesasociar = crearBotonTexto(this, QStringLiteral("cmdDesasociar"), QStringLiteral("<:>"));
    for (QPushButton* b : {m_cmdAsociar, m_cmdDesasociar}) {
        // The bold font is set before the width is computed, so that a measure taken from the
        // button sees its final font. The minimum width is cleared first so that it cannot hold
        // the button wider than the fixed width.
        b->setFont(negrita);
        b->setMinimumWidth(0);
        b->setFixedWidth(intAnchoCaracteres(b, 5));
        asociacion->addWidget(b);
    }
    asociacion->addStretch();
    centro->addLayout(asociacion);

    QGroupBox* Frame4 = crearMarco(this, QStringLiteral("Frame4"), "1020");
    Frame4->setTitle(QStringLiteral("Campos de Quelmar"));
    auto* catalogo = new QGridLayout(Frame4);
    m_trwCampos = new QTreeWidget(Frame4);
    m_trwCampos->setObjectName(QStringLiteral("trwCampos"));
    m_trwCampos->setHeaderHidden(true);
    m_trwCampos->setMinimumWidth(280);
    catalogo->addWidget(m_trwCampos, 0, 0, 1, 4);
    catalogo->addWidget(crearEtiqueta(Frame4, QStringLiteral("Label7"), nullptr, nullptr, QStringLiteral("Tamaño:")), 1, 0);
    m_lblTamano = etiquetaValor(Frame4, "lblTamano");
    catalogo->addWidget(m_lblTamano, 1, 1);
    catalogo->addWidget(crearEtiqueta(Frame4, QStringLiteral("Label8"), nullptr, nullptr, QStringLiteral("Tipo:")), 1, 2);
    m_lblTipo = etiquetaValor(Frame4, "lblTipo");
    m_lblTipo->setMinimumWidth(intAnchoCaracteres(m_lblTipo, 12));
    catalogo->addWidget(m_lblTipo, 1, 3);
    centro->addWidget(Frame4, 2);

    auto* pie = new QHBoxLayout;
    m_lblPlantilla = crearEtiqueta(this, QStringLiteral("lblPlantilla"), nullptr, nullptr, QStringLiteral("Plantilla :"));
    m_cmdAbrirPlantilla = crearBoton(this, QStringLiteral("cmdAbrirPlantilla"), "1016", false);
    m_cmdOpcionesPlantilla = crearBoton(this, QStringLiteral("cmdOpcionesPlantilla"), "1017", false);
    m_cmdGuardarPlantilla = crearBoton(this, QStringLiteral("cmdGuardarPlantilla"), "1018", false);
    m_cmdCerrar = crearBoton(this, QStringLiteral("cmdCerrar"), "1021", false);
    pie->addWidget(m_lblPlantilla, 1);
    for (QPushButton* b : {m_cmdAbrirPlantilla, m_cmdOpcionesPlantilla, m_cmdGuardarPlantilla, m_cmdCerrar})
        pie->addWidget(b);
    principal->addLayout(pie);

    // Nothing can be edited before a sample is loaded. cmdAbrirFichero_Click enables the line and
    // template buttons after a successful read; the rest depend on Botones and BotonesEdicion.
    for (QPushButton* b : {m_cmdNuevaLinea, m_cmdAbrirPlantilla, m_cmdGuardarPlantilla, m_cmdOpcionesPlantilla,
                           m_cmdBorrar, m_cmdModificar, m_cmdAltaCampo, m_cmdAsociar, m_cmdDesasociar})
        b->setEnabled(false);

    connect(m_cmdAbrirFichero, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAbrirFichero_Click);
    connect(m_cmdAbrirPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAbrirPlantilla_Click);
    connect(m_cmdOpcionesPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdOpcionesPlantilla_Click);
    connect(m_cmdGuardarPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdGuardarPlantilla_Click);
    // Closing goes through QDialog's close event to reject, so the button gets the same question
    // about unsaved changes as the window's close box.
    connect(m_cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cmdNuevaLinea, &QPushButton::clicked, this, &frmCrearPlantilla::cmdNuevaLinea_Click);
    connect(m_cmdAltaCampo, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAltaCampo_Click);
    connect(m_cmdModificar, &QPushButton::clicked, this, &frmCrearPlantilla::cmdModificar_Click);
    connect(m_cmdBorrar, &QPushButton::clicked, this, &frmCrearPlantilla::cmdBorrar_Click);
    connect(m_cmdAsociar, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAsociar_Click);
    connect(m_cmdDesasociar, &QPushButton::clicked, this, &frmCrearPlantilla::cmdDesasociar_Click);
    connect(m_trwLineas, &QTreeWidget::itemClicked, this, &frmCrearPlantilla::trwLineas_NodeClick);
    connect(m_trwCampos, &QTreeWidget::itemClicked, this, &frmCrearPlantilla::trwCampos_NodeClick);
    connect(m_trwLineas, &QTreeWidget::itemCollapsed, this, &frmCrearPlantilla::trwLineas_Collapse);
    connect(m_trwCampos, &QTreeWidget::itemCollapsed, this, &frmCrearPlantilla::trwCampos_Collapse);
    connect(m_sprDocumento, &QTableView::clicked, this, &frmCrearPlantilla::sprDocumento_Click);
}

// ---------------------------------------------------------------------------------------------
// Nodes of both trees: the key, the image and the order of addition live in the node.

QString frmCrearPlantilla::clave(const QTreeWidgetItem* nodo)
{
    // A null node gives an empty key, so callers may pass the current item without checking it
    // first.
    return nodo ? nodo->data(0, kRolClave).toString() : QString();
}

void frmCrearPlantilla::setClave(QTreeWidgetItem* nodo, const QString& strClave)
{
    nodo->setData(0, kRolClave, strClave);
}

int frmCrearPlantilla::imagen(const QTreeWidgetItem* nodo)
{
    return nodo ? nodo->data(0, kRolImagen).toInt() : 0;
}

// Stores the image number as well as the icon, because imagen and intGet_Nivel_Nodo read the
// number back to tell what kind of node it is. Changing only the icon would leave the node's kind
// wrong.
void frmCrearPlantilla::setImagen(QTreeWidgetItem* nodo, int intImagen) const
{
    // Built on the first call and shared by every node after that. They cannot be globals, since a
    // QPixmap needs the running application object.
    static const QIcon iconos[] = {icono(1), icono(2), icono(3), icono(5)};
    nodo->setData(0, kRolImagen, intImagen);
    // Largo takes the fourth icon. Other numbers are shifted to a 0-based index and clamped: 2
    // gives index 1, while 0 gives -1, which becomes 0, and 4 gives 3, which becomes 2.
    const int i = intImagen == ImagenNodo::Largo ? 3 : qBound(0, intImagen - 1, 2);
    nodo->setIcon(0, iconos[i]);
}

// With a parent the node is appended to it and arbol is not used; without one it becomes a
// top-level node of arbol. The key is taken as given, with no check for duplicates. The sequence
// number rises with each node of either tree and is what nodos sorts by.
QTreeWidgetItem* frmCrearPlantilla::nuevoNodo(QTreeWidget* arbol, QTreeWidgetItem* padre, const QString& strClave,
                                              const QString& strTexto, int intImagen)
{
    auto* nodo = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
    nodo->setText(0, strTexto);
    setClave(nodo, strClave);
    setImagen(nodo, intImagen);
    nodo->setData(0, kRolSecuencia, ++m_secuencia);
    return nodo;
}

// Collects the top-level nodes and their direct children; deeper levels are not visited. If lines
// A and B are added first and then a field under A, the walk finds A, field, B and the sort
// returns A, B, field. The list is a copy, but its pointers are the tree's own nodes and become
// invalid if a node is deleted.
QList<QTreeWidgetItem*> frmCrearPlantilla::nodos(const QTreeWidget* arbol) const
{
    QList<QTreeWidgetItem*> lista;
    for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
        QTreeWidgetItem* raiz = arbol->topLevelItem(i);
        lista.append(raiz);
        for (int j = 0; j < raiz->childCount(); ++j)
            lista.append(raiz->child(j));
    }
    // In the order the nodes were added, as the tree's node collection counts them.
    std::stable_sort(lista.begin(), lista.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->data(0, kRolSecuencia).toULongLong() < b->data(0, kRolSecuencia).toULongLong();
    });
    return lista;
}

// Scans the nodes in order of addition, so with repeated keys the oldest node wins. Returns null
// when no node has the key, which callers must check.
QTreeWidgetItem* frmCrearPlantilla::nodoPorClave(const QTreeWidget* arbol, const QString& strClave) const
{
    for (QTreeWidgetItem* nodo : nodos(arbol)) {
        if (clave(nodo) == strClave)
            return nodo;
    }
    return nullptr;
}

// Tells whether another node of the lines tree already uses the key. Nodes in excepto are passed
// over, so a node being changed can be listed there and keep its own key without counting as a
// clash.
bool frmCrearPlantilla::blnClaveOcupada(const QString& strClave, const QList<const QTreeWidgetItem*>& excepto) const
{
    for (const QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (clave(nodo) == strClave && !excepto.contains(nodo))
            return true;
    }
    return false;
}

// The level comes from the node's image, not from its depth in the tree: -1 for no node, 1 for the
// three field images and 0 for anything else. A new field image has to be added here or its nodes
// will count as lines.
int frmCrearPlantilla::intGet_Nivel_Nodo(const QTreeWidgetItem* nod) const
{
    if (!nod)
        return -1;
    const int i = imagen(nod);
    return (i == ImagenNodo::Campo || i == ImagenNodo::Asociado || i == ImagenNodo::Largo) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Window state

void frmCrearPlantilla::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmCrearPlantilla::Form_Activate()
{
    // Runs on each show event, so the remembered levels of both trees go back to 0 whenever the
    // window is shown.
    mintNivelLineas = 0;
    mintNivelCampos = 0;
}

// Line, start and size go back to "1" instead of being emptied, because strLinea, strDesde and
// strTamano return these texts and the field dialog begins with them. The second group of values,
// below the separator, is not touched.
void frmCrearPlantilla::LimpiaDatosLinea()
{
    m_lblLinea->setText(QStringLiteral("1"));
    m_lbldesde->setText(QStringLiteral("1"));
    m_lblTamanoLinea->setText(QStringLiteral("1"));
    m_lblValor->clear();
    m_lblDescripcion->clear();
    m_lblTipoLinea->clear();
}

void frmCrearPlantilla::Botones(bool blnAsociar, bool blnDesasociar)
{
    m_cmdAsociar->setEnabled(blnAsociar);
    m_cmdDesasociar->setEnabled(blnDesasociar);
}

// cmdNuevaLinea is left out: adding a line needs no selected node, only a loaded sample, and
// cmdAbrirFichero_Click enables it.
void frmCrearPlantilla::BotonesEdicion(bool blnActivos)
{
    m_cmdBorrar->setEnabled(blnActivos);
    m_cmdModificar->setEnabled(blnActivos);
    m_cmdAltaCampo->setEnabled(blnActivos);
}

// The label itself holds the current line; there is no separate variable. Whatever writes to the
// label therefore changes what the dialogs receive, and the same goes for strDesde and strTamano.
QString frmCrearPlantilla::strLinea() const
{
    return m_lblLinea->text();
}

QString frmCrearPlantilla::strDesde() const
{
    return m_lbldesde->text();
}

QString frmCrearPlantilla::strTamano() const
{
    return m_lblTamanoLinea->text();
}

// Leaves the line number and the type as they were, so a caller that moves to another line has to
// set those itself.
void frmCrearPlantilla::MostrarDatos(const QString& strDescripcion, const QString& strValor, const QString& strDesde,
                                     const QString& strTamano)
{
    m_lblDescripcion->setText(strDescripcion);
    m_lblValor->setText(strValor);
    m_lbldesde->setText(strDesde);
    m_lblTamanoLinea->setText(strTamano);
}

// Writes the line and type too, unlike MostrarDatos, but leaves m_lblValor alone.
void frmCrearPlantilla::MostrarDatosCampo(const DatosCampo& datos)
{
    m_lblDescripcion->setText(datos.descripcion);
    m_lblLinea->setText(datos.linea);
    m_lbldesde->setText(datos.desde);
    m_lblTamanoLinea->setText(datos.tamano);
    m_lblTipoLinea->setText(datos.tipo);
}

// Swaps the extension of the file name only, so dots in folder names do not count and the folder
// part is kept exactly as given. "plantilla.v2.txt" has its last dot at 12 and becomes
// "plantilla.v2.opc"; "datos" has none and becomes "datos.opc". A name whose only dot comes first,
// such as ".txt", is kept whole and gives ".txt.opc".
static QString cambiarExtension(const QString& strRuta, const QString& strExtension)
{
    const QFileInfo info(strRuta);
    const QString nombre = info.fileName();
    const int punto = nombre.lastIndexOf(u'.');
    const QString base = punto > 0 ? nombre.left(punto) : nombre;
    return strRuta.left(strRuta.size() - nombre.size()) + base + strExtension;
}

QString frmCrearPlantilla::strRutaOpciones(const QString& strPlantilla)
{
    return cambiarExtension(strPlantilla, QStringLiteral(".opc"));
}

// The copy sits in the template's folder under the same base name, so templates that differ only
// in extension share one copy path.
QString frmCrearPlantilla::strRutaCopia(const QString& strPlantilla)
{
    return cambiarExtension(strPlantilla, QStringLiteral(".bak"));
}

void frmCrearPlantilla::keyPressEvent(QKeyEvent* event)
{
    // The window's own key handling goes first. Keys it takes do not reach QDialog, which would
    // otherwise act on Escape and Enter.
    if (!blnTeclaVentana(event, this))
        QDialog::keyPressEvent(event);
}

void frmCrearPlantilla::reject()
{
    // The question appears only for a modified template whose closing is not yet confirmed, and
    // not when glngMinutosInactivo is -1, where the window closes without waiting for an answer.
    // Anything but Yes returns without calling the base class, so the window stays visible and a
    // close event in progress is ignored.
    if (!m_cierreConfirmado && mblnPlantillaModificada && glngMinutosInactivo != -1
        && MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
        return;
    // Remembered so that a further pass through reject does not ask again.
    m_cierreConfirmado = true;
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// The sample

void frmCrearPlantilla::cmdAbrirFichero_Click()
{
    const QString ruta = FileChooser::current().openFileName(
        {QString(), QStringLiteral("Todos los Archivos (*.*);;TXT (*.txt)"), QStringLiteral("*.*"), QString()});
    // An empty path means the user cancelled; the current sample and the buttons stay as they are.
    if (ruta.isEmpty())
        return;
    m_lblPath->setText(QStringLiteral("Archivo : ") + ruta);
    m_strFichero = ruta;
    try {
        // The path has to be in m_strFichero by now, as the reader takes it from there. If reading
        // fails, the return skips the enabling of the buttons below.
        RellenaSpreadDocumento();
    } catch (const AppError& error) {
        MostrarErrorSecuencial(error);
        return;
    }
    for (QPushButton* b : {m_cmdNuevaLinea, m_cmdAbrirPlantilla, m_cmdGuardarPlantilla, m_cmdOpcionesPlantilla})
        b->setEnabled(true);
}

void frmCrearPlantilla::RellenaSpreadDocumento()
{
    // The grid is blanked before the file is opened, so after a failed open it does not show the
    // previous file's text under the new path.
    m_modelo->setLineas({}, kFilasMuestra);
    QFile archivo(m_strFichero);
    AbrirParaLeer(archivo, QStringLiteral("frmCrearPlantilla.RellenaSpreadDocumento"), ErrorNumber::FileNotFound);
    // Only what the grid shows is read: the file may be large.
    QStringList lineas;
    QByteArray actual;
    // Set after a carriage return, so that a line feed right behind it is skipped as part of the
    // same line end. It lives outside the block loop because the pair may be split between two
    // blocks.
    bool crPendiente = false;
    while (lineas.size() < kFilasMuestra) {
        const QByteArray bloque = archivo.read(64 * 1024);
        if (bloque.isEmpty())
            break;
        for (char c : bloque) {
            // The outer condition is tested only between blocks, and one block can hold far more
            // than 49 lines, so the limit is checked for each byte too.
            if (lineas.size() >= kFilasMuestra)
                break;
            // CR, LF and CR LF each end one line. In "AB\r\nCD\n" the CR stores "AB", the LF after
            // it is skipped, and the last LF stores "CD". Two LFs in a row store an empty line, so
            // the grid's row numbers match the file's lines.
            if (c == '\n' && crPendiente) {
                crPendiente = false;
                continue;
            }
            crPendiente = c == '\r';
            if (c == '\r' || c == '\n') {
                lineas.append(CodePage::fromWindows1252(actual.left(kColumnas)));
                // Bytes past column 150 are read but not kept, so a very long line costs no
                // memory. Windows-1252 uses one byte per character, so cutting by bytes before
                // decoding cannot split a character and byte positions equal grid columns.
                actual.clear();
            } else if (actual.size() < kColumnas) {
                actual.append(c);
            }
        }
    }
    // Keeps a last line that has no line end. A file that does end in one leaves actual empty
    // here, so no extra blank row is added.
    if (lineas.size() < kFilasMuestra && !actual.isEmpty())
        lineas.append(CodePage::fromWindows1252(actual));
    m_modelo->setLineas(lineas, kFilasMuestra);
}

// Only here does a click in the sample set the line number: row index 4 becomes "5". The block
// handler is then called directly because clicking a cell that is already the whole selection
// emits no selection change, yet the labels may hold a tree node's values by then.
void frmCrearPlantilla::sprDocumento_Click()
{
    const QModelIndex actual = m_sprDocumento->currentIndex();
    if (actual.isValid())
        m_lblLinea->setText(QString::number(actual.row() + 1));
    sprDocumento_BlockSelected();
}

// Turns the selected block into a 1-based start column and a width; its rows play no part. Cells
// with column indexes 4 to 9 give c1 = 5 and c2 = 10, so the labels show 5 and 10 - 5 + 1 = 6. An
// empty selection leaves the labels as they are.
void frmCrearPlantilla::sprDocumento_BlockSelected()
{
    const QItemSelection seleccion = m_sprDocumento->selectionModel()->selection();
    if (seleccion.isEmpty())
        return;
    // The limits start at the opposite ends, the highest column and zero, so the first range
    // replaces both.
    int c1 = kColumnas;
    int c2 = 0;
    for (const QItemSelectionRange& rango : seleccion) {
        c1 = std::min(c1, rango.left() + 1);
        c2 = std::max(c2, rango.right() + 1);
    }
    m_lbldesde->setText(QString::number(c1));
    m_lblTamanoLinea->setText(QString::number(c2 - c1 + 1));
}

// ---------------------------------------------------------------------------------------------
// The opener

void AbrirCrearPlantilla(QWidget* parent)
{
    // exec runs its own event loop, during which the parent may be destroyed and take the dialog
    // with it. The QPointer then becomes null and the delete does nothing, instead of freeing the
    // dialog twice.
    QPointer<frmCrearPlantilla> frm = new frmCrearPlantilla(parent);
    frm->exec();
    delete frm.data();
}
