#pragma once

#include "catalogs/PaisRecord.h"
#include "platform/Database.h"

#include <QString>

// The countries (table Paises). Texts are stored and matched trimmed, with "|" as "/". Every
// failure is an AppError with the source "CPaisesDB.<member>", but GetPaisesExistentes, which
// keeps the connection's source. Returned recordsets are open for the caller to read.
class CPaisesDb
{
public:
    qint32 lngCount_Paises();
    bool blnExistePais(const QString& strIdPais);
    // Inserts the country, or updates DGA code, name and EU flag of the one with its PaisSwf.
    bool blnInsert_Paises(const PaisRecord& colPaises);
    // Whether one row has the record's DGA code, name and two-letter code.
    bool blnExiste_Paises(const PaisRecord& colPaises);
    // Every country ordered by PaisSwf: PaisSwf, PaisDGA, PaisDescripcion, UE.
    platform::Recordset GetPaisesExistentes();
    // The country with that code: CodPais (the DGA code), PaisSwf, DescPais, UE.
    platform::Recordset GetPais(const QString& strIdPais);
    // The two-letter code of the country with that DGA code, "" when there is none.
    QString GetISOPais(const QString& strDGA);
    // The two-letter code of the country with that name, "" when there is none.
    QString strGetIsoPais(const QString& strDescPais);
};
