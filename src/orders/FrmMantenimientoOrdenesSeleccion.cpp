// The order editor's beneficiary chooser, lookups and web pages.
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoOrdenesComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/ListaBeneficiarios.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/FrmBusquedas.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/VentanaPrincipal.h"
#include "orders/COrdenesCtrl.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"


using namespace editor_ordenes;

namespace {

// The columns count from 1 and follow the cells {Cuenta, IdCuenta} that MostrarBeneficiarioElegido
// loads into sprCuentas; change the two together.
enum ColCuenta { ColCuentaMostrada = 1, ColIdCuenta = 2 };

} // namespace

// ---------------------------------------------------------------------------------------------
// Chooser

void FrmMantenimientoOrdenes::CargaBeneficiarios()
{
    // An error is shown and goes no further, so cmdSelBeneficiario_Click carries on and decides by
    // the number of rows the list holds.
    try {
        CargarListaBeneficiarios(sprBeneficiarios, txtBuscar, CmdBuscar, true);
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

// The controller gets the window itself, so the labels naming the beneficiary must be set before
// this call. An error ends here: cmdxAceptarEleccion_Click goes on and still closes the chooser.
// txtCodBen_LostFocus calls the controller directly instead, so that an error stops its remaining
// steps.
void FrmMantenimientoOrdenes::RellenaBeneficiario()
{
    try {
        CBeneficiariosCtrl().GetDatosBeneficiarioElegido(*this);
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

void FrmMantenimientoOrdenes::RellenaCuenta()
{
    try {
        CBeneficiariosCtrl().GetDatosCuentaElegida(*this);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

// Swaps the order's panel and the chooser, so one of the two is visible at a time. TabStrip3 is
// shown on opening but not hidden here on closing.
void FrmMantenimientoOrdenes::MostrarSeleccion(bool blnMostrar)
{
    tabOrden->setVisible(!blnMostrar);
    if (blnMostrar)
        TabStrip3->show();
    tabListaBeneficiario->setVisible(blnMostrar);
}

void FrmMantenimientoOrdenes::cmdSelBeneficiario_Click()
{
    // CmdBuscar_Click does nothing while either counter is 0, so both start at 1, the first row
    // and column.
    gintFilaBusqueda = 1;
    gintColBusqueda = 1;
    CargaBeneficiarios();
    // The labels of an earlier choice are emptied before the panel appears; otherwise accepting
    // could take an account left from the previous opening.
    lblCifBeneficiario->clear();
    lblNumeroCuentaSel->clear();
    MostrarSeleccion(true);

    const int intFilas = sprBeneficiarios->maxRows();
    if (intFilas > 0) {
        // Row 1 stands when the code typed is blank or not in the list. With " b12 " in txtCodBen
        // and "B12" as the key in row 3, the text is trimmed and raised to capitals, and row 3 is
        // chosen.
        int intFila = 1;
        const QString strCodigo = strTrim(txtCodBen->text()).toUpper();
        if (!strCodigo.isEmpty()) {
            for (int i = 1; i <= intFilas; ++i) {
                if (sprBeneficiarios->text(ColClave, i).toUpper() == strCodigo) {
                    intFila = i;
                    break;
                }
            }
        }
        // Goes through the click reaction so that the current row and the search position change
        // together: for row 3, the next search starts at row 4 in the key column.
        sprBeneficiarios_Click(ColClave, intFila);
    }
    // An empty list leaves nothing to accept or search, so the focus goes to the cancel button.
    // The boxes are enabled before the focus is set because a disabled widget does not take it.
    cmdxAceptarEleccion->setEnabled(intFilas > 0);
    txtBuscar->setText(QString());
    txtBuscar->setEnabled(intFilas > 0);
    CmdBuscar->setEnabled(intFilas > 0);
    if (intFilas > 0)
        txtBuscar->setFocus();
    else
        cmdxCancelarEleccion->setFocus();
}

// The account entered in the window, in the form the list shows without its "·".
QString FrmMantenimientoOrdenes::strCuentaEnPantalla() const
{
    // A national account is spread over five controls: "ES00", "1234", "5678", "90" and
    // "1234567890" join into "ES0012345678901234567890". If they are all blank the result is
    // empty, which MostrarBeneficiarioElegido treats as no account to look for.
    if (lblTipoCuenta->text() == kNacional)
        return strTrim(lblIBAN->text()) + strTrim(txtEntidad->text()) + strTrim(txtOficina->text()) + strTrim(txtDC->text())
               + strTrim(txtCuenta->text());
    return strTrim(txtDescCuenta->text());
}

// A header click sorts the list; a click on a row (or its row header) chooses it. The next search
// starts below that row, in that column.
void FrmMantenimientoOrdenes::sprBeneficiarios_Click(int intCol, int intFila)
{
    if (intFila == 0) {
        OrdenarSpread(sprBeneficiarios, intCol, false);
        return;
    }
    if (intFila > sprBeneficiarios->maxRows())
        return;
    sprBeneficiarios->setCurrentRow(intFila);
    // A click on row 5 in column 2 makes the next search start at row 6, still in column 2.
    gintFilaBusqueda = intFila + 1;
    gintColBusqueda = intCol;
}

// The beneficiary the user is on becomes the choice, with his own account: in the transfer layout
// the one entered in the editor when he has it, else his first one; a cheque takes none.
void FrmMantenimientoOrdenes::MostrarBeneficiarioElegido(const QVariant& idBeneficiario)
{
    // rowOfId counts from 0 and the grid's cells from 1. A negative answer for an unknown id ends
    // below 1 and is dropped by the test that follows.
    const int intFila = sprBeneficiarios->spreadModel()->rowOfId(idBeneficiario) + 1;
    if (!idBeneficiario.isValid() || intFila < 1)
        return;
    // lblCodBen must be written first, as the account lookup below reads the id back from it.
    lblCodBen->setText(sprBeneficiarios->text(ColIdBeneficiario, intFila));
    lblCifBeneficiario->setText(sprBeneficiarios->text(ColClave, intFila));
    // Stays empty outside the transfer layout or when the lookup returns nothing. The load below
    // still runs, and so removes the accounts of the beneficiary shown before.
    std::vector<SpreadRow> filas;
    if (mintPantalla == 1) {
        const std::optional<std::vector<FilaCuentaBeneficiario>> cuentas =
            CBeneficiariosCtrl().GetCuentasBeneficiario(lblCodBen->text(), true, true);
        if (cuentas) {
            // IdCuenta serves twice: as the row's id, by which sprCuentas_Click finds the row, and
            // as the text of its second column, which ends up in lblCuenta.
            for (const FilaCuentaBeneficiario& fila : *cuentas)
                filas.push_back({fila.IdCuenta, {fila.Cuenta, fila.IdCuenta}});
        }
    }
    sprCuentas->load(std::move(filas), SpreadGrid::LoadChoice::NoRow);
    // With the label empty, cmdxAceptarEleccion_Click skips RellenaCuenta.
    if (sprCuentas->maxRows() == 0) {
        lblNumeroCuentaSel->clear();
    } else {
        int intCuenta = 1;
        if (!txtCodBen->text().isEmpty()) {
            const QString strCuenta = strCuentaEnPantalla();
            for (int i = 1; i <= sprCuentas->maxRows(); ++i) {
                // The list's "ES00·1234" equals "ES001234" from the window once the dots are
                // removed. The comparison is exact as to capitals, and when nothing matches the
                // first account stays chosen.
                if (!strCuenta.isEmpty() && sprCuentas->text(ColCuentaMostrada, i).remove(u'·') == strCuenta) {
                    intCuenta = i;
                    break;
                }
            }
        }
        sprCuentas->setCurrentRow(intCuenta);
    }
    // The model's column counts from 0, hence the 1 added. The key column is used when the grid
    // has no current cell.
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    gintFilaBusqueda = intFila + 1;
    gintColBusqueda = actual.isValid() ? actual.column() + 1 : ColClave;
}

void FrmMantenimientoOrdenes::sprCuentas_Click(const QVariant& idCuenta)
{
    const int intFila = sprCuentas->spreadModel()->rowOfId(idCuenta) + 1;
    if (!idCuenta.isValid() || intFila < 1)
        return;
    // The text shown keeps its "·" and doubles as the sign that an account was chosen; the id goes
    // to lblCuenta.
    lblNumeroCuentaSel->setText(sprCuentas->text(ColCuentaMostrada, intFila));
    lblCuenta->setText(sprCuentas->text(ColIdCuenta, intFila));
}

// A double-click accepts only in a stored cheque order's window.
void FrmMantenimientoOrdenes::sprBeneficiarios_DblClick(int intFila)
{
    // Row 0 is the header and never accepts. The window's kind is read from the first tab's
    // caption, in capitals or not, so rewording that caption changes this behaviour.
    if (intFila > 0 && TabStrip1->tabText(0).toUpper().contains(QLatin1String("CHEQUE")))
        cmdxAceptarEleccion_Click();
}

void FrmMantenimientoOrdenes::cmdxAceptarEleccion_Click()
{
    // Written before RellenaBeneficiario, which hands the window to the controller.
    // txtCodBen_LostFocus keeps the same order.
    lblCifBenef->setText(strTrim(lblCifBeneficiario->text()));
    RellenaBeneficiario();
    // A cheque, or a beneficiary without accounts, leaves the account data of the order as it was.
    if (!strTrim(lblNumeroCuentaSel->text()).isEmpty() && mintPantalla == 1)
        RellenaCuenta();
    MostrarSeleccion(false);
    CmdxAceptar->setEnabled(true);
}

void FrmMantenimientoOrdenes::cmdxCancelarEleccion_Click()
{
    // Moving through the list has already written the id of the row visited into lblCodBen, so
    // cancelling must empty it. lblCifBenef needs no such step, because the chooser writes it on
    // accepting.
    lblCodBen->clear();
    MostrarSeleccion(false);
}

void FrmMantenimientoOrdenes::CmdBuscar_Click()
{
    if (gintFilaBusqueda == 0 || gintColBusqueda == 0)
        return;
    if (strTrim(txtBuscar->text()).isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    // The trimmed text serves just for the blank test; the search receives the text as typed,
    // outer spaces included.
    BuscarBeneficiario(txtBuscar->text());
}

// A row found becomes the choice; found or not, the next search starts below the current row.
void FrmMantenimientoOrdenes::BuscarBeneficiario(const QString& strTexto)
{
    BuscarEnSpread(sprBeneficiarios, strTexto, gintColBusqueda, gintFilaBusqueda);
    const QModelIndex actual = sprBeneficiarios->currentIndex();
    if (actual.isValid()) {
        // The index counts from 0, so one is added to reach the grid's numbering and another to
        // step below: index row 3 is the fourth row, and the next search starts at row 5.
        gintFilaBusqueda = actual.row() + 2;
        gintColBusqueda = actual.column() + 1;
    }
}

// The key typed into txtCodBen: a known beneficiary fills the boxes, with its only account in a
// transfer; with several accounts the chooser opens on it.
void FrmMantenimientoOrdenes::txtCodBen_LostFocus()
{
    const QString strCodigo = strTrim(txtCodBen->text());
    // The flag marks a code still to be resolved. A blank code clears it too, but an error returns
    // before that, so the next loss of focus tries again.
    if (mblnMostrarSelBeneficiario && !strCodigo.isEmpty()) {
        try {
            CBeneficiariosCtrl ctrl;
            lblCifBenef->setText(strCodigo);
            lblCodBen->setText(ctrl.strGetIdBeneficiario(strCodigo));
            qint32 lngCuentas = 0;
            // Outside the transfer layout the count stays 0, which leads to the branch that fills
            // the beneficiary without an account.
            if (mintPantalla == 1)
                lngCuentas = ctrl.lngTieneCuentas(strCodigo, true, true, true, this);
            if (lngCuentas == 1) {
                ctrl.GetDatosBeneficiarioElegido(*this);
                ctrl.GetDatosCuentaElegida(*this);
            } else {
                // The chooser is not opened if the account already in txtDescCuenta belongs to
                // this beneficiary. With three accounts and that box empty, it opens.
                if (lngCuentas > 1
                    && (txtDescCuenta->text().isEmpty() || !ctrl.blnExisteCuentaBeneficiario(txtDescCuenta->text(), strCodigo)))
                    cmdSelBeneficiario_Click();
                // Opening the chooser swaps panels and returns at once, so this runs while the
                // list is in view. It also serves a beneficiary with no accounts.
                ctrl.GetDatosBeneficiarioElegido(*this);
            }
        } catch (const AppError& error) {
            MostrarDescripcion(error);
            return;
        }
    }
    mblnMostrarSelBeneficiario = false;
}

// ---------------------------------------------------------------------------------------------
// Lookups and web pages

void FrmMantenimientoOrdenes::cmdSelPaisBenef_Click()
{
    // An unset m_busqueda gives the same empty text as a search with no choice, and the boxes keep
    // their contents.
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strValor.isEmpty())
        return;
    txtCodPaisBenef->setText(strValor);
    if (!txtCodPaisBenef->text().isEmpty())
        lblDescPaisBenef->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtCodPaisBenef->text())));
}

void FrmMantenimientoOrdenes::cmdPais_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (!strValor.isEmpty()) {
        txtPaisIE->setText(strValor);
        if (!txtPaisIE->text().isEmpty())
            lblDescPaisIE->setText(CBeneficiariosCtrl().strGetDescPais(strTrim(txtPaisIE->text())));
    }
    // Runs even if no country was chosen, so the global also takes up a value typed by hand.
    gstrPaisMercancia = txtPaisIE->text();
}

void FrmMantenimientoOrdenes::cmdSelPais_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Paises) : QString();
    if (strValor.isEmpty())
        return;
    txtCodPais->setText(strValor);
    if (txtCodPais->text().isEmpty())
        return;
    CBeneficiariosCtrl ctrl;
    lblDescPaisBeneficiario->setText(ctrl.strGetDescPais(strTrim(txtCodPais->text())));
    // The account type depends on the first two characters of the country code. A type other than
    // the three below leaves the label and the account untouched.
    const qint16 intTipo = ctrl.ObtenerTipoCuenta(strTrim(txtCodPais->text()).left(2));
    if (intTipo == TipoCuenta::Nacional) {
        lblTipoCuenta->setText(kNacional);
    } else if (intTipo == TipoCuenta::NoUE) {
        lblTipoCuenta->setText(kNoUE);
    } else if (intTipo == TipoCuenta::UE) {
        // The old type must be read before the label changes. Choosing "FR" replaces a UE account
        // starting with "DE", or any NOUE account, by "FR"; a UE account already starting with
        // "FR" stays, as does the text left from a national one.
        const QString strTipo = lblTipoCuenta->text();
        const QString strCuenta = strTrim(txtDescCuenta->text());
        if ((strTipo == kUE && (strCuenta.isEmpty() || strCuenta.left(2) != txtCodPais->text())) || strTipo == kNoUE)
            txtDescCuenta->setText(txtCodPais->text());
        lblTipoCuenta->setText(kUE);
    }
}

void FrmMantenimientoOrdenes::cmdSelEntidad_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::Bancos) : QString();
    if (!strValor.isEmpty())
        txtEntidad->setText(strValor);
}

void FrmMantenimientoOrdenes::cmdSelOficina_Click()
{
    const QString strValor = m_busqueda ? m_busqueda(this, TipoBusqueda::OficinasHV) : QString();
    if (!strValor.isEmpty())
        txtOficina->setText(strValor);
}

// Opens a configured page in the browser; only web addresses are opened. When the connection
// cannot be checked at all, the general page opens instead.
void FrmMantenimientoOrdenes::AbrirPagina(const QString& strURL)
{
    // Checks the address itself because gstrURL reaches it unchecked when the connection test
    // fails with an error.
    auto abrir = [this](const QString& strDireccion) {
        const QString strLimpia = strTrim(strDireccion);
        if (strLimpia.isEmpty() || !Desktop::isWebAddress(strLimpia)) {
            MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, windowTitle());
            return false;
        }
        Desktop::current().openUrl(strLimpia);
        return true;
    };
    const QString strLimpia = strTrim(strURL);
    // Tested before the connection, so a missing or unsuitable address is reported as such and is
    // not replaced by the general page.
    if (strLimpia.isEmpty() || !Desktop::isWebAddress(strLimpia)) {
        MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    bool blnConectado = false;
    try {
        blnConectado = blnComprobarConexion();
    } catch (const AppError&) {
        abrir(gstrURL);
        return;
    }
    // A plain "not connected" answer shows a message; it does not fall back to gstrURL, which is
    // kept for the error case.
    if (blnConectado)
        abrir(strLimpia);
    else
        MsgBox(QStringLiteral("No se ha podido mostrar la página."), Msg::OkOnly | Msg::Information, TextoIdioma(1344));
}
