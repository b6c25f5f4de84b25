#pragma once

#include <QString>
#include <QStringList>

// The controls of the order editor that the order rules read and write when they check, save
// and load an order, by the editor's control names.
enum class ControlOrden {
    // payee
    txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef,
    // the payee's account
    txtCodPais, txtEntidad, txtOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, lblIBAN, lblTipoCuenta,
    // the order
    txtImporte, cboDivPago, txtCodEstadistico, txtPaisIE, txtConceptoIE, txtObservaciones,
    // hidden labels carrying ids: the order ("0" for a new one), the batch, the beneficiary, the account
    lblCodOrden, lblRemesa, lblCodBen, lblCuenta,
    // option buttons
    optOrdenante, optBeneficiario, optComxOrdeBene, optMercancias, optNoMercancias,
};

// The order editor as COrdenesCtrl sees it. Writing a box runs the editor's change handling for
// it, as typing does (layouts, the IBAN preview, descriptions, the balance-of-payments state).
class FormularioOrden
{
public:
    virtual ~FormularioOrden() = default;

    // The product laid out: 1 transfer, 2 cheque (any other value: none).
    virtual qint16 intPantalla() const = 0;
    // The text of a box or combo, the caption of a label.
    virtual QString strTexto(ControlOrden control) const = 0;
    virtual void setTexto(ControlOrden control, const QString& texto) = 0;
    // Option buttons: switching one off really leaves it off.
    virtual bool blnMarcada(ControlOrden control) const = 0;
    virtual void setMarcada(ControlOrden control, bool blnMarcada) = 0;

    // The product tabs by their keys ("Transferencia", "Cheque"), in order.
    virtual QStringList strClavesPestanas() const = 0;
    virtual void QuitarPestana(const QString& strClave) = 0;
    virtual void CambiarPestana(const QString& strClave, const QString& strTexto, const QString& strNuevaClave) = 0;
};
