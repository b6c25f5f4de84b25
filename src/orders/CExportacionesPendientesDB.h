#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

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
    // Which folders the two files were written into (as the file system tells one folder from
    // another, whatever its path); "" when not recorded. A file missing from a folder that is not
    // that very folder any more (a disk not mounted, a folder moved) may still exist.
    QString CarpetaExport;
    QString CarpetaHistorico;
    // A recovery found the send file in place: it may have been sent since, and is never
    // written again.
    bool EnvioColocado = false;
    // The export had begun to place the files: the send file may be in place, or have been, and
    // the entry is never undone.
    bool ColocacionIniciada = false;
    // The automatic names the two files are numbered from when another file takes theirs before
    // they are placed (their base and extension, as NombreLibre records them): "" for the user's
    // own name, which never gives way, and in a mark from before, which does not say.
    QString NombreAutomaticoExport;
    QString NombreAutomaticoHistorico;
    // The send file was being put in place by a hard link, its temporary name to be removed after
    // (a file system that cannot rename without replacing): it may be in place, or have been
    // and been taken away, though its temporary name still holds it.
    bool EnlaceEnvio = false;
};

// A kept temporary file of a send file (its name begins with FicheroBanco::prefijoGuardado(),
// which no sweep removes), recorded before it takes that name.
struct TemporalGuardado
{
    QString Ruta;
    QString Carpeta;  // its folder's identity (FicheroBanco::IdentidadCarpeta)
};

// The issue date a batch had before a send file stamped it (Null when it had none).
struct FechaAnteriorRemesa
{
    qint32 IdRemesa = 0;
    QVariant FEmision;
};

// The marks of send files not yet in place (ExportacionesPendientes), with what undoing each
// needs, and the kept temporary files they name or named (ExportacionesPendientes_Temporales).
// Every failure is an AppError with the source "CExportacionesPendientesDB.<member>".
class CExportacionesPendientesDB
{
public:
    // Adds the tables, or the columns a later version added (to the marks, and the bytes of the
    // history entries' copies to Historicos), to a database made before them; harmless when they
    // exist.
    void Preparar();
    // Whether the tables and columns are all there, as Preparar leaves them.
    bool Preparadas();
    // Whether any mark is recorded, read in a way that a database made before any of these
    // tables or columns answers too (none there when it lacks the table).
    bool HayMarcas();
    // The issue date the batch has now, as stored (Null when none, or no such batch).
    QVariant FechaEmision(qint32 IdRemesa);
    // Records the mark, inside the caller's transaction, with the batches' former dates.
    void Anotar(const ExportacionPendiente& pendiente, const QList<FechaAnteriorRemesa>& fechas);
    // Every mark, oldest first.
    QList<ExportacionPendiente> Pendientes();
    // The mark of one history entry, if it has one. Read in a way that every schema answers: none
    // in a database made before the marks, and a column it lacks as Preparar would add it.
    std::optional<ExportacionPendiente> Pendiente(qint32 IdHistorico);
    // The send file of a pending mark that the batch is part of; "" when none, or in a database
    // made before the marks.
    QString FicheroPendienteDeRemesa(qint32 IdRemesa);
    // The file is in place: forgets the mark, and its history entry, when it was recorded without
    // them, keeps the bytes the mark recorded. A database busy with another program's write is
    // waited for, a few seconds at most, before it raises: a mark left behind keeps every later
    // export waiting for recovery.
    void Olvidar(qint32 IdHistorico);
    // Records in the mark that the send file was found in place, waiting as Olvidar does.
    void AnotarEnvioColocado(qint32 IdHistorico);
    // Records in the mark that the export begins to place its files, waiting as Olvidar does.
    void AnotarColocacionIniciada(qint32 IdHistorico);
    // Records in the mark that the send file is about to be linked at its target, waiting as
    // Olvidar does.
    void AnotarEnlaceEnvio(qint32 IdHistorico);
    // Records kept temporary files before they take their names, in a transaction of their own,
    // waiting as Olvidar does: whatever becomes of the export, this database knows them.
    void ReservarTemporales(const QList<TemporalGuardado>& temporales);
    // The kept temporary files that no mark names: nothing needs them any more. None in a
    // database made before their table.
    QList<TemporalGuardado> TemporalesSinMarca();
    // Forgets a kept temporary file that is gone.
    void OlvidarTemporal(const QString& strRuta);
    // Another name for the send file (blnEnvio) or the history copy of a mark, in the mark and,
    // for the copy, in its history entry, in one transaction, waiting as Olvidar does: the name
    // chosen was taken by another file before the file was placed.
    void CambiarDestino(qint32 IdHistorico, bool blnEnvio, const QString& strDestino);
    // Deletes the mark's rows inside the caller's transaction (its history entry is being
    // deleted from a batch); the entry, while other batches keep it, keeps the bytes as Olvidar
    // does. The records of the kept files it named stay, for the recovery to sweep what the
    // caller could not remove.
    void Borrar(qint32 IdHistorico);
    // Undoes the send file in one transaction: the batches get their former issue dates back,
    // the history entry and its links are deleted, and so is the mark.
    void Deshacer(qint32 IdHistorico);
};
