// The first-run database as the installation delivers it.

#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "users/CUsuariosDB.h"
#include "platform/Database.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the template tool to its end and returns its exit code. A run that does not finish within
// 60 seconds, does not start or crashes gives -1, so callers can take any non-zero value as a
// failure.
int runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(QUELMAR_TEMPLATE_TOOL), arguments);
    if (!tool.waitForFinished(60000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(Plantilla, HoldsTheBanksAndAnAdministratorUnderTheConfiguredKey)
{
    ScopedRegistry registry;
    Registry store(registry.filePath());
    store.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PasswordBD"), QStringLiteral("clave del registro"));
    store.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PasswordAdmin"), QStringLiteral("Palabra Inicial"));
    TempFolder folder;
    const QString target = folder.path(QStringLiteral("inicio.mcr"));
    ASSERT_EQ(runTool({TestDatabase::schemaPath(), target}), 0);
    // The whole list is compared, so a journal or temporary file left beside the target fails too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("inicio.mcr")});
    // An unencrypted SQLite file begins with this text.
    EXPECT_FALSE(TempFolder::read(target).startsWith("SQLite format 3"));

    gstrPasswordBD = QStringLiteral("clave del registro");
    ASSERT_TRUE(gobjConexion->openConnection(target));
    {
        platform::Recordset banks = gobjConexion->openrecordset("SELECT count(*) AS n FROM Bancos WHERE Codigo IN ('0049', '0182', '2100', '0081', '0128', '2085', '0487', '9912')");
        EXPECT_EQ(banks.integer("n"), 8);
        banks = gobjConexion->openrecordset("SELECT count(*) AS n FROM Bancos WHERE length(Codigo) = 4 AND Nombre <> ''");
        EXPECT_GE(banks.integer("n"), 40);
    }
    CUsuariosDB usuarios;
    EXPECT_EQ(usuarios.lngCount_Usuarios(), 1);
    EXPECT_EQ(usuarios.getPermisos(QStringLiteral("admin")).left(2), QStringLiteral("11"));
    // Differs from the configured word in case alone. The word is passed by reference and may be
    // rewritten, so it is assigned afresh before the second try.
    QString word = QStringLiteral("palabra inicial");
    EXPECT_FALSE(usuarios.blnLogonDB(QStringLiteral("ADMIN"), word));
    word = QStringLiteral("Palabra Inicial");
    glngIdUsuario = 0;
    EXPECT_TRUE(usuarios.blnLogonDB(QStringLiteral("ADMIN"), word));
    EXPECT_GT(glngIdUsuario, 0);
    platform::Recordset admin = usuarios.GetUsuario(glngIdUsuario);
    EXPECT_EQ(admin.integer("strActivo"), -1);
    EXPECT_TRUE(admin.text("strPassword").startsWith(QLatin1String("$argon2id$")));
    admin.close();
    // The recordset is closed before its connection. No fixture cleans up here, so the globals are
    // put back by hand.
    gobjConexion->closeConnection();
    gobjConexion.reset();
    gstrPasswordBD.clear();
    glngIdUsuario = 0;

    // Never over an existing file.
    const QByteArray before = TempFolder::read(target);
    // The target now holds the database made above; equal bytes show that the refused run did not
    // touch it.
    EXPECT_NE(runTool({TestDatabase::schemaPath(), target}), 0);
    EXPECT_EQ(TempFolder::read(target), before);
}

TEST(Plantilla, AMissingSchemaLeavesNoFile)
{
    ScopedRegistry registry;
    TempFolder folder;
    EXPECT_NE(runTool({folder.path(QStringLiteral("no-hay.sql")), folder.path(QStringLiteral("inicio.mcr"))}), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
