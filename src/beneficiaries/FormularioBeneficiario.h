#pragma once

#include <QString>

// The controls that the beneficiary window (FrmMtoBeneficiarios) and the order editor
// (FrmMantenimientoOrdenes) both carry, with the same names and meanings, so that
// CBeneficiariosCtrl can put a chosen beneficiary and account into either of them.
enum class ControlBeneficiario {
    // hidden labels: what the window has chosen; empty while no stored record is shown
    lblCodBen,       // IdBeneficiario of the chosen beneficiary
    lblCifBenef,     // its code
    lblCuenta,       // IdCuenta of the chosen account
    // beneficiary boxes
    txtCodBen,
    txtNombre,
    txtPlaza,
    txtCP,
    txtLocalidad,
    txtEmail,
    txtCodPaisBenef,
    // account boxes; writing txtCodPais lays the account boxes out for the account's kind
    txtCodPais,
    txtEntidad,
    txtOficina,
    txtDC,
    txtCuenta,
    txtDescCuenta,
    txtDirSwift,
    lblEntidad,      // caption of the first account box
    cmdSelPais,      // the lookup button of the account's country
};

// The control name (objectName) of the control.
QString strNombreControl(ControlBeneficiario control);

// A window as CBeneficiariosCtrl sees it. Each window implements it over its own widgets.
class FormularioBeneficiario
{
public:
    virtual ~FormularioBeneficiario() = default;

    // The window's name: "FrmMtoBeneficiarios" or "FrmMantenimientoOrdenes".
    virtual QString strNombre() const = 0;
    virtual bool blnVisible() const = 0;
    // The text of a box or the caption of a label.
    virtual QString strTexto(ControlBeneficiario control) const = 0;
    virtual void setTexto(ControlBeneficiario control, const QString& texto) = 0;
    virtual void setHabilitado(ControlBeneficiario control, bool habilitado) = 0;
};

// The names the two windows answer with.
inline const QString& strFrmMtoBeneficiarios()
{
    static const QString name = QStringLiteral("FrmMtoBeneficiarios");
    return name;
}

inline const QString& strFrmMantenimientoOrdenes()
{
    static const QString name = QStringLiteral("FrmMantenimientoOrdenes");
    return name;
}
