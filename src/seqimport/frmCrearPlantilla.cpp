#include "seqimport/frmCrearPlantilla.h"

#include "core/CarpetaInstalacion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/SinEspacio.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ControlesDisenador.h"
#include "seqimport/FicheroDisenador.h"
#include "seqimport/frmCampo.h"
#include "seqimport/frmLineas.h"
#include "seqimport/frmOpcImport.h"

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
#include <QSet>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kColumnas = 150;
constexpr int kFilasMuestra = 49;
constexpr int kFilasVacias = 99;
constexpr int kRolClave = Qt::UserRole;
constexpr int kRolImagen = Qt::UserRole + 1;
constexpr int kRolSecuencia = Qt::UserRole + 2;

QString titulo()
{
    return LoadResString(11000);
}

int numero(const QString& strTexto)
{
    bool ok = false;
    const int n = strTexto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The pictures of the node images: a line or table, a field, an associated field, a long field
// with an odd number of associations.
QIcon icono(int intImagen)
{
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

QLabel* etiquetaValor(QWidget* padre, const char* nombre)
{
    QLabel* lbl = crearEtiqueta(padre, QString::fromUtf8(nombre));
    lbl->setFrameShape(QFrame::StyledPanel);
    lbl->setFrameShadow(QFrame::Sunken);
    lbl->setMinimumWidth(intAnchoCaracteres(lbl, 6));
    lbl->setTextInteractionFlags(Qt::NoTextInteraction);
    return lbl;
}

// Copies a file into place through a temporary file in the target's folder.
void copiarArchivo(const QString& strOrigen, const QString& strDestino, const QString& strFuente)
{
    QFile origen(strOrigen);
    if (!origen.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, strFuente, origen.errorString());
    EscribirArchivoEntero(strDestino, origen.readAll(), strFuente);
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

    void setLineas(QStringList lineas, int filas)
    {
        beginResetModel();
        m_lineas = std::move(lineas);
        m_filas = filas;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_filas; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnas; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_lineas.size())
            return {};
        const QString& linea = m_lineas.at(index.row());
        return index.column() < linea.size() ? QVariant(QString(linea.at(index.column()))) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QStringList m_lineas;
    int m_filas = kFilasVacias;
};

frmCrearPlantilla::frmCrearPlantilla(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCrearPlantilla"));
    setWindowTitle(QStringLiteral("Definir Plantilla de Importación Secuencial"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
    connect(m_sprDocumento->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmCrearPlantilla::sprDocumento_BlockSelected);
    SinEspacio::instalar(this);
    setFixedSize(sizeHint());
    CentrarFormulario(this);
}

frmCrearPlantilla::~frmCrearPlantilla() = default;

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
    m_modelo = new ModeloMuestra(m_sprDocumento);
    m_sprDocumento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sprDocumento->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_sprDocumento->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_sprDocumento->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sprDocumento->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_sprDocumento->horizontalHeader()->setDefaultSectionSize(24);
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

    for (QPushButton* b : {m_cmdNuevaLinea, m_cmdAbrirPlantilla, m_cmdGuardarPlantilla, m_cmdOpcionesPlantilla,
                           m_cmdBorrar, m_cmdModificar, m_cmdAltaCampo, m_cmdAsociar, m_cmdDesasociar})
        b->setEnabled(false);

    connect(m_cmdAbrirFichero, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAbrirFichero_Click);
    connect(m_cmdAbrirPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdAbrirPlantilla_Click);
    connect(m_cmdOpcionesPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdOpcionesPlantilla_Click);
    connect(m_cmdGuardarPlantilla, &QPushButton::clicked, this, &frmCrearPlantilla::cmdGuardarPlantilla_Click);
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

void frmCrearPlantilla::setImagen(QTreeWidgetItem* nodo, int intImagen) const
{
    static const QIcon iconos[] = {icono(1), icono(2), icono(3), icono(5)};
    nodo->setData(0, kRolImagen, intImagen);
    const int i = intImagen == ImagenNodo::Largo ? 3 : qBound(0, intImagen - 1, 2);
    nodo->setIcon(0, iconos[i]);
}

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

QTreeWidgetItem* frmCrearPlantilla::nodoPorClave(const QTreeWidget* arbol, const QString& strClave) const
{
    for (QTreeWidgetItem* nodo : nodos(arbol)) {
        if (clave(nodo) == strClave)
            return nodo;
    }
    return nullptr;
}

bool frmCrearPlantilla::blnClaveOcupada(const QString& strClave, const QList<const QTreeWidgetItem*>& excepto) const
{
    for (const QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (clave(nodo) == strClave && !excepto.contains(nodo))
            return true;
    }
    return false;
}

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
    mintNivelLineas = 0;
    mintNivelCampos = 0;
}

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

void frmCrearPlantilla::BotonesEdicion(bool blnActivos)
{
    m_cmdBorrar->setEnabled(blnActivos);
    m_cmdModificar->setEnabled(blnActivos);
    m_cmdAltaCampo->setEnabled(blnActivos);
}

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

void frmCrearPlantilla::MostrarDatos(const QString& strDescripcion, const QString& strValor, const QString& strDesde,
                                     const QString& strTamano)
{
    m_lblDescripcion->setText(strDescripcion);
    m_lblValor->setText(strValor);
    m_lbldesde->setText(strDesde);
    m_lblTamanoLinea->setText(strTamano);
}

void frmCrearPlantilla::MostrarDatosCampo(const DatosCampo& datos)
{
    m_lblDescripcion->setText(datos.descripcion);
    m_lblLinea->setText(datos.linea);
    m_lbldesde->setText(datos.desde);
    m_lblTamanoLinea->setText(datos.tamano);
    m_lblTipoLinea->setText(datos.tipo);
}

QString frmCrearPlantilla::strRutaOpcionesTrabajo()
{
    return QDir(strCarpetaInstalacion()).filePath(QStringLiteral("tmp.opc"));
}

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

QString frmCrearPlantilla::strRutaCopia(const QString& strPlantilla)
{
    return cambiarExtension(strPlantilla, QStringLiteral(".bak"));
}

void frmCrearPlantilla::MostrarErrorSecuencial(const AppError& error)
{
    if (error.number() == ErrorNumber::CancelPressed)
        return;
    MsgBox(LoadResString(11066) + QString::number(error.number()) + u' ' + LoadResString(11007) + u' '
               + error.description(),
           Msg::Information, titulo());
}

void frmCrearPlantilla::keyPressEvent(QKeyEvent* event)
{
    if (!blnTeclaVentana(event, this))
        QDialog::keyPressEvent(event);
}

void frmCrearPlantilla::reject()
{
    if (!m_cierreConfirmado && mblnPlantillaModificada && glngMinutosInactivo != -1
        && MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
        return;
    m_cierreConfirmado = true;
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// The sample

void frmCrearPlantilla::cmdAbrirFichero_Click()
{
    const QString ruta = FileChooser::current().openFileName(
        {QString(), QStringLiteral("Todos los Archivos (*.*);;TXT (*.txt)"), QStringLiteral("*.*"), QString()});
    if (ruta.isEmpty() || ruta == QLatin1String("*.*") || ruta == QLatin1String("*.txt"))
        return;
    m_lblPath->setText(QStringLiteral("Archivo : ") + ruta);
    m_strFichero = ruta;
    try {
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
    m_modelo->setLineas({}, kFilasMuestra);
    QFile archivo(m_strFichero);
    if (!archivo.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("frmCrearPlantilla.RellenaSpreadDocumento"),
                       archivo.errorString());
    // Only what the grid shows is read: the file may be large.
    QStringList lineas;
    QByteArray actual;
    bool crPendiente = false;
    while (lineas.size() < kFilasMuestra) {
        const QByteArray bloque = archivo.read(64 * 1024);
        if (bloque.isEmpty())
            break;
        for (char c : bloque) {
            if (lineas.size() >= kFilasMuestra)
                break;
            if (c == '\n' && crPendiente) {
                crPendiente = false;
                continue;
            }
            crPendiente = c == '\r';
            if (c == '\r' || c == '\n') {
                lineas.append(CodePage::fromWindows1252(actual.left(kColumnas)));
                actual.clear();
            } else if (actual.size() < kColumnas) {
                actual.append(c);
            }
        }
    }
    if (lineas.size() < kFilasMuestra && !actual.isEmpty())
        lineas.append(CodePage::fromWindows1252(actual));
    m_modelo->setLineas(lineas, kFilasMuestra);
}

void frmCrearPlantilla::sprDocumento_Click()
{
    const QModelIndex actual = m_sprDocumento->currentIndex();
    if (actual.isValid())
        m_lblLinea->setText(QString::number(actual.row() + 1));
    sprDocumento_BlockSelected();
}

void frmCrearPlantilla::sprDocumento_BlockSelected()
{
    const QItemSelection seleccion = m_sprDocumento->selectionModel()->selection();
    if (seleccion.isEmpty())
        return;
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
// The catalogue

void frmCrearPlantilla::RellenatrwCampos()
{
    m_trwCampos->clear();
    std::vector<NodoCatalogo> lista;
    try {
        if (!gdbBaseDatos)
            throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("frmCrearPlantilla.RellenatrwCampos"),
                           QStringLiteral("No hay ninguna base de datos abierta."));
        m_tablas = platform::tableDefs(*gdbBaseDatos);
        CCatalogoCampos::RellenatrwCampos(m_tablas, lista);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::Information, titulo());
    }
    m_catalogo.clear();
    QTreeWidgetItem* tabla = nullptr;
    for (const NodoCatalogo& nodo : lista) {
        if (nodo.clavePadre.isEmpty())
            tabla = nuevoNodo(m_trwCampos, nullptr, nodo.clave, nodo.texto, nodo.imagen);
        else if (tabla)
            nuevoNodo(m_trwCampos, tabla, nodo.clave, nodo.texto, nodo.imagen);
        else
            continue;
        m_catalogo.append(nodo.clavePadre.isEmpty() ? tabla : tabla->child(tabla->childCount() - 1));
    }
}

void frmCrearPlantilla::MostrarTamanoTipo(const QTreeWidgetItem* nodo)
{
    const std::optional<TamanoTipo> tt = CCatalogoCampos::TamanoYTipo(m_tablas, clave(nodo), nodo->text(0));
    if (!tt)
        return;
    m_lblTamano->setText(tt->tamano);
    m_lblTipo->setText(tt->tipo);
}

// ---------------------------------------------------------------------------------------------
// Node clicks and the association buttons

void frmCrearPlantilla::trwLineas_NodeClick(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    mintNivelLineas = intGet_Nivel_Nodo(nodo);
    if (mintNivelLineas != 1) {
        Botones(false, false);
        BotonesEdicion(true);
        ConseguirDatosLinea(nodo);
        return;
    }
    ConseguirDatoscampo(nodo);
    if (imagen(nodo) == ImagenNodo::Asociado) {
        MarcarCampoAsociado(ConseguircampoAsociado(clave(nodo)), QString());
        if (m_trwCampos->currentItem())
            ActivaBoton(nodo, m_trwCampos->currentItem());
    }
    if (mintNivelCampos == 1) {
        if (m_trwCampos->currentItem())
            ActivaBoton(nodo, m_trwCampos->currentItem());
    } else {
        Botones(false, false);
        BotonesEdicion(true);
    }
}

void frmCrearPlantilla::trwLineas_Collapse(QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* actual = m_trwLineas->currentItem();
    if (actual && actual->parent() == nodo)
        m_trwLineas->setCurrentItem(nodo);
    if (intGet_Nivel_Nodo(m_trwLineas->currentItem()) == 0)
        Botones(false, false);
}

void frmCrearPlantilla::trwCampos_Collapse(QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* actual = m_trwCampos->currentItem();
    if (actual && actual->parent() == nodo)
        m_trwCampos->setCurrentItem(nodo);
    if (intGet_Nivel_Nodo(m_trwCampos->currentItem()) == 0)
        Botones(false, false);
}

void frmCrearPlantilla::trwCampos_NodeClick(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    mintNivelCampos = intGet_Nivel_Nodo(nodo);
    if (mintNivelCampos != 1) {
        Botones(false, false);
        m_lblTamano->clear();
        m_lblTipo->clear();
        return;
    }
    MostrarTamanoTipo(nodo);
    if (imagen(nodo) == ImagenNodo::Asociado || imagen(nodo) == ImagenNodo::Largo) {
        const QString texto = nodo->text(0);
        QString primera = texto.mid(texto.indexOf(u':') + 2);
        const int otro = primera.indexOf(u':');
        if (otro >= 0)
            primera = primera.left(otro);
        SeleccionarCampoPlantilla(primera);
        if (m_trwLineas->currentItem())
            ActivaBoton(m_trwLineas->currentItem(), nodo);
    }
    if (mintNivelLineas == 1) {
        if (m_trwLineas->currentItem())
            ActivaBoton(m_trwLineas->currentItem(), nodo);
    } else {
        Botones(false, false);
    }
}

void frmCrearPlantilla::ActivaBoton(QTreeWidgetItem* nodLineas, QTreeWidgetItem* nodCampos)
{
    if (!nodLineas || !nodCampos)
        return;
    const QString texto = nodCampos->text(0);
    const int dosPuntos = texto.indexOf(u':');
    const QString asociados = dosPuntos < 0 ? QString() : texto.mid(dosPuntos + 2);
    const QString campo = nodLineas->text(0).trimmed();
    const int s = numero(m_lblTamano->text());
    if (imagen(nodLineas) == ImagenNodo::Asociado && imagen(nodCampos) == ImagenNodo::Asociado) {
        if (s <= 36) {
            Botones(false, asociados.trimmed().contains(campo));
        } else {
            const int p = asociados.indexOf(u':');
            const QString antes = (p < 0 ? asociados : asociados.left(p)).trimmed();
            const QString despues = p < 0 ? QString() : asociados.mid(p + 1).trimmed();
            if (antes == campo || despues == campo)
                Botones(false, true);
        }
    } else if (imagen(nodLineas) == ImagenNodo::Asociado) {
        Botones(false, imagen(nodCampos) == ImagenNodo::Largo);
    } else {
        Botones(true, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Association

QString frmCrearPlantilla::ConseguircampoAsociado(const QString& strClave) const
{
    return ClavesPlantilla::ConseguircampoAsociado(strClave);
}

bool frmCrearPlantilla::blnCampoDeAsociacion(const QTreeWidgetItem* campo, const QTreeWidgetItem* catalogo) const
{
    const QString asociado = ConseguircampoAsociado(clave(campo));
    const int punto = asociado.indexOf(u'.');
    if (punto < 2)
        return false;
    const QString tabla = asociado.mid(1, punto - 2);
    const int guion = tabla.indexOf(u'-');
    if (guion < 0)
        return false;
    const QString k = clave(catalogo);
    const int asterisco = k.indexOf(u'*');
    return k.contains(tabla.mid(guion)) && (asterisco < 0 ? k : k.mid(asterisco + 1)) == asociado.mid(punto + 1);
}

void frmCrearPlantilla::cmdAsociar_Click()
{
    QTreeWidgetItem* f = m_trwLineas->currentItem();
    QTreeWidgetItem* c = m_trwCampos->currentItem();
    if (intGet_Nivel_Nodo(f) != 1 || intGet_Nivel_Nodo(c) != 1 || imagen(f) == ImagenNodo::Asociado || !f->parent()
        || !c->parent())
        return;
    bool numericoS = false;
    bool numericoT = false;
    const int s = m_lblTamano->text().trimmed().toInt(&numericoS);
    const int t = m_lblTamanoLinea->text().trimmed().toInt(&numericoT);
    if (!numericoS || !numericoT)
        return;
    const QString titulo = LoadResString(11074);
    if (!(t <= s || (t <= s + 1 && c->text(0).contains(QLatin1String("Clave Ordenante"))))) {
        MsgBox(LoadResString(11072) + QStringLiteral("\r\n") + LoadResString(11075), Msg::Information, titulo);
        return;
    }
    const QString tipo = m_lblTipo->text();
    if (tipo.isEmpty() || tipo.left(5).toUpper() != m_lblTipoLinea->text().left(5)) {
        MsgBox(LoadResString(11072) + QStringLiteral("\r\n") + LoadResString(11073), Msg::Information, titulo);
        return;
    }
    m_tiposLinea.Asociar(f->parent()->text(0), c->parent()->text(0));
    setImagen(f, ImagenNodo::Asociado);
    setImagen(c, imagen(c) != ImagenNodo::Largo && s > 36 ? ImagenNodo::Largo : ImagenNodo::Asociado);
    setClave(f, clave(f) + u',' + ClavesPlantilla::ConsigueCampo(clave(c)));
    c->setText(0, c->text(0) + QStringLiteral(" : ") + f->text(0));
    Botones(false, true);
    mblnPlantillaModificada = true;
}

void frmCrearPlantilla::cmdDesasociar_Click()
{
    QTreeWidgetItem* f = m_trwLineas->currentItem();
    QTreeWidgetItem* c = m_trwCampos->currentItem();
    if (intGet_Nivel_Nodo(f) != 1 || intGet_Nivel_Nodo(c) != 1 || imagen(f) != ImagenNodo::Asociado || !f->parent()
        || !c->parent() || !blnCampoDeAsociacion(f, c))
        return;
    const QString texto = c->text(0);
    const int n = ClavesPlantilla::ContarDosPuntos(texto);
    if (n < 1)
        return;
    m_tiposLinea.Desasociar(f->parent()->text(0), c->parent()->text(0));
    setImagen(f, ImagenNodo::Campo);
    setClave(f, ClavesPlantilla::QuitaCampo(clave(f)));
    if (n == 1) {
        setImagen(c, ImagenNodo::Campo);
        c->setText(0, texto.left(texto.indexOf(u':') - 1));
    } else {
        setImagen(c, numero(m_lblTamano->text()) > 36 ? (n % 2 == 0 ? ImagenNodo::Largo : ImagenNodo::Asociado)
                                                      : ImagenNodo::Asociado);
        const QString descripcion = f->text(0);
        const int p = texto.indexOf(descripcion, texto.indexOf(u':'));
        if (p >= 2)
            c->setText(0, texto.left(p - 2) + texto.mid(p + descripcion.size()).trimmed());
    }
    Botones(true, false);
    mblnPlantillaModificada = true;
}

void frmCrearPlantilla::MarcarCampoAsociado(const QString& strAsociado, const QString& strDescripcion)
{
    const int punto = strAsociado.indexOf(u'.');
    if (punto < 2)
        return;
    const QString tabla = strAsociado.mid(1, punto - 2);
    const int guion = tabla.indexOf(u'-');
    if (guion < 0)
        return;
    const QString coincide = tabla.mid(guion);
    const QString campo = strAsociado.mid(punto + 1);
    for (QTreeWidgetItem* nodo : m_catalogo) {
        const QString k = clave(nodo);
        const int asterisco = k.indexOf(u'*');
        if (!k.contains(coincide) || (asterisco < 0 ? k : k.mid(asterisco + 1)) != campo)
            continue;
        m_trwCampos->setCurrentItem(nodo);
        MostrarTamanoTipo(nodo);
        if (!strDescripcion.isEmpty()) {
            nodo->setText(0, nodo->text(0) + QStringLiteral(" : ") + strDescripcion);
            setImagen(nodo, imagen(nodo) != ImagenNodo::Largo && numero(m_lblTamano->text()) > 36 ? ImagenNodo::Largo
                                                                                               : ImagenNodo::Asociado);
        }
    }
}

void frmCrearPlantilla::SeleccionarCampoPlantilla(const QString& strDescripcion)
{
    QString buscado = strDescripcion;
    const int dosPuntos = buscado.indexOf(u':');
    if (numero(m_lblTamano->text()) > 36 && dosPuntos >= 0)
        buscado = buscado.left(dosPuntos - 1);
    buscado = buscado.trimmed();
    for (QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (imagen(nodo) == ImagenNodo::Asociado && nodo->text(0).trimmed() == buscado) {
            m_trwLineas->setCurrentItem(nodo);
            ConseguirDatoscampo(nodo);
            return;
        }
    }
}

void frmCrearPlantilla::LimpiarPlantilla()
{
    RellenatrwCampos();
    m_trwLineas->clear();
    LimpiaDatosLinea();
    Botones(false, false);
}

// ---------------------------------------------------------------------------------------------
// Lines and fields

void frmCrearPlantilla::ConseguirDatosLinea(const QTreeWidgetItem* nodo)
{
    const QString k = clave(nodo);
    if (!k.isEmpty()) {
        const DatosLinea d = ClavesPlantilla::LeerClaveLinea(k);
        m_lblDescripcion->setText(d.descripcion);
        m_lblValor->setText(d.valor);
        m_lblValor->setEnabled(true);
        m_lbldesde->setText(d.desde);
        m_lblTamanoLinea->setText(d.tamano);
        m_lblValor2->setText(d.valor2);
        m_lblDesde2->setText(d.desde2);
        m_lblTamano2->setText(d.tamano2);
    }
    m_lblTipoLinea->clear();
}

void frmCrearPlantilla::ConseguirDatoscampo(const QTreeWidgetItem* nodo)
{
    for (QLabel* lbl : {m_lblLinea, m_lbldesde, m_lblValor, m_lblTamanoLinea, m_lblDescripcion, m_lblTipoLinea,
                        m_lblValor2, m_lblDesde2, m_lblTamano2})
        lbl->clear();
    const QString k = clave(nodo);
    if (k.isEmpty())
        return;
    const DatosCampo d = ClavesPlantilla::LeerClaveCampo(k);
    m_lblDescripcion->setText(d.descripcion);
    m_lblValor->setText(QStringLiteral("0"));
    m_lblValor->setEnabled(false);
    m_lbldesde->setText(d.desde);
    m_lblTamanoLinea->setText(d.tamano);
    m_lblTipoLinea->setText(d.tipo);
}

bool frmCrearPlantilla::AnadirLineaArbol(const DatosLinea& datos)
{
    const QString k = ClavesPlantilla::ClaveLineaAlta(datos);
    if (blnClaveOcupada(k)) {
        MsgBox(QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    nuevoNodo(m_trwLineas, nullptr, k, datos.descripcion, ImagenNodo::Linea);
    return true;
}

bool frmCrearPlantilla::ModificarLineaArbol(const DatosLinea& datos)
{
    QTreeWidgetItem* linea = m_trwLineas->currentItem();
    if (!linea)
        return false;
    const QString k = ClavesPlantilla::ClaveLineaModificacion(datos);
    // The line and its fields take new keys: none may be another node's.
    QList<const QTreeWidgetItem*> propios{linea};
    for (int i = 0; i < linea->childCount(); ++i)
        propios.append(linea->child(i));
    bool ocupada = blnClaveOcupada(k, propios);
    for (int i = 0; i < linea->childCount() && !ocupada; ++i) {
        const QTreeWidgetItem* campo = linea->child(i);
        if (clave(campo).trimmed().isEmpty())
            continue;
        DatosCampo d = ClavesPlantilla::LeerClaveCampo(clave(campo));
        d.descripcionLinea = datos.descripcion;
        d.linea = m_lblLinea->text();
        ocupada = blnClaveOcupada(ClavesPlantilla::ClaveCampo(d), propios);
    }
    if (ocupada) {
        MsgBox(QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    if (linea->text(0) != datos.descripcion)
        m_tiposLinea.Renombrar(linea->text(0), datos.descripcion);
    setClave(linea, k);
    linea->setText(0, datos.descripcion);
    RefrescaDatosCampo(k, datos.descripcion);
    return true;
}

bool frmCrearPlantilla::AnadirCampoArbol(const QString& strClaveLinea, const DatosCampo& datos)
{
    const QString k = ClavesPlantilla::ClaveCampo(datos);
    if (blnClaveOcupada(k)) {
        MsgBox(QStringLiteral("El Campo no se puede añadir, porque ya existe un campo con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    QTreeWidgetItem* linea = nodoPorClave(m_trwLineas, strClaveLinea);
    if (!linea || intGet_Nivel_Nodo(linea) != 0)
        return false;
    nuevoNodo(m_trwLineas, linea, k, datos.descripcion, ImagenNodo::Campo);
    linea->setExpanded(true);
    return true;
}

bool frmCrearPlantilla::ModificarCampoArbol(const DatosCampo& datos, QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* campo = nodo ? nodo : m_trwLineas->currentItem();
    if (!campo)
        return false;
    const QString k = ClavesPlantilla::ClaveCampo(datos);
    if (blnClaveOcupada(k, {campo})) {
        MsgBox(QStringLiteral("El Campo no se puede añadir, porque ya existe un campo con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    setClave(campo, k);
    campo->setText(0, datos.descripcion);
    return true;
}

void frmCrearPlantilla::RefrescaDatosCampo(const QString& strClaveLinea, const QString& strDescLinea)
{
    for (QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (intGet_Nivel_Nodo(nodo) != 1 || !nodo->parent() || clave(nodo->parent()) != strClaveLinea
            || clave(nodo).trimmed().isEmpty())
            continue;
        DatosCampo d = ClavesPlantilla::LeerClaveCampo(clave(nodo));
        d.descripcionLinea = strDescLinea;
        d.linea = m_lblLinea->text();
        setClave(nodo, ClavesPlantilla::ClaveCampo(d));
        nodo->setText(0, d.descripcion);
    }
}

void frmCrearPlantilla::EnviaDatoslinea(frmLineas& frm)
{
    const QString k = clave(m_trwLineas->currentItem());
    if (k.trimmed().isEmpty())
        return;
    frm.Rellenar(ClavesPlantilla::LeerClaveLinea(k));
}

void frmCrearPlantilla::EnviaDatosCampo(frmCampo& frm)
{
    QTreeWidgetItem* campo = m_trwLineas->currentItem();
    if (!campo || !campo->parent())
        return;
    frm.setClaveLinea(clave(campo->parent()));
    const QString k = clave(campo);
    if (k.trimmed().isEmpty())
        return;
    const DatosCampo d = ClavesPlantilla::LeerClaveCampo(k);
    frm.Rellenar(d);
    if (d.asociado.contains(u'[') && !d.asociado.trimmed().isEmpty()) {
        frm.setAsociado(d.asociado);
        // The field is free of its association while the dialog is open; the catalogue field of
        // the association is the one selected, so that closing the dialog associates them again.
        MarcarCampoAsociado(d.asociado, QString());
        cmdDesasociar_Click();
    }
}

void frmCrearPlantilla::cmdNuevaLinea_Click()
{
    QPointer<frmLineas> frm = new frmLineas(*this, this);
    frm->intModo = 1;
    frm->exec();
    delete frm.data();
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdAltaCampo_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    QTreeWidgetItem* linea = intGet_Nivel_Nodo(nodo) == 1 && nodo->parent() ? nodo->parent() : nodo;
    QPointer<frmCampo> frm = new frmCampo(*this, this);
    frm->setClaveLinea(clave(linea));
    frm->setLinea(linea->text(0));
    frm->intModo = 1;
    frm->exec();
    delete frm.data();
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdModificar_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    mintNivelLineas = intGet_Nivel_Nodo(nodo);
    if (mintNivelLineas == 1 && nodo->parent()) {
        QPointer<frmCampo> frm = new frmCampo(*this, this);
        frm->setClaveLinea(clave(nodo->parent()));
        frm->setLinea(nodo->parent()->text(0));
        EnviaDatosCampo(*frm);
        frm->intModo = 2;
        frm->exec();
        delete frm.data();
    } else {
        QPointer<frmLineas> frm = new frmLineas(*this, this);
        EnviaDatoslinea(*frm);
        frm->intModo = 2;
        frm->exec();
        delete frm.data();
    }
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdBorrar_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    const QString titulo = ::titulo();
    if (intGet_Nivel_Nodo(nodo) == 1) {
        if (imagen(nodo) == ImagenNodo::Asociado) {
            if (MsgBox(QStringLiteral("Este campo está asociado a un campo de la tabla\r\n¿Desea eliminarlo de todas formas?"),
                       Msg::YesNo | Msg::Question, titulo)
                == Msg::Yes) {
                MarcarCampoAsociado(ConseguircampoAsociado(clave(nodo)), QString());
                cmdDesasociar_Click();
                delete nodo;
            }
        } else if (MsgBox(QStringLiteral("¿Desea borrar este campo?"), Msg::YesNo | Msg::Question, titulo) == Msg::Yes) {
            delete nodo;
        }
    } else if (MsgBox(QStringLiteral("¿Desea borrar esta línea?"), Msg::YesNo | Msg::Question, titulo) == Msg::Yes) {
        for (QTreeWidgetItem* campo : nodos(m_trwLineas)) {
            if (campo->parent() == nodo && imagen(campo) == ImagenNodo::Asociado) {
                m_trwLineas->setCurrentItem(campo);
                trwLineas_NodeClick(campo);
                cmdDesasociar_Click();
            }
        }
        delete nodo;
        if (m_trwLineas->topLevelItemCount() > 0) {
            if (!m_trwLineas->currentItem())
                m_trwLineas->setCurrentItem(m_trwLineas->topLevelItem(0));
            trwLineas_NodeClick(m_trwLineas->currentItem());
        } else {
            BotonesEdicion(false);
            Botones(false, false);
        }
    }
    mblnPlantillaModificada = true;
}

// ---------------------------------------------------------------------------------------------
// Templates and options

void frmCrearPlantilla::cmdOpcionesPlantilla_Click()
{
    QPointer<frmOpcImport> frm = new frmOpcImport(this);
    frm->exec();
    delete frm.data();
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdAbrirPlantilla_Click()
{
    if (mblnPlantillaModificada
        && MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
        return;
    QString ruta = FileChooser::current().openFileName(
        {QString(), QStringLiteral("SEC (*.sec)"), QStringLiteral("*.sec"), QString()});
    if (ruta.isEmpty())
        ruta = QStringLiteral("*.sec");
    m_lblPlantilla->setText(QStringLiteral("Plantilla : ") + ruta);
    if (ruta != QLatin1String("*.sec")) {
        try {
            LimpiarPlantilla();
            m_tiposLinea.Reiniciar();
            CargarPlantilla(ruta);
            const QString opciones = strRutaOpciones(ruta);
            if (QFileInfo::exists(opciones))
                copiarArchivo(opciones, strRutaOpcionesTrabajo(), QStringLiteral("frmCrearPlantilla.cmdAbrirPlantilla"));
        } catch (const AppError& error) {
            MostrarErrorSecuencial(error);
            return;
        }
    }
    BotonesEdicion(false);
    Botones(false, false);
}

void frmCrearPlantilla::cmdGuardarPlantilla_Click()
{
    const QString titulo = ::titulo();
    if (!QFileInfo::exists(strRutaOpcionesTrabajo())) {
        MsgBox(LoadResString(11088), Msg::Information, titulo);
        return;
    }
    for (QTreeWidgetItem* nodo : nodos(m_trwCampos)) {
        if (intGet_Nivel_Nodo(nodo) != 1 || !nodo->parent() || imagen(nodo) == ImagenNodo::Asociado)
            continue;
        const QString tabla = nodo->parent()->text(0).toUpper();
        if (tabla == QLatin1String("BENEFICIARIOS") && nodo->text(0) == QLatin1String("* NOMBRE"))
            MsgBox(LoadResString(11089), Msg::Information, titulo);
        else if (tabla == QLatin1String("ORDENES") && nodo->text(0) == QLatin1String("* IMPORTE"))
            MsgBox(QStringLiteral("Es necesario asociar el campo Importe de Talones."), Msg::Information, titulo);
    }
    QString ruta = FileChooser::current().saveFileName(
        {QString(), QStringLiteral("SEC (*.sec)"), QStringLiteral("*.sec"), QString()});
    if (ruta.isEmpty() || ruta == QLatin1String("*.sec")) {
        MsgBox(LoadResString(11080) + QStringLiteral("\r\n") + LoadResString(11081), Msg::Information);
        return;
    }
    if (!ruta.endsWith(QLatin1String(".sec"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".sec");
    try {
        if (!CrearFichero(ruta))
            return;
        copiarArchivo(strRutaOpcionesTrabajo(), strRutaOpciones(ruta), QStringLiteral("frmCrearPlantilla.cmdGuardarPlantilla"));
    } catch (const AppError& error) {
        MostrarErrorSecuencial(error);
        return;
    }
    mblnPlantillaModificada = false;
    m_lblPlantilla->setText(QStringLiteral("Plantilla : ") + ruta);
}

QStringList frmCrearPlantilla::RellenarFichero() const
{
    QStringList lineas{QStringLiteral("[LINEAS]")};
    QList<QTreeWidgetItem*> lineasArbol;
    const QList<QTreeWidgetItem*> todos = nodos(m_trwLineas);
    for (QTreeWidgetItem* nodo : todos) {
        if (intGet_Nivel_Nodo(nodo) != 0)
            continue;
        lineasArbol.append(nodo);
        const FilaTipoLinea fila = m_tiposLinea.ParaFichero(nodo->text(0));
        lineas.append(clave(nodo) + u'/' + fila.tipo + u'<' + fila.contador1 + u'>' + fila.contador2 + u'('
                      + fila.contador3 + u'\\');
    }
    lineas.append(QStringLiteral("[CAMPOS]"));
    QString anterior;
    bool primera = true;
    for (QTreeWidgetItem* linea : lineasArbol) {
        const QString k = clave(linea);
        const QString descripcion = k.left(k.indexOf(u'='));
        if (primera || descripcion != anterior || descripcion.isEmpty())
            lineas.append(u'[' + descripcion + u']');
        primera = false;
        anterior = descripcion;
        for (QTreeWidgetItem* campo : todos) {
            if (campo->parent() == linea && intGet_Nivel_Nodo(campo) == 1) {
                const QString kc = clave(campo);
                lineas.append(kc.mid(kc.indexOf(u'/') + 1));
            }
        }
    }
    return lineas;
}

bool frmCrearPlantilla::CrearFichero(const QString& strNbFichero)
{
    const bool existe = QFileInfo::exists(strNbFichero);
    if (existe
        && MsgBox(LoadResString(11082) + strNbFichero + u' ' + LoadResString(11083) + QStringLiteral("\r\n")
                      + LoadResString(11084),
                  Msg::YesNo | Msg::Question, LoadResString(11085))
            != Msg::Yes)
        return false;
    const QString fuente = QStringLiteral("frmCrearPlantilla.CrearFichero");
    if (existe)
        copiarArchivo(strNbFichero, strRutaCopia(strNbFichero), fuente);
    EscribirLineasPlantilla(strNbFichero, RellenarFichero(), fuente);
    return true;
}

void frmCrearPlantilla::CargarPlantilla(const QString& strRuta)
{
    const QString fuente = QStringLiteral("frmCrearPlantilla.CargarPlantilla");
    const QStringList lineas = LeerLineasPlantilla(strRuta, fuente);
    // The keys already in the tree, and the lines in their order, for the sections.
    QSet<QString> claves;
    QList<QTreeWidgetItem*> lineasLeidas;
    int i = 0;
    int n = 0;
    for (; n < lineas.size(); ++n) {
        QString linea = lineas.at(n);
        if (linea == QLatin1String("[CAMPOS]"))
            break;
        if (linea == QLatin1String("[LINEAS]") || linea.isEmpty())
            continue;
        FilaTipoLinea fila;
        fila.descripcion = linea.left(linea.indexOf(u'='));
        const QString k = ClavesPlantilla::GetTipoLinea(linea);
        const int menor = k.indexOf(u'<');
        const int mayor = k.indexOf(u'>', menor + 1);
        const int parentesis = k.indexOf(u'(', mayor + 1);
        if (menor < 0 || mayor < 0 || parentesis < 0 || !linea.contains(u'='))
            throw AppError(5, fuente, QStringLiteral("Argumento o llamada a procedimiento no válida"));
        fila.tipo = k.left(menor);
        fila.contador1 = k.mid(menor + 1, mayor - menor - 1);
        fila.contador2 = k.mid(mayor + 1, parentesis - mayor - 1);
        fila.contador3 = k.mid(parentesis + 1);
        if (claves.contains(linea))
            throw AppError(35602, fuente, QStringLiteral("La clave no es única en la colección"));
        claves.insert(linea);
        m_tiposLinea.Establecer(i++, fila);
        lineasLeidas.append(nuevoNodo(m_trwLineas, nullptr, linea, fila.descripcion, ImagenNodo::Linea));
    }
    QString seccion;
    QTreeWidgetItem* padre = nullptr;
    for (++n; n < lineas.size(); ++n) {
        const QString& linea = lineas.at(n);
        if (linea.isEmpty() || linea == QLatin1String("[CAMPOS]"))
            continue;
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            seccion = linea.mid(1, linea.size() - 2);
            padre = nullptr;
            for (QTreeWidgetItem* nodo : lineasLeidas) {
                if (nodo->text(0) == seccion) {
                    padre = nodo;
                    break;
                }
            }
            continue;
        }
        CargarCampoArbol(seccion + QStringLiteral("|/") + linea, padre, claves);
    }
    for (int l = 0; l < m_trwLineas->topLevelItemCount(); ++l)
        m_trwLineas->topLevelItem(l)->setExpanded(true);
}

void frmCrearPlantilla::CargarCampoArbol(const QString& strClave, QTreeWidgetItem* linea, QSet<QString>& claves)
{
    if (!linea || !strClave.contains(u'='))
        return;
    if (claves.contains(strClave))
        throw AppError(35602, QStringLiteral("frmCrearPlantilla.CargarCampoArbol"),
                       QStringLiteral("La clave no es única en la colección"));
    claves.insert(strClave);
    const int barra = strClave.indexOf(u'/');
    const QString descripcion = strClave.mid(barra + 1, strClave.indexOf(u'=') - barra - 1);
    const QString asociado = ConseguircampoAsociado(strClave);
    int intImagen = ImagenNodo::Campo;
    if (!asociado.isEmpty()) {
        MarcarCampoAsociado(asociado, descripcion.isEmpty() ? QStringLiteral(" ") : descripcion);
        intImagen = ImagenNodo::Asociado;
    }
    nuevoNodo(m_trwLineas, linea, strClave, descripcion, intImagen);
}

// ---------------------------------------------------------------------------------------------
// The opener

void AbrirCrearPlantilla(QWidget* parent)
{
    QPointer<frmCrearPlantilla> frm = new frmCrearPlantilla(parent);
    frm->exec();
    delete frm.data();
}
