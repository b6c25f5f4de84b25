#pragma once

#include <QString>

// The incidence file of an imported file: its name with the extension replaced by "err" when
// that gives another name ("envio.txt" → "envio.err"), else its name followed by ".err"
// ("remesa" → "remesa.err", "x.err" → "x.err.err"), so that it never replaces the imported file.
QString strFicheroIncidencias(const QString& strFichero);
