#pragma once

#include "core/ImportacionSink.h"

#include <QString>

// The eight counters of a bank-file import, as the import window shows them at the end of a run.
struct ContadoresImportacion
{
    qint32 lngOrdenanteImp = 0;
    qint32 lngOrdenanteError = 0;
    qint32 lngOrdenanteRepetido = 0;
    qint32 lngBeneficiariosImp = 0;
    qint32 lngBeneficiariosErroneos = 0;
    qint32 lngBeneficiariosRepetidos = 0;
    qint32 lngOrdenesImp = 0;
    qint32 lngOrdenesErroneas = 0;
};

// What the bank-file import needs of its window beyond a catalogue import's: the incidence box
// set at the start of a run, the progress bar, the run number of the import log, the batch box,
// the question about a batch that already exists and the counters. FrmImportacion implements
// it; tests give their own, so the engine runs headless.
class SinkImportacionBanco : public ImportacionSink
{
public:
    // Replaces the whole text of the incidence box (the start line of a run).
    virtual void EstablecerIncidencias(const QString& texto) = 0;

    // The progress bar, 0 to 1000.
    virtual void Progreso(int valor) = 0;

    // The run number under which the lines of this run are being logged (intOrdenLog).
    virtual void OrdenLog(qint16 intOrdenLog) = 0;

    // The text of the window's batch box (txtRemesa).
    virtual QString TextoRemesa() = 0;

    // Asks what to do with the batch "La remesa <strDescripcion> ya existe.": "1" overwrite it,
    // "2" add the orders to it, "3" create another with the same description; "" when the user
    // closed the question without answering.
    virtual QString ElegirRemesaExistente(const QString& strDescripcion) = 0;

    // The counters at the end of a run (also when nothing was read).
    virtual void MostrarContadores(const ContadoresImportacion& contadores) = 0;
};
