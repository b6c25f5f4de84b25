#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

// A batch's send history as it was read: its issue date and the history entries (send files)
// it is linked to, with the last of them.
struct EnvioRemesa
{
    QVariant FEmision;           // as stored; null when the batch has none
    QList<qint32> Historicos;    // ascending
    QString UltimoFichero;       // the last entry's history copy (its path); "" without entries
    QVariant FechaUltimoFichero; // the day the last entry was generated, as stored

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

// A selected batch that is in a send file already: its last send file (the path of the history
// copy) and the day it was generated, as read.
struct EnvioAnterior
{
    qint32 IdRemesa = 0;
    QString Fichero;
    QVariant Fecha;

    bool operator==(const EnvioAnterior&) const = default;
};

// The batches of `seleccion` that `leidos` shows in a send file, each once, in the order of the
// selection: writing one of them again takes the user's yes. An issue date alone is no send file
// (a batch gets one when it is made or imported); a batch that `leidos` lacks has none known.
QList<EnvioAnterior> RemesasEnviadasAntes(const EnviosRemesas& leidos, const QList<qint32>& seleccion);
