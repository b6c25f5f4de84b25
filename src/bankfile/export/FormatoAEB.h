#pragma once

#include "bankfile/export/TiposBanco.h"

#include <QDate>
#include <QString>
#include <QStringList>

class FiltroCaracteres;

// The send file's records ("formato AEB"), composed field by field. Each record is 72
// characters, each of which has a Windows-1252 byte; the file writes it followed by CR LF.
//
// Positions are 1-based and inclusive. Every field is cut at its width; text fields are
// left-justified and filled with blanks, numeric fields right-justified and zero-filled. Filtered
// fields pass the character filter. A control character (a line break in observations) and a
// character without a Windows-1252 byte are written as a blank.
//
// Record kinds, positions 1-2 with the operation code at 3-4:
//   "03" "62" payer header, one record per data number 001, 002, 003, 004, 007, 008
//   "04" "61" batch header
//   "06" "61" order detail, one record per data number 043 to 055, 020, 021
//   "08" "61" batch trailer
//   "09" "62" file trailer
// Every record begins with the payer's tax identifier (5-13) and suffix (14-16); detail records
// carry the beneficiary's tax identifier at 17-28; payer header and detail records the data
// number at 29-31.
namespace NumeroDato {
inline constexpr char Fechas[] = "001", Nombre[] = "002", Domicilio[] = "003", Localidad[] = "004",
                      NombreRepresentante[] = "007", DomicilioRepresentante[] = "008";
inline constexpr char Cuenta[] = "043", Importe[] = "044", NombreBenef[] = "045", Plaza1[] = "046",
                      Plaza2[] = "047", CPLocalidad[] = "048", Pais[] = "049", Observaciones1[] = "050",
                      Observaciones2[] = "051", Concepto1[] = "053", Concepto2[] = "054",
                      BalanzaPagos[] = "055", Email1[] = "020", Email2[] = "021";
}

class FormatoAEB
{
public:
    static constexpr int kLongitudRegistro = 72;
    // The greatest amount in cents that a 12-digit field holds.
    static constexpr qint64 kImporteMaximo = 999'999'999'999LL;
    // The bank's own entity: only its charge accounts carry the beneficiary's e-mail (020, 021).
    static constexpr char kEntidadHalvern[] = "9912";

    // The filter must be loaded; it is applied without looking for its file again.
    FormatoAEB(const FiltroCaracteres& filtro, const TypeOrdenante& ordenante);

    // 001 (creation date, processing date, charge account, charge detail), 002, 003, 004, then
    // 007 and 008 when the representative's name or address is not blank. A charge detail other
    // than "0" or "1" is written "0".
    QStringList RegistroCabeceraOrdenante(const QDate& fecCreacion, const QDate& fecProceso,
                                          const QString& strdetcargo) const;
    // "DIVISA" at 32-37 and the office of collection of cheques at 46-49 (empty for none).
    QString RegistroCabeceraTipo(const QString& strOficina) const;
    // The detail group of one order, in the order 043, 044, 045, 046, 047, 048, 049, 050, 051,
    // 053, 054, 055, 020, 021, those with a condition only when it holds. lngCentimos is the
    // amount (0 or more); strDescPais the description of the beneficiary's country for 049.
    // The records are appended to registros.
    void RegistroDetalle(const TypeOrden& orden, qint64 lngCentimos, const TypeBenef& benef,
                         const QString& strDescPais, QStringList& registros) const;
    // Trailers: amount in cents (0 to kImporteMaximo), orders and records counted.
    QString RegistroPie(qint64 lngCentimos, qint32 lngOrdenes, qint32 lngRegistros) const;
    QString RegistroPieGlobal(qint64 lngCentimos, qint32 lngOrdenes, qint32 lngRegistros) const;

    // True when the charge account belongs to the bank's own entity.
    bool blnEntidadHalvern() const;

    // "ddmmyy".
    static QString strFechaAEB(const QDate& fecha);
    // A tax identifier upper-cased when it is a valid NIF or CIF; otherwise as given.
    static QString strMayusculasSiValido(const QString& strId);
    // The same, trimmed first.
    static QString strIdentificador(const QString& strId);

private:
    class Linea;
    Linea linea(const char* tipo, const char* operacion) const;
    QString filtrado(const QString& texto) const;

    const FiltroCaracteres& m_filtro;
    const TypeOrdenante& m_ordenante;
    QString m_nif;
    QString m_sufijo;
};
