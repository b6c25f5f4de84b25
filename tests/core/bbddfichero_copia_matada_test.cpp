// A backup killed at any of its writes, onto an older backup that has another name (a hard link
// kept in another folder): the other name keeps the older backup whole, the backup's own name holds
// a whole backup, old or new, and the next backup is made. The backup runs in a child process,
// this same test program started with the filter of CopiaMatada.ProcesoHijo, whose engine dies at
// the write it is told.

#include "BBDDFicheroPrueba.h"
#include "SistemaMortal.h"

#include "core/StringTable.h"
#include "platform/DatabaseFile.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kVariableEscritura = "QUELMAR_COPIA_HIJO_ESCRITURA";
const char* const kVariableBase = "QUELMAR_COPIA_HIJO_BASE";
const char* const kVariableCopia = "QUELMAR_COPIA_HIJO_COPIA";
const char* const kEscrituras = "escrituras:";

// The child: the backup, answering Yes to replacing the older one, killed at the write given (0:
// made whole, saying how many writes it took).
TEST(CopiaMatada, ProcesoHijo)
{
    if (!qEnvironmentVariableIsSet(kVariableEscritura))
        GTEST_SKIP() << "run by the tests of a killed backup";
    sistema_mortal::instalar(qEnvironmentVariableIntValue(kVariableEscritura));
    ScopedScriptedUi ui;
    ui.messages.queueAnswer(Msg::Yes);
    gstrPasswordBD = TestDatabase::key();
    gstrRutaBBDD = qEnvironmentVariable(kVariableBase);
    gstrRutaCopiaBBDD = qEnvironmentVariable(kVariableCopia);
    gobjConexion->openConnection(gstrRutaBBDD);
    CopiaSeguridadBBDD();
    ASSERT_EQ(ui.messages.last().text, LoadResString(10825));
    std::printf("\n%s%d\n", kEscrituras, sistema_mortal::escrituras());
    std::fflush(stdout);
    gdbBaseDatos.reset();
    gobjConexion.reset();
}

class CopiaMatadaTest : public BBDDFicheroTest
{
protected:
    void SetUp() override
    {
        BBDDFicheroTest::SetUp();
        makeDatabase(base, {QStringLiteral("0049"), QStringLiteral("2100")});
        makeDatabase(copia(), {QStringLiteral("9999")});
        viva = TempFolder::read(base);
        anterior = TempFolder::read(copia());
        QDir().mkpath(folder.path(QStringLiteral("guardada")));
    }

    QString copia() const { return folder.path(QStringLiteral("copia/copia.mcr")); }
    QString guardada() const { return folder.path(QStringLiteral("guardada/copia.mcr")); }

    // The database and its older backup as they were, the backup with its other name.
    void preparar()
    {
        for (const QString& ruta : {base, copia(), guardada()}) {
            QFile::remove(ruta);
            QFile::remove(ruta + QStringLiteral("-journal"));
        }
        folder.write(QStringLiteral("datos/base.mcr"), viva);
        folder.write(QStringLiteral("copia/copia.mcr"), anterior);
        enlazar(Enlace::Duro, copia(), guardada());
    }

    // Runs the backup in a child that dies at its `escritura`-th write (0: never); gives what the
    // child wrote on its output.
    QByteArray copiarEnHijo(int escritura)
    {
        QProcess hijo;
        iniciarHijo(hijo, "CopiaMatada.ProcesoHijo",
                    {{kVariableEscritura, QString::number(escritura)}, {kVariableBase, base}, {kVariableCopia, copia()}},
                    true);
        EXPECT_TRUE(hijo.waitForFinished(120000));
        if (escritura == 0) {
            EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(hijo.exitCode(), 0);
        } else {
            EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the backup was not killed at write " << escritura;
        }
        return hijo.readAllStandardOutput();
    }

    // The banks of the file at `ruta` read from a copy of its bytes alone, so that no journal beside
    // it is played back; none when it is not a whole database.
    QStringList talComoEsta(const QString& ruta) const
    {
        const QString suelta = folder.write(QStringLiteral("suelta/copia.mcr"), TempFolder::read(ruta));
        if (!platform::DatabaseFile(suelta).holdsCompleteDatabase(TestDatabase::key()))
            return {QStringLiteral("<no es una base de datos entera>")};
        return banksIn(suelta);
    }

    QByteArray viva;
    QByteArray anterior;
};

TEST_F(CopiaMatadaTest, TheOlderBackupStaysWholeUnderItsOtherNameAndTheNextBackupIsMade)
{
    preparar();
    const QByteArray salida = copiarEnHijo(0);
    const qsizetype dicho = salida.indexOf(kEscrituras);
    ASSERT_GE(dicho, 0) << salida.toStdString();
    const QByteArray linea = salida.mid(dicho + qstrlen(kEscrituras));
    const int escrituras = linea.left(linea.indexOf('\n')).trimmed().toInt();
    ASSERT_GT(escrituras, 0);
    const QStringList vieja{QStringLiteral("9999")};
    const QStringList nueva{QStringLiteral("0049"), QStringLiteral("2100")};

    // Seven kills spread over every write of the backup.
    constexpr int kMuertes = 7;
    for (int muerte = 1; muerte <= kMuertes; ++muerte) {
        const int escritura = std::max(1, escrituras * muerte / (kMuertes + 1));
        SCOPED_TRACE(escritura);
        preparar();
        copiarEnHijo(escritura);

        // Each name holds a whole backup as it is, with no journal to finish it.
        EXPECT_FALSE(QFileInfo::exists(copia() + QStringLiteral("-journal")));
        EXPECT_EQ(talComoEsta(guardada()), vieja);
        const QStringList enLaCopia = talComoEsta(copia());
        EXPECT_TRUE(enLaCopia == vieja || enLaCopia == nueva) << enLaCopia.join(u' ').toStdString();

        // The next start, then the next backup.
        gstrRutaBBDD = base;
        gstrRutaCopiaBBDD = copia();
        PrepararBBDDInicio();
        gobjConexion->openConnection(base);
        ui.messages.clear();
        ui.messages.queueAnswer(Msg::Yes);
        CopiaSeguridadBBDD();
        ASSERT_EQ(ui.messages.shown().size(), 2);
        EXPECT_EQ(ui.messages.last().text, LoadResString(10825));
        gdbBaseDatos.reset();
        EXPECT_EQ(banksIn(copia()), nueva);
        EXPECT_EQ(banksIn(guardada()), vieja);
        EXPECT_EQ(banksIn(base), nueva);
        EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr")});
    }
}

} // namespace
