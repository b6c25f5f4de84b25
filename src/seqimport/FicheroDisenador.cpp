#include "seqimport/FicheroDisenador.h"
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QFile>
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

void EscribirArchivosJuntos(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& strFuente)
{
    std::vector<std::unique_ptr<QSaveFile>> escritos;
    for (const auto& [strRuta, contenido] : archivos) {
        auto& archivo = *escritos.emplace_back(std::make_unique<QSaveFile>(strRuta));
        if (!archivo.open(QIODevice::WriteOnly))
            throw AppError(ErrorNumber::PermissionDenied, strFuente, archivo.errorString());
        if (archivo.write(contenido) != contenido.size())
            throw AppError(ErrorNumber::DiskFull, strFuente, archivo.errorString());
    }
    // Until here nothing is in place: the files not committed are dropped with their objects.
    for (const auto& archivo : escritos) {
        if (!archivo->commit())
            throw AppError(ErrorNumber::PermissionDenied, strFuente, archivo->errorString());
    }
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
