// The engine's failures as the errors the program raises.
#pragma once

#include "platform/AppError.h"

#include <QString>

struct sqlite3;

namespace platform {

// The engine's failure `rc` as an AppError with an empty source (the caller sets its own): the
// number callers test, and a description in Spanish (the engine's own for a statement the
// program got wrong). Without `db`, only `rc` is known of the failure.
AppError engineError(sqlite3* db, int rc);
// A use that the connection refuses by itself, with an empty source.
AppError usageError(long number, const QString& description);
// What a change is told when the connection's file was renamed, removed or replaced while open.
QString movedMessage(sqlite3* db);
// Why the database file at `filePath` (the name the program opens) is refused while it has
// another hard link, with `outcome` saying what was not done ("No se ha abierto."), and how to
// give it back a single name.
QString otherNamesMessage(const QString& filePath, const QString& outcome);
// What a write is told when its commit was refused because the file has another hard link.
AppError changeRefusedForOtherNames(const QString& filePath);

} // namespace platform
