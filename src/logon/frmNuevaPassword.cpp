/*
 * Builds the window that asks for a new password and passes both typed texts, with the user's id,
 * to CUsuariosCtrl::CambiarPassword. The id comes in through the constructor, so the window is
 * complete, translated and centred as soon as it is built. Keys pass through a KeyPreview before
 * the controls see them, and both Enter and the Accept button end in cmdAceptar_Click. That method
 * closes the window only after a successful change, so an accepted result means that the password
 * was stored.
 */
#include "logon/frmNuevaPassword.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/StringTable.h"
#include "users/CUsuariosCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmNuevaPassword::frmNuevaPassword(qint32 idUsuario, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_idUsuario(idUsuario)
{
    setObjectName(QStringLiteral("frmNuevaPassword"));
    setWindowTitle(QStringLiteral("Cambio de password"));

    auto* lblAviso = new QLabel(QStringLiteral("Su usuario no tiene una password propia.\nIndique la password que usará a partir de ahora."), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    m_txtPassword = crearCajaPassword(this, QStringLiteral("txtPassword"));
    m_txtConfirmar = crearCajaPassword(this, QStringLiteral("txtConfirmar"));
    auto* lblpassword = crearEtiqueta(this, QStringLiteral("lblpassword"), "0066", m_txtPassword);
    auto* lblConfirmar = crearEtiqueta(this, QStringLiteral("lblConfirmar"), "0067", m_txtConfirmar);
    m_cmdAceptar = crearBoton(this, QStringLiteral("cmdAceptar"), "0001", false);
    auto* cmdCancelar = crearBoton(this, QStringLiteral("cmdCancelar"), "0002", false);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(10);
    campos->addWidget(lblpassword, 0, 0);
    campos->addWidget(m_txtPassword, 0, 1);
    campos->addWidget(lblConfirmar, 1, 0);
    campos->addWidget(m_txtConfirmar, 1, 1);
    auto* botones = crearFilaBotones({m_cmdAceptar, cmdCancelar});
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(14, 12, 14, 12);
    principal->setSpacing(12);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(lblAviso);
    principal->addLayout(campos);
    principal->addLayout(botones);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmNuevaPassword::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // In the boxes an apostrophe is dropped and Enter accepts, as in the user window.
    new KeyPreview(this, [this](QKeyEvent* event) {
        // The form-wide keys come first; returning true takes the key, so the box under the cursor
        // does not receive it.
        if (ControlTeclaFormulario(event, this))
            return true;
        // Compares the character produced, not the key, so it holds on any keyboard layout.
        if (event->text() == QLatin1String("'"))
            return true;
        // Key_Return is the main key and Key_Enter the one on the numeric pad. Taking the key here
        // keeps it from QDialog, where Enter can click a default button and run the acceptance a
        // second time.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            cmdAceptar_Click();
            return true;
        }
        return false;
    });

    // Runs once all labels and buttons exist; the size depends on their texts, and the centring on
    // that size.
    TraducirFormulario(this);
    adjustSize();
    CentrarFormulario(this);
    m_txtPassword->setFocus();
}

// There are three outcomes: a refused password puts the focus back in the first box, an error
// shows a message, and both leave the window open for another try; only a stored password reaches
// accept().
void frmNuevaPassword::cmdAceptar_Click()
{
    try {
        // Both texts go as typed; whether they match and are acceptable is judged by
        // CambiarPassword, not here.
        if (!CUsuariosCtrl().CambiarPassword(m_idUsuario, m_txtPassword->text(), m_txtConfirmar->text())) {
            m_txtPassword->setFocus();
            return;
        }
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, LoadResString(10618), LoadResString(10617) + QStringLiteral("\r\n") + error.description(),
                           Msg::OkOnly | Msg::Critical);
        return;
    }
    accept();
}
