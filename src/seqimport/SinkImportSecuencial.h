#pragma once

#include "core/ImportacionSink.h"

#include <QString>

// The counters of a sequential import, as its window shows them at the end of a run.
struct ContadoresSecuencial
{
    qint32 lngRemesasImp = 0;
    qint32 lngRemesasErr = 0;
    qint32 lngOrdenantesImp = 0;
    qint32 lngOrdenantesErr = 0;
    qint32 lngBenefImp = 0;
    qint32 lngBenefErr = 0;
    qint32 lngOrdenesImp = 0;
    qint32 lngOrdenesErr = 0;

    bool operator==(const ContadoresSecuencial&) const = default;
};

// What the sequential import needs of its window beyond a catalogue import's: the batch name,
// the progress bar, the whole incidence text, the counters and the question about a batch that
// already exists. frmImportar implements it; tests give their own, so the engine runs headless.
//
// Refrescar() is called at most every 50 ms during the reading loop; the window handles its
// pending events there, so that a click on Cancel lowers gblnContinuarProceso.
class SinkImportSecuencial : public ImportacionSink
{
public:
    // The batch name typed by the user (txtRemesa); read once, at the start of a run.
    virtual QString TextoRemesa() = 0;

    // The progress bar, 0 to 1000.
    virtual void Progreso(int valor) = 0;

    // The whole text of the incidence box, as appended to.
    virtual QString Incidencias() = 0;

    // The counters at the end of a run that reached its reading loop.
    virtual void MostrarContadores(const ContadoresSecuencial& contadores) = 0;

    // Asks what to do with a batch whose description exists already: "1" overwrite it, "2" add
    // the orders to it, "3" create another with the same description; "" when the question was
    // closed without an answer.
    virtual QString ElegirRemesaExistente(const QString& strDescripcion) = 0;
};
