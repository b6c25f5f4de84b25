#pragma once

#include "orders/LogImportacionRecord.h"
#include "platform/Database.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

// The import log (LogImportaciones): the incident lines of the bank-file imports, by day, run
// of the day and position, naming the batch and order they concern. Lines are removed before
// what they name is deleted. Holds no state: create it for a call.
//
// Days are bound as ISO text ("yyyy-MM-dd"). Every failure is an AppError with the engine's number
// and description and the source "CLogDb.<member>". Deletes and inserts answer true whenever the
// statement ran, also when it touched no row. Recordsets are forward-only and the caller's.
class CLogDb
{
public:
    // Stores the line under today's day (Clock), at the next position of its run.
    qint16 InsertLog(const LogImportacionRecord& colImporLog);
    // Stores the line under the day and position given: an import run fixes its day when it takes
    // its run number and numbers its lines itself, so a run past midnight keeps one day.
    // -1 (true) once stored.
    qint16 InsertLog(const LogImportacionRecord& colImporLog, const QDate& fecFecha, qint32 lngPosicion);
    // strFechaImportacion: each day that has lines, once (ISO text), in no set order.
    platform::Recordset GetDistintImportacionesFecha();
    // intOrden: each run number of that day, once, in no set order.
    platform::Recordset GetDistintImportacionesOrden(const QDate& fecFecha);
    // The lines of that day and run in ascending Posicion: strDescripcionRem, strNombreBen,
    // strTipoProducto, dblImporteOrd, strDescripcionLog, Posicion. A line that names an order of
    // its batch shows the batch, the order's beneficiary (Null without one), product and amount;
    // a line without order or without batch shows the batch when it exists, "" for name and
    // product and 0 as amount; a line naming an order that is not in its batch is not listed.
    platform::Recordset GetLog(const QDate& fecFecha, qint16 intOrden);
    bool DeleteLogRemesa(qint32 lngidRemesa);
    bool DeleteLogOrden(qint32 lngOrden);
    bool DeleteLog(const QDate& fecFecha, qint32 lngOrden);
    // The run number the next import run of that day takes: 1 on a day without lines.
    qint16 GetUltimoOrden(const QDate& fecFecha);
    // The position the next line of that day and run takes: 0 when the run has none yet.
    qint32 GetUltimaPosicion(const QDate& fecFecha, qint16 intOrden);
    // Deletes the lines of every order of the beneficiary with that IdBeneficiario (decimal text);
    // lines without an order stay. A text that is no number names no beneficiary.
    bool DeleteLogOrdenBenef(const QString& strBenef);
};
