#pragma once

#include "core/ImportacionSink.h"
#include "orders/FormularioRemesa.h"
#include "orders/HistoricoRecord.h"
#include "orders/RemesaRecord.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class SpreadModel;
class VentanaPrincipal;

// A node of the tree of batches: the root (key "R", text "REMESAS", picture 11) or a batch (key
// "R" and its IdRemesa, its description, picture 10).
struct NodoArbolRemesa
{
    QString clave;
    QString texto;
    int imagen = 0;
};

// Rules of the batches: what the tree, the batch grid, the pick list and the totals show, the
// export pre-check, the batch dialog's load and save, the rename from the batch grid, the lookup
// by description and the delete cascade. Holds no SQL and no state. Messages go through the
// installed Messages object.
class CRemesasCtrl
{
public:
    // The tree of batches: the root, then one node per batch by description (doubled apostrophes
    // shown as one). Raises with the source " CRemesasCtrl.LoadArbolRemesas ".
    std::vector<NodoArbolRemesa> LoadArbolRemesas();
    // Fills the batch grid's model in one reset, one row per batch by description: picture 1
    // (send history) or 2, description, issue date (a QDate; empty without one), the sum of all
    // its orders' amounts (0 without orders), their count, IdRemesa; the row's id is IdRemesa and
    // its state an EstadoRemesa. 0. Raises with the source " CRemesasCtrl.LoadListaRemesas ";
    // the model then holds the rows read before the failure.
    qint32 LoadSprRemesas(SpreadModel& listaRemesas);
    // Fills and locks the batch pick list: "CHEQUES" (an active cheque order) or
    // "TRANSFERENCIAS", description, IdRemesa. Raises with the source
    // " CRemesasCtrl.LoadSpreadRemesasOrdenes ".
    void LoadSpreadRemesasOrdenesInf(SpreadModel& sprSpread);
    // Shows the batch's count of orders. Raises with the source "CRemesasCtrl.GetTotalesRemesa".
    void GetTotalesRemesa(VentanaPrincipal& frmAux, qint32 lngremesa);
    // Shows the batch's active orders and, against the count already shown, those not active.
    // Raises with the source "CRemesasCtrl.GetActivos".
    void GetActivos(VentanaPrincipal& frmAux, qint32 lngremesa);

    // strRemesas: batch ids each followed by "~" ("12~15~"); its last character is dropped before
    // it is split. True when every batch exists and holds an active order; each batch without
    // one shows its own message, all are tested. An empty list gives false without a message; a
    // failure shows its description (title "Error :") and gives false.
    bool Comprobar_Remesa_Export(const QString& strRemesas);
    // Saves the dialog's batch (created when lblIdRemesa is "0"); its issue date becomes today.
    // True; lngIdRemesa, when given, receives the batch's IdRemesa (the new one for a new batch).
    // Raises with the source "CRemesasCtrl.UpdateRemesa".
    bool UpdateRemesa(const FormularioRemesa& frm, qint32* lngIdRemesa = nullptr);
    // Deletes the batch with its import-log lines, its orders, its links to send-history entries
    // and every entry that no other batch uses, with that entry's archived file; the batch's own
    // row stays when blnSobreescribir. The database steps run in one transaction (joining the
    // caller's, when one is open); files are deleted after it, as BorrarArchivosHistorico does.
    // Gives the archived files that could not be deleted (their entries are gone all the same),
    // and adds to conservados the files at their names that were kept, not being theirs, for the
    // caller to tell the user. A batch whose send file is still pending completion is not
    // deleted (ErrorNumber::PendingExport, saying so). On failure nothing is deleted and the
    // error is raised with the source " CRemesasCtrl.DeleteRemesa ".
    QStringList DeleteRemesa(qint32 IdRemesa, bool blnSobreescribir = false, QStringList* conservados = nullptr);
    // Deletes every batch of the list as DeleteRemesa does, all in one transaction: on failure
    // none is deleted and the error is raised as DeleteRemesa raises it.
    QStringList DeleteRemesas(const QList<qint32>& ids, QStringList* conservados = nullptr);
    // The database steps of DeleteRemesa alone, for a caller whose transaction is still open (an
    // import): gives the archived files of the entries deleted, which the caller removes with
    // BorrarArchivosHistorico once its transaction is committed, and forgets when it is rolled back.
    QList<ArchivoRegistrado> DeleteRemesaDatos(qint32 IdRemesa, bool blnSobreescribir);
    // Deletes the files of deleted records: regular files only (a missing one, a folder or a link
    // is passed over), and only while they hold the bytes recorded with them; a file there that
    // does not is kept and added to conservados, as is one put at the name while it was checked
    // (one descriptor checks and removes it). Gives those that could not be deleted.
    static QStringList BorrarArchivosHistorico(const QList<ArchivoRegistrado>& archivos, QStringList* conservados = nullptr);
    // Test seam: called with a file's name once BorrarArchivosHistorico found it to be its
    // record's, before it removes it.
    static void setGanchoComprobadoParaPruebas(std::function<void(const QString&)> gancho);
    // What an import's incidences say of a file kept by BorrarArchivosHistorico.
    static QString strArchivoConservado(const QString& strArchivo);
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
    // The same batch as the batch grid shows it (description and issue date), for the question
    // an import asks about it; lngIdRemesa 0 when there is none. Raises with the source
    // " CRemesasCtrl.lngBuscarDescripcion ".
    RemesaExistente BuscarRemesaExistente(const QString& strDescripcion);
};
