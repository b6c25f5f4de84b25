/*
 * Tests how settings travel from the registry through two INI files into the global variables. The
 * registry names both INI files and holds the user and the passwords; the main INI names the
 * database and the folders, and the other one holds the minimum amount and the addresses. The
 * fixture writes a set of values that loads, and several tests then spoil one link and check the
 * result and the message shown. The plain tests at the end need no such installation: they cover
 * the delivered registry store, the date format and the handling of paths.
 */
#include "core/ClassRegistry.h"
#include "core/Configuracion.h"
#include "core/Globales.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A complete installation in a temporary folder: registry, both INI files and a database file.
class ConfiguracionTest : public ::testing::Test
{
protected:
    // The globals are cleared first because they outlive a test, and a value left by an earlier
    // load could pass for one just read.
    void SetUp() override
    {
        ResetGlobales();
        mainIni = folder.path(QStringLiteral("quelmar.ini"));
        configIni = folder.path(QStringLiteral("config.ini"));
        database = folder.write(QStringLiteral("datos/Quelmar.mcr"), "x");
        // The file on disk ends in .mcr, but the INI names it with .mdb: the last four characters
        // are cut and the other ending is added, so datos/Quelmar.mcr is entered as
        // datos/Quelmar.mdb. The load has to translate the name to find the file.
        writeMainIni("BBDD=" + database.chopped(4).toUtf8() + ".mdb\r\n");
        writeConfigIni("1500,50");
        setRegistry(QStringLiteral("PathINI"), mainIni);
        setRegistry(QStringLiteral("PathConfigINI"), configIni);
        setRegistry(QStringLiteral("Usuario"), QStringLiteral("ANA"));
        setRegistry(QStringLiteral("PasswordBD"), QStringLiteral("clave-de-prueba"));
        setRegistry(QStringLiteral("PasswordAdmin"), QStringLiteral("palabra-de-prueba"));
    }

    // The extra lines go last and so fall inside the same section. The fixed part has no BBDD
    // entry, so the caller must supply one for the load to find a database.
    void writeMainIni(const QByteArray& extra)
    {
        folder.write(QStringLiteral("quelmar.ini"),
                     "[Datos QMR]\r\nFichero Exportacion=/exp\r\nHistorico=/his\r\nFicheros Importacion=/imp/\r\n"
                     "Copia BBDD=/copia.mcr\r\nFichero Filtro Caracteres=/f.ini\r\nFichero Cuentas validas=/c.ini\r\n"
                     "CRC=11111111\r\nCRC Divisas=22222222\r\nCRC Paises=33333333\r\nCRC OficinasHV=44444444\r\n"
                     "CRC Favoritos=55555555\r\n" + extra);
    }

    // The amount goes in as raw bytes, so a test can store blanks, a sign, letters or nothing.
    void writeConfigIni(const QByteArray& minimum)
    {
        folder.write(QStringLiteral("config.ini"),
                     "[Datos QMR]\r\nValor Minimo Indicador Estado Divisa=" + minimum +
                     "\r\nURL=https://banco/\r\nURLDirSwift=https://swift/\r\nURLCodigoEstadistico=https://cod/\r\n"
                     "URLEnvio=https://envio/?a=1\r\nURLImportacion=https://imp/\r\n");
    }

    // Values are stored under the writing key, while the code under test reads through the reading
    // key.
    void setRegistry(const QString& name, const QString& value)
    {
        ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, name, value);
    }

    // The user is copied out even when the load fails, so a test can check that a refused load
    // handed none back.
    bool load()
    {
        QString user;
        const bool ok = blnCargarConfiguracion(user);
        loadedUser = user;
        return ok;
    }

    // Gives an empty text when no message was shown, instead of asking an empty list for its last
    // entry.
    QString lastMessage() const { return ui.messages.shown().isEmpty() ? QString() : ui.messages.last().text; }

    // Members are built before SetUp runs, so the registry and the scripted messages are in place
    // for its first write.
    ScopedRegistry registry;
    ScopedScriptedUi ui;
    TempFolder folder;
    QString mainIni;
    QString configIni;
    QString database;
    QString loadedUser;
};

} // namespace

TEST_F(ConfiguracionTest, LoadsEveryValue)
{
    // The timer is not part of the fixture's values, so it is set here.
    setRegistry(QStringLiteral("InactivityTimer"), QStringLiteral("15"));
    ASSERT_TRUE(load());
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(loadedUser, QStringLiteral("ANA"));
    EXPECT_EQ(glngInactivityTimer, 15);
    // The decimal comma in the file becomes a point: 1500,50 is held as 1500.50.
    EXPECT_EQ(gstrValorMinimoIndicador, QStringLiteral("1500.50"));
    EXPECT_EQ(gstrRutaExportacion, QStringLiteral("/exp"));
    EXPECT_EQ(gstrRutaHistorico, QStringLiteral("/his"));
    EXPECT_EQ(gstrRutaImportacion, QStringLiteral("/imp/"));
    EXPECT_EQ(gstrRutaCopiaBBDD, QStringLiteral("/copia.mcr"));
    EXPECT_EQ(gstrFicheroFiltro, QStringLiteral("/f.ini"));
    EXPECT_EQ(gstrFicheroCuentasValidas, QStringLiteral("/c.ini"));
    EXPECT_EQ(gstrCRCUsuarios, QStringLiteral("11111111"));
    EXPECT_EQ(gstrCRCDivisas, QStringLiteral("22222222"));
    EXPECT_EQ(gstrCRCPaises, QStringLiteral("33333333"));
    EXPECT_EQ(gstrCRCOficinasHV, QStringLiteral("44444444"));
    EXPECT_EQ(gstrCRCFavoritos, QStringLiteral("55555555"));
    EXPECT_EQ(gstrURL, QStringLiteral("https://banco/"));
    EXPECT_EQ(gstrURLDirSwift, QStringLiteral("https://swift/"));
    EXPECT_EQ(gstrURLCodigoEstadistico, QStringLiteral("https://cod/"));
    EXPECT_EQ(gstrURLEnvio, QStringLiteral("https://envio/?a=1"));
    EXPECT_EQ(gstrURLImportacion, QStringLiteral("https://imp/"));
    // Nothing the fixture writes holds this name, so it does not come from the INI files or the
    // registry.
    EXPECT_EQ(gstrFicheroUsuarios, QStringLiteral("usuarios_empresa.ini"));
}

TEST_F(ConfiguracionTest, InactivityTimerValues)
{
    setRegistry(QStringLiteral("InactivityTimer"), QStringLiteral("   "));
    // Starting from 7 shows that the load itself writes the 0; a blank value counts as zero and is
    // no error.
    glngInactivityTimer = 7;
    ASSERT_TRUE(load());
    EXPECT_EQ(glngInactivityTimer, 0);

    // This time the value is stored as a number and not as text, and the load must accept both
    // kinds.
    Registry().setNumber(kClaveRegistroEscritura, QStringLiteral("InactivityTimer"), 15);
    ASSERT_TRUE(load());
    EXPECT_EQ(glngInactivityTimer, 15);

    setRegistry(QStringLiteral("InactivityTimer"), QStringLiteral("abc"));
    EXPECT_FALSE(load());
    EXPECT_TRUE(ui.messages.shown().isEmpty()); // refused without a word
}

TEST_F(ConfiguracionTest, MissingMainIniStopsBeforeReadingAnything)
{
    // The file check comes before the other reads: the user is set in the registry and yet comes
    // back empty, and so does the database path.
    setRegistry(QStringLiteral("PathINI"), folder.path(QStringLiteral("no.ini")));
    EXPECT_FALSE(load());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("Fichero INI no encontrado en la ruta del registro.\r\nConsulte con el administrador."));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_TRUE(loadedUser.isEmpty());
    EXPECT_TRUE(gstrRutaBBDD.isEmpty());
}

TEST_F(ConfiguracionTest, BlankDatabasePathIsRefused)
{
    // Replaces the whole INI, leaving only a path made of blanks, which counts as no path.
    folder.write(QStringLiteral("quelmar.ini"), "[Datos QMR]\r\nBBDD=   \r\n");
    EXPECT_FALSE(load());
    EXPECT_EQ(lastMessage(), QStringLiteral("Debe introducir la ruta de la Base de Datos en el fichero INI."));
}

TEST_F(ConfiguracionTest, DatabaseFileStorageNameOrTemplateIsNeeded)
{
    // Storage name present (set up): accepted. No file at all: refused.
    writeMainIni("BBDD=" + folder.path(QStringLiteral("otra/Quelmar.mdb")).toUtf8() + "\r\n");
    // The folder holds neither the database nor a template yet, so the load is refused.
    EXPECT_FALSE(load());
    EXPECT_EQ(lastMessage(), QStringLiteral("Base de Datos no encontrada en la ruta indicada en el fichero INI."));

    // First run: only the template beside it.
    folder.write(QStringLiteral("otra/inicio.mcr"), "t");
    // The message of the refused load would otherwise still be in the list and break the check
    // that none was shown.
    ui.messages.clear();
    EXPECT_TRUE(load());
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(ConfiguracionTest, MinimumAmountMustBePositive)
{
    // The reader turns letters, negative amounts and an empty value into 0, and the load refuses
    // 0, so the four values end in the same message.
    for (const QByteArray& value : {QByteArray("0"), QByteArray("abc"), QByteArray("-100"), QByteArray("")}) {
        writeConfigIni(value);
        ui.messages.clear();
        EXPECT_FALSE(load()) << value.constData();
        EXPECT_EQ(lastMessage(), QStringLiteral("Debe introducir un valor Mínimo de Indicador de Estado para los pagos en el INI"));
    }
    // Here the entry itself is absent, which is refused like an empty one.
    folder.write(QStringLiteral("config.ini"), "[Datos QMR]\r\n");
    EXPECT_FALSE(load());
}

TEST_F(ConfiguracionTest, LeerIniMinimumAmountNormalisation)
{
    // The reader trims blanks, changes the comma to a point and gives 0 for whatever is not a
    // positive number. So "  25  " is read as 25 and "-100" as 0.
    const struct { QByteArray stored; QString read; } cases[] = {
        {"1500,50", QStringLiteral("1500.50")}, {"  25  ", QStringLiteral("25")}, {"-100", QStringLiteral("0")},
        {"abc", QStringLiteral("0")}, {"", QStringLiteral("0")}, {"0", QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        writeConfigIni(c.stored);
        EXPECT_EQ(strLeerINI(configIni, kSeccionINI, QStringLiteral("Valor Minimo Indicador Estado Divisa")), c.read) << c.stored.constData();
    }
    // Other keys are not touched.
    EXPECT_EQ(strLeerINI(configIni, kSeccionINI, QStringLiteral("URLEnvio")), QStringLiteral("https://envio/?a=1"));
}

TEST_F(ConfiguracionTest, EscribirIniStoresTheCrcUnderItsKey)
{
    // Several entries begin with CRC, so the writer must match the full name. The entry for Paises
    // is checked afterwards to show that its neighbour was left alone.
    ASSERT_TRUE(blnEscribirINI(mainIni, QStringLiteral("CRC OficinasHV"), QStringLiteral("cbf43926")));
    ASSERT_TRUE(load());
    EXPECT_EQ(gstrCRCOficinasHV, QStringLiteral("cbf43926"));
    EXPECT_EQ(gstrCRCPaises, QStringLiteral("33333333"));

    // The folder does not exist, so the file cannot be created; the failure is shown as a critical
    // message and returned as false, not raised.
    EXPECT_FALSE(blnEscribirINI(folder.path(QStringLiteral("no/such/dir/x.ini")), QStringLiteral("CRC"), QStringLiteral("1")));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Critical);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Error"));
}

TEST_F(ConfiguracionTest, RegistryClassSemantics)
{
    ClassRegistry registry;
    // Blanks around the text do not survive: "  42  " is read back as 42. Writing under one key
    // and reading through the other also shows that both lead to the same value.
    EXPECT_TRUE(registry.CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("Ordenante"), QStringLiteral("  42  ")));
    EXPECT_EQ(registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Ordenante")).toString(), QStringLiteral("42"));
    EXPECT_EQ(strGetOrdenanteRegistro(), QStringLiteral("42"));
    // A value that does not exist reads as empty text and raises nothing.
    EXPECT_EQ(registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Nada")).toString(), QString());
    // Deleting under a key that does not exist gives false.
    EXPECT_FALSE(registry.DeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\NADA"), QStringLiteral("X")));
    EXPECT_FALSE(registry.DeleteSubKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\NADA"), QStringLiteral("X")));
    // The name given here is that of a value, and the empty read that follows shows that this call
    // takes it away.
    EXPECT_TRUE(registry.DeleteSubKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Ordenante")));
    EXPECT_EQ(strGetOrdenanteRegistro(), QString());

    // A stored number comes back as its decimal text.
    Registry().setNumber(kClaveRegistroEscritura, QStringLiteral("Numero"), 15);
    EXPECT_EQ(registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Numero")).toString(), QStringLiteral("15"));
    QString read;
    EXPECT_TRUE(blnLeerValorRegistro(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Usuario"), read));
    EXPECT_EQ(read, QStringLiteral("ANA"));
    // The variable still holds ANA from the read before, so the empty text shows that a failed
    // read clears it.
    EXPECT_FALSE(blnLeerValorRegistro(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\NADA"), QStringLiteral("Usuario"), read));
    EXPECT_EQ(read, QString());
}

// Both functions read the registry at the time of the call: a changed value is seen at once, and a
// deleted one gives empty text with no built-in value in its place.
TEST_F(ConfiguracionTest, PasswordsComeOnlyFromTheRegistry)
{
    EXPECT_EQ(strPasswordBDConfigurada(), QStringLiteral("clave-de-prueba"));
    setRegistry(QStringLiteral("PasswordBD"), QStringLiteral("otra-clave"));
    EXPECT_EQ(strPasswordBDConfigurada(), QStringLiteral("otra-clave"));
    setRegistry(QStringLiteral("PasswordAdmin"), QStringLiteral("palabra"));
    EXPECT_EQ(strPasswordAdminConfigurada(), QStringLiteral("palabra"));

    Registry().deleteValue(kClaveRegistroEscritura, QStringLiteral("PasswordBD"));
    Registry().deleteValue(kClaveRegistroEscritura, QStringLiteral("PasswordAdmin"));
    EXPECT_EQ(strPasswordBDConfigurada(), QString());
    EXPECT_EQ(strPasswordAdminConfigurada(), QString());
}

// The load copies the registry password into the global that the connection uses as its key, so it
// must run before the database is opened.
TEST_F(ConfiguracionTest, TheLoadGivesTheConnectionItsKey)
{
    ASSERT_TRUE(load());
    EXPECT_EQ(gstrPasswordBD, QStringLiteral("clave-de-prueba"));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(ConfiguracionTest, WithoutEitherSecretTheProgramDoesNotStart)
{
    // Each pass puts both values back before deleting one, so exactly one is missing and the
    // message must name that one.
    for (const QString& nombre : {QStringLiteral("PasswordBD"), QStringLiteral("PasswordAdmin")}) {
        setRegistry(QStringLiteral("PasswordBD"), QStringLiteral("clave-de-prueba"));
        setRegistry(QStringLiteral("PasswordAdmin"), QStringLiteral("palabra-de-prueba"));
        ResetGlobales();
        ui.messages.clear();
        Registry().deleteValue(kClaveRegistroEscritura, nombre);
        EXPECT_FALSE(load()) << nombre.toStdString();
        // This holds in the second pass too, where only the other value is missing, so the key is
        // not handed over until both have been found.
        EXPECT_EQ(gstrPasswordBD, QString());
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(lastMessage(), QStringLiteral("Falta el valor %1 en el registro.\r\nConsulte con el administrador.").arg(nombre));
        EXPECT_EQ(ui.messages.last().icon(), int(Msg::Exclamation));
        EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    }
}

// Reads the registry store from the source tree, at a path fixed when the test is built. A change
// to either value in that store must be made here as well.
TEST(InstalacionPorDefecto, DeliversBothSecretsInItsRegistryStore)
{
    const Registry delivered(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/registry.ini"));
    EXPECT_EQ(delivered.value(kClaveRegistroLectura, QStringLiteral("PasswordBD")).toString(), QStringLiteral("mulo47vex19"));
    EXPECT_EQ(delivered.value(kClaveRegistroLectura, QStringLiteral("PasswordAdmin")).toString(), QStringLiteral("Bibliotecario"));
}

TEST(DetectarFormatoFecha, FollowsTheLocale)
{
    // A default-built locale is a copy of the current default. The default belongs to the whole
    // process, so it is put back at the end for the tests that follow.
    const QLocale saved;
    const struct { QLocale locale; QString format; QString separator; } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("dd/mm/yyyy"), QStringLiteral("/")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("mm/dd/yyyy"), QStringLiteral("/")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("dd/mm/yyyy"), QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        DetectarFormatoFecha();
        EXPECT_EQ(gstrFormatoFecha, c.format) << c.locale.name().toStdString();
        EXPECT_EQ(gstrSeparadorFecha, c.separator) << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

TEST(Carpetas, PathParts)
{
    // The folder keeps its final separator, whether it is a backslash or a slash. A dot in a
    // folder name changes nothing, and a bare file name gives empty text.
    EXPECT_EQ(strCarpetaDe(QStringLiteral("C:\\datos\\q.mdb")), QStringLiteral("C:\\datos\\"));
    EXPECT_EQ(strCarpetaDe(QStringLiteral("/home/.q/q.mdb")), QStringLiteral("/home/.q/"));
    EXPECT_EQ(strCarpetaDe(QStringLiteral("q.mdb")), QString());
    // The ending is replaced wherever it occurs in the path, folder names included, and only in
    // lower case: /d.mdb/Q.mdb becomes /d.mcr/Q.mcr, while Q.MDB stays as it is.
    EXPECT_EQ(strNombreAlmacen(QStringLiteral("/d.mdb/Q.mdb")), QStringLiteral("/d.mcr/Q.mcr"));
    EXPECT_EQ(strNombreAlmacen(QStringLiteral("/d/Q.MDB")), QStringLiteral("/d/Q.MDB"));
}
