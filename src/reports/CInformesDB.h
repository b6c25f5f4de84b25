#pragma once

#include "platform/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// A batch as the documents report's choice window lists it.
struct RemesaInformeRecord
{
    qint32 IdRemesa = 0;
    QString Tipo;          // "CHEQUES" when the batch holds an active cheque order, else "TRANSFERENCIAS"
    QString Descripcion;   // as stored (apostrophes doubled); "" when it has none
};

// Which order states the documents report lists (1 active, 2 deactivated, 3 or 0 erroneous).
enum class FiltroEstados { Todos, ActivosYDesactivados, ActivosYErroneos, Activos, DesactivadosYErroneos, Desactivados, Erroneos };

// The queries of the three reports and of the batch list of their choice window, on the open
// connection. Every failure raises the connection's AppError (source "CConexion.openrecordset").
class CInformesDB
{
public:
    // The orders of the batches (ids as integers) in the states asked for, with their batch,
    // beneficiary, account and currency (each may be missing), ordered by product, batch
    // description, batch and beneficiary name; texts in the lists' alphabetical order (ORDEN_U).
    platform::Recordset GetDocumentosRemesas(const QList<qint32>& remesas, FiltroEstados estados);
    // Every beneficiary once per account (once without accounts), with its country's description;
    // ordered by code then name, or by name then code, in the lists' alphabetical order.
    platform::Recordset GetBeneficiariosCuentas(bool porNombre);
    // The log lines of one run (import date and run number), in the order they were written, with
    // the order's amount, product and beneficiary and the batch's description where they exist.
    platform::Recordset GetLogImportacion(const QDate& fecha, qint32 orden);
    // Every batch, ordered by description.
    std::vector<RemesaInformeRecord> LoadRemesasOrdenesInf();
};
