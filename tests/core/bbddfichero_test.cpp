// The database's file at start (the template, a scratch file left by an exit), at exit (its
// compaction, a full disk, a file in use or that cannot be written) and in the compactions and
// repairs of the menu.

#include "BBDDFicheroPrueba.h"

#include "core/StringTable.h"
#include "platform/DatabaseFile.h"

#include <QScopeGuard>

#include <cstdio>

using platform::Database;

namespace {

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

// The journal of a change cut short, left beside the name of a database file that was moved away
// before the next start: one that the engine wrote while it changed the database.
QByteArray diarioDeUnCambio(const QString& ruta)
{
    const std::unique_ptr<Database> db = Database::open(ruta, TestDatabase::key());
    db->execute("BEGIN IMMEDIATE");
    for (int i = 0; i < 50; ++i)
        db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(250, u'y')});
    db->execute("UPDATE Bancos SET Nombre = 'a medias'");
    const QByteArray diario = TempFolder::read(ruta + QStringLiteral("-journal"));
    db->execute("ROLLBACK");
    return diario;
}

// A start never puts a new database (the template, an exit's scratch copy) at a name beside which
// the journal of an interrupted change of the database lies: the engine would undo that change
// over the new file, and the database, put back later, would keep it half made. It says so and
// leaves the template, the scratch copy and the journal; with the database back under its name,
// the next start goes on.
struct DiarioSueltoCase
{
    const char* nombre;
    const char* configurada;  // gstrRutaBBDD, beside which the journal lies
    bool temporal;            // an exit's complete scratch copy is there besides the template
};

void PrintTo(const DiarioSueltoCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class DiarioSueltoTest : public BBDDFicheroTest, public ::testing::WithParamInterface<DiarioSueltoCase>
{
};

TEST_P(DiarioSueltoTest, NoNewDatabaseGoesBesideTheJournalOfAMovedOne)
{
    const DiarioSueltoCase& caso = GetParam();
    const QString configurada = folder.path(QString::fromLatin1(caso.configurada));
    makeDatabase(configurada, {QStringLiteral("0049")});
    const QByteArray diario = diarioDeUnCambio(configurada);
    ASSERT_FALSE(diario.isEmpty());
    const QString movida = folder.path(QStringLiteral("copia/movida.mcr"));
    ASSERT_TRUE(QFile::rename(configurada, movida));
    const QString rutaDiario = folder.write(QString::fromLatin1(caso.configurada) + QStringLiteral("-journal"), diario);
    const QString plantilla = folder.path(QStringLiteral("datos/inicio.mcr"));
    makeDatabase(plantilla, {QStringLiteral("9999")});
    const QString temporal = folder.path(QStringLiteral("datos/basetemp.mcr"));
    if (caso.temporal)
        makeDatabase(temporal, {QStringLiteral("2100")});
    QStringList antes = filesIn(QStringLiteral("datos"));
    gstrRutaBBDD = configurada;

    PrepararBBDDInicio();

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().style, Msg::OkOnly);
    const QString nombre = QFileInfo(configurada).absoluteFilePath();
    EXPECT_EQ(ui.messages.last().text.toStdString(),
              (QStringLiteral("La base de datos no está en su nombre,\r\n'") + nombre
               + QStringLiteral("'\r\ny junto a él espera el diario de un cambio suyo interrumpido ('") + nombre
               + QStringLiteral("-journal'). No se ha puesto ninguna base de datos nueva con ese nombre: el cambio se "
                                "desharía sobre ella. Vuelva a poner el fichero de la base de datos con ese nombre e inicie "
                                "de nuevo el programa, que deshará el cambio."))
                  .toStdString());
    EXPECT_EQ(filesIn(QStringLiteral("datos")), antes);
    EXPECT_EQ(TempFolder::read(rutaDiario), diario);
    EXPECT_EQ(banksIn(plantilla), QStringList{QStringLiteral("9999")});

    // The database back under its name: the start leaves it, and it holds what it held before
    // the change that was cut short.
    ASSERT_TRUE(QFile::rename(movida, configurada));
    PrepararBBDDInicio();
    EXPECT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(gstrRutaBBDD, configurada);
    EXPECT_FALSE(QFileInfo::exists(plantilla));
    const std::unique_ptr<Database> db = platform::DatabaseFile(configurada).open(TestDatabase::key());
    EXPECT_EQ(db->query("SELECT group_concat(Nombre) AS n FROM Bancos").text("n"), QStringLiteral("Banco 0049"));
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Inicios, DiarioSueltoTest,
                         ::testing::Values(DiarioSueltoCase{"TheTemplate", "datos/base.mcr", false},
                                           DiarioSueltoCase{"AnExitsScratchCopy", "datos/base.mcr", true},
                                           DiarioSueltoCase{"TheTemplateForAConfiguredMdbName", "datos/base.mdb", false}),
                         [](const ::testing::TestParamInfo<DiarioSueltoCase>& info) { return std::string(info.param.nombre); });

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

// With no file at the database's name, no open can find it again: that alone is told, once.
TEST_F(BBDDFicheroTest, WhenTheDatabaseCannotBeOpenedAgainTheUserIsTold)
{
    gstrRutaBBDD = base; // no file at all
    CompactarBBDD(QString());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    const QString nombre =
        QDir(QFileInfo(folder.path(QStringLiteral("datos"))).canonicalFilePath()).filePath(QStringLiteral("base.mcr"));
    EXPECT_EQ(ui.messages.last().text.toStdString(),
              baseFueraDeSuNombre(nombre, QStringLiteral("No se ha compactado.")).toStdString());
    EXPECT_EQ(gdbBaseDatos, nullptr);
    EXPECT_TRUE(filesIn(QStringLiteral("datos")).isEmpty());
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
    platform::DatabaseFile::setStepHookForTests([](platform::DatabaseFile::Step paso, const QString& copia) {
        if (paso != platform::DatabaseFile::Step::Compacted)
            return;
        // A table forgotten by the schema leaves its pages unused.
        const std::unique_ptr<Database> db = Database::open(copia, TestDatabase::key());
        db->executeScript(QStringLiteral("PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE tbl_name = 'Bancos'; "
                                         "PRAGMA writable_schema = OFF;"));
    });
    const auto sinGancho = qScopeGuard([] { platform::DatabaseFile::setStepHookForTests({}); });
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

// A second name given to the file while it is compacted: the compaction leaves the file as it was
// and says so, the reopening that follows is refused and told, and the program goes on without an
// open database, which every read then reports instead of ending the program.
TEST_F(BBDDFicheroTest, AReopeningRefusedAfterACompactionIsToldAndTheProgramGoesOn)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    const QString otro = folder.path(QStringLiteral("datos/duro.mcr"));
    platform::DatabaseFile::setStepHookForTests([&](platform::DatabaseFile::Step paso, const QString&) {
        if (paso == platform::DatabaseFile::Step::Compacted)
            enlazar(Enlace::Duro, base, otro);
    });
    const auto sinGancho = qScopeGuard([] { platform::DatabaseFile::setStepHookForTests({}); });
    gobjConexion->openConnection(base);
    const QByteArray bytes = TempFolder::read(base);

    CompactarBBDD(QString());

    ASSERT_EQ(ui.messages.shown().size(), 2);
    const auto& rechazo = ui.messages.shown().at(0);
    EXPECT_EQ(rechazo.text.toStdString(),
              rechazoPorOtrosNombres(QFileInfo(base).canonicalFilePath(), QStringLiteral("Se ha dejado como estaba."))
                  .toStdString());
    EXPECT_EQ(rechazo.icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().text, LoadResString(10677) + QStringLiteral("\r\n") + LoadResString(10679));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Critical);
    EXPECT_EQ(gdbBaseDatos, nullptr);
    EXPECT_EQ(errorOf([] { gobjConexion->openrecordset("SELECT 1"); }).description(),
              QStringLiteral("No hay ninguna base de datos abierta."));
    EXPECT_EQ(TempFolder::read(base), bytes);
}

} // namespace
