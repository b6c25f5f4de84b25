#pragma once

// Shared by the import benchmarks: a sink that only counts incidence characters and filters as
// the import window does. Scratch files are written with escribir (Medida.h).

#include "Medida.h"
#include "core/FiltroCaracteres.h"
#include "core/ImportacionSink.h"

#include <QString>

struct SinkMedida : ImportacionSink
{
    FiltroCaracteres filtro;
    qsizetype incidencias = 0;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto.size(); }
    QString FiltrarCaracteres(const QString& texto) override
    {
        QString copia = texto;
        return filtro.strFiltrarCaracteres(copia);
    }
    void Avisar(const QString&, int, const QString&) override {}
};

