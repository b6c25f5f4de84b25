/*
 * Shows the progress and the log of an import in one window that lives from its first use until it
 * is closed. Importers write to it through the ImportacionSink methods, which append lines, filter
 * texts, let the window repaint and show messages. It is first shown without modality at a fixed
 * height, then MostrarModal() hides it, fits it to the log and runs it as a dialog. Every close
 * passes through done(), which unloads the window, so no caller should use its pointer after the
 * modal call.
 */
#include "imports/frmImportando.h"

#include "core/Globales.h"
#include "core/ui/CajaIncidencias.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroVentana.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/VentanaUnica.h"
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
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The window's width; its height follows the log it shows.
constexpr int kAncho = 400;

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
    // Registers the compiled-in resources by hand, which is needed when they are linked from a
    // static library. Without it the ":/imports/" picture could not be found there.
    Q_INIT_RESOURCE(imports);
}

frmImportando* frmImportando::instancia()
{
    // The constructor is private; the lambda may call it because it is written inside a member
    // function.
    return VentanaUnica<frmImportando>::cargar([] { return new frmImportando; });
}

frmImportando* frmImportando::cargado()
{
    return VentanaUnica<frmImportando>::cargada();
}

frmImportando::frmImportando(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Must come before rutaAnimacion() is used below, since that may answer with a resource path.
    iniciarRecursos();
    setObjectName(QStringLiteral("frmImportando"));
    setWindowTitle(QStringLiteral("Importación de ficheros"));

    // While an import runs
    m_fraImportando = crearMarco(this, QStringLiteral("fraImportando"));
    m_Label1 = crearEtiqueta(m_fraImportando, QStringLiteral("Label1"), nullptr, nullptr, QStringLiteral("Importando Datos ..."));
    QFont grande = m_Label1->font();
    grande.setPointSize(12);
    grande.setBold(true);
    m_Label1->setFont(grande);
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Gif89a1 = crearEtiqueta(m_fraImportando, QStringLiteral("Gif89a1"));
    m_Gif89a1->setAlignment(Qt::AlignCenter);
    m_Gif89a1->setFixedSize(272, 44);
    // The movie belongs to the label and is destroyed with it. It does not play yet: showEvent()
    // starts it.
    m_movie = new QMovie(rutaAnimacion(), QByteArray(), m_Gif89a1);
    m_movie->setCacheMode(QMovie::CacheAll);
    m_Gif89a1->setMovie(m_movie);
    auto* importando = new QVBoxLayout(m_fraImportando);
    importando->setContentsMargins(10, 12, 10, 10);
    importando->addWidget(m_Label1);
    importando->addSpacing(6);
    importando->addWidget(m_Gif89a1, 0, Qt::AlignHCenter);

    // Once the imports have finished; it lies over the other frame when both are visible.
    m_fraImpFinalizada = crearMarco(this, QStringLiteral("fraImpFinalizada"));
    // Without a filled background the caption and picture of the frame beneath would show through.
    m_fraImpFinalizada->setAutoFillBackground(true);
    auto* Label2 = crearEtiqueta(m_fraImpFinalizada, QStringLiteral("Label2"), nullptr, nullptr, QStringLiteral("Importación finalizada "));
    QFont mayor = Label2->font();
    mayor.setPointSizeF(13.5);
    mayor.setBold(true);
    Label2->setFont(mayor);
    Label2->setAlignment(Qt::AlignCenter);
    auto* finalizada = new QVBoxLayout(m_fraImpFinalizada);
    finalizada->addWidget(Label2);
    // The explicit hide is the state that MostrarModal() later reads as "not finished".
    m_fraImpFinalizada->setVisible(false);

    m_txtIncidencias = crearCajaIncidencias(this, QStringLiteral("txtIncidencias"));

    m_cmdAceptar = crearBotonTexto(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"));
    // The only button: Enter closes the window once the import has finished.
    m_cmdAceptar->setDefault(true);

    auto* marcos = new QGridLayout;
    marcos->setContentsMargins(40, 0, 40, 0);
    marcos->addWidget(m_fraImportando, 0, 0);
    // Both frames share one grid cell, so switching between them does not move the log below.
    marcos->addWidget(m_fraImpFinalizada, 0, 0);
    auto* botones = crearFilaBotones({m_cmdAceptar});
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 4, 8, 8);
    principal->setSpacing(8);
    principal->addLayout(marcos);
    principal->addWidget(m_txtIncidencias, 1);
    principal->addLayout(botones);
    // The height while an import runs; ajustarAlContenido() replaces it once the log is complete.
    setFixedSize(kAncho, 320);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    CentrarFormulario(this);
    // Comes last, when the window is fully built, because a missing filter file brings up a
    // message.
    CargarFiltroVentana(this, m_filtro);
}

frmImportando::~frmImportando()
{
    // Descargar() has normally done this already; it is repeated for a window destroyed by another
    // route.
    VentanaUnica<frmImportando>::olvidar(this);
}

// The text is kept twice: unchanged in m_strIncidencias, which callers read back, and in the box
// for display.
void frmImportando::AnadirIncidencia(const QString& texto)
{
    m_strIncidencias += texto;
    AnadirTextoIncidencias(m_txtIncidencias, texto, m_crPendiente);
}

// The choice of heading uses isHidden(), the frame's own state. isVisible() would not do, because
// it is false for every child while the window itself is hidden.
void frmImportando::MostrarModal()
{
    // A change of modality has no effect on a window already on screen, so it is hidden before
    // exec() shows it again.
    if (isVisible())
        hide();
    // One layout wherever the imports ran: once finished, its heading alone over the log.
    m_fraImportando->setVisible(m_fraImpFinalizada->isHidden());
    ajustarAlContenido();
    exec();
}

// Estimates the height of the wrapped log, gives the box that height and lets the layout work out
// the rest. If the result exceeds the screen, the excess is taken from the box.
void frmImportando::ajustarAlContenido()
{
    // The log's lines as the box wraps them, at the box's width in this window.
    const QFontMetrics metricas(m_txtIncidencias->font());
    const int margenes = 2 * (m_txtIncidencias->frameWidth() + qRound(m_txtIncidencias->document()->documentMargin()));
    // The scroll bar's width is always taken off, so the line count still holds when the bar
    // appears.
    const int anchoTexto =
        kAncho - layout()->contentsMargins().left() - layout()->contentsMargins().right() - margenes
        - m_txtIncidencias->verticalScrollBar()->sizeHint().width();
    int lineas = 0;
    // Rounds up to whole lines per paragraph. With 350 pixels of width, a text of 700 gives 1049 /
    // 350 = 2 lines and one of 701 gives 3; an empty paragraph still takes 1.
    for (QTextBlock bloque = m_txtIncidencias->document()->begin(); bloque.isValid(); bloque = bloque.next())
        lineas += qMax(1, (metricas.horizontalAdvance(bloque.text()) + anchoTexto - 1) / qMax(anchoTexto, 1));
    // One line more than counted is allowed for: 10 lines of 15 pixels with margins of 10 give 11
    // * 15 + 10 = 175.
    const int altoTexto = (lineas + 1) * metricas.lineSpacing() + margenes;

    // The window without the box, at its natural height.
    setMinimumSize(0, 0);
    // Lifts the limits left by the last setFixedSize(), which would otherwise hold the window to
    // its old size.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_txtIncidencias->setFixedHeight(altoTexto);
    layout()->activate();
    int alto = layout()->sizeHint().height();
    // Never beyond the screen: the box then scrolls.
    if (const QScreen* pantalla = screen()) {
        const int disponible = pantalla->availableGeometry().height() - 60;
        if (alto > disponible) {
            // With 980 pixels available, a window of 1200 and a box of 1000, the box becomes 1000
            // - 220 = 780. It never goes below 80, even if the window then stays taller than the
            // space.
            m_txtIncidencias->setFixedHeight(qMax(80, altoTexto - (alto - disponible)));
            layout()->activate();
            alto = layout()->sizeHint().height();
        }
    }
    setFixedSize(kAncho, alto);
    CentrarFormulario(this);
}

void frmImportando::Descargar()
{
    // Forgotten first, so that instancia() loads a new window while this one still waits to be
    // deleted.
    VentanaUnica<frmImportando>::olvidar(this);
    hide();
    // Deletion is put off because this also runs from done(), inside the window's own event
    // handling.
    deleteLater();
}

void frmImportando::done(int resultado)
{
    // The base class hides the window and ends exec() first; the unloading follows.
    QDialog::done(resultado);
    Descargar();
}

void frmImportando::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is shown twice per import, while running and for reading, and the movie restarts
    // each time.
    m_movie->start();
}

void frmImportando::hideEvent(QHideEvent* event)
{
    m_movie->stop();
    QDialog::hideEvent(event);
}

QString frmImportando::FiltrarCaracteres(const QString& texto)
{
    // The filter gets a copy, so the caller's text stays as it was whatever the filter does with
    // its argument.
    QString filtrado = texto;
    return m_filtro.strFiltrarCaracteres(filtrado);
}

void frmImportando::Refrescar()
{
    // While an import holds the thread, the log and the animation move on only through calls like
    // this one. User input stays queued until later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmImportando::Avisar(const QString& texto, int estilo, const QString& titulo)
{
    // The user's answer is dropped, so this suits messages but not questions.
    MsgBox(texto, estilo, titulo);
}
