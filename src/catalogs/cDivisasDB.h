#pragma once

#include "catalogs/DivisaRecord.h"
#include "platform/Database.h"

#include <QString>

// The currencies (table Divisas). Texts are stored and matched trimmed, with "|" as "/". Every
// failure is an AppError; members that return a recordset keep the connection's source, the
// others raise with "CDivisasDB.<member>". Returned recordsets are open for the caller to read.
class cDivisasDB
{
public:
    // Every currency: IdDivisa, Descripcion; in no set order.
    platform::Recordset GetDivisas();
    // The code (IdDivisa) of the currency with that name; at its end when none has it.
    platform::Recordset GetCodDivisa(const QString& strDescripcion);
    qint32 lngCount_Divisas();
    // Inserts the currency, or updates name, character code and rate of the one with its code.
    // A rate that is no number ("1,5" and "1.5" both are) raises TypeMismatch and writes nothing.
    bool blnInsert_Divisas(const DivisaRecord& colDivisas);
    bool blnDelete_All_Divisas();
    // Whether a currency has the record's IdDivisa.
    bool blnExiste_Divisas(const DivisaRecord& colDivisas);
    bool blnExistenDivisas();
    bool blnExisteDivisa(const QString& strIdDivisa);
    // The rate (CambioDivisa) of the currency; at its end for a code no row has.
    platform::Recordset GetCambioDivisa(const QString& strIdDivisa);
    // The name of the currency, "" when there is none.
    QString strGetDescDivisa(const QString& strIdDivisa);
};
