// The beneficiary window's two lists and the search.
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "beneficiaries/FrmMtoBeneficiariosComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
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

void FrmMtoBeneficiarios::CargaBeneficiarios()
{
    try {
        std::vector<SpreadRow> filas;
        for (const FilaBeneficiario& fila : CBeneficiariosCtrl().GetBeneficiarios(false))
            filas.push_back({fila.IdBeneficiario, {fila.CifBeneficiario, fila.Nombre, fila.Plaza, fila.IdBeneficiario}});
        m_blnMoviendoBeneficiarios = true;
        sprBeneficiarios->setRows(std::move(filas));
        m_blnMoviendoBeneficiarios = false;
        txtBuscar->setText(QString());
        const bool blnConFilas = sprBeneficiarios->maxRows() > 0;
        txtBuscar->setEnabled(blnConFilas);
        CmdBuscar->setEnabled(blnConFilas);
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
    m_blnMoviendoCuentas = true;
    sprCuentas->setRows(std::move(filas));
    m_blnMoviendoCuentas = false;
}

void FrmMtoBeneficiarios::VaciaCuentas()
{
    m_blnMoviendoCuentas = true;
    sprCuentas->setRows({});
    m_blnMoviendoCuentas = false;
}

// Makes the row the one the user sees as chosen: current and selected.
void FrmMtoBeneficiarios::ActivaFila(SpreadGrid* grid, int intFila)
{
    if (intFila < 1 || intFila > grid->maxRows())
        return;
    bool& blnMoviendo = grid == sprCuentas ? m_blnMoviendoCuentas : m_blnMoviendoBeneficiarios;
    const bool blnAntes = blnMoviendo;
    blnMoviendo = true;
    if (grid->activeRow() != intFila)
        grid->setActiveCell(1, intFila);
    grid->clearRowSelection();
    grid->setRowSelected(intFila, true);
    grid->showRow(intFila);
    blnMoviendo = blnAntes;
}

// Shows the beneficiary of a row: its boxes, its accounts and its first account. Row 0 (the
// header) sorts the list by that column and shows row 1.
void FrmMtoBeneficiarios::sprBeneficiarios_Click(int intCol, int intFila)
{
    try {
        mblnAltaBeneficiario = false;
        mblnAltaCuenta = false;
        if (intFila == 0) {
            OrdenarSpread(sprBeneficiarios, intCol, false);
            if (sprBeneficiarios->maxRows() > 0)
                sprBeneficiarios_Click(ColClave, 1);
        } else {
            txtCodBen->setReadOnly(true);
            LimpiaPantalla();
            fraBeneficiario->setEnabled(true);
            ActivaFila(sprBeneficiarios, intFila);
            const QString strId = sprBeneficiarios->text(ColIdBeneficiario, intFila);
            lblCodBen->setText(strId);
            lblCifBenef->setText(sprBeneficiarios->text(ColClave, intFila));
            if (!strTrim(strId).isEmpty()) {
                RellenaBeneficiario();
                LlenaCuentas(strId);
                if (sprCuentas->maxRows() > 0) {
                    sprCuentas_Click(ColCuentaMostrada, 1);
                    mblnEditarCuenta = lngCountPaises() > 0;
                } else {
                    mblnEditarCuenta = false;
                }
                fraCuenta->setEnabled(mblnEditarCuenta);
                GestionaBotonesAltaBaja(true);
            }
        }
        // The next search starts below the row shown; a click on the row header searches from
        // its first column.
        gintColBusqueda = qMax(intCol, 1);
        gintFilaBusqueda = intFila + 1;
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMtoBeneficiarios::MuestraBeneficiarioActivo(int intCol)
{
    const int intFila = sprBeneficiarios->activeRow();
    if (intFila > 0)
        sprBeneficiarios_Click(intCol, intFila);
    else if (sprBeneficiarios->maxRows() > 0)
        sprBeneficiarios_Click(intCol, 1);
}

// Shows an account of the beneficiary shown. Row 0 (the header) sorts the accounts and shows the
// first one.
void FrmMtoBeneficiarios::sprCuentas_Click(int intCol, int intFila)
{
    mblnAltaBeneficiario = false;
    mblnAltaCuenta = false;
    if (sprBeneficiarios->maxRows() == 0)
        return;
    if (strTrim(lblCodBen->text()).isEmpty())
        MuestraBeneficiarioActivo(ColClave);

    QString strIdCuenta;
    if (sprCuentas->maxRows() > 0) {
        if (intFila > 0)
            ActivaFila(sprCuentas, intFila);
        strIdCuenta = sprCuentas->text(ColIdCuenta, qMax(sprCuentas->activeRow(), 1));
    }
    if (intFila == 0) {
        OrdenarSpread(sprCuentas, intCol, false);
        lblCuenta->clear();
        sprCuentas_Click(ColCuentaMostrada, 1);
        return;
    }
    CambiaTipoCuenta(QString());
    fraBeneficiario->setEnabled(true);
    lblCuenta->setText(strIdCuenta);
    RellenaCuenta();
    cmdAceptar->setEnabled(false);
    GestionaBotonesAltaBaja(true);
    lblCuenta->setText(strIdCuenta);
}

// Focus entering a list shows its active row again from the store, dropping unsaved typing;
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
    const int intFila = sprCuentas->activeRow();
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
    else
        sprCuentas_Click(ColCuentaMostrada, qMax(intFila, 1));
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

void FrmMtoBeneficiarios::Buscar(const QString& strTexto)
{
    m_blnMoviendoBeneficiarios = true;
    BuscarEnSpread(sprBeneficiarios, strTexto, gintColBusqueda, gintFilaBusqueda);
    m_blnMoviendoBeneficiarios = false;
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    MuestraBeneficiarioActivo(actual.isValid() ? actual.column() + 1 : ColClave);
}
