#pragma once

// The fixture of the tests of the database's file at start, at exit, in its compaction and its
// backup: a temporary folder with "datos" for the database and "copia" for its backups, the
// databases made there with banks and free pages, and the names given to a file by links.

#include "support/TestDatabase.h"

#include "core/BBDDFichero.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

class BBDDFicheroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gstrPasswordBD = TestDatabase::key();
        QDir().mkpath(folder.path(QStringLiteral("datos")));
        QDir().mkpath(folder.path(QStringLiteral("copia")));
        base = folder.path(QStringLiteral("datos/base.mcr"));
    }

    void TearDown() override
    {
        EXPECT_FALSE(ui.messages.hasUnanswered());
        EXPECT_EQ(ui.messages.pendingAnswers(), 0);
        gdbBaseDatos.reset();
        gobjConexion.reset();
        gstrRutaBBDD.clear();
        gstrRutaCopiaBBDD.clear();
        gstrRutaTemporal.clear();
        gstrPasswordBD.clear();
    }

    // A database with the schema and the given banks, plus rows written and deleted again so that
    // compaction has something to win back.
    static void makeDatabase(const QString& path, const QStringList& banks)
    {
        TestDatabase::createFile(path);
        const std::unique_ptr<platform::Database> db = platform::Database::open(path, TestDatabase::key());
        platform::Transaction tx(*db);
        for (const QString& bank : banks)
            db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)", {bank, QStringLiteral("Banco ") + bank});
        for (int i = 0; i < 200; ++i)
            db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(250, u'z')});
        db->execute("DELETE FROM LogImportaciones");
        tx.commit();
    }

    static QStringList banksIn(const QString& path)
    {
        const std::unique_ptr<platform::Database> db = platform::Database::open(path, TestDatabase::key());
        QStringList banks;
        for (platform::Recordset rs = db->query("SELECT Codigo FROM Bancos ORDER BY Codigo"); !rs.eof(); rs.moveNext())
            banks << rs.text("Codigo");
        return banks;
    }

    QStringList filesIn(const QString& sub) const
    {
        return QDir(folder.path(sub)).entryList(QDir::Files, QDir::Name);
    }

    ScopedScriptedUi ui;
    TempFolder folder;
    QString base;
};

enum class Enlace { Simbolico, Duro };

inline void enlazar(Enlace enlace, const QString& fichero, const QString& nombre)
{
    if (enlace == Enlace::Simbolico) {
        ASSERT_TRUE(QFile::link(fichero, nombre));
    } else {
        ASSERT_EQ(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(nombre).constData()), 0);
    }
}

inline struct stat estado(const QString& ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    return st;
}

inline bool mismoFichero(const QString& a, const QString& b)
{
    const struct stat sa = estado(a);
    const struct stat sb = estado(b);
    return sa.st_ino != 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether `nombre` is still the link it was made as, to `fichero`.
inline void sigueEnlazado(Enlace enlace, const QString& fichero, const QString& nombre)
{
    if (enlace == Enlace::Simbolico) {
        EXPECT_TRUE(QFileInfo(nombre).isSymLink()) << nombre.toStdString();
        EXPECT_EQ(QFileInfo(nombre).symLinkTarget(), fichero);
    } else {
        EXPECT_EQ(estado(fichero).st_nlink, 2u);
    }
    EXPECT_TRUE(mismoFichero(fichero, nombre)) << nombre.toStdString();
}

// Starts this test program again, exec'd, as a child that runs only the test `filtro` (one that
// skips unless run so), with the environment variables given added to this one's. Its error
// channel is this program's; its output too unless `leerSalida`, for the test to read.
inline void iniciarHijo(QProcess& hijo, const char* filtro, std::initializer_list<std::pair<const char*, QString>> variables,
                        bool leerSalida = false)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const auto& [nombre, valor] : variables)
        entorno.insert(QString::fromLatin1(nombre), valor);
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(leerSalida ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filtro)});
}
