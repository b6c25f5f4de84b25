#include "core/BBDDFichero.h"

#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseFile.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Paths may come with "\" as separator, as the configuration of before wrote them.
QString slashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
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

// The copies that a backup to another disk left beside the backup, under either of its names,
// when it was killed: whole copies of the payment data. Each is removed under its own lock, which
// a live backup holds (flock) while it writes it.
void quitarCopiasDeLaCopia()
{
    if (gstrRutaCopiaBBDD.isEmpty())
        return;
    platform::DatabaseFile(gstrRutaCopiaBBDD).removeStaleCopiesAcross();
    const QString strAlmacen = strNombreAlmacen(gstrRutaCopiaBBDD);
    if (strAlmacen != gstrRutaCopiaBBDD)
        platform::DatabaseFile(strAlmacen).removeStaleCopiesAcross();
}

// The scratch copies that killed operations left beside the database, under either of its
// names: whole copies of the payment data. Each name is swept under the exclusive lock of its own
// file, which every operation that makes them holds, so that none is a live one: the database's,
// held by the caller, and the storage name's when it is another file, held by the caller too
// (`bloqueoAlmacen`) or taken here; that one is passed over while another program holds it
// (compacting it, say), or while no file is there to lock.
void quitarCopiasJuntoALaBase(const platform::DatabaseFile& base, const platform::DatabaseFileLock& bloqueo,
                              const platform::DatabaseFileLock* bloqueoAlmacen = nullptr)
{
    base.removeStaleScratch(bloqueo);
    const platform::DatabaseFile almacen(strNombreAlmacen(gstrRutaBBDD));
    if (almacen.isSameFileAs(base))
        return;
    if (bloqueoAlmacen) {
        almacen.removeStaleScratch(*bloqueoAlmacen);
        return;
    }
    if (!almacen.exists())
        return;
    try {
        const auto propio = almacen.lockExclusive();
        almacen.removeStaleScratch(*propio);
    } catch (const AppError&) {
        // Held by another program: its own start or compaction sweeps them.
    }
}

// Before an operation makes its own copies: every copy a killed one left.
void quitarCopiasSueltas(const platform::DatabaseFile& base, const platform::DatabaseFileLock& bloqueo,
                         const platform::DatabaseFileLock* bloqueoAlmacen = nullptr)
{
    quitarCopiasDeLaCopia();
    quitarCopiasJuntoALaBase(base, bloqueo, bloqueoAlmacen);
}

// At start, while no other program has the database open; otherwise the next start or
// compaction does it. The copies that a backup to another disk left beside the backup go
// whenever no live backup holds them.
void quitarCopiasSueltasAlIniciar()
{
    quitarCopiasDeLaCopia();
    const platform::DatabaseFile base = FicheroBBDD();
    if (!base.exists() || !base.isWritable())
        return;
    try {
        const auto bloqueo = base.lockExclusive();
        quitarCopiasJuntoALaBase(base, *bloqueo);
    } catch (const AppError&) {
        // In use by another program, or refused: the open that follows says why, if it must.
    }
}

// After a failed compaction or backup that closed the connection: one more attempt to open the
// database. When it fails too the program goes on without one, and every window that needs it
// says so.
void reabrirTrasFallo()
{
    if (gdbBaseDatos)
        return;
    try {
        gobjConexion->openConnection(gstrRutaBBDD);
    } catch (const AppError&) {
        MsgBox(LoadResString(10677) + kCRLF + LoadResString(10679), Msg::Critical);
    }
}

// A failure of a compaction or backup. When it closed the connection of a database file that is
// no longer at its name (moved or removed while the program had it open), no open finds the file
// again: the user is told that alone, in one box (a file moved during the copy as its refusal
// says), and the program goes on without a database. Any other failure is told, and the database
// opened again.
void tratarFallo(const AppError& error, Operacion operacion, const QString& noHecho)
{
    const platform::DatabaseFile base = FicheroBBDD();
    if (gdbBaseDatos || base.exists()) {
        informarFallo(error, operacion);
        reabrirTrasFallo();
        return;
    }
    MsgBox(error.number() == ErrorNumber::DatabaseMoved
               ? error.description()
               : QStringLiteral("El fichero de la base de datos no está en su nombre:") + kCRLF + u'\'' + base.filePath()
                     + u'\'' + kCRLF
                     + noHecho + kCRLF
                     + QStringLiteral("El programa sigue sin base de datos: vuelva a poner el fichero con ese nombre y "
                                      "después cambie de usuario o salga del programa y vuelva a entrar."),
           Msg::Exclamation, LoadResString(10675));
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
        const platform::DatabaseFile base = FicheroBBDD();
        const platform::DatabaseFile almacen(strNombreAlmacen(gstrRutaBBDD));
        const platform::DatabaseFile plantilla(QDir(slashes(strCarpetaDe(gstrRutaBBDD))).filePath(QStringLiteral("inicio.mcr")));
        const bool plantillaEsLaBase = plantilla.isSameFileAs(base) || plantilla.isSameFileAs(almacen);

        if (!base.exists() && !almacen.exists()) {
            // A journal beside either name is the database's, moved elsewhere: no new file takes it.
            base.refuseNewFileBesideJournal(platform::DatabaseFile::Role::Database);
            const platform::DatabaseFile temporal(strRutaTemporalDe(almacen.path()));
            almacen.takeFrom(temporal.holdsCompleteDatabase(gstrPasswordBD) ? temporal.path() : plantilla.path(),
                             platform::DatabaseFile::Role::Database);
        }
        if (plantilla.exists() && !plantillaEsLaBase)
            plantilla.removeName();
        if (!base.exists() && almacen.exists())
            gstrRutaBBDD = almacen.path();
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly);
    }
    quitarCopiasSueltasAlIniciar();
}

void CompactarAlSalir()
{
    gdbBaseDatos.reset(); // no connection may stay on the file it replaces
    try {
        const platform::DatabaseFile base = FicheroBBDD();
        // A database that cannot be written is left as it is, without a word at every exit.
        if (base.exists() && !base.isWritable())
            return;
        base.refuseHardLinks(QStringLiteral("Al salir no se ha compactado: se ha dejado como estaba."));
        const platform::DatabaseFile almacen(strNombreAlmacen(gstrRutaBBDD));
        const auto bloqueo = base.lockExclusive();
        // A configured name that is not the storage name moves there, unless another name of
        // the file would stay behind on the old data.
        if (almacen.isSameFileAs(base) || base.hasOtherNames()) {
            quitarCopiasSueltas(base, *bloqueo);
            gstrRutaTemporal = base.compact(gstrPasswordBD, false, *bloqueo);
        } else {
            const auto bloqueoAlmacen = almacen.exists() ? almacen.lockExclusive() : nullptr;
            quitarCopiasSueltas(base, *bloqueo, bloqueoAlmacen.get());
            gstrRutaTemporal = base.copyTo(almacen, platform::DatabaseFile::Role::Database, gstrPasswordBD, *bloqueo);
            base.removeName();
        }
    } catch (const AppError& error) {
        if (error.number() == ErrorNumber::DatabaseDiskFull)
            MsgBox(QStringLiteral("No dispone de suficiente espacio en Disco para Compactar la Base de datos ") + kCRLF
                       + QStringLiteral("Libere espacio y proceda a su compactación desde el menú de la pantalla principal."),
                   Msg::OkOnly);
        else if (platform::isFileRefusal(error))
            MsgBox(error.description(), Msg::OkOnly | Msg::Exclamation);
        else if (error.number() != ErrorNumber::DatabaseInUse)
            MsgBox(error.description(), Msg::OkOnly);
    }
}

void CompactarBBDD(const QString& strModo)
{
    Hourglass hourglass;
    const QString noHecho = strModo.isEmpty() ? QStringLiteral("No se ha compactado.") : QStringLiteral("No se ha reparado.");
    try {
        const platform::DatabaseFile base = FicheroBBDD();
        // Refused before the connection closes: the file could not be opened again.
        base.refuseHardLinks(noHecho);
        gobjConexion->closeConnection();
        {
            const auto bloqueo = base.lockExclusive();
            quitarCopiasSueltas(base, *bloqueo);
            base.compact(gstrPasswordBD, !strModo.isEmpty(), *bloqueo);
        }
        gobjConexion->openConnection(gstrRutaBBDD);
        hourglass.hide();
        MsgBox(LoadResString(strModo.isEmpty() ? 10682 : 10683), Msg::Information, LoadResString(10675));
    } catch (const AppError& error) {
        hourglass.hide();
        tratarFallo(error, Operacion::Compactacion, noHecho);
    }
}

void CopiaSeguridadBBDD()
{
    Hourglass hourglass;
    const QString noHecho = QStringLiteral("No se ha hecho la copia de seguridad.");
    try {
        const platform::DatabaseFile base = FicheroBBDD();
        const platform::DatabaseFile almacen(strNombreAlmacen(gstrRutaBBDD));
        const platform::DatabaseFile copia(gstrRutaCopiaBBDD);
        const platform::DatabaseFile almacenCopia(strNombreAlmacen(gstrRutaCopiaBBDD));
        // A backup that would be the database itself is none, and would replace it; so would one
        // under the storage name that the exit compaction writes the database to.
        const auto esLaBase = [&](const platform::DatabaseFile& fichero) {
            return fichero.isSameFileAs(base) || fichero.isSameFileAs(almacen);
        };
        if (esLaBase(copia) || esLaBase(almacenCopia))
            throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                           QStringLiteral("La copia de seguridad no puede hacerse sobre la propia base de datos: ") + gstrRutaCopiaBBDD);
        // Refused while the connection is open: the file could not be opened again.
        base.refuseHardLinks(noHecho);
        if (copia.exists() || almacenCopia.exists()) {
            hourglass.hide();
            const int answer = MsgBox(LoadResString(10821) + gstrRutaCopiaBBDD + LoadResString(10822) + kCRLF + kCRLF
                                          + LoadResString(10823),
                                      Msg::YesNo, LoadResString(10824));
            if (answer != Msg::Yes)
                return;
            hourglass.show();
        }
        gobjConexion->closeConnection();
        {
            const auto bloqueo = base.lockExclusive();
            quitarCopiasSueltas(base, *bloqueo);
            // The new backup takes the place of an older one only once it is complete.
            base.copyTo(copia, platform::DatabaseFile::Role::Backup, gstrPasswordBD, *bloqueo);
            base.compact(gstrPasswordBD, false, *bloqueo);
        }
        RenombrarCopiaSeguridad();
        gobjConexion->openConnection(gstrRutaBBDD);
        // Success only for a backup that is there and opens, under either of its names.
        const platform::DatabaseFile hecha(almacenCopia.exists() ? almacenCopia : copia);
        if (!hecha.holdsCompleteDatabase(gstrPasswordBD))
            throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                           QStringLiteral("No se ha podido comprobar la copia de seguridad ") + gstrRutaCopiaBBDD);
        hourglass.hide();
        MsgBox(LoadResString(10825), Msg::Information, LoadResString(10824));
    } catch (const AppError& error) {
        hourglass.hide();
        tratarFallo(error, Operacion::CopiaSeguridad, noHecho);
    }
}

void RenombrarCopiaSeguridad()
{
    try {
        const platform::DatabaseFile almacen(strNombreAlmacen(gstrRutaCopiaBBDD));
        // Nothing to do when the backup already has its storage name.
        almacen.takeFrom(gstrRutaCopiaBBDD, platform::DatabaseFile::Role::Backup);
    } catch (const AppError& error) {
        if (error.number() != ErrorNumber::DatabaseInUse)
            MsgBox(error.description(), Msg::OkOnly);
    }
}
