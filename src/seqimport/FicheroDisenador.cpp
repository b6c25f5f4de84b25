/*
 * Reads and writes template files, throwing an AppError with the caller's strFuente when a step
 * fails. Reading loads the whole file and decodes it from Windows-1252. Writing encodes the lines
 * and passes through EscribirArchivosJuntos, which fills a temporary file per target and starts
 * putting them in place once all are written. Creating the folder is a separate step that must
 * come first when the target's folder may not exist.
 */
#include "seqimport/FicheroDisenador.h"
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <memory>

void AbrirParaLeer(QFile& archivo, const QString& strFuente, long numero)
{
    errno = 0;
    if (!archivo.open(QIODevice::ReadOnly)) {
        // errno is copied at once, since building the message may change it; it was cleared before
        // open so that an older error isn't reported.
        const int error = errno;
        throw AppError(numero, strFuente,
                       QStringLiteral("No se puede leer el fichero ") + QDir::toNativeSeparators(archivo.fileName())
                           + QStringLiteral(": ") + platform::fileErrorText(archivo, error));
    }
}

QStringList LeerLineasPlantilla(const QString& strRuta, const QString& strFuente)
{
    QFile archivo(strRuta);
    // The number is chosen before opening: a file that exists but won't open is reported as
    // permission denied.
    AbrirParaLeer(archivo, strFuente, archivo.exists() ? ErrorNumber::PermissionDenied : ErrorNumber::FileNotFound);
    return CodePage::linesFromWindows1252(archivo.readAll());
}

namespace {

QString strNoSeEscribe(const QSaveFile& archivo, int intErrno)
{
    return QStringLiteral("No se puede escribir el fichero ") + QDir::toNativeSeparators(archivo.fileName())
           + QStringLiteral(": ") + platform::fileErrorText(archivo, intErrno);
}

} // namespace

void EscribirArchivosJuntos(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& strFuente)
{
    // QSaveFile can't be copied or moved, so the vector holds pointers. Leaving by an exception
    // destroys them, which discards the uncommitted temporaries and leaves their targets
    // untouched.
    std::vector<std::unique_ptr<QSaveFile>> escritos;
    for (const auto& [strRuta, contenido] : archivos) {
        auto& archivo = *escritos.emplace_back(std::make_unique<QSaveFile>(strRuta));
        errno = 0;
        if (!archivo.open(QIODevice::WriteOnly)) {
            const int error = errno;
            throw AppError(ErrorNumber::PermissionDenied, strFuente, strNoSeEscribe(archivo, error));
        }
        // A short write counts as failure as well as -1, and both are reported as a full disk.
        if (archivo.write(contenido) != contenido.size()) {
            const int error = errno;
            throw AppError(ErrorNumber::DiskFull, strFuente, strNoSeEscribe(archivo, error));
        }
    }
    // Until here nothing is in place: the files not committed are dropped with their objects.
    for (const auto& archivo : escritos) {
        errno = 0;
        // commit renames the temporary over its target, and also fails if an earlier write error
        // was recorded.
        if (!archivo->commit()) {
            const int error = errno;
            throw AppError(ErrorNumber::PermissionDenied, strFuente, strNoSeEscribe(*archivo, error));
        }
    }
}

void CrearCarpetaDeArchivo(const QString& strRuta, const QString& strFuente)
{
    const QString carpeta = QFileInfo(strRuta).absolutePath();
    // mkpath creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(carpeta))
        throw AppError(ErrorNumber::PathNotFound, strFuente,
                       QStringLiteral("No se puede crear la carpeta ") + QDir::toNativeSeparators(carpeta)
                           + QStringLiteral(" para el fichero ") + QFileInfo(strRuta).fileName());
}

void EscribirArchivoEntero(const QString& strRuta, const QByteArray& contenido, const QString& strFuente)
{
    EscribirArchivosJuntos({{strRuta, contenido}}, strFuente);
}

QByteArray BytesLineasPlantilla(const QStringList& lineas)
{
    QByteArray contenido;
    for (const QString& linea : lineas) {
        contenido += CodePage::toWindows1252(linea);
        // The last line gets its CR LF too; an empty list gives an empty file.
        contenido += "\r\n";
    }
    return contenido;
}

void EscribirLineasPlantilla(const QString& strRuta, const QStringList& lineas, const QString& strFuente)
{
    EscribirArchivoEntero(strRuta, BytesLineasPlantilla(lineas), strFuente);
}
