#include "imports/frmImportando.h"

#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The picture beside the program, when the installation has one; else the program's own.
QString rutaAnimacion()
{
    const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/Importando.gif");
    return QFileInfo(junto).isFile() ? junto : QStringLiteral(":/imports/Importando.gif");
}

} // namespace

// Outside any namespace, as the resource initialiser must be.
static void iniciarRecursos()
{
    Q_INIT_RESOURCE(imports);
}

QPointer<frmImportando> frmImportando::s_instancia;

frmImportando* frmImportando::instancia()
{
    if (!s_instancia)
        s_instancia = new frmImportando;
    return s_instancia;
}

frmImportando* frmImportando::cargado()
{
    return s_instancia;
}

frmImportando::frmImportando(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    iniciarRecursos();
    setObjectName(QStringLiteral("frmImportando"));
    setWindowTitle(QStringLiteral("Importación de ficheros"));

    // While an import runs
    m_fraImportando = new QGroupBox(this);
    m_fraImportando->setObjectName(QStringLiteral("fraImportando"));
    m_Label1 = new QLabel(QStringLiteral("Importando Datos ..."), m_fraImportando);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    QFont grande = m_Label1->font();
    grande.setPointSize(12);
    grande.setBold(true);
    m_Label1->setFont(grande);
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Gif89a1 = new QLabel(m_fraImportando);
    m_Gif89a1->setObjectName(QStringLiteral("Gif89a1"));
    m_Gif89a1->setAlignment(Qt::AlignCenter);
    m_Gif89a1->setFixedSize(272, 44);
    m_movie = new QMovie(rutaAnimacion(), QByteArray(), m_Gif89a1);
    m_movie->setCacheMode(QMovie::CacheAll);
    m_Gif89a1->setMovie(m_movie);
    auto* importando = new QVBoxLayout(m_fraImportando);
    importando->setContentsMargins(10, 12, 10, 10);
    importando->addWidget(m_Label1);
    importando->addSpacing(6);
    importando->addWidget(m_Gif89a1, 0, Qt::AlignHCenter);

    // Once the imports have finished; it lies over the other frame when both are visible.
    m_fraImpFinalizada = new QGroupBox(this);
    m_fraImpFinalizada->setObjectName(QStringLiteral("fraImpFinalizada"));
    m_fraImpFinalizada->setAutoFillBackground(true);
    auto* Label2 = new QLabel(QStringLiteral("Importación finalizada "), m_fraImpFinalizada);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont mayor = Label2->font();
    mayor.setPointSizeF(13.5);
    mayor.setBold(true);
    Label2->setFont(mayor);
    Label2->setAlignment(Qt::AlignCenter);
    auto* finalizada = new QVBoxLayout(m_fraImpFinalizada);
    finalizada->addWidget(Label2);
    m_fraImpFinalizada->setVisible(false);

    m_txtIncidencias = new QPlainTextEdit(this);
    m_txtIncidencias->setObjectName(QStringLiteral("txtIncidencias"));
    m_txtIncidencias->setReadOnly(true);
    m_txtIncidencias->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtIncidencias->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtIncidencias->setUndoRedoEnabled(false);

    m_cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    m_cmdAceptar->setMinimumWidth(81);
    // The only button: Enter closes the window once the import has finished.
    m_cmdAceptar->setDefault(true);

    // The character filter, kept as the program has always kept it.
    m_cboCaracteres = new QComboBox(this);
    m_cboCaracteres->setObjectName(QStringLiteral("cboCaracteres"));
    m_cboCaracteres->setVisible(false);
    m_lblConversion = new QLabel(this);
    m_lblConversion->setObjectName(QStringLiteral("lblConversion"));
    m_lblConversion->setVisible(false);
    m_lblInvalidos = new QLabel(this);
    m_lblInvalidos->setObjectName(QStringLiteral("lblInvalidos"));
    m_lblInvalidos->setVisible(false);

    auto* marcos = new QGridLayout;
    marcos->setContentsMargins(40, 0, 40, 0);
    marcos->addWidget(m_fraImportando, 0, 0);
    marcos->addWidget(m_fraImpFinalizada, 0, 0);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(m_cmdAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 4, 8, 8);
    principal->setSpacing(8);
    principal->addLayout(marcos);
    principal->addWidget(m_txtIncidencias, 1);
    principal->addLayout(botones);
    setFixedSize(400, 320);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    CentrarFormulario(this);
    cargarFiltro();
}

frmImportando::~frmImportando()
{
    if (s_instancia == this)
        s_instancia = nullptr;
}

void frmImportando::cargarFiltro()
{
    gblnFiltroCaracteres = m_filtro.blnCargarFiltroCaracteres();
    for (const FiltroCaracteres::Elemento& elemento : m_filtro.cboCaracteres())
        m_cboCaracteres->addItem(elemento.texto, elemento.dato);
    m_lblConversion->setText(m_filtro.lblConversion());
    m_lblInvalidos->setText(m_filtro.lblInvalidos());
    if (!gblnFiltroCaracteres)
        MsgBox(QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"),
               Msg::OkOnly | Msg::Information, windowTitle());
}

void frmImportando::AnadirIncidencia(const QString& texto)
{
    m_strIncidencias += texto;
    // The box shows CR LF, LF and CR alike as one line break.
    QString mostrado;
    mostrado.reserve(texto.size());
    for (const QChar c : texto) {
        const bool saltoYaHecho = c == u'\n' && m_crPendiente;
        m_crPendiente = c == u'\r';
        if (saltoYaHecho)
            continue;
        mostrado += c == u'\r' ? QChar(u'\n') : c;
    }
    QTextCursor cursor(m_txtIncidencias->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(mostrado);
    m_txtIncidencias->verticalScrollBar()->setValue(m_txtIncidencias->verticalScrollBar()->maximum());
}

void frmImportando::MostrarModal()
{
    if (isVisible())
        hide();
    exec();
}

void frmImportando::Descargar()
{
    if (s_instancia == this)
        s_instancia = nullptr;
    hide();
    deleteLater();
}

void frmImportando::done(int resultado)
{
    QDialog::done(resultado);
    Descargar();
}

void frmImportando::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_movie->start();
}

void frmImportando::hideEvent(QHideEvent* event)
{
    m_movie->stop();
    QDialog::hideEvent(event);
}

QString frmImportando::FiltrarCaracteres(const QString& texto)
{
    QString filtrado = texto;
    return m_filtro.strFiltrarCaracteres(filtrado);
}

void frmImportando::Refrescar()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmImportando::Avisar(const QString& texto, int estilo, const QString& titulo)
{
    MsgBox(texto, estilo, titulo);
}
