#pragma once

#include <QVariant>

// One beneficiary, with the account of its order, as the bank-file and sequential imports
// hand it to CBeneficiariosDB::UpdateBeneficiarioImport and then to UpdateCuentaImport.
// Items are texts (possibly empty); AbonoDirecto is Null.
struct BeneficiarioImportRecord
{
    QVariant CifBeneficiario; // the code from the file; may be empty (the row then gets its id as code)
    QVariant TipoPersona;     // "N" valid NIF, "C" valid CIF, "O" anything else; written on add only
    QVariant Nombre;
    QVariant Plaza;
    QVariant CP;
    QVariant Localidad;
    QVariant Iso;             // country of the account (Cuentas_Beneficiario.Pais)
    QVariant Cuenta;          // account number
    QVariant Email;
    QVariant Pais;            // country of the beneficiary
    QVariant Swift;           // BIC, upper case
    QVariant AbonoDirecto;    // carried, not read
};
