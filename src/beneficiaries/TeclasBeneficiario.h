#pragma once

#include "core/ui/ControlesFwd.h"

#include <QString>

// The key filters of the boxes that the beneficiary window and the order editor both carry. Each
// takes the character code of a typed key and gives the character the box receives, 0 when the
// key is dropped; what an accepted key marks as edited is each window's own.
namespace TeclasBeneficiario {

// The capital of a letter from "a" to "z"; any other character unchanged.
int intMayusculaAZ(int intTecla);
// The capital of any character (0 stays 0).
int intMayuscula(int intTecla);

// The postcode: no blanks, only digits for a Spanish beneficiary (country "ES"), as capitals.
int intTeclaCP(int intTecla, const QString& strPaisBeneficiario);
// A country code: letters only, as capitals.
int intTeclaPais(int intTecla);
// A part of a Spanish account (entity, branch, check digits or number) of intDigitos digits.
int intTeclaParteCuenta(const QLineEdit* caja, int intDigitos, int intTecla);
// The account description: letters "a" to "z" as capitals, digits and Backspace.
int intTeclaDescCuenta(int intTecla);
// The SWIFT address: no blanks, "a" to "z" as capitals.
int intTeclaSwift(int intTecla);

} // namespace TeclasBeneficiario
