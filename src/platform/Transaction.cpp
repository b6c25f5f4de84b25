// Transactions, and the turns that the programs sharing a database file take with its locks.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseInternal.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// The steps of the wait for another program's lock (kBusyTimeoutMs in all): short, as the
// program that lets this one in waits for it meanwhile.
constexpr int kBusyStepsMs[] = {1, 2, 5, 10};
// How long a commit lets programs that wait for the database take their turn, at most.
constexpr int kTurnMs = 100;

} // namespace

int Database::waitForLock(void* cache, int attempts)
{
    Cache& self = *static_cast<Cache*>(cache);
    if (attempts == 0) {
        self.waiting.start();
        if (self.inUse && !self.waitMarked) {
            self.inUse->markWaiting(true);
            self.waitMarked = true;
        }
    }
    const qint64 left = kBusyTimeoutMs - self.waiting.elapsed();
    if (left <= 0)
        return 0;
    constexpr int kSteps = static_cast<int>(std::size(kBusyStepsMs));
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kBusyStepsMs[std::min(attempts, kSteps - 1)])));
    return 1;
}

void Database::letWaitingProgramsIn()
{
    if (!m_inUse)
        return;
    QElapsedTimer turn;
    turn.start();
    while (m_inUse->othersWaiting() && turn.elapsed() < kTurnMs)
        QThread::msleep(1);
}

Transaction::Transaction(Database& db, Kind kind)
    : m_db(db)
    , m_level(db.m_transactionDepth)
    , m_kind(kind)
    , m_joined(db.m_transactionDepth > 0 && db.m_joinInner)
{
    if (m_level == 0) {
        // Its commit would be refused: nothing is written meanwhile.
        if (kind == Kind::Write && m_db.m_cache->names() == Database::Cache::Names::Others)
            throw changeRefusedForOtherNames(QString::fromUtf8(m_db.m_cache->filePath));
        m_db.execute(kind == Kind::Read ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
    }
    else if (!m_joined)
        m_db.execute("SAVEPOINT quelmar_tx");
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    if (m_joined) {
        m_db.m_joinedFailed = true;
        return;
    }
    sqlite3* db = m_db.m_db;
    if (m_level == 0) {
        // An engine error may already have rolled the whole transaction back.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK TO quelmar_tx", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE quelmar_tx", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_level == 0) {
        int moved = 0;
        if (m_kind == Kind::Write
            && sqlite3_file_control(m_db.m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            throw changeRefusedForMove(QString::fromUtf8(sqlite3_db_filename(m_db.m_db, "main")));
        m_db.execute("COMMIT");
    } else if (!m_joined)
        m_db.execute("RELEASE quelmar_tx");
    m_done = true;
    --m_db.m_transactionDepth;
    if (m_level == 0)
        m_db.letWaitingProgramsIn();
}

JoinedTransactions::JoinedTransactions(Database& db)
    : m_db(db)
{
    m_db.m_joinInner = true;
    m_db.m_joinedFailed = false;
}

JoinedTransactions::~JoinedTransactions()
{
    m_db.m_joinInner = false;
    m_db.m_joinedFailed = false;
}

} // namespace platform
