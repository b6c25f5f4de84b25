#include "core/BBDDFichero.h"

#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const QString kCRLF = QStringLiteral("\r\n");

fs::path toPath(const QString& path)
{
    return fs::path(path.toStdU16String());
}

// Paths may come with "\" as separator, as the configuration of before wrote them.
QString slashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

long numberOf(const std::error_code& code)
{
    switch (code.value()) {
    case ENOSPC:
        return ErrorNumber::DatabaseDiskFull;
    case EBUSY:
    case ETXTBSY:
        return ErrorNumber::DatabaseInUse;
    case ENOENT:
        return ErrorNumber::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    default:
        return ErrorNumber::DatabaseGeneric;
    }
}

AppError fileError(const std::error_code& code, const QString& what)
{
    return AppError(numberOf(code), QString(), what + QStringLiteral(": ") + QString::fromLocal8Bit(code.message().c_str()));
}

// Makes a rename durable: the folder's entry is written to disk.
void syncFolder(const QString& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Puts `from` in the place of `to` in one step: `to` is at every moment either the old file or
// the new one.
void replaceFile(const QString& from, const QString& to)
{
    std::error_code code;
    fs::rename(toPath(from), toPath(to), code);
    if (code)
        throw fileError(code, QStringLiteral("No se puede renombrar ") + from + QStringLiteral(" como ") + to);
    syncFolder(to);
}

void removeFile(const QString& path)
{
    std::error_code code;
    fs::remove(toPath(path), code);
    if (code)
        throw fileError(code, QStringLiteral("No se puede borrar ") + path);
}

// A scratch file with its journal: only ever ours, so one that is left over goes.
void removeScratch(const QString& scratch)
{
    removeFile(scratch + QStringLiteral("-journal"));
    removeFile(scratch);
}

// Whether a file is a whole database: it opens with the key, its pages check out and it holds
// tables. An export cut short is rolled back to an empty file by its journal.
bool isCompleteDatabase(const QString& path)
{
    try {
        const std::unique_ptr<platform::Database> db = platform::Database::open(path, gstrPasswordBD);
        if (db->integrityCheck() != QStringLiteral("ok"))
            return false;
        platform::Recordset tables = db->query("SELECT count(*) AS Tablas FROM sqlite_master WHERE type = 'table'");
        return tables.integer("Tablas") > 0;
    } catch (const AppError&) {
        return false;
    }
}

// Writes a compacted copy of the (closed) database `source` and puts it at `target`. With
// `repair`, the copy must pass the integrity check before it replaces anything.
void compactInto(const QString& source, const QString& target, bool repair)
{
    const QString scratch = strRutaTemporalDe(target);
    removeScratch(scratch);
    try {
        {
            const std::unique_ptr<platform::Database> db = platform::Database::open(source, gstrPasswordBD);
            db->exportTo(scratch);
        }
        if (repair) {
            const std::unique_ptr<platform::Database> copy = platform::Database::open(scratch, gstrPasswordBD);
            const QString check = copy->integrityCheck();
            if (check != QStringLiteral("ok"))
                throw AppError(ErrorNumber::NotADatabase, QString(), check);
        }
        replaceFile(scratch, target);
    } catch (const AppError&) {
        std::error_code ignored;
        fs::remove(toPath(scratch), ignored);
        throw;
    }
}

// The hourglass of the long file operations.
class Hourglass
{
public:
    Hourglass() { show(); }
    ~Hourglass() { hide(); }
    void show()
    {
        if (!m_shown && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        }
    }
    void hide()
    {
        if (m_shown) {
            QGuiApplication::restoreOverrideCursor();
            m_shown = false;
        }
    }

private:
    bool m_shown = false;
};

enum class Operacion { Compactacion, CopiaSeguridad };

void informarFallo(const AppError& error, Operacion operacion)
{
    switch (error.number()) {
    case ErrorNumber::DatabaseInUse:
        MsgBox(LoadResString(10680) + QStringLiteral(".") + LoadResString(10681), Msg::Exclamation, LoadResString(10675));
        break;
    case ErrorNumber::DatabaseDiskFull:
        if (operacion == Operacion::Compactacion)
            MsgBox(QStringLiteral("No dispone de suficiente espacio en Disco para Compactar la Base de datos ") + kCRLF
                       + QStringLiteral("Libere espacio y vuelva a intentarlo."),
                   Msg::OkOnly);
        else
            MsgBox(QStringLiteral("No dispone de suficiente espacio en Disco para realizar la copia de seguridad ") + kCRLF
                       + QStringLiteral("Libere espacio y vuelva a intentarlo."),
                   Msg::OkOnly);
        break;
    default:
        MsgBox(error.description(), Msg::Exclamation, LoadResString(10675));
        break;
    }
}

// After a failed compaction or backup: one more attempt to open the database.
void reabrirTrasFallo()
{
    try {
        gobjConexion->openConnection(gstrRutaBBDD);
    } catch (const AppError&) {
        MsgBox(LoadResString(10677) + kCRLF + LoadResString(10679), Msg::Critical);
    }
}

} // namespace

QString strRutaTemporalDe(const QString& strRuta)
{
    const QFileInfo info(slashes(strRuta));
    return info.dir().filePath(info.baseName() + QStringLiteral("temp.mcr"));
}

void PrepararBBDDInicio()
{
    try {
        const QString almacen = strNombreAlmacen(gstrRutaBBDD);
        const QString plantilla = QDir(slashes(strCarpetaDe(gstrRutaBBDD))).filePath(QStringLiteral("inicio.mcr"));
        const bool plantillaEsLaBase = sameFile(plantilla, gstrRutaBBDD) || sameFile(plantilla, almacen);

        if (!isFile(gstrRutaBBDD) && !isFile(almacen)) {
            const QString temporal = strRutaTemporalDe(almacen);
            if (isFile(temporal) && isCompleteDatabase(temporal))
                replaceFile(temporal, almacen);
            else
                replaceFile(plantilla, almacen);
        }
        if (isFile(plantilla) && !plantillaEsLaBase)
            removeFile(plantilla);
        if (!isFile(gstrRutaBBDD) && isFile(almacen))
            gstrRutaBBDD = almacen;
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly);
    }
}

void CompactarAlSalir()
{
    gdbBaseDatos.reset(); // no connection may stay on the file it replaces
    const QString almacen = strNombreAlmacen(gstrRutaBBDD);
    gstrRutaTemporal = strRutaTemporalDe(almacen);
    try {
        compactInto(gstrRutaBBDD, almacen, false);
        if (!sameFile(almacen, gstrRutaBBDD))
            removeFile(gstrRutaBBDD);
    } catch (const AppError& error) {
        if (error.number() == ErrorNumber::DatabaseDiskFull)
            MsgBox(QStringLiteral("No dispone de suficiente espacio en Disco para Compactar la Base de datos ") + kCRLF
                       + QStringLiteral("Libere espacio y proceda a su compactación desde el menú de la pantalla principal."),
                   Msg::OkOnly);
        else if (error.number() != ErrorNumber::DatabaseInUse)
            MsgBox(error.description(), Msg::OkOnly);
    }
}

void CompactarBBDD(const QString& strModo)
{
    Hourglass hourglass;
    try {
        gobjConexion->closeConnection();
        compactInto(gstrRutaBBDD, gstrRutaBBDD, !strModo.isEmpty());
        gobjConexion->openConnection(gstrRutaBBDD);
        hourglass.hide();
        MsgBox(LoadResString(strModo.isEmpty() ? 10682 : 10683), Msg::Information, LoadResString(10675));
    } catch (const AppError& error) {
        hourglass.hide();
        informarFallo(error, Operacion::Compactacion);
        reabrirTrasFallo();
    }
}

void CopiaSeguridadBBDD()
{
    Hourglass hourglass;
    try {
        gobjConexion->closeConnection();
        if (isFile(gstrRutaCopiaBBDD) || isFile(strNombreAlmacen(gstrRutaCopiaBBDD))) {
            hourglass.hide();
            const int answer = MsgBox(LoadResString(10821) + gstrRutaCopiaBBDD + LoadResString(10822) + kCRLF + kCRLF
                                          + LoadResString(10823),
                                      Msg::YesNo, LoadResString(10824));
            if (answer != Msg::Yes) {
                gobjConexion->openConnection(gstrRutaBBDD);
                return;
            }
            hourglass.show();
        }
        // The new backup takes the place of an older one only once it is complete.
        compactInto(gstrRutaBBDD, gstrRutaCopiaBBDD, false);
        compactInto(gstrRutaBBDD, gstrRutaBBDD, false);
        RenombrarCopiaSeguridad();
        gobjConexion->openConnection(gstrRutaBBDD);
        hourglass.hide();
        MsgBox(LoadResString(10825), Msg::Information, LoadResString(10824));
    } catch (const AppError& error) {
        hourglass.hide();
        informarFallo(error, Operacion::CopiaSeguridad);
        reabrirTrasFallo();
    }
}

void RenombrarCopiaSeguridad()
{
    try {
        const QString almacen = strNombreAlmacen(gstrRutaCopiaBBDD);
        if (sameFile(almacen, gstrRutaCopiaBBDD))
            return; // the backup already has its storage name
        replaceFile(gstrRutaCopiaBBDD, almacen);
    } catch (const AppError& error) {
        if (error.number() != ErrorNumber::DatabaseInUse)
            MsgBox(error.description(), Msg::OkOnly);
    }
}
