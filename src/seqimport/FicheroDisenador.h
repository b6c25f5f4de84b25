#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The designer's files (templates and options) as lines of text: read as Windows-1252, with lines
// ended by CR LF, LF or CR (a last line without an end counts); written as Windows-1252 with every
// line ended by CR LF, whole or not at all (a temporary file in the target's folder renamed into
// place). Failures raise AppError with the given source.

QStringList LeerLineasPlantilla(const QString& strRuta, const QString& strFuente);
void EscribirLineasPlantilla(const QString& strRuta, const QStringList& lineas, const QString& strFuente);
void EscribirArchivoEntero(const QString& strRuta, const QByteArray& contenido, const QString& strFuente);
