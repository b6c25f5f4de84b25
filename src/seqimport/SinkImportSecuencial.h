#pragma once

#include "core/ImportacionSink.h"
#include "platform/Messages.h"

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

// What the sequential import needs of its window beyond an import of batches: the whole
// incidence text and the counters. The batch box is read once, at the start of a run. frmImportar
// implements it; tests give their own, so the engine runs headless.
//
// Refrescar() is called at most every 50 ms during the reading loop; the window handles its
// pending events there, so that a click on Cancel lowers gblnContinuarProceso.
class SinkImportSecuencial : public SinkImportacionRemesas
{
public:
    // The whole text of the incidence box, as appended to.
    virtual QString Incidencias() = 0;

    // The counters at the end of a run that reached its reading loop.
    virtual void MostrarContadores(const ContadoresSecuencial& contadores) = 0;

    // Asks the user (MsgBox style and title) and gives the answer (Msg::Answer). A sink that
    // cannot ask answers No, and the run then stores nothing it was unsure of.
    virtual int Preguntar(const QString& /*texto*/, int /*estilo*/, const QString& /*titulo*/) { return Msg::No; }
};
