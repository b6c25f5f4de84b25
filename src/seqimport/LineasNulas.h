#pragma once

#include "seqimport/RegistroSecuencial.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <tuple>
#include <vector>

// The rule for the lines of a template that have no kind ("Nula"). The designer saves a line so
// when its description changed after its fields were associated, so a template that a user once
// renamed a line of may hold such lines with fields.
// - A line of no kind whose fields include the batch's description, or the payer's key, is the
//   batch or payer line it was before its rename: the engine reads it as such, whatever its value
//   (it always begins a batch, or a payer). Its values are those of a line with a kind.
// - Any other line of no kind closes no record. Each of its values goes to the record open when
//   it is read; a document's value read before that document's own line goes to the next
//   document. Such values wait for their document's line in the batch they were read in: when a
//   batch line begins another batch first, they form an order of their own in theirs (as they do
//   at the end of the file).
// - Once a line of no kind gives a field a value, or finds one there, every value of that field
//   is judged, from whichever line it comes: a non-blank value other than the one the field holds
//   stops the run (a field that joins its pieces takes one more); a blank, or the same value,
//   changes nothing. A value of such a line for a batch or a payer already saved, before another
//   begins, stops the run. Between lines with a kind alone, each field takes its values by its
//   own rule.
//
// The rule owns what it needs to know of the lines read. The engine tells it each line it
// recognises and each record it closes, and asks it about every value of a line, as the value's
// record answers what it would change; the engine then acts on the answer: it hands the value on,
// leaves it, or stops the run with the words strMotivo gives.
namespace LineasNulas {

// The records a value goes to. The order and its beneficiary are one document.
enum class Registro : qint32 { Remesa, Ordenante, Orden, Beneficiario };

// The kind a recognised line has for the import.
enum class Tipo : qint32 { Remesa, Ordenante, Documento, SinTipo };

// A value of the line being read.
struct Valor
{
    Registro registro = Registro::Orden;
    qint32 intCampo = 0;          // the field of its record: one number whatever line gives it
    qint32 intCampoPlantilla = 0; // the template's field that gives it, as the engine numbers them
    bool blnBlanco = false;       // blank as the file holds it
    // What it would change, by the rule of where it comes from (RegistroSecuencial::QueCambiaria).
    Cambio cambio = Cambio::Nada;
};

// What the engine holds when a value is weighed.
struct Situacion
{
    bool blnLineaDelDocumento = false; // the open document's own line has been read
    // The batch of the next orders was saved and no batch value came since (a batch value clears
    // the batch the next orders go to, so that they wait for another).
    bool blnRemesaGuardada = false;
};

// Why the run stops at a value.
enum class Parada {
    Ninguna,
    CambiaValor,         // a value other than the one its field holds, one of them from a line of no kind
    RemesaGuardada,      // a value of a line of no kind for the batch already saved (or dropped)
    OrdenanteGuardado,   // a value of a line of no kind for the payer already saved
    SinLineaDeDocumento, // a second line of no kind giving a document values, in a template with no document line
};

enum class Accion {
    Dejar,         // the value changes nothing, or stops the run
    Anadir,        // handed by its field's own rule (RegistroSecuencial::Anadir)
    AnadirSinTipo, // handed as a value of a line of no kind (RegistroSecuencial::AnadirSinTipo)
};

struct Decision
{
    Accion accion = Accion::Dejar;
    Parada parada = Parada::Ninguna;
};

// A line of the data file, as a stop names it: its number, from 1 (0: none), and its template line.
struct LineaLeida
{
    qint64 lngLinea = 0;
    qint32 intLineaPlantilla = -1;
};

class Regla
{
public:
    // The template has lines of kind "Linea": the run's, set before its first line.
    void setPlantillaConDocumentos(bool blnConDocumentos) { m_blnPlantillaConDocumentos = blnConDocumentos; }

    // A line recognised: its number in the file, its template line (by its index) and its kind.
    void Leida(qint64 lngLinea, qint32 intLineaPlantilla, Tipo tipo);
    // Before the line is placed. True when the records it closes must first close the open
    // document: a batch line that begins a batch (none open), while values of lines of no kind
    // read in the batch before wait for their document's line.
    bool blnCerrarDocumentoAntes(bool blnEmpiezaRemesa) const;
    // Once the line is placed: a payer line has begun a payer, a document line its document.
    void Colocada();
    // What to do with a value of the line.
    Decision Decidir(const Situacion& situacion, const Valor& valor) const;
    // The value was handed on; blnTomado: its field now holds it (a value that replaced another).
    void Dada(const Situacion& situacion, const Valor& valor, bool blnTomado);
    // A record was closed: saved (blnGuardado), or refused or dropped. The order and the
    // beneficiary are closed together.
    void Cerrado(Registro registro, bool blnGuardado);

    // For the words of a stop: where the value the field holds came from (none: it holds none);
    // where the batch and the payer were last closed; where the values waiting for their
    // document's line began.
    struct Origen
    {
        qint64 lngLinea = 0;           // the data line
        qint32 intCampoPlantilla = -1; // the template's field that gave it
        bool blnSinTipo = false;       // a line of no kind gave it, or a piece of it
    };
    std::optional<Origen> origenDelValor(const Valor& valor) const;
    LineaLeida remesaCerrada() const { return m_remesaCerrada; }
    bool blnRemesaDescartada() const { return m_blnRemesaDescartada; }
    LineaLeida ordenanteGuardado() const { return m_ordenanteGuardado; }
    LineaLeida nota() const { return m_nota; }
    const LineaLeida& lineaActual() const { return m_actual; }
    bool blnLineaSinTipo() const { return m_tipo == Tipo::SinTipo; }

    // The rule's state, added to a block and put back from it (a group read again starts from
    // the state it began with).
    void Copiar(QByteArray& bloque) const;
    void Restaurar(const char*& origen);

private:
    // A field that holds a value, and where that value came from.
    struct Campo
    {
        qint32 intRegistro = 0;
        qint32 intCampo = 0;
        qint64 lngLinea = 0;
        qint32 intCampoPlantilla = 0;
        bool blnSinTipo = false; // a line of no kind gave it, or a piece of it

        template <typename TSelf>
        static auto miembros(TSelf& c)
        {
            return std::tie(c.intRegistro, c.intCampo, c.lngLinea, c.intCampoPlantilla, c.blnSinTipo);
        }
    };
    // Every member but the fields and the template's, for the packed copy (a member left out here is lost when a
    // group is read again).
    template <typename TSelf>
    static auto miembros(TSelf& r)
    {
        return std::tie(r.m_actual.lngLinea, r.m_actual.intLineaPlantilla, r.m_tipo,
                        r.m_nota.lngLinea, r.m_nota.intLineaPlantilla, r.m_blnNotaEnRemesa, r.m_blnRemesaEmpezada,
                        r.m_blnRemesaCerrada, r.m_remesaCerrada.lngLinea, r.m_remesaCerrada.intLineaPlantilla,
                        r.m_blnRemesaDescartada, r.m_ordenanteGuardado.lngLinea, r.m_ordenanteGuardado.intLineaPlantilla,
                        r.m_blnOrdenanteGuardado);
    }
    const Campo* campo(const Valor& valor) const;
    Campo* campo(const Valor& valor);

    bool m_blnPlantillaConDocumentos = false;
    std::vector<Campo> m_campos;
    LineaLeida m_actual;
    Tipo m_tipo = Tipo::SinTipo;
    // Values of lines of no kind waiting for their document's line: where they began (0: none),
    // and whether a batch had begun then.
    LineaLeida m_nota;
    bool m_blnNotaEnRemesa = false;
    bool m_blnRemesaEmpezada = false; // a batch line was read, or a batch saved
    // The batch was closed, and no batch line, nor batch value of a line with a kind, came since;
    // where, and whether it was dropped rather than saved.
    bool m_blnRemesaCerrada = false;
    LineaLeida m_remesaCerrada;
    bool m_blnRemesaDescartada = false;
    LineaLeida m_ordenanteGuardado;
    bool m_blnOrdenanteGuardado = false; // the payer was saved, and no payer began since
};

// What a stop names: the value's field and line, and the other line it concerns.
struct Nombres
{
    QString strLinea;      // the template's line of the value
    bool blnSinTipo = false;
    QString strCampo;      // the value's field as the designer shows it: "Nota ([3-Ordenes].Observaciones)"
    QString strValor;      // the value, trimmed
    Registro registro = Registro::Orden;
    qint64 lngOtra = 0;    // the other data line: where the field got its value, the record was closed, the document's values began
    QString strLineaOtra;  // its template line
    bool blnOtraSinTipo = false;
    QString strCampoOtro;  // the field that gave what the field holds
    bool blnDescartada = false; // the batch was dropped, not saved
};
// Why the run stops, after "No se puede importar la línea N del fichero: ".
QString strMotivo(Parada parada, const Nombres& nombres);

} // namespace LineasNulas
