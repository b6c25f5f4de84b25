#include "orders/CHistoricosCtrl.h"

#include "orders/CExportacionesPendientesDB.h"
#include "orders/CHistoricosDB.h"
#include "orders/CRemesasCtrl.h"
#include "orders/CRemesasDB.h"
#include "orders/ValoresOrdenes.h"
#include "core/BloqueoExportaciones.h"
#include "core/Globales.h"
#include "core/Globals.h"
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

QString CHistoricosCtrl::strEnvioPendiente(qint32 lngIdHist)
{
    try {
        const std::optional<ExportacionPendiente> pendiente = CExportacionesPendientesDB().Pendiente(lngIdHist);
        return pendiente ? pendiente->FicheroExport : QString();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.strEnvioPendiente"));
    }
}

QStringList CHistoricosCtrl::strOtrasRemesas(qint32 lngIdHist, qint32 IdRemesa)
{
    try {
        QStringList otras;
        for (const auto& [id, descripcion] : CHistoricosDB().GetRemesasHistorico(lngIdHist))
            if (id != IdRemesa)
                otras << strRestauraComillas(descripcion);
        return otras;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.strOtrasRemesas"));
    }
}

bool CHistoricosCtrl::DeleteHistoricoRemesa(qint32 lngIdHist, qint32 IdRemesa, QStringList* noBorrados,
                                            QStringList* conservados)
{
    try {
        CRemesasDB remesas;
        CExportacionesPendientesDB pendientes;
        // Held until the temporary files of a pending send file are gone: no program finishes or
        // settles it meanwhile. Taken before anything is written.
        std::optional<BloqueoExportaciones> bloqueo;
        if (const std::optional<ExportacionPendiente> pendiente = pendientes.Pendiente(lngIdHist)) {
            bloqueo = BloqueoExportaciones::Tomar();
            if (!bloqueo)
                throw AppError(ErrorNumber::PendingExport, QString(),
                               QStringLiteral("Otro programa está completando ahora el fichero de envío\r\n'")
                                   + pendiente->FicheroExport + QStringLiteral("'\r\nVuelva a intentarlo cuando termine."));
        }
        // The mark whose bytes the entry's temporary files must hold to be its own, when it has one.
        std::optional<ExportacionPendiente> marca;
        QList<ArchivoRegistrado> archivos;
        {
            platform::Transaction transaccion(gobjConexion->database());
            if (!remesas.DeleteRemesasHist(IdRemesa, lngIdHist))
                return false;
            // Read again under the lock: another program may have settled it meanwhile.
            if (bloqueo)
                marca = pendientes.Pendiente(lngIdHist);
            if (marca) {
                // The send file is forgotten with the first link that goes, whichever batch it is
                // of: it is no longer completed, and exports no longer wait for it. The other
                // batches keep their links, and the entry keeps the bytes of its copy.
                pendientes.Borrar(lngIdHist);
                archivos << ArchivoRegistrado{marca->TemporalExport, marca->Bytes, marca->Crc}
                         << ArchivoRegistrado{marca->TemporalHistorico, marca->Bytes, marca->Crc};
            }
            if (remesas.GetRemesasHist(lngIdHist) == 0) {
                ArchivoRegistrado copia = CHistoricosDB().GetCopiaHistorico(lngIdHist);
                if (!copia.Bytes && marca) {
                    copia.Bytes = marca->Bytes;
                    copia.Crc = marca->Crc;
                }
                archivos << copia;
                if (!remesas.DeleteHist(lngIdHist))
                    return false;
            }
            transaccion.commit();
        }
        // The files go once no entry names them any more, and only while they hold the entry's
        // bytes: another database may have put its own file at a name this one gave up or lost
        // (an automatic name that it never placed a file at, a copy removed by hand), and that
        // file stays.
        const QStringList quedan = CRemesasCtrl::BorrarArchivosHistorico(archivos, conservados);
        if (noBorrados)
            *noBorrados << quedan;
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.DeleteHistoricoRemesa"));
    }
}
