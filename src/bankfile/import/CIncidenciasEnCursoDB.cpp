/*
 * Keeps the list of folders in the database through the program's shared connection gobjConexion.
 * Anotar adds a record and hands back its id, Olvidar deletes by that id, and Carpetas lists what
 * is left. Each body runs inside conFuente, under the member's own name.
 */
#include "bankfile/import/CIncidenciasEnCursoDB.h"

#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"

qint64 CIncidenciasEnCursoDB::Anotar(const QString& strCarpeta)
{
    return conFuente(QStringLiteral("CIncidenciasEnCursoDB.Anotar"), [&strCarpeta] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        // The same definition as the schema's.
        db.execute("CREATE TABLE IF NOT EXISTS IncidenciasEnCurso (Id INTEGER PRIMARY KEY AUTOINCREMENT, Carpeta TEXT)");
        db.execute("INSERT INTO IncidenciasEnCurso (Carpeta) VALUES (?)", {strCarpeta});
        // Read before anything else is inserted on this connection. AUTOINCREMENT does not reuse
        // ids, so a late Olvidar cannot delete a newer record.
        const qint64 lngId = db.lastInsertId();
        transaccion.commit();
        return lngId;
    });
}

void CIncidenciasEnCursoDB::Olvidar(qint64 lngId)
{
    conFuente(QStringLiteral("CIncidenciasEnCursoDB.Olvidar"),
              [lngId] { gobjConexion->Execute("DELETE FROM IncidenciasEnCurso WHERE Id = ?", {lngId}); });
}

QList<CarpetaIncidencias> CIncidenciasEnCursoDB::Carpetas()
{
    return conFuente(QStringLiteral("CIncidenciasEnCursoDB.Carpetas"), [] {
        QList<CarpetaIncidencias> carpetas;
        // Selecting from a missing table would fail, so SQLite's catalogue is asked first; reading
        // does not create the table.
        if (!gobjConexion->blnHayFilas("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'IncidenciasEnCurso'"))
            return carpetas;
        for (platform::Recordset rs = gobjConexion->openrecordset("SELECT Id, Carpeta FROM IncidenciasEnCurso ORDER BY Id");
             !rs.eof(); rs.moveNext())
            carpetas.append({rs.integer("Id"), rs.text("Carpeta")});
        return carpetas;
    });
}
