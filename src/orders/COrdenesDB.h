#pragma once

#include "orders/OrdenRecord.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

// The payment orders (table Ordenes): every statement that reads or changes them. Holds no
// state: create it for a call. Counts and totals are always queried, never stored.
//
// Texts that the editor hands over are stored as the program has always quoted them (trimmed,
// "|" as "/"), an empty one as NULL; the imports' values are stored as given. Ids given as text
// are read as whole numbers: a text that is not one names no order. A value that cannot go into
// its column (an amount or id that is no number) raises AppError 13 before anything is written.
// Recordsets are forward-only and belong to the caller. Failures reach the caller as the
// connection raised them (source "CConexion.openrecordset" / "CConexion.Execute"), those of
// conversions with an empty source.
class COrdenesDB
{
public:
    // The order's product as a number (1 transfer, 2 cheque); 0 when there is no such order.
    qint16 GetTipoOrden(qint32 IdOrden);
    // Every order of the batch, in no set order: CodOrden, Remesa, importe, gastos, strTipoPago,
    // strDivisa, observaciones, estado, IndEstado, CodEst, Pais, Beneficiario, IdBenef,
    // Direccion, Cuenta (the last four Null without beneficiary or account).
    platform::Recordset GetOrdenesRemesa(qint32 IdRemesa);
    // What the order grid shows of every order of the batch, in no set order: CodOrden, estado,
    // Beneficiario (Null without beneficiary), importe, strDivisa, strTipoPago, IdBeneficiario, in
    // that order. The batch index holds every column but the name, so the orders' rows are never
    // read.
    platform::Recordset GetOrdenesSpr(qint32 IdRemesa);
    // The editor's record: "IdOrden" "0" adds the order (its product from "TipoProducto"),
    // anything else rewrites every column of that order but its product. True once written.
    bool UpdateOrden(const OrdenRecord& colOrden);
    void DeleteOrden(qint32 IdOrden);
    bool DeleteOrdenesRemesa(qint32 IdRemesa);
    // Sets the state (0 stored as 3). True once run, whether or not a row changed.
    bool UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden);
    // The order with its currency's description: CodOrden, Remesa, CodBeneficiario, importe,
    // gastos, observaciones, estado, IndEstado, CodEstadistico, PaisIndEstado,
    // ConceptoPagoExterior, IdCuenta, Divisa, TipoProducto, DescDivisa.
    platform::Recordset GetOrden(qint32 IdOrden);
    // Sets the observations (a blank text as NULL).
    void UpdateObservacionesOrden(const QString& strValor, qint32 lngCodOrden);
    // Sets the amount; an amount of 0 writes nothing and gives false. Joins the caller's
    // transaction.
    bool SaveImporteOrdenes(double dblImporte, qint32 lngOrden);
    // The stored amount; a null QVariant when there is no such order.
    QVariant GetImporteOrdenes(const QVariant& lngOrden);
    // Every order of the batch, whatever its state, with beneficiary and account, by
    // beneficiary id and name. importe is text with two decimals and "." (Null without amount);
    // the other columns: strCifBenef, strCuenta, strIdCuenta, strIso, strGastos, strNBBenef,
    // strDirBenef, strCPBenef, strPlazaBenef, strObservaciones, strEmail, strSwift, strPais,
    // codOrden, Remesa, intIdBenef, Estado, strCodEstad, strTipoPersona,
    // strConceptoPagoExterior, strIndicadorEstado, strPaisMercancia, strDivisa, strTipoProducto.
    platform::Recordset GetOrdenesBenefRemesaExport(qint32 IdRemesa);
    // An import's record: with "CodOrden" 0 adds the order and gives its new IdOrden; with the id
    // of an order rewrites it and gives that id; 0 when nothing was written. Joins the caller's
    // transaction and opens none of its own.
    // Takes the record by value: its values move into the statement.
    qint32 UpdateOrdenImport(OrdenImportRecord strCOrden);
    // The batch's orders (only the active ones with blnActivas).
    qint32 CountOrdenes_remesa(const QString& strIdRemesa, bool blnActivas);
    // True when the order's balance-of-payments data are complete: indicator "01" or "02", a
    // statistical code of exactly six characters, a country of the countries table and a concept.
    bool blnTieneDatosIE(const QString& strIdOrden);
    // False only when the beneficiary with that code has a postcode that is not five digits and
    // an order in force in a batch of product 6 or 7.
    bool blnComprobarCambioPais(const QString& strCIFBenef);
};
