// The beneficiary window's field reactions: clearing, the account layouts and the keys of the boxes.
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "beneficiaries/FrmMtoBeneficiariosComun.h"
#include "beneficiaries/TeclasBeneficiario.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/FrmBusquedas.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/PaginaWeb.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace TeclasBeneficiario;

namespace {

const QString kNacional = QStringLiteral("NACIONAL");
const QString kUE = QStringLiteral("UE");
const QString kNoUE = QStringLiteral("NOUE");

} // namespace

// ---------------------------------------------------------------------------------------------
// Clearing and the account layouts

void FrmMtoBeneficiarios::LimpiaPantalla()
{
    try {
        for (QLineEdit* txt : m_cajasBeneficiario + m_cajasCuenta)
            txt->setText(QString());
        lblCodBen->clear();
        lblCuenta->clear();
        fraCuenta->LimpiarIBAN();
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
        mblnCambioBeneficiario = false;
        mblnCambioCuenta = false;
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

// Moves the account frame to another layout ("NACIONAL", "UE", "NOUE" or none). The account
// boxes survive only within the Spanish layout, within the free-text layout, and within the IBAN
// layout while the IBAN still begins with the country; an IBAN starts from the country code.
void FrmMtoBeneficiarios::CambiaTipoCuenta(const QString& strTipo)
{
    try {
        const QString strAnterior = lblTipoCuenta->text();
        bool blnVaciar = true;
        bool blnPrefijo = false;
        if (strAnterior == kNacional || strAnterior == kNoUE) {
            blnVaciar = strTipo != strAnterior;
            blnPrefijo = strTipo == kUE;
        } else if (strAnterior == kUE && strTipo == kUE) {
            blnVaciar = txtDescCuenta->text().left(2) != txtCodPais->text();
            blnPrefijo = blnVaciar;
        }
        if (blnVaciar) {
            for (QLineEdit* txt : {txtEntidad, txtOficina, txtDC, txtCuenta, txtDirSwift, txtDescCuenta})
                txt->setText(QString());
            fraCuenta->LimpiarIBAN();
        }
        if (blnPrefijo)
            txtDescCuenta->setText(txtCodPais->text());
        lblTipoCuenta->setText(strTipo);
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::ConfiguraPantallaCuenta()
{
    const QString strPais = strTrim(txtCodPais->text());
    const qint16 intTipo = strPais.isEmpty() ? TipoCuenta::NoUE : CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2));
    if (intTipo == TipoCuenta::Nacional) {
        CambiaTipoCuenta(kNacional);
    } else if (intTipo == TipoCuenta::UE) {
        CambiaTipoCuenta(kUE);
    } else {
        // Another country keeps the free-text account and the SWIFT address.
        const QString strCuenta = txtDescCuenta->text();
        const QString strSwift = txtDirSwift->text();
        CambiaTipoCuenta(kNoUE);
        txtDescCuenta->setText(strCuenta);
        txtDirSwift->setText(strSwift);
    }
    fraCuenta->Disponer(intTipo == TipoCuenta::Nacional || intTipo == TipoCuenta::UE ? intTipo : TipoCuenta::NoUE);
}

// The IBAN row of a Spanish account follows every keystroke; its check digits appear once the
// four parts are complete.
void FrmMtoBeneficiarios::MuestraIBAN()
{
    fraCuenta->CalcularIBAN();
}

// What a change of a box's text sets off, typed or written by code; it never marks an edit.
void FrmMtoBeneficiarios::ReaccionCambio(QLineEdit* caja)
{
    if (caja == txtCodPais) {
        lblDescPais->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPais->text())));
        ConfiguraPantallaCuenta();
    } else if (caja == txtCodPaisBenef) {
        lblDescPaisBenef->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPaisBenef->text())));
    } else if (caja == txtEntidad) {
        // The bank's own entity: its accounts are not beneficiaries' accounts.
        if (strTrim(txtEntidad->text()) == QLatin1String("9912")) {
            MsgBox(QStringLiteral("No está permitido definir cuentas Halvern."), Msg::OkOnly | Msg::Information, windowTitle());
            txtEntidad->setText(QString());
        } else {
            MuestraIBAN();
        }
    } else if (caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        MuestraIBAN();
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

// Every key of the window passes here first: activity, Esc closes, F3 searches again.
bool FrmMtoBeneficiarios::TeclaVentana(QKeyEvent* event)
{
    if (ControlTeclaFormulario(event, this))
        return true;
    if (event->key() == Qt::Key_F3 && CmdBuscar->isEnabled()) {
        Protegido([&] { BuscarTextoRecortado(); });
        return true;
    }
    return false;
}

bool FrmMtoBeneficiarios::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Only the user enters a list: coming back to the window from a message box or another
        // window is no entry, nor is the focus event a dialog sends its focus widget when it is
        // shown, nor the focus moving on from a button that a handler of the window disables.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || m_intEnManejador > 0
            || !static_cast<QWidget*>(watched)->hasFocus())
            break;
        if (watched == sprBeneficiarios)
            Protegido([&] { sprBeneficiarios_GotFocus(); });
        else if (watched == sprCuentas)
            Protegido([&] { sprCuentas_GotFocus(); });
        break;
    }
    case QEvent::KeyPress:
        if (auto* txt = qobject_cast<QLineEdit*>(watched))
            return TeclaCaja(txt, static_cast<QKeyEvent*>(event));
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// The key filters of the boxes: a key may be dropped, let through or typed as a capital, and a
// key typed in a box of a frame marks that frame's data as edited.
bool FrmMtoBeneficiarios::TeclaCaja(QLineEdit* caja, QKeyEvent* event)
{
    if (caja == txtBuscar) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (CmdBuscar->isEnabled())
            Protegido([&] { BuscarTextoRecortado(); });
        return true;
    }
    if (event->key() == Qt::Key_Delete)
        KeyDownCaja(caja, 46);
    else if (event->key() == Qt::Key_Backspace)
        KeyDownCaja(caja, kTeclaBackspace);
    if (FiltroTeclas::blnAtajoEdicion(event)) {
        // A cut or a paste edits the box as Delete does; the filters judge typed characters only.
        if (FiltroTeclas::blnAtajoModifica(event) && !caja->isReadOnly())
            KeyDownCaja(caja, 46);
        return false;
    }

    const int intCodigo = FiltroTeclas::intCodigoCaracter(event);
    if (intCodigo < 0)
        return false;
    const int intTecla = KeyPressCaja(caja, intCodigo);
    if (intTecla == intCodigo)
        return false;
    if (intTecla != 0 && !caja->isReadOnly())
        caja->insert(QString(QChar(intTecla)));
    return true;
}

int FrmMtoBeneficiarios::KeyPressCaja(QLineEdit* caja, int intTecla)
{
    if (caja == txtCodBen) {
        intTecla = ValidaTeclaTexto(intTecla, false, true, true);
        if (txtCodBen->isReadOnly())
            return intTecla;
        intTecla = intMayusculaAZ(intTecla);
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtNombre || caja == txtLocalidad) {
        intTecla = ValidaTeclaTexto(intTecla, false, false, true);
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtPlaza || caja == txtEmail) {
        GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtCP) {
        intTecla = intTeclaCP(intTecla, txtCodPaisBenef->text());
        if (intTecla != 0)
            GestionaBotonesEdicionProv();
        return intTecla;
    }
    if (caja == txtCodPaisBenef || caja == txtCodPais) {
        intTecla = intTeclaPais(intTecla);
        if (intTecla != 0) {
            if (caja == txtCodPais)
                GestionaBotonesEdicionCtas();
            else
                GestionaBotonesEdicionProv();
        }
        return intTecla;
    }
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        const int intDigitos = caja == txtCuenta ? 10 : caja == txtDC ? 2 : 4;
        intTecla = intTeclaParteCuenta(caja, intDigitos, intTecla);
        if (intTecla != 0)
            GestionaBotonesEdicionCtas();
        return intTecla;
    }
    if (caja == txtDescCuenta) {
        intTecla = intTeclaDescCuenta(intTecla);
        if (intTecla != 0)
            GestionaBotonesEdicionCtas();
        return intTecla;
    }
    if (caja == txtDirSwift) {
        intTecla = intTeclaSwift(intTecla);
        if (intTecla != 0)
            GestionaBotonesEdicionCtas();
        return intTecla;
    }
    return intTecla;
}

// Delete marks the box's data as edited (also in the locked code box); in the account parts and
// the one-box account Backspace does too.
void FrmMtoBeneficiarios::KeyDownCaja(QLineEdit* caja, int intTecla)
{
    const bool blnPartes = caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta || caja == txtDescCuenta;
    if (blnPartes) {
        if (intTecla == 46 || intTecla == kTeclaBackspace)
            GestionaBotonesEdicionCtas();
        return;
    }
    if (intTecla != 46)
        return;
    if (m_cajasBeneficiario.contains(caja))
        GestionaBotonesEdicionProv();
    else if (caja == txtCodPais || caja == txtDirSwift)
        GestionaBotonesEdicionCtas();
}
