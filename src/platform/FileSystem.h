#pragma once

#include <QString>

#include <filesystem>

// Small file-system steps that the database file and the bank's files share.
namespace platform {

// A path as std::filesystem takes it, whatever characters it holds.
std::filesystem::path toFsPath(const QString& path);

// Removes a file if it is there; a failure is ignored (what is left is the caller's scratch).
void removeQuietly(const QString& path);

// Makes a new or removed name in the folder of `file` durable: the folder's entries go to disk.
// A folder that cannot be opened is passed over, as the rename itself already happened.
void syncFolderOf(const QString& file);

// A system error (errno) in Spanish, as a sentence, for the messages the user reads.
QString systemErrorText(int error);

} // namespace platform
