#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <vector>

// A day of the import log as its list shows it.
struct DiaLog
{
    QDate fecha;
    QString strTexto;  // the day in the program's date format (gstrFormatoFecha)
};

// One incident line of an import run, as the log window's grid shows it.
struct LineaLog
{
    QString strRemesa;       // the batch's description as shown (apostrophes single); "" when the line names none that exists
    QString strTipo;         // "CHEQUE", "TRANSFERENCIA", or "" when the line has no order
    QString strNombreBen;    // the order's beneficiary; "" when there is none
    QVariant dblImporte;     // the order's amount (double); null when the order has none
    QString strDescripcion;  // the message
};

// Rules of the import log window: the days and runs that have lines, the lines of one run, and
// the deletion of a run. Holds no state. Every failure is raised again with its number and
// description and the source "CLogCtrl.<operation>".
class CLogCtrl
{
public:
    // The days that have lines, in the order the store gives them. A stored day that is no date
    // is left out: no run of it could be read or deleted.
    std::vector<DiaLog> LoadComboFechaImp();
    // The run numbers of the day, in the order the store gives them.
    std::vector<qint16> LoadComboOrdenImp(const QDate& fecFecha);
    // The lines of the run, in ascending position.
    std::vector<LineaLog> LoadLineasImp(const QDate& fecFecha, qint16 intOrden);
    // Removes every line of the run; true once the delete ran.
    bool DeleteLog(const QDate& fecFecha, qint32 lngOrden);

    // A day as the lists show it (gstrFormatoFecha: "dd/mm/yyyy" or "mm/dd/yyyy").
    static QString strTextoFecha(const QDate& fecFecha);
};
