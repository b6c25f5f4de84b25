// The payer window's acceptance and saving, new and deleted payers and accounts, and the account associations.
#include "payers/frmMantenimientoOrdenantes.h"
#include "payers/frmMantenimientoOrdenantesComun.h"

#include "catalogs/FrmBusquedas.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "users/CUsuariosCtrl.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QLineEdit>

#include <iterator>

using namespace ventana_ordenantes;

// ---------------------------------------------------------------------------------------------
// Aceptar

void frmMantenimientoOrdenantes::cmdAceptar_Click()
{
    // A single button serves both forms. The new-account mode is tested first, so while it is on,
    // accepting goes to aceptarCuenta even if the payer's boxes were edited too.
    if (enAltaCuentas())
        aceptarCuenta();
    else
        aceptarOrdenante();
}

// Validates the boxes, saves through GrabarOrdenante and then reads the stored data back into the
// window. Painting of the payer list is off from the start, so each way out has to run terminar; a
// new early return that skipped it would leave the list frozen on screen.
void frmMantenimientoOrdenantes::aceptarOrdenante()
{
    // A new payer counts as changed in both parts, whatever the user typed. With both flags up, a
    // refused validation that brings no text of its own still ends in the general message below
    // instead of silence.
    if (enAltaOrdenante()) {
        m_mblnHayCambioCuenta = true;
        m_mblnHayCambioOrdenante = true;
    }
    m_sprOrdenantes->setUpdatesEnabled(false);
    // A save that reloads the list shows again the payer the user was on, while listed.
    const QVariant ordenante = m_sprOrdenantes->currentRecord();
    // The payer is selected again before painting is turned back on, so the row that a reload left
    // current is not drawn in between. When no payer was current at the start, the reload's own
    // choice stands.
    const auto terminar = [this, ordenante] {
        if (ordenante.isValid() && m_sprOrdenantes->currentRecord() != ordenante)
            m_sprOrdenantes->setCurrentRecord(ordenante);
        m_sprOrdenantes->setUpdatesEnabled(true);
    };

    try {
        COrdenantesCtrl ctrl;
        if (!ctrl.ValidaCamposObligatorios(*this, strAuxCuentas)) {
            // A text in mstrCampo takes precedence. Without one, the general message appears only
            // if something was changed, so accepting an untouched payer that fails validation just
            // returns.
            if (!ctrl.mstrCampo.isEmpty())
                MsgBox(ctrl.mstrCampo, Msg::Information, tituloEmpresas());
            else if (m_mblnHayCambioOrdenante || m_mblnHayCambioCuenta)
                MsgBox(QStringLiteral("Error en la actualización"), Msg::Information, tituloEmpresas());
            terminar();
            return;
        }
        // Asked only for a new payer, and before anything is written. On a match the typed data is
        // given up and the window goes back to the payer that is current in the list.
        if (enAltaOrdenante() && ctrl.blnImportado(QString(), strTrim(m_txtIdOrdenante->text()))) {
            MsgBox(QStringLiteral("El Ordenante que intenta dar de alta ya existe y es importado."), Msg::Information,
                   tituloEmpresas());
            MostrarOrdenante(m_sprOrdenantes->currentRecord());
            terminar();
            return;
        }

        // The mode is read before saving, so that the test after a refusal refers to what the user
        // was doing on accepting, whatever the save did to the mode meanwhile.
        const bool nuevo = enAltaOrdenante();
        if (GrabarOrdenante()) {
            ctrl.LoadDatosOrdenante(*this, m_txtIdOrdenante->text());
            refrescarCuentas();
        } else {
            // A failed save has shown its message; a new payer that was refused (its key, say)
            // was not stored. Either way the typed boxes, the flags and the mode stay, so that
            // the user can mend them and accept again.
            if (m_blnFalloGrabacion || (nuevo && ctrl.GetOrdenante(m_txtIdOrdenante->text()).eof())) {
                terminar();
                return;
            }
            // Reached when the update was refused without an error and the payer does exist in the
            // store. Each part marked as changed is read again, which replaces the typed values
            // with the stored ones; the flags can then be lowered as after a good save.
            if (m_mblnHayCambioOrdenante)
                ctrl.LoadDatosOrdenante(*this, m_txtIdOrdenante->text());
            if (m_mblnHayCambioCuenta)
                refrescarCuentas();
        }
        GestionaBotones();
        // Lowered only once the steps above have gone through. An AppError on the way jumps past
        // these lines, so the pending changes remain marked and can be accepted again.
        m_mblnHayCambios = false;
        m_mblnHayCambioCuenta = false;
        m_mblnHayCambioOrdenante = false;
    } catch (const AppError& error) {
        errorGrabacion(error);
    }
    terminar();
}

void frmMantenimientoOrdenantes::refrescarCuentas()
{
    // With the account frame hidden there is nothing to refresh, and the new-account mark is left
    // as it is.
    if (!FraContratoVisible())
        return;
    COrdenantesCtrl ctrl;
    const QString clave = m_txtIdOrdenante->text();
    // The account details are loaded from column 2 of the first row, not from the current row. An
    // empty grid has no such cell, hence the test.
    if (m_sprCuenta->maxRows() > 0)
        ctrl.Load_datos_Cuenta(m_sprCuenta->text(2, 1), clave, *this);
    // The account the user was on is shown again; the first one when it has gone.
    const QVariant cuenta = m_sprCuenta->currentRecord();
    // Refilling replaces the rows, so the current account has to be read before this call and
    // looked up again after it.
    RellenarCuentas(clave, m_OptCUeAsoc->isChecked());
    if (cuenta.isValid()) {
        if (!m_sprCuenta->setCurrentRecord(cuenta))
            m_sprCuenta->setCurrentRow(1);
        m_tagAltaCuentas.clear();
    }
}

// Returns false for two different reasons: the update was refused, or an AppError was raised and
// already shown. m_blnFalloGrabacion is true only in the second case, and aceptarOrdenante relies
// on it to tell them apart.
bool frmMantenimientoOrdenantes::GrabarOrdenante()
{
    m_blnFalloGrabacion = false;
    try {
        // An empty suffix becomes 000 in the box itself, because UpdateOrdenante is handed the
        // window and not separate values. It must therefore come before that call.
        if (m_TxtSufijo->text().isEmpty())
            m_TxtSufijo->setText(QStringLiteral("000"));
        if (!COrdenantesCtrl().UpdateOrdenante(*this, strAuxCuentas))
            return false;
        // The payer shown keeps its row; any other is listed again.
        const int fila = m_sprOrdenantes->activeRow();
        // If row 3 is active and holds the payer being saved, only its cells in columns 2 and 3
        // are rewritten, with no reload. With no active row, or another payer's key in it, as
        // after adding one, the whole list is loaded.
        if (fila > 0 && claveOrdenanteActual() == m_txtIdOrdenante->text()) {
            m_sprOrdenantes->setText(2, fila, m_txtNombre->text());
            m_sprOrdenantes->setText(3, fila, m_txtPlaza->text());
        } else {
            CargarOrdenantes(m_OptOrdAsoc->isChecked(), m_OptCUeAsoc->isChecked());
        }
        // Once the payer is stored its key is locked, so further edits go to the same payer and
        // cannot turn into a save under another key.
        m_txtIdOrdenante->setReadOnly(true);
        return true;
    } catch (const AppError& error) {
        errorGrabacion(error);
        m_blnFalloGrabacion = true;
        return false;
    }
}

void frmMantenimientoOrdenantes::aceptarCuenta()
{
    try {
        COrdenantesCtrl().ValidaCamposObligatorios(*this, strAuxCuentas);
    } catch (const AppError& error) {
        errorGrabacion(error);
        return;
    }
    // Taken before saving because GrabarCuenta refills the account grid, after which the current
    // row may be a different one.
    const QVariant cuenta = m_sprCuenta->currentRecord();
    if (!GrabarCuenta())
        return;
    GestionaBotones();
    m_mblnHayCambios = false;
    // The account the user was on is shown again.
    if (cuenta.isValid() && !m_sprCuenta->setCurrentRecord(cuenta))
        m_sprCuenta->setCurrentRow(1);
}

// Stores the typed account and, only on success, refills the grid, leaves the new-account mode and
// hides the frame. After a refusal or an error the frame and the mode stay, so the user can
// correct the boxes and accept again.
bool frmMantenimientoOrdenantes::GrabarCuenta()
{
    m_blnFalloGrabacion = false;
    try {
        COrdenantesCtrl ctrl;
        if (!ctrl.ActuaCuenta(*this, strAuxCuentas))
            return false;
        RellenarCuentas(m_txtIdOrdenante->text(), m_OptCUeAsoc->isChecked());
        m_tagAltaCuentas.clear();
        m_FraContrato->setVisible(false);
        return true;
    } catch (const AppError& error) {
        errorGrabacion(error);
        m_blnFalloGrabacion = true;
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// New and delete

void frmMantenimientoOrdenantes::cmdAltaOrdenante_Click()
{
    InicializaAltaOrdenante(false);
}

void frmMantenimientoOrdenantes::cmdBajaOrdenante_Click()
{
    // The buttons are brought up to date after the question whatever the answer, and also after a
    // deletion that failed, since EliminarOrdenante handles its own errors.
    if (MsgBox(LoadResString(10673), Msg::Question | Msg::OkCancel, caption()) == Msg::Ok)
        EliminarOrdenante();
    GestionaBotones();
}

void frmMantenimientoOrdenantes::EliminarOrdenante()
{
    try {
        // The payer deleted is the one current in the list, not the key written in the text box.
        // The list is reloaded only if the deletion raises no error.
        COrdenantesCtrl().DeleteOrdenante(QString(), claveOrdenanteActual());
        CargarOrdenantes(m_OptOrdAsoc->isChecked(), m_OptCUeAsoc->isChecked());
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, tituloEmpresas(),
                           LoadResString(10613) + kSaltoLinea + error.source() + QLatin1Char(' ') + error.description(),
                           Msg::Information);
    }
}

void frmMantenimientoOrdenantes::cmdAltaCuentas_Click()
{
    m_FraContrato->setVisible(true);
    const QString clave = strTrim(m_txtIdOrdenante->text());
    // An account can be added only to the payer that is both shown in the boxes and current in the
    // list. A new payer not yet saved fails this test, so no account is started for it.
    if (strTrim(claveOrdenanteActual()) != clave || m_txtIdOrdenante->text().isEmpty())
        return;
    // This mark puts the window in new-account mode; GrabarCuenta and refrescarCuentas clear it.
    // Deleting is disabled meanwhile.
    m_tagAltaCuentas = kAlta;
    m_cmdBajaCuentas->setEnabled(false);
    for (QLineEdit* box : {m_txtCuenta, m_txtDC, m_txtEntidad, m_txtOficina, m_txtalias, m_txtDescCta})
        box->clear();
    m_FraContrato->setEnabled(true);
    bloquear({m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_txtalias, m_txtDescCta}, false);
    if (m_FraContrato->isEnabled())
        m_txtEntidad->setFocus();
    m_cmdAceptar->setEnabled(true);
    // Lowered last, after the boxes have been emptied and unlocked, so that a blank account does
    // not start out as a pending change.
    m_mblnHayCambioCuenta = false;
}

void frmMantenimientoOrdenantes::cmdBajaCuentas_Click()
{
    const int filas = m_sprCuenta->maxRows();
    if (!FraContratoVisible() || filas < 1)
        return;
    // The last account in the grid is never deleted, because a payer must keep at least one. With
    // two rows the deletion may go ahead; with one, the user gets this message and no question.
    if (filas == 1) {
        MsgBox(QStringLiteral("No se permite eliminar. Un ordenante debe tener asociada, como minimo una cuenta"),
               Msg::Information, QStringLiteral("Eliminar Cuenta"));
        return;
    }
    if (!m_sprCuenta->currentRecord().isValid())
        return;
    if (MsgBox(QStringLiteral("¿Desea eliminar la cuenta del ordenante.?"), Msg::Question | Msg::OkCancel, caption()) != Msg::Ok)
        return;
    try {
        // The grid is reloaded only when DeleteCuenta reports success; on false it stays as it
        // was, without a message from here.
        if (COrdenantesCtrl().DeleteCuenta(*this))
            CargarCuentas(m_OptCUeAsoc->isChecked());
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, tituloEmpresas(),
                           LoadResString(10613) + kSaltoLinea + error.source() + QLatin1Char(' ') + error.description(),
                           Msg::Information);
    }
}

// ---------------------------------------------------------------------------------------------
// Associations

void frmMantenimientoOrdenantes::cmdAsociar_Click()
{
    if (!m_sprCuenta->currentRecord().isValid())
        return;
    if (MsgBox(QStringLiteral("¿Desea asociar el usuario actual a la cuenta seleccionada?"), Msg::Information | Msg::OkCancel,
               caption())
        != Msg::Ok)
        return;
    AsociarCuentas(false);
    GestionaBotones();
}

void frmMantenimientoOrdenantes::cmdAsocTodos_Click()
{
    if (m_sprCuenta->maxRows() < 1)
        return;
    // Needs rows in the grid but no current one, unlike cmdAsociar_Click, since the association
    // covers all the payer's accounts.
    if (MsgBox(QStringLiteral("¿Desea asociar el usuario actual a todas las cuentas?"), Msg::Information | Msg::OkCancel,
               caption())
        != Msg::Ok)
        return;
    AsociarCuentas(true);
    GestionaBotones();
}

void frmMantenimientoOrdenantes::cmdDesasociar_Click()
{
    if (!m_sprCuenta->currentRecord().isValid())
        return;
    if (MsgBox(LoadResString(10672), Msg::Information | Msg::OkCancel, caption()) == Msg::Ok)
        DesasociarCuentas(false);
    GestionaBotones();
}

void frmMantenimientoOrdenantes::cmdDesasocTodos_Click()
{
    if (m_sprCuenta->maxRows() < 1)
        return;
    if (MsgBox(LoadResString(10672), Msg::Information | Msg::OkCancel, caption()) == Msg::Ok)
        DesasociarCuentas(true);
    GestionaBotones();
}

// Associates the current user with one account or with all of the payer's, which UpdateAsociacion
// tells by a null account id. The existing association is looked for only in the single case,
// where a repeat gives a message instead of a second write.
void frmMantenimientoOrdenantes::AsociarCuentas(bool blnTodas)
{
    if (m_sprCuenta->maxRows() < 1)
        return;
    try {
        COrdenantesCtrl ctrl;
        const QString idCuenta = m_sprCuenta->currentRecord().toString();
        const QString clave = claveOrdenanteActual();
        bool asociada = false;
        if (blnTodas) {
            asociada = ctrl.UpdateAsociacion(glngIdUsuario, clave, QString());
        } else if (ctrl.ExisteAsociacionUsuarioCuenta(glngIdUsuario, clave, idCuenta)) {
            MsgBox(LoadResString(10818), Msg::Information, tituloEmpresas());
        } else {
            asociada = ctrl.UpdateAsociacion(glngIdUsuario, clave, idCuenta);
        }
        // An association can change what the lists show when they are limited to associated
        // entries, so payers are loaded again under the two options in force. If nothing was
        // written, no reload takes place.
        if (asociada)
            CargarOrdenantes(m_OptOrdAsoc->isChecked(), m_OptCUeAsoc->isChecked());
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, tituloEmpresas(), LoadResString(10624) + kSaltoLinea + error.description(), Msg::Critical);
    }
}

void frmMantenimientoOrdenantes::DesasociarCuentas(bool blnTodas)
{
    if (m_sprCuenta->maxRows() < 1)
        return;
    try {
        const QString idCuenta = m_sprCuenta->currentRecord().toString();
        // As in AsociarCuentas, a null account id stands for all the accounts. With blnTodas the
        // current row's id is read but not used.
        if (COrdenantesCtrl().DeleteAsociacion(glngIdUsuario, m_txtIdOrdenante->text(), blnTodas ? QString() : idCuenta))
            CargarOrdenantes(m_OptOrdAsoc->isChecked(), m_OptCUeAsoc->isChecked());
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, tituloEmpresas(),
                           LoadResString(10625) + kSaltoLinea + error.source() + QLatin1Char(' ') + error.description(),
                           Msg::Critical);
    }
}
