#pragma once

// Shared by the import benchmarks: a sink that only counts incidence characters and filters as
// the import window does, and a writer of scratch files.

#include "core/FiltroCaracteres.h"
#include "core/ImportacionSink.h"

#include <QByteArray>
#include <QFile>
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

// Writes the file whole; a benchmark that cannot write its scratch files stops.
inline void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile file(ruta);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(ruta));
}
