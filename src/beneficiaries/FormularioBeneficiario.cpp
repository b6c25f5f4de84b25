/*
 * Maps the control identifiers shared by the two windows to their objectName texts, each spelled
 * exactly as its enumerator. It is one stateless switch, so a new control needs both an enumerator
 * and a case here.
 */
#include "beneficiaries/FormularioBeneficiario.h"

QString strNombreControl(ControlBeneficiario control)
{
    // There is no default label, so a compiler that checks enum switches can warn when an
    // enumerator has no case.
    switch (control) {
    case ControlBeneficiario::lblCodBen: return QStringLiteral("lblCodBen");
    case ControlBeneficiario::lblCifBenef: return QStringLiteral("lblCifBenef");
    case ControlBeneficiario::lblCuenta: return QStringLiteral("lblCuenta");
    case ControlBeneficiario::txtCodBen: return QStringLiteral("txtCodBen");
    case ControlBeneficiario::txtNombre: return QStringLiteral("txtNombre");
    case ControlBeneficiario::txtPlaza: return QStringLiteral("txtPlaza");
    case ControlBeneficiario::txtCP: return QStringLiteral("txtCP");
    case ControlBeneficiario::txtLocalidad: return QStringLiteral("txtLocalidad");
    case ControlBeneficiario::txtEmail: return QStringLiteral("txtEmail");
    case ControlBeneficiario::txtCodPaisBenef: return QStringLiteral("txtCodPaisBenef");
    case ControlBeneficiario::txtCodPais: return QStringLiteral("txtCodPais");
    case ControlBeneficiario::txtEntidad: return QStringLiteral("txtEntidad");
    case ControlBeneficiario::txtOficina: return QStringLiteral("txtOficina");
    case ControlBeneficiario::txtDC: return QStringLiteral("txtDC");
    case ControlBeneficiario::txtCuenta: return QStringLiteral("txtCuenta");
    case ControlBeneficiario::txtDescCuenta: return QStringLiteral("txtDescCuenta");
    case ControlBeneficiario::txtDirSwift: return QStringLiteral("txtDirSwift");
    case ControlBeneficiario::lblEntidad: return QStringLiteral("lblEntidad");
    case ControlBeneficiario::cmdSelPais: return QStringLiteral("cmdSelPais");
    }
    // Reached only by a value outside the cases above, such as a cast integer; the caller then
    // gets a null QString, for which isEmpty() is true.
    return {};
}
