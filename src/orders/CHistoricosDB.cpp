#include "orders/CHistoricosDB.h"

#include "core/cConexion.h"
#include "platform/AppError.h"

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
