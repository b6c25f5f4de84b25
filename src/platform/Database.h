#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// The encrypted database file (SQLCipher). Opening never creates a file; the key is given with
// sqlite3_key() and checked by reading sqlite_master. Every connection registers the Unicode
// case-insensitive collation "NOCASE_U" and a Unicode-aware LIKE, so text keys compare as the
// users expect ('Peña' = 'PEÑA').
//
// Values are bound, never spliced into SQL: a null QVariant binds NULL; QString binds text;
// integers bind integers; double binds real; bool binds -1/0 (Yes/No); QByteArray binds a blob.
//
// Every failure throws AppError with a number the callers test (ErrorNumber::DuplicateKey for a
// unique constraint, DatabaseDiskFull, DatabaseInUse, NotADatabase …), an empty source (the caller
// sets its own) and a description in Spanish: a lock held by another program or failing, a file
// that cannot be written, is damaged, has another key or is no longer the open one, a full disk, a
// key taken, a value missing where a table needs one. A statement the program got wrong keeps the
// engine's own text.
//
// No write is committed into a file that has another hard link (ErrorNumber::DatabaseHasOtherNames,
// naming the file as opened) or that is no longer at the path opened: the commit becomes a
// rollback, in a Transaction and for a statement run on its own alike.
namespace platform {

class Database;

// A lock between the programs that use one database file, taken on the file itself: a byte
// range of the database file past the bytes SQLite locks, so that every path to the file (a
// symbolic link, a hard link, another spelling of its folder) takes the same lock, and the lock
// goes with the file when it is replaced. Every program that has the file open holds the "in use"
// range shared; one that replaces the file (compaction, repair, backup) holds it exclusively.
// Work that one program at a time may do with the file holds a range of its own.
//
// The locks are open-file-description locks, released when the object goes or the program dies.
// The descriptors they need are kept open for the life of the program (a closed descriptor of the
// file would drop the POSIX locks SQLite holds on it), and reused by the next lock of the file;
// only a descriptor of a file that is no longer at its path (replaced, removed) is closed.
//
// A lock that cannot be taken (what stands at the path is not a regular file, the file cannot be
// opened, its file system has no locks) raises ErrorNumber::LockUnavailable, whose description
// names the file and says why; shared() alone gives none instead, and the file is then used
// without it (an exclusive holder then cannot take its lock either).
class DatabaseFileLock
{
public:
    // The work that one program at a time does with a database file.
    enum class Work { Exports };

    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

    // Waits a few seconds while another program replaces the file, then throws DatabaseInUse,
    // saying that another program is compacting or backing up the database.
    static std::unique_ptr<DatabaseFileLock> shared(const QString& databasePath);
    // Throws DatabaseInUse at once when another program has the file open or is replacing it.
    static std::unique_ptr<DatabaseFileLock> exclusive(const QString& databasePath);
    // Held exclusively by `work`. Waits up to waitMs while another holder has it, then gives none.
    static std::unique_ptr<DatabaseFileLock> exclusiveFor(const QString& databasePath, Work work, int waitMs);

    // A program that waits for a lock of the engine's marks so on the file while it waits (a
    // range held shared), and a program that commits lets it in before it writes again.
    void markWaiting(bool waiting);
    bool othersWaiting() const;

    // Whether this is the lock exclusive() gives, held on the file now at `filePath`.
    bool isExclusiveOf(const QString& filePath) const;

private:
    DatabaseFileLock(int fd, qint64 offset, QString path, bool exclusive);
    int m_fd;
    qint64 m_offset;
    QString m_path;
    bool m_exclusive;
};

// A forward-only result: positioned on the first row after query(); eof() once past the last.
// Holds its statement until closed or destroyed.
class Recordset
{
public:
    Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool isOpen() const;
    bool eof() const;
    void moveNext();
    void close();

    int fieldCount() const;
    QString fieldName(int index) const;
    // By case-insensitive column name; an unknown name throws AppError (ErrorNumber::ItemNotFound).
    // A NULL column gives a null QVariant; text gives QString; integer gives qlonglong; real double.
    QVariant field(std::string_view name) const;
    QVariant field(int index) const;
    bool isNull(std::string_view name) const;
    // Null gives "".
    QString text(std::string_view name) const;
    qlonglong integer(std::string_view name) const; // Null gives 0

    // By position and without a QVariant, for loops over many rows. Numbers are read with the
    // engine's own conversion; a Null gives 0 or "". The bytes of utf8() stay valid until the
    // next moveNext().
    bool isNull(int index) const;
    qlonglong integer(int index) const;
    double real(int index) const;
    std::string_view utf8(int index) const;

private:
    friend class Database;
    struct State;
    sqlite3_stmt* currentRow(int index) const;
    std::unique_ptr<State> m_state;
};

// The values of a list, as the span the statements bind from.
inline std::span<const QVariant> valuesOf(const QVariantList& params)
{
    return {params.constData(), static_cast<std::size_t>(params.size())};
}

class Database
{
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing encrypted file. A missing file throws DatabaseNotFound; a wrong key or a
    // damaged file throws NotADatabase; a locked file DatabaseInUse; a file whose journal
    // ("-journal" beside the path) has other hard links DatabaseHasOtherNames, unread: that
    // journal is never played back.
    static std::unique_ptr<Database> open(const QString& path, const QString& key);
    // The same, for a program that works on the file: holds the shared DatabaseFileLock for as
    // long as the connection lives, so that no other program replaces the file meanwhile.
    static std::unique_ptr<Database> openInUse(const QString& path, const QString& key);
    // Creates a new, empty encrypted file (the template tool and tests only); fails if it exists.
    static std::unique_ptr<Database> create(const QString& path, const QString& key);

    Recordset query(std::string_view sql, const QVariantList& params = {});
    // Runs one statement; gives the number of rows it changed.
    qlonglong execute(std::string_view sql, const QVariantList& params = {});
    // The same, with values held in an array: the import writers, which run once per row read,
    // bind them without building a list.
    qlonglong executeValues(std::string_view sql, std::span<const QVariant> params);
    // Whether a query gives at least one row; it reads no further than the first.
    bool hasRow(std::string_view sql, const QVariantList& params = {});
    // The same, with values held in an array (the import writers).
    bool hasRowValues(std::string_view sql, std::span<const QVariant> params);
    // Runs several statements without parameters (a schema script).
    void executeScript(const QString& sql);
    qlonglong lastInsertId() const;

    // Copies the whole database into a new encrypted file at `target` (which must not exist),
    // with the same key: the base of compaction, repair and backup. Locks the source exclusively
    // while it copies (DatabaseInUse when another process holds it); on any failure the partial
    // target is removed and the source is untouched. Not allowed inside a Transaction.
    void exportTo(const QString& target);
    // Makes this database's content that of `source` (the same key and cipher settings), page by
    // page, in one write transaction on this file: the file stays the same file (its names,
    // owner, permissions), and a failure or a crash leaves the old content (the journal puts it
    // back). DatabaseInUse while another connection has the file. Not inside a Transaction. The
    // copy stops before it commits when the file is renamed, removed or replaced meanwhile
    // (DatabaseMoved), or whenever it has another hard link, from before its first page to its
    // last step (DatabaseHasOtherNames).
    void replaceContentWith(Database& source);
    // "ok" when PRAGMA integrity_check finds nothing, else its first message.
    QString integrityCheck();

    // Test seam: files written by exportTo may grow to at most this many pages (0: no limit), so
    // that a test meets a full disk as the engine reports it (ErrorNumber::DatabaseDiskFull).
    static void setExportPageLimitForTests(qint64 pages);
    // Test seam: called between the steps of replaceContentWith's copy.
    static void setCopyStepHookForTests(std::function<void()> hook);

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    // Whether a Transaction object (or a savepoint of one) is open on the connection.
    bool inTransaction() const { return m_transactionDepth > 0; }

private:
    friend class Transaction;
    friend class JoinedTransactions;
    friend class Recordset;
    Database(sqlite3* db, QString path);
    // The connection's busy handler: waits for a lock that another program holds, in short
    // steps, and marks on the file that this program waits until the statement returns.
    static int waitForLock(void* cache, int attempts);
    // The connection's commit hook: a commit into a file that is no longer at the path opened, or
    // that has another hard link, becomes a rollback (SQLITE_CONSTRAINT_COMMITHOOK): a change cut
    // short there would leave its journal where a program opening the file by another name does
    // not look, and that program would read it half made.
    static int refuseCommitElsewhere(void* cache);
    // After a commit: a program that waits for the database takes its turn before this one
    // writes again, so that a program writing without pause (an import's groups) does not keep
    // another's save out for as long as it writes.
    void letWaitingProgramsIn();
    // Runs a statement to its end, or with `firstRowOnly` to its first row; gives the last step's
    // result (SQLITE_DONE or SQLITE_ROW).
    int run(std::string_view sql, std::span<const QVariant> params, bool firstRowOnly);

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_transactionDepth = 0;
    // Set by JoinedTransactions: inner transactions join the open one instead of a savepoint.
    bool m_joinInner = false;
    bool m_joinedFailed = false;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
    // Released after the connection has closed.
    std::unique_ptr<DatabaseFileLock> m_inUse;
};

// One all-or-nothing change: rolls back in its destructor unless commit() ran. A Transaction
// opened while another is open on the same database becomes a savepoint inside it, or joins it
// while a JoinedTransactions scope lives.
//
// Kind::Read is one snapshot of several reads: from its first read to its end the connection
// holds the file's SHARED lock, so no other program's commit lands between them. Other programs'
// commits wait for it meanwhile (and give up after the busy timeout), so it spans the reads alone.
class Transaction
{
public:
    enum class Kind { Write, Read };

    explicit Transaction(Database& db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A write transaction whose file was renamed, removed or replaced since it began is not
    // committed: the changes would land in a file that no longer has the database's name. Nor is
    // one whose file has another hard link (DatabaseHasOtherNames), which is not begun either. It
    // raises AppError, and the destructor rolls it back.
    void commit();

private:
    Database& m_db;
    int m_level;
    Kind m_kind;
    bool m_joined = false;
    bool m_done = false;
};

// While one lives, a Transaction opened inside the open one joins it: no savepoint, whose page
// copies into the encrypted sub-journal would cost more than the writes. A joined Transaction
// that ends without commit() cannot undo what it wrote; failed() then says so, and the caller
// must roll back the open transaction. Scopes do not nest.
class JoinedTransactions
{
public:
    explicit JoinedTransactions(Database& db);
    ~JoinedTransactions();
    JoinedTransactions(const JoinedTransactions&) = delete;
    JoinedTransactions& operator=(const JoinedTransactions&) = delete;

    bool failed() const { return m_db.m_joinedFailed; }

private:
    Database& m_db;
};

} // namespace platform
