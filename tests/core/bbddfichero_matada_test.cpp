// What killed operations on the database's file leave: a compaction's or a backup's scratch copy,
// a backup's copy on another disk; the next start removes it, each name under the lock of its own
// file, and never the live copy of another program's compaction. The operation runs in a child
// process, this same test program started with the filter of CompactacionMatada.ProcesoHijo and
// the environment that names its work.

#include "BBDDFicheroPrueba.h"

#include "core/StringTable.h"
#include "platform/DatabaseFile.h"

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::Database;
using Paso = platform::DatabaseFile::Step;

namespace {

const char* const kVariableTarea = "QUELMAR_COMPACTACION_HIJO_TAREA";
const char* const kVariableBaseHijo = "QUELMAR_COMPACTACION_HIJO_BASE";
const char* const kVariableCopiaHijo = "QUELMAR_COMPACTACION_HIJO_COPIA";
// The step at which the child dies, as a number of DatabaseFile::Step (the compacted copy when
// not given), and whether it waits there instead, saying so on its output, until a line comes
// on its input.
const char* const kVariablePaso = "QUELMAR_COMPACTACION_HIJO_PASO";
const char* const kVariablePausa = "QUELMAR_COMPACTACION_HIJO_PAUSA";
const char* const kEnPausa = "compactando, en pausa";

// The child: the operation, killed (or paused) at its step.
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
    const auto paso = static_cast<Paso>(qEnvironmentVariableIntValue(kVariablePaso));
    const bool pausa = qEnvironmentVariableIsSet(kVariablePausa);
    platform::DatabaseFile::setStepHookForTests([paso, pausa](Paso hecho, const QString&) {
        if (hecho != paso)
            return;
        if (!pausa)
            ::raise(SIGKILL);
        std::printf("\n%s\n", kEnPausa);
        std::fflush(stdout);
        std::getchar();
    });
    if (tarea != QLatin1String("salida"))
        gobjConexion->openConnection(gstrRutaBBDD);
    if (tarea == QLatin1String("salida"))
        CompactarAlSalir();
    else if (tarea == QLatin1String("compactar"))
        CompactarBBDD(QString());
    else
        CopiaSeguridadBBDD();
    if (pausa) {
        EXPECT_EQ(ui.messages.last().text, LoadResString(10682));
        return;
    }
    FAIL() << "the compaction was not killed";
}

// Runs the child on `base` and waits until it was killed.
void matarEn(const char* tarea, const QString& base, const QString& copia, Paso paso = Paso::Compacted)
{
    QProcess hijo;
    iniciarHijo(hijo, "CompactacionMatada.ProcesoHijo",
                {{kVariableTarea, QString::fromLatin1(tarea)},
                 {kVariableBaseHijo, base},
                 {kVariableCopiaHijo, copia},
                 {kVariablePaso, QString::number(static_cast<int>(paso))}});
    ASSERT_TRUE(hijo.waitForFinished(120000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child did not die in its compaction";
}

// The hidden files of a folder whose names start with the file's: what operations on it write.
QStringList ocultosDe(const QString& fichero)
{
    const QFileInfo info(fichero);
    return info.dir().entryList({QStringLiteral(".") + info.fileName() + QStringLiteral(".*")},
                                QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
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
};

TEST_P(CompactacionMatadaTest, TheNextStartOrCompactionRemovesItsScratchCopy)
{
    const MatadaCase& caso = GetParam();
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));

    matarEn(caso.tarea, base, gstrRutaCopiaBBDD);
    ASSERT_FALSE(ocultosDe(base).isEmpty());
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
        EXPECT_FALSE(ocultosDe(base).isEmpty());
        break;
    }
    }
    if (caso.despues != Despues::InicioConOtroProgramaAbierto) {
        EXPECT_TRUE(ocultosDe(base).isEmpty()) << ocultosDe(base).join(u' ').toStdString();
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

struct CopiaMatadaCase
{
    const char* nombre;
    Paso paso;        // where the backup was killed
    bool otroDisco;   // the backup's folder is on another disk than the database's
    bool nueva;       // the new backup was in place by then
};

void PrintTo(const CopiaMatadaCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class CopiaMatadaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<CopiaMatadaCase>
{
};

// Nothing a killed backup wrote outlives the next start, beside the database or beside the
// backup, on the same disk or another; the backup at its path is the older one whole or the new
// one whole.
TEST_P(CopiaMatadaTest, NothingItLeftOutlivesTheNextStart)
{
    const CopiaMatadaCase& caso = GetParam();
    QTemporaryDir otroDisco(QStringLiteral("/dev/shm/quelmar-copia-XXXXXX"));
    QString carpetaCopia = folder.path(QStringLiteral("copia"));
    if (caso.otroDisco) {
        if (!otroDisco.isValid() || estado(otroDisco.path()).st_dev == estado(folder.path()).st_dev)
            GTEST_SKIP() << "no folder on another disk here";
        carpetaCopia = otroDisco.path();
    }
    makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("2100")});
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = QDir(carpetaCopia).filePath(QStringLiteral("copia.mcr"));
    makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});

    matarEn("copia", base, gstrRutaCopiaBBDD, caso.paso);
    if (!caso.nueva) {
        EXPECT_FALSE(ocultosDe(base).isEmpty());
    }
    EXPECT_EQ(ocultosDe(gstrRutaCopiaBBDD).isEmpty(), caso.paso != Paso::CopiedAcross);

    PrepararBBDDInicio();

    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_TRUE(ocultosDe(base).isEmpty()) << ocultosDe(base).join(u' ').toStdString();
    EXPECT_EQ(QDir(carpetaCopia).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("copia.mcr")});
    const QStringList copiada = caso.nueva ? QStringList{QStringLiteral("0049"), QStringLiteral("2100")}
                                           : QStringList{QStringLiteral("9999")};
    EXPECT_EQ(banksIn(gstrRutaCopiaBBDD), copiada);
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
}

INSTANTIATE_TEST_SUITE_P(Pasos, CopiaMatadaTest,
                         ::testing::Values(CopiaMatadaCase{"OnceItsCopyIsWritten", Paso::Copied, false, false},
                                           CopiaMatadaCase{"OnceCopiedToAnotherDisk", Paso::CopiedAcross, true, false},
                                           CopiaMatadaCase{"OncePlacedOnAnotherDisk", Paso::Placed, true, true}),
                         [](const ::testing::TestParamInfo<CopiaMatadaCase>& info) { return std::string(info.param.nombre); });

// The start of a program configured with X.mdb sweeps the scratch names of X.mdb under X.mdb's
// lock and those of its storage name X.mcr, another database here, under X.mcr's: while another
// program compacts X.mcr, its live copy stays, and that program's compaction ends well; the stale
// copy of a dead program goes.
TEST_F(BBDDFicheroTest, TheStartSweepsEachNameUnderItsOwnLock)
{
    const QString mdb = folder.path(QStringLiteral("datos/X.mdb"));
    const QString mcr = folder.path(QStringLiteral("datos/X.mcr"));
    makeDatabase(mdb, {QStringLiteral("0049")});
    makeDatabase(mcr, {QStringLiteral("2100")});
    const QString muerta = folder.write(QStringLiteral("datos/.X.mdb.k3j9x0.tmp"), "copia de un programa muerto");

    QProcess hijo;
    iniciarHijo(hijo, "CompactacionMatada.ProcesoHijo",
                {{kVariableTarea, QStringLiteral("compactar")},
                 {kVariableBaseHijo, mcr},
                 {kVariableCopiaHijo, folder.path(QStringLiteral("copia/copia.mcr"))},
                 {kVariablePaso, QString::number(static_cast<int>(Paso::Compacted))},
                 {kVariablePausa, QStringLiteral("1")}},
                true);
    QByteArray salida;
    while (!salida.contains(kEnPausa) && hijo.waitForReadyRead(120000))
        salida += hijo.readAllStandardOutput();
    ASSERT_TRUE(salida.contains(kEnPausa)) << salida.toStdString();
    const QStringList viva = ocultosDe(mcr);
    ASSERT_EQ(viva.size(), 1);

    gstrRutaBBDD = mdb;
    PrepararBBDDInicio();

    EXPECT_EQ(gstrRutaBBDD, mdb);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(muerta));
    EXPECT_EQ(ocultosDe(mcr), viva);
    hijo.write("\n");
    hijo.closeWriteChannel();
    ASSERT_TRUE(hijo.waitForFinished(120000));
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hijo.exitCode(), 0);
    EXPECT_TRUE(ocultosDe(mcr).isEmpty());
    EXPECT_EQ(banksIn(mcr), QStringList{QStringLiteral("2100")});
    EXPECT_EQ(banksIn(mdb), QStringList{QStringLiteral("0049")});
}

// A copy that a backup to another disk writes beside the backup is held by its writer (flock) while
// it lives: the start leaves a held one, under either name of the backup, and removes the others;
// so do the compactions and the backup, before they make their own copies.
enum class Operacion { Inicio, Salida, Compactar, Reparar, Copia };

const char* nombreDe(Operacion operacion)
{
    static const char* const nombres[] = {"Start", "Exit", "Compact", "Repair", "Backup"};
    return nombres[static_cast<int>(operacion)];
}

std::string nombreOperacion(const ::testing::TestParamInfo<Operacion>& info)
{
    return nombreDe(info.param);
}

void PrintTo(Operacion operacion, std::ostream* os)
{
    *os << nombreDe(operacion);
}

class CopiaAjenaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<Operacion>
{
};

TEST_P(CopiaAjenaTest, LeavesTheCopyALiveBackupHolds)
{
    makeDatabase(base, {QStringLiteral("0049")});
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mdb"));
    const QString viva = folder.write(QStringLiteral("copia/.copia.mcr.k3j9x0.part"), "viva");
    const QString muertas[] = {folder.write(QStringLiteral("copia/.copia.mcr.1.part"), "muerta"),
                               folder.write(QStringLiteral("copia/.copia.mdb.3w5e11h5a0q7b.part"), "muerta")};
    const int escritor = ::open(QFile::encodeName(viva).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(escritor, 0);
    ASSERT_EQ(::flock(escritor, LOCK_EX | LOCK_NB), 0);
    if (GetParam() != Operacion::Salida && GetParam() != Operacion::Inicio)
        gobjConexion->openConnection(base);

    switch (GetParam()) {
    case Operacion::Inicio:
        PrepararBBDDInicio();
        break;
    case Operacion::Salida:
        CompactarAlSalir();
        break;
    case Operacion::Compactar:
        CompactarBBDD(QString());
        break;
    case Operacion::Reparar:
        CompactarBBDD(QStringLiteral("R"));
        break;
    case Operacion::Copia:
        CopiaSeguridadBBDD();
        break;
    }
    ::close(escritor);

    EXPECT_TRUE(QFileInfo::exists(viva));
    for (const QString& muerta : muertas)
        EXPECT_FALSE(QFileInfo::exists(muerta)) << muerta.toStdString();
    EXPECT_EQ(ui.messages.shown().size(), GetParam() == Operacion::Salida || GetParam() == Operacion::Inicio ? 0 : 1);
    gdbBaseDatos.reset();
    EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(Operaciones, CopiaAjenaTest,
                         ::testing::Values(Operacion::Inicio, Operacion::Salida, Operacion::Compactar, Operacion::Reparar,
                                           Operacion::Copia),
                         nombreOperacion);

// Only the scratch names of this database, under either of its names, are swept: never a file
// that merely looks like one, nor another database's.
TEST_F(BBDDFicheroTest, TheSweepTakesOnlyThisDatabasesScratchNames)
{
    gstrRutaBBDD = folder.path(QStringLiteral("datos/base.mdb"));
    makeDatabase(gstrRutaBBDD, {QStringLiteral("0049")});
    // The storage name is swept under its own lock, which needs its file.
    makeDatabase(base, {QStringLiteral("2100")});
    const QStringList suyas{QStringLiteral(".base.mdb.k3j9x0.tmp"), QStringLiteral(".base.mdb.k3j9x0.tmp-journal"),
                            QStringLiteral(".base.mdb.1.tmp"), QStringLiteral(".base.mcr.3w5e11h5a0q7b.tmp")};
    const QStringList ajenas{QStringLiteral(".base.mdb.tmp"),           QStringLiteral("base.mdb.k3j9x0.tmp"),
                             QStringLiteral(".otra.mcr.k3j9x0.tmp"),    QStringLiteral(".base.mdb.k3j9x0.tmp.bak"),
                             QStringLiteral(".base.mdb.K3J9X0.tmp"),    QStringLiteral(".base.mdb.k3.j9.tmp"),
                             QStringLiteral(".base.mcr.k3j9x0.tmp.mcr"), QStringLiteral(".base.mdb.3w5e11h5a0q7b1.tmp"),
                             QStringLiteral(".base.mdb.k3j9x0.part")};
    for (const QString& nombre : suyas + ajenas)
        folder.write(QStringLiteral("datos/") + nombre, "x");

    PrepararBBDDInicio();

    QStringList quedan = ajenas + QStringList{QStringLiteral("base.mdb"), QStringLiteral("base.mcr")};
    quedan.sort();
    EXPECT_EQ(QDir(folder.path(QStringLiteral("datos"))).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), quedan);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

} // namespace
