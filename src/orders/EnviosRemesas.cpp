/*
 * Compares two readings of the batches' send history to find what was sent in between, and picks
 * out of a selection the batches already in a send file.
 */
#include "orders/EnviosRemesas.h"

#include <algorithm>

QList<qint32> HistoricosNuevos(const EnvioRemesa& leido, const EnvioRemesa& ahora)
{
    QList<qint32> nuevos;
    // The binary search needs leido.Historicos in ascending order; otherwise it could miss an
    // entry and report it as new.
    for (const qint32 id : ahora.Historicos)
        if (!std::binary_search(leido.Historicos.cbegin(), leido.Historicos.cend(), id))
            nuevos.append(id);
    return nuevos;
}

QList<qint32> RemesasEnviadasDesde(const EnviosRemesas& leidos, const EnviosRemesas& ahora)
{
    QList<qint32> enviadas;
    for (auto it = ahora.cbegin(); it != ahora.cend(); ++it) {
        const auto leido = leidos.constFind(it.key());
        if (leido == leidos.cend())
            continue;
        // Going from entries {4, 7} to {4} with another date is no send; {4, 7} in both readings
        // with another date is one.
        const bool mismasEntradas = leido->Historicos == it->Historicos;
        if (!HistoricosNuevos(*leido, *it).isEmpty() || (mismasEntradas && leido->FEmision != it->FEmision))
            enviadas.append(it.key());
    }
    // QHash has no fixed iteration order, so sorting makes the result repeatable.
    std::sort(enviadas.begin(), enviadas.end());
    return enviadas;
}

QList<EnvioAnterior> RemesasEnviadasAntes(const EnviosRemesas& leidos, const QList<qint32>& seleccion)
{
    QList<EnvioAnterior> enviadas;
    QList<qint32> vistas;
    for (const qint32 id : seleccion) {
        const auto leido = leidos.constFind(id);
        if (vistas.contains(id) || leido == leidos.cend() || leido->Historicos.isEmpty())
            continue;
        vistas.append(id);
        enviadas.append({id, leido->UltimoFichero, leido->FechaUltimoFichero});
    }
    return enviadas;
}
