#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A send file whose history entry is committed while its files may not be in place yet.
struct ExportacionPendiente
{
    qint32 IdHistorico = 0;
    QString FicheroExport;      // the send file
    QString TemporalExport;     // its temporary file, renamed onto FicheroExport
    QString FicheroHistorico;   // the history copy
    QString TemporalHistorico;  // its temporary file
    qint64 Bytes = 0;           // the size of both files
    QString Crc;                // their CRC text
};

// The issue date a batch had before a send file stamped it (Null when it had none).
struct FechaAnteriorRemesa
{
    qint32 IdRemesa = 0;
    QVariant FEmision;
};

// The marks of send files not yet in place (ExportacionesPendientes), with what undoing each
// needs. Every failure is an AppError with the source "CExportacionesPendientesDB.<member>".
class CExportacionesPendientesDB
{
public:
    // Adds the two tables to a database made before they existed; harmless when they exist.
    void Preparar();
    // The issue date the batch has now, as stored (Null when none, or no such batch).
    QVariant FechaEmision(qint32 IdRemesa);
    // Records the mark, inside the caller's transaction, with the batches' former dates.
    void Anotar(const ExportacionPendiente& pendiente, const QList<FechaAnteriorRemesa>& fechas);
    // Every mark, oldest first.
    QList<ExportacionPendiente> Pendientes();
    // The file is in place: forgets the mark.
    void Olvidar(qint32 IdHistorico);
    // Undoes the send file in one transaction: the batches get their former issue dates back,
    // the history entry and its links are deleted, and so is the mark.
    void Deshacer(qint32 IdHistorico);
};
