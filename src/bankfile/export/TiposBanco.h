#pragma once

#include <QDate>
#include <QString>

#include <tuple>

// The four records through which the bank-file class handles one payment document at a time:
// the batch, the payer with its charge account, the beneficiary with its account, and the order.
// The send-file writer loads them from the database and composes the file's records from them;
// the readers of bank files fill them field by field from a file's records.
//
// A field holds a value when it differs from its type's empty value: a text with at least one
// character (blanks count), a number other than 0, a valid date.
//
// Each names every member in miembros(d): an import packs them into the copy a group read again,
// or a document with a savepoint of its own, starts from, so a member left out there would be lost.

// The batch. The send file carries no batch description.
struct TypeRemesa
{
    QString Descripcion;
    QDate FEmision;     // the date of the payer header (data 001)

    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.Descripcion, d.FEmision);
    }
    bool operator==(const TypeRemesa&) const = default;
};

// The payer and the charge account (payer header records).
struct TypeOrdenante
{
    QString strIdOrdenante;            // NIF, CIF or NIE (001)
    QString strNombre;                 // 002
    QString strPlaza;                  // 003, street
    QString strNumero;                 // 003, number
    QString strLocalidad;              // 004
    QString strNombreRepresentante;    // 007
    QString strDomicilioRepresentante; // 008
    QString strSufijo;                 // 001, 3 digits
    QString strEntidad;                // 001, charge account: entity (4)
    QString strOficina;                // office (4)
    QString strDC;                     // check digits (2)
    QString strNumCuenta;              // number (10)
    QString strDescCuenta;             // not in the file
    QString strAliasCuenta;            // not in the file

    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.strIdOrdenante, d.strNombre, d.strPlaza, d.strNumero, d.strLocalidad, d.strNombreRepresentante, d.strDomicilioRepresentante, d.strSufijo, d.strEntidad, d.strOficina, d.strDC, d.strNumCuenta, d.strDescCuenta, d.strAliasCuenta);
    }
    bool operator==(const TypeOrdenante&) const = default;
};

// The beneficiary and its account; the file repeats them in each order.
struct TypeBenef
{
    qint32 IdBeneficiario = 0;  // database id once saved
    QString CifBeneficiario;    // reference of every detail record
    QString Nombre;             // 045
    QString Plaza;              // 046 + 047
    QString CP;                 // 048, postcode
    QString Email;              // 020 + 021
    QString Localidad;          // 048, town
    QString Pais;               // 049: the code when loaded for export, the description when read
    QString PaisCheque;         // 044 country of a cheque
    QString NumCuenta;          // 043 account as the payment viewer reads it
    QString BBAN;               // 043 account after its first four characters
    QString Swift;              // 044
    QString PrefijoIBAN;        // 043 first four characters of the account
    QString Iso;                // 044 country of a transfer's account

    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.IdBeneficiario, d.CifBeneficiario, d.Nombre, d.Plaza, d.CP, d.Email, d.Localidad, d.Pais, d.PaisCheque, d.NumCuenta, d.BBAN, d.Swift, d.PrefijoIBAN, d.Iso);
    }
    bool operator==(const TypeBenef&) const = default;
};

// The order.
struct TypeOrden
{
    qint32 CodRemesa = 0;           // database id of its batch
    qint32 IdBenef = 0;             // database id of its beneficiary; 0 when not saved
    double Importe = 0;             // 044, in the order's currency
    QString Gastos;                 // 044: "1" payer, "2" beneficiary, "3" shared
    QString Observaciones;          // 050 + 051
    qint16 Estado = 0;              // stored state on export; 1 or 0 on import
    QString IndicadorEstado;        // 055
    QString CodigoEstadistico;      // 055
    QString PaisMercancia;          // 055
    QString ConceptoPagoExterior;   // 053 + 054
    qint32 IdCuenta = 0;            // database id of the beneficiary account; 0 when not saved
    QString IdDivisa;               // 044
    QString TipoProducto;           // export: "1" transfer, "2" cheque; read: "TRANSF" or "CHEQUE"

    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.CodRemesa, d.IdBenef, d.Importe, d.Gastos, d.Observaciones, d.Estado, d.IndicadorEstado, d.CodigoEstadistico, d.PaisMercancia, d.ConceptoPagoExterior, d.IdCuenta, d.IdDivisa, d.TipoProducto);
    }
    bool operator==(const TypeOrden&) const = default;
};
