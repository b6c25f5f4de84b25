// The engine's failures as the errors the program raises.
#pragma once

#include "platform/AppError.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace platform {

// The engine's failure `rc` as an AppError with an empty source (the caller sets its own): the
// number callers test, and a description in Spanish (the engine's own for a statement the
// program got wrong). Without `db`, only `rc` is known of the failure.
AppError engineError(sqlite3* db, int rc);
// A use that the connection refuses by itself, with an empty source.
AppError usageError(long number, const QString& description);
// The refusals of a change because the database file has another hard link
// (ErrorNumber::DatabaseHasOtherNames) or is no longer the file at the path it was opened by
// (ErrorNumber::DatabaseMoved): one text each, naming the file, saying why and what to do, and on
// its last line what was not done (`outcome`, "El cambio no se ha guardado.").

// A change refused because the file opened at `filePath` was renamed, removed or replaced while
// open.
AppError changeRefusedForMove(const QString& filePath, const QString& outcome = QString());
// A use of the database file at `filePath` (the name the program opens) refused because the file
// has another hard link: why, and how to give it back a single name. The name to keep is the one
// beside which the journal of an interrupted change of this file lies (beside `filePath`, else
// beside another name of the file in its folder), and a journal with other names is told so, with
// them. When none is found there, the journal may lie beside a name in another folder (a
// snapshot), and the text says to keep that one. A copy put in the file's place is offered only on
// a layered file system, whose lower layer may hold names the user cannot remove: with the journal
// beside `filePath`, or with no journal near (none of its folder whose file is not there), for a
// file none of whose names has one; elsewhere the text says never to put a copy there, which would
// keep the change half made.
AppError changeRefusedForOtherNames(const QString& filePath, const QString& outcome = QString());
// Test seam: whether the database file is taken to lie on a layered file system (std::nullopt:
// as the file system says).
void setLayeredFileSystemForTests(std::optional<bool> layered);

// Whether the journal of an interrupted change beside the name `name` ("-journal") has other hard
// links. Played back by one name, a journal is removed by that name alone; its other names stay,
// and one of them, beside a name of the file, would undo the change again later, over what was
// saved meanwhile. Such a journal is never played back.
bool journalHasOtherNames(const QString& name);
// What the refusals say of such a journal, following "que": it has other names, those found beside
// it in its folder, and that others may lie in another folder.
QString journalNamesText(const QString& journal);
// An open of the database file at `filePath` refused because the journal beside it has other hard
// links: why, and to keep only the name beside the file, whose open then undoes the change; on a
// layered file system, whose lower layer may hold names the user cannot remove, to put a copy of
// the journal in its place. `outcome` is its last line.
AppError openRefusedForJournalNames(const QString& filePath, const QString& outcome);

// Whether the error is one of those refusals.
bool isFileRefusal(const AppError& error);
// The refusal's text with `outcome` as what was not done (its own when `outcome` is empty).
QString refusalText(const AppError& refusal, const QString& outcome);

} // namespace platform
