#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

// A batch's send history as it was read: its issue date and the history entries (send files)
// it is linked to.
struct EnvioRemesa
{
    QVariant FEmision;           // as stored; null when the batch has none
    QList<qint32> Historicos;    // ascending

    bool operator==(const EnvioRemesa&) const = default;
};

// By batch id.
using EnviosRemesas = QHash<qint32, EnvioRemesa>;

// The batches of `ahora` whose send history shows a send since `leidos` was read: a history
// entry it was not linked to, or another issue date with the same entries. Entries that went
// (a send file left unfinished and undone, an entry deleted) are no send, whatever date the
// batch has then. A batch that `leidos` lacks was never read, and is not compared.
QList<qint32> RemesasEnviadasDesde(const EnviosRemesas& leidos, const EnviosRemesas& ahora);

// The history entries of `ahora` that `leidos` did not have, for one batch.
QList<qint32> HistoricosNuevos(const EnvioRemesa& leido, const EnvioRemesa& ahora);
