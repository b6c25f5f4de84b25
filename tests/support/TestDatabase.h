#pragma once

#include "support/TestSupport.h"

#include "platform/Database.h"

#include <QByteArray>
#include <QString>

#include <utility>

// A fresh encrypted database built from db/schema.sql in a temporary folder, opened through the
// program's connection: gstrRutaBBDD and gstrPasswordBD name it, gobjConexion has it open and
// gdbBaseDatos is it, so data classes work on it. The destructor closes the connection, releases
// gobjConexion and empties both variables.
class TestDatabase
{
public:
    explicit TestDatabase(const QString& fileName = QStringLiteral("Quelmar.mcr"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The key of every test database (a test key, not the delivered one).
    static QString key();
    // Writes a new database with the schema (and nothing else) at path; the file must not exist.
    static void createFile(const QString& path, const QString& key = TestDatabase::key());
    // The schema file of the source tree.
    static QString schemaPath();

    QString path() const { return m_path; }
    const TempFolder& folder() const { return m_folder; }
    // The open database (gdbBaseDatos); fails the test when none is open.
    platform::Database& db() const;

    // Closes the connection / opens it again on the same file.
    void close();
    void reopen();

private:
    TempFolder m_folder;
    QString m_path;
};

// The database file and its journal as a crash inside a change's commit leaves them: part of the
// change already written into the file, the journal holding what it overwrote. The file itself is
// left as it was; the caller writes the two where it wants them.
std::pair<QByteArray, QByteArray> cambioCortadoAlConfirmar(const QString& ruta);
