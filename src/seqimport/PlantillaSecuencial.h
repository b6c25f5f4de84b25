#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The two files that drive a sequential import: the template (".sec") and its options file
// (".opc"). Both are Windows-1252 text; every line we write ends with CR LF, and the readers
// accept CR LF, LF and CR and a last line without an end.
//
// Template file:
//   [LINEAS]
//   one line entry per template line:  Detalle=02,1,2@X,10,1#/Linea<0>3(0\ (ends at the backslash)
//   [CAMPOS]
//   per template line, its header [Detalle] (not repeated when it equals the one just written)
//   followed by its field entries:     Importe=12,13,NUMERICO,[3-Ordenes].Importe
//
// The delimiters are not escaped: a description or key holding = , @ # / \ < > ( | or starting
// with "[" (a field description also ".") cannot be written back as it was.

// The four kinds of template line, as written after the "/" of a line entry.
namespace TipoLinea {
inline const QString Cabecera = QStringLiteral("Cabecera"); // payer
inline const QString Linea = QStringLiteral("Linea");       // order with its beneficiary
inline const QString Remesas = QStringLiteral("Remesas");   // batch
inline const QString Nula = QStringLiteral("Nula");         // none of them: closes nothing

// A line of none of the three kinds that close records: "Nula", or a kind a template written
// elsewhere names otherwise. The import takes it as "Nula".
inline bool blnSinTipo(const QString& strTipo)
{
    return strTipo != Cabecera && strTipo != Linea && strTipo != Remesas;
}
}

// The data types a template field can have, in the order the designer offers them.
const QStringList& TiposDatoPlantilla();

// One field of a template line.
struct CampoPlantilla
{
    QString strDescripcion;
    qint32 lngDesde = 0;   // 1-based position in the data line
    qint32 lngTamano = 0;  // characters
    QString strTipo;       // one of TiposDatoPlantilla()
    QString strAsociacion; // "[3-Ordenes].Importe"; empty when the field feeds nothing

    bool operator==(const CampoPlantilla&) const = default;
};

// One kind of line of the data file, recognised by one or two keys at fixed positions.
struct LineaPlantilla
{
    QString strTipo = TipoLinea::Nula; // one of TipoLinea
    QString strDescripcion;
    QString strValor;                  // the key, compared exactly
    qint32 lngDesde = 0;
    qint32 lngTamano = 0;
    bool blnSegundaClave = false;      // a second key must match too
    QString strValor2;
    qint32 lngDesde2 = 0;
    qint32 lngTamano2 = 0;
    // The designer's association counts: payer tables, order/beneficiary tables, batch table.
    qint32 lngContOrdenantes = 0;
    qint32 lngContOrdenes = 0;
    qint32 lngContRemesas = 0;
    // Its fields. Reading gives a section to the first line of that description that has none
    // yet, so two consecutive lines of one description keep all their fields in the first.
    QList<CampoPlantilla> campos;

    bool operator==(const LineaPlantilla&) const = default;
};

struct PlantillaSecuencial
{
    QList<LineaPlantilla> lineas;

    // The fields of the first line with that description (the import cuts those that have an
    // association), in file order. Null when no line has that description.
    const QList<CampoPlantilla>* CamposDeLinea(const QString& strDescripcion) const;

    bool operator==(const PlantillaSecuencial&) const = default;
};

// --- Template -------------------------------------------------------------------------------------

// One line entry ("Detalle=02,1,2@X,10,1#/Linea<0>3(0\"). A blank entry, one without "=" or
// "/", a key position or size that is not a positive whole number, or a malformed second key
// throws AppError 13 naming the entry. A kind other than the three known ones gives "Nula".
LineaPlantilla RellenaStrLinea(const QString& strLineaPlantilla);

// Reads a template file. A missing or unreadable file throws AppError 53; a malformed line entry
// as RellenaStrLinea; an associated field whose position or size is not a positive whole number
// throws AppError 13 naming the entry. Field entries without association are kept as read
// (positions that are not numbers become 0), since nothing cuts them. Without "[CAMPOS]" every
// entry after "[LINEAS]" is a line entry.
PlantillaSecuencial LeerPlantilla(const QString& strRuta);
PlantillaSecuencial LeerPlantillaTexto(const QStringList& lineas);

// The entries as the file holds them.
QString strEntradaLinea(const LineaPlantilla& linea);
QString strEntradaCampo(const CampoPlantilla& campo);

// The whole file: Windows-1252, CR LF after every line.
QByteArray BytesPlantilla(const PlantillaSecuencial& plantilla);
// Writes the template whole or not at all (an existing file stays as it was on failure):
// AppError 70 when the file cannot be written, 61 when the disk is full.
void GuardarPlantilla(const QString& strRuta, const PlantillaSecuencial& plantilla);

// --- Options --------------------------------------------------------------------------------------

// The options by position: the file's line k goes to slot k − 1; slots 11 and 12 stay empty.
enum OpcionSecuencial : int {
    OpSeparadorDecimal = 0,
    OpNumeroDecimales = 1,
    OpGastosBeneficiario = 2,
    OpGastosCompartidos = 3,
    OpGastosOrdenante = 4,
    OpTipoTransferencia = 5,
    OpTipoCheque = 6,
    OpConceptoTransferencia = 7,
    OpConceptoCheque = 8,
    OpIndicadorMercancia = 9,
    OpIndicadorNoMercancia = 10,
};
inline constexpr int kLineasOpciones = 11;
inline constexpr int kSlotsOpciones = 13;
using OpcionesSecuencial = std::array<QString, kSlotsOpciones>;
using ValoresOpciones = std::array<QString, kLineasOpciones>;

// The eleven keys, in the order of the file ("Separador Decimal", …).
const std::array<QString, kLineasOpciones>& ClavesOpciones();

// The value of one options line: what follows "= " after the first "=", or, when a further "="
// follows, what follows the character after that one; empty when at most one character follows.
// "Gastos Ordenante = OUR" → "OUR"; "Separador Decimal =  " → " "; "K = a=bc" → "c".
QString getValor(const QString& strLineaOpciones);

// The options of the import, by position whatever the keys (at most 13 lines). A missing file
// gives every slot empty; one that exists but cannot be read (a folder, no permission, a read
// error) raises AppError 70 naming it.
OpcionesSecuencial LeerFicheroOpciones(const QString& strFicheroOpciones);

// Whether the import keeps a batch or a document whose product type read is `tipo` (empty when
// none was read): it must be one of the two product codes of the options, blanks at the ends
// aside. With a code left blank, a record without a product type is kept.
bool blnTipoProductoAdmitido(const OpcionesSecuencial& opciones, const QString& tipo);

// The options file: each key, " = " and its value as typed, CR LF after each line.
QByteArray BytesOpciones(const ValoresOpciones& valores);
// Writes it whole or not at all; failures as GuardarPlantilla.
void GuardarOpciones(const QString& strRuta, const ValoresOpciones& valores);

// The options file of a template: its final extension ".sec", in any case, replaced by ".opc"
// ("/t/plan.SEC" → "/t/plan.opc"); empty when the file name does not end in ".sec".
QString strRutaOpciones(const QString& strPlantilla);
