/*
 * Runs the start-up sequence, asks for user and password, and hands over to the main window or to
 * user administration. Loading the window reads the configuration, opens the database, offers the
 * file imports and fills the user list; a failure sets gblnErrorInicio and the window is not
 * shown. A minute timer counts idle ticks and ends in the countdown and the unattended close-down.
 * Message boxes and modal windows run their own event loops, in which that close-down can destroy
 * this window, so much of the code holds a QPointer to itself and tests it, with
 * blnProgramaFinalizado, before touching members again. The exits share one pattern: unload the
 * window, close the database, remove the mouse watch, finish the program.
 */
#include "logon/frmLogon.h"

#include "imports/ImportacionCatalogos.h"
#include "core/ui/Controles.h"
#include "core/ClassRegistry.h"
#include "core/Configuracion.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/StringTable.h"
#include "core/ui/VentanaUnica.h"
#include "core/BBDDFichero.h"
#include "core/cConexion.h"
#include "users/CUsuariosCtrl.h"
#include "logon/frmUsuarios.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmNuevaPassword.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTituloLogonFallido = QStringLiteral("Usuario/password incorrectos");

// What an administrator's logon opens; while this is empty such a logon only clears the password
// box.
frmLogon::AbrirUsuarios g_abrirUsuarios = frmLogon::abrirUsuariosPorDefecto();
frmLogon::VentanaPrincipal g_ventanaPrincipal;
// Called once the connection is open and before the start-up imports; an empty function is
// skipped.
std::function<void()> g_alAbrirBase;

// The banner over the logon fields.
QPixmap banner(const QSize& size, const QFont& base)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient fondo(0, 0, size.width(), 0);
    fondo.setColorAt(0.0, QColor(0x12, 0x2f, 0x5a));
    fondo.setColorAt(1.0, QColor(0x2f, 0x6b, 0xb0));
    // A new pixmap has undefined contents, so the gradient must cover the whole of it before any
    // text is drawn.
    painter.fillRect(pixmap.rect(), fondo);
    QFont fuente = base;
    // The title is twice the size of the window's font: a base of 9 points gives 18.
    fuente.setPointSizeF(base.pointSizeF() * 2.0);
    fuente.setBold(true);
    painter.setFont(fuente);
    painter.setPen(Qt::white);
    // The margins of 18 pixels on each side leave 344 of the banner's 380 pixels for the text.
    painter.drawText(pixmap.rect().adjusted(18, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, programTitle());
    QFont pie = base;
    pie.setItalic(true);
    painter.setFont(pie);
    painter.setPen(QColor(0xdd, 0xe6, 0xf3));
    painter.drawText(pixmap.rect().adjusted(18, 0, -18, -6), Qt::AlignBottom | Qt::AlignRight,
                     QStringLiteral("Pagos al exterior"));
    return pixmap;
}

QFrame* marco(QWidget* parent, const QString& name, QFrame::Shape forma)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(forma);
    if (forma != QFrame::NoFrame)
        frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

// Builds the controls, layouts and signal connections. No texts are loaded from the database and
// no timer is started here; that is left to Form_Load, which Cargar runs on the finished window.
// CustomizeWindowHint limits the title bar to the hints listed, so there are no minimize or
// maximize buttons.
frmLogon::frmLogon(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("frmLogon"));
    setProperty(kPropiedadTag, QStringLiteral("0832"));
    setModal(false);
    // Without tracking, Qt delivers mouse moves only while a button is held down, and
    // mouseMoveEvent would miss plain movement over the window.
    setMouseTracking(true);

    auto* Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(banner(QSize(380, 64), font()));
    Picture1->setFixedSize(380, 64);

    m_fraInicial = marco(this, QStringLiteral("fraInicial"), QFrame::StyledPanel);
    m_cboUsuario = new QComboBox(m_fraInicial);
    m_cboUsuario->setObjectName(QStringLiteral("cboUsuario"));
    m_cboUsuario->setEditable(false);
    m_cboUsuario->setMinimumWidth(200);
    m_txtPassword = crearCajaPassword(m_fraInicial, QStringLiteral("txtPassword"));
    m_txtPassword->setMaxLength(20);
    auto* Label1 = crearEtiqueta(m_fraInicial, QStringLiteral("Label1"), "0061", m_cboUsuario);
    auto* Label2 = crearEtiqueta(m_fraInicial, QStringLiteral("Label2"), "0093", m_txtPassword);
    auto* campos = new QGridLayout(m_fraInicial);
    campos->setContentsMargins(16, 14, 16, 14);
    campos->setHorizontalSpacing(12);
    campos->setVerticalSpacing(10);
    campos->setColumnStretch(1, 1);
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(m_cboUsuario, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(m_txtPassword, 1, 1);

    m_fraImportar = marco(this, QStringLiteral("fraImportar"), QFrame::NoFrame);
    m_cmdImportar = crearBoton(m_fraImportar, QStringLiteral("cmdImportar"), "0060");
    resaltarAlPasar(m_cmdImportar);
    // A child of the frame only for its lifetime: disabling fraImportar in HabilitarBotones does
    // not stop the timer.
    m_TmrInactividad = new QTimer(m_fraImportar);
    m_TmrInactividad->setObjectName(QStringLiteral("TmrInactividad"));
    // One tick per minute, so glngInactivityTimer compares with glngMinutosInactivo as a number of
    // minutes.
    m_TmrInactividad->setInterval(60000);
    auto* importar = new QHBoxLayout(m_fraImportar);
    importar->setContentsMargins(0, 0, 0, 0);
    importar->addWidget(m_cmdImportar);

    m_fraBotones = marco(this, QStringLiteral("fraBotones"), QFrame::NoFrame);
    m_cmdAceptar = crearBoton(m_fraBotones, QStringLiteral("cmdAceptar"), "0001", false);
    auto* cmdCancelar = crearBoton(m_fraBotones, QStringLiteral("cmdCancelar"), "0002", false);
    auto* botones = new QHBoxLayout(m_fraBotones);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(m_cmdAceptar);
    botones->addWidget(cmdCancelar);

    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(12, 0, 12, 0);
    pie->addWidget(m_fraImportar);
    pie->addStretch(1);
    pie->addWidget(m_fraBotones);

    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(12, 0, 12, 0);
    cuerpo->addWidget(m_fraInicial);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 12);
    principal->setSpacing(12);
    // The layout holds the window at its size hint, so the user cannot resize it and it follows
    // the length of the translated texts.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Picture1);
    principal->addLayout(cuerpo);
    principal->addLayout(pie);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmLogon::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmLogon::cmdCancelar_Click);
    connect(m_cmdImportar, &QPushButton::clicked, this, &frmLogon::cmdImportar_Click);
    // QComboBox emits activated only for a choice made by the user. Selecting an entry from code,
    // as CargarUsuarios and SeleccionarUsuario do, leaves a typed password alone.
    connect(m_cboUsuario, &QComboBox::activated, m_txtPassword, &QLineEdit::clear);
    connect(m_TmrInactividad, &QTimer::timeout, this, &frmLogon::TmrInactividad_Timer);
    new KeyPreview(this, [this](QKeyEvent* event) {
        if (ControlTeclaFormulario(event, this))
            return true;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter logs on only from the list or the password box. With the focus on a button the key
        // is left to that button, so Enter on Cancel does not try a logon.
        if (enter && (focusWidget() == m_cboUsuario || focusWidget() == m_txtPassword)) {
            cmdAceptar_Click();
            return true;
        }
        return false;
    });
}

frmLogon* frmLogon::instancia()
{
    return VentanaUnica<frmLogon>::cargada();
}

frmLogon* frmLogon::Cargar()
{
    VentanaUnica<frmLogon>::cargar(
        [] {
            auto* ventana = new frmLogon;
            // Closing this window must not make Qt quit the application by itself: after a logon
            // it closes while the program goes on, and the real exits go through
            // FinalizarPrograma.
            ventana->setAttribute(Qt::WA_QuitOnClose, false);
            return ventana;
        },
        [](frmLogon& ventana) { ventana.Form_Load(); });
    // None when the idle close-down ended the program during the start-up sequence.
    return VentanaUnica<frmLogon>::cargada();
}

frmLogon* frmLogon::Mostrar()
{
    frmLogon* ventana = Cargar();
    // After a failed start the window stays loaded but hidden; Main sees gblnErrorInicio and
    // unloads it. A null window means that the close-down came first.
    if (ventana && !gblnErrorInicio) {
        ventana->show();
        ventana->activateWindow();
    }
    return ventana;
}

void frmLogon::Descargar()
{
    VentanaUnica<frmLogon>::descargar([](frmLogon& ventana) {
        // Set before close(), because closeEvent reads it to accept at once instead of asking the
        // user.
        ventana.m_descargando = true;
        ventana.m_TmrInactividad->stop();
        ventana.close();
    });
}

void frmLogon::setAbrirUsuarios(AbrirUsuarios abrir)
{
    g_abrirUsuarios = std::move(abrir);
}

void frmLogon::setAlAbrirBase(std::function<void()> alAbrir)
{
    g_alAbrirBase = std::move(alAbrir);
}

void frmLogon::setVentanaPrincipal(VentanaPrincipal ventana)
{
    g_ventanaPrincipal = std::move(ventana);
}

// The default window for administrators: shows frmUsuarios modally and, when it was accepted and
// the program still runs, fills the user list again. The logon window is looked up afresh after
// the showing, since it may have been unloaded meanwhile. Deleting `usuarios` is harmless if the
// window has already gone, because the QPointer is then null.
frmLogon::AbrirUsuarios frmLogon::abrirUsuariosPorDefecto()
{
    return [](QWidget* parent, qint32 idAdministrador) {
        // The idle close-down may delete the window while it is shown.
        QPointer<frmUsuarios> usuarios = new frmUsuarios(parent);
        usuarios->mlngIdAdministrador = idAdministrador;
        const int resultado = usuarios->exec();
        delete usuarios;
        if (resultado == QDialog::Accepted && !blnProgramaFinalizado()) {
            if (frmLogon* logon = frmLogon::instancia())
                logon->CargarUsuarios();
        }
    };
}

// ---------------------------------------------------------------------------------------------
// Load and start-up sequence

bool frmLogon::Form_Load()
{
    gintIdioma = 1;
    m_cmdImportar->setEnabled(true);
    m_fraInicial->setVisible(true);
    // Taken before the start-up sequence, as `this` may no longer exist when blnInicializar
    // returns. The globals written below can still be set in that case; the members cannot.
    const QPointer<frmLogon> self(this);
    const bool blnIniciado = blnInicializar();
    // The start-up asks questions and may show the import window; the idle close-down may have
    // ended the program meanwhile, and this window with it.
    if (!self || blnProgramaFinalizado()) {
        gblnErrorInicio = true;
        return false;
    }
    if (!blnIniciado) {
        m_TmrInactividad->stop();
        gblnErrorInicio = true;
        return false;
    }
    // Starting a timer that already runs begins its interval again, so the first full minute is
    // counted from the end of the start-up, not from the configuration step.
    if (glngInactivityTimer > 0)
        m_TmrInactividad->start();
    else
        m_TmrInactividad->stop();
    // Reached only after a successful start, and with a limit of 0 it installs nothing.
    InstalarGanchoRaton(glngInactivityTimer);
    DetectarFormatoFecha();
    return true;
}

// Runs the start-up steps in order and stops at the first that fails, giving false. The
// configuration comes first because it supplies the last user through strUsuario, and the idle
// limit is tested straight after it. The open connection is needed before the imports, and the
// imports come before the user list so that the list shows users just brought in.
bool frmLogon::blnInicializar()
{
    QString strUsuario;
    if (!blnCargarConfiguracion(strUsuario)) {
        hide();
        return false;
    }
    // The idle watch of this window runs from here on, also while the start-up asks questions.
    if (glngInactivityTimer > 0)
        m_TmrInactividad->start();

    try {
        if (!blnExisteBBDD()) {
            hide();
            return false;
        }
        if (!gobjConexion->openConnection(gstrRutaBBDD)) {
            MsgBox(LoadResString(10603) + kCRLF + LoadResString(10604), Msg::OkOnly | Msg::Critical, windowTitle());
            hide();
            return false;
        }
        // The hook and the imports may let events run, and an idle close-down among them can
        // destroy this window. Each is therefore followed by a test before the next member is
        // used.
        const QPointer<frmLogon> self(this);
        if (g_alAbrirBase)
            g_alAbrirBase();
        if (!self || blnProgramaFinalizado())
            return false;
        ImportarFicherosInicio();
        if (!self || blnProgramaFinalizado())
            return false;
        CargarUsuarios();
        // With no remembered user the first entry stays selected, as CargarUsuarios left it, and
        // the focus is not moved.
        if (!strUsuario.trimmed().isEmpty()) {
            if (CUsuariosCtrl().ExisteUsuario(strUsuario)) {
                SeleccionarUsuario(strUsuario);
                // The user types his password at once: in the list, its first letter would
                // choose another user.
                m_txtPassword->setFocus();
            } else if (m_cboUsuario->count() > 0) {
                m_cboUsuario->setCurrentIndex(0);
            }
        }
        TraducirFormulario(this);
        m_strHelpFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quelmar.chm"));
        // Added to the title that stands after the translation; running this line twice on one
        // window would add the suffix twice.
        setWindowTitle(windowTitle() + QStringLiteral(" ") + LoadResString(11141));
        // The size is settled once the texts are in place, and the centring comes last because it
        // depends on that size.
        adjustSize();
        CentrarFormulario(this);
        return true;
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, programTitle(), error.description(), Msg::OkOnly);
        hide();
        return false;
    }
}

// Clears the temporary path, lets PrepararBBDDInicio do its work and then tests gstrRutaBBDD. An
// empty path, a missing file or a folder of that name gives false, and the start-up ends there.
bool frmLogon::blnExisteBBDD()
{
    gstrRutaTemporal.clear();
    PrepararBBDDInicio();
    const QFileInfo fichero(gstrRutaBBDD);
    return !gstrRutaBBDD.isEmpty() && fichero.exists() && fichero.isFile();
}

// Passes on the idle timer and mblnFaltanFicheros, the flag that Form_Activate reads later. The
// leading :: is needed because the method hides the free function of the same name.
void frmLogon::ImportarFicherosInicio()
{
    // The catalogue files of the bank (currencies, countries, users, offices, favourites) are
    // looked at here, each offered for import when it is new or has changed. It reports its own
    // failures and never stops the start-up sequence.
    ::ImportarFicherosInicio(m_TmrInactividad, mblnFaltanFicheros);
}

void frmLogon::CargarUsuarios()
{
    try {
        m_cboUsuario->clear();
        QStringList codigos = CUsuariosCtrl().CargarCombo();
        // Orders without regard to case, and codes that differ only in case keep the order they
        // were read in: "bob", "Ana", "BOB" becomes "Ana", "bob", "BOB".
        std::stable_sort(codigos.begin(), codigos.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        m_cboUsuario->addItems(codigos);
        // Filling the list drops the earlier selection, so a caller that wants to keep a user must
        // select him again, as cmdImportar_Click does.
        if (m_cboUsuario->count() > 0)
            m_cboUsuario->setCurrentIndex(0);
    } catch (const AppError&) {
        // The list keeps what it holds; the user sees who could be read.
        return;
    }
}

void frmLogon::SeleccionarUsuario(const QString& strCodigo)
{
    // MatchFixedString compares the whole text without regard to case, so " ANA " finds "ana" but
    // "an" does not. A code not found falls back to the first entry, and an empty list is left
    // without a selection.
    const int indice = m_cboUsuario->findText(strCodigo.trimmed(), Qt::MatchFixedString);
    if (indice >= 0)
        m_cboUsuario->setCurrentIndex(indice);
    else if (m_cboUsuario->count() > 0)
        m_cboUsuario->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------------------------
// Activation: the offer of the download page

bool frmLogon::event(QEvent* event)
{
    // The base class handles the event first, so the window is already activated when
    // Form_Activate opens a box over it.
    const bool resultado = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return resultado;
}

// Runs at each activation of the window, but asks about the missing files only while
// mblnFaltanFicheros is set. On Yes it opens the configured address after three tests in order: it
// is not blank, it is a web address, and there is a connection. Each failed test has its own
// message, and nothing is opened.
void frmLogon::Form_Activate()
{
    m_cmdImportar->setEnabled(true);
    m_fraInicial->setVisible(true);
    if (!mblnFaltanFicheros)
        return;
    // Cleared first: the question's box gives the activation back to this window.
    mblnFaltanFicheros = false;
    const int respuesta = MsgBox(LoadResString(11341) + kCRLF + kCRLF + kCRLF + LoadResString(11347) + kCRLF + kCRLF
                                     + gstrRutaImportacion,
                                 Msg::YesNo | Msg::Question, windowTitle());
    if (respuesta != Msg::Yes)
        return;
    if (gstrURLImportacion.trimmed().isEmpty()) {
        MsgBox(LoadResString(11345), Msg::OkOnly | Msg::Information, programTitle());
    } else if (!Desktop::isWebAddress(gstrURLImportacion)) {
        MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, programTitle());
    } else if (Desktop::current().isConnected()) {
        Desktop::current().openUrl(gstrURLImportacion);
    } else {
        MsgBox(LoadResString(11342) + kCRLF + LoadResString(11343), Msg::OkOnly | Msg::Information, LoadResString(11344));
    }
}

// ---------------------------------------------------------------------------------------------
// Logon

void frmLogon::HabilitarBotones(bool blnHabilitar)
{
    // Disabling a frame disables the buttons inside it, so neither logon nor import can be clicked
    // again while a logon is under way.
    m_fraBotones->setEnabled(blnHabilitar);
    m_fraImportar->setEnabled(blnHabilitar);
    if (blnHabilitar)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

// Checks the password, then whether the user is active, then whether he must choose a new
// password. An administrator gets the users window and stays at the logon; any other user sets
// glngIdUsuario and goes on to the main window. Refusals, a cancelled password change and errors
// leave blnConectado false, so the buttons come back and the window waits for another try.
void frmLogon::cmdAceptar_Click()
{
    const QPointer<frmLogon> self(this);
    HabilitarBotones(false);
    // Kept as a copy, because the list may be filled again before the code is used for the last
    // time.
    const QString strCodigo = m_cboUsuario->currentText();
    bool blnConectado = false;
    try {
        CUsuariosCtrl reglas;
        // Spaces at either end of the typed password are dropped before the check.
        if (!reglas.blnLogonCtrl(strCodigo, m_txtPassword->text().trimmed())) {
            unsetCursor();
            MsgBox(LoadResString(10602) + kCRLF + LoadResString(10616), Msg::OkOnly | Msg::Information, kTituloLogonFallido);
        } else {
            // The password window further down opens only when a change is required, since ||
            // stops at the first true operand. Cancelling it makes the whole condition false, so
            // neither the administrator branch nor the connection is reached.
            const qint32 idUsuario = reglas.getIdUsuario(strCodigo);
            if (!reglas.blnActivo(idUsuario)) {
                unsetCursor();
                MsgBox(LoadResString(10601) + kCRLF + LoadResString(10616), Msg::OkOnly | Msg::Information, kTituloLogonFallido);
            } else if (!reglas.blnDebeCambiarPassword(idUsuario) || blnPedirPasswordNueva(idUsuario)) {
                // A user who had to choose a password and cancelled goes no further.
                if (!self || blnProgramaFinalizado())
                    return;
                if (reglas.blnAdministrador(idUsuario)) {
                    unsetCursor();
                    if (g_abrirUsuarios)
                        g_abrirUsuarios(this, idUsuario);
                    // Whoever comes to this window next must type the password again.
                    if (self)
                        m_txtPassword->clear();
                } else {
                    glngIdUsuario = idUsuario;
                    blnConectado = true;
                }
            }
        }
    } catch (const AppError& error) {
        if (self && !blnProgramaFinalizado())
            MsgBox(LoadResString(10835) + kCRLF + error.description(), Msg::OkOnly, programTitle());
    }
    // The idle close-down may have ended the program while a window was open.
    if (!self || blnProgramaFinalizado())
        return;
    HabilitarBotones(true);
    if (!blnConectado)
        return;
    // The order of these steps matters. The main window is shown before this one is unloaded.
    // Descargar leads to closeEvent, which removes the mouse watch, so the watch is installed
    // again only afterwards; with the last two calls swapped, the main window would run without
    // it.
    GuardarUltimoUsuario(strCodigo);
    if (g_ventanaPrincipal.mostrar)
        g_ventanaPrincipal.mostrar();
    Descargar();
    InstalarGanchoRaton(glngInactivityTimer);
}

bool frmLogon::blnPedirPasswordNueva(qint32 idUsuario)
{
    unsetCursor();
    const QPointer<frmNuevaPassword> ventana = new frmNuevaPassword(idUsuario, this);
    // The dialog deletes itself when exec ends, so it is not deleted here. If it is destroyed
    // while shown, exec gives Rejected and the caller takes that as a cancelled change.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    return ventana->exec() == QDialog::Accepted;
}

// Reached only by users who go on to the main window; an administrator's logon does not change the
// stored value.
void frmLogon::GuardarUltimoUsuario(const QString& strCodigo)
{
    ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("Usuario"), strCodigo);
}

// ---------------------------------------------------------------------------------------------
// Users import button

void frmLogon::cmdImportar_Click()
{
    // Remembered before the import, because CargarUsuarios moves the selection to the first entry.
    // The user is then selected again if he still exists; with a blank code the first entry stays.
    const QString strCodigo = m_cboUsuario->currentText();
    ImportarUsuarios();
    CargarUsuarios();
    if (strCodigo.trimmed().isEmpty())
        return;
    try {
        if (CUsuariosCtrl().ExisteUsuario(strCodigo))
            SeleccionarUsuario(strCodigo);
        else if (m_cboUsuario->count() > 0)
            m_cboUsuario->setCurrentIndex(0);
    } catch (const AppError& error) {
        MsgBox(LoadResString(10835) + kCRLF + error.description(), Msg::OkOnly, programTitle());
    }
}

void frmLogon::ImportarUsuarios()
{
    // The users file the user picks is imported here (users and their payer accounts), with its
    // incidences shown at the end. It reports its own failures.
    ::ImportarUsuarios(m_TmrInactividad);
}

void frmLogon::mouseMoveEvent(QMouseEvent* event)
{
    // Only marks activity; the count itself goes back to 0 at the next tick of the timer.
    gblnActividad = true;
    QDialog::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Exits

void frmLogon::cmdCancelar_Click()
{
    // Leaves without the close question, since Descargar marks the window as being unloaded. The
    // steps after it use only globals and free functions, so they hold even if the window is gone.
    Descargar();
    CerrarConexionYCompactar();
    QuitarGanchoRaton(glngInactivityTimer);
    FinalizarPrograma();
}

void frmLogon::reject()
{
    // Esc and the window system's close requests go through the close question.
    close();
}

// Two ways in. An unload by the program is accepted at once and just removes the mouse watch. A
// close by the user is asked about, and any answer but Yes keeps the window open; Yes runs the
// whole exit from here.
void frmLogon::closeEvent(QCloseEvent* event)
{
    if (m_descargando) {
        QuitarGanchoRaton(glngInactivityTimer);
        event->accept();
        return;
    }
    if (MsgBox(LoadResString(10676), Msg::YesNo | Msg::Question, LoadResString(10675)) != Msg::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Taken out of the single-window record first, as this path releases the window itself.
    VentanaUnica<frmLogon>::olvidar(this);
    m_descargando = true;
    m_TmrInactividad->stop();
    // Deleted later, not now, because the window is still handling its own close event.
    deleteLater();
    CerrarConexionYCompactar();
    QuitarGanchoRaton(glngInactivityTimer);
    FinalizarPrograma();
}

// ---------------------------------------------------------------------------------------------
// Idle watch

void frmLogon::TmrInactividad_Timer()
{
    // Counts the tick before testing it. With a limit of 3, two quiet ticks give 1 and 2, and the
    // third reaches 3 and shows the countdown. Activity marked before any of them puts the count
    // back to 0, and three more quiet ticks are needed.
    ++glngMinutosInactivo;
    if (glngMinutosInactivo < glngInactivityTimer) {
        if (gblnActividad) {
            gblnActividad = false;
            glngMinutosInactivo = 0;
        }
    } else if (gblnActividad) {
        gblnActividad = false;
        glngMinutosInactivo = 0;
    } else {
        const QPointer<frmLogon> self(this);
        // The countdown runs its own event loop; a timer left running would tick inside it and
        // could open a second countdown.
        m_TmrInactividad->stop();
        if (FrmCerrarApp::Mostrar(this) == -1) {
            if (self)
                CierreInactividad();
            return;
        }
        if (!self || blnProgramaFinalizado())
            return;
        // After Cancel the count is already 0. After Esc it is unchanged but activity is marked:
        // with a limit of 3 the next tick makes it 4, finds the mark and sets it to 0.
        m_TmrInactividad->start();
    }
    if (glngInactivityTimer - glngMinutosInactivo == 1)
        m_TmrInactividad->setInterval(32700);
}

void frmLogon::DescargarFormularios()
{
    FrmCerrarApp::Descargar();
    // This window is left out because CierreInactividad is still running on it and unloads it
    // itself.
    DescargarVentanas({this});
}

// Closes the program with no question. The other windows are hidden first, and their modal
// showings return only after this method has ended, when blnProgramaFinalizado is already true and
// stops their callers. After Descargar no member is used, as the window may be gone.
void frmLogon::CierreInactividad()
{
    DescargarFormularios();
    CerrarConexionYCompactar();
    Descargar();
    if (g_ventanaPrincipal.descargar)
        g_ventanaPrincipal.descargar();
    QuitarGanchoRaton(glngInactivityTimer);
    FinalizarPrograma();
}
