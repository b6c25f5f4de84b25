#pragma once

#include "core/ImportacionSink.h"

#include <QString>

#include <tuple>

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

    // Every member, for the packed copy a document starts from.
    template <typename TSelf>
    static auto miembros(TSelf& c)
    {
        return std::tie(c.lngOrdenanteImp, c.lngOrdenanteError, c.lngOrdenanteRepetido, c.lngBeneficiariosImp,
                        c.lngBeneficiariosErroneos, c.lngBeneficiariosRepetidos, c.lngOrdenesImp, c.lngOrdenesErroneas);
    }
    bool operator==(const ContadoresImportacion&) const = default;
};

// What the bank-file import needs of its window beyond an import of batches: the incidence box
// set at the start of a run, the run number of the import log and the counters. The batch box is
// read for each batch that has no description of its own. FrmImportacion implements it; tests
// give their own, so the engine runs headless.
class SinkImportacionBanco : public SinkImportacionRemesas
{
public:
    // Replaces the whole text of the incidence box (the start line of a run).
    virtual void EstablecerIncidencias(const QString& texto) = 0;

    // The run number under which the lines of this run are being logged (intOrdenLog).
    virtual void OrdenLog(qint16 intOrdenLog) = 0;

    // The counters at the end of a run (also when nothing was read).
    virtual void MostrarContadores(const ContadoresImportacion& contadores) = 0;
};
