/*
 * Takes the values of a payment document, its beneficiary with account and its order, checks them
 * and stores them. Field names become numbers, each text number has a rule saying which member
 * takes it and how, and the amount is read apart into cents. The beneficiary has to be saved
 * first, because its Grabar puts the beneficiary and account ids into the order that is written
 * next. Faults in the order do not stop its save: lineaDocumento tells them and marks the order in
 * the engine's state, which construir copies into the record. Both records share one set of
 * catalogues.
 */
#include "seqimport/RegistrosOrden.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CBeneficiariosDB.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/cDivisasDB.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "orders/COrdenesDB.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "seqimport/PlantillaSecuencial.h"
#include "seqimport/TomaCampo.h"
#include "seqimport/cImportSecuencial.h"

#include <QLocale>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

const QString kEntidadHalvern = QStringLiteral("9912");
constexpr qint64 kMaximoCentimos = 999999999999; // 9,999,999,999.99
// A part without its fraction: adding the largest one, 999999999900 + 99, gives exactly
// kMaximoCentimos, so no part of a split order exceeds the limit.
constexpr qint64 kParteCentimos = 999999999900;  // 9,999,999,999

// The form of a currency code used as a key. The exchange table is loaded with this function, and
// every lookup must pass through it too, or " usd" would miss the entry USD.
QString clave(const QString& texto)
{
    return strMayusculas(strTrim(texto));
}

// A line of the document being saved; an error also marks its order erroneous.
void lineaDocumento(cImportSecuencial& motor, const QString& strMensaje, bool blnError = true,
                    const QString& strPrefijo = QStringLiteral("Error en el documento nº "))
{
    // The document being saved is not yet in the counter, so with 4 counted it is told as nº 5.
    // With blnError false only the message is written; the mark is not cleared here, so a warning
    // after an error leaves the order erroneous.
    EstadoSecuencial& e = motor.estado();
    motor.AnadirIncidencia(strPrefijo + QString::number(e.mlngDocumentos + 1) + QStringLiteral(" - ") + strMensaje);
    if (blnError) {
        e.intEstadoOrden = 0;
        e.mblnOrdenErronea = true;
    }
}

QString sinBlancos(const QString& texto)
{
    QString sin = texto;
    sin.remove(u' ');
    return sin;
}

QString mayusculasSinBlancos(const QString& texto)
{
    return sinBlancos(strMayusculas(texto));
}

QVariant nuloSiVacio(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// An amount written with a decimal separator, in cents: "1234,56" → 123456; false when it is no
// number. Digits beyond the second decimal round half away from zero.
bool centimosConSeparador(QStringView texto, QChar separador, qint64& centimos)
{
    QStringView t = vistaSinBlancos(texto);
    bool negativo = false;
    // The sign is taken off first and applied at the end, so rounding works on the magnitude: with
    // a comma as separator, "-1,235" gives -124.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negativo = t.startsWith(u'-');
        t = t.sliced(1);
    }
    // Only the first separator splits. A second one, or a thousands mark, stays inside a part and
    // fails the digit test: with a comma, "1.234,56" is refused.
    const qsizetype p = t.indexOf(separador);
    const QStringView entera = p < 0 ? t : t.left(p);
    const QStringView fraccion = p < 0 ? QStringView() : t.sliced(p + 1);
    // One empty part is accepted, two are not: ",5" is 50 cents and "5," is 500, while "," alone
    // is no number. Fifteen whole digits times 100 still fit in a qint64.
    if ((entera.isEmpty() && fraccion.isEmpty()) || (!entera.isEmpty() && !blnTodoDigitos(entera))
        || (!fraccion.isEmpty() && !blnTodoDigitos(fraccion)) || entera.size() > 15)
        return false;
    // The third decimal alone decides: "1,235" gives 123 + 1 = 124, and "1,2349" gives 123.
    const bool redondeo = fraccion.size() > 2 && fraccion.at(2) >= u'5';
    // The first two decimals as cents: "5" is 50, "05" is 5.
    const qint64 decimas = fraccion.isEmpty() ? 0 : fraccion.at(0).digitValue();
    const qint64 centesimas = fraccion.size() < 2 ? 0 : fraccion.at(1).digitValue();
    centimos = entera.toLongLong() * 100 + decimas * 10 + centesimas + (redondeo ? 1 : 0);
    if (negativo)
        centimos = -centimos;
    return true;
}

} // namespace

NombreCampo::NombreCampo(const QString& strCampo)
    : m_campo(strCampo)
{
    // A name in plain ASCII needs no copy, as operator== folds a to z itself. One character from
    // 0x80 on sends the whole name through toUpper, since the comparison does not fold such
    // letters.
    for (const QChar letra : strCampo) {
        if (letra.unicode() >= 0x80) {
            m_strMayusculas = strCampo.toUpper();
            m_campo = m_strMayusculas;
            break;
        }
    }
}

// Only this object's letters are folded, so strNombre has to be written in upper case: "femision"
// equals "FEMISION" but not "Femision".
bool NombreCampo::operator==(QLatin1String strNombre) const
{
    if (m_campo.size() != strNombre.size())
        return false;
    for (qsizetype i = 0; i < m_campo.size(); ++i) {
        char16_t letra = m_campo[i].unicode();
        if (letra >= u'a' && letra <= u'z')
            letra = static_cast<char16_t>(letra - (u'a' - u'A'));
        // Through unsigned char, because a plain char may be signed: a Latin-1 letter from 0x80 on
        // would turn negative and match nothing.
        if (letra != static_cast<unsigned char>(strNombre[i].toLatin1()))
            return false;
    }
    return true;
}

int numeroDeCampo(const QString& strCampo, std::initializer_list<std::pair<const char*, int>> campos)
{
    const NombreCampo c(strCampo);
    for (const auto& [nombre, numero] : campos)
        if (c == QLatin1String(nombre))
            return numero;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Catalogues of a run
// ---------------------------------------------------------------------------------------------

std::shared_ptr<CatalogosSecuencial> CatalogosSecuencial::cargar()
{
    // Loaded once for a set of records and shared by its order and its beneficiary, so the checks
    // of each document read these tables from memory.
    auto c = std::make_shared<CatalogosSecuencial>();
    c->paises = CatalogoPaises::cargar();
    c->cambios = cDivisasDB().cambiosPorDivisa(clave);
    c->oficinas = COficinasHVDB().clavesOficinas([](const QString& oficina) { return strTrim(oficina); });
    bool ok = false;
    const double dblMinimo = strComaAPunto(strTrim(gstrValorMinimoIndicador)).toDouble(&ok);
    c->dblMinimoIndicador = ok ? dblMinimo : 0.0;
    return c;
}

// Remembers each answer, an empty one included, so a code repeated through the run costs one
// query. The lookup gets its own copy, and the answer is filed under the code as given.
QString CatalogosSecuencial::IsoDeDga(const QString& strDga)
{
    auto it = isoPorDga.constFind(strDga);
    if (it == isoPorDga.constEnd()) {
        QString dga = strDga;
        it = isoPorDga.insert(strDga, CPaisesDb().GetISOPais(dga));
    }
    return *it;
}

// ---------------------------------------------------------------------------------------------
// The order
// ---------------------------------------------------------------------------------------------

OrdenSecuencial::OrdenSecuencial(cImportSecuencial& motor, std::shared_ptr<CatalogosSecuencial> catalogos)
    : m_motor(motor)
    , m_catalogos(std::move(catalogos))
{
}

// Reads the amount in one of three ways, by the decimal separator of the options: a blank means an
// integer with implied decimals, a point or a comma is used as such, and anything else falls back
// on the locale. No value means the text is no number; the too-large flag is a separate answer,
// because such an amount is still taken and may be split later.
std::optional<OrdenSecuencial::Importe> OrdenSecuencial::importeDe(const QString& strValor) const
{
    const OpcionesSecuencial& o = m_motor.mstrOpciones();
    const QString& separador = o[OpSeparadorDecimal];
    qint64 centimos = 0;
    bool blnDemasiado = false;
    if (separador == QStringLiteral(" ")) {
        // An integer with implied decimals.
        const int decimales = vistaSinBlancos(o[OpNumeroDecimales]).toInt();
        QStringView t = vistaSinBlancos(strValor);
        const bool negativo = t.startsWith(u'-');
        if (negativo)
            t = t.sliced(1);
        if (!blnTodoDigitos(t) || t.size() > 17)
            return std::nullopt;
        // Seventeen ASCII digits at most: read by hand, exactly, as every order's amount is.
        qint64 n = 0;
        for (const QChar c : t)
            n = n * 10 + (c.unicode() - u'0');
        // The characters the whole number takes written out, its sign included.
        int caracteres = negativo && n != 0 ? 2 : 1;
        for (qint64 resto = n; resto >= 10; resto /= 10)
            ++caracteres;
        // More than ten places before the decimals is too large. With 2 decimals, "1234567890123"
        // takes 13 characters and 13 - 2 = 11; a minus sign uses up one of the ten places.
        blnDemasiado = caracteres - decimales > 10;
        // Scales to cents: with 0 decimals 1234 becomes 123400, with 1 decimal 12345 becomes
        // 123450, and with 2 the number stays as it is.
        if (decimales <= 2) {
            centimos = n;
            for (int i = decimales; i < 2; ++i)
                centimos *= 10;
        } else {
            // More than two decimals are rounded to cents: with 3 the divisor is 10, and 12345
            // gives (12345 + 5) / 10 = 1235. The divisor stops growing at 10^17, so a large number
            // of decimals in the options cannot overflow it.
            qint64 divisor = 1;
            for (int i = 2; i < decimales && divisor < 100000000000000000LL; ++i)
                divisor *= 10;
            centimos = (n + divisor / 2) / divisor;
        }
        if (negativo)
            centimos = -centimos;
    } else if (separador == QStringLiteral(".") || separador == QStringLiteral(",")) {
        if (!centimosConSeparador(strValor, separador.at(0), centimos))
            return std::nullopt;
    } else {
        // QLocale() is the program's default locale, so the same text can be read differently on
        // another setup; a comma stands in if the locale names no decimal point.
        const QString decimal = QLocale().decimalPoint();
        if (!centimosConSeparador(strValor, decimal.isEmpty() ? QChar(u',') : decimal.at(0), centimos))
            return std::nullopt;
    }
    if (std::llabs(centimos) > kMaximoCentimos)
        blnDemasiado = true;
    return Importe{centimos, blnDemasiado};
}

namespace {

// The fields an order takes, by the number NumeroCampo gives their names.
enum CampoOrden { OrdenTipoProducto, OrdenConcepto, OrdenDivisa, OrdenImporte, OrdenGastos, OrdenObservaciones,
                  OrdenIndicadorEstado, OrdenCodigoEstadistico, OrdenPaisMercancia, OrdenConceptoPagoExterior,
                  OrdenDgaMercancia };

} // namespace

int OrdenSecuencial::NumeroCampo(const QString& strCampo) const
{
    return numeroDeCampo(strCampo, {{"IDTIPOPRODUCTO", OrdenTipoProducto},
                                    {"TIPO PAGO", OrdenTipoProducto},
                                    {"CONCEPTO_ORDEN", OrdenConcepto},
                                    {"DIVISA", OrdenDivisa},
                                    {"IDDIVISA", OrdenDivisa},
                                    {"IMPORTE", OrdenImporte},
                                    {"GASTOS", OrdenGastos},
                                    {"OBSERVACIONES", OrdenObservaciones},
                                    {"INDICADORESTADO", OrdenIndicadorEstado},
                                    {"CODIGOESTADISTICO", OrdenCodigoEstadistico},
                                    {"PAISMERCANCIA", OrdenPaisMercancia},
                                    {"CONCEPTOPAGOEXTERIOR", OrdenConceptoPagoExterior},
                                    {"DGA_MERCANCIA", OrdenDgaMercancia}});
}

namespace {

// A text field of a record: where it keeps its value, how it takes one, and how it makes it.
template <typename TDatos>
struct ReglaTexto
{
    QString TDatos::*campo = nullptr;
    Toma toma = Toma::SiBlanco;
    // Used both for storing and for previewing, so that cambioTexto compares a new value in the
    // form in which the old one was kept.
    QString (*hacer)(const QString&) = igual;
};

// The text fields of an order, by number; the amount is a number of its own.
ReglaTexto<DatosOrdenSecuencial> reglaOrden(int intCampo)
{
    using D = DatosOrdenSecuencial;
    // OrdenImporte has no case here: tomarValor and QueCambiaria must deal with it before asking
    // for a rule, or the amount would be dropped. An unknown number gets a rule without a member,
    // which takes nothing.
    switch (intCampo) {
    case OrdenTipoProducto: return {&D::TipoProducto, Toma::SiVacio};
    case OrdenConcepto: return {&D::ConceptoOrden, Toma::Siempre, recortado}; // a blank concept too: a transfer
    case OrdenDivisa: return {&D::IdDivisa, Toma::SiVacio};
    case OrdenGastos: return {&D::Gastos, Toma::SiBlanco};
    case OrdenObservaciones: return {&D::Observaciones, Toma::Trozos};
    case OrdenIndicadorEstado: return {&D::IndicadorEstado, Toma::SiBlanco};
    case OrdenCodigoEstadistico: return {&D::CodigoEstadistico, Toma::SiBlanco};
    case OrdenPaisMercancia: return {&D::PaisMercancia, Toma::SiBlanco, sinBlancos};
    case OrdenConceptoPagoExterior: return {&D::ConceptoPagoExterior, Toma::Trozos, recortado};
    case OrdenDgaMercancia: return {&D::DGAMercancia, Toma::SiBlanco};
    default: return {};
    }
}

// What a text value would change in the record's field under its rule, from where it comes.
template <typename TDatos>
Cambio cambioTexto(const TDatos& d, const ReglaTexto<TDatos>& regla, const QString& strValor, Procedencia procedencia)
{
    return regla.campo ? cambioDe(d.*regla.campo, tomaDe(regla.toma, procedencia), regla.hacer(strValor)) : Cambio::Nada;
}

template <typename TDatos>
void tomarTexto(TDatos& d, const ReglaTexto<TDatos>& regla, const QString& strValor, Procedencia procedencia = Procedencia::Linea)
{
    if (regla.campo)
        tomar(d.*regla.campo, tomaDe(regla.toma, procedencia), strValor, regla.hacer);
}

} // namespace

void OrdenSecuencial::Anadir(const QString& strCampo, const QString& strValor)
{
    AnadirNumero(NumeroCampo(strCampo), strValor);
}

void OrdenSecuencial::AnadirSinTipo(const QString& strCampo, const QString& strValor)
{
    tomarValor(NumeroCampo(strCampo), strValor, Procedencia::SinTipo);
}

// The number has to come from this record's own NumeroCampo; the same number names another field
// in the payer or the beneficiary.
void OrdenSecuencial::AnadirNumero(int intCampo, const QString& strValor)
{
    tomarValor(intCampo, strValor, Procedencia::Linea);
}

void OrdenSecuencial::tomarValor(int intCampo, const QString& strValor, Procedencia procedencia)
{
    if (intCampo != OrdenImporte) {
        tomarTexto(m_d, reglaOrden(intCampo), strValor, procedencia);
        return;
    }
    // The first amount that is a number stays.
    if (m_d.Centimos != 0)
        return;
    // A text that is no number is passed over silently, and a 0 leaves Centimos at 0, so a later
    // line can still give the amount; ComprobarTypeOrdenes reports it if none does. The flag
    // travels with the cents it belongs to.
    if (const std::optional<Importe> importe = importeDe(strValor)) {
        m_d.Centimos = importe->lngCentimos;
        m_d.blnDemasiado = importe->blnDemasiado;
    }
}

Cambio OrdenSecuencial::QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const
{
    const int intCampo = NumeroCampo(strCampo);
    if (intCampo != OrdenImporte)
        return cambioTexto(m_d, reglaOrden(intCampo), strValor, procedencia);
    const std::optional<Importe> importe = importeDe(strValor);
    // What is no number, or 0, leaves the amount as it is.
    if (!importe || importe->lngCentimos == 0)
        return Cambio::Nada;
    // Compared in cents, not as text: with a comma as separator "12,5" and "12,50" are both 1250,
    // so the second changes nothing.
    if (m_d.Centimos == 0)
        return Cambio::Da;
    return m_d.Centimos == importe->lngCentimos ? Cambio::Nada : Cambio::Otro;
}

// The product type, the concept, the currency and DGAMercancia are left out, so an order that has
// only those counts as empty. An id set by the beneficiary's save is enough to make it filled.
bool OrdenSecuencial::Relleno() const
{
    return m_d.IdBeneficiario != 0 || m_d.Centimos != 0 || !m_d.Gastos.isEmpty() || !m_d.Observaciones.isEmpty()
           || !m_d.IndicadorEstado.isEmpty() || !m_d.CodigoEstadistico.isEmpty() || !m_d.PaisMercancia.isEmpty()
           || !m_d.ConceptoPagoExterior.isEmpty() || m_d.IdCuenta != 0;
}

// RemesaSecuencial sets this id when it saves and clears it when a new batch value arrives, so 0
// means that a batch must be stored before this order.
bool OrdenSecuencial::blnNecesitaRemesa() const
{
    return m_motor.estado().mdblIdRemesa == 0;
}

// A cheque needs both the product type and the concept of the options. ComprobarTypeBenef uses
// this stricter test for the address, whereas blnConceptoCheque looks at the concept alone and
// decides whether an account is wanted.
bool OrdenSecuencial::blnCheque() const
{
    const OpcionesSecuencial& o = m_motor.mstrOpciones();
    return vistaSinBlancos(m_d.TipoProducto) == vistaSinBlancos(o[OpTipoCheque])
           && vistaSinBlancos(m_d.ConceptoOrden) == vistaSinBlancos(o[OpConceptoCheque]);
}

bool OrdenSecuencial::blnConceptoCheque() const
{
    return vistaSinBlancos(m_motor.mstrOpciones()[OpConceptoCheque]) == vistaSinBlancos(m_d.ConceptoOrden);
}

// Reports the faults it finds instead of stopping at the first, and refuses nothing: the order is
// stored afterwards with the erroneous mark. It also prepares what construir will read, clearing
// an unusable currency and filling the goods country from its DGA code. blnDividir comes back true
// when the amount is flagged too large.
void OrdenSecuencial::ComprobarTypeOrdenes(bool& blnDividir)
{
    const OpcionesSecuencial& o = m_motor.mstrOpciones();
    EstadoSecuencial& e = m_motor.estado();
    blnDividir = false;
    try {
        if (m_d.blnDemasiado) {
            blnDividir = true;
            // Every part of a split order is stored erroneous, and so counted.
            lineaDocumento(m_motor, QStringLiteral("El importe es demasiado grande, se crearán los pagos necesarios hasta cubrir todo el importe."));
        }
        if (m_d.Centimos == 0)
            lineaDocumento(m_motor, QStringLiteral("El importe debe ser numerico y distinto de 0 "));
        if (m_d.PaisMercancia.isEmpty() && !vistaSinBlancos(m_d.DGAMercancia).isEmpty())
            m_d.PaisMercancia = m_catalogos->IsoDeDga(m_d.DGAMercancia);
        if (m_d.Centimos < 0)
            lineaDocumento(m_motor, QStringLiteral("El importe del pago no puede ser negativo."));

        // One message at most comes from this chain, the empty table being tested first. An
        // unusable code is cleared, and construir then stores no currency.
        const QString divisa = strTrim(m_d.IdDivisa);
        if (m_catalogos->cambios.isEmpty()) {
            lineaDocumento(m_motor, QStringLiteral("La tabla de divisas está vacía. Por favor, importe los datos de las divisas."));
            m_d.IdDivisa.clear();
        } else if (divisa.isEmpty()) {
            lineaDocumento(m_motor, QStringLiteral("Falta especificar la divisa del pago."));
        } else if (divisa == QLatin1String("001")) {
            lineaDocumento(m_motor, QStringLiteral("La divisa de pago no puede ser Euro."));
            m_d.IdDivisa.clear();
        } else if (!m_catalogos->cambios.contains(clave(divisa))) {
            lineaDocumento(m_motor, QStringLiteral("La divisa del pago no existe en la base de datos."));
            m_d.IdDivisa.clear();
        }

        // Balance-of-payments data from the minimum countervalue on.
        const double dblContravalor = m_catalogos->cambios.value(clave(m_d.IdDivisa), 0.0) * (static_cast<double>(m_d.Centimos) / 100.0);
        // The rate times the amount in units: 0.5 and 300000 cents give 0.5 * 3000 = 1500. A
        // missing or cleared currency has no rate in the table and counts as 0, so a positive
        // minimum skips this block.
        if (dblContravalor >= m_catalogos->dblMinimoIndicador) {
            if (m_d.ConceptoPagoExterior.isEmpty())
                lineaDocumento(m_motor, QStringLiteral("Falta especificar el concepto de Pago Exterior."));
            // Dots are only layout: "12.34.56" becomes "123456", which has the six digits
            // required.
            const QString codigo = strTrim(m_d.CodigoEstadistico).remove(u'.');
            if (!blnTodoDigitos(codigo) || codigo.size() != 6)
                lineaDocumento(m_motor, QStringLiteral("El Código Estadístico no es correcto."));
            if (vistaSinBlancos(m_d.PaisMercancia).isEmpty())
                lineaDocumento(m_motor, QStringLiteral("Falta especificar el País del Pago Exterior."));
            else if (m_catalogos->paises.ObtenerTipoCuenta(strTrim(m_d.PaisMercancia).left(2)) == 0)
                lineaDocumento(m_motor, QStringLiteral("El código de País del País del Pago Exterior no es válido."));
            const QString indicador = strTrim(m_d.IndicadorEstado);
            if (indicador.isEmpty())
                lineaDocumento(m_motor, QStringLiteral("Falta especificar el Indicador de Estado del Pago."));
            else if (indicador != o[OpIndicadorMercancia] && indicador != o[OpIndicadorNoMercancia])
                lineaDocumento(m_motor, QStringLiteral("El Indicador de Estado del Pago no es válido."));
        }

        // Only reported here; construir makes the replacement, by giving "3" to whatever matches
        // neither of the other two values.
        const QStringView gastos = vistaSinBlancos(m_d.Gastos);
        if (gastos != vistaSinBlancos(o[OpGastosOrdenante]) && gastos != vistaSinBlancos(o[OpGastosBeneficiario])
            && gastos != vistaSinBlancos(o[OpGastosCompartidos]))
            lineaDocumento(m_motor, QStringLiteral("El valor de Gasto es erróneo, se ha modificado por 'Gastos Compartidos'."));
    } catch (const AppError& error) {
        // A failing lookup ends the remaining checks, but the order is still stored, marked
        // erroneous; a request to split made before the failure stands.
        lineaDocumento(m_motor, error.description());
    }
    Q_UNUSED(e);
}

// Must follow ComprobarTypeOrdenes, since it copies the state, the currency and the goods country
// as that check leaves them. The record itself is not changed: texts are trimmed on the way, and
// ids of 0 become null.
OrdenImportRecord OrdenSecuencial::construir() const
{
    const OpcionesSecuencial& o = m_motor.mstrOpciones();
    const EstadoSecuencial& e = m_motor.estado();
    static const QString kGastosOrdenante = QStringLiteral("1");
    static const QString kGastosBeneficiario = QStringLiteral("2");
    static const QString kGastosCompartidos = QStringLiteral("3");
    const QStringView gastos = vistaSinBlancos(m_d.Gastos);
    const QString& strGastos = gastos == vistaSinBlancos(o[OpGastosOrdenante])      ? kGastosOrdenante
                               : gastos == vistaSinBlancos(o[OpGastosBeneficiario]) ? kGastosBeneficiario
                                                                                    : kGastosCompartidos;
    const QStringView indicador = vistaSinBlancos(m_d.IndicadorEstado);
    QVariant indicadorEstado;
    if (indicador == vistaSinBlancos(o[OpIndicadorMercancia]))
        indicadorEstado = QStringLiteral("01");
    else if (indicador == vistaSinBlancos(o[OpIndicadorNoMercancia]))
        indicadorEstado = QStringLiteral("02");
    auto filtrado = [this](const QString& texto) {
        return texto.isEmpty() ? QVariant() : QVariant(m_motor.Filtrar(strTrim(texto)));
    };
    // The concept alone decides, put in upper case on the order's side only; an empty one is a
    // transfer even if the option is empty too.
    const bool blnCheque =
        !m_d.ConceptoOrden.isEmpty() && strMayusculas(strTrim(m_d.ConceptoOrden)) == vistaSinBlancos(o[OpConceptoCheque]);
    static const QString kTransferencia = QString::fromLatin1(TipoProducto::Transferencia);
    static const QString kCheque = QString::fromLatin1(TipoProducto::Cheque);
    // Every value is made in its place, in the order of the record: it is built once per document.
    return OrdenImportRecord{.CodOrden = QStringLiteral("0"),
                             .CodRemesa = e.mdblIdRemesa,
                             .IdBenef = m_d.IdBeneficiario == 0 ? QVariant() : QVariant(m_d.IdBeneficiario),
                             .Importe = static_cast<double>(m_d.Centimos) / 100.0,
                             .Gastos = strGastos,
                             .Observaciones = filtrado(m_d.Observaciones),
                             .Estado = e.intEstadoOrden,
                             .IndicadorEstado = std::move(indicadorEstado),
                             .CodigoEstadistico = filtrado(m_d.CodigoEstadistico),
                             .PaisMercancia = filtrado(m_d.PaisMercancia),
                             .ConceptoPagoExterior = filtrado(m_d.ConceptoPagoExterior),
                             .IdCuenta = m_d.IdCuenta == 0 ? QVariant() : QVariant(m_d.IdCuenta),
                             .IdTipoProducto = blnCheque ? kCheque : kTransferencia,
                             .IdDivisa = nuloSiVacio(strTrim(m_d.IdDivisa))};
}

// The check comes first because it marks errors and clears fields that construir reads. An amount
// over the limit is cut into several orders that differ only in the amount.
void OrdenSecuencial::Grabar()
{
    bool blnDividir = false;
    ComprobarTypeOrdenes(blnDividir);
    EstadoSecuencial& e = m_motor.estado();
    OrdenImportRecord col = construir();
    COrdenesDB ordenes;
    const qint64 total = m_d.Centimos;
    // The flag alone does not split: an amount may carry it and still fit, such as a negative one
    // whose sign took a place, and is then stored as one order.
    if (!blnDividir || total <= kMaximoCentimos) {
        ordenes.UpdateOrdenImport(std::move(col));
        return;
    }
    // The first part carries the fraction of the amount; every part is one more order.
    const qint64 fraccion = total % 100;
    // For 25,000,000,000.50 the parts are 9,999,999,999.50, then 9,999,999,999.00, and
    // 5,000,000,002.00 is left for the last order. The loop ends as soon as the rest fits in one
    // order.
    qint64 resto = total;
    bool blnPrimera = true;
    while (resto > kMaximoCentimos) {
        const qint64 parte = blnPrimera ? kParteCentimos + fraccion : kParteCentimos;
        blnPrimera = false;
        resto -= parte;
        col.Importe = static_cast<double>(parte) / 100.0;
        // Not moved here, unlike the single order above, because the next part reuses the record.
        ordenes.UpdateOrdenImport(col);
        // Each part stored in the loop is an extra order in the counts; the last one is not added
        // here.
        ++e.mlngOrdenesImp;
        if (e.mblnOrdenErronea)
            ++e.mlngOrdenesErr;
    }
    if (resto > 0) {
        col.Importe = static_cast<double>(resto) / 100.0;
        ordenes.UpdateOrdenImport(col);
    } else {
        --e.mlngOrdenesImp;
        if (e.mblnOrdenErronea)
            --e.mlngOrdenesErr;
    }
}

// ---------------------------------------------------------------------------------------------
// The beneficiary
// ---------------------------------------------------------------------------------------------

BeneficiarioSecuencial::BeneficiarioSecuencial(cImportSecuencial& motor, OrdenSecuencial& orden,
                                               std::shared_ptr<CatalogosSecuencial> catalogos)
    : m_motor(motor)
    , m_orden(orden)
    , m_catalogos(std::move(catalogos))
{
}

namespace {

// The fields a beneficiary takes, by the number NumeroCampo gives their names.
enum CampoBeneficiario { BenefClave, BenefNombre, BenefPlaza, BenefCodPostal, BenefLocalidad, BenefPais, BenefEmail,
                         BenefEntidad, BenefOficina, BenefDC, BenefCuenta, BenefIban, BenefBban, BenefSwift, BenefIso,
                         BenefDga };

} // namespace

// DESCRIPCION_PAIS and DGA_PAIS fill the same member, so Pais may hold a name or a code, and
// ConvertirPais has to cope with both.
int BeneficiarioSecuencial::NumeroCampo(const QString& strCampo) const
{
    return numeroDeCampo(strCampo, {{"CLAVE BENEFICIARIO", BenefClave},
                                    {"CIFBENEFICIARIO", BenefClave},
                                    {"NOMBRE", BenefNombre},
                                    {"PLAZA", BenefPlaza},
                                    {"CODPOSTAL", BenefCodPostal},
                                    {"CODIGO POSTAL", BenefCodPostal},
                                    {"LOCALIDAD", BenefLocalidad},
                                    {"DESCRIPCION_PAIS", BenefPais},
                                    {"DGA_PAIS", BenefPais},
                                    {"EMAIL", BenefEmail},
                                    {"ENTIDAD", BenefEntidad},
                                    {"OFICINA", BenefOficina},
                                    {"DC", BenefDC},
                                    {"CUENTA", BenefCuenta},
                                    {"IBAN", BenefIban},
                                    {"BBAN", BenefBban},
                                    {"SWIFT", BenefSwift},
                                    {"ISO", BenefIso},
                                    {"DGA", BenefDga}});
}

namespace {

QString enMayusculas(const QString& strValor)
{
    return strMayusculas(strValor);
}

// The fields of a beneficiary and its account, by number.
ReglaTexto<DatosBeneficiarioSecuencial> reglaBeneficiario(int intCampo)
{
    using D = DatosBeneficiarioSecuencial;
    // IBAN, SWIFT and ISO lose their blanks and go to upper case, because ComprobarCuentaBenef
    // compares them character by character. The BBAN keeps its blanks and is trimmed where it is
    // checked. ISO and DGA describe the account's country, Pais the beneficiary's own.
    switch (intCampo) {
    case BenefClave: return {&D::CifBeneficiario, Toma::SiBlanco, recortado};
    case BenefNombre: return {&D::Nombre, Toma::SiBlanco};
    case BenefPlaza: return {&D::Plaza, Toma::SiBlanco};
    case BenefCodPostal: return {&D::CodPostal, Toma::SiBlanco};
    case BenefLocalidad: return {&D::Localidad, Toma::SiBlanco};
    case BenefPais: return {&D::Pais, Toma::SiBlanco};
    case BenefEmail: return {&D::Email, Toma::Trozos, recortado};
    // The account's parts: the last one given that is not blank.
    case BenefEntidad: return {&D::Entidad, Toma::SiNoBlanco, recortado};
    case BenefOficina: return {&D::Oficina, Toma::SiNoBlanco, recortado};
    case BenefDC: return {&D::DC, Toma::SiNoBlanco, recortado};
    case BenefCuenta: return {&D::Cuenta, Toma::SiNoBlanco, recortado};
    case BenefIban: return {&D::IBAN, Toma::SiBlanco, mayusculasSinBlancos};
    case BenefBban: return {&D::BBAN, Toma::SiBlanco, enMayusculas};
    case BenefSwift: return {&D::Swift, Toma::SiBlanco, mayusculasSinBlancos};
    case BenefIso: return {&D::ISO, Toma::SiBlanco, mayusculasSinBlancos};
    case BenefDga: return {&D::DGA, Toma::SiBlanco, enMayusculas};
    default: return {};
    }
}

} // namespace

void BeneficiarioSecuencial::Anadir(const QString& strCampo, const QString& strValor)
{
    AnadirNumero(NumeroCampo(strCampo), strValor);
}

void BeneficiarioSecuencial::AnadirSinTipo(const QString& strCampo, const QString& strValor)
{
    tomarTexto(m_d, reglaBeneficiario(NumeroCampo(strCampo)), strValor, Procedencia::SinTipo);
}

void BeneficiarioSecuencial::AnadirNumero(int intCampo, const QString& strValor)
{
    tomarTexto(m_d, reglaBeneficiario(intCampo), strValor);
}

Cambio BeneficiarioSecuencial::QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const
{
    return cambioTexto(m_d, reglaBeneficiario(NumeroCampo(strCampo)), strValor, procedencia);
}

// ISO and DGA are not looked at: a country for the account does not by itself make a beneficiary.
// Texts are tested without trimming.
bool BeneficiarioSecuencial::Relleno() const
{
    if (m_d.IdBeneficiario != 0 || m_d.IdCuenta != 0)
        return true;
    for (const QString* campo : {&m_d.CifBeneficiario, &m_d.Nombre, &m_d.Plaza, &m_d.CodPostal, &m_d.Email, &m_d.Localidad,
                                 &m_d.Pais, &m_d.Entidad, &m_d.Oficina, &m_d.DC, &m_d.Cuenta, &m_d.BBAN, &m_d.Swift, &m_d.IBAN})
        if (!campo->isEmpty())
            return true;
    return false;
}

// Tries the loaded catalogue first and the DGA lookup only when that finds nothing. A blank text
// skips the second step, so an empty result means either blank or unknown and the caller has to
// tell them apart.
QString BeneficiarioSecuencial::ConvertirPais(const QString& strPais)
{
    const QString iso = m_catalogos->paises.strGetIsoPais(strPais);
    if (!iso.isEmpty())
        return iso;
    return strTrim(strPais).isEmpty() ? QString() : m_catalogos->IsoDeDga(strPais);
}

// Returns false only when the name is missing or a lookup throws, and the beneficiary is then not
// stored. Other faults are told, some of them marking the order, and the beneficiary is still
// saved.
bool BeneficiarioSecuencial::ComprobarTypeBenef()
{
    bool blnResultado = true;
    try {
        if (TipoPersona(m_d.CifBeneficiario) != u'O')
            m_d.CifBeneficiario = m_d.CifBeneficiario.toUpper();
        // A blank key is looked up by name and Plaza; if it is still blank after that, Grabar
        // tells the id used in its place.
        if (vistaSinBlancos(m_d.CifBeneficiario).isEmpty())
            m_d.CifBeneficiario = CBeneficiariosDB().GetCIFBeneficiarioNombrePlaza(m_d.Nombre, m_d.Plaza);
        if (vistaSinBlancos(m_d.Nombre).isEmpty()) {
            lineaDocumento(m_motor, LoadResString(10111));
            blnResultado = false;
        }
        const QString kSalto = QStringLiteral("\r\n");
        // For a cheque, address, town and country are required and a fault marks the order. For
        // the other payments, in the else branch, a wrong postal code is only a warning.
        if (m_orden.blnCheque()) {
            if (strTrim(m_d.Plaza).isEmpty())
                lineaDocumento(m_motor, QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco") + kSalto
                                            + QStringLiteral("porque el Pago es del tipo Cheque."));
            if (strTrim(m_d.Localidad).isEmpty())
                lineaDocumento(m_motor, QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco") + kSalto
                                            + QStringLiteral("porque el Pago es del tipo Cheque."));
            if (strTrim(m_d.Pais).isEmpty()) {
                lineaDocumento(m_motor, QStringLiteral("El campo País del Beneficiario no puede estar en blanco") + kSalto
                                            + QStringLiteral("porque la orden es del tipo Cheque."));
            } else {
                m_d.Pais = ConvertirPais(m_d.Pais);
                const QString cp = strTrim(m_d.CodPostal);
                if (m_d.Pais.isEmpty())
                    lineaDocumento(m_motor, QStringLiteral("El campo País del Beneficiario no existe en la Base de datos."));
                else if (strMayusculas(m_d.Pais) == QLatin1String("ES") && (!blnTodoDigitos(cp) || cp.size() != 5))
                    lineaDocumento(m_motor, QStringLiteral("El Código Postal del Beneficiario, si el país es España, es obligatorio y debe ser numérico y tener una longitud de 5 caracteres."));
            }
        } else {
            m_d.Pais = ConvertirPais(m_d.Pais);
            const QStringView cp = vistaSinBlancos(m_d.CodPostal);
            // The query comes last and runs only for a Spanish address whose postal code is not
            // five digits, as "2801" would be.
            if (strMayusculas(m_d.Pais) == QLatin1String("ES") && (!blnTodoDigitos(cp) || cp.size() != 5)
                && CBeneficiariosCtrl().blnTieneCheques(m_d.CifBeneficiario)) {
                lineaDocumento(m_motor, QStringLiteral("El Código Postal del Beneficiario, si el país es España y el Beneficiario tiene cheques, debe ser numérico y tener una longitud de 5 caracteres."), false);
                if (!COrdenesDB().blnComprobarCambioPais(m_d.CifBeneficiario)) {
                    lineaDocumento(m_motor, QStringLiteral("El País del Beneficiario no se modificará por que el código postal actual del Beneficiario es erróneo si el país es España."), false);
                    m_d.Pais.clear();
                }
            }
        }
        if (!vistaSinBlancos(m_d.Email).isEmpty() && !blnValidaEmail(m_d.Email)) {
            lineaDocumento(m_motor, QStringLiteral(" Email del Beneficiario incorrecto, no se actualizará este campo "), false);
            m_d.Email.clear();
        }
    } catch (const AppError& error) {
        lineaDocumento(m_motor, error.description());
        return false;
    }
    return blnResultado;
}

// Remembers the last key and its type, since the check and the record builder ask about the same
// key. A changed text, such as one just put in upper case, is worked out again. NIF is tried
// before CIF, and O is what is left.
QChar BeneficiarioSecuencial::TipoPersona(const QString& strCif) const
{
    if (strCif != m_strCifTipo || m_chrTipo.isNull()) {
        QString nif = strCif;
        m_chrTipo = blnValidaNIF(nif) ? u'N' : (blnValidaCIF(strCif) ? u'C' : u'O');
        m_strCifTipo = strCif;
    }
    return m_chrTipo;
}

// Built before the account is checked, so Iso, Cuenta and Swift are provisional here. The IBAN
// member holds the prefix and BBAN the rest, so joining them gives the whole account.
BeneficiarioImportRecord BeneficiarioSecuencial::ConstruirColBeneficiario() const
{
    static const QString kNif = QStringLiteral("N");
    static const QString kCif = QStringLiteral("C");
    static const QString kOtro = QStringLiteral("O");
    const QChar tipo = TipoPersona(m_d.CifBeneficiario);
    // Every value is made in its place: the record is built once per document.
    return BeneficiarioImportRecord{.CifBeneficiario = m_motor.Filtrar(m_d.CifBeneficiario),
                                    .TipoPersona = tipo == u'N' ? kNif : (tipo == u'C' ? kCif : kOtro),
                                    .Nombre = m_motor.Filtrar(m_d.Nombre),
                                    .Plaza = m_motor.Filtrar(m_d.Plaza),
                                    .CP = m_d.CodPostal,
                                    .Localidad = m_motor.Filtrar(m_d.Localidad),
                                    .Iso = m_d.ISO,
                                    .Cuenta = m_d.IBAN + m_d.BBAN,
                                    .Email = m_motor.Filtrar(m_d.Email),
                                    .Pais = m_motor.Filtrar(m_d.Pais),
                                    .Swift = strMayusculas(m_d.Swift),
                                    .AbonoDirecto = {}};
}

// Needed because ComprobarCuentaBenef may fill ISO from the DGA code or clear ISO and Swift;
// without it the account would be stored with the values from before the check.
BeneficiarioImportRecord& BeneficiarioSecuencial::ModificarColBeneficiarioCuenta(BeneficiarioImportRecord& col) const
{
    col.Iso = m_d.ISO;
    col.Cuenta = m_d.IBAN + m_d.BBAN;
    col.Swift = strMayusculas(m_d.Swift);
    return col;
}

// True means that the account is to be stored, not that it is faultless: with an unknown country,
// or a refused SWIFT in type 1, the fault is told and the account still goes in. False makes
// Grabar leave the order without an account.
bool BeneficiarioSecuencial::ComprobarCuentaBenef()
{
    bool blnResultado = true;
    try {
        if (m_d.ISO.isEmpty() && !vistaSinBlancos(m_d.DGA).isEmpty())
            m_d.ISO = m_catalogos->IsoDeDga(m_d.DGA);
        // Account data without a country is stored without one, although the order is marked. An
        // IBAN or a SWIFT alone does not count as account data here, so it ends in the refusal
        // below.
        if (vistaSinBlancos(m_d.ISO).isEmpty()) {
            if (!(strTrim(m_d.Entidad) + strTrim(m_d.Oficina) + strTrim(m_d.DC) + strTrim(m_d.Cuenta)).isEmpty()
                || !strTrim(m_d.BBAN).isEmpty()) {
                lineaDocumento(m_motor, QStringLiteral("Falta especificar el País de la cuenta del Beneficiario, se importará sin valor en el campo País."));
                return true;
            }
            lineaDocumento(m_motor, QStringLiteral("Faltan los datos de la cuenta del Beneficiario."));
            return false;
        }
        const QString kInactiva = QStringLiteral("La Direccion swift de la cuenta del Beneficiario está inactiva por tener un 1 en la posición 8.");
        const QString kLongitud = QStringLiteral("La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres.");
        const QString kPaisSwift = QStringLiteral("Los caracteres 5 y 6 de Dirección Swift de la cuenta del Beneficiario deben coincidir con la Iso del país.");
        const QString kNoValida = QStringLiteral("La Cuenta del Beneficiario no es válida.");
        const QString kIban = QStringLiteral("El Código IBAN de la cuenta del Beneficiario no es correcto.");
        const qint16 intTipo = m_catalogos->paises.ObtenerTipoCuenta(strTrim(m_d.ISO).left(2));
        const QString s = strTrim(m_d.Swift);
        // The country's account type chooses the rules: 0 is an unknown country, 1 wants a BBAN of
        // 20 characters with its own check digits, 2 an IBAN, 3 some account number and a SWIFT;
        // other types are accepted without rules.
        switch (intTipo) {
        case 0:
            m_d.ISO.clear();
            lineaDocumento(m_motor, QStringLiteral("El código de País de la cuenta del Beneficiario no es válido, se importará sin valor en el campo País."));
            return true;
        case 1: {
            const QString b = strTrim(m_d.BBAN);
            // "12345678061234567890" splits into 12345678 for entity and office, 06 as check
            // digits and 1234567890 as the number. Another length skips the digit checks, since
            // the cuts would fall in the wrong places.
            if (b.size() != 20) {
                lineaDocumento(m_motor, kNoValida);
                blnResultado = false;
            } else {
                // A wrong prefix and wrong check digits are two faults, each told.
                if (strCalculaIBAN(b, true) != strMayusculas(m_d.IBAN)) {
                    lineaDocumento(m_motor, kIban);
                    blnResultado = false;
                }
                if (strCalculaDC(QStringView(b).left(8), QStringView(b).right(10)) != QStringView(b).mid(8, 2)) {
                    lineaDocumento(m_motor, kNoValida);
                    blnResultado = false;
                }
            }
            if (vistaSinBlancos(QStringView(m_d.BBAN).left(4)) == kEntidadHalvern) {
                const QString oficina = strTrim(m_d.BBAN.mid(4, 4));
                if (!m_catalogos->oficinas.contains(oficina))
                    lineaDocumento(m_motor, QStringLiteral("La oficina ") + oficina
                                                + QStringLiteral(" no se encuentra disponible en el listado por defecto de Oficinas Halvern."),
                                   false, QStringLiteral("Aviso en el documento nº "));
            }
            if (!s.isEmpty()) {
                if (s.size() < 8) {
                    lineaDocumento(m_motor, kLongitud);
                    m_d.Swift.clear();
                    return blnResultado;
                }
                // Characters 5 and 6 are the country: "ABCDESMM" goes with ES. ISO is compared
                // whole, so it must be just the two letters.
                if (QStringView(s).mid(4, 2) != m_d.ISO) {
                    lineaDocumento(m_motor, u' ' + kPaisSwift);
                    m_d.Swift.clear();
                }
                // Reads the member, not s, so a SWIFT cleared just above gives no second message.
                // The eighth character is tested: "ABCDESM1" is told as inactive.
                if (vistaSinBlancos(m_d.Swift).mid(7, 1) == u"1")
                    lineaDocumento(m_motor, kInactiva, false);
            }
            return blnResultado;
        }
        case 2:
            // strCalculaIBAN receives prefix and number joined and must give back the prefix; with
            // both empty there is nothing to compare, so that case is told apart.
            if (m_d.IBAN.isEmpty() && m_d.BBAN.isEmpty()) {
                lineaDocumento(m_motor, kNoValida);
                blnResultado = false;
            } else if (strCalculaIBAN(strTrim(m_d.IBAN + m_d.BBAN), false) != strMayusculas(m_d.IBAN)) {
                lineaDocumento(m_motor, kIban);
                blnResultado = false;
            }
            if (!s.isEmpty()) {
                // Stricter than type 1: a short SWIFT, or one of another country, refuses the
                // account instead of being cleared.
                if (s.size() < 8) {
                    lineaDocumento(m_motor, kLongitud);
                    return false;
                }
                if (QStringView(s).mid(4, 2) != m_d.ISO) {
                    lineaDocumento(m_motor, u' ' + kPaisSwift);
                    blnResultado = false;
                }
                if (QStringView(s).mid(7, 1) == u"1")
                    lineaDocumento(m_motor, kInactiva, false);
            }
            return blnResultado;
        case 3:
            if (strTrim(m_d.IBAN + m_d.BBAN).isEmpty()) {
                lineaDocumento(m_motor, kNoValida);
                blnResultado = false;
            }
            // Here the SWIFT is compulsory, and a missing or short one ends the check at once,
            // before the tests of single characters.
            if (s.isEmpty()) {
                lineaDocumento(m_motor, QStringLiteral("Falta especificar Dirección Swift de la cuenta del Beneficiario."));
                return false;
            }
            if (s.size() < 8) {
                lineaDocumento(m_motor, kLongitud);
                return false;
            }
            if (QStringView(s).mid(4, 2) != m_d.ISO) {
                lineaDocumento(m_motor, kPaisSwift);
                blnResultado = false;
            }
            if (QStringView(s).mid(7, 1) == u"1")
                lineaDocumento(m_motor, kInactiva, false);
            return blnResultado;
        default:
            return true;
        }
    } catch (const AppError& error) {
        lineaDocumento(m_motor, error.description());
        return false;
    }
}

// Saves the beneficiary, then its account, and leaves both ids in the order. It has to run before
// the order's Grabar, which stores those ids, but after the order's own values are in, because the
// cheque tests read them. Each normal way out raises one of the two counters, imported or refused.
void BeneficiarioSecuencial::Grabar()
{
    EstadoSecuencial& e = m_motor.estado();
    OrdenSecuencial::Datos& orden = m_orden.datos();
    if (!ComprobarTypeBenef()) {
        ++e.mlngBenefErr;
        // Id 0 becomes null in construir, so the order is stored without a beneficiary.
        orden.IdBeneficiario = 0;
        return;
    }
    BeneficiarioImportRecord col = ConstruirColBeneficiario();
    CBeneficiariosDB beneficiarios;
    m_d.IdBeneficiario = beneficiarios.UpdateBeneficiarioImport(col);
    if (vistaSinBlancos(m_d.CifBeneficiario).isEmpty())
        lineaDocumento(m_motor, QStringLiteral("Cif de Beneficiario incorrecto, sustituido por : ") + QString::number(m_d.IdBeneficiario), false);
    orden.IdBeneficiario = m_d.IdBeneficiario;
    if (m_d.IdBeneficiario <= 0) {
        ++e.mlngBenefErr;
        return;
    }
    if (m_orden.blnConceptoCheque()) {
        ++e.mlngBenefImp;
        return;
    }
    if (ComprobarCuentaBenef()) {
        ModificarColBeneficiarioCuenta(col);
        col.AbonoDirecto = QVariant();
        m_d.IdCuenta = beneficiarios.UpdateCuentaImport(col, m_d.IdBeneficiario);
        orden.IdCuenta = m_d.IdCuenta;
        ++e.mlngBenefImp;
    } else {
        ++e.mlngBenefErr;
        // The beneficiary stays stored and linked; only the account is missing from the order.
        orden.IdCuenta = 0;
    }
}

void AnadirRegistrosOrden(cImportSecuencial& motor, RegistrosSecuencial& registros)
{
    auto catalogos = CatalogosSecuencial::cargar();
    auto orden = std::make_unique<OrdenSecuencial>(motor, catalogos);
    // The beneficiary keeps a reference to the order. Moving the unique_ptr below hands over the
    // ownership without moving the order itself, so the reference stays valid; the order must live
    // as long as the beneficiary uses it.
    registros.tBeneficiario = std::make_unique<BeneficiarioSecuencial>(motor, *orden, catalogos);
    registros.tOrden = std::move(orden);
}
