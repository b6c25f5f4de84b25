#pragma once

#include <QString>

class QPlainTextEdit;

// Appends text to a read-only incidence box whose text is kept elsewhere with its CR LF line
// ends: CR LF, LF and CR all show as one line break, also when a CR LF is split between two
// appends (crPendiente carries the last CR from one call to the next). The box scrolls to the end.
void AnadirACajaIncidencias(QPlainTextEdit* caja, const QString& texto, bool& crPendiente);
