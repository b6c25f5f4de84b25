#pragma once

#include <QList>
#include <QString>

// A folder into which an import is writing its incidence file, as IncidenciasEnCurso records it.
struct CarpetaIncidencias
{
    qint64 Id = 0;
    QString Carpeta;
};

// The folders into which imports are writing their incidence files (IncidenciasEnCurso): one
// record a run. Every failure is an AppError with the source "CIncidenciasEnCursoDB.<member>".
class CIncidenciasEnCursoDB
{
public:
    // Records the folder in a transaction of its own, giving the table to a database made before
    // it; gives the record's id.
    qint64 Anotar(const QString& strCarpeta);
    // Forgets one record; nothing when it is gone.
    void Olvidar(qint64 lngId);
    // Every record, oldest first; none in a database made before the table.
    QList<CarpetaIncidencias> Carpetas();
};
