/*
 * Stands between the import log window and CLogDb: each operation opens a query, turns its rows
 * into plain values and returns them, so the window holds no recordset. The days lead to the run
 * numbers, and a day with a run number leads to the lines or to the deletion. An AppError raised
 * on the way is thrown again under the operation's name.
 */
#include "bankfile/import/CLogCtrl.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "orders/CLogDb.h"
#include "platform/AppError.h"

namespace {

QString source(const char* operacion)
{
    return QStringLiteral("CLogCtrl.") + QLatin1String(operacion);
}

} // namespace

QString CLogCtrl::strTextoFecha(const QDate& fecFecha)
{
    // Qt reads "M" as month and "m" as minute, so the stored format is converted first:
    // "dd/mm/yyyy" becomes "dd/MM/yyyy", and the fifth of March begins "05/03".
    QString formato = gstrFormatoFecha.isEmpty() ? QStringLiteral("dd/mm/yyyy") : gstrFormatoFecha;
    formato.replace(QLatin1Char('m'), QLatin1Char('M'));
    return fecFecha.toString(formato);
}

std::vector<DiaLog> CLogCtrl::LoadComboFechaImp()
{
    try {
        std::vector<DiaLog> dias;
        for (platform::Recordset rs = CLogDb().GetDistintImportacionesFecha(); !rs.eof(); rs.moveNext()) {
            // An ISO day takes ten characters, so a time stored after it is dropped before
            // parsing.
            const QDate fecha = QDate::fromString(rs.text("strFechaImportacion").left(10), Qt::ISODate);
            if (fecha.isValid())
                dias.push_back({fecha, strTextoFecha(fecha)});
        }
        return dias;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadComboFechaImp"));
    }
}

std::vector<qint16> CLogCtrl::LoadComboOrdenImp(const QDate& fecFecha)
{
    try {
        std::vector<qint16> ordenes;
        for (platform::Recordset rs = CLogDb().GetDistintImportacionesOrden(fecFecha); !rs.eof(); rs.moveNext())
            ordenes.push_back(static_cast<qint16>(rs.integer("intOrden")));
        return ordenes;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadComboOrdenImp"));
    }
}

std::vector<LineaLog> CLogCtrl::LoadLineasImp(const QDate& fecFecha, qint16 intOrden)
{
    try {
        std::vector<LineaLog> lineas;
        for (platform::Recordset rs = CLogDb().GetLog(fecFecha, intOrden); !rs.eof(); rs.moveNext()) {
            LineaLog linea;
            linea.strRemesa = strRestauraComillas(rs.text("strDescripcionRem"));
            // A blank type leaves strTipo empty. Of the rest, "2" gives "CHEQUE", also when stored
            // as " 2 ", and another value such as "1" gives "TRANSFERENCIA".
            const QString strTipo = rs.text("strTipoProducto").trimmed();
            if (!strTipo.isEmpty())
                linea.strTipo = strTipo == QLatin1String("2") ? QStringLiteral("CHEQUE") : QStringLiteral("TRANSFERENCIA");
            linea.strNombreBen = rs.text("strNombreBen");
            // A missing amount stays a null QVariant, which keeps it distinct from a stored zero.
            if (!rs.isNull("dblImporteOrd"))
                linea.dblImporte = rs.field("dblImporteOrd").toDouble();
            linea.strDescripcion = rs.text("strDescripcionLog");
            lineas.push_back(std::move(linea));
        }
        return lineas;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadLineasImp"));
    }
}

bool CLogCtrl::DeleteLog(const QDate& fecFecha, qint32 lngOrden)
{
    try {
        return CLogDb().DeleteLog(fecFecha, lngOrden);
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteLog"));
    }
}
