#pragma once

#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QString>

#include <memory>

// What a window test sets up around each test function: the Spanish locale and texts (language 1,
// as after the logon), the program-wide variables as at program start, a registry store of its
// own, scripted message boxes and file dialogs (`messages`, `files`) and, unless told otherwise,
// a scratch database from db/schema.sql. Build it in init(), drop it in cleanup() after
// VERIFY_NO_UNANSWERED_BOX.
class WindowFixture : public ScopedScriptedUi
{
public:
    enum class Database { Scratch, None };

    explicit WindowFixture(Database database = Database::Scratch);
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // The scratch database; null with Database::None.
    TestDatabase* database() const { return m_database.get(); }
    QString registryPath() const { return m_registry.filePath(); }

    // What the test function left behind: a box that asked without a queued answer, an answer no
    // box took, a file dialog without a queued path. Empty when nothing.
    QString leftOver() const;

private:
    ScopedRegistry m_registry;
    std::unique_ptr<TestDatabase> m_database;
};

// In cleanup(): fails the test function when a box went unanswered or an answer was left over.
#define VERIFY_NO_UNANSWERED_BOX(fixture)                               \
    do {                                                                \
        const QString leftOver_ = (fixture).leftOver();                 \
        QVERIFY2(leftOver_.isEmpty(), qPrintable(leftOver_));           \
    } while (false)
