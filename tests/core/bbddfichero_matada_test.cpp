// What a killed compaction leaves: a scratch copy beside the database, the whole of its payment
// data. The killed operation runs in a child process, this same test program started with the
// filter of CompactacionMatada.ProcesoHijo and the environment that names its work.

#include "BBDDFicheroPrueba.h"

#include "core/StringTable.h"
#include "platform/DatabaseFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

using platform::Database;

namespace {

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

} // namespace
