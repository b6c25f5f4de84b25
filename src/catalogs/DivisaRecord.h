#pragma once

#include <QString>

// A currency as the currencies file gives it. Cambio is the rate as text, with "," or "." as
// decimal separator.
struct DivisaRecord
{
    QString IdDivisa;
    QString Caracteres;
    QString Descripcion;
    QString Cambio;
};
