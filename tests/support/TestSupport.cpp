/*
 * Holds what tests share: temporary files, scoped objects that change something and put it back
 * when they go, changes to file times and metadata, simulated keystrokes, and the refusal texts
 * expected from the program. Scoped hooks and scripted dialogs are reset to none, not to what was
 * there before, so objects of those kinds do not nest. Helpers that use ASSERT_ merely return on
 * failure, and their caller carries on unless it checks for a fatal failure. The text functions
 * are joined end to end, so their leading spaces and line breaks count.
 */
#include "support/TestSupport.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/LectorLineas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        qFatal("Cannot create a temporary folder");
}

QString TempFolder::path(const QString& name) const
{
    // An empty name gives the folder itself, not a path inside it.
    return name.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(name);
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = path(name);
    // Creates the missing folders first, so a name may hold subfolders, as in "a/b.txt".
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("Cannot write a test file");
    return file;
}

QByteArray TempFolder::read(const QString& path)
{
    QFile in(path);
    // A file that cannot be opened gives the same empty result as an empty one; a test that must
    // tell them apart has to check existence itself.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

namespace {

// Sets or clears the file's immutable flag; false where the file system or the user cannot.
bool setImmutable(const QString& path, bool on)
{
    // Read access is enough for the flag ioctls, and it still works on a read-only file;
    // O_NONBLOCK keeps the open from waiting on a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read, changed in one bit and written back, so the file's other attributes
        // stay as they were.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

UndeletableFile::UndeletableFile(const QString& path)
    : m_path(path)
{
    m_immutable = setImmutable(m_path, true);
    // A read-only folder does not stop root, so for root without the immutable flag nothing is
    // tried and active() stays false.
    if (m_immutable || geteuid() == 0)
        return;
    // Deleting a file writes to its folder, not to the file, so it is the folder that loses its
    // write permission.
    m_folderLocked = QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

UndeletableFile::~UndeletableFile()
{
    if (m_immutable)
        setImmutable(m_path, false);
    if (m_folderLocked)
        QFile::setPermissions(QFileInfo(m_path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

WriteProtectedFile::WriteProtectedFile(const QString& path)
    : m_path(path)
    , m_permissions(QFile::permissions(path))
{
    // Permissions go first: once the file is immutable, a chmod on it is refused.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (geteuid() == 0)
        m_immutable = setImmutable(m_path, true);
}

WriteProtectedFile::~WriteProtectedFile()
{
    // The reverse of the constructor's order: the immutable flag must go before the permissions
    // can be put back.
    if (m_immutable)
        setImmutable(m_path, false);
    QFile::setPermissions(m_path, m_permissions);
}

bool WriteProtectedFile::active() const
{
    // Tries the real thing instead of trusting the flags. Without O_TRUNC or O_CREAT the attempt
    // changes nothing in the file; any failure to open counts as protected, a missing file
    // included.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

ScopedRegistry::ScopedRegistry()
    : m_previous(qgetenv("QUELMAR_REGISTRY"))
{
    qputenv("QUELMAR_REGISTRY", filePath().toLocal8Bit());
}

ScopedRegistry::~ScopedRegistry()
{
    qputenv("QUELMAR_REGISTRY", m_previous);
}

ScopedScriptedUi::ScopedScriptedUi()
{
    Messages::install(&messages);
    FileChooser::install(&files);
}

ScopedScriptedUi::~ScopedScriptedUi()
{
    // This body runs before the members are destroyed, so the scripted objects are uninstalled
    // while they still exist.
    Messages::install(nullptr);
    FileChooser::install(nullptr);
}

QByteArray ansi(const QString& text)
{
    return CodePage::toWindows1252(text);
}

namespace {

// Runs `paso` on the file at `nombre` until its change time is no longer the one `antes` holds: a
// clock that ticks coarsely may date a step as the change before it.
void hastaQueSeMuevaElTiempoDeCambio(const QByteArray& nombre, const struct stat& antes, const std::function<void()>& paso)
{
    // Seconds and nanoseconds are both compared, as two changes within one second differ only in
    // the latter.
    const auto movido = [&antes](const struct stat& ahora) {
        return ahora.st_ctim.tv_sec != antes.st_ctim.tv_sec || ahora.st_ctim.tv_nsec != antes.st_ctim.tv_nsec;
    };
    QElapsedTimer reloj;
    reloj.start();
    // Starts from a copy of the old state, which counts as not moved, so the step runs at least
    // once.
    for (struct stat despues = antes; !movido(despues);) {
        // Gives up after ten seconds, so a file system whose change time never moves fails the
        // test instead of hanging it.
        ASSERT_LT(reloj.elapsed(), 10000) << "the change time of " << nombre.toStdString() << " does not move";
        paso();
        // An ASSERT_ inside the step returns only from the step; without this check the loop would
        // repeat a failed step until the time ran out.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(::stat(nombre.constData(), &despues), 0);
    }
}

} // namespace

void reescribirFechado(const QString& ruta, const QByteArray& bytes, int segundos)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat antes {};
    ASSERT_EQ(::stat(nombre.constData(), &antes), 0);
    // Taken before the rewrite, so every round sets the same dates. With a modification time of
    // 100.5 s, `segundos` 2 gives 102.5 and 0 gives 100.5 again; the access time is kept.
    timespec fechas[2] = {antes.st_atim, antes.st_mtim};
    fechas[1].tv_sec += segundos;
    hastaQueSeMuevaElTiempoDeCambio(nombre, antes, [&] {
        {
            QFile fichero(ruta);
            // WriteOnly truncates the existing file and keeps its inode, so its other hard links
            // see the new bytes too.
            ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
            ASSERT_EQ(fichero.write(bytes), bytes.size());
        }
        // The block above has closed the file by now; bytes flushed after this call would date it
        // anew. The call sets access and modification times only: the change time follows the
        // system clock, which is what the loop waits for.
        ASSERT_EQ(::utimensat(AT_FDCWD, nombre.constData(), fechas, 0), 0);
    });
}

std::string nombreMetadatos(Metadatos cambio)
{
    switch (cambio) {
    case Metadatos::Permisos: return "chmod";
    case Metadatos::Enlace: return "link";
    case Metadatos::Acceso: return "access_time_set";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

void cambiarMetadatos(const QString& ruta, Metadatos cambio)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const QByteArray enlace = nombre + ".enlace";
    struct stat antes {};
    ASSERT_EQ(::stat(nombre.constData(), &antes), 0);
    hastaQueSeMuevaElTiempoDeCambio(nombre, antes, [&] {
        switch (cambio) {
        case Metadatos::Permisos:
            // Flips the group's write bit, 0644 to 0664 for instance. It starts from the mode read
            // before the loop, so a repeat sets that same mode instead of flipping it back, and
            // chmod still moves the change time.
            ASSERT_EQ(::chmod(nombre.constData(), (antes.st_mode & 07777) ^ S_IWGRP), 0);
            break;
        case Metadatos::Enlace:
            ::unlink(enlace.constData());
            // The name from an earlier round is removed just above, or link() would fail with
            // EEXIST. The last one made stays beside the file, as "<name>.enlace".
            ASSERT_EQ(::link(nombre.constData(), enlace.constData()), 0);
            break;
        case Metadatos::Acceso: {
            // UTIME_OMIT leaves the modification time alone, so only the access time is set.
            const timespec fechas[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
            ASSERT_EQ(::utimensat(AT_FDCWD, nombre.constData(), fechas, 0), 0);
            break;
        }
        }
    });
}

std::vector<FicheroIlegible> ficherosIlegibles(const QString& legible)
{
    std::vector<FicheroIlegible> ficheros;
    const QString memoria = QStringLiteral("/proc/self/mem");
    // Added only where it can be opened, so the list holds three cases or two.
    if (QFile(memoria).open(QIODevice::ReadOnly))
        ficheros.push_back({memoria, 0, 0, QStringLiteral("Error de E/S en el dispositivo.")});
    ficheros.push_back({legible, EACCES, 0, QStringLiteral("No tiene permiso.")});
    // The same file as the case before, but here the open succeeds and it is the fingerprint that
    // fails.
    ficheros.push_back({legible, 0, EACCES, QStringLiteral("No tiene permiso.")});
    return ficheros;
}

LecturaQueFalla::LecturaQueFalla(const FicheroIlegible& caso)
{
    // Both settings are static, so they reach every reader and fingerprint in the process, not
    // just those of the case's file.
    LectorLineas::setFalloAperturaParaPruebas(caso.falloApertura);
    platform::setFingerprintFailureForTests(caso.falloHuella);
}

LecturaQueFalla::~LecturaQueFalla()
{
    LectorLineas::setFalloAperturaParaPruebas(0);
    platform::setFingerprintFailureForTests(0);
}

AntesDeMirar::AntesDeMirar(std::function<void(qint64)> antes)
{
    LectorLineas::setAntesDeMirarParaPruebas(std::move(antes));
}

AntesDeMirar::~AntesDeMirar()
{
    LectorLineas::setAntesDeMirarParaPruebas({});
}

AppError errorOf(const std::function<void()>& action)
{
    try {
        // Only AppError is caught; any other exception goes on to the test.
        action();
    } catch (const AppError& error) {
        return error;
    }
    return AppError(0, QStringLiteral("<nothing raised>"), QString());
}

void pulsarControl(QWidget* widget, int letra)
{
    // Control characters number the letters from 1: for Ctrl+C, Key_C - Key_A + 1 = 3, "\x03".
    // Only Key_A to Key_Z give a meaningful result.
    const QString control(QChar(letra - Qt::Key_A + 1));
    QKeyEvent press(QEvent::KeyPress, letra, Qt::ControlModifier, control);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, letra, Qt::ControlModifier, control);
    QApplication::sendEvent(widget, &release);
}

void teclear(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The loop goes by UTF-16 unit: "a" (97) is clicked as a key, "é" (233) goes below as
        // text, and a character outside the basic plane would arrive as two halves.
        if (c.unicode() < 128) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void comoOtroUsuario(const std::function<bool()>& comprobar)
{
    // The child is this test program started afresh up to this check, not a fork of a process
    // that holds threads, locks and open databases.
    const std::string estilo = GTEST_FLAG_GET(death_test_style);
    // In this style the child runs the test again from its start, so whatever the test does before
    // this call happens in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Puts the style back however the function is left, so later death tests keep their own.
    const auto restaurar = qScopeGuard([&estilo] { GTEST_FLAG_SET(death_test_style, estilo); });
    // The statement runs in the child, and the parent only sees its exit code: 0 when the check
    // holds, 1 when it does not, 2 when the drop to another user failed. Groups and group id are
    // dropped before the user id, since without root they could no longer be changed. _Exit ends
    // the child without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                                     || ::setresuid(65534, 65534, 65534) != 0))
                std::_Exit(2);
            std::_Exit(comprobar() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

QString parrafoConservarCualquiera()
{
    return QStringLiteral("Junto a otro de sus nombres, quizá en otra carpeta (una instantánea o una copia de seguridad hecha "
                          "con enlaces duros), puede esperar el diario de un cambio interrumpido: un fichero con ese nombre "
                          "terminado en \"-journal\". Solo abriendo el fichero por ese nombre se termina o se deshace el "
                          "cambio: conserve ese nombre y borre los demás, también este. Si ninguno tiene diario, conserve "
                          "uno cualquiera y borre los demás.");
}

QString parrafoConservarEste(const QString& abierto)
{
    return QStringLiteral("Junto a este nombre está el diario de un cambio interrumpido ('") + abierto
           + QStringLiteral("-journal'): conserve solo este nombre y borre los demás, y el cambio se deshará al abrirlo.");
}

QString diarioConOtrosNombres(const QString& nombres)
{
    // `nombres` is joined straight after the parenthesis, so it must bring its own comma or space.
    return QStringLiteral(" Ese diario tiene también otros nombres (enlaces duros)") + nombres
           + QStringLiteral(": bórrelos también y conserve solo el que está junto al nombre conservado. Mientras los tenga, "
                            "el fichero no se abre: el cambio se desharía por un nombre, y por los demás se desharía otra "
                            "vez más tarde, sobre lo que se haya guardado entretanto.");
}

QString avisoSinCopia()
{
    // Starts with a space because it follows a finished sentence in the refusal.
    return QStringLiteral(" No ponga en su lugar una copia del fichero: se quedaría con el cambio a medias.");
}

QString avisoCopiaSinDiario()
{
    return QStringLiteral(" Si no puede borrar los demás nombres (un sistema de ficheros por capas cuenta también los de la "
                          "capa inferior) y ninguno tiene diario, copie el fichero y ponga la copia en su lugar, con este "
                          "mismo nombre.");
}

QString rechazoPorOtrosNombres(const QString& fichero, const QString& noHecho)
{
    struct statfs sistema {};
    // When statfs fails, the file counts as not layered and the text forbids a copy.
    const bool porCapas = ::statfs(QFile::encodeName(fichero).constData(), &sistema) == 0
                          && static_cast<unsigned long>(sistema.f_type) == OVERLAYFS_SUPER_MAGIC;
    return rechazoPorOtrosNombres(fichero, noHecho, parrafoConservarCualquiera(),
                                  porCapas ? avisoCopiaSinDiario() : avisoSinCopia());
}

QString rechazoPorDiarioConOtrosNombres(const QString& fichero, const QString& nombres, const QString& noHecho,
                                        const QString& copia)
{
    // `fichero` appears twice, as the database's name and, with "-journal" added, as the
    // journal's; an empty `copia` adds nothing before the line break.
    return QStringLiteral("Junto al fichero de la base de datos\r\n'") + fichero
           + QStringLiteral("'\r\nestá el diario de un cambio interrumpido ('") + fichero
           + QStringLiteral("-journal'), que tiene también otros nombres (enlaces duros)") + nombres
           + QStringLiteral(". Al abrir el fichero, el cambio se desharía y el diario se borraría con este nombre, pero no "
                            "con los demás: junto a otro nombre del fichero, volvería a deshacer el cambio más tarde, sobre "
                            "lo que se haya guardado entretanto. Borre los demás nombres del diario y conserve solo este, y "
                            "el cambio se deshará al abrirlo.")
           + copia + QStringLiteral("\r\n") + noHecho;
}

QString rechazoPorOtrosNombres(const QString& fichero, const QString& noHecho, const QString& conservar, const QString& copia)
{
    // Fixed order: the file, the danger, which name to keep, the symbolic link advice, the word on
    // copies and, on its own line, `noHecho`.
    return QStringLiteral("El fichero de la base de datos\r\n'") + fichero
           + QStringLiteral("'\r\ntiene otros nombres (enlaces duros). Un cambio que se interrumpa bajo uno de sus nombres no "
                            "se deshace al abrirlo con otro, sino después, sobre lo que se haya guardado entretanto.\r\n")
           + conservar
           + QStringLiteral(" Para llegar al fichero desde otra carpeta, use un enlace simbólico que lleve al nombre "
                            "conservado, no que lo sustituya.")
           + copia + QStringLiteral("\r\n") + noHecho;
}

QString baseFueraDeSuNombre(const QString& fichero, const QString& noHecho)
{
    // Here `noHecho` goes before the closing advice, not at the end as in the refusals.
    return QStringLiteral("El fichero de la base de datos no está en su nombre:\r\n'") + fichero + QStringLiteral("'\r\n")
           + noHecho
           + QStringLiteral("\r\nEl programa sigue sin base de datos: vuelva a poner el fichero con ese nombre y después "
                            "cambie de usuario o salga del programa y vuelva a entrar.");
}

QString rechazoPorMovida(const QString& fichero, const QString& noHecho)
{
    return QStringLiteral("El fichero de la base de datos se ha sustituido o movido mientras estaba abierto:\r\n'") + fichero
           + QStringLiteral("'\r\nCierre el programa y vuelva a iniciarlo.\r\n") + noHecho;
}
