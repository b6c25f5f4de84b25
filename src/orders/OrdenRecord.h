#pragma once

#include "payers/OrdenanteRecord.h"

// An order as the order editor hands it to COrdenesDB::UpdateOrden: a keyed collection of texts
// with the keys IdOrden ("0" for a new order), IdRemesa, IdBeneficiario, IdCuenta (empty for a
// cheque), Importe ("." as decimal separator), Gastos, IndEstado, CodEstadistico,
// PaisCodEstadistico, ConceptoPagoExterior, Observaciones, Divisa, TipoProducto (read only when
// the order is added) and Estado. Every key is required: a missing one raises AppError 5 before
// anything is written.
using OrdenRecord = RegistroOrdenante;

// An order as the bank-file and sequential imports hand it to COrdenesDB::UpdateOrdenImport:
// values are texts, numbers or Null (Null is not ""). An import writes thousands of these, so
// the fields are members rather than keyed items.
struct OrdenImportRecord
{
    QVariant CodOrden = QStringLiteral("0"); // "0" adds the order; an id rewrites that order
    QVariant CodRemesa;
    QVariant IdBenef;
    QVariant Importe;
    QVariant Gastos;
    QVariant Observaciones;
    QVariant Estado; // 1 accepted, 0 rejected
    QVariant IndicadorEstado;
    QVariant CodigoEstadistico;
    QVariant PaisMercancia;
    QVariant ConceptoPagoExterior;
    QVariant IdCuenta;
    QVariant IdTipoProducto;
    QVariant IdDivisa;
};

// States of an order (Ordenes.Estado). Only active orders reach the send file and the active
// counts; orders in force are those neither rejected nor erroneous.
namespace EstadoOrden {
constexpr int Rechazada = 0;   // an import's mark for a rejected order; stored as Erronea
constexpr int Activa = 1;
constexpr int Desactivada = 2;
constexpr int Erronea = 3;

// The state a writer stores for the state it is handed.
constexpr int almacenado(int estado)
{
    return estado == Rechazada ? Erronea : estado;
}
}

// Products of an order (Ordenes.IdTipoProducto).
namespace TipoProducto {
inline constexpr char Transferencia[] = "1";
inline constexpr char Cheque[] = "2";
}
