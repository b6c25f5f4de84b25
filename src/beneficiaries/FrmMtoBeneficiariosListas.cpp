// The beneficiary window's two lists and the search.
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "beneficiaries/FrmMtoBeneficiariosComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/ListaBeneficiarios.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "platform/AppError.h"
#include "platform/Messages.h"


using namespace ventana_beneficiarios;

// ---------------------------------------------------------------------------------------------
// Lists

void FrmMtoBeneficiarios::CargaBeneficiarios(bool blnOrdenar)
{
    try {
        CargarListaBeneficiarios(sprBeneficiarios, txtBuscar, CmdBuscar, blnOrdenar);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::RellenaBeneficiario()
{
    try {
        mblnCargando = true;
        CBeneficiariosCtrl().GetDatosBeneficiarioElegido(*this);
        mblnCargando = false;
    } catch (const AppError& error) {
        mblnCargando = false;
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::RellenaCuenta()
{
    try {
        CBeneficiariosCtrl().GetDatosCuentaElegida(*this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

bool FrmMtoBeneficiarios::blnHayFilas(const SpreadGrid* grid) const
{
    return grid->maxRows() > 0 && !grid->text(1, 1).isEmpty();
}

void FrmMtoBeneficiarios::LlenaCuentas(const QString& strIdBeneficiario)
{
    const std::optional<std::vector<FilaCuentaBeneficiario>> cuentas =
        CBeneficiariosCtrl().GetCuentasBeneficiario(strIdBeneficiario, false, true);
    if (!cuentas)
        return;
    std::vector<SpreadRow> filas;
    for (const FilaCuentaBeneficiario& fila : *cuentas)
        filas.push_back({fila.IdCuenta, {fila.Cuenta, fila.IdCuenta, QString()}});
    sprCuentas->load(std::move(filas), SpreadGrid::LoadChoice::NoRow);
}

void FrmMtoBeneficiarios::VaciaCuentas()
{
    sprCuentas->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
}

// A header click sorts the list by that column and shows its first row; any other row is shown
// as the user's click on it shows it (an empty list: the boxes are cleared). The next search
// starts below that row, in that column (the row header: in the first one).
void FrmMtoBeneficiarios::sprBeneficiarios_Click(int intCol, int intFila)
{
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    if (intFila == 0) {
        sprBeneficiarios->load([this, intCol] { OrdenarSpread(sprBeneficiarios, intCol, false); }, SpreadGrid::LoadChoice::FirstRow);
    } else if (intFila <= sprBeneficiarios->maxRows()) {
        sprBeneficiarios->setCurrentRow(intFila);
    } else {
        txtCodBen->setReadOnly(true);
        LimpiaPantalla();
        fraBeneficiario->setEnabled(true);
    }
    gintColBusqueda = qMax(intCol, 1);
    gintFilaBusqueda = intFila + 1;
}

// The beneficiary the user is on: its boxes, its accounts and its first account, from the store.
void FrmMtoBeneficiarios::MostrarBeneficiario(const QVariant& idBeneficiario)
{
    MostrarBeneficiarioYCuenta(idBeneficiario, {});
}

// The same, showing the account given instead of the first one while the beneficiary has it.
void FrmMtoBeneficiarios::MostrarBeneficiarioYCuenta(const QVariant& idBeneficiario, const QVariant& idCuenta)
{
    const int intFila = sprBeneficiarios->spreadModel()->rowOfId(idBeneficiario) + 1;
    if (!idBeneficiario.isValid() || intFila < 1)
        return;
    try {
        mblnAltaBeneficiario = false;
        mblnAltaCuenta = false;
        txtCodBen->setReadOnly(true);
        LimpiaPantalla();
        fraBeneficiario->setEnabled(true);
        const QString strId = idBeneficiario.toString();
        lblCodBen->setText(strId);
        lblCifBenef->setText(sprBeneficiarios->text(ColClave, intFila));
        RellenaBeneficiario();
        LlenaCuentas(strId);
        if (sprCuentas->maxRows() > 0) {
            if (!sprCuentas->setCurrentRecord(idCuenta))
                sprCuentas->setCurrentRow(1);
            mblnEditarCuenta = lngCountPaises() > 0;
        } else {
            mblnEditarCuenta = false;
        }
        fraCuenta->setEnabled(mblnEditarCuenta);
        GestionaBotonesAltaBaja(true);
        // The next search starts below the row shown.
        const QModelIndex actual = sprBeneficiarios->currentIndex();
        gintColBusqueda = actual.isValid() ? actual.column() + 1 : ColClave;
        gintFilaBusqueda = intFila + 1;
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

// The current beneficiary shown again (the first one when none is), as a click on its cell in that
// column shows it.
void FrmMtoBeneficiarios::MuestraBeneficiarioActivo(int intCol)
{
    if (!sprBeneficiarios->currentRecord().isValid()) {
        if (sprBeneficiarios->maxRows() > 0)
            sprBeneficiarios_Click(intCol, 1);
        return;
    }
    MostrarBeneficiario(sprBeneficiarios->currentRecord());
    gintColBusqueda = qMax(intCol, 1);
}

// A header click sorts the accounts and shows the first one; any other row is shown as the
// user's click on it shows it.
void FrmMtoBeneficiarios::sprCuentas_Click(int intCol, int intFila)
{
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    if (sprBeneficiarios->maxRows() == 0)
        return;
    if (intFila == 0) {
        if (strTrim(lblCodBen->text()).isEmpty())
            MuestraBeneficiarioActivo(ColClave);
        lblCuenta->clear();
        sprCuentas->load([this, intCol] { OrdenarSpread(sprCuentas, intCol, false); }, SpreadGrid::LoadChoice::FirstRow);
        return;
    }
    sprCuentas->setCurrentRow(intFila);
}

// The account the user is on, from the store. With no stored beneficiary shown (a new one being
// typed), the beneficiary highlighted is shown first, with this account.
void FrmMtoBeneficiarios::MostrarCuenta(const QVariant& idCuenta)
{
    if (!idCuenta.isValid() || sprBeneficiarios->maxRows() == 0)
        return;
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    if (strTrim(lblCodBen->text()).isEmpty()) {
        MostrarBeneficiarioYCuenta(sprBeneficiarios->currentRecord(), idCuenta);
        return;
    }
    const QString strIdCuenta = idCuenta.toString();
    CambiaTipoCuenta(QString());
    fraBeneficiario->setEnabled(true);
    lblCuenta->setText(strIdCuenta);
    RellenaCuenta();
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
    lblCuenta->setText(strIdCuenta);
}

// Focus entering a list shows its current row again from the store, dropping unsaved typing;
// the first entry after an add command only closes that entry.
void FrmMtoBeneficiarios::sprBeneficiarios_GotFocus()
{
    if (mblnAltaBeneficiarioAbierta) {
        cmdAceptar->setEnabled(false);
        mblnAltaBeneficiarioAbierta = false;
        return;
    }
    if (sprBeneficiarios->maxRows() == 0) {
        fraBeneficiario->setEnabled(false);
        fraCuenta->setEnabled(false);
    } else {
        MuestraBeneficiarioActivo(ColClave);
    }
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
}

void FrmMtoBeneficiarios::sprCuentas_GotFocus()
{
    const QVariant idCuenta = sprCuentas->currentRecord();
    if (mblnCambioBeneficiario)
        sprBeneficiarios_GotFocus();
    if (mblnAltaCuentaAbierta) {
        cmdAceptar->setEnabled(false);
        GestionaBotonesAltaBaja(true);
        mblnAltaCuentaAbierta = false;
        return;
    }
    if (sprCuentas->maxRows() == 0)
        fraCuenta->setEnabled(false);
    else if (!sprCuentas->setCurrentRecord(idCuenta))
        sprCuentas->setCurrentRow(1);
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
}

// ---------------------------------------------------------------------------------------------
// Search

void FrmMtoBeneficiarios::CmdBuscar_Click()
{
    if (gintColBusqueda == 0 || gintFilaBusqueda == 0)
        return;
    if (strTrim(txtBuscar->text()).isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    if (sprBeneficiarios->maxRows() > 0)
        Buscar(txtBuscar->text());
    else
        MsgBox(LoadResString(10751), Msg::OkOnly | Msg::Information, LoadResString(10752));
}

// Enter in the search box and F3: the text without its outer blanks.
void FrmMtoBeneficiarios::BuscarTextoRecortado()
{
    const QString strTexto = strTrim(txtBuscar->text());
    if (strTexto.isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    Buscar(strTexto);
}

// A row found is shown as the user's move to it shows it; found or not, the current row is then
// shown again as a click on its cell does, which also sets the next search start.
void FrmMtoBeneficiarios::Buscar(const QString& strTexto)
{
    BuscarEnSpread(sprBeneficiarios, strTexto, gintColBusqueda, gintFilaBusqueda);
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    MuestraBeneficiarioActivo(actual.isValid() ? actual.column() + 1 : ColClave);
}
