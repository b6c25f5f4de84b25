#pragma once

#include "orders/RemesaRecord.h"
#include "platform/Database.h"

#include <QString>

// The batches (table Remesas), the batch side of the send-history links (Remesas_Historico),
// the delete of history entries, and every count and sum of a batch's orders, which are never
// stored. Holds no state: create it for a call.
//
// Descriptions are stored in two forms (both displayed through strRestauraComillas): the batch
// dialog's record and a batch created by an import carry their apostrophes doubled, a rename
// and an import that rewrites an existing batch store them as given. Every writer stores "|" as
// "/". Values are bound; the doubling is data, never quoting.
//
// Ids given as text are read as whole numbers; a text that is not one names no batch. Returned
// recordsets are forward-only and belong to the caller. Every failure is an AppError with the
// engine's number and description and the member's own source text.
class CRemesasDB
{
public:
    // IdRemesa, Descripcion, FEmision of every batch, by description.
    platform::Recordset GetRemesas();
    // IdRemesa, Descripcion, FEmision, SumaImporte (Null without orders), NumOrdenes, counting
    // orders of every state, and Historico (1 when the batch has send-history entries, else 0;
    // a link to an entry that is gone does not count); by description.
    platform::Recordset GetRemesasSpr();
    // strDescripcion, fecFEmision of the batch; no row when it does not exist.
    platform::Recordset GetRemesa(qint32 IdRemesa);
    // The batch dialog's record: adds the batch when "IdRemesa" is 0, else rewrites description
    // and issue date. The description is stored trimmed, "|" as "/", apostrophes as the record
    // holds them; "FEmision" is read month first. A date that is no real day raises AppError 13
    // and writes nothing. Gives the batch's IdRemesa (the new one for an added batch).
    qint32 UpdateRemesa(const RemesaRecord& StrCRemesas);
    void DeleteRemesa(qint32 IdRemesa);
    // SumaImporteActivos, NumOrdenesActivas of the batch's active orders; no row without any.
    platform::Recordset rsGetActivos(qint32 lngremesa);
    // SumaImporte, NumOrdenes of all the batch's orders; no row without any.
    platform::Recordset rsGetTotales(qint32 lngremesa);
    // Renames the batch (trimmed, "|" as "/", apostrophes as given); the issue date stays.
    void SaveDescRemesa(const QString& strDesc, qint32 lngremesa);
    // IdRemesa, Descripcion, sumimporte (active orders; Null without any), CuentaCheques
    // (active cheque orders) of every batch, by description.
    platform::Recordset GetRemesaOpcion();
    // True when the batch exists and holds an active order. A batch without one gets an
    // information box (" Exportación") naming it; a batch that does not exist gets none.
    bool Comprobar_Remesa_Export(const QString& strIdRemesa);
    // Sets the issue date; an empty text or one that is no real day (locale order, or ISO)
    // writes nothing.
    void UpdateFechaRemesa(const QString& strFecha, qint32 lngCodRemesa);
    // An import's record. With an IdRemesa: rewrites that batch (description trimmed, "|" as
    // "/", apostrophes as given) and gives that id. With 0: adds a batch (description untrimmed,
    // "|" as "/", apostrophes doubled) and gives its new id. The date is read in the locale's
    // order (or ISO, or a QDate); one that is no real day raises AppError 13 and writes nothing.
    // Runs inside the caller's transaction when one is open and opens none of its own.
    qint32 UpdateRemesaImportacion(const RemesaRecord& StrCRemesas);
    // IdRemesa, IdHistorico: the batch's links to send-history entries.
    platform::Recordset GetRemesaHist(qint32 IdRemesa);
    // How many batches are linked to the history entry.
    qint32 GetRemesasHist(qint32 IdHistorico);
    // Removes the batch's link to the entry, or every link of the batch when IdHistorico is 0.
    bool DeleteRemesasHist(qint32 IdRemesa, qint32 IdHistorico);
    // Removes the history entry row (its archived file is the caller's).
    bool DeleteHist(qint32 IdHistorico);
    // The IdRemesa of a batch whose stored description, trimmed, equals the text ("|" read as
    // "/", case ignored, the text itself not trimmed) in either stored form: its apostrophes as
    // given, or doubled. The oldest such batch, or with blnUltima the newest; 0 when none.
    qint32 lngBuscarDescripcion(const QString& strDescripcion, bool blnUltima = false);
    // True unless an active order of the batch has an amount of 0 or less. Sees the changes of
    // an open transaction.
    bool Comprobar_Remesa_Update_Importe(const QString& strIdRemesa);
    // True when the batch holds an active cheque order.
    bool blnRemTieneCheques(const QString& strIdRemesa);
};
