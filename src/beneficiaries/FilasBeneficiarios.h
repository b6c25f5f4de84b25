#pragma once

#include <QString>

// One row of a window's beneficiaries grid (sprBeneficiarios), columns 1 to 4.
struct FilaBeneficiario
{
    QString CifBeneficiario;
    QString Nombre;
    QString Plaza;
    QString IdBeneficiario;
};

// One row of a window's accounts grid (sprCuentas), columns 1 and 2.
struct FilaCuentaBeneficiario
{
    QString Cuenta;   // display form: groups of four joined by "·"
    QString IdCuenta;
};
