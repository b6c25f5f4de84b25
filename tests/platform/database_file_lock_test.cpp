#include "DatabaseTest.h"

#include "platform/DatabaseFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::Database;
using platform::Transaction;

namespace {

using platform::DatabaseFileLock;

std::unique_ptr<DatabaseFileLock> exportLock(const QString& ruta, int waitMs = 0)
{
    return DatabaseFileLock::exclusiveFor(ruta, DatabaseFileLock::Work::Exports, waitMs);
}

TEST_F(DatabaseTest, ANamedLockIsHeldByOneHolderAtATime)
{
    auto primero = exportLock(path);
    ASSERT_TRUE(primero);

    // Another holder waits as long as it is told, then gives up.
    EXPECT_FALSE(exportLock(path, 60));
    // The database's own lock, which keeps compaction out, is not this one.
    EXPECT_TRUE(DatabaseFileLock::exclusive(path));

    primero.reset();
    EXPECT_TRUE(exportLock(path));
    // No file beside the database holds it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("base.mcr")});
}

// A symbolic link, a hard link or another spelling of the folder leads to the same file, and so
// to the same lock.
TEST_F(DatabaseTest, EveryPathToTheFileTakesTheSameLock)
{
    QDir(folder.path()).mkdir(QStringLiteral("otra"));
    const QString simbolico = folder.path(QStringLiteral("otra/enlace.mcr"));
    ASSERT_TRUE(QFile::link(path, simbolico));
    const QString duro = folder.path(QStringLiteral("otra/duro.mcr"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(duro).constData()), 0);
    const QString rodeo = folder.path(QStringLiteral("otra/../base.mcr"));

    for (const QString& otraRuta : {simbolico, duro, rodeo}) {
        SCOPED_TRACE(otraRuta.toStdString());
        {
            auto primero = exportLock(path);
            ASSERT_TRUE(primero);
            EXPECT_FALSE(exportLock(otraRuta));
        }
        {
            auto primero = exportLock(otraRuta);
            ASSERT_TRUE(primero);
            EXPECT_FALSE(exportLock(path));
        }
        {
            // A program that has the file open through one path keeps out a compaction through another.
            std::unique_ptr<Database> enUso = Database::openInUse(otraRuta, TestDatabase::key());
            EXPECT_EQ(errorNumberOf([&] { DatabaseFileLock::exclusive(path); }), ErrorNumber::DatabaseInUse);
        }
        EXPECT_TRUE(DatabaseFileLock::exclusive(otraRuta));
    }
}

// The work on a whole database file is done only under that file's exclusive lock: another
// file's, or this file's shared one, is refused before anything is written or removed.
TEST_F(DatabaseTest, WorkOnTheWholeFileNeedsItsOwnExclusiveLock)
{
    db.reset();
    const platform::DatabaseFile fichero(path);
    const QString otra = folder.path(QStringLiteral("otra.mcr"));
    TestDatabase::createFile(otra);
    const QString copia = folder.path(QStringLiteral("copia.mcr"));
    const QString suelta = folder.write(QStringLiteral(".base.mcr.k3j9x0.tmp"), "x");
    const QByteArray bytes = TempFolder::read(path);
    {
        const auto ajeno = DatabaseFileLock::exclusive(otra);
        const auto compartido = DatabaseFileLock::shared(path);
        for (const DatabaseFileLock* bloqueo : {ajeno.get(), compartido.get()}) {
            EXPECT_EQ(errorNumberOf([&] { fichero.compact(TestDatabase::key(), false, *bloqueo); }),
                      ErrorNumber::DatabaseGeneric);
            EXPECT_EQ(errorNumberOf([&] {
                          fichero.copyTo(platform::DatabaseFile(copia), platform::DatabaseFile::Role::Backup,
                                         TestDatabase::key(), *bloqueo);
                      }),
                      ErrorNumber::DatabaseGeneric);
            EXPECT_EQ(errorNumberOf([&] { fichero.removeStaleScratch(*bloqueo); }), ErrorNumber::DatabaseGeneric);
        }
    }
    EXPECT_EQ(TempFolder::read(path), bytes);
    EXPECT_TRUE(QFileInfo::exists(suelta));
    EXPECT_FALSE(QFileInfo::exists(copia));

    const auto propio = fichero.lockExclusive();
    fichero.removeStaleScratch(*propio);
    EXPECT_FALSE(QFileInfo::exists(suelta));
    fichero.copyTo(platform::DatabaseFile(copia), platform::DatabaseFile::Role::Backup, TestDatabase::key(), *propio);
    EXPECT_TRUE(platform::DatabaseFile(copia).holdsCompleteDatabase(TestDatabase::key()));
}

// The lock belongs to the file: a file put in its place is another file, with a lock of its own.
TEST_F(DatabaseTest, TheLockGoesWithTheFileWhenItIsReplaced)
{
    auto primero = exportLock(path);
    ASSERT_TRUE(primero);
    const QString movida = folder.path(QStringLiteral("movida.mcr"));
    ASSERT_TRUE(QFile::rename(path, movida));
    TestDatabase::createFile(path);
    EXPECT_FALSE(exportLock(movida));
    EXPECT_TRUE(exportLock(path));
}

// A program that commits lets another that waits for the database take its turn before it
// writes again: the groups of an import, each begun as soon as the last one commits, do not keep
// another program's save out for as long as the import runs.
TEST_F(DatabaseTest, ACommitLetsAWaitingProgramInBeforeItWritesAgain)
{
    std::unique_ptr<Database> importacion = Database::openInUse(path, TestDatabase::key());
    std::unique_ptr<Database> otroPrograma = Database::openInUse(path, TestDatabase::key());
    const std::unique_ptr<DatabaseFileLock> testigo = DatabaseFileLock::shared(path);
    ASSERT_TRUE(testigo);
    auto grupo = std::make_unique<Transaction>(*importacion);
    importacion->execute("INSERT INTO Remesas (Descripcion) VALUES ('grupo 1')");
    std::thread guardado([&] {
        Transaction tx(*otroPrograma);
        otroPrograma->execute("INSERT INTO Remesas (Descripcion) VALUES ('guardado')");
        tx.commit();
    });
    QElapsedTimer reloj;
    reloj.start();
    while (!testigo->othersWaiting() && reloj.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(testigo->othersWaiting());

    grupo->commit();
    grupo = std::make_unique<Transaction>(*importacion);
    EXPECT_EQ(importacion->query("SELECT count(*) FROM Remesas WHERE Descripcion = 'guardado'").integer(0), 1);
    importacion->execute("INSERT INTO Remesas (Descripcion) VALUES ('grupo 2')");
    grupo->commit();
    guardado.join();
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 3);
}

// What stands at the database's path is not a database file: the lock is refused, saying why,
// at once (a FIFO never makes it wait), and never taken on something else.
TEST_F(DatabaseTest, ALockThatCannotBeTakenIsRefusedSayingWhy)
{
    db.reset();
    struct Caso
    {
        const char* nombre;
        std::function<void(const QString&)> poner;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"folder", [](const QString& ruta) { QDir().mkdir(ruta); }, "carpeta"},
        {"fifo", [](const QString& ruta) { ::mkfifo(QFile::encodeName(ruta).constData(), 0666); }, "FIFO"},
        {"dangling symlink", [this](const QString& ruta) { QFile::link(folder.path(QStringLiteral("falta.mcr")), ruta); }, "No existe"},
        {"nothing", [](const QString&) {}, "No existe"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = folder.path(QStringLiteral("otra-") + QString::fromLatin1(caso.nombre) + QStringLiteral(".mcr"));
        caso.poner(ruta);
        for (const auto& tomar : std::vector<std::function<void()>>{[&] { exportLock(ruta); },
                                                                     [&] { DatabaseFileLock::exclusive(ruta); }}) {
            const AppError error = errorOf(tomar);
            EXPECT_EQ(error.number(), ErrorNumber::LockUnavailable);
            EXPECT_TRUE(error.description().contains(ruta)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(caso.motivo))) << error.description().toStdString();
        }
        // A program only opening the file goes on without the lock, as it always could.
        EXPECT_FALSE(DatabaseFileLock::shared(ruta));
    }
}

// The lock files of earlier versions beside the database are nothing to the lock now, whatever
// stands there.
TEST_F(DatabaseTest, WhatStandsWhereLockFilesWereDoesNotMatter)
{
    ::mkfifo(QFile::encodeName(folder.path(QStringLiteral(".base.mcr.exportacion.lock"))).constData(), 0666);
    QDir(folder.path()).mkdir(QStringLiteral(".base.mcr.lock"));
    auto cerrojo = exportLock(path);
    ASSERT_TRUE(cerrojo);
    EXPECT_FALSE(exportLock(path));
    std::unique_ptr<Database> enUso = Database::openInUse(path, TestDatabase::key());
    EXPECT_EQ(errorNumberOf([&] { DatabaseFileLock::exclusive(path); }), ErrorNumber::DatabaseInUse);
}

// What a program of its own (not a copy of this one's memory, which would answer from SQLite's own
// bookkeeping) finds when it tries to write the file named by this variable: the child exits
// with one of the codes below.
const char* const kVariableBaseAjena = "QUELMAR_PRUEBA_BASE_AJENA";
constexpr int kAjenaOcupada = 41;
constexpr int kAjenaLibre = 42;

TEST(DatabaseOtroPrograma, ProcesoHijo)
{
    const QByteArray ruta = qgetenv(kVariableBaseAjena);
    if (ruta.isEmpty())
        GTEST_SKIP() << "run by the lock tests";
    sqlite3* otra = nullptr;
    sqlite3_open_v2(ruta.constData(), &otra, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray clave = TestDatabase::key().toUtf8();
    sqlite3_key(otra, clave.constData(), static_cast<int>(clave.size()));
    const int rc = sqlite3_exec(otra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::_Exit(rc == SQLITE_BUSY ? kAjenaOcupada : kAjenaLibre);
}

// Whether another program, started afresh, finds the file locked against writing.
bool otroProgramaLaEncuentraOcupada(const QString& ruta)
{
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableBaseAjena), ruta);
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::ForwardedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DatabaseOtroPrograma.ProcesoHijo")});
    const bool acabado = hijo.waitForFinished(120000) && hijo.exitStatus() == QProcess::NormalExit;
    EXPECT_TRUE(acabado);
    EXPECT_TRUE(hijo.exitCode() == kAjenaOcupada || hijo.exitCode() == kAjenaLibre) << hijo.exitCode();
    return acabado && hijo.exitCode() == kAjenaOcupada;
}

// Taking and releasing the locks never closes a descriptor of the database file while the
// program works on it: that would drop SQLite's own locks, and another program could write in
// the middle of this one's transaction.
TEST_F(DatabaseTest, TheLocksNeverDropTheEnginesOwnLocks)
{
    EXPECT_FALSE(otroProgramaLaEncuentraOcupada(path)); // the check itself sees a free file
    db->execute("BEGIN IMMEDIATE");
    db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a medias')");
    ASSERT_TRUE(otroProgramaLaEncuentraOcupada(path));
    for (int vez = 0; vez < 3; ++vez) {
        exportLock(path);
        std::unique_ptr<Database> otra = Database::openInUse(path, TestDatabase::key());
        DatabaseFileLock::shared(path);
    }
    EXPECT_TRUE(otroProgramaLaEncuentraOcupada(path));
    db->execute("ROLLBACK");
}

} // namespace
