#pragma once

#include "orders/EnviosRemesas.h"
#include "orders/HistoricoRecord.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <utility>

// The send history: one Historicos row per generated send file (its day and the path of its
// archived copy), linked to the batches it carried through Remesas_Historico. The batch delete
// cascade reads the links and the copies' paths here; rows and links are removed through
// CRemesasDB. Every failure is an AppError with the source "CHistoricosDB.<member>".
class CHistoricosDB
{
public:
    // Adds the entry, with the bytes of its copy when given, and links every batch of the list
    // (ids in decimal) to it, all or nothing (inside the caller's transaction when one is open).
    // True when the entry and at least one link were written; an empty list writes the entry
    // alone and gives false. An id that is not a number raises AppError 13 and writes nothing.
    // lngIdHistorico, when given, receives the new entry's id.
    bool UpdateHistorico(const HistoricoRecord& colHistorico, const QStringList& strArrayRemesas,
                         qlonglong* lngIdHistorico = nullptr);
    // lngIdHistorico, strFechaGeneracion, strDescripcion of every entry linked to the batch, in
    // no set order; the caller closes it.
    platform::Recordset GetHistoricosRemesa(qint32 IdRemesa);
    // The path of the entry's archived copy; "" when there is no such entry.
    QString GetArchivoHistorico(qint32 IdHistorico);
    // The entry's archived copy with the bytes recorded for it, read in a way that every schema
    // answers: none in an entry recorded without them or in a database made before they were
    // kept. An empty path when there is no such entry.
    ArchivoRegistrado GetCopiaHistorico(qint32 IdHistorico);
    // The send history of every batch, or of the batches listed (an id with no batch is left out).
    EnviosRemesas GetEnviosRemesas();
    EnviosRemesas GetEnviosRemesas(const QList<qint32>& IdsRemesa);
    // The batches linked to the entry (their ids and descriptions), in the order of their ids.
    QList<std::pair<qint32, QString>> GetRemesasHistorico(qint32 IdHistorico);
};
