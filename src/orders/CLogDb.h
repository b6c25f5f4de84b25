#pragma once

#include <QtGlobal>

// The import log (LogImportaciones): the incident lines of the bank-file imports, by day, run
// and position, naming the batch and order they concern. Lines are removed before what they
// name is deleted.
class CLogDb
{
public:
    // Delete the lines of the batch / of the order; true, also when no line matched. A failure
    // is raised with the source "CLogDb.DeleteLogRemesa" / "CLogDb.DeleteLogOrden".
    bool DeleteLogRemesa(qint32 lngidRemesa);
    bool DeleteLogOrden(qint32 lngOrden);
};
