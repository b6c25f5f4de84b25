#pragma once

#include <QString>

// The incidence file of an imported file: its name with the extension replaced by "err" when
// that gives another name ("envio.txt" → "envio.err"), else its name followed by ".err"
// ("remesa" → "remesa.err", "x.err" → "x.err.err"), so that it never replaces the imported file.
QString strFicheroIncidencias(const QString& strFichero);

// An import writes its incidence file beside the file it reads, through a temporary file that
// its writer holds under its lock (FicheroBanco), in a folder that the program knows only while
// the import runs. So the folder is recorded in the database (IncidenciasEnCurso) before the
// temporary file is made, and forgotten once the file is in place or dropped: what an import
// killed meanwhile leaves there is removed by the next import that writes into that folder, and
// by the next start. A live writer's file, of this program or another, is never removed, nor
// any file whose name is not of the shape the program gives its temporary files.

// Before an import of the data file strImportado makes the temporary file of its incidence file
// strIncidencias: the temporary files in that folder that no live writer holds go, never the data
// file under any name (FicheroBanco::BorrarTemporales), and the folder is recorded. Gives the
// record's id; 0 when the database did not take it (the next import there sweeps all the same).
qint64 PrepararCarpetaIncidencias(const QString& strIncidencias, const QString& strImportado);
// The incidence file is in place or dropped: its folder's record goes. One the database does not
// forget is left to the next start.
void OlvidarCarpetaIncidencias(qint64 lngId);
// At the start: every folder recorded is swept as above, and its record forgotten once it holds
// no temporary file (a live writer's keeps it). A folder that is not there, as a disk not mounted
// yet, keeps its record. A database that refuses the reading or the change is left as it is.
void BarrerCarpetasIncidencias();
