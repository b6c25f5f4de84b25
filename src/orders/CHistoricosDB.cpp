#include "orders/CHistoricosDB.h"

#include "core/IdFila.h"
#include "core/cConexion.h"
#include "orders/ValoresOrdenes.h"
#include "platform/AppError.h"

#include <QList>
#include <optional>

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

bool CHistoricosDB::UpdateHistorico(const HistoricoRecord& colHistorico, const QStringList& strArrayRemesas,
                                    qlonglong* lngIdHistorico)
{
    try {
        QList<qlonglong> ids;
        for (const QString& texto : strArrayRemesas) {
            const std::optional<qlonglong> id = IdFila(texto);
            if (!id)
                throw AppError(ErrorNumber::TypeMismatch, QString(), QStringLiteral("No coinciden los tipos"));
            ids.append(*id);
        }
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        db.execute("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES (?, ?)",
                   {valores_ordenes::fechaISO(colHistorico.FechaGeneracion), colHistorico.Descripcion});
        const qlonglong idHistorico = db.lastInsertId();
        for (const qlonglong id : std::as_const(ids))
            db.execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)", {id, idHistorico});
        transaccion.commit();
        if (lngIdHistorico)
            *lngIdHistorico = idHistorico;
        return !ids.isEmpty();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosDB.UpdateHistorico"));
    }
}
