// The backup of the database: the question before an older backup is replaced, the names of
// both files, a full disk, a backup no more open than the database, and older backups or backup
// paths that are links, to another file or to the database itself.

#include "BBDDFicheroPrueba.h"

#include "core/Configuracion.h"
#include "core/StringTable.h"

#include <QScopeGuard>

using platform::Database;

namespace {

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

// The older backup was being changed when its program died: the journal of that change lies
// beside it. A new backup put at that name would take the journal for its own at its first open,
// and the change would be undone over it: the backup is refused, naming it, and the older backup
// and its journal stay as they were.
TEST_F(CopiaSeguridadTest, AnOlderBackupWithTheJournalOfACutChangeIsNotReplaced)
{
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    makeDatabase(gstrRutaCopiaBBDD, {QStringLiteral("9999")});
    const auto [cortada, diario] = cambioCortadoAlConfirmar(gstrRutaCopiaBBDD);
    folder.write(QStringLiteral("copia/copia.mcr"), cortada);
    folder.write(QStringLiteral("copia/copia.mcr-journal"), diario);
    ui.messages.queueAnswer(Msg::Yes);
    CopiaSeguridadBBDD();

    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.shown().at(0).text, question());
    const QString rechazo = ui.messages.last().text;
    EXPECT_TRUE(rechazo.startsWith(QStringLiteral("No se ha puesto la copia de seguridad con el nombre\r\n'") + gstrRutaCopiaBBDD
                                   + QStringLiteral("'\r\nporque junto a él está el diario de un cambio interrumpido ('")
                                   + gstrRutaCopiaBBDD + QStringLiteral("-journal') del fichero que tiene ese nombre")))
        << rechazo.toStdString();
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_EQ(TempFolder::read(gstrRutaCopiaBBDD), cortada);
    EXPECT_EQ(TempFolder::read(gstrRutaCopiaBBDD + QStringLiteral("-journal")), diario);
    EXPECT_EQ(filesIn(QStringLiteral("copia")), (QStringList{QStringLiteral("copia.mcr"), QStringLiteral("copia.mcr-journal")}));
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    // Opened by its name, the older backup undoes its change and is whole again.
    EXPECT_EQ(banksIn(gstrRutaCopiaBBDD), QStringList{QStringLiteral("9999")});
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

// A backup put at a name beside which the journal of an interrupted change lies would take that
// change for its own at its first open, and be damaged by it: no backup goes there. The refusal
// names the backup's name, not the database's, and says nothing of starting the program again; it
// never asks to delete the journal, which may be all that makes its file whole again. The journal
// stays, and so does the database. Refused at the configured name, no backup is made; at its
// storage name, the backup keeps its configured name, as a failed move does.
struct DiarioJuntoACopiaCase
{
    const char* nombre;
    const char* configurada;  // gstrRutaCopiaBBDD
    const char* diario;       // the name beside which the journal lies
    const char* queda;        // the backup made, under its configured name (nullptr: none)
};

void PrintTo(const DiarioJuntoACopiaCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class DiarioJuntoACopiaTest : public CopiaSeguridadTest, public ::testing::WithParamInterface<DiarioJuntoACopiaCase>
{
};

TEST_P(DiarioJuntoACopiaTest, NamesTheBackupAndLeavesTheJournal)
{
    const DiarioJuntoACopiaCase& caso = GetParam();
    gstrRutaCopiaBBDD = folder.path(QString::fromLatin1(caso.configurada));
    const QString nombre = folder.path(QString::fromLatin1(caso.diario));
    const QString diario = folder.write(QString::fromLatin1(caso.diario) + QStringLiteral("-journal"), "diario de un cambio");
    const QByteArray live = TempFolder::read(base);

    CopiaSeguridadBBDD();

    ASSERT_FALSE(ui.messages.shown().isEmpty());
    const auto& rechazo = ui.messages.shown().first();
    EXPECT_EQ(rechazo.text.toStdString(),
              (QStringLiteral("No se ha puesto la copia de seguridad con el nombre\r\n'") + nombre
               + QStringLiteral("'\r\nporque junto a él está el diario de un cambio interrumpido ('") + nombre
               + QStringLiteral("-journal') del fichero que tenía ese nombre: al abrir la copia, el cambio se desharía "
                                "sobre ella y la dañaría. Configure otro nombre para la copia de seguridad, o lleve ese "
                                "diario a otra carpeta, y vuelva a intentarlo. No borre el diario: sin él, el fichero del "
                                "que es se quedaría con el cambio a medias."))
                  .toStdString());
    EXPECT_FALSE(rechazo.text.contains(QStringLiteral("programa")));
    EXPECT_FALSE(rechazo.text.contains(QStringLiteral("base de datos")));
    EXPECT_EQ(TempFolder::read(diario), QByteArray("diario de un cambio"));
    EXPECT_FALSE(QFileInfo::exists(nombre));
    ASSERT_NE(gdbBaseDatos, nullptr);
    gdbBaseDatos.reset();
    EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    if (caso.queda) {
        ASSERT_EQ(ui.messages.shown().size(), 2);
        EXPECT_EQ(ui.messages.last().text, LoadResString(10825));
        EXPECT_EQ(banksIn(folder.path(QString::fromLatin1(caso.queda))),
                  (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    } else {
        EXPECT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(rechazo.icon(), Msg::Exclamation);
        EXPECT_EQ(filesIn(QStringLiteral("copia")), QStringList{QStringLiteral("copia.mcr-journal")});
        EXPECT_EQ(TempFolder::read(base), live);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copias, DiarioJuntoACopiaTest,
    ::testing::Values(DiarioJuntoACopiaCase{"AtItsConfiguredName", "copia/copia.mcr", "copia/copia.mcr", nullptr},
                      DiarioJuntoACopiaCase{"AtItsStorageName", "copia/copia.mdb", "copia/copia.mcr", "copia/copia.mdb"}),
    [](const ::testing::TestParamInfo<DiarioJuntoACopiaCase>& info) { return std::string(info.param.nombre); });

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

// A backup is never more open to others than the database file: a private database gives a
// private backup under a umask that lets others read new files, whether the backup is new, or
// takes the place of an older one, with or without another name.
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

// An older backup that is a symbolic link (to a file on another disk, say) gets the new backup
// behind the link, and stays the one file under both names. One that has another hard link (a copy
// kept in another folder) is replaced by a rename: the other name keeps the older backup whole.
TEST_P(CopiaEnlazadaTest, TheNewBackupGoesBehindASymlinkAndBesideAHardLink)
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
    const QStringList nueva{QStringLiteral("0049"), QStringLiteral("2100")};
    if (caso.enlace == Enlace::Simbolico) {
        sigueEnlazado(caso.enlace, real, almacen);
        EXPECT_EQ(banksIn(real), nueva);
    } else {
        EXPECT_FALSE(mismoFichero(real, almacen));
        EXPECT_EQ(banksIn(almacen), nueva);
        EXPECT_EQ(banksIn(real), QStringList{QStringLiteral("9999")});
        EXPECT_EQ(estado(real).st_nlink, 1u);
    }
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

// A backup path that leads to the database itself is no backup: it is refused before the
// connection closes, which stays open, and the database stays as it was, one file under both
// names.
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
    EXPECT_NE(gdbBaseDatos, nullptr);
    EXPECT_EQ(ui.messages.shown().size(), 1);
    gdbBaseDatos.reset();
    sigueEnlazado(GetParam(), base, copia);
    EXPECT_EQ(banksIn(copia), QStringList{QStringLiteral("0049")});
}

INSTANTIATE_TEST_SUITE_P(Enlaces, CopiaSobreLaBaseTest, ::testing::Values(Enlace::Simbolico, Enlace::Duro),
                         [](const ::testing::TestParamInfo<Enlace>& info) {
                             return std::string(info.param == Enlace::Simbolico ? "Symlink" : "HardLink");
                         });

} // namespace
