// The engine's failures as the program's errors: the numbers callers test, told in Spanish.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/DatabaseErrors.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <linux/magic.h>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace platform {

namespace {

long numberFor(int extended, int systemErrno, const QString& message)
{
    switch (extended & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            return ErrorNumber::DuplicateKey;
        return ErrorNumber::DatabaseGeneric;
    case SQLITE_FULL:
        return ErrorNumber::DatabaseDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorNumber::DatabaseInUse;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorNumber::NotADatabase;
    case SQLITE_IOERR:
        if (systemErrno == ENOSPC)
            return ErrorNumber::DatabaseDiskFull;
        return ErrorNumber::DatabaseGeneric;
    case SQLITE_ERROR:
        // Errors raised inside SQL functions (the export) keep only the engine's text.
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
            return ErrorNumber::DatabaseDiskFull;
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY))
            || message == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED)))
            return ErrorNumber::DatabaseInUse;
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)))
            return ErrorNumber::NotADatabase;
        return ErrorNumber::DatabaseGeneric;
    default:
        return ErrorNumber::DatabaseGeneric;
    }
}

// A write refused because the database's file, or its folder, where every change writes its
// journal beside the file, cannot be written; "" for another failure.
QString readOnlyMessage(sqlite3* db, int extended)
{
    const int primary = extended & 0xFF;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN)
        return {};
    const char* name = sqlite3_db_filename(db, "main");
    if (!name || !*name)
        return {};
    const QFileInfo file(QString::fromUtf8(name));
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("No se puede escribir en la carpeta de la base de datos:\r\n'") + folder
               + QStringLiteral("'\r\nCada cambio escribe su diario junto al fichero de la base de datos: se necesita "
                                "permiso de escritura en esa carpeta.");
    if (primary == SQLITE_READONLY && file.exists() && !file.isWritable())
        return QStringLiteral("No se puede escribir en el fichero de la base de datos:\r\n'") + file.absoluteFilePath()
               + QStringLiteral("'\r\nEstá protegido contra escritura.");
    return {};
}

// Whether the failure comes from the connection's file no longer being the one at its path:
// renamed, removed or replaced by another file while open. Every write then fails, and only
// opening the path again mends it.
bool fileMoved(sqlite3* db, int extended)
{
    if (extended == SQLITE_READONLY_DBMOVED)
        return true;
    switch (extended & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        break;
    default:
        return false; // the statement's own fault, wherever the file is
    }
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// A lock refused: one that another connection holds (the engine's "database is locked", also as
// the text of an error inside an SQL function), or a table that a statement of this connection
// is reading ("database table is locked").
QString inUseMessage(int extended, const QString& message)
{
    if ((extended & 0xFF) == SQLITE_LOCKED || message == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED)))
        return QStringLiteral("La base de datos está ocupada con otra operación. Vuelva a intentarlo en unos momentos.");
    return QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos.");
}

// The engine's refusal in Spanish where it is about the file, the disk, a key or the locks,
// whatever the statement, or a value missing where the table needs one (named as the engine
// names it, "Tabla.Columna"); "" for another fault of a statement, a mistake of the program's own.
QString spanishFailure(int extended, long number, int systemErrno, const QString& message)
{
    switch (number) {
    case ErrorNumber::DatabaseDiskFull:
        return QStringLiteral("No queda espacio en el disco para la base de datos.");
    case ErrorNumber::NotADatabase:
        return QStringLiteral("El fichero no es una base de datos válida: está dañado o su clave no es la de Quelmar.");
    case ErrorNumber::DuplicateKey:
        return QStringLiteral("Ya existe un registro con la misma clave.");
    default:
        break;
    }
    if (extended == SQLITE_CONSTRAINT_NOTNULL) {
        const qsizetype names = message.indexOf(QLatin1String(": "));
        return QStringLiteral("Falta un dato obligatorio") + (names < 0 ? QString() : message.mid(names)) + u'.';
    }
    switch (extended & 0xFF) {
    case SQLITE_IOERR:
        return QStringLiteral("Error de E/S en el disco al leer o escribir la base de datos.")
               + (systemErrno != 0 ? u' ' + systemErrorText(systemErrno) : QString());
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el fichero de la base de datos.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos no se puede modificar: está abierta solo para lectura.");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("No tiene permiso para esta operación en la base de datos.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Un dato es demasiado grande para la base de datos.");
    case SQLITE_PROTOCOL:
        return QStringLiteral("Ha fallado el bloqueo de la base de datos entre los programas que la usan. "
                              "Vuelva a intentarlo en unos momentos.");
    default:
        return {};
    }
}

// What a refused change says was not done, when its caller says nothing else.
QString outcomeOrChange(const QString& outcome)
{
    return outcome.isEmpty() ? QStringLiteral("El cambio no se ha guardado.") : outcome;
}

const QString& journalEnd()
{
    static const QString end = QStringLiteral("-journal");
    return end;
}

// The journals of interrupted changes near the database file at `filePath`: the engine names a
// journal after the path a program opened.
struct JournalsNear
{
    // The name of this file beside which one lies: `filePath` itself, else another name of the
    // same file (device and inode) in its folder; "" when there is none.
    QString kept;
    // Whether one of its folder lies beside no file: it may be this file's, left by a name since
    // removed.
    bool orphan = false;
};

// What stands at `path` (the name itself when `follow` is false and it is a symbolic link).
std::optional<struct stat> statOf(const QString& path, bool follow)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return std::nullopt;
    return st;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

JournalsNear journalsNear(const QString& filePath)
{
    JournalsNear near;
    if (QFileInfo(filePath + journalEnd()).isFile()) {
        near.kept = filePath;
        return near;
    }
    const std::optional<struct stat> file = statOf(filePath, true);
    if (!file)
        return near;
    const QDir folder = QFileInfo(filePath).dir();
    for (const QString& name : folder.entryList({QStringLiteral("*") + journalEnd()}, QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name)) {
        const QString database = folder.filePath(name.chopped(journalEnd().size()));
        const std::optional<struct stat> other = statOf(database, true);
        if (!other)
            near.orphan = true;
        else if (near.kept.isEmpty() && sameFile(*other, *file))
            near.kept = database;
    }
    return near;
}

// The other hard links of the file at `path` found in its folder, and whether it has more
// elsewhere.
struct OtherNames
{
    QStringList beside;
    bool elsewhere = false;
};

OtherNames otherNamesOf(const QString& path)
{
    OtherNames names;
    const std::optional<struct stat> file = statOf(path, false);
    if (!file || !S_ISREG(file->st_mode) || file->st_nlink <= 1)
        return names;
    const QFileInfo info(path);
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString candidate = folder.filePath(name);
        const std::optional<struct stat> other = statOf(candidate, false);
        if (name != info.fileName() && other && sameFile(*other, *file))
            names.beside << candidate;
    }
    names.elsewhere = file->st_nlink - 1 > static_cast<nlink_t>(names.beside.size());
    return names;
}

// Test seam: what onLayeredFileSystem() says, whatever the file system.
std::optional<bool> s_layeredForTests;

// Whether the file lies on a layered file system, which counts among a file's names those of a
// lower layer, where the user can neither see nor remove them.
bool onLayeredFileSystem(const QString& filePath)
{
    if (s_layeredForTests)
        return *s_layeredForTests;
    struct statfs system {};
    return ::statfs(QFile::encodeName(filePath).constData(), &system) == 0
           && static_cast<unsigned long>(system.f_type) == OVERLAYFS_SUPER_MAGIC;
}

// The path the connection opened its main database by.
QString openedPath(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_db_filename(db, "main"));
}

} // namespace

AppError changeRefusedForMove(const QString& filePath, const QString& outcome)
{
    return AppError(ErrorNumber::DatabaseMoved, QString(),
                    QStringLiteral("El fichero de la base de datos se ha sustituido o movido mientras estaba abierto:\r\n'")
                        + filePath + QStringLiteral("'\r\nCierre el programa y vuelva a iniciarlo.\r\n")
                        + outcomeOrChange(outcome));
}

AppError changeRefusedForOtherNames(const QString& filePath, const QString& outcome)
{
    const JournalsNear near = journalsNear(filePath);
    const QString& kept = near.kept;
    QString keep;
    if (kept.isEmpty())
        keep = QStringLiteral("Junto a otro de sus nombres, quizá en otra carpeta (una instantánea o una copia de seguridad "
                              "hecha con enlaces duros), puede esperar el diario de un cambio interrumpido: un fichero con "
                              "ese nombre terminado en \"-journal\". Solo abriendo el fichero por ese nombre se termina o se "
                              "deshace el cambio: conserve ese nombre y borre los demás, también este. Si ninguno tiene "
                              "diario, conserve uno cualquiera y borre los demás.");
    else if (kept == filePath)
        keep = QStringLiteral("Junto a este nombre está el diario de un cambio interrumpido ('") + kept + journalEnd()
               + QStringLiteral("'): conserve solo este nombre y borre los demás, y el cambio se deshará al abrirlo.");
    else
        keep = QStringLiteral("Junto a otro de sus nombres,\r\n'") + kept
               + QStringLiteral("'\r\nestá el diario de un cambio interrumpido ('") + kept + journalEnd()
               + QStringLiteral("'): conserve solo ese nombre y borre los demás, también este, y el cambio se deshará al "
                                "abrirlo por ese nombre.");
    if (!kept.isEmpty() && journalHasOtherNames(kept))
        keep += QStringLiteral(" Ese diario ") + journalNamesText(kept + journalEnd())
                + QStringLiteral(": bórrelos también y conserve solo el que está junto al nombre conservado. Mientras los "
                                 "tenga, el fichero no se abre: el cambio se desharía por un nombre, y por los demás se "
                                 "desharía otra vez más tarde, sobre lo que se haya guardado entretanto.");
    const QString link = QStringLiteral(" Para llegar al fichero desde otra carpeta, use un enlace simbólico que lleve al "
                                        "nombre conservado, no que lo sustituya.");
    // A copy put in place takes the file's content as it is, half a change included: it is
    // offered only where the other names may be out of the user's reach, and only where the
    // journal that undoes the change lies beside this very name, or no journal lies near.
    QString copy;
    const bool layered = onLayeredFileSystem(filePath);
    if (kept == filePath && layered)
        copy = QStringLiteral(" Si no puede borrar los demás nombres (un sistema de ficheros por capas cuenta también los "
                              "de la capa inferior), copie el fichero y ponga la copia en su lugar, con este mismo nombre.");
    else if (kept.isEmpty() && layered && !near.orphan)
        copy = QStringLiteral(" Si no puede borrar los demás nombres (un sistema de ficheros por capas cuenta también los "
                              "de la capa inferior) y ninguno tiene diario, copie el fichero y ponga la copia en su lugar, "
                              "con este mismo nombre.");
    else if (kept.isEmpty())
        copy = QStringLiteral(" No ponga en su lugar una copia del fichero: se quedaría con el cambio a medias.");
    return AppError(ErrorNumber::DatabaseHasOtherNames, QString(),
                    QStringLiteral("El fichero de la base de datos\r\n'") + filePath
                        + QStringLiteral("'\r\ntiene otros nombres (enlaces duros). Un cambio que se interrumpa bajo uno de "
                                         "sus nombres no se deshace al abrirlo con otro, sino después, sobre lo que se haya "
                                         "guardado entretanto.\r\n")
                        + keep + link + copy + QStringLiteral("\r\n") + outcomeOrChange(outcome));
}

bool journalHasOtherNames(const QString& name)
{
    const std::optional<struct stat> journal = name.isEmpty() ? std::nullopt : statOf(name + journalEnd(), false);
    return journal && S_ISREG(journal->st_mode) && journal->st_nlink > 1;
}

QString journalNamesText(const QString& journal)
{
    const OtherNames names = otherNamesOf(journal);
    QString text = QStringLiteral("tiene también otros nombres (enlaces duros)");
    if (!names.beside.isEmpty())
        text += QStringLiteral(": '") + names.beside.join(QStringLiteral("', '")) + u'\'';
    if (names.elsewhere)
        text += names.beside.isEmpty() ? QStringLiteral(", quizá en otra carpeta") : QStringLiteral(" y otros, quizá en otra carpeta");
    return text;
}

AppError openRefusedForJournalNames(const QString& filePath, const QString& outcome)
{
    const QString journal = filePath + journalEnd();
    QString copy;
    if (onLayeredFileSystem(filePath))
        copy = QStringLiteral(" Si no puede borrarlos (un sistema de ficheros por capas cuenta también los de la capa "
                              "inferior), copie el diario y ponga la copia en su lugar, con este mismo nombre.");
    return AppError(ErrorNumber::DatabaseHasOtherNames, QString(),
                    QStringLiteral("Junto al fichero de la base de datos\r\n'") + filePath
                        + QStringLiteral("'\r\nestá el diario de un cambio interrumpido ('") + journal + QStringLiteral("'), que ")
                        + journalNamesText(journal)
                        + QStringLiteral(". Al abrir el fichero, el cambio se desharía y el diario se borraría con este "
                                         "nombre, pero no con los demás: junto a otro nombre del fichero, volvería a deshacer "
                                         "el cambio más tarde, sobre lo que se haya guardado entretanto. Borre los demás "
                                         "nombres del diario y conserve solo este, y el cambio se deshará al abrirlo.")
                        + copy + QStringLiteral("\r\n") + outcome);
}

void setLayeredFileSystemForTests(std::optional<bool> layered)
{
    s_layeredForTests = layered;
}

bool isFileRefusal(const AppError& error)
{
    return error.number() == ErrorNumber::DatabaseHasOtherNames || error.number() == ErrorNumber::DatabaseMoved;
}

QString refusalText(const AppError& refusal, const QString& outcome)
{
    const QString& text = refusal.description();
    const qsizetype lastLine = text.lastIndexOf(QStringLiteral("\r\n"));
    if (outcome.isEmpty() || lastLine < 0)
        return text;
    return text.left(lastLine + 2) + outcome;
}

AppError engineError(sqlite3* db, int rc)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // The connection's only commit hook refuses a commit into a file that moved or has another name.
    if (db && extended == SQLITE_CONSTRAINT_COMMITHOOK) {
        int moved = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            return changeRefusedForMove(openedPath(db));
        return changeRefusedForOtherNames(openedPath(db));
    }
    if (db && fileMoved(db, extended))
        return changeRefusedForMove(openedPath(db));
    const int systemErrno = db ? sqlite3_system_errno(db) : 0;
    const long number = numberFor(extended, systemErrno, message);
    if (number == ErrorNumber::DatabaseInUse)
        return AppError(number, QString(), inUseMessage(extended, message));
    const QString readOnly = db ? readOnlyMessage(db, extended) : QString();
    if (!readOnly.isEmpty())
        return AppError(number, QString(), readOnly);
    const QString spanish = spanishFailure(extended, number, systemErrno, message);
    return AppError(number, QString(), spanish.isEmpty() ? message : spanish);
}

AppError usageError(long number, const QString& description)
{
    return AppError(number, QString(), description);
}

} // namespace platform
