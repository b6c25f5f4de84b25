/*
 * Lets the user create or edit a remesa through its description, in a modal dialog.
 * AbrirMantenimientoRemesas builds the window, sets PIdRemesa and calls Cargar before showing it;
 * id 0 means a new one. Accepting validates, asks for confirmation, saves through CRemesasCtrl and
 * then has the main window reload its tree. Cancelling and closing both pass through
 * blnPuedeCerrar, which asks about typed changes by way of mblnModificado, while m_cerrando keeps
 * a closing already agreed from being questioned again.
 */
#include "orders/FrmMantenimientoRemesas.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "orders/CRemesasCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A key typed into the description: a character, Backspace, Delete, or an editing shortcut that
// changes the text (paste and cut by keyboard, undo, redo).
bool blnTeclaEscribe(const QKeyEvent& tecla)
{
    // These two are tested by key because the text they produce is a control character, which the
    // printable test below would miss. The same holds for Ctrl+V and the other shortcuts.
    if (tecla.key() == Qt::Key_Delete || tecla.key() == Qt::Key_Backspace)
        return true;
    if (!tecla.text().isEmpty() && tecla.text().at(0).isPrint())
        return true;
    return tecla.matches(QKeySequence::Paste) || tecla.matches(QKeySequence::Cut) || tecla.matches(QKeySequence::Undo)
           || tecla.matches(QKeySequence::Redo);
}

} // namespace

FrmMantenimientoRemesas::FrmMantenimientoRemesas(VentanaPrincipal* principal, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_principal(principal)
{
    setObjectName(QStringLiteral("FrmMantenimientoRemesas"));
    setProperty(kPropiedadTag, QStringLiteral("0047"));
    // Qt deletes the dialog when it closes, so AbrirMantenimientoRemesas does not delete it after
    // exec().
    setAttribute(Qt::WA_DeleteOnClose);

    m_TxtDescRemesa = crearCaja(this, QStringLiteral("TxtDescRemesa"), 50, 50);
    auto* LblDescRemesa = crearEtiqueta(this, QStringLiteral("LblDescRemesa"), "0042", m_TxtDescRemesa);
    // Never shown: it carries the id as text, and cmdXAceptar_Click reads it to tell a new remesa
    // from a stored one.
    m_lblIdRemesa = crearEtiqueta(this, QStringLiteral("lblIdRemesa"));
    m_lblIdRemesa->setVisible(false);
    auto* cmdXAceptar = crearBoton(this, QStringLiteral("cmdXAceptar"), "0001");
    auto* cmdXCancelar = crearBoton(this, QStringLiteral("cmdXCancelar"), "0002");

    auto* fila = new QHBoxLayout;
    fila->setSpacing(10);
    fila->addWidget(LblDescRemesa);
    fila->addWidget(m_TxtDescRemesa, 1);
    auto* botones = crearFilaBotones({cmdXAceptar, cmdXCancelar});
    auto* principalCapa = new QVBoxLayout(this);
    principalCapa->setContentsMargins(14, 12, 14, 12);
    principalCapa->setSpacing(12);
    // The user cannot resize the window; its size follows the layout's contents.
    principalCapa->setSizeConstraint(QLayout::SetFixedSize);
    principalCapa->addLayout(fila);
    principalCapa->addLayout(botones);

    connect(cmdXAceptar, &QPushButton::clicked, this, &FrmMantenimientoRemesas::cmdXAceptar_Click);
    aceptarConIntro(this, cmdXAceptar);
    connect(cmdXCancelar, &QPushButton::clicked, this, &FrmMantenimientoRemesas::reject);
    m_TxtDescRemesa->installEventFilter(this);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });
}

// False means the window must not be shown, and the caller then deletes it. Errors are reported
// here and do not leave the method.
bool FrmMantenimientoRemesas::Cargar()
{
    try {
        if (PIdRemesa == 0) {
            LimpiarFormulario(this);
            m_lblIdRemesa->setText(QStringLiteral("0"));
        } else {
            try {
                // A false answer without an error gives up with no message from here.
                if (!CRemesasCtrl().GetRemesa(PIdRemesa, *this))
                    return false;
            } catch (const AppError& error) {
                MostrarErrorYNumero(error, Msg::Exclamation, LoadResString(10047));
                return false;
            }
        }
        // Has its own try so that a failed translation is reported and the window still opens,
        // with its data loaded.
        try {
            TraducirFormulario(this);
        } catch (const AppError& error) {
            MostrarErrorYNumero(error, Msg::Critical, windowTitle());
        }
        setWindowTitle(LoadResString(10047));
        mblnModificado = false;
        // Sized once the captions have their final text, and centred after that because the
        // position depends on the size.
        adjustSize();
        CentrarFormulario(this);
        return true;
    } catch (const AppError& error) {
        MostrarErrorYNumero(error, Msg::Exclamation, windowTitle());
        return false;
    }
}

QString FrmMantenimientoRemesas::lblIdRemesa() const
{
    return m_lblIdRemesa->text();
}

void FrmMantenimientoRemesas::setLblIdRemesa(const QString& caption)
{
    m_lblIdRemesa->setText(caption);
}

QString FrmMantenimientoRemesas::TxtDescRemesa() const
{
    return m_TxtDescRemesa->text();
}

void FrmMantenimientoRemesas::setTxtDescRemesa(const QString& text)
{
    m_TxtDescRemesa->setText(text);
}

// Just watches: the event goes on to the base class, so the key still reaches the box. Text set by
// code sends no key press and does not count as a change.
bool FrmMantenimientoRemesas::eventFilter(QObject* watched, QEvent* event)
{
    // Typing marks the text as changed; a paste with the mouse does not.
    if (watched == m_TxtDescRemesa && event->type() == QEvent::KeyPress && blnTeclaEscribe(*static_cast<QKeyEvent*>(event)))
        mblnModificado = true;
    return QDialog::eventFilter(watched, event);
}

bool FrmMantenimientoRemesas::blnValidarDatos()
{
    const QString titulo = LoadResString(10047);
    if (m_TxtDescRemesa->text().trimmed().isEmpty()) {
        MsgBox(LoadResString(10052), Msg::OkOnly | Msg::Information, titulo);
        // Removes the blanks that made the text fail, leaving the box ready for typing.
        m_TxtDescRemesa->clear();
        m_TxtDescRemesa->setFocus();
        return false;
    }
    // Blanks and doubled apostrophes count, as the description is kept.
    if (strEscapaComillas(m_TxtDescRemesa->text()).size() > 50) {
        // Forty-nine characters with two apostrophes among them count as 51 and are refused.
        MsgBox(LoadResString(10091), Msg::OkOnly | Msg::Information, titulo);
        m_TxtDescRemesa->setFocus();
        return false;
    }
    return true;
}

void FrmMantenimientoRemesas::cmdXAceptar_Click()
{
    if (!blnValidarDatos())
        return;
    if (MsgBox(LoadResString(10092) + QStringLiteral("\r\n") + LoadResString(10051), Msg::YesNo | Msg::Question,
               LoadResString(10047))
        != Msg::Yes)
        return;
    try {
        qint32 lngIdRemesa = 0;
        if (!CRemesasCtrl().UpdateRemesa(*this, &lngIdRemesa))
            return;
        // An empty or non-numeric label also converts to 0 and counts as new.
        const bool blnNueva = m_lblIdRemesa->text().trimmed().toLongLong() == 0;
        if (blnNueva && m_principal)
            m_principal->RemesaCreada(m_TxtDescRemesa->text(), lngIdRemesa);
    } catch (const AppError& error) {
        MostrarErrorYNumero(error, Msg::Exclamation, windowTitle());
        return;
    }
    mblnModificado = false;
    // Copied before accept() so that the code after it reads no member of a dialog marked to be
    // deleted on closing.
    VentanaPrincipal* principal = m_principal;
    const QString titulo = windowTitle();
    m_cerrando = true;
    accept();
    if (principal) {
        // The remesa is already saved and the dialog closed, so an error in the reload is just
        // shown, under the title kept above.
        try {
            principal->RecargarArbol();
        } catch (const AppError& error) {
            MostrarErrorYNumero(error, Msg::Exclamation, titulo);
        }
    }
}

bool FrmMantenimientoRemesas::blnPuedeCerrar()
{
    if (m_cerrando)
        return true;
    // With these two globals in this state the window closes without a question, even if there is
    // typed text to lose.
    if (glngMinutosInactivo == -1 && glngInactivityTimer > 0)
        return true;
    // A description left blank holds nothing to keep, so it closes without asking. Otherwise Yes
    // lets the window close and No keeps it open.
    if (mblnModificado && !m_TxtDescRemesa->text().trimmed().isEmpty()) {
        return MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, LoadResString(11202)) == Msg::Yes;
    }
    return true;
}

// Reached by the cancel button and by Escape, which QDialog turns into a call to reject().
void FrmMantenimientoRemesas::reject()
{
    if (!blnPuedeCerrar())
        return;
    m_cerrando = true;
    QDialog::reject();
}

void FrmMantenimientoRemesas::closeEvent(QCloseEvent* event)
{
    if (!blnPuedeCerrar()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, so without this mark the user would
    // be asked twice.
    m_cerrando = true;
    QDialog::closeEvent(event);
}

void AbrirMantenimientoRemesas(VentanaPrincipal& principal, qint32 PIdRemesa)
{
    const QPointer<FrmMantenimientoRemesas> ventana = new FrmMantenimientoRemesas(&principal, principal.widget());
    // Must come before Cargar, which reads it to choose between an empty form and a stored remesa.
    ventana->PIdRemesa = PIdRemesa;
    if (!ventana->Cargar()) {
        // A window never shown gets no close to delete it, so it is deleted by hand.
        delete ventana.data();
        return;
    }
    ventana->exec();
}
