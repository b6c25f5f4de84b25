#include "BloqueoPrueba.h"

#include "bankfile/export/FicheroBanco.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entradas(const TempFolder& carpeta)
{
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FicheroBanco, AWrittenFileAppearsOnlyWhenClosedAndReplacesTheOldOne)
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(QStringLiteral("envio.txt"), QByteArray("viejo\r\n"));
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    EXPECT_NE(fichero.mintNumFichero(), 0);
    fichero.EscribirRegistro(QStringLiteral("Peña"));
    fichero.EscribirRegistro(QStringLiteral("€ Ł"));
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("viejo\r\n"));
    fichero.Cerrar_Fichero();
    EXPECT_EQ(fichero.mintNumFichero(), 0);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("Pe\xF1" "a\r\n\x80  \r\n"));
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("envio.txt")});
}

TEST(FicheroBanco, ADiscardedOrFailedWriteLeavesTheTargetAndNoTemporary)
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(QStringLiteral("envio.txt"), QByteArray("viejo\r\n"));
    {
        FicheroBanco fichero;
        ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
        fichero.EscribirRegistro(QStringLiteral("nuevo"));
        fichero.Descartar_Fichero();
    }
    {
        FicheroBanco fichero;
        ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
        fichero.EscribirRegistro(QStringLiteral("nuevo"));
    }
    FicheroBanco::setLimiteBytesParaPruebas(100);
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    const AppError error = errorOf([&] {
        for (int i = 0; i < 10; ++i)
            fichero.EscribirRegistro(QString(72, u'x'));
        fichero.Cerrar_Fichero();
    });
    FicheroBanco::setLimiteBytesParaPruebas(0);
    EXPECT_EQ(error.number(), ErrorNumber::DiskFull);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("viejo\r\n"));
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("envio.txt")});
}

TEST(FicheroBanco, WritingRefusedWhereNoFileCanBeMade)
{
    TempFolder carpeta;
    QDir(carpeta.path()).mkdir(QStringLiteral("carpeta"));
    FicheroBanco fichero;
    EXPECT_FALSE(fichero.Abrir_Fichero_log(carpeta.path(QStringLiteral("carpeta"))));
    EXPECT_FALSE(fichero.Abrir_Fichero_log(carpeta.path(QStringLiteral("falta/envio.txt"))));
    EXPECT_EQ(errorOf([&] { fichero.EscribirRegistro(QStringLiteral("x")); }).number(), 52);
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("falta"))));
}

TEST(FicheroBanco, ReadsEveryKindOfLineEnd)
{
    ScopedScriptedUi ui;
    TempFolder carpeta;
    // CR-ended lines before an LF-ended one in the same block, and an empty line between two CRs.
    const QString ruta =
        carpeta.write(QStringLiteral("banco.txt"), QByteArray("uno\r\ndos\nPe\xF1" "a\rseis\r\rsiete\ncuatro"));
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero(ruta));
    QStringList lineas;
    QString linea;
    while (fichero.LeerLinea(linea))
        lineas << linea;
    EXPECT_EQ(lineas, QStringList({"uno", "dos", QStringLiteral("Peña"), "seis", "", "siete", "cuatro"}));
    fichero.Cerrar_Fichero();
    EXPECT_FALSE(fichero.LeerLinea(linea));

    EXPECT_FALSE(fichero.Abrir_Fichero(carpeta.path(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(fichero.Abrir_Fichero(carpeta.path()));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

mode_t permisos(const QString& ruta)
{
    struct stat datos {};
    EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &datos), 0) << ruta.toStdString();
    return datos.st_mode & 0777;
}

TEST(FicheroBanco, WrittenFilesFollowTheUmask)
{
    TempFolder carpeta;
    for (const mode_t mascara : {mode_t{077}, mode_t{022}}) {
        const QString ruta = carpeta.path(QStringLiteral("envio%1.txt").arg(mascara));
        const mode_t antes = ::umask(mascara);
        FicheroBanco fichero;
        const bool abierto = fichero.Abrir_Fichero_log(ruta);
        ::umask(antes);
        ASSERT_TRUE(abierto);
        EXPECT_TRUE(QFileInfo(fichero.rutaTemporal()).fileName().startsWith(FicheroBanco::prefijoTemporal()));
        EXPECT_EQ(permisos(fichero.rutaTemporal()), 0666 & ~mascara);
        fichero.EscribirRegistro(QStringLiteral("x"));
        fichero.Cerrar_Fichero();
        EXPECT_EQ(permisos(ruta), 0666 & ~mascara);
    }
}

TEST(FicheroBanco, OnlyItsOwnLeftoverTemporaryFilesAreRemoved)
{
    TempFolder carpeta;
    TempFolder fuera;
    const QString prefijo = FicheroBanco::prefijoTemporal();
    const QString ajeno = fuera.write(QStringLiteral("ajeno.txt"), "de otro");
    carpeta.write(prefijo + QStringLiteral("envio.txt.aB3xYz"), QByteArray(1000, 'x'));
    carpeta.write(prefijo + QStringLiteral("hist.txt.Qq1234"), "");
    carpeta.write(QStringLiteral("envio.txt"), "enviado");
    carpeta.write(QStringLiteral(".envio.txt.abcdef"), "oculto de otro");
    carpeta.write(QStringLiteral("x") + prefijo, "parecido");
    QDir(carpeta.path()).mkdir(prefijo + QStringLiteral("carpeta"));
    QFile::link(ajeno, carpeta.path(prefijo + QStringLiteral("enlace")));

    const QStringList borrados = FicheroBanco::BorrarTemporales(carpeta.path());
    EXPECT_EQ(borrados.size(), 2) << borrados.join(u',').toStdString();
    EXPECT_EQ(entradas(carpeta), QStringList({QStringLiteral(".envio.txt.abcdef"), prefijo + QStringLiteral("enlace"),
                                              QStringLiteral("envio.txt"), QStringLiteral("x") + prefijo}));
    EXPECT_TRUE(QFileInfo(carpeta.path(prefijo + QStringLiteral("carpeta"))).isDir());
    EXPECT_EQ(TempFolder::read(ajeno), QByteArray("de otro"));
    EXPECT_TRUE(FicheroBanco::BorrarTemporales(carpeta.path(QStringLiteral("falta"))).isEmpty());
}

// The sweep knows the program's temporary files by the exact shape of the names it gives them
// (the prefix, at most 100 characters of the target's name, a dot, six letters or digits): a
// file whose name only begins with the prefix, or nearly has that shape, is a user's and stays.
struct CasoNombre
{
    const char* caso;
    QString nombre;
    bool blnBarrido;
};

void PrintTo(const CasoNombre& caso, std::ostream* os)
{
    *os << caso.caso;
}

class NombresTemporales : public ::testing::TestWithParam<CasoNombre>
{
};

TEST_P(NombresTemporales, OnlyTheExactShapeOfTheProgramsNamesIsSwept)
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(GetParam().nombre, "de alguien");
    const QStringList temporales = FicheroBanco::Temporales(carpeta.path());
    const QStringList barridos = FicheroBanco::BorrarTemporales(carpeta.path());
    if (GetParam().blnBarrido) {
        EXPECT_EQ(temporales, QStringList{ruta});
        EXPECT_EQ(barridos, QStringList{ruta});
        EXPECT_FALSE(QFileInfo::exists(ruta));
    } else {
        EXPECT_TRUE(temporales.isEmpty());
        EXPECT_TRUE(barridos.isEmpty());
        EXPECT_EQ(TempFolder::read(ruta), QByteArray("de alguien"));
    }
}

std::vector<CasoNombre> casosNombre()
{
    const QString p = FicheroBanco::prefijoTemporal();
    const QString cien(100, u'a');
    return {
        {"users_data_file", p + QStringLiteral("datos.txt"), false},
        {"the_prefix_alone", p, false},
        {"no_part_of_a_target", p + QStringLiteral(".aB3xYz"), false},
        {"five_letters_at_the_end", p + QStringLiteral("envio.err.aB3xY"), false},
        {"seven_letters_at_the_end", p + QStringLiteral("envio.err.aB3xYzz"), false},
        {"a_sign_at_the_end", p + QStringLiteral("envio.err.aB3-Yz"), false},
        {"an_accented_letter_at_the_end", p + QStringLiteral("envio.err.aB3xYñ"), false},
        {"a_line_end_after_it", p + QStringLiteral("envio.err.aB3xYz\n"), false},
        {"the_prefix_in_capitals", p.toUpper() + QStringLiteral("envio.err.aB3xYz"), false},
        {"a_target_part_too_long", p + cien + u'a' + QStringLiteral(".aB3xYz"), false},
        {"a_kept_file", FicheroBanco::prefijoGuardado() + QStringLiteral("envio.err.aB3xYz"), false},
        {"an_incidence_files", p + QStringLiteral("envio.err.aB3xYz"), true},
        {"a_target_without_extension", p + QStringLiteral("envio.Zz0099"), true},
        {"a_target_of_spaces_and_accents", p + QStringLiteral("pagos de marzo ñ.txt.Qq1234"), true},
        {"the_longest_target_part", p + cien + QStringLiteral(".Zz0099"), true},
    };
}

INSTANTIATE_TEST_SUITE_P(FicheroBanco, NombresTemporales, ::testing::ValuesIn(casosNombre()),
                         [](const auto& info) { return std::string(info.param.caso); });

// Every name the writer gives its temporary file has that shape: one left by a writer that died
// is swept, whatever its target's name.
TEST(FicheroBanco, EveryTemporaryFileTheWriterMakesIsKnownToTheSweep)
{
    TempFolder carpeta;
    for (const QString& destino : {QStringLiteral("envio.txt"), QStringLiteral("x"), QStringLiteral("pagos de marzo ñ.err"),
                                   QString(150, u'n') + QStringLiteral(".err"), QStringLiteral("a.b.c")}) {
        FicheroBanco fichero;
        ASSERT_TRUE(fichero.Abrir_Fichero_log(carpeta.path(destino)));
        fichero.EscribirRegistro(QStringLiteral("a medias"));
        fichero.Terminar_Fichero();
        const QString temporal = fichero.rutaTemporal();
        EXPECT_TRUE(FicheroBanco::esNombreTemporal(QFileInfo(temporal).fileName())) << temporal.toStdString();
        // The writer dies: its lock goes, its file stays.
        fichero.Soltar();
        EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path()), QStringList{temporal});
    }
    EXPECT_TRUE(entradas(carpeta).isEmpty());
}

// The data file an import reads is never swept, under whatever name it stands in the folder: one
// of the exact shape, or a second name (a hard link) of that shape. A leftover beside it goes.
TEST(FicheroBanco, TheSweepNeverTakesTheFileAnImportReads)
{
    TempFolder carpeta;
    const QString p = FicheroBanco::prefijoTemporal();
    const QString datos = carpeta.write(p + QStringLiteral("envio.txt.aB3xYz"), "datos");
    const QString muerto = carpeta.write(p + QStringLiteral("envio.err.MuErTo"), {});
    EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path(), datos), QStringList{muerto});
    EXPECT_EQ(TempFolder::read(datos), QByteArray("datos"));

    const QString otros = carpeta.write(QStringLiteral("otros.txt"), "otros datos");
    const QString enlace = carpeta.path(p + QStringLiteral("otros.err.Qq1234"));
    ASSERT_EQ(::link(QFile::encodeName(otros).constData(), QFile::encodeName(enlace).constData()), 0);
    EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path(), otros), QStringList{datos});
    EXPECT_EQ(TempFolder::read(enlace), QByteArray("otros datos"));
    // An import's file that is gone spares nothing else.
    EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path(), carpeta.path(QStringLiteral("falta.txt"))), QStringList{enlace});
    EXPECT_EQ(TempFolder::read(otros), QByteArray("otros datos"));
}

TEST(FicheroBanco, ReadsInBlocksAndGivesOfALongLineItsStartAndItsLength)
{
    ScopedScriptedUi ui;
    TempFolder carpeta;
    // A CR LF split between two blocks of the reader, lines longer than a block, an empty line.
    const QByteArray bytes = QByteArray(65535, 'A') + "\r\ndos\n" + QByteArray(200000, 'B') + "\r\r\nfin";
    const QString ruta = carpeta.write(QStringLiteral("banco.txt"), bytes);
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero(ruta));
    QList<std::pair<QString, qint64>> lineas;
    QString linea;
    qint64 longitud = -1;
    while (fichero.LeerLinea(linea, &longitud))
        lineas.append({linea, longitud});
    const QList<std::pair<QString, qint64>> esperadas = {
        {QString(FicheroBanco::kCaracteresLinea, u'A'), 65535},
        {QStringLiteral("dos"), 3},
        {QString(FicheroBanco::kCaracteresLinea, u'B'), 200000},
        {QString(), 0},
        {QStringLiteral("fin"), 3},
    };
    EXPECT_EQ(lineas, esperadas);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

} // namespace

namespace {

// Another program that holds a file's lock (flock): a child process locks the file, says so,
// and ends when the object goes; the lock is gone once its end has been waited for.
class OtroPrograma
{
public:
    explicit OtroPrograma(const QString& ruta)
    {
        const QByteArray nombre = QFile::encodeName(ruta);
        int listo[2];
        int sigue[2];
        if (::pipe(listo) != 0 || ::pipe(sigue) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only what is safe between fork and exit. Its end of the pipe it waits on is the
            // parent's alone, so that the parent's closing it ends the wait.
            ::close(listo[0]);
            ::close(sigue[1]);
            const int fd = ::open(nombre.constData(), O_RDONLY);
            char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            if (::write(listo[1], &c, 1) == 1) {
                while (::read(sigue[0], &c, 1) < 0 && errno == EINTR) {
                }
            }
            ::_exit(0);
        }
        ::close(listo[1]);
        ::close(sigue[0]);
        m_sigue = sigue[1];
        char c = '0';
        m_bloqueado = m_pid > 0 && ::read(listo[0], &c, 1) == 1 && c == '1';
        ::close(listo[0]);
    }
    ~OtroPrograma() { terminar(); }
    OtroPrograma(const OtroPrograma&) = delete;
    OtroPrograma& operator=(const OtroPrograma&) = delete;

    bool bloqueado() const { return m_bloqueado; }
    // Lets the child end and waits for it.
    void terminar()
    {
        if (m_sigue >= 0)
            ::close(m_sigue);
        m_sigue = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_sigue = -1;
    bool m_bloqueado = false;
};

// The sweep removes only what no live writer holds: a writer of this program, or of another
// program sharing the folder, keeps its temporary file; one whose writer died goes.
TEST(FicheroBanco, TheSweepSparesTemporaryFilesThatALiveWriterHolds)
{
    TempFolder carpeta;
    const QString prefijo = FicheroBanco::prefijoTemporal();
    FicheroBanco vivo;
    ASSERT_TRUE(vivo.Abrir_Fichero_log(carpeta.path(QStringLiteral("incidencias.err"))));
    vivo.EscribirRegistro(QStringLiteral("escribiendo"));
    const QString delVivo = vivo.rutaTemporal();
    EXPECT_TRUE(bloqueado(delVivo));

    // Another program's writer, finished but not yet placed, holds its file.
    const QString deOtro = carpeta.write(prefijo + QStringLiteral("envio.txt.OtRo12"), "de otro programa");
    OtroPrograma otro(deOtro);
    ASSERT_TRUE(otro.bloqueado());
    ASSERT_TRUE(bloqueado(deOtro));
    const QString muerto = carpeta.write(prefijo + QStringLiteral("envio.txt.MuErTo"), "de un programa que murió");

    EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path()), QStringList{muerto});
    EXPECT_TRUE(QFileInfo::exists(delVivo));
    EXPECT_EQ(TempFolder::read(deOtro), QByteArray("de otro programa"));

    vivo.Cerrar_Fichero();
    EXPECT_EQ(TempFolder::read(carpeta.path(QStringLiteral("incidencias.err"))), QByteArray("escribiendo\r\n"));
    otro.terminar();
    EXPECT_EQ(FicheroBanco::BorrarTemporales(carpeta.path()), QStringList{deOtro});
}

// The export's files are placed without replacing anything that stands at their names; only an
// incidence file or a log written again replaces its former self.
TEST(FicheroBanco, PlacingNeverReplacesAnotherFile)
{
    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("envio.txt"));
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    fichero.EscribirRegistro(QStringLiteral("nuevo"));
    fichero.Terminar_Fichero();
    const QString temporal = fichero.rutaTemporal();
    carpeta.write(QStringLiteral("envio.txt"), "de otro");

    const AppError error = errorOf([&] { fichero.Colocar_Fichero(); });
    EXPECT_EQ(error.number(), ErrorNumber::FileAlreadyExists);
    EXPECT_TRUE(error.description().contains(ruta));
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("de otro"));
    EXPECT_TRUE(bloqueado(temporal)); // still the writer's, to drop or keep

    // Left for the record that names it, still locked by whoever keeps it: no sweep takes it.
    const FicheroRetenido retenido = fichero.Soltar();
    EXPECT_TRUE(bloqueado(temporal));
    EXPECT_TRUE(FicheroBanco::BorrarTemporales(carpeta.path()).isEmpty());
    EXPECT_EQ(errorOf([&] { FicheroBanco::ColocarTemporal(temporal, ruta); }).number(), ErrorNumber::FileAlreadyExists);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("de otro"));
    EXPECT_EQ(TempFolder::read(temporal), QByteArray("nuevo\r\n"));

    // A symbolic link, even one that leads nowhere, is something standing there too.
    const QString enlace = carpeta.path(QStringLiteral("enlace.txt"));
    ASSERT_TRUE(QFile::link(carpeta.path(QStringLiteral("falta.txt")), enlace));
    EXPECT_EQ(errorOf([&] { FicheroBanco::ColocarTemporal(temporal, enlace); }).number(), ErrorNumber::FileAlreadyExists);
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("falta.txt"))));

    FicheroBanco::ColocarTemporal(temporal, carpeta.path(QStringLiteral("libre.txt")));
    EXPECT_EQ(TempFolder::read(carpeta.path(QStringLiteral("libre.txt"))), QByteArray("nuevo\r\n"));
    EXPECT_FALSE(QFileInfo::exists(temporal));

    FicheroBanco deNuevo;
    ASSERT_TRUE(deNuevo.Abrir_Fichero_log(ruta));
    deNuevo.EscribirRegistro(QStringLiteral("repetido"));
    deNuevo.Terminar_Fichero();
    deNuevo.Colocar_Fichero(true);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("repetido\r\n"));
}

// Where the file system cannot rename without replacing, a file is linked at its target and its
// temporary name removed after; only there is the caller told, just before the link, so that it
// can record that the file may be in place from then on. What the caller raises then stops the
// placing with nothing placed. A placement by rename costs the caller nothing.
struct Colocacion
{
    const char* nombre;
    bool porEnlace;
    bool falloAntes;  // the caller's recording before the link fails
    int avisos;       // how often the caller was told
    bool colocado;
};

class ColocarPorEnlace : public ::testing::TestWithParam<Colocacion>
{
protected:
    void TearDown() override { FicheroBanco::setColocarPorEnlaceParaPruebas({}); }
};

TEST_P(ColocarPorEnlace, TellsTheCallerJustBeforeTheLink)
{
    const Colocacion& caso = GetParam();
    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("envio.txt"));
    QStringList entreAmbos;
    if (caso.porEnlace)
        FicheroBanco::setColocarPorEnlaceParaPruebas([&](const QString&) { entreAmbos = entradas(carpeta); });
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    fichero.EscribirRegistro(QStringLiteral("nuevo"));
    fichero.Terminar_Fichero();
    const QString temporal = QFileInfo(fichero.rutaTemporal()).fileName();
    int avisos = 0;
    const auto antesDeEnlazar = [&] {
        ++avisos;
        EXPECT_EQ(entradas(carpeta), QStringList{temporal});
        if (caso.falloAntes)
            throw AppError(ErrorNumber::DatabaseInUse, QStringLiteral("prueba"), QStringLiteral("ocupada"));
    };
    const AppError error = errorOf([&] { fichero.Colocar_Fichero(false, antesDeEnlazar); });
    EXPECT_EQ(avisos, caso.avisos);
    if (!caso.colocado) {
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseInUse);
        EXPECT_EQ(entradas(carpeta), QStringList{temporal});
        return;
    }
    EXPECT_EQ(error.number(), 0) << error.description().toStdString();
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("envio.txt")});
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("nuevo\r\n"));
    if (caso.porEnlace) {
        // Between the link and the removal, the file stood under both names.
        EXPECT_EQ(entreAmbos, QStringList({temporal, QStringLiteral("envio.txt")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ColocarPorEnlace,
                         ::testing::Values(Colocacion{"ByRename", false, false, 0, true},
                                           Colocacion{"ByLink", true, false, 1, true},
                                           Colocacion{"ByLinkTheCallerFailsFirst", true, true, 1, false}),
                         [](const ::testing::TestParamInfo<Colocacion>& info) { return std::string(info.param.nombre); });

// A finished file that a record is to name takes its kept name, which no sweep of any program
// removes, not even once nothing holds its lock; only what reads the record removes it, and
// that removal never touches a file of another name.
TEST(FicheroBanco, AKeptFileOutlivesItsLockAndNoSweepTakesIt)
{
    TempFolder carpeta;
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(carpeta.path(QStringLiteral("envio.txt"))));
    fichero.EscribirRegistro(QStringLiteral("guardado"));
    fichero.Terminar_Fichero();
    const QString guardada = fichero.rutaGuardada();
    EXPECT_TRUE(QFileInfo(guardada).fileName().startsWith(FicheroBanco::prefijoGuardado()));
    EXPECT_FALSE(QFileInfo::exists(guardada));
    fichero.Guardar_Fichero();
    EXPECT_EQ(fichero.rutaTemporal(), guardada);
    EXPECT_EQ(entradas(carpeta), QStringList{QFileInfo(guardada).fileName()});
    EXPECT_TRUE(bloqueado(guardada));
    fichero.Soltar();
    EXPECT_FALSE(bloqueado(guardada));
    EXPECT_TRUE(FicheroBanco::BorrarTemporales(carpeta.path()).isEmpty());
    EXPECT_EQ(TempFolder::read(guardada), QByteArray("guardado\r\n"));

    const QString otro = carpeta.write(QStringLiteral("otro.txt"), "de otro");
    EXPECT_TRUE(FicheroBanco::BorrarGuardado(otro));
    EXPECT_EQ(TempFolder::read(otro), QByteArray("de otro"));
    EXPECT_TRUE(FicheroBanco::BorrarGuardado(guardada));
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("otro.txt")});
    EXPECT_TRUE(FicheroBanco::BorrarGuardado(guardada));
}

} // namespace
