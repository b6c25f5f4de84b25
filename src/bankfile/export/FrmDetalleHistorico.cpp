/*
 * Shows the content of a send file in a modal dialog. CPreviewBanco reads the file into a
 * ContenidoPreview, Cargar spreads that over the batch list, the order grid and the payer's
 * labels, and trwRemesas_NodeClick then hides the orders of the other batches. The grid keeps the
 * orders of the whole file, and its last column ties each one to its batch. The two free functions
 * at the end create the dialog, read the file under a wait cursor and run the dialog; they differ
 * in how a failed read is handled.
 */
#include "bankfile/export/FrmDetalleHistorico.h"

#include "bankfile/export/CPreviewBanco.h"
#include "core/Globales.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kRolClave = Qt::UserRole + 1;

QLabel* etiquetaValor(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(paleta);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(intAnchoCaracteres(label, 22));
    return label;
}

} // namespace

FrmDetalleHistorico::FrmDetalleHistorico(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmDetalleHistorico"));
    setProperty(kPropiedadTag, QStringLiteral("0685"));

    m_txtArchivo = crearCaja(this, QStringLiteral("txtArchivo"), 32767, 60);
    m_txtArchivo->setReadOnly(true);
    QLabel* LblExtracto = crearEtiqueta(this, QStringLiteral("LblExtracto"), "0687");

    m_trwRemesas = new QTreeWidget(this);
    m_trwRemesas->setObjectName(QStringLiteral("trwRemesas"));
    m_trwRemesas->setHeaderHidden(true);
    m_trwRemesas->setRootIsDecorated(false);
    m_trwRemesas->setFixedWidth(110);

    m_sprOrdenes = new SpreadGrid(this);
    m_sprOrdenes->setObjectName(QStringLiteral("sprOrdenes"));
    // The order must match the Columna enum and the cells that Cargar puts in each row. The last
    // column has no title: it carries the batch that trwRemesas_NodeClick compares.
    m_sprOrdenes->setColumns({
        {QStringLiteral("0073")},
        {QStringLiteral("0686")},
        {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true},
        {QStringLiteral("Divisa")},
        {QStringLiteral("Tipo")},
        {QString(), SpreadCellType::Text, true},
    });
    const QFontMetrics medida = m_sprOrdenes->fontMetrics();
    // Widths for the first five columns, in letters X of the grid's font; the batch column gets
    // none.
    const int anchos[] = {12, 26, 12, 12, 15};
    for (int col = 0; col < 5; ++col)
        m_sprOrdenes->setColumnWidth(col, medida.horizontalAdvance(u'X') * anchos[col]);

    auto* FraOrdeante = new QGroupBox(this);
    FraOrdeante->setObjectName(QStringLiteral("FraOrdeante"));
    QLabel* lblIdOrdenante = crearEtiqueta(FraOrdeante, QStringLiteral("lblIdOrdenante"), "0813");
    QLabel* LblcccO = crearEtiqueta(FraOrdeante, QStringLiteral("LblcccO"), "0814");
    QLabel* LblCFGeneracion = crearEtiqueta(FraOrdeante, QStringLiteral("LblCFGeneracion"), "0684");
    m_LblOrdenante = etiquetaValor(FraOrdeante, QStringLiteral("LblOrdenante"));
    m_LblcccOrdenante = etiquetaValor(FraOrdeante, QStringLiteral("LblcccOrdenante"));
    m_LblFechaGeneracion = etiquetaValor(FraOrdeante, QStringLiteral("LblFechaGeneracion"));

    QPushButton* CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001", false);

    auto* archivo = new QHBoxLayout;
    archivo->addWidget(LblExtracto);
    archivo->addWidget(m_txtArchivo, 1);

    auto* ordenante = new QGridLayout(FraOrdeante);
    ordenante->addWidget(lblIdOrdenante, 0, 0);
    ordenante->addWidget(m_LblOrdenante, 1, 0);
    ordenante->addWidget(LblcccO, 0, 1);
    ordenante->addWidget(m_LblcccOrdenante, 1, 1);
    ordenante->addWidget(LblCFGeneracion, 0, 2);
    ordenante->addWidget(m_LblFechaGeneracion, 1, 2);

    auto* datos = new QHBoxLayout;
    datos->addWidget(m_trwRemesas);
    datos->addWidget(m_sprOrdenes, 1);

    auto* botones = crearFilaBotones({CmdAceptar});

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(archivo);
    principal->addWidget(FraOrdeante);
    principal->addLayout(datos, 1);
    principal->addLayout(botones);
    resize(820, 480);

    connect(m_trwRemesas, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { trwRemesas_NodeClick(item); });
    connect(CmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    aceptarConIntro(this, CmdAceptar);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    // Comes last, because it works on the widgets created above.
    Form_Load();
}

void FrmDetalleHistorico::Form_Load()
{
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->ReanudarInactividad();
    TraducirFormulario(this);
    CentrarFormulario(this);
    m_sprOrdenes->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
}

bool FrmDetalleHistorico::Importacion_global(const QString& strFichero)
{
    // The file is read into a local first, so a failed read leaves the widgets as they were.
    ContenidoPreview contenido;
    if (!CPreviewBanco().Importacion_global(strFichero.trimmed(), contenido))
        return false;
    Cargar(contenido);
    if (m_trwRemesas->topLevelItemCount() > 0)
        trwRemesas_NodeClick(m_trwRemesas->topLevelItem(0));
    return true;
}

void FrmDetalleHistorico::Cargar(const ContenidoPreview& contenido)
{
    m_trwRemesas->clear();
    const QIcon imagen = style()->standardIcon(QStyle::SP_DirIcon);
    QList<QTreeWidgetItem*> nodos;
    nodos.reserve(contenido.nodos.size());
    for (const QString& nodo : contenido.nodos) {
        // The items have no parent until addTopLevelItems hands them to the tree, which owns them
        // from then on.
        auto* item = new QTreeWidgetItem(QStringList{nodo});
        item->setData(0, kRolClave, nodo);
        item->setIcon(0, imagen);
        nodos << item;
    }
    m_trwRemesas->addTopLevelItems(nodos);

    // Without payer data in the file the three labels keep the text they had.
    if (contenido.blnOrdenante) {
        m_LblOrdenante->setText(contenido.LblOrdenante);
        m_LblcccOrdenante->setText(contenido.LblcccOrdenante);
        // In a Qt format a lower-case m means minutes, so the month letters are raised: dd/mm/yyyy
        // becomes dd/MM/yyyy. An empty setting falls back to the short format of the locale.
        const QString formato = QString(gstrFormatoFecha).replace(u'm', u'M');
        m_LblFechaGeneracion->setText(contenido.LblFechaGeneracion.toString(
            formato.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat) : formato));
    }

    std::vector<SpreadRow> filas;
    filas.reserve(contenido.filas.size());
    for (const FilaPreview& fila : contenido.filas) {
        // The rows carry no id. The last cell must hold the same text as the batch's node, or the
        // order would stay hidden for each node clicked.
        filas.push_back({{}, {fila.CifBeneficiario, fila.Nombre, fila.Importe, fila.Divisa, fila.Tipo, fila.Remesa}});
    }
    m_sprOrdenes->load(std::move(filas), SpreadGrid::LoadChoice::FirstRow);
}

void FrmDetalleHistorico::trwRemesas_NodeClick(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painting stops while the rows are hidden or shown one by one. The guard turns it on again
    // and takes off the wait cursor on every way out.
    setUpdatesEnabled(false);
    const auto restaurar = qScopeGuard([this] {
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    m_trwRemesas->setCurrentItem(Node);
    const QString texto = Node->text(0);
    const int filas = m_sprOrdenes->maxRows();
    // The grid's own text() counts rows from 1 and Qt's setRowHidden from 0, hence fila - 1: row 1
    // of the grid is row 0 for Qt. The same call shows the rows of the chosen batch again if an
    // earlier click hid them.
    for (int fila = 1; fila <= filas; ++fila)
        m_sprOrdenes->setRowHidden(fila - 1, m_sprOrdenes->text(ColRemesa, fila) != texto);
}

bool MostrarVisorPagos(QWidget* parent, const QString& strFichero)
{
    // The parent could delete the dialog while exec() runs; the QPointer is then null and the
    // guard's delete does nothing.
    QPointer<FrmDetalleHistorico> visor = new FrmDetalleHistorico(parent);
    const auto liberar = qScopeGuard([&visor] { delete visor; });
    visor->txtArchivo()->setText(strFichero);
    bool blnLeido = false;
    // The error is carried out of the block so that the wait cursor is gone before the message
    // appears.
    std::optional<AppError> fallo;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            blnLeido = visor->Importacion_global(strFichero);
        } catch (const AppError& error) {
            fallo = error;
        }
    }
    if (fallo) {
        MostrarError(*fallo, parent ? parent->window()->windowTitle() : visor->windowTitle());
        return false;
    }
    if (!blnLeido)
        return false;
    visor->exec();
    return true;
}

void MostrarVisorImportacion(QWidget* parent, const QString& strRuta, const QString& strRutaTecleada, bool)
{
    // The file was there when the user asked; it may have gone since.
    if (!QFileInfo::exists(strRuta))
        throw AppError(52, QStringLiteral("FrmImportacion.cmdPreview"), QStringLiteral("Nombre o número de archivo incorrecto"));
    QPointer<FrmDetalleHistorico> visor = new FrmDetalleHistorico(parent);
    const auto liberar = qScopeGuard([&visor] { delete visor; });
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The answer is not looked at, as the viewer opens either way. An AppError passes on to
        // the caller, while the guards restore the cursor and delete the dialog.
        visor->Importacion_global(strRuta);
    }
    visor->txtArchivo()->setText(strRutaTecleada);
    visor->exec();
}
