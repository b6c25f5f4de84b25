#include "support/TestDatabase.h"

#include "core/BBDDFichero.h"
#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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
// The database reached through another name: a symbolic link or a second hard link.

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

enum class Tarea { Salida, Compactar, Reparar, Copia };

// Runs the operation as the program does (the menu ones with the connection open) and gives the
// message it ended with ("" for none).
QString ejecutar(Tarea tarea, ScriptedMessages& messages)
{
    if (tarea != Tarea::Salida)
        gobjConexion->openConnection(gstrRutaBBDD);
    switch (tarea) {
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
    return messages.shown().isEmpty() ? QString() : messages.last().text;
}

QString exito(Tarea tarea)
{
    switch (tarea) {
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

struct EnlaceCase
{
    const char* nombre;
    Enlace enlace;
    const char* ruta; // the configured name, a link to datos/base.mcr
    Tarea tarea;
};

void PrintTo(const EnlaceCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class EnlacesBBDDTest : public BBDDFicheroTest, public ::testing::WithParamInterface<EnlaceCase>
{
};

// Whatever the operation, the database stays one file under both names: a row written through
// either name is read through the other, and the link is still the link it was.
TEST_P(EnlacesBBDDTest, BothNamesStayOneDatabase)
{
    const EnlaceCase& caso = GetParam();
    makeDatabase(base, {QStringLiteral("0049")});
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    const QString enlace = folder.path(QString::fromLatin1(caso.ruta));
    enlazar(caso.enlace, base, enlace);
    gstrRutaBBDD = enlace;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    const qint64 antes = QFileInfo(base).size();

    EXPECT_EQ(ejecutar(caso.tarea, ui.messages), exito(caso.tarea));

    sigueEnlazado(caso.enlace, base, enlace);
    EXPECT_LT(QFileInfo(base).size(), antes);
    insertarBanco(enlace, QStringLiteral("0081"));
    insertarBanco(base, QStringLiteral("2100"));
    const QStringList todos{QStringLiteral("0049"), QStringLiteral("0081"), QStringLiteral("2100")};
    EXPECT_EQ(banksIn(base), todos);
    EXPECT_EQ(banksIn(enlace), todos);
    // Nothing else appeared beside the link: no file under the storage name, no scratch file.
    EXPECT_EQ(QDir(folder.path(QStringLiteral("otra"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(enlace).fileName()});
    if (caso.tarea == Tarea::Salida && caso.enlace == Enlace::Simbolico) {
        EXPECT_EQ(QFileInfo(gstrRutaTemporal).absolutePath(), folder.path(QStringLiteral("datos")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Enlaces, EnlacesBBDDTest,
    ::testing::Values(EnlaceCase{"SymlinkExit", Enlace::Simbolico, "otra/enlace.mcr", Tarea::Salida},
                      EnlaceCase{"SymlinkCompact", Enlace::Simbolico, "otra/enlace.mcr", Tarea::Compactar},
                      EnlaceCase{"SymlinkRepair", Enlace::Simbolico, "otra/enlace.mcr", Tarea::Reparar},
                      EnlaceCase{"SymlinkBackup", Enlace::Simbolico, "otra/enlace.mcr", Tarea::Copia},
                      EnlaceCase{"HardLinkExit", Enlace::Duro, "otra/enlace.mcr", Tarea::Salida},
                      EnlaceCase{"HardLinkCompact", Enlace::Duro, "otra/enlace.mcr", Tarea::Compactar},
                      EnlaceCase{"HardLinkRepair", Enlace::Duro, "otra/enlace.mcr", Tarea::Reparar},
                      EnlaceCase{"HardLinkBackup", Enlace::Duro, "otra/enlace.mcr", Tarea::Copia},
                      // A configured ".mdb" name that is a link is compacted where it is, not moved
                      // to its storage name, which would leave the other name on the old data.
                      EnlaceCase{"SymlinkMdbExit", Enlace::Simbolico, "otra/enlace.mdb", Tarea::Salida},
                      EnlaceCase{"HardLinkMdbExit", Enlace::Duro, "otra/enlace.mdb", Tarea::Salida}),
    [](const ::testing::TestParamInfo<EnlaceCase>& info) { return std::string(info.param.nombre); });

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
// stays as it was, one file under both names.
TEST_P(CopiaSobreLaBaseTest, IsRefusedAndTheDatabaseStaysAsItWas)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const QString copia = folder.path(QStringLiteral("copia/copia.mcr"));
    enlazar(GetParam(), base, copia);
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = copia;
    gobjConexion->openConnection(base);

    CopiaSeguridadBBDD();

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_TRUE(ui.messages.last().text.contains(copia)) << ui.messages.last().text.toStdString();
    ASSERT_NE(gdbBaseDatos, nullptr);
    gdbBaseDatos.reset();
    sigueEnlazado(GetParam(), base, copia);
    EXPECT_EQ(banksIn(copia), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(Enlaces, CopiaSobreLaBaseTest, ::testing::Values(Enlace::Simbolico, Enlace::Duro),
                         [](const ::testing::TestParamInfo<Enlace>& info) {
                             return std::string(info.param == Enlace::Simbolico ? "Symlink" : "HardLink");
                         });

} // namespace
