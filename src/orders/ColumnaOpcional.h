#pragma once

#include "platform/Database.h"

#include <QString>
#include <QVariant>

#include <string_view>

// The column of the current row by name (case ignored), or `siFalta` when the row has no column
// of that name: a row read with "SELECT *" from a database made before the column was added,
// which cannot be written to add it (a write-protected file), answers too.
inline QVariant columnaOpcional(const platform::Recordset& rs, std::string_view nombre, const QVariant& siFalta = {})
{
    const QLatin1String buscado(nombre.data(), static_cast<qsizetype>(nombre.size()));
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i).compare(buscado, Qt::CaseInsensitive) == 0)
            return rs.field(i);
    return siFalta;
}
