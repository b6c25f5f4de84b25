// The database reached through another name: a symbolic link, a path through "..", or a second
// hard link, which is refused.

#include "BBDDFicheroPrueba.h"

#include "core/StringTable.h"
#include "core/ui/MostrarError.h"
#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"

#include <QScopeGuard>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using platform::Database;

namespace {

void insertarBanco(const QString& ruta, const QString& codigo)
{
    const std::unique_ptr<Database> db = Database::open(ruta, TestDatabase::key());
    db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)", {codigo, QStringLiteral("Banco ") + codigo});
}

// Abrir: the start's open, then a row saved through the program's connection. Guardar: a save,
// one write transaction. Exportar: an export's history row and stamps, several statements in one
// transaction. Suelta: one statement outside any transaction.
enum class Tarea { Abrir, Salida, Compactar, Reparar, Copia, Guardar, Exportar, Suelta };

bool esEscritura(Tarea tarea)
{
    return tarea == Tarea::Guardar || tarea == Tarea::Exportar || tarea == Tarea::Suelta;
}

// Runs the operation as the program does (the menu ones and the writes with the connection open,
// through `abierta`, else the configured name) and gives the first message it showed ("" for
// none); a write's failure is shown as a window shows it. `antes` runs once the connection is
// open, before the operation (amid the export's statements): a name given to the file while the
// program runs.
QString ejecutar(Tarea tarea, ScriptedMessages& messages, const std::function<void()>& antes = {},
                 const QString& abierta = {})
{
    const qsizetype antesDeEjecutar = messages.shown().size();
    if (tarea != Tarea::Salida && tarea != Tarea::Abrir)
        gobjConexion->openConnection(abierta.isEmpty() ? gstrRutaBBDD : abierta);
    if (antes && tarea != Tarea::Exportar)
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
    case Tarea::Guardar:
    case Tarea::Exportar:
    case Tarea::Suelta:
        try {
            if (tarea == Tarea::Suelta) {
                gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('0128', 'Banco 0128')");
                break;
            }
            platform::Transaction tx(gobjConexion->database());
            gobjConexion->Execute("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2008-03-05', 'envío')");
            if (antes && tarea == Tarea::Exportar)
                antes();
            gobjConexion->Execute("UPDATE Bancos SET Nombre = 'Sellado' WHERE Codigo = '0049'");
            tx.commit();
        } catch (const AppError& error) {
            MostrarError(error);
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
    return messages.shown().size() > antesDeEjecutar ? messages.shown().at(antesDeEjecutar).text : QString();
}

QString exito(Tarea tarea)
{
    switch (tarea) {
    case Tarea::Abrir:
    case Tarea::Salida:
    case Tarea::Guardar:
    case Tarea::Exportar:
    case Tarea::Suelta:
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
    case Tarea::Guardar:
        return "Save";
    case Tarea::Exportar:
        return "ExportLikeWrite";
    case Tarea::Suelta:
        return "StatementOnItsOwn";
    }
    return "";
}

void PrintTo(Tarea tarea, std::ostream* os)
{
    *os << nombreDe(tarea);
}

// What the refusal of a database file with a second hard link says it did not do.
QString noHecho(Tarea tarea)
{
    switch (tarea) {
    case Tarea::Abrir:
        return QStringLiteral("No se ha abierto.");
    case Tarea::Salida:
        return QStringLiteral("Al salir no se ha compactado: se ha dejado como estaba.");
    case Tarea::Compactar:
        return QStringLiteral("No se ha compactado.");
    case Tarea::Reparar:
        return QStringLiteral("No se ha reparado.");
    case Tarea::Copia:
        return QStringLiteral("No se ha hecho la copia de seguridad.");
    case Tarea::Guardar:
    case Tarea::Exportar:
    case Tarea::Suelta:
        return QStringLiteral("El cambio no se ha guardado.");
    }
    return {};
}

const std::vector<Tarea> kTareas = {Tarea::Abrir, Tarea::Salida, Tarea::Compactar, Tarea::Reparar, Tarea::Copia};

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

std::vector<ViaCase> casos(std::initializer_list<Via> vias, const std::vector<Tarea>& tareas = kTareas)
{
    std::vector<ViaCase> todos;
    for (const Via via : vias)
        for (const Tarea tarea : tareas)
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
    gdbBaseDatos.reset();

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
// under the other. At the start it cannot be opened; given the link while the program runs, no
// write commits (nothing of it is left half made), the compactions and the backup refuse it before
// they close the connection, which stays open, and the exit leaves it. Each refusal names the name
// to keep and says what was not done; its bytes stay as they were, and no copy is left. Once the
// other name is gone, the connection writes again.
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

    ASSERT_EQ(ui.messages.shown().size(), 1);
    if (tarea != Tarea::Abrir) {
        EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    }
    // A write names the file it opened; the others the file the configured name leads to.
    const QString fichero = QFileInfo(esEscritura(tarea) ? base : gstrRutaBBDD).canonicalFilePath();
    EXPECT_EQ(dicho.toStdString(), rechazoPorOtrosNombres(fichero, noHecho(tarea)).toStdString());
    const bool conexionAbierta = tarea != Tarea::Abrir && tarea != Tarea::Salida;
    EXPECT_EQ(gdbBaseDatos != nullptr, conexionAbierta);
    EXPECT_EQ(TempFolder::read(base), bytes);
    sigueEnlazado(Enlace::Duro, base, otro);
    EXPECT_EQ(todosEn(QStringLiteral("datos")), QStringList{QStringLiteral("base.mcr")});
    EXPECT_EQ(todosEn(QStringLiteral("otra")), QStringList{QStringLiteral("enlace.mcr")});
    EXPECT_TRUE(todosEn(QStringLiteral("copia")).isEmpty());
    if (conexionAbierta) {
        EXPECT_EQ(gobjConexion->openrecordset("SELECT count(*) AS n FROM Historicos").integer("n"), 0);
        ASSERT_TRUE(QFile::remove(otro));
        EXPECT_TRUE(gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('2100', 'Banco 2100')"));
        gdbBaseDatos.reset();
        EXPECT_EQ(banksIn(base), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
    } else {
        EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    }
}

INSTANTIATE_TEST_SUITE_P(Nombres, DosNombresTest,
                         ::testing::ValuesIn(casos({Via::DuroPorElOtro, Via::DuroPorElSuyo},
                                                   {Tarea::Abrir, Tarea::Salida, Tarea::Compactar, Tarea::Reparar, Tarea::Copia,
                                                    Tarea::Guardar, Tarea::Exportar, Tarea::Suelta})),
                         nombreCaso);

// A database file with two names and, beside one of them, the journal of a change cut short: the
// refusal names the name beside the journal, the only one whose open undoes the change, and says
// so when that journal has other names too, naming those of its folder. The journal is looked for
// beside the name opened, then beside the other names of the same file in its folder; when none is
// found there, the refusal says that it may wait beside a name in another folder, to keep that
// one. A copy is offered only on a layered file system, where the other names may lie out of the
// user's reach: with the journal beside the name opened, where a copy carries the file under the
// name its journal undoes, or with no journal near, for a file none of whose names has one. A
// journal of the folder whose file is not there may be this file's: no copy is offered then.
enum class Conservar { ElAbierto, ElOtro, Cualquiera };

struct DiarioCase
{
    const char* nombre;
    const char* otro;      // the second name, which the program opens
    const char* diario;    // a file ending "-journal" (nullptr: none)
    const char* ajena;     // another database of the folder (nullptr: none)
    Conservar conservar;
    bool diarioCerca = false;      // a journal of the folder whose file is not there
    const char* otroDiario = nullptr;  // another name of the journal (nullptr: none)
    const char* nombresDelDiario = ""; // what the refusal says of them
};

void PrintTo(const DiarioCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class NombreAConservarTest : public BBDDFicheroTest,
                             public ::testing::WithParamInterface<std::tuple<DiarioCase, bool>>
{
};

TEST_P(NombreAConservarTest, TheRefusalNamesTheNameBesideTheJournal)
{
    const auto& [caso, porCapas] = GetParam();
    platform::setLayeredFileSystemForTests(porCapas);
    const auto comoEs = qScopeGuard([] { platform::setLayeredFileSystemForTests(std::nullopt); });
    makeDatabase(base, {QStringLiteral("0049")});
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    const QString otro = folder.path(QString::fromLatin1(caso.otro));
    enlazar(Enlace::Duro, base, otro);
    if (caso.ajena)
        makeDatabase(folder.path(QString::fromLatin1(caso.ajena)), {QStringLiteral("2100")});
    if (caso.diario)
        folder.write(QString::fromLatin1(caso.diario), "diario de un cambio interrumpido");
    if (caso.otroDiario)
        enlazar(Enlace::Duro, folder.path(QString::fromLatin1(caso.diario)), folder.path(QString::fromLatin1(caso.otroDiario)));
    const QByteArray bytes = TempFolder::read(base);
    gstrRutaBBDD = otro;

    const AppError rechazo = errorOf([&] { gobjConexion->openConnection(gstrRutaBBDD); });

    const QString abierto = QFileInfo(otro).canonicalFilePath();
    const QString primero = QFileInfo(base).canonicalFilePath();
    QString conservar = parrafoConservarCualquiera();
    if (caso.conservar == Conservar::ElAbierto)
        conservar = parrafoConservarEste(abierto);
    else if (caso.conservar == Conservar::ElOtro)
        conservar = QStringLiteral("Junto a otro de sus nombres,\r\n'") + primero
                    + QStringLiteral("'\r\nestá el diario de un cambio interrumpido ('") + primero
                    + QStringLiteral("-journal'): conserve solo ese nombre y borre los demás, también este, y el cambio se "
                                     "deshará al abrirlo por ese nombre.");
    if (caso.otroDiario) {
        QString nombres = QString::fromUtf8(caso.nombresDelDiario);
        nombres.replace(QStringLiteral("<otra>"), QFileInfo(folder.path(QStringLiteral("otra"))).canonicalFilePath());
        conservar += diarioConOtrosNombres(nombres);
    }
    QString copia;
    if (caso.conservar == Conservar::Cualquiera)
        copia = porCapas && !caso.diarioCerca ? avisoCopiaSinDiario() : avisoSinCopia();
    else if (caso.conservar == Conservar::ElAbierto && porCapas)
        copia = QStringLiteral(" Si no puede borrar los demás nombres (un sistema de ficheros por capas cuenta también los "
                               "de la capa inferior), copie el fichero y ponga la copia en su lugar, con este mismo nombre.");
    EXPECT_EQ(rechazo.number(), ErrorNumber::DatabaseHasOtherNames);
    EXPECT_EQ(rechazo.description().toStdString(),
              rechazoPorOtrosNombres(abierto, QStringLiteral("No se ha abierto."), conservar, copia).toStdString());
    EXPECT_EQ(gdbBaseDatos, nullptr);
    EXPECT_EQ(TempFolder::read(base), bytes);
    sigueEnlazado(Enlace::Duro, base, otro);
}

INSTANTIATE_TEST_SUITE_P(
    Diarios, NombreAConservarTest,
    ::testing::Combine(
        ::testing::Values(
            DiarioCase{"JournalBesideTheOtherName", "datos/duro.mcr", "datos/base.mcr-journal", nullptr, Conservar::ElOtro},
            DiarioCase{"JournalBesideTheOpenedName", "datos/duro.mcr", "datos/duro.mcr-journal", nullptr,
                       Conservar::ElAbierto},
            DiarioCase{"AnotherDatabasesJournal", "datos/duro.mcr", "datos/ajena.mcr-journal", "datos/ajena.mcr",
                       Conservar::Cualquiera},
            DiarioCase{"AJournalWithoutItsDatabase", "datos/duro.mcr", "datos/ida.mcr-journal", nullptr,
                       Conservar::Cualquiera, true},
            DiarioCase{"NoJournal", "datos/duro.mcr", nullptr, nullptr, Conservar::Cualquiera},
            DiarioCase{"TheJournalInAnotherFolder", "otra/duro.mcr", "datos/base.mcr-journal", nullptr,
                       Conservar::Cualquiera},
            DiarioCase{"AJournalWithANameInAnotherFolderBesideTheOpenedName", "datos/duro.mcr", "datos/duro.mcr-journal",
                       nullptr, Conservar::ElAbierto, false, "otra/duro.mcr-journal", ", quizá en otra carpeta"},
            DiarioCase{"AJournalWithAnotherNameInItsFolderBesideTheOpenedName", "otra/duro.mcr", "otra/duro.mcr-journal",
                       nullptr, Conservar::ElAbierto, false, "otra/duro.mcr-journal.bak", ": '<otra>/duro.mcr-journal.bak'"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<DiarioCase, bool>>& info) {
        return std::string(std::get<0>(info.param).nombre) + (std::get<1>(info.param) ? "OnALayeredFileSystem" : "");
    });

// A change cut short inside its commit leaves its journal beside the name it was made by; the
// file then gets a second name in another folder (a snapshot made with hard links). Opened by that
// name, the refusal finds no journal in its folder: it offers no copy, which would keep the change
// half made, and says where the change may wait. Done as it says, keeping the name beside the
// journal, the database is whole, as it was before the change.
TEST_F(BBDDFicheroTest, ASnapshotsNameSendsTheUserToTheJournalNeverToACopy)
{
    // Not a layered file system, whose names may be out of reach.
    platform::setLayeredFileSystemForTests(false);
    const auto comoEs = qScopeGuard([] { platform::setLayeredFileSystemForTests(std::nullopt); });
    makeDatabase(base, {QStringLiteral("0049")});
    const auto [cortada, diario] = cambioCortadoAlConfirmar(base);
    ASSERT_NE(cortada, TempFolder::read(base)) << "the change reached the file before its commit";
    folder.write(QStringLiteral("datos/base.mcr"), cortada);
    folder.write(QStringLiteral("datos/base.mcr-journal"), diario);
    QDir().mkpath(folder.path(QStringLiteral("sub")));
    const QString duro = folder.path(QStringLiteral("sub/duro.mcr"));
    enlazar(Enlace::Duro, base, duro);
    gstrRutaBBDD = duro;

    const AppError rechazo = errorOf([&] { gobjConexion->openConnection(gstrRutaBBDD); });

    EXPECT_EQ(rechazo.number(), ErrorNumber::DatabaseHasOtherNames);
    const QString texto = rechazo.description();
    EXPECT_EQ(texto.toStdString(),
              rechazoPorOtrosNombres(QFileInfo(duro).canonicalFilePath(), QStringLiteral("No se ha abierto."),
                                     parrafoConservarCualquiera(), avisoSinCopia())
                  .toStdString());
    EXPECT_FALSE(texto.contains(QStringLiteral("copie"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("quizá en otra carpeta (una instantánea o una copia de seguridad hecha con "
                                              "enlaces duros), puede esperar el diario")));
    EXPECT_EQ(gdbBaseDatos, nullptr);
    EXPECT_EQ(TempFolder::read(base), cortada);

    ASSERT_TRUE(QFile::remove(duro));
    gstrRutaBBDD = base;
    gobjConexion->openConnection(gstrRutaBBDD);
    EXPECT_EQ(gobjConexion->openrecordset("SELECT group_concat(Nombre) AS n FROM Bancos").text("n"),
              QStringLiteral("Banco 0049"));
    EXPECT_EQ(gobjConexion->openrecordset("SELECT count(*) AS n FROM LogImportaciones").integer("n"), 0);
    EXPECT_EQ(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));
    gdbBaseDatos.reset();
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-journal")));
}

// A second name given to the database file, or the file moved away, while a compaction copies the
// compacted database into it: that copy commits where no commit hook sees it, so its steps look at
// the file's names, and the copy stops before the step that commits. The file keeps its bytes,
// no journal or scratch copy is left, and the refusal is told, saying so; for a file moved away,
// in the one box the user sees.
enum class Cambio { OtroNombre, Movida };

struct CopiaCortadaCase
{
    Cambio cambio;
    Tarea tarea;
    // The step of the copy before which the change comes: the first one, before any page is
    // written, or the second, in a file of several steps, while the copy's own journal lies
    // beside the file.
    int paso = 1;
};

std::string nombreDe(const CopiaCortadaCase& caso)
{
    return std::string(caso.cambio == Cambio::OtroNombre ? "HardLink" : "Moved") + nombreDe(caso.tarea)
           + (caso.paso > 1 ? "AfterAStep" : "");
}

void PrintTo(const CopiaCortadaCase& caso, std::ostream* os)
{
    *os << nombreDe(caso);
}

class CopiaCortadaTest : public BBDDFicheroTest, public ::testing::WithParamInterface<CopiaCortadaCase>
{
protected:
    QStringList todosEn(const QString& sub) const
    {
        return QDir(folder.path(sub)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_P(CopiaCortadaTest, StopsBeforeTheStepThatCommits)
{
    const CopiaCortadaCase& caso = GetParam();
    makeDatabase(base, {QStringLiteral("0049")});
    if (caso.paso > 1) {
        // More pages than one step of the copy takes.
        const std::unique_ptr<Database> db = Database::open(base, TestDatabase::key());
        db->execute("CREATE TABLE Relleno (Datos BLOB)");
        db->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                    "INSERT INTO Relleno SELECT randomblob(4000) FROM n");
    }
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    const QString fichero = QFileInfo(base).canonicalFilePath();
    const QString otro = folder.path(QStringLiteral("datos/duro.mcr"));
    const QString movida = folder.path(QStringLiteral("otra/movida.mcr"));
    QByteArray bytes;
    int pasos = 0;
    Database::setCopyStepHookForTests([&] {
        if (++pasos != caso.paso)
            return;
        bytes = TempFolder::read(base);
        if (caso.cambio == Cambio::OtroNombre)
            enlazar(Enlace::Duro, base, otro);
        else
            ASSERT_TRUE(QFile::rename(base, movida));
    });
    const auto sinGancho = qScopeGuard([] { Database::setCopyStepHookForTests({}); });

    const QString dicho = ejecutar(caso.tarea, ui.messages);

    EXPECT_EQ(pasos, caso.paso);
    const QString dejado = QStringLiteral("Se ha dejado como estaba.");
    EXPECT_EQ(dicho.toStdString(), (caso.cambio == Cambio::OtroNombre ? rechazoPorOtrosNombres(fichero, dejado)
                                                                       : rechazoPorMovida(fichero, dejado))
                                       .toStdString());
    ASSERT_FALSE(ui.messages.shown().isEmpty());
    EXPECT_EQ(ui.messages.shown().first().icon(), Msg::Exclamation);
    // A file moved away is told once: no open finds it again, and the refusal says what to do.
    if (caso.cambio == Cambio::Movida) {
        EXPECT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(gdbBaseDatos, nullptr);
    }
    gdbBaseDatos.reset();
    const QString donde = caso.cambio == Cambio::OtroNombre ? base : movida;
    EXPECT_EQ(TempFolder::read(donde), bytes);
    EXPECT_EQ(banksIn(donde), QStringList{QStringLiteral("0049")});
    if (caso.cambio == Cambio::OtroNombre) {
        sigueEnlazado(Enlace::Duro, base, otro);
        EXPECT_EQ(todosEn(QStringLiteral("datos")), (QStringList{QStringLiteral("base.mcr"), QStringLiteral("duro.mcr")}));
    } else {
        EXPECT_TRUE(todosEn(QStringLiteral("datos")).isEmpty());
        EXPECT_EQ(todosEn(QStringLiteral("otra")), QStringList{QStringLiteral("movida.mcr")});
    }
}

std::vector<CopiaCortadaCase> copiasCortadas()
{
    std::vector<CopiaCortadaCase> casos;
    for (const Cambio cambio : {Cambio::OtroNombre, Cambio::Movida})
        for (const Tarea tarea : {Tarea::Salida, Tarea::Compactar, Tarea::Reparar, Tarea::Copia})
            casos.push_back({cambio, tarea});
    for (const Cambio cambio : {Cambio::OtroNombre, Cambio::Movida})
        casos.push_back({cambio, Tarea::Compactar, 2});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Cambios, CopiaCortadaTest, ::testing::ValuesIn(copiasCortadas()),
                         [](const ::testing::TestParamInfo<CopiaCortadaCase>& info) { return nombreDe(info.param); });

// The database file taken from its name while the program has it open: a compaction, a repair or
// a backup cannot work on it, nor can the connection it closed open it again. That is told in one
// box that names the file and what was not done, and the program goes on without a database; the
// file keeps its bytes where it went, and nothing is left at its name.
class SinFicheroTest : public BBDDFicheroTest, public ::testing::WithParamInterface<Tarea>
{
};

TEST_P(SinFicheroTest, OneBoxNamesTheFileAndTheProgramGoesOnWithoutIt)
{
    const Tarea tarea = GetParam();
    makeDatabase(base, {QStringLiteral("0049")});
    QDir().mkpath(folder.path(QStringLiteral("otra")));
    gstrRutaBBDD = base;
    gstrRutaCopiaBBDD = folder.path(QStringLiteral("copia/copia.mcr"));
    const QString aparte = folder.path(QStringLiteral("otra/aparte.mcr"));
    QByteArray bytes;

    const QString dicho = ejecutar(tarea, ui.messages, [&] {
        bytes = TempFolder::read(base);
        ASSERT_TRUE(QFile::rename(base, aparte));
    });

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().title, LoadResString(10675));
    const QString nombre =
        QDir(QFileInfo(folder.path(QStringLiteral("datos"))).canonicalFilePath()).filePath(QStringLiteral("base.mcr"));
    EXPECT_EQ(dicho.toStdString(), baseFueraDeSuNombre(nombre, noHecho(tarea)).toStdString());
    EXPECT_EQ(gdbBaseDatos, nullptr);
    EXPECT_EQ(TempFolder::read(aparte), bytes);
    EXPECT_TRUE(filesIn(QStringLiteral("datos")).isEmpty());
    EXPECT_TRUE(filesIn(QStringLiteral("copia")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Tareas, SinFicheroTest, ::testing::Values(Tarea::Compactar, Tarea::Reparar, Tarea::Copia),
                         [](const ::testing::TestParamInfo<Tarea>& info) { return std::string(nombreDe(info.param)); });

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
        gdbBaseDatos.reset();
        EXPECT_EQ(estado(base).st_mode & 07777, 0604u);
        EXPECT_EQ(banksIn(base), QStringList{QStringLiteral("0049")});
    }
}

} // namespace
