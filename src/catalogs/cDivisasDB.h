#pragma once

#include "catalogs/DivisaRecord.h"
#include "platform/Database.h"

#include <QHash>
#include <QString>

#include <functional>

#include <optional>

// The currencies (table Divisas). Texts are stored and matched trimmed, with "|" as "/". Every
// failure is an AppError; members that return a recordset, and cambiosPorDivisa, keep the
// connection's source; the others raise with "CDivisasDB.<member>". Returned recordsets are open for the caller to read.
class cDivisasDB
{
public:
    // Every currency: IdDivisa, Descripcion; in no set order.
    platform::Recordset GetDivisas();
    // Every currency with its rate: IdDivisa, Cambio (Null when it has none); in no set order.
    platform::Recordset GetDivisasCambio();
    // The rate of every currency (0 when it has none), by its code as `clave` gives it: an import
    // reads them once per run and matches its records' codes by the same rule.
    QHash<QString, double> cambiosPorDivisa(const std::function<QString(const QString&)>& clave);
    // The code (IdDivisa) of the currency with that name; at its end when none has it.
    platform::Recordset GetCodDivisa(const QString& strDescripcion);
    qint32 lngCount_Divisas();
    // The rate as the files write it, or none when it is no number: the locale's decimal
    // separator, "," or "." all mean the decimal point ("1,5" and "1.5"); neither a thousands
    // separator ("1.047,30") nor an exponent ("1D2") is read. The import's record check and
    // blnInsert_Divisas read a rate with this one rule.
    static std::optional<double> dblCambio(const QString& text);
    // Inserts the currency, or updates name, character code and rate of the one with its code.
    // A rate that dblCambio cannot read raises TypeMismatch and writes nothing.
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
