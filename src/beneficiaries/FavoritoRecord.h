#pragma once

#include <QVariant>

// One favourite beneficiary of the bank's catalogue, as the catalogue import hands it to
// CBeneficiariosDB::UpdateBeneficiariodeFavorito and, for a transfer, then to UpdateCuentaImport.
// Values are trimmed texts; items the catalogue line does not give stay Null.
struct FavoritoRecord
{
    QVariant Nombre;           // up to 50 characters in the catalogue; stored cut to 36
    // cheque lines
    QVariant TipoCorreo;       // carried, not read
    QVariant ClaveOficina;     // carried, not read
    // transfer lines
    QVariant Swift;            // BIC
    QVariant Cuenta;           // account number, up to 34
    QVariant Iso;              // country of the account; Null when the line leaves it blank
    // both
    QVariant Plaza;            // street, stored cut to 72
    QVariant Localidad;        // town, stored cut to 31
    QVariant CodPostal;
    QVariant Provincia;        // carried, not read
    QVariant PaisBeneficiario; // country of the beneficiary
    // added by the catalogue import before the account is written; not read
    QVariant AbonoDirecto;
    QVariant CodBeneficiario;
};
