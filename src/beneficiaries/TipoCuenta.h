#pragma once

#include <QtGlobal>

// The kind of a beneficiary account, which follows from the account's country. It decides how
// the account is typed, checked, stored and shown.
namespace TipoCuenta {
constexpr qint16 Invalida = 0; // a code that the (non-empty) countries catalogue does not hold
constexpr qint16 Nacional = 1; // "ES": entity, office, check digits, number; stored as its 24-character IBAN
constexpr qint16 UE = 2;       // a member of the European Union: its IBAN, up to 34 characters
constexpr qint16 NoUE = 3;     // any other country: free text up to 34; needs the SWIFT address
}
