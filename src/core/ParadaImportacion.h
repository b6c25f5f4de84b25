#pragma once

#include "platform/AppError.h"

#include <QString>

#include <optional>

// How an import that makes batches tells that it stopped before the end of its file: it keeps
// what its committed groups stored and stores nothing more. The engines put these words in the
// incidences, and the windows in their box.

// A stop the import makes on purpose, before it would do what the user did not choose: the data
// file changed while it was read, a data line would give a value to another document than its
// own, or the question about an existing batch was closed without an answer. It is told in its
// own words with the warning icon, never as a fault of the program.
bool blnParadaPrevista(const AppError& error);

// Such a stop, raised where it is met: a type of its own, so that no handler of one document's
// failure takes it for that document's and goes on with the next one. The document leaves
// nothing, and the run stops with what it committed before. Its number is one that
// blnParadaPrevista knows: a copy into an AppError, or a wrapper (withSource), keeps the number
// where it loses the type, and a handler of one document's failure lets the number through
// (DocumentosImportacion::blnFalloDelDocumento).
class ParadaPrevista : public AppError
{
public:
    ParadaPrevista(long number, QString source, QString description);
};

// That the run stopped, with how many records it had stored: "La importación se ha detenido tras
// guardar 3 documentos: no se ha guardado ningún documento más." `strUno` and `strVarios` name
// what the import stores, in the singular and the plural.
QString strDetenidaTrasGuardar(qint64 lngGuardados, const QString& strUno = QStringLiteral("documento"),
                               const QString& strVarios = QStringLiteral("documentos"));

// What a stop says: why (`motivo`), then that the run stopped (`strDetenida`). A refusal of the
// database file says it after its advice, in place of its own last line (what was not done).
QString strTextoParada(const AppError& motivo, const QString& strDetenida);

// A stop whose own last commit failed: that failure is the run's, since it is what the user must
// act on first (a refusal, with its advice), and the stop's first reason (`motivo`) is one more
// line of it, before what was not done.
AppError errorAlConfirmarLaParada(const AppError& fallo, const AppError& motivo);

// The stop of an import whose data file `strFichero` changed while it was read: nothing read
// after the change is stored. An import that tells in this line how many documents it had stored
// before the change gives `lngGuardados`; one that tells them in its own line after it does not.
// A change found before any line was read (`blnLeido` false) is told alone.
ParadaPrevista errorFicheroCambiado(const QString& strFichero, const QString& strOrigen,
                                    std::optional<qint64> lngGuardados = std::nullopt, bool blnLeido = true);

// The stop of an import whose question about the existing batch `strDescripcion` was closed
// without an answer: the batch is left as it was.
ParadaPrevista errorRemesaSinRespuesta(const QString& strDescripcion, const QString& strOrigen);
