#pragma once

#include "orders/FormularioRemesa.h"
#include "orders/RemesaRecord.h"

#include <QString>
#include <QStringList>

// Rules of the batches: the export pre-check, the batch dialog's load and save, the rename from
// the batch grid, the lookup by description and the delete cascade. Holds no SQL and no state.
// Messages go through the installed Messages object.
class CRemesasCtrl
{
public:
    // strRemesas: batch ids each followed by "~" ("12~15~"); its last character is dropped before
    // it is split. True when every batch exists and holds an active order; each batch without
    // one shows its own message, all are tested. An empty list gives false without a message; a
    // failure shows its description (title "Error :") and gives false.
    bool Comprobar_Remesa_Export(const QString& strRemesas);
    // Saves the dialog's batch (created when lblIdRemesa is "0"); its issue date becomes today.
    // True. Raises with the source "CRemesasCtrl.UpdateRemesa".
    bool UpdateRemesa(const FormularioRemesa& frm);
    // Deletes the batch with its import-log lines, its orders, its links to send-history entries
    // and every entry that no other batch uses, with that entry's archived file; the batch's own
    // row stays when blnSobreescribir. The database steps run in one transaction (joining the
    // caller's, when one is open); files are deleted after it, regular files only, a missing one
    // passed over. On failure nothing is deleted and the error is raised with the source
    // " CRemesasCtrl.DeleteRemesa ".
    void DeleteRemesa(qint32 IdRemesa, bool blnSobreescribir = false);
    // The database steps of DeleteRemesa alone, for a caller whose transaction is still open (an
    // import): gives the archived files of the entries deleted, which the caller removes with
    // BorrarArchivosHistorico once its transaction is committed, and forgets when it is rolled back.
    QStringList DeleteRemesaDatos(qint32 IdRemesa, bool blnSobreescribir);
    static void BorrarArchivosHistorico(const QStringList& archivos);
    // Loads the batch into the dialog; false, after the message "La remesa no existe.", when it
    // does not exist. Raises with the source "CRemesasCtrl.GetRemesa".
    bool GetRemesa(qint32 IdRemesa, FormularioRemesa& frm);
    // The dialog's record: IdRemesa (the whole part of lblIdRemesa, 0 when not a number), the
    // description with "|" as "/" and its apostrophes doubled, trimmed, and today month first.
    RemesaRecord ConstruirCol(const FormularioRemesa& frm);
    // Renames the batch (trimmed, "|" as "/", apostrophes as given). Raises with the source
    // "SaveDescRemesa".
    void SaveDescRemesa(const QString& strDesc, qint32 lngremesa);
    // The oldest batch whose trimmed description equals the text; 0 when none.
    qint32 lngBuscarDescripcion(const QString& strDescripcion);
};
