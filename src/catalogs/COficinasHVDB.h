#pragma once

#include "catalogs/OficinaHVRecord.h"
#include "platform/Database.h"

#include <QSet>
#include <QString>

#include <functional>

// The bank's offices (table OficinasHV). Texts are stored and matched trimmed, with "|" as "/".
// Every failure is an AppError with the source "COficinasHVDB.<member>", but
// GetOficinasHVExistentes and clavesOficinas, which keep the connection's source.
class COficinasHVDB
{
public:
    qint32 lngCount_OficinasHV();
    // Adds the office; false, writing nothing, when its key is already there.
    bool blnInsert_OficinasHV(const OficinaHVRecord& colOficinasHV);
    bool blnDelete_All_OficinasHV();
    // Whether one row has the record's key, address, town and province.
    bool blnExiste_OficinasHV(const OficinaHVRecord& colOficinasHV);
    bool blnExisteOficinaHV(const QString& strClaveOficina);
    // Every office ordered by town: ClaveOfi, DomicilioOfi, PlazaOfi, ProvinciaOfi.
    platform::Recordset GetOficinasHVExistentes();
    // The key of every office, as `clave` gives it: an import reads them once per run and matches
    // its records' keys by the same rule.
    QSet<QString> clavesOficinas(const std::function<QString(const QString&)>& clave);
};
