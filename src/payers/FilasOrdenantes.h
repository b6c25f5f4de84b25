#pragma once

#include <QString>

// One row of a payers grid (sprOrdenantes): key, name and street; a Null field is "".
struct FilaOrdenante
{
    QString strIdOrdenante;
    QString strNombre;
    QString strDireccion;
};

// One row of a payer accounts grid (sprCuenta): the account in display form (column 1) and its
// IdCuenta (column 2, hidden).
struct FilaCuentaOrdenante
{
    QString strCuenta;
    QString strIdCuenta;
};
