// A program killed amid a change it was committing when the database file had been given a second
// hard link while open. The change runs in a child process, this same test program started with
// the filter of CambioMatado.ProcesoHijo, whose engine dies as its commit writes the database
// file. As the commit is refused before it writes, each way out that the refusal offers gives a
// whole database, and so does one it does not offer: nothing of the change is half made anywhere.

#include "BBDDFicheroPrueba.h"
#include "SistemaMortal.h"

#include "platform/AppError.h"
#include "platform/DatabaseFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

using platform::Database;

namespace {

const char* const kVariableTarea = "QUELMAR_CAMBIO_HIJO_TAREA";
const char* const kVariableBase = "QUELMAR_CAMBIO_HIJO_BASE";
const char* const kVariableOtro = "QUELMAR_CAMBIO_HIJO_OTRO";

// The child's engine dies at its third write into a database file: amid a commit, once its
// journal is written and the file half written.
constexpr int kEscriturasHastaMorir = 3;

// The child: opens the database as the program does, gives it a second name, and commits a
// change of many pages; killed in its commit, or, refused, killed afterwards.
TEST(CambioMatado, ProcesoHijo)
{
    const QString tarea = qEnvironmentVariable(kVariableTarea);
    if (tarea.isEmpty())
        GTEST_SKIP() << "run by the tests of a change killed in its commit";
    sistema_mortal::instalar(kEscriturasHastaMorir);
    const QString base = qEnvironmentVariable(kVariableBase);
    const std::unique_ptr<Database> db = platform::DatabaseFile(base).openInUse(TestDatabase::key());
    const auto darOtroNombre = [&] { enlazar(Enlace::Duro, base, qEnvironmentVariable(kVariableOtro)); };
    const char* const kFilas = "INSERT INTO LogImportaciones (Descripcion) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                               "SELECT replace(hex(zeroblob(125)), '0', 'z') FROM n";
    try {
        if (tarea == QLatin1String("transaccion")) {
            platform::Transaction tx(*db);
            db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('0128', 'Banco 0128')");
            db->execute(kFilas);
            darOtroNombre();
            tx.commit();
        } else {
            darOtroNombre();
            db->execute(kFilas);
        }
    } catch (const AppError& error) {
        ASSERT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
        ::raise(SIGKILL);
    }
    FAIL() << "the change was committed";
}

// What the user does with the two names the killed program left: each way out on its own copy of
// the folder, then the database opened as the program opens it, by the name given.
struct Salida
{
    const char* nombre;
    // Given the database's name and the other, leaves one and gives the name to open.
    std::function<QString(const QString& base, const QString& otro)> tomar;
};

const Salida kSalidas[] = {
    {"KeepTheOpenedName",
     [](const QString& base, const QString& otro) {
         QFile::remove(otro);
         return base;
     }},
    {"ASymlinkToTheKeptNameInPlaceOfTheOther",
     [](const QString& base, const QString& otro) {
         QFile::remove(otro);
         QFile::link(base, otro);
         return otro;
     }},
    {"ACopyInPlaceOfTheFile",
     [](const QString& base, const QString&) {
         const QString copia = base + QStringLiteral(".copia");
         QFile::copy(base, copia);
         ::rename(QFile::encodeName(copia).constData(), QFile::encodeName(base).constData());
         return base;
     }},
    // Not offered by the refusal: the other name kept, where no journal of the opened name is seen.
    {"KeepTheOtherName",
     [](const QString& base, const QString& otro) {
         QFile::remove(base);
         return otro;
     }},
};

class CambioMatadoTest : public BBDDFicheroTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CambioMatadoTest, EveryWayOutGivesAWholeDatabase)
{
    makeDatabase(base, {QStringLiteral("0049")});
    const QString otro = folder.path(QStringLiteral("datos/duro.mcr"));
    QProcess hijo;
    iniciarHijo(hijo, "CambioMatado.ProcesoHijo",
                {{kVariableTarea, QString::fromLatin1(GetParam())}, {kVariableBase, base}, {kVariableOtro, otro}});
    ASSERT_TRUE(hijo.waitForFinished(120000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child did not die in its change";
    ASSERT_TRUE(mismoFichero(base, otro));
    const QString diario = base + QStringLiteral("-journal");

    for (const Salida& salida : kSalidas) {
        SCOPED_TRACE(salida.nombre);
        // The folder as the killed program left it.
        const QString carpeta = folder.path(QString::fromLatin1(salida.nombre));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString suBase = QDir(carpeta).filePath(QStringLiteral("base.mcr"));
        const QString suOtro = QDir(carpeta).filePath(QStringLiteral("duro.mcr"));
        ASSERT_TRUE(QFile::copy(base, suBase));
        enlazar(Enlace::Duro, suBase, suOtro);
        if (QFileInfo::exists(diario)) {
            ASSERT_TRUE(QFile::copy(diario, suBase + QStringLiteral("-journal")));
        }

        const platform::DatabaseFile abierta(salida.tomar(suBase, suOtro));
        EXPECT_TRUE(abierta.holdsCompleteDatabase(TestDatabase::key()));
        const std::unique_ptr<Database> db = abierta.open(TestDatabase::key());
        EXPECT_EQ(db->query("SELECT count(*) AS n FROM LogImportaciones").integer("n"), 0);
        EXPECT_EQ(db->query("SELECT group_concat(Codigo) AS c FROM Bancos").text("c"), QStringLiteral("0049"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cambios, CambioMatadoTest, ::testing::Values("transaccion", "suelta"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(std::strcmp(info.param, "suelta") == 0 ? "AStatementOnItsOwn"
                                                                                          : "AWriteTransaction");
                         });

} // namespace
