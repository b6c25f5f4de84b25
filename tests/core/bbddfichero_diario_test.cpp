// The journal of a change cut short that has other names: a folder copied with hard links
// ("cp -al W W.bak") after a crash inside a commit gives the journal a second name too. Played
// back by one name, a journal is removed by that name alone, and the other would undo the change
// again later, over what was saved meanwhile: such a journal is never played back, and each
// refusal says so and how to give it one name.

#include "BBDDFicheroPrueba.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseFile.h"

#include <QScopeGuard>

#include <functional>
#include <optional>

using platform::Database;
using Rol = platform::DatabaseFile::Role;

namespace {

// The folder W with the database q.mcr cut short inside a commit, copied with hard links as W.bak.
class DiarioConOtrosNombresTest : public BBDDFicheroTest
{
protected:
    void SetUp() override
    {
        BBDDFicheroTest::SetUp();
        // The text of a refusal depends on the file system only where it is a layered one.
        platform::setLayeredFileSystemForTests(false);
        QDir().mkpath(folder.path(QStringLiteral("W")));
        QDir().mkpath(folder.path(QStringLiteral("W.bak")));
        primero = QFileInfo(folder.path(QStringLiteral("W"))).canonicalFilePath() + QStringLiteral("/q.mcr");
        copia = QFileInfo(folder.path(QStringLiteral("W.bak"))).canonicalFilePath() + QStringLiteral("/q.mcr");
        makeDatabase(primero, {QStringLiteral("0049")});
        const auto [cortada, diario] = cambioCortadoAlConfirmar(primero);
        ASSERT_NE(cortada, TempFolder::read(primero)) << "the change reached the file before its commit";
        bytes = cortada;
        diarioBytes = diario;
        folder.write(QStringLiteral("W/q.mcr"), cortada);
        folder.write(QStringLiteral("W/q.mcr-journal"), diario);
        enlazar(Enlace::Duro, primero, copia);
        enlazar(Enlace::Duro, primero + kDiario, copia + kDiario);
    }

    void TearDown() override
    {
        platform::setLayeredFileSystemForTests(std::nullopt);
        BBDDFicheroTest::TearDown();
    }

    // The start by `nombre`, as the program makes it; the refusal of its open, if any.
    std::optional<AppError> iniciarPor(const QString& nombre)
    {
        gstrRutaBBDD = nombre;
        PrepararBBDDInicio();
        try {
            gobjConexion->openConnection(gstrRutaBBDD);
        } catch (const AppError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Nothing was played back: the file at `nombre` and its journal keep their bytes.
    void sinDeshacer(const QString& nombre)
    {
        EXPECT_EQ(TempFolder::read(nombre), bytes);
        EXPECT_EQ(TempFolder::read(nombre + kDiario), diarioBytes);
    }

    const QString kDiario = QStringLiteral("-journal");
    QString primero;
    QString copia;
    QByteArray bytes;
    QByteArray diarioBytes;
};

// What the user does after the first refusal, by W.bak/q.mcr, as its text says, or in part.
struct Camino
{
    const char* nombre;
    // The name the user keeps, and opens the database by.
    bool conservaLaCopia;
    // The journal's other name is removed together with the file's.
    bool todoALaVez;
};

void PrintTo(const Camino& camino, std::ostream* os)
{
    *os << camino.nombre;
}

class CaminosTest : public DiarioConOtrosNombresTest, public ::testing::WithParamInterface<Camino>
{
};

// Each way the refusals lead undoes the cut change once, by the name the user keeps, and what is
// saved afterwards stays, also once the file is put back under its first name.
TEST_P(CaminosTest, NoChangeSavedAfterTheRefusalsIsUndone)
{
    const Camino& camino = GetParam();

    const std::optional<AppError> rechazo = iniciarPor(copia);
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->number(), ErrorNumber::DatabaseHasOtherNames);
    EXPECT_EQ(rechazo->description().toStdString(),
              rechazoPorOtrosNombres(copia, QStringLiteral("No se ha abierto."),
                                     parrafoConservarEste(copia) + diarioConOtrosNombres(QStringLiteral(", quizá en otra carpeta")),
                                     QString())
                  .toStdString());
    sinDeshacer(copia);

    const QString conservado = camino.conservaLaCopia ? copia : primero;
    const QString otro = camino.conservaLaCopia ? primero : copia;
    ASSERT_TRUE(QFile::remove(otro));
    if (!camino.todoALaVez) {
        // The journal still has its other name: its open is refused, and nothing is played back.
        const std::optional<AppError> delDiario = iniciarPor(conservado);
        ASSERT_TRUE(delDiario);
        EXPECT_EQ(delDiario->number(), ErrorNumber::DatabaseHasOtherNames);
        EXPECT_EQ(delDiario->description().toStdString(),
                  rechazoPorDiarioConOtrosNombres(conservado, QStringLiteral(", quizá en otra carpeta"),
                                                  QStringLiteral("No se ha abierto."))
                      .toStdString());
        sinDeshacer(conservado);
    }
    ASSERT_TRUE(QFile::remove(otro + kDiario));

    // The open undoes the change, and the user works.
    ASSERT_FALSE(iniciarPor(conservado));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(gobjConexion->openrecordset("SELECT count(*) AS n FROM LogImportaciones").integer("n"), 0);
    EXPECT_EQ(gobjConexion->openrecordset("SELECT group_concat(Nombre) AS n FROM Bancos").text("n"), QStringLiteral("Banco 0049"));
    EXPECT_TRUE(gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('2100', 'Banco 2100')"));
    gdbBaseDatos.reset();
    EXPECT_FALSE(QFileInfo::exists(conservado + kDiario));

    // The file back under its first name, started by it.
    if (conservado != primero) {
        ASSERT_TRUE(QFile::rename(conservado, primero));
    }
    EXPECT_FALSE(iniciarPor(primero));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
    EXPECT_EQ(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));
    gdbBaseDatos.reset();
    EXPECT_EQ(banksIn(primero), (QStringList{QStringLiteral("0049"), QStringLiteral("2100")}));
}

INSTANTIATE_TEST_SUITE_P(Diarios, CaminosTest,
                         ::testing::Values(Camino{"KeepingTheCopysNamesAsTold", true, true},
                                           Camino{"KeepingTheCopyRemovingTheFilesOtherNameFirst", true, false},
                                           Camino{"KeepingTheFirstNames", false, true},
                                           Camino{"KeepingTheFirstNameRemovingTheFilesOtherNameFirst", false, false}),
                         [](const ::testing::TestParamInfo<Camino>& info) { return std::string(info.param.nombre); });

// The file's first name removed (as the refusal by the copy's name says) but not the journal's:
// the start by the first name finds only that journal, and puts no new database there. It does
// not say that putting the file back undoes the change: that journal is not played back while it
// has other names, and the change may have been undone by one of them already. Put back anyway,
// the file is refused, unread.
TEST_F(DiarioConOtrosNombresTest, TheStartByTheFirstNameNeverSaysThatPuttingTheFileBackUndoesTheChange)
{
    makeDatabase(folder.path(QStringLiteral("W/inicio.mcr")), {QStringLiteral("9999")});
    ASSERT_TRUE(QFile::remove(primero));

    gstrRutaBBDD = primero;
    PrepararBBDDInicio();

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text.toStdString(),
              (QStringLiteral("La base de datos no está en su nombre,\r\n'") + primero
               + QStringLiteral("'\r\ny junto a él espera el diario de un cambio suyo interrumpido ('") + primero
               + QStringLiteral("-journal'), que tiene también otros nombres (enlaces duros), quizá en otra carpeta. No se "
                                "ha puesto ninguna base de datos nueva con ese nombre: el cambio se desharía sobre ella. "
                                "Tampoco se abrirá ahí el fichero de la base de datos mientras el diario tenga otros nombres: "
                                "el cambio puede haberse deshecho ya por otro de ellos, y deshacerlo otra vez borraría lo "
                                "guardado después. Abra el fichero por el nombre que tiene junto a otro nombre de este diario, "
                                "tras borrar los demás nombres del diario, también este."))
                  .toStdString());
    EXPECT_FALSE(ui.messages.last().text.contains(QStringLiteral("deshará")));
    EXPECT_FALSE(QFileInfo::exists(primero));
    EXPECT_EQ(filesIn(QStringLiteral("W")), (QStringList{QStringLiteral("inicio.mcr"), QStringLiteral("q.mcr-journal")}));

    ASSERT_TRUE(QFile::rename(copia, primero));
    const AppError rechazo = errorOf([&] { gobjConexion->openConnection(primero); });
    EXPECT_EQ(rechazo.description().toStdString(),
              rechazoPorDiarioConOtrosNombres(primero, QStringLiteral(", quizá en otra carpeta"), QStringLiteral("No se ha abierto."))
                  .toStdString());
    EXPECT_EQ(TempFolder::read(primero), bytes);
    EXPECT_EQ(TempFolder::read(primero + kDiario), diarioBytes);
    EXPECT_EQ(TempFolder::read(copia + kDiario), diarioBytes);
}

// Wherever a journal keeps a new file from a name, what the refusal advises: that opening the
// file undoes the change only of a journal with one name, and never, of a backup's, to delete
// it; a journal with other names is told so.
struct JuntoAlDiario
{
    Rol rol;
    bool ficheroAqui;
    bool otrosNombres;
};

std::string nombreDe(const JuntoAlDiario& caso)
{
    return std::string(caso.rol == Rol::Database ? "Database" : "Backup") + (caso.ficheroAqui ? "WithItsFile" : "WithoutItsFile")
           + (caso.otrosNombres ? "AndAJournalWithOtherNames" : "");
}

void PrintTo(const JuntoAlDiario& caso, std::ostream* os)
{
    *os << nombreDe(caso);
}

class JuntoAlDiarioTest : public BBDDFicheroTest, public ::testing::WithParamInterface<JuntoAlDiario>
{
};

TEST_P(JuntoAlDiarioTest, SaysTheOpenUndoesTheChangeOnlyOfAJournalWithOneNameAndNeverToDeleteIt)
{
    const JuntoAlDiario& caso = GetParam();
    const QString nombre = folder.path(QStringLiteral("copia/copia.mcr"));
    if (caso.ficheroAqui)
        makeDatabase(nombre, {QStringLiteral("9999")});
    const QString diario = folder.write(QStringLiteral("copia/copia.mcr-journal"), "diario de un cambio");
    const QString otroDiario = folder.path(QStringLiteral("datos/otro-journal"));
    if (caso.otrosNombres)
        enlazar(Enlace::Duro, diario, otroDiario);

    const AppError rechazo = errorOf([&] { platform::DatabaseFile(nombre).refuseNewFileBesideJournal(caso.rol); });

    const QString texto = rechazo.description();
    EXPECT_EQ(rechazo.number(), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(texto.contains(QStringLiteral("deshará el cambio")), caso.rol == Rol::Database && !caso.otrosNombres)
        << texto.toStdString();
    EXPECT_EQ(texto.contains(QStringLiteral("tiene también otros nombres (enlaces duros), quizá en otra carpeta")),
              caso.otrosNombres)
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("borre ese diario"))) << texto.toStdString();
    if (caso.rol == Rol::Backup) {
        EXPECT_TRUE(texto.contains(QStringLiteral("No borre el diario"))) << texto.toStdString();
    }
    EXPECT_EQ(TempFolder::read(diario), QByteArray("diario de un cambio"));
    EXPECT_EQ(QFileInfo::exists(nombre), caso.ficheroAqui);
}

std::vector<JuntoAlDiario> juntoAlDiario()
{
    std::vector<JuntoAlDiario> casos;
    for (const Rol rol : {Rol::Database, Rol::Backup})
        for (const bool ficheroAqui : {false, true})
            for (const bool otrosNombres : {false, true})
                casos.push_back({rol, ficheroAqui, otrosNombres});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Diarios, JuntoAlDiarioTest, ::testing::ValuesIn(juntoAlDiario()),
                         [](const ::testing::TestParamInfo<JuntoAlDiario>& info) { return nombreDe(info.param); });

} // namespace
