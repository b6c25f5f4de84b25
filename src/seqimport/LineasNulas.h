#pragma once

#include "seqimport/RegistroSecuencial.h"

#include <QString>

#include <cstddef>
#include <vector>

// The rule for the lines of a template that have no kind ("Nula"). The designer saves a line so
// when its description changed after its fields were associated, so a template that a user once
// renamed a line of may hold such lines with fields. They close no record:
// - a value goes to the record open when it is read; a value of a document read before that
//   document's own line goes to the next document;
// - a value that gives a batch its description, or a payer its key, opens that batch or payer,
//   as the batch or payer line it was before its rename did;
// - a blank value, or the value a field holds already, changes nothing and is not handed on.
// A file mixes documents only where a value could belong to two of them, or would be lost: the
// run stops there, before that document is stored, and says which of these it found (Parada).
//
// The engine observes (Situacion, and each value as its record answered about it) and acts on
// what these functions return; they read nothing else.
namespace LineasNulas {

// The record a value goes to; the order and the beneficiary are one document.
enum class Registro { Remesa, Ordenante, Documento };

// A value of the line, as its record answered about it (RegistroSecuencial::QueCambiaria); a blank
// value is Cambio::Nada.
struct Valor
{
    Registro registro = Registro::Documento;
    Cambio cambio = Cambio::Nada;
    bool blnAbre = false; // the batch's description or the payer's key
};

// What the engine holds when the line is read.
struct Situacion
{
    bool blnLineaDelDocumento = false;      // the open document's own line has been read
    bool blnDocumentoConValores = false;    // the open or next document holds values
    bool blnNotaDelante = false;            // that document took values of such a line read before its own line
    bool blnPlantillaConDocumentos = false; // the template has lines of kind "Linea"
    bool blnRemesaGuardada = false;         // the batch of the orders read since has been saved
    bool blnOrdenanteGuardado = false;      // the payer read last has been saved
};

// Why the run stops at a line.
enum class Parada {
    Ninguna,
    NotaDelanteYDetras,  // values after a document's own line, of a document that took values before it
    CambiaValor,         // a value different from the one the record holds
    RemesaGuardada,      // a value for a batch already saved, while a document of it is open
    OrdenanteGuardado,   // a value for a payer already saved, while a document after it is open
    SinLineaDeDocumento, // a second line giving a document values, in a template with no document line to part them
    NotaSinDocumento,    // at the end of the file: values for a document whose own line never came
};

// The records the line opens before its values are handed: the records open then are closed as
// the batch line, or the payer line, closes them.
struct Apertura
{
    bool blnRemesa = false;
    bool blnOrdenante = false;
};
Apertura Abre(const std::vector<Valor>& valores);

struct Decision
{
    Parada parada = Parada::Ninguna;
    std::size_t lngValor = 0;    // the value that stops the run
    bool blnDaDocumento = false; // the line gives the document values
};
// What the line does once the records it opens are open: the answers are asked again then.
Decision Decidir(const Situacion& situacion, const Apertura& apertura, const std::vector<Valor>& valores);

// At the end of the file, before the pending document is saved.
Parada AlTerminar(const Situacion& situacion);

// What the words of a stop name.
struct Nombres
{
    QString strLineaPlantilla; // the template's line that has no kind
    QString strCampo;          // the field's description and association: "Nota ([3-Ordenes].Observaciones)"
    Registro registro = Registro::Documento;
    qint64 lngLineaNota = 0;   // the data line of the values read before their document's line
    QString strLineaNota;      // and its template line
};
// Why the run stops, after "No se puede importar la línea N del fichero: ".
QString strMotivo(Parada parada, const Nombres& nombres);

} // namespace LineasNulas
