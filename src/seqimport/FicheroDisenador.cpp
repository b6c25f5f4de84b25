#include "seqimport/FicheroDisenador.h"
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

QStringList LeerLineasPlantilla(const QString& strRuta, const QString& strFuente)
{
    QFile archivo(strRuta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw AppError(archivo.exists() ? ErrorNumber::PermissionDenied : ErrorNumber::FileNotFound, strFuente,
                       archivo.errorString());
    return CodePage::linesFromWindows1252(archivo.readAll());
}

namespace {

QString strNoSeEscribe(const QSaveFile& archivo)
{
    return QStringLiteral("No se puede escribir el fichero ") + QDir::toNativeSeparators(archivo.fileName())
           + QStringLiteral(": ") + archivo.errorString();
}

} // namespace

void EscribirArchivosJuntos(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& strFuente)
{
    std::vector<std::unique_ptr<QSaveFile>> escritos;
    for (const auto& [strRuta, contenido] : archivos) {
        auto& archivo = *escritos.emplace_back(std::make_unique<QSaveFile>(strRuta));
        if (!archivo.open(QIODevice::WriteOnly))
            throw AppError(ErrorNumber::PermissionDenied, strFuente, strNoSeEscribe(archivo));
        if (archivo.write(contenido) != contenido.size())
            throw AppError(ErrorNumber::DiskFull, strFuente, strNoSeEscribe(archivo));
    }
    // Until here nothing is in place: the files not committed are dropped with their objects.
    for (const auto& archivo : escritos) {
        if (!archivo->commit())
            throw AppError(ErrorNumber::PermissionDenied, strFuente, strNoSeEscribe(*archivo));
    }
}

void CrearCarpetaDeArchivo(const QString& strRuta, const QString& strFuente)
{
    const QString carpeta = QFileInfo(strRuta).absolutePath();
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
        contenido += "\r\n";
    }
    return contenido;
}

void EscribirLineasPlantilla(const QString& strRuta, const QStringList& lineas, const QString& strFuente)
{
    EscribirArchivoEntero(strRuta, BytesLineasPlantilla(lineas), strFuente);
}
