#pragma once

// Shared by the export benchmarks: a sink that shows nothing, counts the writer's message boxes
// and answers each of its questions no.

#include "bankfile/export/ExportacionSink.h"
#include "platform/Messages.h"

struct SinkExportacionNulo : ExportacionSink
{
    void TxtRutaExport(const QString&) override {}
    void TxtRutaHist(const QString&) override {}
    void txtIncidencias(const QString&) override {}
    void ProgressBar1(int) override {}
    int MsgBox(const QString&, int intEstilo, const QString&) override
    {
        ++avisos;
        return Msg::buttonsOf(intEstilo) == Msg::OkOnly ? Msg::Ok : Msg::No;
    }
    void DoEvents() override {}

    int avisos = 0;
};
