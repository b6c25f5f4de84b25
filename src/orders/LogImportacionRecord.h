#pragma once

#include <QString>
#include <QtGlobal>

// One incidence line of a bank-file import as CLogDb::InsertLog stores it. A batch or order id
// of 0 names none (stored as Null).
struct LogImportacionRecord
{
    qint32 idOrden = 0;
    qint16 Orden = 0;      // run number of the day
    qint32 idRemesa = 0;
    QString Descripcion;   // stored trimmed, "|" as "/"
};
