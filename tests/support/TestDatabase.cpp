/*
 * Builds the encrypted database once per test program and gives each test its own copy, opened
 * through the program's globals. The constructor copies the file, sets the path and key globals
 * and then opens it; the destructor drops the database before the connection and empties both
 * strings. Those globals are shared, so two TestDatabase objects cannot be in use at once.
 */
#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/cConexion.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString readSchema()
{
    QFile file(TestDatabase::schemaPath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read db/schema.sql");
    return QString::fromUtf8(file.readAll());
}

// Building the schema takes a key derivation and some writes; every test database is a copy of
// one built once per test program.
const QString& pristineCopy()
{
    // Static, so the folder outlasts every copy taken from it and goes at program exit; the path's
    // initializer needs it to exist first.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("pristine.mcr"));
        TestDatabase::createFile(file);
        return file;
    }();
    return path;
}

} // namespace

QString TestDatabase::key()
{
    return QStringLiteral("clave-de-prueba");
}

QString TestDatabase::schemaPath()
{
    return QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql");
}

void TestDatabase::createFile(const QString& path, const QString& key)
{
    static const QString schema = readSchema();
    const std::unique_ptr<platform::Database> db = platform::Database::create(path, key);
    platform::Transaction tx(*db);
    db->executeScript(schema);
    tx.commit();
}

TestDatabase::TestDatabase(const QString& fileName)
    : m_path(m_folder.path(fileName))
{
    if (!QFile::copy(pristineCopy(), m_path))
        qFatal("Cannot copy the test database");
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    gstrRutaBBDD = m_path;
    gstrPasswordBD = key();
    gobjConexion->openConnection(m_path);
}

TestDatabase::~TestDatabase()
{
    gdbBaseDatos.reset();
    gobjConexion.reset();
    gstrRutaBBDD.clear();
    gstrPasswordBD.clear();
}

platform::Database& TestDatabase::db() const
{
    if (!gdbBaseDatos)
        qFatal("The test database is not open");
    return *gdbBaseDatos;
}

void TestDatabase::close()
{
    gobjConexion->closeConnection();
}

void TestDatabase::reopen()
{
    gobjConexion->openConnection(m_path);
}

std::pair<QByteArray, QByteArray> cambioCortadoAlConfirmar(const QString& ruta)
{
    const std::unique_ptr<platform::Database> db = platform::Database::open(ruta, TestDatabase::key());
    // A cache this small writes changed pages into the file before the commit.
    db->execute("PRAGMA cache_size = 10");
    db->execute("BEGIN IMMEDIATE");
    // 200 rows of 250 characters make 50,000 characters, more than ten pages of 4,096 bytes hold.
    for (int i = 0; i < 200; ++i)
        db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(250, u'y')});
    db->execute("UPDATE Bancos SET Nombre = 'a medias'");
    // Both files are read while the transaction is still open: the rollback below undoes the
    // half-written state being captured.
    std::pair<QByteArray, QByteArray> dejado{TempFolder::read(ruta), TempFolder::read(ruta + QStringLiteral("-journal"))};
    db->execute("ROLLBACK");
    return dejado;
}
