#pragma once

#include <QString>

// An office of the bank as the offices file gives it.
struct OficinaHVRecord
{
    QString ClaveOficina;
    QString Domicilio;
    QString Plaza;
    QString Provincia;
};
