#pragma once

#include "platform/Database.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// A database file known by the file its path leads to: the one owner of that file's identity.
// The path is resolved once, when the object is made (symbolic links, "." and "..", a relative
// folder; a name that leads to no file yet keeps the place where the file would be, behind a
// symbolic link there too), and every open, lock, compaction, backup and replacement goes to the
// resolved file. So a database reached through a symbolic link stays behind the link.
//
// A database file with a second hard link is refused before anything reads or writes it: the
// engine names a change's journal after the path it opened, so a change cut short under one name
// would not be undone by a program that opens another, and would be undone later, over what was
// saved meanwhile. So is a file whose journal has a second hard link: undone by one name, the
// change would be undone again by the other. Other files (a backup, a template) may have several
// names.
//
// New content is written whole under a hidden scratch name of its own beside the resolved
// database file, where the next start's sweep finds it if the operation is killed, then renamed
// over the file in its place (through a whole copy beside it, held under flock while it is
// written, when the place is on another disk): the place holds the old file or the new one, each
// whole, and the old file's other names keep it. The live database is always compacted into
// itself, one write transaction of the engine on it, so it keeps its names, owner and
// permissions: a failure leaves the old content, and so does a crash (its journal puts the old
// content back at the next open, which goes to the same resolved path). An operation removes only
// the scratch files it made.
//
// Failures raise AppError (DatabaseHasOtherNames, DatabaseDiskFull, DatabaseInUse, NotADatabase,
// PermissionDenied, FileNotFound, DatabaseGeneric) with an empty source and a description that
// names the file.
class DatabaseFile
{
public:
    explicit DatabaseFile(const QString& path);

    // The path as given, and the file it leads to.
    const QString& path() const { return m_path; }
    const QString& filePath() const { return m_filePath; }

    // Whether a regular file is there.
    bool exists() const;
    // Whether this program may change the file: the file and its folder, where every change
    // writes its journal, can both be written.
    bool isWritable() const;
    // Whether both lead to one file: one inode, or one place while neither exists.
    bool isSameFileAs(const DatabaseFile& other) const;
    // Whether the file has a name that moving it would leave behind: the path is a symbolic
    // link, or the file has another hard link.
    bool hasOtherNames() const;
    // Raises DatabaseHasOtherNames when the file, or the journal beside it, has another hard link,
    // saying why and how to mend it, with `outcome` (what was not done, "No se ha compactado.") in
    // its text.
    void refuseHardLinks(const QString& outcome) const;

    // Database::open / openInUse on the database file; one with another hard link, or whose
    // journal has one, is refused (DatabaseHasOtherNames), unread.
    std::unique_ptr<Database> open(const QString& key) const;
    std::unique_ptr<Database> openInUse(const QString& key) const;
    // The lock that keeps every other program out (DatabaseFileLock::exclusive); held by the
    // caller across the operations below that change the file, with no connection of this
    // program open on it, and handed to them. Refused as open() is for a file with another hard
    // link.
    std::unique_ptr<DatabaseFileLock> lockExclusive() const;

    // Whether the file is a whole database: it opens with the key, its pages check out and it
    // holds tables. Never raises.
    bool holdsCompleteDatabase(const QString& key) const;

    // The operations that write whole copies of the database take `lock`, which must be this
    // file's lockExclusive() (else DatabaseGeneric, and nothing is done).
    //
    // Compacts the database into itself; with `check`, the compacted copy must pass the
    // integrity check before it is copied in (a failed check is NotADatabase, saying in Spanish
    // that the database is damaged, with the engine's finding as a detail). Gives the scratch
    // file it used (gone by then).
    QString compact(const QString& key, bool check, const DatabaseFileLock& lock) const;
    // What a file put in place is: the database (its storage name), or a backup of it. The place
    // of a backup may have other names (a hard link to a copy kept elsewhere), which keep the
    // previous backup; its refusals name it.
    enum class Role { Database, Backup };

    // Writes a compacted copy of the database beside it, then in the place of `target`, as
    // takeFrom() puts a file there in the `role` given, never more open to others than the
    // database file; gives the scratch file it used. Refused (DatabaseGeneric) when `target`
    // leads to this very file.
    QString copyTo(const DatabaseFile& target, Role role, const QString& key, const DatabaseFileLock& lock) const;
    // Puts the complete database file `source` in this place, and `source` is gone: renamed over
    // the resolved file (or to where it would be; from another disk, through a whole copy beside
    // it). The database's place is refused (DatabaseHasOtherNames) while the file there has other
    // names; a backup's other names keep the previous backup. Nothing happens when `source` is
    // this file. It is refused as refuseNewFileBesideJournal() says.
    void takeFrom(const QString& source, Role role) const;
    // Raises DatabaseGeneric, leaving everything as it is, when the journal of an interrupted
    // change ("-journal") lies beside this name (beside the name given or the place it leads to):
    // whether the file it belongs to is here or elsewhere, a new file put here would take that
    // change for its own at its first open. A journal with other names is told so. For the
    // database without a file here, the text says to put the file back under its name and start
    // again, which undoes the change, or, for a journal with other names, which no open plays back,
    // to open the file by the name beside another of the journal's names once the others are gone;
    // with another file here, to open that file (which undoes it; not for a journal with other
    // names) or to take it away with its journal; for a backup, it names the backup and says to
    // give it another name or to take the journal (with its file, when there) elsewhere, never to
    // delete it.
    void refuseNewFileBesideJournal(Role role) const;
    // Removes the name given (a symbolic link, not what it leads to).
    void removeName() const;
    // Removes the scratch files, with their journals, that an operation on this file left when
    // it was killed: a full copy of the database each. Under this file's lockExclusive(), which
    // every operation that makes them holds, so that none is a live one. One that cannot be
    // removed is left.
    void removeStaleScratch(const DatabaseFileLock& lock) const;
    // Removes the copies that a placement from another disk left beside this name when it was
    // killed: a full copy of a database each. A live one is held by its writer (flock) and
    // stays, as does one that cannot be removed.
    void removeStaleCopiesAcross() const;

    // Test seam: called at each step with the file it has just written: the compacted copy
    // beside the database (before compact() checks it, or copyTo() places it), the whole copy
    // beside a target on another disk (before it is renamed into place), the target once placed.
    enum class Step { Compacted, Copied, CopiedAcross, Placed };
    static void setStepHookForTests(std::function<void(Step, const QString& file)> hook);

private:
    QString m_path;
    QString m_filePath;
};

} // namespace platform
