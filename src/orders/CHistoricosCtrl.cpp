#include "orders/CHistoricosCtrl.h"

#include "orders/CHistoricosDB.h"
#include "orders/CRemesasCtrl.h"
#include "orders/CRemesasDB.h"
#include "orders/ValoresOrdenes.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QString>
#include <QStringList>

#include <optional>

bool CHistoricosCtrl::TieneHistoricos(qint32 IdRemesa)
{
    try {
        return !CHistoricosDB().GetHistoricosRemesa(IdRemesa).eof();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.TieneHistoricos"));
    }
}

std::vector<FilaHistorico> CHistoricosCtrl::LoadSpreadHistorico(qint32 IdRemesa, const QString& strFechaDesde,
                                                                const QString& strFechaHasta)
{
    try {
        const bool mesPrimero = valores_ordenes::blnMesPrimeroLocal();
        const bool conRango = !strFechaDesde.isEmpty() && !strFechaHasta.isEmpty();
        const std::optional<QDate> desde = valores_ordenes::fechaDe(strFechaDesde, mesPrimero);
        const std::optional<QDate> hasta = valores_ordenes::fechaDe(strFechaHasta, mesPrimero);
        const QString formato = QString(gstrFormatoFecha).replace(u'm', u'M');

        std::vector<FilaHistorico> filas;
        platform::Recordset rs = CHistoricosDB().GetHistoricosRemesa(IdRemesa);
        for (; !rs.eof(); rs.moveNext()) {
            const std::optional<QDate> dia = valores_ordenes::fechaDe(rs.text("strFechaGeneracion"), mesPrimero);
            if (conRango && (!desde || !hasta || !dia || *dia < *desde || *dia > *hasta))
                continue;
            filas.push_back({rs.text("strDescripcion"), dia ? dia->toString(formato) : rs.text("strFechaGeneracion"),
                             static_cast<qint32>(rs.integer("lngIdHistorico"))});
        }
        return filas;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.LoadSpreadHistorico"));
    }
}

bool CHistoricosCtrl::DeleteHistoricoRemesa(qint32 lngIdHist, qint32 IdRemesa, QStringList* noBorrados)
{
    try {
        CRemesasDB remesas;
        QString archivo;
        {
            platform::Transaction transaccion(gobjConexion->database());
            if (!remesas.DeleteRemesasHist(IdRemesa, lngIdHist))
                return false;
            if (remesas.GetRemesasHist(lngIdHist) == 0) {
                archivo = CHistoricosDB().GetArchivoHistorico(lngIdHist);
                if (!remesas.DeleteHist(lngIdHist))
                    return false;
            }
            transaccion.commit();
        }
        // The copy goes once no entry names it any more.
        const QStringList quedan = CRemesasCtrl::BorrarArchivosHistorico({archivo});
        if (noBorrados)
            *noBorrados << quedan;
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.DeleteHistoricoRemesa"));
    }
}
