/*
 * Reads and writes the send history through the shared connection: the entries in Historicos,
 * their links to batches in Remesas_Historico, and the dates and descriptions of the batches
 * themselves. UpdateHistorico is the only writer here and commits an entry together with its
 * links; the other methods read those rows back, starting from the batch or from the entry. The
 * size and CRC of a copy are optional: an entry can be stored without them, and is then read back
 * without them.
 */
#include "orders/CHistoricosDB.h"

#include "core/IdFila.h"
#include "core/cConexion.h"
#include "orders/ColumnaOpcional.h"
#include "orders/ValoresOrdenes.h"
#include "platform/AppError.h"

#include <QList>
#include <optional>
#include <string>

// The inner join gives no row for a batch without links, which is how
// CHistoricosCtrl::TieneHistoricos tells. LoadSpreadHistorico reads the columns by these aliases,
// so they must change together.
platform::Recordset CHistoricosDB::GetHistoricosRemesa(qint32 IdRemesa)
{
    try {
        return gobjConexion->openrecordset(
            "SELECT H.IdHistorico AS lngIdHistorico, H.FechaGeneracion AS strFechaGeneracion, H.Descripcion AS strDescripcion "
            "FROM Historicos H INNER JOIN Remesas_Historico RH ON H.IdHistorico = RH.IdHistorico WHERE RH.IdRemesa = ?",
            {IdRemesa});
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosDB.GetHistoricosRemesa"));
    }
}

// An entry that does not exist and one with an empty description both give an empty text.
QString CHistoricosDB::GetArchivoHistorico(qint32 IdHistorico)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT Descripcion AS strDescripcion FROM Historicos WHERE IdHistorico = ?", {IdHistorico});
        return rs.eof() ? QString() : rs.text("strDescripcion");
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosDB.GetArchivoHistorico"));
    }
}

// DeleteHistoricoRemesa calls this before it deletes the entry, because the path and bytes can no
// longer be read afterwards. With no such entry the result keeps its default values.
ArchivoRegistrado CHistoricosDB::GetCopiaHistorico(qint32 IdHistorico)
{
    return conFuente(QStringLiteral("CHistoricosDB.GetCopiaHistorico"), [IdHistorico] {
        // Naming Bytes and Crc in the query would make it fail on a database that lacks those
        // columns.
        platform::Recordset rs = gobjConexion->openrecordset("SELECT * FROM Historicos WHERE IdHistorico = ?", {IdHistorico});
        ArchivoRegistrado copia;
        if (rs.eof())
            return copia;
        copia.Ruta = rs.text("Descripcion");
        // The CRC is read only along with a size. Without one, Bytes stays unset and
        // DeleteHistoricoRemesa falls back on the bytes of the pending mark.
        if (const QVariant bytes = columnaOpcional(rs, "Bytes"); !bytes.isNull()) {
            copia.Bytes = bytes.toLongLong();
            copia.Crc = columnaOpcional(rs, "Crc").toString();
        }
        return copia;
    });
}

// Texts "3" and "7" give one entry and two links. An empty list still commits the entry, but
// returns false.
bool CHistoricosDB::UpdateHistorico(const HistoricoRecord& colHistorico, const QStringList& strArrayRemesas,
                                    qlonglong* lngIdHistorico)
{
    try {
        QList<qlonglong> ids;
        // Every id is converted before the transaction opens, so one bad text raises with nothing
        // written.
        for (const QString& texto : strArrayRemesas) {
            const std::optional<qlonglong> id = IdFila(texto);
            if (!id)
                throw AppError(ErrorNumber::TypeMismatch, QString(), QStringLiteral("No coinciden los tipos"));
            ids.append(*id);
        }
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        const QString fecha = valores_ordenes::fechaISO(colHistorico.FechaGeneracion);
        // The short INSERT leaves out both columns, so they are not needed for an entry without
        // bytes.
        if (colHistorico.Bytes)
            db.execute("INSERT INTO Historicos (FechaGeneracion, Descripcion, Bytes, Crc) VALUES (?, ?, ?, ?)",
                       {fecha, colHistorico.Descripcion, *colHistorico.Bytes, colHistorico.Crc});
        else
            db.execute("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES (?, ?)", {fecha, colHistorico.Descripcion});
        // Taken before the links go in, since those inserts can change the last id.
        const qlonglong idHistorico = db.lastInsertId();
        for (const qlonglong id : std::as_const(ids))
            db.execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)", {id, idHistorico});
        transaccion.commit();
        // Set after the commit, so the caller never receives the id of an entry that was not
        // stored.
        if (lngIdHistorico)
            *lngIdHistorico = idHistorico;
        return !ids.isEmpty();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosDB.UpdateHistorico"));
    }
}

namespace {

// The batches with their history entries, for anadirEnvios; a WHERE and an ORDER BY follow.
const std::string kEnviosSelect =
    "SELECT R.IdRemesa AS IdRemesa, R.FEmision AS FEmision, RH.IdHistorico AS IdHistorico, "
    "H.Descripcion AS Descripcion, H.FechaGeneracion AS FechaGeneracion FROM Remesas R "
    "LEFT JOIN Remesas_Historico RH ON RH.IdRemesa = R.IdRemesa LEFT JOIN Historicos H ON H.IdHistorico = RH.IdHistorico ";

// Rows of IdRemesa, FEmision and IdHistorico, Descripcion and FechaGeneracion (null without
// links), by batch and entry: the last row of a batch is its last entry.
void anadirEnvios(platform::Recordset& rs, EnviosRemesas& envios)
{
    for (; !rs.eof(); rs.moveNext()) {
        // The first row of a batch creates its element, so a batch without links still appears,
        // with its date and no entries.
        EnvioRemesa& envio = envios[static_cast<qint32>(rs.integer("IdRemesa"))];
        envio.FEmision = rs.field("FEmision");
        if (rs.isNull("IdHistorico"))
            continue;
        // Rows must arrive in ascending entry id: with entries 4 and 9, the file and date of 9
        // overwrite those of 4. Last therefore means the highest id, not the latest date.
        envio.Historicos.append(static_cast<qint32>(rs.integer("IdHistorico")));
        envio.UltimoFichero = rs.text("Descripcion");
        envio.FechaUltimoFichero = rs.field("FechaGeneracion");
    }
}

} // namespace

EnviosRemesas CHistoricosDB::GetEnviosRemesas()
{
    return conFuente(QStringLiteral("CHistoricosDB.GetEnviosRemesas"), [] {
        EnviosRemesas envios;
        platform::Recordset rs = gobjConexion->openrecordset(
            kEnviosSelect + "ORDER BY R.IdRemesa, RH.IdHistorico");
        anadirEnvios(rs, envios);
        return envios;
    });
}

// Runs one query per id. An unknown batch gets no element, and each id should come once, as a
// repeated one appends its entries again.
EnviosRemesas CHistoricosDB::GetEnviosRemesas(const QList<qint32>& IdsRemesa)
{
    return conFuente(QStringLiteral("CHistoricosDB.GetEnviosRemesas"), [&IdsRemesa] {
        EnviosRemesas envios;
        for (const qint32 id : IdsRemesa) {
            platform::Recordset rs = gobjConexion->openrecordset(
                kEnviosSelect + "WHERE R.IdRemesa = ? ORDER BY RH.IdHistorico",
                {id});
            anadirEnvios(rs, envios);
        }
        return envios;
    });
}

QList<std::pair<qint32, QString>> CHistoricosDB::GetRemesasHistorico(qint32 IdHistorico)
{
    return conFuente(QStringLiteral("CHistoricosDB.GetRemesasHistorico"), [IdHistorico] {
        QList<std::pair<qint32, QString>> remesas;
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT R.IdRemesa AS IdRemesa, R.Descripcion AS Descripcion FROM Remesas R INNER JOIN Remesas_Historico RH "
            "ON RH.IdRemesa = R.IdRemesa WHERE RH.IdHistorico = ? ORDER BY R.IdRemesa",
            {IdHistorico});
        for (; !rs.eof(); rs.moveNext())
            remesas.append({static_cast<qint32>(rs.integer("IdRemesa")), rs.text("Descripcion")});
        return remesas;
    });
}
