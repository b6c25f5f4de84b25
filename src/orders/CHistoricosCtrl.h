#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// One row of the history grid.
struct FilaHistorico
{
    QString strDescripcion;      // the path of the archived copy
    QString strFechaGeneracion;  // the day of generation in the locale's date order
    qint32 lngIdHistorico = 0;
};

// Rules of the send history.
class CHistoricosCtrl
{
public:
    // The entries of the batch, in the order the store gives them. With both bounds given (dates
    // in the locale's order, or ISO), only the entries whose day lies between them, both
    // included; with either bound empty, every entry. A failure is raised with the source
    // "CHistoricosCtrl.LoadSpreadHistorico".
    std::vector<FilaHistorico> LoadSpreadHistorico(qint32 IdRemesa, const QString& strFechaDesde,
                                                   const QString& strFechaHasta);
    // Removes the batch's link to the entry; when no batch is linked to it any more, the entry too,
    // in the same transaction, and then its archived copy (a regular file only; a missing one is
    // no error) while it holds the bytes recorded with the entry: another file at the copy's name
    // (another database's, which took the name this copy left free) is kept and added to
    // conservados, for the caller to tell the user. An entry recorded without bytes removes any
    // regular file at its name. True when the link was removed; a copy that could not be deleted
    // is added to noBorrados, for the caller to tell the user (the rows stay deleted). A failure
    // is raised with nothing removed, source "CHistoricosCtrl.DeleteHistoricoRemesa".
    // The link of an entry whose send file is still pending completion takes the pending mark
    // with it, in the same transaction, whichever of its batches it is, and then its temporary
    // files: the send file is then never completed (the user's way out when its files are lost
    // for good), and the entry's other batches keep their links, the entry keeping the bytes its
    // mark recorded. Such an entry's temporary files are deleted only when they hold those bytes,
    // as its copy is. While another program is finishing a send file, nothing is removed
    // (ErrorNumber::PendingExport, saying so); a lock that cannot be taken removes nothing
    // either (ErrorNumber::LockUnavailable, saying why).
    bool DeleteHistoricoRemesa(qint32 lngIdHist, qint32 IdRemesa, QStringList* noBorrados = nullptr,
                               QStringList* conservados = nullptr);
    // The descriptions of the entry's batches other than IdRemesa. A failure is raised with the
    // source "CHistoricosCtrl.strOtrasRemesas".
    QStringList strOtrasRemesas(qint32 lngIdHist, qint32 IdRemesa);
    // The send file of the entry while it is pending completion; "" otherwise. A failure is
    // raised with the source "CHistoricosCtrl.strEnvioPendiente".
    QString strEnvioPendiente(qint32 lngIdHist);
    // True when the batch is linked to at least one history entry. A failure is raised with
    // the source "CHistoricosCtrl.TieneHistoricos".
    bool TieneHistoricos(qint32 IdRemesa);
};
