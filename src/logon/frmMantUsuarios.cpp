/*
 * Builds the edit window for one user and carries its contents to and from CUsuariosCtrl in a
 * FormularioUsuario. The caller sets mlngUsuario, mblnCargar and mblnAlta after construction, so
 * nothing is read until the first showEvent, which runs Form_Load and, through it, CargarDatos.
 * Accept, by button or Enter, checks the boxes in cmdAceptar_Click, gathers them with formulario()
 * and saves them in blnGrabarUsuario. The window closes as accepted only when that save returns
 * true; after a refusal or an error it stays open with what was typed.
 */
#include "logon/frmMantUsuarios.h"

#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/MostrarError.h"
#include "core/StringTable.h"
#include "core/ValidaTeclas.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void avisoMantenimiento(const QString& texto)
{
    MsgBox(texto, Msg::OkOnly | Msg::Information, LoadResString(10618));
}

} // namespace

// Only builds the controls. The public variables still have their defaults here, so anything that
// depends on them belongs in Form_Load.
frmMantUsuarios::frmMantUsuarios(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMantUsuarios"));

    m_txtUsuario = crearCaja(this, QStringLiteral("txtUsuario"), 20, 20);
    m_txtPassword = crearCajaPassword(this, QStringLiteral("txtPassword"));
    m_txtConfirmar = crearCajaPassword(this, QStringLiteral("txtConfirmar"));
    m_txtDescripcion = crearCaja(this, QStringLiteral("txtDescripcion"), 30, 30);
    m_chkActivo = new QCheckBox(this);
    m_chkActivo->setObjectName(QStringLiteral("chkActivo"));
    m_chkActivo->setProperty(kPropiedadTag, QStringLiteral("0069"));
    m_chkActivo->setLayoutDirection(Qt::RightToLeft); // its text on the left, as a caption of the box
    // A new user starts as active; CargarDatos replaces this when an existing user is loaded.
    m_chkActivo->setChecked(true);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(10);
    campos->setVerticalSpacing(8);
    campos->addWidget(crearEtiqueta(this, QStringLiteral("lblusuario"), "0061", m_txtUsuario), 0, 0);
    campos->addWidget(m_txtUsuario, 0, 1, Qt::AlignLeft);
    campos->addWidget(crearEtiqueta(this, QStringLiteral("lblpassword"), "0066", m_txtPassword), 1, 0);
    campos->addWidget(m_txtPassword, 1, 1, Qt::AlignLeft);
    campos->addWidget(crearEtiqueta(this, QStringLiteral("lblConfirmar"), "0067", m_txtConfirmar), 2, 0);
    campos->addWidget(m_txtConfirmar, 2, 1, Qt::AlignLeft);
    campos->addWidget(crearEtiqueta(this, QStringLiteral("lblDescripcion"), "0068", m_txtDescripcion), 3, 0);
    campos->addWidget(m_txtDescripcion, 3, 1);
    campos->addWidget(m_chkActivo, 4, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    campos->setColumnStretch(1, 1);

    m_cmdAceptar = crearBoton(this, QStringLiteral("cmdAceptar"), "0001");
    m_cmdCancelar = crearBoton(this, QStringLiteral("cmdCancelar"), "0002");
    auto* botones = crearFilaBotones({m_cmdAceptar, m_cmdCancelar});

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(14, 14, 14, 10);
    principal->setSpacing(14);
    // The layout holds the window at its size hint, so the user cannot resize it and it follows
    // the length of the translated texts.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addLayout(campos);
    principal->addLayout(botones);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmMantUsuarios::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmMantUsuarios::cmdCancelar_Click);
    for (QLineEdit* box : {m_txtUsuario, m_txtPassword, m_txtConfirmar, m_txtDescripcion}) {
        // The filter reports the keys typed in its box, and Enter in any of the four boxes does
        // the same as the Accept button.
        FiltroTeclas* filtro = FiltroTeclas::texto(box, false, true, false);
        connect(filtro, &FiltroTeclas::teclaPulsada, this, [this](int intTecla) {
            if (intTecla == kTeclaEnter)
                cmdAceptar_Click();
        });
    }
}

void frmMantUsuarios::setCodigoHabilitado(bool blnHabilitado)
{
    m_txtUsuario->setEnabled(blnHabilitado);
}

void frmMantUsuarios::showEvent(QShowEvent* event)
{
    if (!m_cargado) {
        // Set before loading, so a later show of the same window neither reads the user again nor
        // overwrites what was typed.
        m_cargado = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

// The order matters: CargarDatos sets the tag of the window itself, so it runs before
// TraducirFormulario; the size is adjusted once the texts are in place, and centring needs the
// final size.
void frmMantUsuarios::Form_Load()
{
    CargarDatos();
    try {
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
    adjustSize();
    CentrarFormulario(this);
    // When a user is changed his code box is disabled and cannot take the focus, so typing starts
    // at the password.
    if (m_txtUsuario->isEnabled())
        m_txtUsuario->setFocus();
    else
        m_txtPassword->setFocus();
}

// Without mblnCargar only the window's tag is set and the boxes stay as the constructor left them.
// When the user cannot be loaded, or reading him fails, the window still opens, with the boxes
// unfilled.
void frmMantUsuarios::CargarDatos()
{
    setProperty(kPropiedadTag, mblnCargar ? QStringLiteral("0817") : QStringLiteral("0816"));
    if (!mblnCargar)
        return;
    try {
        FormularioUsuario form;
        if (!CUsuariosCtrl().CargarFormulario(form, mlngUsuario))
            return;
        m_txtUsuario->setText(form.txtUsuario);
        m_txtPassword->setText(form.txtPassword);
        m_txtConfirmar->setText(form.txtConfirmar);
        m_txtDescripcion->setText(form.txtDescripcion);
        m_chkActivo->setChecked(form.chkActivo);
        // CUsuariosCtrl decides whether the active state may be changed; formulario() hands the
        // same flag back when saving.
        m_chkActivo->setEnabled(form.chkActivoHabilitado);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

FormularioUsuario frmMantUsuarios::formulario() const
{
    FormularioUsuario form;
    form.mlngUsuario = mlngUsuario;
    form.txtUsuario = m_txtUsuario->text();
    form.txtPassword = m_txtPassword->text();
    form.txtConfirmar = m_txtConfirmar->text();
    form.txtDescripcion = m_txtDescripcion->text();
    form.chkActivo = m_chkActivo->isChecked();
    form.chkActivoHabilitado = m_chkActivo->isEnabled();
    return form;
}

// Checks run in order and the first that fails ends the attempt with the window open. The two
// password boxes are not compared here: both go to UpdateUsuario with the rest of the form.
void frmMantUsuarios::cmdAceptar_Click()
{
    // Trimmed for the check, so a code of spaces alone counts as empty.
    if (m_txtUsuario->text().trimmed().isEmpty()) {
        avisoMantenimiento(QStringLiteral("Debe Introducir el Usuario"));
        m_txtUsuario->setFocus();
        return;
    }
    if (m_txtDescripcion->text().trimmed().isEmpty()) {
        avisoMantenimiento(QStringLiteral("Debe Introducir la Descripción del Usuario"));
        m_txtDescripcion->setFocus();
        return;
    }
    // Only for a new user: when changing one, the box holds his own code, which would be found as
    // existing.
    if (mblnAlta) {
        try {
            if (CUsuariosCtrl().ExisteUsuario(m_txtUsuario->text().trimmed())) {
                MsgBox(LoadResString(10787), Msg::OkOnly | Msg::Information, LoadResString(10615));
                return;
            }
        } catch (const AppError& error) {
            // If the lookup fails, it is unknown whether the code is free, so nothing is saved.
            MsgBox(LoadResString(10617) + QLatin1Char('\n') + error.description(), Msg::OkOnly | Msg::Critical, LoadResString(10618));
            return;
        }
    }
    if (blnGrabarUsuario())
        accept();
}

// Gives false both when UpdateUsuario refuses the form and when it throws; only the second case
// shows a message here.
bool frmMantUsuarios::blnGrabarUsuario()
{
    try {
        return CUsuariosCtrl().UpdateUsuario(formulario());
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, LoadResString(10618), LoadResString(10617) + QLatin1Char('\n') + error.description(),
                           Msg::OkOnly | Msg::Critical);
        return false;
    }
}

void frmMantUsuarios::cmdCancelar_Click()
{
    reject();
}

void frmMantUsuarios::keyPressEvent(QKeyEvent* event)
{
    // Form-wide keys are tried first and stop here when handled. The rest go on to QDialog, whose
    // own handling of Esc closes the window without saving.
    if (ControlTeclaFormulario(event, this)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
