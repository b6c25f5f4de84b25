#pragma once

#include <QString>

class QPlainTextEdit;

// Appends a piece of an import's incidence text to the box that shows it, at its end, and keeps
// the end in view. The box shows CR LF, LF and CR alike as one line break; a CR at the end of
// one piece and an LF at the start of the next make one break (crPendiente carries that from
// piece to piece, false for an empty box). The box is appended to, never refilled, so a log of
// several MB stays quick.
void AnadirTextoIncidencias(QPlainTextEdit* caja, const QString& texto, bool& crPendiente);

// Keeps at most maximoLineas lines of the box, the last ones. When older lines must go, the box's
// first line becomes `aviso` (once) and the oldest lines after it are removed; recortada carries
// whether the note is there (false for an empty box).
void LimitarIncidencias(QPlainTextEdit* caja, int maximoLineas, const QString& aviso, bool& recortada);
