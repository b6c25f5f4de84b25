// What the files of the database connection share: its cache of statements and recordsets,
// and the engine calls that more than one of them makes.
#pragma once

#include "platform/Database.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// How long a statement waits for a lock that another program holds before it reports the
// database as in use. It must outlast a group of another program's import (a quarter of a second
// of writes and their commit, on a slow disk too): that program then lets the waiting one in
// before it writes again.
inline constexpr int kBusyTimeoutMs = 5000;

// Runs SQL text without values (settings, a script); the engine's failure throws AppError.
void execRaw(sqlite3* db, const QByteArray& sql);
// Gives the main database (prefix "") or an attached one ("name.") the settings of every file.
void pinCipherSettings(sqlite3* db, const QString& schemaPrefix);

// Finds a text of the cache by a view of it, without building a string.
struct StringViewHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A recordset's statement, and its place in the list of the connection's open recordsets: a
// list through the states themselves, so that opening and closing one allocates nothing.
struct Recordset::State
{
    sqlite3_stmt* stmt = nullptr;
    Database::Cache* cache = nullptr;
    bool eof = true;
    int columns = 0;
    State* previous = nullptr;
    State* next = nullptr;
};

struct Database::Cache
{
    QByteArray key;
    using Idle = std::unordered_map<std::string, std::vector<sqlite3_stmt*>, StringViewHash, std::equal_to<>>;
    Idle idle;
    std::size_t idleCount = 0;
    // The entry of idle last found for a text at a given address. The program's statements are
    // literals, found again by their address and one comparison instead of a hash of their text
    // (twice per statement run); a text met at an address that held another is looked up again.
    std::unordered_map<const char*, Idle::value_type*> byAddress;
    // The open recordsets, left at their end when the connection closes.
    Recordset::State* live = nullptr;
    // The texts of the statement being bound, as UTF-8.
    std::vector<char> texts;
    // States of closed recordsets, for the next ones: a lookup per row allocates none.
    std::vector<std::unique_ptr<Recordset::State>> spareStates;
    // Since when the statement running waits for another program's lock, and the lock of the
    // file (the connection's "in use" lock, if it has one) on which the wait is marked until the
    // statement returns (DatabaseFileLock::markWaiting).
    QElapsedTimer waiting;
    DatabaseFileLock* inUse = nullptr;
    bool waitMarked = false;
    // The file the connection opened, as it was then: its path and its identity, known when the
    // path could be read at the open.
    QByteArray filePath;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    bool fileKnown = false;

    // What stands at the path now: the file opened, with one name or with others, or another
    // file or none (moved). One stat of the path.
    enum class Names { One, Others, Moved };
    Names names() const;

    void endWait()
    {
        if (waitMarked) {
            inUse->markWaiting(false);
            waitMarked = false;
        }
    }

    void addLive(Recordset::State* state)
    {
        state->next = live;
        if (live)
            live->previous = state;
        live = state;
    }

    void removeLive(Recordset::State* state)
    {
        if (state->previous)
            state->previous->next = state->next;
        else
            live = state->next;
        if (state->next)
            state->next->previous = state->previous;
        state->previous = state->next = nullptr;
    }

    ~Cache();

    Idle::value_type& entryFor(std::string_view sql);
    sqlite3_stmt* acquire(sqlite3* db, std::string_view sql);
    sqlite3_stmt* acquire(sqlite3* db, std::string_view sql, Idle::value_type& entry);

    std::unique_ptr<Recordset::State> newState();
    void keepState(std::unique_ptr<Recordset::State> state);

    // Puts a statement back for the next use of the same SQL text, found by its text without
    // copying it.
    void release(sqlite3_stmt* stmt);
    // The same, when the entry of its text is at hand. Its values stay bound: every use binds
    // all of them again before it runs (bindAll checks their number), and a value bound in
    // place is never read by a statement that does not run.
    void release(sqlite3_stmt* stmt, Idle::value_type& entry);

    void finalizeAll();
};

} // namespace platform
