/*
 * Composes the fixed 72-character records of a bank send file from payer, order and beneficiary
 * data. A private line object starts as 72 blanks and takes fields one by one; linea() gives it
 * the record kind, the operation code and the payer's identification, and the public methods add
 * their own fields and return or append the finished text. The payer's tax identifier and suffix
 * are prepared once, in the constructor. The filter and the payer are held by reference, so both
 * must outlive the object.
 */
#include "bankfile/export/FormatoAEB.h"

#include "core/FiltroCaracteres.h"
#include "core/Globals.h"
#include "core/Validadores.h"
#include "platform/CodePage.h"

namespace {

// One QChar per character: a character outside the basic plane (a surrogate pair) becomes one
// blank, so that every later count is a count of characters.
QString unoPorCaracter(const QString& texto)
{
    bool hayPares = false;
    for (const QChar ch : texto) {
        if (ch.isSurrogate()) {
            hayPares = true;
            break;
        }
    }
    if (!hayPares)
        return texto;
    QString limpio;
    limpio.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // For a full pair the index moves on to its low half, which then becomes the single blank;
        // a surrogate without its partner becomes a blank too. An 'A', a pair and a 'B' are 4
        // units going in and 3 characters coming out.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        limpio += texto[i].isSurrogate() ? QChar(u' ') : texto[i];
    }
    return limpio;
}

// Characters 'desde' (1-based) onward, at most 'cuantos' of them (-1: all).
QString trozo(const QString& texto, qsizetype desde, qsizetype cuantos = -1)
{
    // The surrogates are replaced before the cut, so the cut can't split a pair and the count is
    // in characters.
    return unoPorCaracter(texto).mid(desde - 1, cuantos);
}

bool escribible(QChar ch)
{
    const char16_t u = ch.unicode();
    // Control characters are refused first, whatever the code page says of them; for the rest, a
    // negative answer from the code page means that the character has no byte.
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return false;
    return CodePage::charToWindows1252(ch) >= 0;
}

bool blanco(const QString& texto)
{
    return strTrim(texto).isEmpty();
}

} // namespace

// A record being composed: 72 blanks, the kind and the operation code, then fields.
class FormatoAEB::Linea
{
public:
    Linea(const char* tipo, const char* operacion)
        : m_texto(kLongitudRegistro, u' ')
    {
        texto(1, 2, QString::fromLatin1(tipo));
        texto(3, 2, QString::fromLatin1(operacion));
    }

    // A text at 'posicion', cut at 'ancho', left-justified.
    Linea& texto(int posicion, int ancho, const QString& valor)
    {
        const QString limpio = unoPorCaracter(valor);
        const qsizetype n = std::min<qsizetype>(limpio.size(), ancho);
        // The write goes straight into the buffer, so posicion + ancho - 1 must not exceed 72: the
        // widest field here, 41 characters at 32, ends exactly at 72. A value shorter than the
        // field leaves the remaining positions as they were.
        QChar* destino = m_texto.data() + (posicion - 1);
        for (qsizetype i = 0; i < n; ++i)
            destino[i] = escribible(limpio[i]) ? limpio[i] : QChar(u' ');
        return *this;
    }

    // A number of 0 or more, zero-filled to 'ancho' digits.
    Linea& cifras(int posicion, int ancho, qint64 valor)
    {
        // The padding fills a short number and right() keeps the last digits of a long one: 1234
        // in 12 places gives 000000001234, while a 13-digit amount would lose its first digit.
        // Amounts must therefore stay within kImporteMaximo.
        return texto(posicion, ancho, QStringLiteral("%1").arg(valor, ancho, 10, QChar(u'0')).right(ancho));
    }

    // A reference into the line, valid only while the line lives; the chained calls below copy the
    // text before their temporary line ends.
    const QString& registro() const { return m_texto; }

private:
    QString m_texto;
};

FormatoAEB::FormatoAEB(const FiltroCaracteres& filtro, const TypeOrdenante& ordenante)
    : m_filtro(filtro)
    , m_ordenante(ordenante)
{
    m_nif = filtrado(trozo(strMayusculasSiValido(ordenante.strIdOrdenante), 1, 9));
    QString sufijo = ordenante.strSufijo;
    // A short suffix gets zeros on its left: "7" becomes "007" and an empty one "000". A longer
    // one is cut to 3 by its field in linea().
    if (sufijo.size() < 3)
        sufijo = QString(3 - sufijo.size(), u'0') + sufijo;
    m_sufijo = filtrado(sufijo);
}

QString FormatoAEB::filtrado(const QString& texto) const
{
    QString copia = texto;
    m_filtro.aplicar(copia);
    return copia;
}

FormatoAEB::Linea FormatoAEB::linea(const char* tipo, const char* operacion) const
{
    Linea l(tipo, operacion);
    l.texto(5, 9, m_nif).texto(14, 3, m_sufijo);
    return l;
}

QString FormatoAEB::strFechaAEB(const QDate& fecha)
{
    // An invalid date gives an empty text, which leaves the blanks of its field in place.
    return fecha.toString(QStringLiteral("ddMMyy"));
}

QString FormatoAEB::strMayusculasSiValido(const QString& strId)
{
    // The NIF check gets a copy, so the text returned is the one given even if the check alters
    // its argument.
    QString prueba = strId;
    if (blnValidaNIF(prueba) || blnValidaCIF(strId))
        return strId.toUpper();
    return strId;
}

QString FormatoAEB::strIdentificador(const QString& strId)
{
    return strMayusculasSiValido(strTrim(strId));
}

bool FormatoAEB::blnEntidadHalvern() const
{
    return m_ordenante.strEntidad == QLatin1String(kEntidadHalvern);
}

QStringList FormatoAEB::RegistroCabeceraOrdenante(const QDate& fecCreacion, const QDate& fecProceso,
                                                  const QString& strdetcargo) const
{
    const TypeOrdenante& o = m_ordenante;
    QStringList registros;
    const auto dato = [this](const char* numero) {
        Linea l = linea("03", "62");
        l.texto(29, 3, QString::fromLatin1(numero));
        return l;
    };

    const QString detalle = strdetcargo == QLatin1String("1") ? strdetcargo : QStringLiteral("0");
    registros << dato(NumeroDato::Fechas)
                     .texto(32, 6, strFechaAEB(fecCreacion))
                     .texto(38, 6, strFechaAEB(fecProceso))
                     .texto(44, 4, o.strEntidad)
                     .texto(48, 4, o.strOficina)
                     .texto(52, 2, o.strDC)
                     .texto(54, 10, o.strNumCuenta)
                     .texto(64, 1, detalle)
                     .registro();
    registros << dato(NumeroDato::Nombre).texto(32, 36, filtrado(o.strNombre)).registro();

    // The street ends at 62 when there is a house number, since that goes at 63-67; without one
    // the street may run on to 67. With no street, two dots stand in its place, and the number, if
    // there is one, is still written.
    const bool hayCalle = !blanco(o.strPlaza);
    const bool hayNumero = !o.strNumero.isEmpty();
    Linea domicilio = dato(NumeroDato::Domicilio);
    if (hayCalle && hayNumero)
        domicilio.texto(32, 31, filtrado(trozo(o.strPlaza, 1, 31)));
    else if (hayCalle)
        domicilio.texto(32, 36, filtrado(o.strPlaza));
    else
        domicilio.texto(32, 2, QStringLiteral(".."));
    if (hayNumero)
        domicilio.texto(63, 5, filtrado(trozo(o.strNumero, 1, 5)));
    registros << domicilio.registro();

    registros << dato(NumeroDato::Localidad)
                     .texto(32, 36, blanco(o.strLocalidad) ? QStringLiteral("..") : filtrado(o.strLocalidad))
                     .registro();
    if (!blanco(o.strNombreRepresentante))
        registros << dato(NumeroDato::NombreRepresentante).texto(32, 36, filtrado(o.strNombreRepresentante)).registro();
    if (!blanco(o.strDomicilioRepresentante))
        registros << dato(NumeroDato::DomicilioRepresentante).texto(32, 36, filtrado(o.strDomicilioRepresentante)).registro();
    return registros;
}

QString FormatoAEB::RegistroCabeceraTipo(const QString& strOficina) const
{
    return linea("04", "61").texto(32, 14, QStringLiteral("DIVISA")).texto(46, 4, strOficina).registro();
}

// Appends between 6 and 14 records: 043, 044, 045, 053, 054 and 055 come out for each order, the
// others only with their data. A count of records therefore has to be taken from the list and
// can't be worked out from the number of orders.
void FormatoAEB::RegistroDetalle(const TypeOrden& orden, qint64 lngCentimos, const TypeBenef& benef,
                                 const QString& strDescPais, QStringList& registros) const
{
    const QString referencia = strIdentificador(benef.CifBeneficiario);
    const auto dato = [this, &referencia](const char* numero) {
        Linea l = linea("06", "61");
        l.texto(17, 12, referencia).texto(29, 3, QString::fromLatin1(numero));
        return l;
    };
    // Decides both the word at 67-72 and the country at 45-46: benef.Iso for a transfer,
    // benef.Pais for a cheque. Any type other than "1" counts as a cheque.
    const bool transferencia = orden.TipoProducto == QLatin1String("1");

    registros << dato(NumeroDato::Cuenta)
                     .texto(32, 4, benef.PrefijoIBAN)
                     .texto(36, 30, benef.BBAN)
                     .texto(66, 1, QStringLiteral("7"))
                     .texto(67, 6, transferencia ? QStringLiteral("TRANSF") : QStringLiteral("CHEQUE"))
                     .registro();
    registros << dato(NumeroDato::Importe)
                     .cifras(32, 12, lngCentimos)
                     .texto(44, 1, orden.Gastos)
                     .texto(45, 2, transferencia ? benef.Iso : benef.Pais)
                     .texto(53, 11, benef.Swift)
                     .texto(64, 3, orden.IdDivisa)
                     .registro();
    registros << dato(NumeroDato::NombreBenef).texto(32, 36, filtrado(benef.Nombre)).registro();

    // Counted in characters before the split: a text of 50 gives 36 in 046 and 14 in 047, and what
    // lies beyond 72 is dropped.
    const QString plaza = unoPorCaracter(benef.Plaza);
    if (!plaza.isEmpty())
        registros << dato(NumeroDato::Plaza1).texto(32, 36, filtrado(plaza.left(36))).registro();
    if (plaza.size() > 36)
        registros << dato(NumeroDato::Plaza2).texto(32, 36, filtrado(plaza.mid(36, 36))).registro();

    if (!benef.CP.isEmpty() || !benef.Localidad.isEmpty())
        registros << dato(NumeroDato::CPLocalidad)
                         .texto(32, 5, benef.CP)
                         .texto(37, 31, filtrado(trozo(benef.Localidad, 1, 31)))
                         .registro();
    // The condition looks at the country code and not at its description, so an empty description
    // still gives a record, with blank text.
    if (!benef.Pais.isEmpty())
        registros << dato(NumeroDato::Pais).texto(32, 41, filtrado(strDescPais)).registro();

    const QString observaciones = unoPorCaracter(orden.Observaciones);
    if (!blanco(observaciones))
        registros << dato(NumeroDato::Observaciones1).texto(32, 36, filtrado(observaciones.left(36))).registro();
    if (observaciones.size() > 36)
        registros << dato(NumeroDato::Observaciones2).texto(32, 36, filtrado(observaciones.mid(36, 36))).registro();

    // The first part holds 35 characters, not 36, so the second starts at offset 35 and the two
    // carry 71 at most. Both records are written even when the concept is empty.
    const QString concepto = unoPorCaracter(orden.ConceptoPagoExterior);
    registros << dato(NumeroDato::Concepto1).texto(32, 35, filtrado(concepto.left(35))).registro();
    registros << dato(NumeroDato::Concepto2).texto(32, 36, filtrado(concepto.mid(35, 36))).registro();

    registros << dato(NumeroDato::BalanzaPagos)
                     .texto(32, 2, filtrado(trozo(orden.IndicadorEstado, 1, 2)))
                     .texto(34, 6, filtrado(trozo(orden.CodigoEstadistico, 1, 6)))
                     .texto(40, 2, filtrado(trozo(orden.PaisMercancia, 1, 2)))
                     .registro();

    if (blnEntidadHalvern() && !blanco(benef.Email)) {
        const QString email = unoPorCaracter(benef.Email);
        registros << dato(NumeroDato::Email1).texto(32, 36, filtrado(email.left(36))).registro();
        if (email.size() > 36)
            registros << dato(NumeroDato::Email2).texto(32, 36, filtrado(email.mid(36, 36))).registro();
    }
}

QString FormatoAEB::RegistroPie(qint64 lngCentimos, qint32 lngOrdenes, qint32 lngRegistros) const
{
    // The three numbers touch one another with no blank between: amount at 32-43, orders at 44-51
    // and records at 52-61. An amount of 150000 cents is written 000000150000.
    return linea("08", "61").cifras(32, 12, lngCentimos).cifras(44, 8, lngOrdenes).cifras(52, 10, lngRegistros).registro();
}

QString FormatoAEB::RegistroPieGlobal(qint64 lngCentimos, qint32 lngOrdenes, qint32 lngRegistros) const
{
    return linea("09", "62").cifras(32, 12, lngCentimos).cifras(44, 8, lngOrdenes).cifras(52, 10, lngRegistros).registro();
}
