#pragma once

#include <QString>

// A country as the countries file gives it. UE is -1 for a member of the European Union, else 0.
struct PaisRecord
{
    QString PaisDGA;
    QString Descripcion;
    QString PaisSwf;
    int UE = 0;
};
