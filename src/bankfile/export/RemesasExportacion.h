#pragma once

#include "orders/EnviosRemesas.h"
#include "reports/CInformesDB.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

// The selected batches as the writer takes them.
struct SeleccionExportacion
{
    QString strRemesas;              // their ids, each followed by "~"
    qint32 lngContSumaOrdenes = 0;   // their active orders, the progress base
};

// What the export window lists and knows of the batches: the list and the send history of every
// batch, read in one snapshot, and what the window's generations read of them since. The window
// shows the list and asks what this class words; it reads nothing of the batches itself.
class RemesasExportacion
{
public:
    // Reads the list (every batch, by description) and the send history of every batch in one
    // read transaction, so that another program's commit never lands between the two: a batch
    // sent meanwhile is either in the history read or refused at Generar as sent since. Raises
    // the reads' AppError, with what was read before left as it was.
    void Cargar();

    const std::vector<RemesaInformeRecord>& Remesas() const { return m_remesas; }
    // What the window has read of the batches' send history: at Cargar, and after each generation.
    const EnviosRemesas& Envios() const { return m_envios; }

    // What a generation read of its batches (ResultadoExportacion::Envios) is now what the
    // window knows of them.
    void Anotar(const EnviosRemesas& envios);

    // The selected batches that are in a send file already, as read, in the order of the selection.
    QList<EnvioAnterior> EnviadasAntes(const QList<qint32>& seleccion) const;
    // The question that names each of them with its send file and its day, and says that No writes
    // no file when the selection holds others too; "" when none is.
    QString PreguntaReenvio(const QList<qint32>& seleccion) const;

    // The ids and active orders of the selection. Raises the count's AppError.
    static SeleccionExportacion Seleccion(const QList<qint32>& seleccion);

    // Test seam: called between the two reads of Cargar (a test commits another program's send there).
    static void setGanchoEntreLecturasParaPruebas(std::function<void()> gancho);

private:
    QString descripcion(qint32 IdRemesa) const;

    std::vector<RemesaInformeRecord> m_remesas;
    EnviosRemesas m_envios;
};
