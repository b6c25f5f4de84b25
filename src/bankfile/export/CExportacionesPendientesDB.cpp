/*
 * Keeps one mark per send file whose files may not be in place yet, and beside it one row per
 * batch with the issue date it had before. A date has to be read with FechaEmision before the
 * batch is stamped, then handed to Anotar. Pendientes lists the marks later, and each ends in one
 * of two ways: Olvidar drops its rows, while Deshacer first uses them to put the dates back.
 * IdHistorico ties the two tables together, and Preparar must have run on an older database before
 * the marks are used.
 */
#include "bankfile/export/CExportacionesPendientesDB.h"

#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"

void CExportacionesPendientesDB::Preparar()
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Preparar"), [] {
        // The same definitions as the schema's: databases made before these tables lack them.
        platform::Database& db = gobjConexion->database();
        // The primary key allows one mark per history entry: a second Anotar with the same
        // IdHistorico fails at its first insert.
        db.execute("CREATE TABLE IF NOT EXISTS ExportacionesPendientes (IdHistorico INTEGER PRIMARY KEY, FicheroExport TEXT, "
                   "TemporalExport TEXT, FicheroHistorico TEXT, TemporalHistorico TEXT, Bytes INTEGER, Crc TEXT)");
        // No foreign key links these rows to their mark, so Olvidar and Deshacer delete them by
        // hand.
        db.execute("CREATE TABLE IF NOT EXISTS ExportacionesPendientes_Remesas (IdHistorico INTEGER, IdRemesa INTEGER, "
                   "FEmisionAnterior DATE)");
    });
}

QVariant CExportacionesPendientesDB::FechaEmision(qint32 IdRemesa)
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.FechaEmision"), [IdRemesa] {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {IdRemesa});
        return rs.eof() ? QVariant() : rs.field(0);
    });
}

void CExportacionesPendientesDB::Anotar(const ExportacionPendiente& p, const QList<FechaAnteriorRemesa>& fechas)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Anotar"), [&p, &fechas] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        db.execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                   "TemporalHistorico, Bytes, Crc) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {p.IdHistorico, p.FicheroExport, p.TemporalExport, p.FicheroHistorico, p.TemporalHistorico, p.Bytes, p.Crc});
        // An empty list is accepted: the mark then stands alone, and undoing it changes no issue
        // date. A null date is stored as null, which says that the batch had none.
        for (const FechaAnteriorRemesa& fecha : fechas)
            db.execute("INSERT INTO ExportacionesPendientes_Remesas (IdHistorico, IdRemesa, FEmisionAnterior) VALUES (?, ?, ?)",
                       {p.IdHistorico, fecha.IdRemesa, fecha.FEmision});
        transaccion.commit();
    });
}

QList<ExportacionPendiente> CExportacionesPendientesDB::Pendientes()
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.Pendientes"), [] {
        QList<ExportacionPendiente> pendientes;
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, TemporalHistorico, Bytes, Crc "
            "FROM ExportacionesPendientes ORDER BY IdHistorico");
        // The braces fill ExportacionPendiente by position, so the values must keep the order of
        // its fields; field(0) and field(5) also count on the order of the SELECT.
        for (; !rs.eof(); rs.moveNext())
            pendientes.append({static_cast<qint32>(rs.field(0).toLongLong()), rs.text("FicheroExport"), rs.text("TemporalExport"),
                               rs.text("FicheroHistorico"), rs.text("TemporalHistorico"), rs.field(5).toLongLong(),
                               rs.text("Crc")});
        return pendientes;
    });
}

void CExportacionesPendientesDB::Olvidar(qint32 IdHistorico)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Olvidar"), [IdHistorico] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        // Both deletes share one transaction, so that no batch rows outlive their mark. An unknown
        // IdHistorico simply matches nothing.
        db.execute("DELETE FROM ExportacionesPendientes_Remesas WHERE IdHistorico = ?", {IdHistorico});
        db.execute("DELETE FROM ExportacionesPendientes WHERE IdHistorico = ?", {IdHistorico});
        transaccion.commit();
    });
}

void CExportacionesPendientesDB::Deshacer(qint32 IdHistorico)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Deshacer"), [IdHistorico] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        // The inner SELECT finds each batch's own former date. The outer WHERE is essential:
        // without it, batches not noted under this entry would find no date and have theirs set to
        // null. The id is bound twice, once for each placeholder. This must run before the deletes
        // below, which remove the rows it reads.
        db.execute("UPDATE Remesas SET FEmision = (SELECT P.FEmisionAnterior FROM ExportacionesPendientes_Remesas P "
                   "WHERE P.IdHistorico = ? AND P.IdRemesa = Remesas.IdRemesa) "
                   "WHERE IdRemesa IN (SELECT IdRemesa FROM ExportacionesPendientes_Remesas WHERE IdHistorico = ?)",
                   {IdHistorico, IdHistorico});
        db.execute("DELETE FROM Remesas_Historico WHERE IdHistorico = ?", {IdHistorico});
        db.execute("DELETE FROM Historicos WHERE IdHistorico = ?", {IdHistorico});
        db.execute("DELETE FROM ExportacionesPendientes_Remesas WHERE IdHistorico = ?", {IdHistorico});
        // The mark goes in the same commit as the restored dates and the deleted history entry, so
        // it cannot vanish while that work is left undone.
        db.execute("DELETE FROM ExportacionesPendientes WHERE IdHistorico = ?", {IdHistorico});
        transaccion.commit();
    });
}
