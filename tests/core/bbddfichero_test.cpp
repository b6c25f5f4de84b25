#include "support/TestDatabase.h"

#include "core/BBDDFichero.h"
#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::Database;

namespace {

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
        const std::unique_ptr<Database> db = Database::open(path, TestDatabase::key());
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
        const std::unique_ptr<Database> db = Database::open(path, TestDatabase::key());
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

TEST_F(BBDDFicheroTest, ScratchNameIsBesideTheFile)
{
    EXPECT_EQ(strRutaTemporalDe(QStringLiteral("/datos/base.mcr")), QStringLiteral("/datos/basetemp.mcr"));
    EXPECT_EQ(strRutaTemporalDe(QStringLiteral("/datos.2008/base.mcr")), QStringLiteral("/datos.2008/basetemp.mcr"));
    EXPECT_EQ(strRutaTemporalDe(QStringLiteral("C:\\Datos.2008\\base.mdb")), QStringLiteral("C:/Datos.2008/basetemp.mcr"));
    EXPECT_EQ(strRutaTemporalDe(QStringLiteral("/datos/base")), QStringLiteral("/datos/basetemp.mcr"));
}

TEST_F(BBDDFicheroTest, FirstRunTurnsTheTemplateIntoTheDatabase)
{
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    EXPECT_EQ(gstrRutaBBDD, base);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(BBDDFicheroTest, AConfiguredMdbNameWorksOnItsStorageName)
{
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    gstrRutaBBDD = folder.path(QStringLiteral("datos/base.mdb"));
    PrepararBBDDInicio();
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(gstrRutaBBDD, base);

    // and the next exit keeps it there
    CompactarAlSalir();
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
}

TEST_F(BBDDFicheroTest, ALaterStartDeletesTheTemplateAndLeavesTheDatabase)
{
    makeDatabase(base, {QStringLiteral("0182")});
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    const QByteArray before = TempFolder::read(base);
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(TempFolder::read(base), before);
}

TEST_F(BBDDFicheroTest, ACompleteScratchOfAnInterruptedExitWinsOverTheTemplate)
{
    makeDatabase(folder.path(QStringLiteral("datos/basetemp.mcr")), {QStringLiteral("2100")});
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("2100")});
}

TEST_F(BBDDFicheroTest, AHalfWrittenScratchIsNotTaken)
{
    folder.write(QStringLiteral("datos/basetemp.mcr"), QByteArray(3000, '\x5a'));
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("datos/inicio.mcr"))));
}

TEST_F(BBDDFicheroTest, NeitherDatabaseNorTemplateShowsTheError)
{
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().style, Msg::OkOnly);
    EXPECT_FALSE(ui.messages.last().text.isEmpty());
    EXPECT_TRUE(filesIn(QStringLiteral("datos")).isEmpty());
}

TEST_F(BBDDFicheroTest, ExitCompactsKeepingDataAndEncryption)
{
    makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("0081")});
    const qint64 before = QFileInfo(base).size();
    gstrRutaBBDD = base;
    // A file that only looks like a scratch file is not the compaction's to delete.
    folder.write(QStringLiteral("datos/basetemp.mcr"), "left over by a failed exit");
    CompactarAlSalir();
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(QFileInfo(gstrRutaTemporal).absolutePath(), folder.path(QStringLiteral("datos")));
    EXPECT_FALSE(QFileInfo::exists(gstrRutaTemporal));
    EXPECT_EQ(filesIn(QStringLiteral("datos")), (QStringList{QStringLiteral("base.mcr"), QStringLiteral("basetemp.mcr")}));
    EXPECT_EQ(TempFolder::read(folder.path(QStringLiteral("datos/basetemp.mcr"))), QByteArray("left over by a failed exit"));
    EXPECT_LT(QFileInfo(base).size(), before);
    EXPECT_FALSE(TempFolder::read(base).startsWith("SQLite format 3"));
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("0081")}));
}

TEST_F(BBDDFicheroTest, ExitScratchStaysInAFolderWithADotInItsName)
{
    QDir().mkpath(folder.path(QStringLiteral("Datos.2008")));
    gstrRutaBBDD = folder.path(QStringLiteral("Datos.2008/base.mcr"));
    makeDatabase(gstrRutaBBDD, {QStringLiteral("0049")});
    CompactarAlSalir();
    EXPECT_EQ(QFileInfo(gstrRutaTemporal).absolutePath(), folder.path(QStringLiteral("Datos.2008")));
    EXPECT_FALSE(QFileInfo::exists(gstrRutaTemporal));
    EXPECT_EQ(filesIn(QStringLiteral("Datos.2008")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(banksIn(gstrRutaBBDD), QStringList{QStringLiteral("0049")});
}

TEST_F(BBDDFicheroTest, AFullDiskAtExitIsToldAndTheDatabaseStaysAsItWas)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const QByteArray before = TempFolder::read(base);
    gstrRutaBBDD = base;
    Database::setExportPageLimitForTests(5);
    CompactarAlSalir();
    Database::setExportPageLimitForTests(0);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text,
              QStringLiteral("No dispone de suficiente espacio en Disco para Compactar la Base de datos \r\n"
                             "Libere espacio y proceda a su compactación desde el menú de la pantalla principal."));
    EXPECT_EQ(ui.messages.last().style, Msg::OkOnly);
    EXPECT_EQ(TempFolder::read(base), before);
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
}

TEST_F(BBDDFicheroTest, AFileInUseAtExitIsPassedOverSilently)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const std::unique_ptr<Database> other = Database::open(base, TestDatabase::key());
    other->execute("BEGIN IMMEDIATE");
    other->execute("DELETE FROM Bancos");
    gstrRutaBBDD = base;
    CompactarAlSalir();
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    other->execute("ROLLBACK");
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
}

struct ModoCase
{
    const char* modo;
    int text;
};

class CompactarBBDDTest : public BBDDFicheroTest, public ::testing::WithParamInterface<ModoCase>
{
};

TEST_P(CompactarBBDDTest, CompactsReopensAndTells)
{
    makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("Peña")});
    const qint64 before = QFileInfo(base).size();
    gstrRutaBBDD = base;
    gobjConexion->openConnection(base);
    CompactarBBDD(QString::fromLatin1(GetParam().modo));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, LoadResString(GetParam().text));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_LT(QFileInfo(base).size(), before);
    ASSERT_NE(gdbBaseDatos, nullptr);
    platform::Recordset rs = gobjConexion->openrecordset("SELECT count(*) AS n FROM Bancos WHERE Codigo = ?", {QStringLiteral("PEÑA")});
    EXPECT_EQ(rs.integer("n"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modos, CompactarBBDDTest, ::testing::Values(ModoCase{"", 10682}, ModoCase{"R", 10683}));

TEST_F(BBDDFicheroTest, CompactionOfAFileInUseIsRefusedAndTheConnectionReopened)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gobjConexion->openConnection(base);
    const std::unique_ptr<Database> other = Database::open(base, TestDatabase::key());
    other->execute("BEGIN IMMEDIATE");
    other->execute("INSERT INTO Bancos (Codigo) VALUES ('0081')");
    CompactarBBDD(QString());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("No se pudo realizar la operación.La BBDD se encuentra abierta por otro usuario"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    other->execute("COMMIT");
    ASSERT_NE(gdbBaseDatos, nullptr);
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("0081")}));
}

TEST_F(BBDDFicheroTest, AFullDiskDuringCompactionIsToldAndNothingIsLost)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const QByteArray before = TempFolder::read(base);
    gstrRutaBBDD = base;
    gobjConexion->openConnection(base);
    Database::setExportPageLimitForTests(5);
    CompactarBBDD(QStringLiteral("R"));
    Database::setExportPageLimitForTests(0);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("No dispone de suficiente espacio en Disco para Compactar la Base de datos \r\n"
                                                      "Libere espacio y vuelva a intentarlo."));
    EXPECT_EQ(ui.messages.last().style, Msg::OkOnly);
    EXPECT_EQ(TempFolder::read(base), before);
    EXPECT_NE(gdbBaseDatos, nullptr);
}

TEST_F(BBDDFicheroTest, WhenTheDatabaseCannotBeOpenedAgainTheUserIsTold)
{
    gstrRutaBBDD = base; // no file at all
    CompactarBBDD(QString());
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.shown().at(0).icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Error de conexión\r\nNo se pudo abrir la Base de Datos"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Critical);
    EXPECT_TRUE(filesIn(QStringLiteral("datos")).isEmpty());
}

class CopiaSeguridadTest : public BBDDFicheroTest
{
protected:
    void SetUp() override
    {
        BBDDFicheroTest::SetUp();
        makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("2100")});
        gstrRutaBBDD = base;
        gobjConexion->openConnection(base);
    }
    QString question() const
    {
        return QStringLiteral("La Base de datos ") + gstrRutaCopiaBBDD + QStringLiteral(" ya existe.\r\n\r\n¿Desea sobreescribirla?");
    }
};

TEST_F(CopiaSeguridadTest, ANewBackupNeedsNoQuestion)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mdb"));
    CopiaSeguridadBBDD();
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("La copia de seguridad se ha realizado correctamente."));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Copia de seguridad"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
    EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    EXPECT_EQ(banksIn(folder.path(QStringLiteral("copia/copia.mcr"))), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_NE(gdbBaseDatos, nullptr);
}

TEST_F(CopiaSeguridadTest, YesReplacesTheOlderBackup)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mdb"));
    makeDatabase(folder.path(QStringLiteral("copia/copia.mcr")), {QStringLiteral("9999")});
    gobjConexion->Execute("INSERT INTO Bancos (Codigo) VALUES ('0128')");
    ui.messages.queueAnswer(Msg::Yes);
    CopiaSeguridadBBDD();
    ASSERT_EQ(ui.messages.shown().size(), 2);
    const auto& asked = ui.messages.shown().at(0);
    EXPECT_EQ(asked.text, question());
    EXPECT_EQ(asked.title, QStringLiteral("Copia de seguridad"));
    EXPECT_EQ(asked.buttons(), Msg::YesNo);
    EXPECT_EQ(asked.icon(), 0);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("La copia de seguridad se ha realizado correctamente."));
    EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    EXPECT_EQ(banksIn(folder.path(QStringLiteral("copia/copia.mcr"))),
              (QStringList{QStringLiteral("0049"), QStringLiteral("0128"), QStringLiteral("2100")}));
}

TEST_F(CopiaSeguridadTest, NoChangesNothingOnDisk)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});
    const QByteArray oldCopy = TempFolder::read(gstrRutaCopiaBBDD);
    const QByteArray live = TempFolder::read(base);
    ui.messages.queueAnswer(Msg::No);
    CopiaSeguridadBBDD();
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, question());
    EXPECT_EQ(TempFolder::read(gstrRutaCopiaBBDD), oldCopy);
    EXPECT_EQ(TempFolder::read(base), live);
    EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_NE(gdbBaseDatos, nullptr);
}

TEST_F(CopiaSeguridadTest, ABackupPathThatIsItsOwnStorageNameKeepsTheFreshCopy)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});
    ui.messages.queueAnswer(Msg::Yes);
    CopiaSeguridadBBDD();
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("La copia de seguridad se ha realizado correctamente."));
    EXPECT_EQ(banksIn(gstrRutaCopiaBBDD), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
}

TEST_F(CopiaSeguridadTest, AFullDiskKeepsTheOlderBackup)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});
    const QByteArray oldCopy = TempFolder::read(gstrRutaCopiaBBDD);
    ui.messages.queueAnswer(Msg::Yes);
    Database::setExportPageLimitForTests(5);
    CopiaSeguridadBBDD();
    Database::setExportPageLimitForTests(0);
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("No dispone de suficiente espacio en Disco para realizar la copia de seguridad \r\n"
                                                      "Libere espacio y vuelva a intentarlo."));
    EXPECT_EQ(TempFolder::read(gstrRutaCopiaBBDD), oldCopy);
    EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    EXPECT_NE(gdbBaseDatos, nullptr);
}

// Another program (another user on a shared database) has the file open, outside any
// transaction: nothing replaces the file under it, and it goes on writing.
TEST_F(BBDDFicheroTest, ADatabaseAnotherProgramHasOpenIsNotReplaced)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gobjConexion->openConnection(base);
    std::unique_ptr<Database> other = Database::openInUse(base, TestDatabase::key());
    const QByteArray before = TempFolder::read(base);
    const QString enUso = QStringLiteral("No se pudo realizar la operación.La BBDD se encuentra abierta por otro usuario");

    CompactarBBDD(QStringLiteral("R"));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, enUso);
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    CopiaSeguridadBBDD();
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.last().text, enUso);
    EXPECT_FALSE(QFileInfo::exists(gstrRutaCopiaBBDD));
    CompactarAlSalir();
    EXPECT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(TempFolder::read(base), before);

    other->execute("INSERT INTO Bancos (Codigo) VALUES ('0081')");
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("0081")}));
    // Once the other program has closed it, the file is the program's to compact.
    other.reset();
    gobjConexion->openConnection(base);
    CompactarBBDD(QString());
    EXPECT_EQ(ui.messages.last().text, LoadResString(10682));
    ASSERT_NE(gdbBaseDatos, nullptr);
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("0081")}));
}

struct NombresCase
{
    const char* live;
    const char* backup;
};

class NombresCopiaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<NombresCase>
{
};

// Whatever the two names, the live database keeps its rows, and the program says the backup was
// made only when it is there and opens with them.
TEST_P(NombresCopiaTest, TheLiveDatabaseSurvivesAndSuccessMeansABackup)
{
    const QString live = folder.path(QString::fromLatin1(GetParam().live));
    makeDatabase(live, {QStringLiteral("0049"), QStringLiteral("2100")});
    gstrRutaBBDD = live;
    gstrRutaCopiaBBDD = folder.path(QString::fromLatin1(GetParam().backup));
    gobjConexion->openConnection(live);
    CopiaSeguridadBBDD();

    const QStringList rows{QStringLiteral("0049"), QStringLiteral("2100")};
    EXPECT_EQ(banksIn(live), rows);
    ASSERT_NE(gdbBaseDatos, nullptr);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    if (ui.messages.last().text == QStringLiteral("La copia de seguridad se ha realizado correctamente.")) {
        const QString almacen = strNombreAlmacen(gstrRutaCopiaBBDD);
        EXPECT_EQ(banksIn(QFileInfo::exists(almacen) ? almacen : gstrRutaCopiaBBDD), rows);
    } else {
        EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    }
    // No scratch file stays behind.
    for (const char* sub : {"datos", "copia"}) {
        for (const QString& name : QDir(folder.path(QString::fromLatin1(sub))).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp")) || name.endsWith(QStringLiteral("-journal"))) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pares, NombresCopiaTest,
                         ::testing::Values(NombresCase{"datos/Copiatemp.mcr", "datos/Copia.mcr"},
                                           NombresCase{"datos/Quelmar.mcr", "datos/Quelmartemp.mcr"},
                                           NombresCase{"datos/base.mcr", "datos/basetemp.mdb"},
                                           NombresCase{"datos/Copiatemp.mcr", "copia/Copia.mdb"},
                                           NombresCase{"datos/base.mcr", "copia/copia.mdb"}));

// ---------------------------------------------------------------------------------------------
// The database reached through another name: a symbolic link, a path through "..", or a second
// hard link, which is refused.

enum class Enlace { Simbolico, Duro };

void enlazar(Enlace enlace, const QString& fichero, const QString& nombre)
{
    if (enlace == Enlace::Simbolico) {
        ASSERT_TRUE(QFile::link(fichero, nombre));
    } else {
        ASSERT_EQ(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(nombre).constData()), 0);
    }
}

struct stat estado(const QString& ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    return st;
}

bool mismoFichero(const QString& a, const QString& b)
{
    const struct stat sa = estado(a);
    const struct stat sb = estado(b);
    return sa.st_ino != 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether `nombre` is still the link it was made as, to `fichero`.
void sigueEnlazado(Enlace enlace, const QString& fichero, const QString& nombre)
{
    if (enlace == Enlace::Simbolico) {
        EXPECT_TRUE(QFileInfo(nombre).isSymLink()) << nombre.toStdString();
        EXPECT_EQ(QFileInfo(nombre).symLinkTarget(), fichero);
    } else {
        EXPECT_EQ(estado(fichero).st_nlink, 2u);
    }
    EXPECT_TRUE(mismoFichero(fichero, nombre)) << nombre.toStdString();
}

void insertarBanco(const QString& ruta, const QString& codigo)
{
    const std::unique_ptr<Database> db = Database::open(ruta, TestDatabase::key());
    db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)", {codigo, QStringLiteral("Banco ") + codigo});
}

// Abrir: the start's open, then a row saved through the program's connection.
enum class Tarea { Abrir, Salida, Compactar, Reparar, Copia };

// Runs the operation as the program does (the menu ones with the connection open, through
// `abierta`, else the configured name) and gives the first message it showed ("" for none).
// `antes` runs once the connection is open, before the operation: a name given to the file while
// the program runs.
QString ejecutar(Tarea tarea, ScriptedMessages& messages, const std::function<void()>& antes = {},
                 const QString& abierta = {})
{
    const qsizetype antesDeEjecutar = messages.shown().size();
    if (tarea != Tarea::Salida && tarea != Tarea::Abrir)
        gobjConexion->openConnection(abierta.isEmpty() ? gstrRutaBBDD : abierta);
    if (antes)
        antes();
    switch (tarea) {
    case Tarea::Abrir:
        try {
            gobjConexion->openConnection(gstrRutaBBDD);
            gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('0128', 'Banco 0128')");
        } catch (const AppError& error) {
            MsgBox(error.description(), Msg::OkOnly, QStringLiteral("Quelmar"));
        }
        break;
    case Tarea::Salida:
        CompactarAlSalir();
        break;
    case Tarea::Compactar:
        CompactarBBDD(QString());
        break;
    case Tarea::Reparar:
        CompactarBBDD(QStringLiteral("R"));
        break;
    case Tarea::Copia:
        CopiaSeguridadBBDD();
        break;
    }
    gdbBaseDatos.reset();
    return messages.shown().size() > antesDeEjecutar ? messages.shown().at(antesDeEjecutar).text : QString();
}

QString exito(Tarea tarea)
{
    switch (tarea) {
    case Tarea::Abrir:
    case Tarea::Salida:
        return {};
    case Tarea::Compactar:
        return LoadResString(10682);
    case Tarea::Reparar:
        return LoadResString(10683);
    case Tarea::Copia:
        return LoadResString(10825);
    }
    return {};
}

const char* nombreDe(Tarea tarea)
{
    switch (tarea) {
    case Tarea::Abrir:
        return "OpenAndWrite";
    case Tarea::Salida:
        return "Exit";
    case Tarea::Compactar:
        return "Compact";
    case Tarea::Reparar:
        return "Repair";
    case Tarea::Copia:
        return "Backup";
    }
    return "";
}

const Tarea kTareas[] = {Tarea::Abrir, Tarea::Salida, Tarea::Compactar, Tarea::Reparar, Tarea::Copia};

// How the configured name leads to datos/base.mcr.
enum class Via { Simbolico, Puntos, DuroPorElOtro, DuroPorElSuyo };

struct ViaCase
{
    Via via;
    Tarea tarea;
};

std::string nombreVia(const ViaCase& caso)
{
    static const char* const vias[] = {"Symlink", "DotDotPath", "HardLinkByTheNewName", "HardLinkByTheFirstName"};
    return std::string(vias[static_cast<int>(caso.via)]) + nombreDe(caso.tarea);
}

std::string nombreCaso(const ::testing::TestParamInfo<ViaCase>& info)
{
    return nombreVia(info.param);
}

void PrintTo(const ViaCase& caso, std::ostream* os)
{
    *os << nombreVia(caso);
}

std::vector<ViaCase> casos(std::initializer_list<Via> vias)
{
    std::vector<ViaCase> todos;
    for (const Via via : vias)
        for (const Tarea tarea : kTareas)
            todos.push_back({via, tarea});
    return todos;
}

class UnNombreTest : public BBDDFicheroTest, public ::testing::WithParamInterface<ViaCase>
{
protected:
    // The configured name: the database under the path of the case.
    QString nombre() const
    {
        switch (GetParam().via) {
        case Via::Simbolico:
        case Via::DuroPorElOtro:
            return folder.path(QStringLiteral("otra/enlace.mcr"));
        case Via::Puntos:
            return folder.path(QStringLiteral("otra/../datos/base.mcr"));
        case Via::DuroPorElSuyo:
            break;
        }
        return base;
    }

    void SetUp() override
    {
        BBDDFicheroTest::SetUp();
        makeDatabase(base, {QStringLiteral("0049")});
        QDir().mkpath(folder.path(QStringLiteral("otra")));
        gstrRutaBBDD = nombre();
        gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    }

    // Every file of a folder, hidden ones included.
    QStringList todosEn(const QString& sub) const
    {
        return QDir(folder.path(sub)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Whatever the operation, the database stays one file under both names: a row written through
// either name is read through the other, and the link is still the link it was.
class UnaBaseTest : public UnNombreTest
{
};

TEST_P(UnaBaseTest, StaysOneDatabaseUnderEveryName)
{
    const Tarea tarea = GetParam().tarea;
    if (GetParam().via == Via::Simbolico)
        enlazar(Enlace::Simbolico, base, gstrRutaBBDD);
    const qint64 antes = QFileInfo(base).size();

    EXPECT_EQ(ejecutar(tarea, ui.messages), exito(tarea));

    if (GetParam().via == Via::Simbolico)
        sigueEnlazado(Enlace::Simbolico, base, gstrRutaBBDD);
    if (tarea != Tarea::Abrir) {
        EXPECT_LT(QFileInfo(base).size(), antes);
    }
    insertarBanco(gstrRutaBBDD, QStringLiteral("0081"));
    insertarBanco(base, QStringLiteral("2100"));
    QStringList todos{QStringLiteral("0049"), QStringLiteral("0081"), QStringLiteral("2100")};
    if (tarea == Tarea::Abrir)
        todos.insert(2, QStringLiteral("0128"));
    EXPECT_EQ(banksIn(base), todos);
    EXPECT_EQ(banksIn(gstrRutaBBDD), todos);
    // Nothing else appeared: no file under the storage name, no scratch file.
    EXPECT_EQ(todosEn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(todosEn(QStringLiteral("otra")),
              GetParam().via == Via::Simbolico ? QStringList{QStringLiteral("enlace.mcr")} : QStringList());
    if (tarea == Tarea::Salida) {
        EXPECT_EQ(QFileInfo(gstrRutaTemporal).absolutePath(), folder.path(QStringLiteral("datos")));
    }
}

INSTANTIATE_TEST_SUITE_P(Nombres, UnaBaseTest, ::testing::ValuesIn(casos({Via::Simbolico, Via::Puntos})), nombreCaso);

// A database file with a second hard link is refused whichever name opens it, before anything
// reads or writes it: the engine's journal of a change cut short under one name would not be seen
// under the other. At the start it cannot be opened; given the link while the program runs, the
// compactions and the backup refuse it. Its bytes stay as they were, and no copy is left.
class DosNombresTest : public UnNombreTest
{
};

TEST_P(DosNombresTest, ASecondHardLinkIsRefusedAndTheFileKeepsItsBytes)
{
    const Tarea tarea = GetParam().tarea;
    const QString otro = folder.path(QStringLiteral("otra/enlace.mcr"));
    const auto darOtroNombre = [&] { enlazar(Enlace::Duro, base, otro); };
    QByteArray bytes;
    const QString dicho = ejecutar(
        tarea, ui.messages,
        [&] {
            darOtroNombre();
            bytes = TempFolder::read(base);
        },
        base);

    ASSERT_FALSE(ui.messages.shown().isEmpty());
    EXPECT_NE(ui.messages.shown().first().icon(), Msg::Information);
    const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
    EXPECT_EQ(dicho, QStringLiteral("El fichero de la base de datos\r\n'") + fichero
                         + QStringLiteral("'\r\ntiene otros nombres (enlaces duros). Un cambio que se interrumpa bajo uno de "
                                          "sus nombres no se deshace al abrirla con otro, sino después, sobre lo que se "
                                          "haya guardado entretanto. No se ha abierto.\r\nDeje al fichero un solo nombre "
                                          "y, para llegar a él desde otra carpeta, use un enlace simbólico."));
    EXPECT_EQ(TempFolder::read(base), bytes);
    sigueEnlazado(Enlace::Duro, base, otro);
    EXPECT_EQ(todosEn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(todosEn(QStringLiteral("otra")), QStringList{QStringLiteral("enlace.mcr")});
    EXPECT_TRUE(todosEn(QStringLiteral("copia")).isEmpty());
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(Nombres, DosNombresTest, ::testing::ValuesIn(casos({Via::DuroPorElOtro, Via::DuroPorElSuyo})),
                         nombreCaso);

// A configured ".mdb" name that is a symbolic link is compacted where it is, not moved to its
// storage name, which would leave the link on the old data.
TEST_F(BBDDFicheroTest, ASymlinkedMdbNameIsCompactedWhereItIs)
{
    makeDatabase(base, {QStringLiteral("0049")});
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    const QString enlace = folder.path(QStringLiteral("otra/enlace.mdb"));
    enlazar(Enlace::Simbolico, base, enlace);
    gstrRutaBBDD = enlace;
    const qint64 antes = QFileInfo(base).size();

    CompactarAlSalir();

    EXPECT_TRUE(ui.messages.shown().isEmpty());
    sigueEnlazado(Enlace::Simbolico, base, enlace);
    EXPECT_LT(QFileInfo(base).size(), antes);
    EXPECT_EQ(QDir(folder.path(QStringLiteral("otra"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("enlace.mdb")});
    EXPECT_EQ(banksIn(enlace), QStringList{QStringLiteral("0049")});
}

// A configured name that is a link to a database not made yet: the first run makes it behind the
// link, which stays a link.
TEST_F(BBDDFicheroTest, FirstRunPutsTheDatabaseBehindALinkToIt)
{
    makeDatabase(folder.path(QStringLiteral("datos/inicio.mcr")), {QStringLiteral("0049")});
    const QString real = folder.path(QStringLiteral("copia/base.mcr"));
    ASSERT_TRUE(QFile::link(real, base));
    gstrRutaBBDD = base;
    PrepararBBDDInicio();
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(gstrRutaBBDD, base);
    EXPECT_TRUE(QFileInfo(base).isSymLink());
    EXPECT_EQ(banksIn(real), QStringList{QStringLiteral("0049")});
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("datos/inicio.mcr"))));
}

// The compacted database is the same file: its owner's permissions stay as they were.
TEST_F(BBDDFicheroTest, CompactionKeepsThePermissionsOfTheFile)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0604), 0);
    for (const Tarea tarea : {Tarea::Salida, Tarea::Compactar, Tarea::Reparar, Tarea::Copia}) {
        SCOPED_TRACE(static_cast<int>(tarea));
        EXPECT_EQ(ejecutar(tarea, ui.messages), exito(tarea));
        EXPECT_EQ(estado(base).st_mode & 07777, 0604u);
        EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    }
}

struct CopiaEnlazadaCase
{
    const char* nombre;
    Enlace enlace;
    const char* configurada; // gstrRutaCopiaBBDD; its storage name copia/copia.mcr is the link
};

void PrintTo(const CopiaEnlazadaCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class CopiaEnlazadaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<CopiaEnlazadaCase>
{
};

// An older backup that is a link (to a file on another disk, say) gets the new backup behind
// the link, and stays the one file under both names.
TEST_P(CopiaEnlazadaTest, TheNewBackupGoesBehindTheLink)
{
    const CopiaEnlazadaCase& caso = GetParam();
    makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("2100")});
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    const QString real = folder.path(QStringLiteral("otra/antigua.mcr"));
    makeDatabase(real, {QStringLiteral("9999")});
    const QString almacen = folder.path(QStringLiteral("copia/copia.mcr"));
    enlazar(caso.enlace, real, almacen);
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QString::fromLatin1(caso.configurada));
    gobjConexion->openConnection(base);
    ui.messages.queueAnswer(Msg::Yes);

    CopiaSeguridadBBDD();

    EXPECT_EQ(ui.messages.last().text, LoadResString(10825));
    sigueEnlazado(caso.enlace, real, almacen);
    EXPECT_EQ(banksIn(real), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    EXPECT_EQ(QDir(folder.path(QStringLiteral("otra"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("antigua.mcr")});
}

INSTANTIATE_TEST_SUITE_P(Copias, CopiaEnlazadaTest,
                         ::testing::Values(CopiaEnlazadaCase{"Symlink", Enlace::Simbolico, "copia/copia.mcr"},
                                           CopiaEnlazadaCase{"HardLink", Enlace::Duro, "copia/copia.mcr"},
                                           CopiaEnlazadaCase{"SymlinkAsStorageName", Enlace::Simbolico, "copia/copia.mdb"},
                                           CopiaEnlazadaCase{"HardLinkAsStorageName", Enlace::Duro, "copia/copia.mdb"}),
                         [](const ::testing::TestParamInfo<CopiaEnlazadaCase>& info) { return std::string(info.param.nombre); });

class CopiaSobreLaBaseTest : public BBDDFicheroTest, public ::testing::WithParamInterface<Enlace>
{
};

// A backup path that leads to the database itself is no backup: it is refused, and the database
// stays as it was, one file under both names. (A hard link made while the program runs: the
// database is then refused at every open, its reopening after the backup included.)
TEST_P(CopiaSobreLaBaseTest, IsRefusedAndTheDatabaseStaysAsItWas)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const QString copia = folder.path(QStringLiteral("copia/copia.mcr"));
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = copia;
    gobjConexion->openConnection(base);
    enlazar(GetParam(), base, copia);

    CopiaSeguridadBBDD();

    ASSERT_FALSE(ui.messages.shown().isEmpty());
    const auto rechazo = ui.messages.shown().first();
    EXPECT_EQ(rechazo.icon(), Msg::Exclamation);
    EXPECT_EQ(rechazo.text, QStringLiteral("La copia de seguridad no puede hacerse sobre la propia base de datos: ") + copia);
    EXPECT_EQ(gdbBaseDatos != nullptr, GetParam() == Enlace::Simbolico);
    EXPECT_EQ(ui.messages.shown().size(), GetParam() == Enlace::Simbolico ? 1 : 2);
    gdbBaseDatos.reset();
    sigueEnlazado(GetParam(), base, copia);
    EXPECT_EQ(banksIn(copia), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(Enlaces, CopiaSobreLaBaseTest, ::testing::Values(Enlace::Simbolico, Enlace::Duro),
                         [](const ::testing::TestParamInfo<Enlace>& info) {
                             return std::string(info.param == Enlace::Simbolico ? "Symlink" : "HardLink");
                         });

// ---------------------------------------------------------------------------------------------
// What a killed compaction leaves: a scratch copy beside the database, the whole of its payment
// data. The killed operation runs in a child process, this same test program started with the
// filter of CompactacionMatada.ProcesoHijo and the environment that names its work.

const char* const kVariableTarea = "QUELMAR_COMPACTACION_HIJO_TAREA";
const char* const kVariableBaseHijo = "QUELMAR_COMPACTACION_HIJO_BASE";
const char* const kVariableCopiaHijo = "QUELMAR_COMPACTACION_HIJO_COPIA";

// The child: the operation, killed once its compacted copy is written.
TEST(CompactacionMatada, ProcesoHijo)
{
    const QString tarea = qEnvironmentVariable(kVariableTarea);
    if (tarea.isEmpty())
        GTEST_SKIP() << "run by the killed compaction tests";
    ScopedScriptedUi ui;
    ui.messages.queueAnswer(Msg::Yes);
    gstrPasswordBD = TestDatabase::key();
    gstrRutaBBDD = qEnvironmentVariable(kVariableBaseHijo);
    gstrRutaCopiaBBDD = qEnvironmentVariable(kVariableCopiaHijo);
    platform::DatabaseFile::setCompactedHookForTests([](const QString&) { ::raise(SIGKILL); });
    if (tarea != QLatin1String("salida"))
        gobjConexion->openConnection(gstrRutaBBDD);
    if (tarea == QLatin1String("salida"))
        CompactarAlSalir();
    else if (tarea == QLatin1String("compactar"))
        CompactarBBDD(QString());
    else
        CopiaSeguridadBBDD();
    FAIL() << "the compaction was not killed";
}

// Who comes after the killed operation.
enum class Despues { Inicio, Compactacion, InicioConOtroProgramaAbierto };

struct MatadaCase
{
    const char* nombre;
    const char* tarea;  // what was killed: "salida", "compactar" or "copia"
    Despues despues;
};

void PrintTo(const MatadaCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class CompactacionMatadaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<MatadaCase>
{
protected:
    // The scratch files beside the database: hidden, named after it.
    QStringList copiasSueltas() const
    {
        return QDir(folder.path(QStringLiteral("datos")))
            .entryList({QStringLiteral(".base.mcr.*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_P(CompactacionMatadaTest, TheNextStartOrCompactionRemovesItsScratchCopy)
{
    const MatadaCase& caso = GetParam();
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));

    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableTarea), QString::fromLatin1(caso.tarea));
    entorno.insert(QString::fromLatin1(kVariableBaseHijo), base);
    entorno.insert(QString::fromLatin1(kVariableCopiaHijo), gstrRutaCopiaBBDD);
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::ForwardedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CompactacionMatada.ProcesoHijo")});
    ASSERT_TRUE(hijo.waitForFinished(120000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child did not die in its compaction";
    ASSERT_FALSE(copiasSueltas().isEmpty());
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});

    switch (caso.despues) {
    case Despues::Inicio:
        PrepararBBDDInicio();
        EXPECT_TRUE(ui.messages.shown().isEmpty());
        break;
    case Despues::Compactacion:
        gobjConexion->openConnection(base);
        CompactarBBDD(QString());
        EXPECT_EQ(ui.messages.last().text, LoadResString(10682));
        break;
    case Despues::InicioConOtroProgramaAbierto: {
        // Another program has the database open: nobody can be compacting it, but the start leaves
        // the sweep to the next start or compaction, as it cannot tell.
        const std::unique_ptr<Database> otro = Database::openInUse(base, TestDatabase::key());
        PrepararBBDDInicio();
        EXPECT_FALSE(copiasSueltas().isEmpty());
        break;
    }
    }
    if (caso.despues != Despues::InicioConOtroProgramaAbierto) {
        EXPECT_TRUE(copiasSueltas().isEmpty()) << copiasSueltas().join(u' ').toStdString();
    }
    gdbBaseDatos.reset();
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CompactacionMatadaTest,
    ::testing::Values(MatadaCase{"ExitThenStart", "salida", Despues::Inicio},
                      MatadaCase{"CompactThenStart", "compactar", Despues::Inicio},
                      MatadaCase{"BackupThenStart", "copia", Despues::Inicio},
                      MatadaCase{"ExitThenCompact", "salida", Despues::Compactacion},
                      MatadaCase{"ExitThenStartWithAnotherProgramOpen", "salida", Despues::InicioConOtroProgramaAbierto}),
    [](const ::testing::TestParamInfo<MatadaCase>& info) { return std::string(info.param.nombre); });

// Only the scratch names of this database, under either of its names, are swept: never a file
// that merely looks like one, nor another database's.
TEST_F(BBDDFicheroTest, TheSweepTakesOnlyThisDatabasesScratchNames)
{
    gstrRutaBBDD = folder.path(QStringLiteral("datos/base.mdb"));
    makeDatabase(gstrRutaBBDD, {QStringLiteral("0049")});
    const QStringList suyas{QStringLiteral(".base.mdb.k3j9x0.tmp"), QStringLiteral(".base.mdb.k3j9x0.tmp-journal"),
                            QStringLiteral(".base.mdb.1.tmp"), QStringLiteral(".base.mcr.3w5e11h5a0q7b.tmp")};
    const QStringList ajenas{QStringLiteral(".base.mdb.tmp"),           QStringLiteral("base.mdb.k3j9x0.tmp"),
                             QStringLiteral(".otra.mcr.k3j9x0.tmp"),    QStringLiteral(".base.mdb.k3j9x0.tmp.bak"),
                             QStringLiteral(".base.mdb.K3J9X0.tmp"),    QStringLiteral(".base.mdb.k3.j9.tmp"),
                             QStringLiteral(".base.mcr.k3j9x0.tmp.mcr"), QStringLiteral(".base.mdb.3w5e11h5a0q7b1.tmp")};
    for (const QString& nombre : suyas + ajenas)
        folder.write(QStringLiteral("datos/") + nombre, "x");

    PrepararBBDDInicio();

    QStringList quedan = ajenas + QStringList{QStringLiteral("base.mdb")};
    quedan.sort();
    EXPECT_EQ(QDir(folder.path(QStringLiteral("datos"))).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), quedan);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// A backup is never more open to others than the database file: a private database gives a
// private backup under a umask that lets others read new files, whether the backup is new, takes
// the place of an older one, or is copied into an older one that has another name.
TEST_F(BBDDFicheroTest, ABackupIsNoMoreOpenThanTheDatabase)
{
    enum class Anterior { Ninguna, Sustituida, ConOtroNombre };
    const mode_t mascara = ::umask(022);
    const auto restaurar = qScopeGuard([mascara] { ::umask(mascara); });
    makeDatabase(base, {QStringLiteral("0049")});
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0600), 0);
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    for (const Anterior anterior : {Anterior::Ninguna, Anterior::Sustituida, Anterior::ConOtroNombre}) {
        SCOPED_TRACE(static_cast<int>(anterior));
        QFile::remove(gstrRutaCopiaBBDD);
        if (anterior == Anterior::Sustituida) {
            makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});
            ::chmod(QFile::encodeName(gstrRutaCopiaBBDD).constData(), 0644);
        } else if (anterior == Anterior::ConOtroNombre) {
            const QString real = folder.path(QStringLiteral("otra/antigua.mcr"));
            QFile::remove(real);
            makeDatabase(real, {QStringLiteral("9999")});
            ::chmod(QFile::encodeName(real).constData(), 0664);
            enlazar(Enlace::Duro, real, gstrRutaCopiaBBDD);
        }
        if (anterior != Anterior::Ninguna)
            ui.messages.queueAnswer(Msg::Yes);
        gobjConexion->openConnection(base);

        CopiaSeguridadBBDD();

        EXPECT_EQ(ui.messages.last().text, LoadResString(10825));
        EXPECT_EQ(estado(gstrRutaCopiaBBDD).st_mode & 0777, 0600u);
        EXPECT_EQ(estado(base).st_mode & 0777, 0600u);
        EXPECT_EQ(banksIn(gstrRutaCopiaBBDD), QStringList{QStringLiteral("0049")});
    }
}

// A legacy ".mdb" database is written to its ".mcr" storage name at every exit: a backup there
// would be overwritten at the next exit without a word, so it is refused as one onto the database
// itself, whatever path leads there.
TEST_F(BBDDFicheroTest, ABackupOntoTheDatabasesStorageNameIsRefused)
{
    gstrRutaBBDD = folder.path(QStringLiteral("datos/base.mdb"));
    makeDatabase(gstrRutaBBDD, {QStringLiteral("0049")});
    const QByteArray bytes = TempFolder::read(gstrRutaBBDD);
    const QString enlace = folder.path(QStringLiteral("copia/enlace.mcr"));
    ASSERT_TRUE(QFile::link(base, enlace)); // to the storage name, where no file is yet
    for (const QString& copia : {base, folder.path(QStringLiteral("copia/../datos/base.mcr")), enlace}) {
        SCOPED_TRACE(copia.toStdString());
        gstrRutaCopiaBBDD = copia;
        gobjConexion->openConnection(gstrRutaBBDD);
        const qsizetype antes = ui.messages.shown().size();

        CopiaSeguridadBBDD();

        ASSERT_EQ(ui.messages.shown().size(), antes + 1);
        EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("La copia de seguridad no puede hacerse sobre la propia base de datos: ") + copia);
        EXPECT_NE(gdbBaseDatos, nullptr);
        gdbBaseDatos.reset();
        EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mdb")});
        EXPECT_EQ(TempFolder::read(gstrRutaBBDD), bytes);
    }
}

// A database whose file or folder cannot be written is left as it is at exit, without a box at
// every exit: its compaction could take neither the lock nor a scratch copy.
TEST_F(BBDDFicheroTest, TheExitLeavesADatabaseThatCannotBeWrittenWithoutAWord)
{
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    struct Caso
    {
        const char* nombre;
        mode_t carpeta;
        mode_t fichero;
    };
    for (const Caso& caso : {Caso{"file", 0777, 0444}, Caso{"folder", 0555, 0666}}) {
        SCOPED_TRACE(caso.nombre);
        const QString sub = folder.path(QString::fromLatin1(caso.nombre));
        QDir().mkdir(sub);
        const QString ruta = sub + QStringLiteral("/base.mcr");
        makeDatabase(ruta, {QStringLiteral("0049")});
        const QByteArray bytes = TempFolder::read(ruta);
        ::chmod(QFile::encodeName(ruta).constData(), caso.fichero);
        ::chmod(QFile::encodeName(sub).constData(), caso.carpeta);
        gstrRutaBBDD = ruta;
        comoOtroUsuario([&] {
            CompactarAlSalir();
            for (const auto& mostrado : ui.messages.shown())
                std::fprintf(stderr, "%s\n", mostrado.text.toUtf8().constData());
            return ui.messages.shown().isEmpty() && TempFolder::read(ruta) == bytes
                   && QDir(sub).entryList(QDir::Files | QDir::Hidden | QDir::System) == QStringList{QStringLiteral("base.mcr")};
        });
        ::chmod(QFile::encodeName(sub).constData(), 0755);
    }
}

// A repair whose repaired copy still fails the check says in Spanish that the database is
// damaged and cannot be repaired, with the engine's finding as a detail, and leaves it as it was.
TEST_F(BBDDFicheroTest, ARepairThatFailsSaysTheDatabaseIsDamaged)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    const QByteArray bytes = TempFolder::read(base);
    platform::DatabaseFile::setCompactedHookForTests([](const QString& copia) {
        // A table forgotten by the schema leaves its pages unused.
        const std::unique_ptr<Database> db = Database::open(copia, TestDatabase::key());
        db->executeScript(QStringLiteral("PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE tbl_name = 'Bancos'; "
                                         "PRAGMA writable_schema = OFF;"));
    });
    const auto sinGancho = qScopeGuard([] { platform::DatabaseFile::setCompactedHookForTests({}); });
    gobjConexion->openConnection(base);

    CompactarBBDD(QStringLiteral("R"));

    ASSERT_EQ(ui.messages.shown().size(), 1);
    const QString dicho = ui.messages.last().text;
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("La base de datos\r\n'") + base
                                 + QStringLiteral("'\r\nestá dañada y no se puede reparar: su copia reparada tampoco supera la "
                                                  "comprobación. Se ha dejado como estaba.\r\nDetalle: ")))
        << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("never used"))) << dicho.toStdString();
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_NE(gdbBaseDatos, nullptr);
    gdbBaseDatos.reset();
    EXPECT_EQ(TempFolder::read(base), bytes);
    EXPECT_EQ(filesIn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
}

} // namespace
