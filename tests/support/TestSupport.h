#pragma once

#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/ScriptedMessages.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

// A temporary folder that lives as long as the test; files are written with the exact bytes given.
class TempFolder
{
public:
    TempFolder();
    QString path(const QString& name = {}) const;
    QString write(const QString& name, const QByteArray& bytes) const;
    static QByteArray read(const QString& path);

private:
    QTemporaryDir m_dir;
};

// Points the registry store at a file in a temporary folder for the life of the object, and
// puts the previous store back afterwards.
class ScopedRegistry
{
public:
    ScopedRegistry();
    ~ScopedRegistry();
    QString filePath() const { return m_folder.path(QStringLiteral("registry.ini")); }

private:
    TempFolder m_folder;
    QByteArray m_previous;
};

// Keeps a file from being deleted, root included, for the life of the object: the file is made
// immutable where the file system and the user allow it, otherwise its folder read-only (which
// does not stop root). active() is false when neither holds here; the caller then skips.
class UndeletableFile
{
public:
    explicit UndeletableFile(const QString& path);
    ~UndeletableFile();
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;
    bool active() const { return m_immutable || m_folderLocked; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_folderLocked = false;
};

// Keeps this process from opening a file for writing, root included, for the life of the
// object: the file is made read-only, and immutable when the tests run as root (whom
// permissions do not stop). active() is false when the file can still be opened for writing
// here; the caller then skips.
class WriteProtectedFile
{
public:
    explicit WriteProtectedFile(const QString& path);
    ~WriteProtectedFile();
    WriteProtectedFile(const WriteProtectedFile&) = delete;
    WriteProtectedFile& operator=(const WriteProtectedFile&) = delete;
    bool active() const;

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
};

// Scripted message boxes and file dialogs installed for the life of the object.
class ScopedScriptedUi
{
public:
    ScopedScriptedUi();
    ~ScopedScriptedUi();
    ScriptedMessages messages;
    ScriptedFileChooser files;
};

class QWidget;

// Types a text into a widget as a user would, key by key; characters that Qt Test has no key for
// (accented letters) arrive as key presses carrying the character.
void teclear(QWidget* widget, const QString& text);

// Presses Ctrl with a letter key (Qt::Key_A … Qt::Key_Z) as the desktop delivers it: the event
// carries the control character (Ctrl+A "\x01"), not the letter that Qt Test would put there.
void pulsarControl(QWidget* widget, int letra);

// Windows-1252 bytes of a text, for fixtures written in the test's source.
QByteArray ansi(const QString& text);

// Runs the check as a user other than root (whom permissions do not stop): in a child process,
// this test program started again and run up to the check, that drops to "nobody" when the tests
// run as root. Fails the test unless the check holds there.
void comoOtroUsuario(const std::function<bool()>& comprobar);

// Rewrites the file where it is (the same file, as an editor that saves in place leaves it) and
// dates it `segundos` after its modification time before the rewrite (0: that very time, to the
// nanosecond). Its change time moves, as it does for another program's rewrite a moment later:
// where the file system's clock ticks coarsely, the rewrite is made again until it has.
void reescribirFechado(const QString& ruta, const QByteArray& bytes, int segundos);

// A change of a file's metadata alone, which moves its change time and touches no byte: its
// permissions changed (chmod), a second name made for it beside it (link), its access time set
// (touch -a).
enum class Metadatos { Permisos, Enlace, Acceso };
inline constexpr Metadatos kCambiosDeMetadatos[] = {Metadatos::Permisos, Metadatos::Enlace, Metadatos::Acceso};
std::string nombreMetadatos(Metadatos cambio);
// Makes the change to the file at `ruta`, again until its change time has moved (see
// reescribirFechado).
void cambiarMetadatos(const QString& ruta, Metadatos cambio);

// A file that an import cannot read, and what it is told: "No se puede leer el fichero X: motivo".
struct FicheroIlegible
{
    QString fichero;
    int falloApertura = 0; // the error its open meets (LecturaQueFalla); 0: none
    int falloHuella = 0;   // the error every fingerprint meets while it is read (LecturaQueFalla); 0: none
    QString motivo;

    QString texto() const { return QStringLiteral("No se puede leer el fichero ") + fichero + QStringLiteral(": ") + motivo; }
};
// The process's own memory, read where nothing is mapped (an I/O error), when it can be opened
// here; and `legible` while it cannot be opened, and while no fingerprint can be taken (no
// permission, which does not stop root).
std::vector<FicheroIlegible> ficherosIlegibles(const QString& legible);
// While it lives, the open of a file to be read by lines (LectorLineas::abrir), and every
// fingerprint of a file, fail with the errors of the case (0: they do not fail).
class LecturaQueFalla
{
public:
    explicit LecturaQueFalla(const FicheroIlegible& caso);
    ~LecturaQueFalla();
    LecturaQueFalla(const LecturaQueFalla&) = delete;
    LecturaQueFalla& operator=(const LecturaQueFalla&) = delete;
};

// While it lives, the first look of every reader of lines (LectorLineas::primeraMirada) runs
// `antes` before each block it reads, with where the block begins: a change made there is made
// while the file is looked at, ahead of what the look has read.
class AntesDeMirar
{
public:
    explicit AntesDeMirar(std::function<void(qint64 inicio)> antes);
    ~AntesDeMirar();
    AntesDeMirar(const AntesDeMirar&) = delete;
    AntesDeMirar& operator=(const AntesDeMirar&) = delete;
};

// The AppError that the action raises; number 0 and source "<nothing raised>" when it raises none.
AppError errorOf(const std::function<void()>& action);

// What a change to the database file at `fichero` is told when it is refused: the file had
// another hard link (`conservar`: the paragraph that says which name to keep; `copia`: what it
// says of a copy put in the file's place), or it was moved while open. Each ends with `noHecho`,
// what was not done. Without `conservar` and `copia`: no name of it with a "-journal" beside it,
// and none near; a copy is offered where the file lies on a layered file system, as there the
// other names may be out of reach, and forbidden elsewhere.
QString parrafoConservarCualquiera();
// The name to keep, beside which the journal lies: the one opened (`abierto`).
QString parrafoConservarEste(const QString& abierto);
// What follows the name to keep when its journal has other names too: `nombres` says which
// (", quizá en otra carpeta" where none lies beside it).
QString diarioConOtrosNombres(const QString& nombres);
QString avisoSinCopia();
// A copy offered on a layered file system with no journal near.
QString avisoCopiaSinDiario();
QString rechazoPorOtrosNombres(const QString& fichero, const QString& noHecho);
QString rechazoPorOtrosNombres(const QString& fichero, const QString& noHecho, const QString& conservar, const QString& copia);
// The open of the database file at `fichero` refused because the journal beside it has other
// names (`nombres` as above); `copia`, what a layered file system adds.
QString rechazoPorDiarioConOtrosNombres(const QString& fichero, const QString& nombres, const QString& noHecho,
                                        const QString& copia = {});
QString rechazoPorMovida(const QString& fichero, const QString& noHecho);
// What a compaction, a repair or a backup tells when the database file is not at its name
// `fichero`: the program goes on without a database.
QString baseFueraDeSuNombre(const QString& fichero, const QString& noHecho);
