/*
 * Decides what happens to the values of template lines that have no kind, keeps the memory that
 * decision needs, and words the reason when the run must stop. Leida sets the line that the other
 * calls work against, so it comes first for each line. Decidir only judges a value; Dada then
 * records where a value handed on came from, and Cerrado forgets the fields of a closed record.
 * Copiar and Restaurar carry that memory across a group that is read again. strMotivo works from a
 * Nombres alone and touches none of this state.
 */
#include "seqimport/LineasNulas.h"

#include "core/Empaquetado.h"

#include <algorithm>

namespace LineasNulas {

namespace {

bool blnDocumento(Registro registro)
{
    return registro == Registro::Orden || registro == Registro::Beneficiario;
}

} // namespace

// Only the current line changes here: the waiting values, the closed records and the fields held
// stay as earlier lines left them.
void Regla::Leida(qint64 lngLinea, qint32 intLineaPlantilla, Tipo tipo)
{
    m_actual = {lngLinea, intLineaPlantilla};
    m_tipo = tipo;
}

bool Regla::blnCerrarDocumentoAntes(bool blnEmpiezaRemesa) const
{
    return m_tipo == Tipo::Remesa && blnEmpiezaRemesa && m_nota.lngLinea != 0 && m_blnNotaEnRemesa;
}

void Regla::Colocada()
{
    switch (m_tipo) {
    case Tipo::Remesa:
        m_blnRemesaEmpezada = true;
        m_blnRemesaCerrada = false;
        break;
    case Tipo::Ordenante: m_blnOrdenanteGuardado = false; break;
    case Tipo::Documento: m_nota = {}; break; // the values that waited have their document's line
    case Tipo::SinTipo: break;
    }
}

// Changes no state, so a value that is left or that stops the run leaves no trace. The order of
// the tests picks the reason given: a closed record is reported before a changed value.
Decision Regla::Decidir(const Situacion& s, const Valor& v) const
{
    const Campo* guardado = campo(v);
    if (m_tipo != Tipo::SinTipo) {
        // Between lines with a kind, the field's own rule.
        if (!guardado || !guardado->blnSinTipo)
            return {Accion::Anadir, Parada::Ninguna};
        // Reached only when a line of no kind gave this field its value or a piece of it; from
        // then on even lines with a kind may not replace it.
        if (v.blnBlanco || v.cambio == Cambio::Nada)
            return {};
        if (v.cambio == Cambio::Otro)
            return {Accion::Dejar, Parada::CambiaValor};
        return {Accion::Anadir, Parada::Ninguna};
    }
    // Tested before the stops below, so a blank or repeated value never stops the run, even after
    // its batch or payer was saved.
    if (v.blnBlanco || v.cambio == Cambio::Nada)
        return {};
    if (v.registro == Registro::Remesa && (s.blnRemesaGuardada || m_blnRemesaCerrada))
        return {Accion::Dejar, Parada::RemesaGuardada};
    if (v.registro == Registro::Ordenante && m_blnOrdenanteGuardado)
        return {Accion::Dejar, Parada::OrdenanteGuardado};
    // With no line of its own, a document is all the values such lines give until it is closed:
    // a second line may as well begin another document.
    if (blnDocumento(v.registro) && !m_blnPlantillaConDocumentos && m_nota.lngLinea != 0
        && m_nota.lngLinea != m_actual.lngLinea)
        return {Accion::Dejar, Parada::SinLineaDeDocumento};
    // For example, a Nula line giving "B" to a field that holds "A" stops here, if the field's own
    // record reports the change as Otro.
    if (v.cambio == Cambio::Otro)
        return {Accion::Dejar, Parada::CambiaValor};
    return {Accion::AnadirSinTipo, Parada::Ninguna};
}

void Regla::Dada(const Situacion& s, const Valor& v, bool blnTomado)
{
    const bool blnSinTipo = m_tipo == Tipo::SinTipo;
    // A batch or payer value of a line with a kind begins the next batch or payer.
    if (v.registro == Registro::Ordenante && !blnSinTipo)
        m_blnOrdenanteGuardado = false;
    if (v.registro == Registro::Remesa && !blnSinTipo)
        m_blnRemesaCerrada = false;
    Campo* guardado = campo(v);
    // A different value that the field did not take leaves the recorded origin alone, so a later
    // stop still names the line whose value is held.
    const bool blnNuevo = !guardado || v.cambio == Cambio::Da || (v.cambio == Cambio::Otro && blnTomado);
    if (!v.blnBlanco && blnNuevo && v.cambio != Cambio::Nada) {
        if (!guardado) {
            m_campos.push_back({static_cast<qint32>(v.registro), v.intCampo, 0, 0, false});
            guardado = &m_campos.back();
        }
        // The origin is overwritten as a whole, the flag included: it describes the value now
        // held, not the one replaced.
        guardado->lngLinea = m_actual.lngLinea;
        guardado->intCampoPlantilla = v.intCampoPlantilla;
        guardado->blnSinTipo = blnSinTipo;
    } else if (guardado && blnSinTipo) {
        guardado->blnSinTipo = true; // one more piece
    }
    if (blnSinTipo && blnDocumento(v.registro) && !s.blnLineaDelDocumento && m_nota.lngLinea == 0) {
        m_nota = m_actual;
        m_blnNotaEnRemesa = m_blnRemesaEmpezada;
    }
}

void Regla::Cerrado(Registro registro, bool blnGuardado)
{
    const auto delRegistro = [registro](const Campo& c) {
        const auto r = static_cast<Registro>(c.intRegistro);
        return r == registro || (blnDocumento(registro) && blnDocumento(r));
    };
    // Without this, the next record's first values would be judged against the origins of the
    // record just closed. Closing either the order or the beneficiary forgets the fields of both.
    m_campos.erase(std::remove_if(m_campos.begin(), m_campos.end(), delRegistro), m_campos.end());
    switch (registro) {
    case Registro::Remesa:
        // Once true it stays true: a batch dropped before any other began does not set it, and one
        // dropped later does not clear it.
        m_blnRemesaEmpezada = m_blnRemesaEmpezada || blnGuardado;
        m_blnRemesaCerrada = true;
        m_remesaCerrada = m_actual;
        m_blnRemesaDescartada = !blnGuardado;
        break;
    case Registro::Ordenante:
        // Unlike a batch, a payer that was dropped does not block later values of lines of no
        // kind, and the line noted for the last saved payer is kept.
        m_blnOrdenanteGuardado = blnGuardado;
        if (blnGuardado)
            m_ordenanteGuardado = m_actual;
        break;
    case Registro::Orden:
    case Registro::Beneficiario: m_nota = {}; break;
    }
}

std::optional<Regla::Origen> Regla::origenDelValor(const Valor& valor) const
{
    const Campo* guardado = campo(valor);
    if (!guardado)
        return std::nullopt;
    return Origen{guardado->lngLinea, guardado->intCampoPlantilla, guardado->blnSinTipo};
}

const Regla::Campo* Regla::campo(const Valor& valor) const
{
    // The template's field is not part of the key, so two template lines that feed the same field
    // of a record share one entry. That is how their values come to be compared.
    for (const Campo& c : m_campos)
        if (c.intRegistro == static_cast<qint32>(valor.registro) && c.intCampo == valor.intCampo)
            return &c;
    return nullptr;
}

// The pointer goes into m_campos, so adding or erasing a field can invalidate it; Dada takes it
// again after push_back.
Regla::Campo* Regla::campo(const Valor& valor)
{
    return const_cast<Campo*>(std::as_const(*this).campo(valor));
}

void Regla::Copiar(QByteArray& bloque) const
{
    const qint32 lngCampos = static_cast<qint32>(m_campos.size());
    // The number of fields goes before the fields, since Restaurar must size the vector before
    // reading them. Both must keep the same order of members.
    empaquetado::anadirMiembros(bloque, std::tuple_cat(miembros(*this), std::tie(lngCampos)));
    for (const Campo& c : m_campos)
        empaquetado::anadirMiembros(bloque, Campo::miembros(c));
}

// Expects a block that Copiar wrote, with `origen` at its beginning. Each read relies on `origen`
// having advanced past the one before.
void Regla::Restaurar(const char*& origen)
{
    qint32 lngCampos = 0;
    empaquetado::leerMiembros(origen, std::tuple_cat(miembros(*this), std::tie(lngCampos)));
    m_campos.resize(static_cast<std::size_t>(lngCampos));
    for (Campo& c : m_campos)
        empaquetado::leerMiembros(origen, Campo::miembros(c));
}

// ---------------------------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------------------------

namespace {

QString strLineaFichero(qint64 lngLinea)
{
    return QStringLiteral("la línea ") + QString::number(lngLinea) + QStringLiteral(" del fichero");
}

// "(línea N de la plantilla, Nula)"
QString strDePlantilla(const QString& strLinea, bool blnSinTipo)
{
    return QStringLiteral("(línea ") + strLinea + QStringLiteral(" de la plantilla") + (blnSinTipo ? QStringLiteral(", Nula)") : QStringLiteral(")"));
}

QString strAlRegistro(Registro registro)
{
    switch (registro) {
    case Registro::Remesa: return QStringLiteral("a la remesa");
    case Registro::Ordenante: return QStringLiteral("al ordenante");
    case Registro::Orden:
    case Registro::Beneficiario: break;
    }
    return QStringLiteral("al documento");
}

// What to change in the template.
QString strDarTipo(const QString& strLinea)
{
    return QStringLiteral("dé su tipo a la línea ") + strLinea
           + QStringLiteral(" de la plantilla deshaciendo sus asociaciones y volviendo a hacerlas en el diseñador de plantillas.");
}

// "…, pero la remesa ya se guardó al leer la línea 2 del fichero (línea C de la plantilla)"
QString strYaGuardado(const QString& strRegistro, const Nombres& n)
{
    QString texto = QStringLiteral(", pero ") + strRegistro
                    + (n.blnDescartada ? QStringLiteral(" ya se descartó") : QStringLiteral(" ya se guardó"));
    // A zero lngOtra means that no line is known, and the sentence then ends at "ya se guardó" or
    // "ya se descartó".
    if (n.lngOtra != 0)
        texto += QStringLiteral(" al leer ") + strLineaFichero(n.lngOtra) + u' ' + strDePlantilla(n.strLineaOtra, n.blnOtraSinTipo);
    return texto;
}

QString strAntes(const Nombres& n)
{
    return n.lngOtra != 0 ? QStringLiteral("Ponga el valor en una línea anterior a la línea ") + QString::number(n.lngOtra)
                          : QStringLiteral("Ponga el valor en una línea anterior");
}

} // namespace

// The sentences finish one the caller has begun, hence the lower-case start. Ninguna gives an
// empty string.
QString strMotivo(Parada parada, const Nombres& n)
{
    // "su campo Nota ([3-Ordenes].Observaciones), de la línea N de la plantilla (Nula),"
    const QString strSuCampo = QStringLiteral("su campo ") + n.strCampo + QStringLiteral(", de la línea ") + n.strLinea
                               + QStringLiteral(" de la plantilla") + (n.blnSinTipo ? QStringLiteral(" (Nula),") : QStringLiteral(","));
    switch (parada) {
    case Parada::Ninguna: break;
    case Parada::CambiaValor:
        // The advice names a Nula line: the value's own if it is one, otherwise the line that gave
        // the field its value. Decidir gives this reason only when at least one of the two is
        // Nula.
        return strSuCampo + QStringLiteral(" da ") + strAlRegistro(n.registro) + QStringLiteral(" el valor \"") + n.strValor
               + QStringLiteral("\", distinto del que ya le dio el campo ") + n.strCampoOtro + QStringLiteral(" de ")
               + strLineaFichero(n.lngOtra) + u' ' + strDePlantilla(n.strLineaOtra, n.blnOtraSinTipo)
               + QStringLiteral(". Un campo al que da valor una línea Nula no cambia de valor: deje uno de los dos en blanco, o ")
               + strDarTipo(n.blnSinTipo ? n.strLinea : n.strLineaOtra);
    case Parada::RemesaGuardada:
        return strSuCampo + QStringLiteral(" da un valor a la remesa") + strYaGuardado(QStringLiteral("la remesa"), n)
               + QStringLiteral(": el valor llevaría las órdenes que siguen a otra remesa. ") + strAntes(n) + QStringLiteral(", o ")
               + strDarTipo(n.strLinea);
    case Parada::OrdenanteGuardado:
        return strSuCampo + QStringLiteral(" da un valor al ordenante") + strYaGuardado(QStringLiteral("el ordenante"), n)
               + QStringLiteral(" y aún no ha empezado otro. ") + strAntes(n) + QStringLiteral(", o ") + strDarTipo(n.strLinea);
    case Parada::SinLineaDeDocumento:
        // lngOtra is used without a test for zero, because Decidir gives this reason only when an
        // earlier line is noted in m_nota.
        return QStringLiteral("la línea ") + n.strLinea + QStringLiteral(" de la plantilla (Nula) da valores a un documento que ya tiene los de ")
               + strLineaFichero(n.lngOtra)
               + QStringLiteral(", y la plantilla no tiene ninguna línea de documento que los separe: unos u otros serían de otro "
                                "documento. Para separarlos, ")
               + strDarTipo(n.strLinea);
    }
    return {};
}

} // namespace LineasNulas
