#pragma once

#include "reports/CInformesDB.h"

#include <QList>
#include <QString>
#include <QVariant>

// The three printed reports: the documents of chosen batches, the beneficiaries with their
// accounts and the import log of one run. Each operation reads its rows from the open
// connection, lays the report out and shows it in the modal preview; it returns when the preview
// is closed. Any failure (query, conversion, report engine, printer) is raised again with its
// number and description and the operation's source text.
class CInformes
{
public:
    // The documents of the batches whose ids (the hidden id texts of the selected grid rows, top
    // to bottom) are given, in the states whose flags are 1; iTodas is not read. Ids that are not
    // numbers name no batch. No id at all raises error 5. Always 0.
    qint16 intGetInfOrdenesRemesasActRpt(qint16& iTodas, qint16& iActivos, qint16& iDesactivados, qint16& iErroneos,
                                         const QList<QVariant>& SprRemesas);
    // The beneficiaries: 0 by code then name, any other value by name then code.
    void InfBeneficiariosActRpt(qint16& strOrden);
    // The log of one run: the import date (ISO or the program's date format) and the run number of
    // that date. A text that is no date raises error 13.
    void InfLogImportaciones(const QString& strFecha, qint16 intOrden);

    // The states the documents report lists for the three flags (1 ticked): every state when all
    // three or none are ticked, or a flag is neither 0 nor 1.
    static FiltroEstados filtroEstados(qint16 iActivos, qint16 iDesactivados, qint16 iErroneos);
};
