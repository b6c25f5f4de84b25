#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The designer's files (templates and options) as lines of text: read as Windows-1252, with lines
// ended by CR LF, LF or CR (a last line without an end counts); written as Windows-1252 with every
// line ended by CR LF, whole or not at all (a temporary file in the target's folder renamed into
// place). Failures raise AppError with the given source.

QStringList LeerLineasPlantilla(const QString& strRuta, const QString& strFuente);

// Opens the file for reading; AppError `numero` naming it and why, with the given source, when it
// cannot.
void AbrirParaLeer(QFile& archivo, const QString& strFuente, long numero);
void EscribirLineasPlantilla(const QString& strRuta, const QStringList& lineas, const QString& strFuente);
void EscribirArchivoEntero(const QString& strRuta, const QByteArray& contenido, const QString& strFuente);

// Makes the folder of a file, with the folders above it, when it is not there. AppError 76 naming
// the folder and the file when it cannot be made.
void CrearCarpetaDeArchivo(const QString& strRuta, const QString& strFuente);

// The bytes of lines as the designer's files hold them.
QByteArray BytesLineasPlantilla(const QStringList& lineas);

// Files that belong together (a template and its options): every one is written in full before
// any is put in place, in the order given, so that a failure while writing leaves them all as
// they were. Only a crash between two of the final renames can leave some replaced. A failure
// names the file.
void EscribirArchivosJuntos(const std::vector<std::pair<QString, QByteArray>>& archivos, const QString& strFuente);
