#pragma once

#include <QVariant>

// An account of a beneficiary as the beneficiary window and the order editor hand it over.
// Items are texts or Null (a null QVariant).
//
// As a lookup (CBeneficiariosDB::rsGetDatosCuenta) only Cuenta is read, and it then holds an
// IdCuenta, not an account number.
struct CuentaBeneficiarioRecord
{
    QVariant IdCuenta;        // IdCuenta in decimal of the account edited; "" or "0" for a new one
    QVariant CodBeneficiario; // IdBeneficiario in decimal of the owner (read when the account is added)
    QVariant Cuenta;          // the account number without blanks (24 characters for a Spanish one)
    QVariant DirSwift;        // BIC
    QVariant AbonoDirecto;    // carried, not stored
    QVariant Pais;            // two-letter country of the account; it decides the account kind
};
