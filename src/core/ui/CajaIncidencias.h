#pragma once

#include "core/ui/ControlesFwd.h"

#include <QString>

// The incidence box of an import window: read-only, without undo, its scroll bar always shown.
QPlainTextEdit* crearCajaIncidencias(QWidget* parent, const QString& name);

// The progress bar of an import window: 0 to 1000, empty, without a percentage.
QProgressBar* crearBarraProgreso(QWidget* parent, const QString& name);

// Appends a piece of an import's incidence text to the box that shows it, at its end, and keeps
// the end in view. The box shows CR LF, LF and CR alike as one line break; a CR at the end of
// one piece and an LF at the start of the next make one break (crPendiente carries that from
// piece to piece, false for an empty box). The box is appended to, never refilled, so a log of
// several MB stays quick. A box that keeps only the last lines of a run is
// CajaIncidenciasLimitada.
void AnadirTextoIncidencias(QPlainTextEdit* caja, const QString& texto, bool& crPendiente);
