// The beneficiary window's buttons, the checks of what was typed and the save.
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "beneficiaries/FrmMtoBeneficiariosComun.h"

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

#include <QLineEdit>
#include <QPushButton>

using namespace ventana_beneficiarios;

namespace {

// Carries the beneficiary window from button clicks to the stored data. Edits raise
// mblnCambioBeneficiario or mblnCambioCuenta and lock the add and delete buttons; GrabaCambios
// reads these flags to decide which checks and questions to run, fills the records and hands them
// to the controller in one call. mblnAltaBeneficiario and mblnAltaCuenta separate a new entry from
// a change to a stored one, so they must be set before the save. FinGrabacion then reloads,
// selects what was saved and lowers the flags. Deletes go to the controller after a confirmation,
// and the window is filled again from what remains.
const QString kCuentaRepetida = QStringLiteral("La Cuenta introducida ya existe para el Beneficiario seleccionado.");
const QString kModificarCuenta = QStringLiteral("¿Desea modificar la Cuenta seleccionada?");
const QString kConCheques = QStringLiteral("porque tiene pagos del tipo Cheque asignados.");

// A number as the old lists read it: the leading digits, 0 when there are none.
qint32 lngNumero(const QString& texto)
{
    const QString limpio = strTrim(texto);
    qsizetype fin = 0;
    // Stopping at nine digits keeps the value within 32 bits, so toInt cannot overflow: "12a"
    // gives 12, "1234567890" gives 123456789, and "-5" gives 0 because the sign is not a digit.
    while (fin < limpio.size() && limpio[fin] >= u'0' && limpio[fin] <= u'9' && fin < 9)
        ++fin;
    return fin == 0 ? 0 : limpio.left(fin).toInt();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

void FrmMtoBeneficiarios::GestionaBotonesAltaBaja(bool blnHabilitar)
{
    // False locks all four buttons; true does not simply enable them but works out each one again
    // from the rows listed, the countries available and whether a new account is being entered.
    if (!blnHabilitar) {
        for (QPushButton* cmd : {cmdAlta, cmdBaja, cmdAltaCuenta, cmdBajaCuenta})
            cmd->setEnabled(false);
        return;
    }
    cmdAlta->setEnabled(true);
    cmdBaja->setEnabled(sprBeneficiarios->maxRows() >= 1);
    bool blnAlta = false;
    bool blnBaja = false;
    // An account takes its type from its country, so without countries both account buttons stay
    // off, as they do while a new account is open. Otherwise, with one account listed both are on;
    // with no account but one beneficiary only the add button is; with both lists empty neither
    // is.
    if (lngCountPaises() > 0 && !mblnAltaCuentaAbierta) {
        if (sprCuentas->maxRows() >= 1) {
            blnAlta = true;
            blnBaja = true;
        } else {
            blnAlta = sprBeneficiarios->maxRows() >= 1;
        }
    }
    cmdAltaCuenta->setEnabled(blnAlta);
    cmdBajaCuenta->setEnabled(blnBaja);
}

void FrmMtoBeneficiarios::GestionaBotonesEdicionProv()
{
    // This flag is what makes GrabaCambios check and write the beneficiary. The add and delete
    // buttons are locked with it, so that no other entry or delete starts while the edit is
    // pending.
    mblnCambioBeneficiario = true;
    cmdAceptar->setEnabled(true);
    GestionaBotonesAltaBaja(false);
}

void FrmMtoBeneficiarios::GestionaBotonesEdicionCtas()
{
    mblnCambioCuenta = true;
    mblnEditarCuenta = true;
    // While mblnCargando is set, the change flag is still raised and the add and delete buttons
    // are still locked; only Aceptar keeps its state.
    if (!mblnCargando)
        cmdAceptar->setEnabled(true);
    GestionaBotonesAltaBaja(false);
}

bool FrmMtoBeneficiarios::blnDatos_vacios() const
{
    // One non-blank box is enough to answer false, and boxes holding only blanks count as empty.
    // The beneficiary's country and the account boxes are not looked at.
    for (const QLineEdit* txt : {txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail}) {
        if (!strTrim(txt->text()).isEmpty())
            return false;
    }
    return true;
}

void FrmMtoBeneficiarios::cmdAlta_Click()
{
    LimpiaPantalla();
    // A new beneficiary has no account yet: none of the one shown before stays chosen.
    sprCuentas->clearCurrentRecord();
    // The flags are set after the screen is cleared, so they describe the new entry whatever the
    // clearing changed.
    mblnAltaBeneficiarioAbierta = true;
    mblnAltaBeneficiario = true;
    mblnAltaCuenta = false;
    // With this flag lowered, GrabaCambios writes an account along with the new beneficiary only
    // if the account is edited from here on.
    mblnCambioCuenta = false;
    txtCodBen->setReadOnly(false);
    GestionaBotonesAltaBaja(false);
    cmdAceptar->setEnabled(true);
    fraBeneficiario->setEnabled(true);
    // Without countries no account could pass blnValidaCuenta, so its frame stays locked and only
    // the beneficiary can be entered.
    fraCuenta->setEnabled(lngCountPaises() > 0);
    txtCodBen->setFocus();
}

void FrmMtoBeneficiarios::cmdAltaCuenta_Click()
{
    // The account is added to the beneficiary already shown, so the save must not treat that
    // beneficiary as new and refuse its code as already existing.
    mblnAltaBeneficiario = false;
    // Keeps both account buttons off even when GestionaBotonesAltaBaja(true) runs meanwhile;
    // FinGrabacion lowers it.
    mblnAltaCuentaAbierta = true;
    mblnAltaCuenta = true;
    GestionaBotonesAltaBaja(false);
    mblnEditarCuenta = true;
    cmdAceptar->setEnabled(true);
    CambiaTipoCuenta(QString());
    fraBeneficiario->setEnabled(true);
    fraCuenta->setEnabled(true);
    ConfiguraPantallaCuenta();
    txtCodPais->setText(QString());
    fraBeneficiario->setEnabled(true);
    fraCuenta->setEnabled(true);
    txtCodPais->setFocus();
    // This label carries the id of the account shown. Left filled, the save would take the new
    // account for a change to that one.
    lblCuenta->clear();
}

void FrmMtoBeneficiarios::cmdBaja_Click()
{
    // The label holds the id of the stored beneficiary, not the code typed in txtCodBen. When it
    // is empty there is nothing stored to delete.
    const QString strId = strTrim(lblCodBen->text());
    if (strId.isEmpty())
        return;
    // The longer question is asked only when the beneficiary has payment documents, since these
    // are deleted too.
    const QString strPregunta = CBeneficiariosCtrl().blnTieneOrdenesBen(strId)
                                    ? QStringLiteral("El Beneficiario seleccionado tiene Documentos de Pago\r"
                                                     "asociados que serán eliminados.\r\r"
                                                     "¿Desea borrar este Beneficiario y sus Cuentas?")
                                    : QStringLiteral("¿Desea borrar este Beneficiario y sus Cuentas?");
    if (MsgBox(strPregunta, Msg::YesNo | Msg::Question, tituloQuelmar()) != Msg::Yes)
        return;
    blnEliminaBeneficiario();

    // The list is read again whatever the outcome of the delete, so it shows what is stored and
    // not what was expected.
    CargaBeneficiarios(false);
    LimpiaPantalla();
    if (sprBeneficiarios->maxRows() == 0) {
        // Nothing left to show: no account either.
        VaciaCuentas();
        fraCuenta->setEnabled(false);
        mblnEditarCuenta = false;
        // Must follow VaciaCuentas, because the button states are worked out from the rows of both
        // lists. With both empty, only cmdAlta ends up enabled.
        GestionaBotonesAltaBaja(true);
    }
    sprBeneficiarios_Click(ColClave, 1);
    cmdAceptar->setEnabled(false);
    if (!blnHayFilas(sprBeneficiarios))
        cmdBaja->setEnabled(false);
}

// The beneficiary shown goes with the import-log lines of its orders, its orders in every batch
// and its accounts, all or nothing.
bool FrmMtoBeneficiarios::blnEliminaBeneficiario()
{
    try {
        if (!CBeneficiariosCtrl().blnBorraBeneficiario(strTrim(lblCodBen->text())))
            MsgBox(LoadResString(10129) + u'\r' + LoadResString(10130), Msg::OkOnly | Msg::Information, TextoIdioma(675));
        return true;
    } catch (const AppError& error) {
        MostrarError(error, tituloQuelmar());
        return false;
    }
}

void FrmMtoBeneficiarios::cmdBajaCuenta_Click()
{
    if (MsgBox(QStringLiteral("Al borrar una Cuenta también se borraran sus respectivos\r"
                              "Documentos de Pago asociados.\r\r"
                              "¿Desea borrar este Cuenta?"),
               Msg::YesNo | Msg::Question, tituloQuelmar())
        != Msg::Yes)
        return;
    blnEliminaCuenta();
    LimpiaPantalla();
    // The beneficiary itself remains, so its list is not reloaded; the boxes just emptied are
    // filled again from the active one.
    MuestraBeneficiarioActivo(ColClave);
    cmdAceptar->setEnabled(false);
    if (!blnHayFilas(sprBeneficiarios))
        cmdBaja->setEnabled(false);
}

// The account highlighted goes with its orders and their import-log lines, all or nothing.
bool FrmMtoBeneficiarios::blnEliminaCuenta()
{
    try {
        // Passing through lngNumero turns a missing or non-numeric record id into "0", so the
        // controller is handed a number in every case.
        const QString strId = QString::number(lngNumero(sprCuentas->currentRecord().toString()));
        if (!CBeneficiariosCtrl().blnBorraCuenta(strId))
            MsgBox(QStringLiteral("Error en borrado de cuenta."), Msg::OkOnly, programTitle());
        return true;
    } catch (const AppError& error) {
        MostrarError(error, tituloQuelmar());
        return false;
    }
}

void FrmMtoBeneficiarios::cmdSelPais_Click()
{
    // Both a window without a search function and a search that returns no code give an empty
    // text, which leaves the box and the change flags as they were.
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strCodigo.isEmpty())
        return;
    // Writing the box shows the country's name through its reaction.
    setTexto(ControlBeneficiario::txtCodPais, strCodigo);
    GestionaBotonesEdicionCtas();
}

void FrmMtoBeneficiarios::cmdSelPaisBenef_Click()
{
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strCodigo.isEmpty())
        return;
    setTexto(ControlBeneficiario::txtCodPaisBenef, strCodigo);
    // This country belongs to the beneficiary's address, so it raises the beneficiary's change
    // flag, whereas cmdSelPais_Click raises the account's.
    GestionaBotonesEdicionProv();
}

// A bank picked from the list is no edit of the account by itself.
void FrmMtoBeneficiarios::cmdSelEntidad_Click()
{
    const QString strCodigo = m_busqueda ? m_busqueda(this, TipoBusqueda::Bancos) : QString();
    if (strCodigo.isEmpty())
        return;
    setTexto(ControlBeneficiario::txtEntidad, strCodigo);
}

// The page of the SWIFT directory, only for a web address; nothing of the window goes to it.
void FrmMtoBeneficiarios::cmdDirSwift_Click()
{
    try {
        AbrirPaginaConfigurada(strTrim(gstrURLDirSwift), windowTitle());
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Exclamation, windowTitle());
    }
}

// ---------------------------------------------------------------------------------------------
// Records, checks and the save

bool FrmMtoBeneficiarios::blnRellenaColBeneficiario(BeneficiarioRecord& colBeneficiario)
{
    // The upper-case code is written back to the box before it is read, so the window and the
    // record hold the same text.
    txtCodBen->setText(txtCodBen->text().toUpper());
    colBeneficiario = BeneficiarioRecord();
    // Two different keys: CodBeneficiario is the internal id kept in the label, CifBeneficiario
    // the code the user types. For a new beneficiary the id comes back from the controller's save.
    colBeneficiario.CodBeneficiario = lblCodBen->text();
    colBeneficiario.CifBeneficiario = strTrim(txtCodBen->text());
    colBeneficiario.Nombre = strTrim(txtNombre->text());
    colBeneficiario.Plaza = strTrim(txtPlaza->text());
    colBeneficiario.CP = strTrim(txtCP->text());
    colBeneficiario.Email = strTrim(txtEmail->text());
    colBeneficiario.Localidad = strTrim(txtLocalidad->text());
    colBeneficiario.Pais = strTrim(txtCodPaisBenef->text());
    return true;
}

// The account as stored: a Spanish account as its 24-character IBAN, any other as typed; blanks
// removed wherever they stand.
bool FrmMtoBeneficiarios::blnRellenaColCuenta(CuentaBeneficiarioRecord& colCuenta)
{
    const QString strPais = strTrim(txtCodPais->text()).left(2);
    QString strCuenta;
    switch (CBeneficiariosCtrl().ObtenerTipoCuenta(strPais)) {
    case TipoCuenta::Nacional:
        // After blnValidaCuenta the last four parts measure 4, 4, 2 and 10 characters; with the
        // four of the IBAN label they make 24.
        strCuenta = strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text()) + strTrim(txtDC->text())
                    + strTrim(txtCuenta->text());
        break;
    case TipoCuenta::UE:
    case TipoCuenta::NoUE: strCuenta = strTrim(txtDescCuenta->text()); break;
    // An unknown country type leaves the account number empty. GrabaCambios does not get this far
    // with one, because blnValidaCuenta refuses it first.
    default: break;
    }
    strCuenta.remove(u' ');
    colCuenta = CuentaBeneficiarioRecord();
    // Empty for a new account. GrabaCambios may replace it with the id of an account that already
    // has this number.
    colCuenta.IdCuenta = strTrim(lblCuenta->text());
    colCuenta.CodBeneficiario = lblCodBen->text();
    colCuenta.Cuenta = strCuenta;
    colCuenta.DirSwift = strTrim(txtDirSwift->text());
    colCuenta.AbonoDirecto = QString();
    colCuenta.Pais = strTrim(strPais);
    return true;
}

// A refusal: the focus goes to the box first, then the message; the check answers false.
bool FrmMtoBeneficiarios::Rechaza(QLineEdit* foco, const QString& strMensaje, bool blnCursorAlFinal)
{
    // The box is null when the refusal comes from a run-time error, which belongs to no box; then
    // only the message is shown.
    if (foco) {
        foco->setFocus();
        if (blnCursorAlFinal)
            foco->setCursorPosition(static_cast<int>(foco->text().size()));
    }
    MsgBox(strMensaje, Msg::OkOnly | Msg::Information, tituloQuelmar());
    return false;
}

bool FrmMtoBeneficiarios::blnValidaBeneficiario()
{
    // The checks stop at the first failure, so the user sees one message at a time. A run-time
    // error raised by a lookup also counts as a refusal, so nothing is written on data that could
    // not be checked.
    try {
        CBeneficiariosCtrl ctrl;
        const QString strCodigo = strTrim(txtCodBen->text());
        if (strCodigo.isEmpty())
            return Rechaza(txtCodBen, QStringLiteral("Falta especificar el Código del Beneficiario."));
        // Only a new entry needs an unused code; when a stored beneficiary is edited, finding its
        // own code is expected.
        if (mblnAltaBeneficiario && ctrl.ExisteBeneficiario(strCodigo))
            return Rechaza(txtCodBen, QStringLiteral("El Beneficiario especificado ya existe."));
        if (strTrim(txtNombre->text()).isEmpty())
            return Rechaza(txtNombre, TextoIdioma(111));

        const QString strPais = strTrim(txtCodPaisBenef->text());
        const bool blnEspana = strPais.toUpper() == QLatin1String("ES");
        const bool blnCPVacio = strTrim(txtCP->text()).isEmpty();
        // A Spanish postcode: five characters, all digits.
        const bool blnCPIncorrecto = txtCP->text().size() < 5 || !blnSoloDigitos(strTrim(txtCP->text()));
        const QString strCPIncorrecto =
            QStringLiteral("El Código Postal del Beneficiario debe ser numérico y tener una longitud de 5 caracteres.");
        const QString strCheque = u'\r' + kConCheques;

        // Cheque payments make the address compulsory: street, town and country for everyone, the
        // postcode only for Spain. Without cheques these boxes may stay blank.
        if (ctrl.blnTieneCheques(strCodigo)) {
            if (strTrim(txtPlaza->text()).isEmpty())
                return Rechaza(txtPlaza, QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco") + strCheque);
            if (blnEspana && blnCPVacio)
                return Rechaza(txtCP, QStringLiteral("El campo Código Postal del Beneficiario no puede estar en blanco") + strCheque);
            if (blnEspana && blnCPIncorrecto)
                return Rechaza(txtCP, strCPIncorrecto);
            if (strTrim(txtLocalidad->text()).isEmpty())
                return Rechaza(txtLocalidad, QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco") + strCheque);
            if (strPais.isEmpty())
                return Rechaza(txtCodPaisBenef, QStringLiteral("El campo País del Beneficiario no puede estar en blanco") + strCheque);
        }
        // A blank country is accepted here because the cheque checks above have already refused it
        // where it matters. The length is tested first, so a single letter is refused without a
        // lookup.
        if (!strPais.isEmpty() && (strPais.size() < 2 || !CPaisesDb().blnExistePais(strPais)))
            return Rechaza(txtCodPaisBenef, QStringLiteral("El campo País del Beneficiario no es válido."));
        // Covers beneficiaries without cheques, for whom a blank postcode is allowed. With country
        // "ES", "2801" is refused and a blank passes; with "FR", "2801" is not checked.
        if (blnEspana && !blnCPVacio && blnCPIncorrecto)
            return Rechaza(txtCP, strCPIncorrecto);
        if (!strTrim(txtEmail->text()).isEmpty() && !blnValidaEmail(txtEmail->text()))
            return Rechaza(txtEmail, QStringLiteral("La dirección de Correo Electrónico no es correcta."));
        return true;
    } catch (const AppError& error) {
        return Rechaza(nullptr, error.description());
    }
}

bool FrmMtoBeneficiarios::blnValidaCuenta()
{
    try {
        // Refuses only when code and name are both blank; when just one is missing, it is
        // blnValidaBeneficiario that complains, if the beneficiary was edited too.
        if (strTrim(txtCodBen->text()).isEmpty() && strTrim(txtNombre->text()).isEmpty()) {
            MsgBox(QStringLiteral("Faltan información de Beneficiario."), Msg::OkOnly | Msg::Exclamation, windowTitle());
            txtCodBen->setFocus();
            return false;
        }
        const QString strPais = strTrim(txtCodPais->text());
        if (strPais.isEmpty())
            return Rechaza(txtCodPais, QStringLiteral("Falta especificar el País."));
        const QString strSwift = strTrim(txtDirSwift->text());
        const QString strCuentaNoValida = TextoIdioma(108);
        // The account type decides which boxes are read and whether the SWIFT address is
        // compulsory: it is optional for Nacional and UE, required for NoUE. A country of no known
        // type is refused in the default case.
        switch (CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2))) {
        case TipoCuenta::Nacional: {
            const QString strEntidad = strTrim(txtEntidad->text());
            const QString strOficina = strTrim(txtOficina->text());
            const QString strDC = strTrim(txtDC->text());
            const QString strCuenta = strTrim(txtCuenta->text());
            if (strEntidad.isEmpty() && strOficina.isEmpty() && strDC.isEmpty() && strCuenta.isEmpty())
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            if (strEntidad.size() != 4)
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            if (strOficina.size() != 4)
                return Rechaza(txtOficina, strCuentaNoValida, true);
            if (strCuenta.size() != 10)
                return Rechaza(txtCuenta, strCuentaNoValida, true);
            if (strDC.size() != 2)
                return Rechaza(txtDC, strCuentaNoValida, true);
            // The check digits are worked out again from the eight characters of bank and branch
            // and the ten of the account, so the length checks must come first. A mismatch cannot
            // tell which box is wrong, so the focus goes to the first.
            if (strCalculaDC(strEntidad + strOficina, strCuenta) != strDC)
                return Rechaza(txtEntidad, strCuentaNoValida, true);
            // blnValidaSwift has already shown its message and moved the focus, so a plain false
            // is enough and avoids a second message.
            if (!strSwift.isEmpty() && !blnValidaSwift())
                return false;
            break;
        }
        case TipoCuenta::UE: {
            if (txtDescCuenta->text().isEmpty())
                return Rechaza(txtDescCuenta, QStringLiteral("La Cuenta no es correcta."), true);
            const QString strIBAN = strTrim(txtDescCuenta->text());
            // The first four characters, country and check digits, must equal the prefix
            // calculated from the whole number. They are upper-cased for the comparison, so a
            // prefix typed in lower case is not refused for that.
            if (strTrim(strIBAN.left(4)).toUpper() != strCalculaIBAN(strIBAN, false))
                return Rechaza(txtDescCuenta, QStringLiteral("El Código IBAN no es correcto."), true);
            if (!strSwift.isEmpty() && !blnValidaSwift())
                return false;
            break;
        }
        case TipoCuenta::NoUE:
            // If the free-text box is hidden, the focus goes to the bank box instead, since the
            // user could not type in a hidden one.
            if (strTrim(txtDescCuenta->text()).isEmpty())
                return Rechaza(txtDescCuenta->isHidden() ? txtEntidad : txtDescCuenta, QStringLiteral("La Cuenta no es correcta."));
            if (strSwift.isEmpty())
                return Rechaza(txtDirSwift, QStringLiteral("Falta especificar Dirección Swift."));
            if (!blnValidaSwift())
                return false;
            break;
        default: return Rechaza(txtCodPais, QStringLiteral("El código de País no es válido."));
        }
        return true;
    } catch (const AppError& error) {
        return Rechaza(nullptr, error.description());
    }
}

// A SWIFT address: at least 8 characters, the account's country in positions 5 and 6; an "1"
// in position 8 marks an address that is no longer active, which is only a warning.
bool FrmMtoBeneficiarios::blnValidaSwift()
{
    const QString strSwift = strTrim(txtDirSwift->text());
    // mid counts from 0, so mid(4, 2) reads positions 5 and 6: "ABCDDE21" gives "DE", which must
    // be the account's country. The length test also guarantees that at(7) below has a character
    // to read; there the same example holds "1", so it brings the warning but is accepted.
    if (strSwift.size() < 8 || strSwift.mid(4, 2).toUpper() != strTrim(txtCodPais->text()))
        return Rechaza(txtDirSwift, QStringLiteral("La Dirección Swift no es correcta."));
    if (strSwift.at(7) == u'1')
        MsgBox(QStringLiteral("La Dirección Swift introducida no está activa."), Msg::OkOnly | Msg::Exclamation, tituloQuelmar());
    return true;
}

// The beneficiary's account with that number, 0 when he has none (an empty number names none).
qint32 FrmMtoBeneficiarios::cuentaDelBeneficiario(const QString& strCuenta) const
{
    return strCuenta.isEmpty() ? 0 : CBeneficiariosCtrl().GetIdCuenta(lblCodBen->text(), strCuenta);
}

// A stored account changed to a number: refused when it is another account of the same
// beneficiary, otherwise the user decides.
int FrmMtoBeneficiarios::DecisionCuenta(const QString& strCuenta)
{
    // With account 7 shown, a number held by account 9 is refused, while one held by 7 itself or
    // by none leads to the question. The refusal answers Msg::No, so callers handle it just like a
    // user who declines.
    const qint32 lngId = cuentaDelBeneficiario(strCuenta);
    if (lngId != 0 && lngId != lngNumero(lblCuenta->text())) {
        MsgBox(kCuentaRepetida, Msg::OkOnly | Msg::Information, tituloQuelmar());
        return Msg::No;
    }
    return MsgBox(kModificarCuenta, Msg::YesNo | Msg::Question, tituloQuelmar());
}

// Aceptar: checks what was edited, settles every question, then writes the beneficiary and its
// account in one transaction and shows them as stored. A refusal or a No writes nothing and keeps
// the typing.
void FrmMtoBeneficiarios::GrabaCambios()
{
    // Taken before anything is written, because the lists may be reloaded afterwards. It stays
    // invalid when no stored beneficiary is shown.
    const QVariant idCuentaInicio = !strTrim(lblCodBen->text()).isEmpty() ? sprCuentas->currentRecord() : QVariant();
    // The number as it would be stored, so that the same account is recognised however typed.
    QString strCuenta = !txtEntidad->isHidden() ? strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text())
                                                      + strTrim(txtDC->text()) + strTrim(txtCuenta->text())
                                                : strTrim(txtDescCuenta->text());
    strCuenta.remove(u' ');

    CBeneficiariosCtrl ctrl;
    auto cuentaDelBeneficiario = [&]() -> qint32 { return this->cuentaDelBeneficiario(strCuenta); };
    bool blnGrabaBeneficiario = false;
    bool blnGrabaCuenta = false;
    QString strIdCuentaActualizada;

    if (mblnCambioBeneficiario && mblnCambioCuenta) {
        // Both checks run before any question, so the user is not asked to confirm data that would
        // then be refused.
        if (!blnValidaBeneficiario() || !blnValidaCuenta())
            return;
        if (mblnAltaBeneficiario) {
            // A new beneficiary: its code is not stored (checked above), so nothing to ask.
        } else if (mblnAltaCuenta) {
            // A number this beneficiary holds already is that account, changed; never a second copy.
            if (const qint32 lngExistente = cuentaDelBeneficiario(); lngExistente != 0) {
                if (MsgBox(kModificarCuenta, Msg::YesNo | Msg::Question, tituloQuelmar()) != Msg::Yes)
                    return;
                // This id goes into the account record below, so the save changes the stored
                // account instead of adding one.
                strIdCuentaActualizada = QString::number(lngExistente);
            }
        } else if (DecisionCuenta(strCuenta) != Msg::Yes) {
            return;
        }
        blnGrabaBeneficiario = true;
        blnGrabaCuenta = true;
    } else if (mblnCambioBeneficiario) {
        if (!blnValidaBeneficiario())
            return;
        // A new beneficiary gets no question, since its check has already refused a stored code. A
        // question appears only when the code is stored.
        if (ctrl.ExisteBeneficiario(strTrim(txtCodBen->text()))
            && MsgBox(QStringLiteral("¿Desea modificar el Beneficiario: ") + txtCodBen->text() + u'?', Msg::YesNo | Msg::Question,
                      tituloQuelmar())
                   != Msg::Yes)
            return;
        blnGrabaBeneficiario = true;
    } else if (mblnCambioCuenta) {
        if (!blnValidaCuenta())
            return;
        if (mblnAltaCuenta) {
            // When only the account was edited, a number the beneficiary already has is refused
            // outright; it becomes a change of the stored account only when the beneficiary was
            // edited as well.
            if (cuentaDelBeneficiario() != 0) {
                MsgBox(kCuentaRepetida, Msg::OkOnly | Msg::Information, tituloQuelmar());
                return;
            }
        } else if (DecisionCuenta(strCuenta) != Msg::Yes) {
            return;
        }
        blnGrabaCuenta = true;
    } else {
        // Neither part was edited, so there is nothing to write and the window stays as it is.
        return;
    }

    BeneficiarioRecord colBeneficiario;
    CuentaBeneficiarioRecord colCuenta;
    if (blnGrabaBeneficiario && !blnRellenaColBeneficiario(colBeneficiario))
        return;
    if (blnGrabaCuenta) {
        if (!blnRellenaColCuenta(colCuenta))
            return;
        // Three cases: an id found above by number replaces the one in the record; otherwise the
        // id of the account shown is kept for the later selection; if both are empty, the account
        // is new.
        if (!strIdCuentaActualizada.isEmpty())
            colCuenta.IdCuenta = strIdCuentaActualizada;
        else if (!strTrim(lblCuenta->text()).isEmpty())
            strIdCuentaActualizada = strTrim(lblCuenta->text());
    }
    // A null pointer marks the part that was not edited. An error raised by the save is not caught
    // here, so FinGrabacion does not run and the typing and flags remain for another try.
    const QString strIdBeneficiario =
        ctrl.GrabaBeneficiarioYCuenta(blnGrabaBeneficiario ? &colBeneficiario : nullptr, blnGrabaCuenta ? &colCuenta : nullptr);
    // The new id must be in the label before the next steps, because both the account lookup and
    // FinGrabacion read it from there.
    if (blnGrabaBeneficiario && mblnAltaBeneficiario)
        lblCodBen->setText(strIdBeneficiario);
    // The account shown afterwards: the one saved (a new one by its number), else the one shown.
    QVariant idCuenta = idCuentaInicio;
    // A new account has no id on this side yet, so it is looked up by its number exactly as
    // stored, blanks removed.
    if (blnGrabaCuenta)
        idCuenta = !strIdCuentaActualizada.isEmpty() ? QVariant(strIdCuentaActualizada)
                                                     : QVariant(QString::number(this->cuentaDelBeneficiario(colCuenta.Cuenta.toString())));
    FinGrabacion(idCuenta);
}

// After a save the window shows the saved beneficiary and account as stored.
void FrmMtoBeneficiarios::FinGrabacion(const QVariant& idCuenta)
{
    cmdAceptar->setEnabled(false);
    // The save closes a new entry.
    mblnAltaBeneficiarioAbierta = false;
    // Must be lowered before the buttons are worked out, or the account buttons would stay off
    // after the save.
    mblnAltaCuentaAbierta = false;
    GestionaBotonesAltaBaja(true);

    // The list shows beneficiary data only, so saving just an account does not need it reloaded.
    if (mblnCambioBeneficiario || mblnAltaBeneficiario) {
        CargaBeneficiarios(true);
    }
    // The saved beneficiary by its id; by its code when the id is not known.
    QVariant idBeneficiario = strTrim(lblCodBen->text());
    // A negative row means the id is not listed. The search by code ignores case and stops at the
    // first match; if there is none, the id stays invalid and the first row is used below.
    if (sprBeneficiarios->spreadModel()->rowOfId(idBeneficiario) < 0) {
        idBeneficiario = QVariant();
        const QString strCodigo = strTrim(txtCodBen->text());
        for (int fila = 1; fila <= sprBeneficiarios->maxRows() && !idBeneficiario.isValid(); ++fila) {
            if (strTrim(sprBeneficiarios->text(ColClave, fila)).compare(strCodigo, Qt::CaseInsensitive) == 0)
                idBeneficiario = sprBeneficiarios->rowId(fila);
        }
    }
    if (!sprBeneficiarios->setCurrentRecord(idBeneficiario))
        sprBeneficiarios_Click(ColClave, 1);
    // The saved account, or the first one when it is not listed.
    if (sprCuentas->currentRecord() != idCuenta && !sprCuentas->setCurrentRecord(idCuenta))
        sprCuentas->setCurrentRow(1);

    // Lowered last, because the reload above depends on two of these flags, and so that a flag
    // raised while the lists are being filled and selected does not outlast the save.
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    mblnCambioBeneficiario = false;
    mblnCambioCuenta = false;
}
