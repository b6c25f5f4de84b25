#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/types.h>

class QFileDevice;

// Small file-system steps that the database file and the bank's files share.
namespace platform {

// A path as std::filesystem takes it, whatever characters it holds.
std::filesystem::path toFsPath(const QString& path);

// Removes a file if it is there; a failure is ignored (what is left is the caller's scratch).
void removeQuietly(const QString& path);

// Makes a new or removed name in the folder of `file` durable: the folder's entries go to disk.
// A folder that cannot be opened is passed over, as the rename itself already happened.
void syncFolderOf(const QString& file);

// Temporary files that a live writer holds under flock for as long as it writes them, so that a
// sweep of another program (which can lock only a file whose writer died) never takes them.

// Whether the path (a final symbolic link not followed) names the file open at fd.
bool isOpenFileAt(const QByteArray& path, int fd);
// Creates the file new (never over another) for writing, with `mode` under the umask, and locks
// it: the descriptor, or -1 with errno. EEXIST also when a sweep took the new file first: the
// caller tries another name.
int createHeldFile(const QByteArray& path, mode_t mode);
// Removes the regular file at the path when no live writer holds it; whether it was removed.
bool removeUnheldFile(const QByteArray& path);

// What removeFileIf found at a path.
enum class FileRemoval {
    Removed,
    Missing,      // nothing is there
    NotAFile,     // a folder, a symbolic link (never followed) or another kind of file is there
    NotAccepted,  // the file is not the one meant, or another file took the name meanwhile
    Failed,       // a live writer holds it, or it could not be removed
};
// Removes the regular file at the path when `accept`, reading it through the descriptor it is
// given, says it is the one the caller means (no `accept`: any regular file). One descriptor
// checks and removes it: the name is removed only while it still names the file checked, and no
// live writer holds it (flock).
FileRemoval removeFileIf(const QByteArray& path, const std::function<bool(int fd)>& accept = {});

// What tells whether the file open at a descriptor changed while a program reads it: which file
// it is, its size, the time its bytes last changed, and the time the file last changed in any way
// (st_ctime). Every write moves the change time, and no program can set it back, as it can the
// modification time (`cp -p`, `touch -r`); but a rename over the file's name, a link made or
// removed, a change of its permissions or an access time set move it too without touching a byte.
struct FileFingerprint
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileFingerprint&) const = default;
    // The same file, of the same size and modification time, whatever its change time says.
    bool sameButForChangeTime(const FileFingerprint& other) const;
};
// The fingerprint of the file open at fd; none when fstat fails (errno tells why).
std::optional<FileFingerprint> fingerprintOf(int fd);
// Test seam: while not 0, every fingerprint fails with this error, as fstat on a failing disk.
void setFingerprintFailureForTests(int error);

// A system error (errno) in Spanish, as a sentence, for the messages the user reads.
QString systemErrorText(int error);
// Why a call on the file failed, in the system's Spanish words: the errno the call left (cleared
// before it), or, when Qt refused without a system error (and words it in English), what the
// path is.
QString fileErrorText(const QFileDevice& file, int error);

} // namespace platform
