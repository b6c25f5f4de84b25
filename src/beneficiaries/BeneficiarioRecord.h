#pragma once

#include <QVariant>

// A beneficiary as the beneficiary window and the order editor hand it over. Every item is a
// text or Null (a null QVariant); Null and "" are different values: the window save writes Null
// as NULL and "" as an empty text.
//
// As a lookup (CBeneficiariosDB::rsGetBeneficiarios) only CifBeneficiario is read.
struct BeneficiarioRecord
{
    QVariant CodBeneficiario; // IdBeneficiario in decimal of the beneficiary shown; the store does not read it
    QVariant CifBeneficiario; // the code, the user's key
    QVariant Nombre;
    QVariant Plaza;           // street address
    QVariant CP;              // postcode, stored in CodPostal
    QVariant Email;
    QVariant Localidad;
    QVariant Pais;            // two-letter country code
};
