// Lines of no kind, shown by generated pairs of files. Each pair is a file (A) of lines with a kind
// and the same file changed in a way the rule for lines of no kind says changes nothing (B): a
// batch or payer line stored with no kind; a field of an order line moved onto a line of no kind
// right after it, or before the first order of its batch; a field that joins its pieces given in
// pieces; a line of no kind added that gives blanks, or what the records hold. Both run through
// the real records into a real database, and must store the same rows. A batch or payer field
// moved onto a line of no kind after its line stores the same rows, or B stops.
//
// The suite runs a fixed seed; QUELMAR_PARES_NULAS sets how many pairs, QUELMAR_SEMILLA_NULAS the
// seed.

#include "SecuencialSupport.h"

#include "core/Validadores.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/cImportSecuencial.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

// --- A template and a data file, as values ---------------------------------------------------------

struct CampoModelo
{
    QString strDescripcion;
    QString strAsociacion;
    int intTamano = 0;
    QString strTipo = QStringLiteral("ALFANUMERICO");
};

struct LineaModelo
{
    QString strNombre;
    QChar chrClave;
    QString strTipo;
    std::vector<CampoModelo> campos;

    const CampoModelo* campo(const QString& strAsociacion) const
    {
        for (const CampoModelo& c : campos)
            if (c.strAsociacion == strAsociacion)
                return &c;
        return nullptr;
    }
};

struct PlantillaModelo
{
    std::vector<LineaModelo> lineas;

    LineaModelo& linea(const QString& strNombre)
    {
        for (LineaModelo& l : lineas)
            if (l.strNombre == strNombre)
                return l;
        throw std::logic_error("no such line");
    }
    const LineaModelo& linea(const QString& strNombre) const { return const_cast<PlantillaModelo*>(this)->linea(strNombre); }

    QString texto() const
    {
        QString t = QStringLiteral("[LINEAS]\r\n");
        for (const LineaModelo& l : lineas)
            t += l.strNombre + u'=' + l.chrClave + QStringLiteral(",1,1/") + l.strTipo + QStringLiteral("<0>0(0\\\r\n");
        t += QStringLiteral("[CAMPOS]\r\n");
        for (const LineaModelo& l : lineas) {
            if (l.campos.empty())
                continue;
            t += u'[' + l.strNombre + QStringLiteral("]\r\n");
            int intDesde = 2;
            for (const CampoModelo& c : l.campos) {
                t += c.strDescripcion + u'=' + QString::number(intDesde) + u',' + QString::number(c.intTamano) + u',' + c.strTipo + u','
                     + c.strAsociacion + QStringLiteral("\r\n");
                intDesde += c.intTamano;
            }
        }
        return t;
    }
};

// A line of the data file: its template line, and its values by association.
struct LineaDatos
{
    QString strLinea;
    QHash<QString, QString> valores;
};

QString textoDatos(const PlantillaModelo& plantilla, const std::vector<LineaDatos>& datos)
{
    QStringList lineas;
    for (const LineaDatos& d : datos) {
        const LineaModelo& l = plantilla.linea(d.strLinea);
        QString texto(1, l.chrClave);
        for (const CampoModelo& c : l.campos)
            texto += d.valores.value(c.strAsociacion).leftJustified(c.intTamano, u' ', true);
        lineas << texto;
    }
    return lineas.join(QStringLiteral("\r\n"));
}

// --- The fields ----------------------------------------------------------------------------------

const QString kDescripcion = QStringLiteral("[7-Remesas].Descripcion");
const QString kFecha = QStringLiteral("[7-Remesas].FEmision");
const QString kTipo = QStringLiteral("[7-Remesas].Tipo_Producto");
const QString kClaveOrdenante = QStringLiteral("[1-Ordenantes].Clave Ordenante");
const QString kTexto = QStringLiteral("[3-Ordenes].Observaciones");
const QString kCpe = QStringLiteral("[3-Ordenes].ConceptoPagoExterior");
const QString kEmail = QStringLiteral("[5-Beneficiarios].Email");

PlantillaModelo plantillaBase()
{
    const auto campo = [](const char* d, const char* a, int t, const char* tipo = "ALFANUMERICO") {
        return CampoModelo{QString::fromLatin1(d), QString::fromLatin1(a), t, QString::fromLatin1(tipo)};
    };
    PlantillaModelo p;
    p.lineas.push_back({QStringLiteral("R"), u'R', QStringLiteral("Remesas"),
                        {campo("Descripcion", "[7-Remesas].Descripcion", 10), campo("Fecha", "[7-Remesas].FEmision", 6, "FECHA_DDMMAA"),
                         campo("Tipo", "[7-Remesas].Tipo_Producto", 2)}});
    p.lineas.push_back({QStringLiteral("C"), u'C', QStringLiteral("Cabecera"),
                        {campo("Clave", "[1-Ordenantes].Clave Ordenante", 12), campo("Entidad", "[2-Cuentas_Ordenantes].Entidad", 4),
                         campo("Oficina", "[2-Cuentas_Ordenantes].Oficina", 4), campo("DC", "[2-Cuentas_Ordenantes].DC", 2),
                         campo("Cuenta", "[2-Cuentas_Ordenantes].Cuenta", 10), campo("Sufijo", "[1-Ordenantes].Sufijo", 3),
                         campo("Nombre", "[1-Ordenantes].Nombre", 20), campo("Plaza", "[1-Ordenantes].Plaza", 10),
                         campo("Localidad", "[1-Ordenantes].Localidad", 10)}});
    p.lineas.push_back({QStringLiteral("D"), u'D', QStringLiteral("Linea"),
                        {campo("Importe", "[3-Ordenes].Importe", 13, "NUMERICO"), campo("Divisa", "[3-Ordenes].IdDivisa", 3),
                         campo("Gastos", "[3-Ordenes].Gastos", 3), campo("Concepto", "[3-Ordenes].Concepto_Orden", 3),
                         campo("Texto", "[3-Ordenes].Observaciones", 20), campo("Codigo", "[3-Ordenes].CodigoEstadistico", 8),
                         campo("CPE", "[3-Ordenes].ConceptoPagoExterior", 8), campo("Indicador", "[3-Ordenes].IndicadorEstado", 2),
                         campo("PaisM", "[3-Ordenes].PaisMercancia", 2)}});
    p.lineas.push_back({QStringLiteral("B"), u'B', QStringLiteral("Linea"),
                        {campo("Clave", "[5-Beneficiarios].CifBeneficiario", 12), campo("Nombre", "[5-Beneficiarios].Nombre", 20),
                         campo("Plaza", "[5-Beneficiarios].Plaza", 10), campo("Localidad", "[5-Beneficiarios].Localidad", 10),
                         campo("CP", "[5-Beneficiarios].CodPostal", 5), campo("Pais", "[5-Beneficiarios].Descripcion_Pais", 10),
                         campo("Email", "[5-Beneficiarios].Email", 20), campo("BBAN", "[6-Cuentas_Beneficiario].BBAN", 24),
                         campo("IBAN", "[6-Cuentas_Beneficiario].IBAN", 4), campo("ISO", "[6-Cuentas_Beneficiario].ISO", 2),
                         campo("Swift", "[6-Cuentas_Beneficiario].Swift", 11)}});
    return p;
}

// Fields that join their pieces; those that trim each piece.
bool blnTrozos(const QString& a)
{
    return a == kTexto || a == kCpe || a == kEmail;
}

bool blnRecortaTrozos(const QString& a)
{
    return a == kCpe || a == kEmail;
}

// A field whose value opens a record: a line of no kind that gives it is a batch or payer line.
bool blnAbre(const QString& a)
{
    return a == kDescripcion || a == kClaveOrdenante;
}

// --- The generator -------------------------------------------------------------------------------

class Generador
{
public:
    explicit Generador(quint32 semilla) : m_azar(semilla) {}

    int numero(int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(m_azar); }
    bool moneda(double p = 0.5) { return std::bernoulli_distribution(p)(m_azar); }
    template <typename T>
    const T& uno(const std::vector<T>& v)
    {
        return v[std::size_t(numero(0, int(v.size()) - 1))];
    }
    QString de(std::initializer_list<const char*> valores)
    {
        std::vector<const char*> v(valores);
        return QString::fromUtf8(uno(v));
    }

    // A file of lines with a kind: batches of orders, with payers.
    std::vector<LineaDatos> fichero()
    {
        std::vector<LineaDatos> d;
        const int intRemesas = numero(1, 3);
        for (int r = 0; r < intRemesas; ++r) {
            if (r > 0 || moneda(0.9))
                d.push_back({QStringLiteral("R"), {{kDescripcion, de({"ENERO", "FEBRERO", "MARZO", "ENERO", ""})},
                                                   {kFecha, de({"150326", "010426", "150326", ""})},
                                                   {kTipo, de({"T", "T", "T", "C"})}}});
            if (moneda(0.6))
                d.push_back(pagador());
            const int intOrdenes = numero(1, 3);
            for (int o = 0; o < intOrdenes; ++o) {
                if (o > 0 && moneda(0.15))
                    d.push_back(pagador());
                d.push_back(orden());
                if (moneda(0.8))
                    d.push_back(beneficiario());
            }
        }
        return d;
    }

private:
    LineaDatos pagador()
    {
        const bool blnUno = moneda();
        const QString entidadOficina = QStringLiteral("21000418");
        const QString cuenta = blnUno ? QStringLiteral("0200051332") : QStringLiteral("0200051333");
        return {QStringLiteral("C"),
                {{kClaveOrdenante, blnUno ? QStringLiteral("B12345674") : QStringLiteral("12345678Z")},
                 {QStringLiteral("[2-Cuentas_Ordenantes].Entidad"), entidadOficina.left(4)},
                 {QStringLiteral("[2-Cuentas_Ordenantes].Oficina"), entidadOficina.mid(4)},
                 {QStringLiteral("[2-Cuentas_Ordenantes].DC"), strCalculaDC(entidadOficina, cuenta)},
                 {QStringLiteral("[2-Cuentas_Ordenantes].Cuenta"), cuenta},
                 {QStringLiteral("[1-Ordenantes].Sufijo"), de({"007", "001", ""})},
                 {QStringLiteral("[1-Ordenantes].Nombre"), blnUno ? QStringLiteral("EMPRESA UNO") : QStringLiteral("EMPRESA DOS")},
                 {QStringLiteral("[1-Ordenantes].Plaza"), de({"CALLE SOL", "PLAZA MAYOR"})},
                 {QStringLiteral("[1-Ordenantes].Localidad"), de({"MADRID", "SEVILLA"})}}};
    }
    LineaDatos orden()
    {
        return {QStringLiteral("D"),
                {{QStringLiteral("[3-Ordenes].Importe"), de({"0000000010000", "0000000025050", "0000000200000", ""})},
                 {QStringLiteral("[3-Ordenes].IdDivisa"), de({"840", "840", "", "999"})},
                 {QStringLiteral("[3-Ordenes].Gastos"), de({"SHA", "OUR", "BEN", ""})},
                 {QStringLiteral("[3-Ordenes].Concepto_Orden"), de({"CHQ", "TRF", ""})},
                 {kTexto, de({"FACT 0001", "PEDIDO 7 URGENTE", "ABCDEFGHIJKLMNOPQRST", "  NOTA DE PAGO", ""})},
                 {QStringLiteral("[3-Ordenes].CodigoEstadistico"), de({"123456", "12.34.56", ""})},
                 {kCpe, de({"COMP", "SERVICIO", "AB CD EF", ""})},
                 {QStringLiteral("[3-Ordenes].IndicadorEstado"), de({"M", "N", ""})},
                 {QStringLiteral("[3-Ordenes].PaisMercancia"), de({"US", "DE", ""})}}};
    }
    LineaDatos beneficiario()
    {
        return {QStringLiteral("B"),
                {{QStringLiteral("[5-Beneficiarios].CifBeneficiario"), de({"12345678Z", "B12345674", "X1234567L", ""})},
                 {QStringLiteral("[5-Beneficiarios].Nombre"), de({"PROVEEDOR UNO", "PROVEEDOR DOS", "MASCHINENBAU GMBH"})},
                 {QStringLiteral("[5-Beneficiarios].Plaza"), de({"CALLE MAYOR", "AVDA SOL", ""})},
                 {QStringLiteral("[5-Beneficiarios].Localidad"), de({"MADRID", "BERLIN"})},
                 {QStringLiteral("[5-Beneficiarios].CodPostal"), de({"28001", ""})},
                 {QStringLiteral("[5-Beneficiarios].Descripcion_Pais"), de({"ESPAÑA", "ALEMANIA", ""})},
                 {kEmail, de({"uno@correo.es", "compras@prov.de", ""})},
                 {QStringLiteral("[6-Cuentas_Beneficiario].BBAN"), de({"21000418450200051332", ""})},
                 {QStringLiteral("[6-Cuentas_Beneficiario].IBAN"), de({"ES91", ""})},
                 {QStringLiteral("[6-Cuentas_Beneficiario].ISO"), de({"ES", "DE", ""})},
                 {QStringLiteral("[6-Cuentas_Beneficiario].Swift"), de({"CAIXESBBXXX", ""})}}};
    }

    std::mt19937 m_azar;
};

// --- The changes that make B -----------------------------------------------------------------------

struct Par
{
    QString strCambio; // what made B
    PlantillaModelo plantillaA, plantillaB;
    std::vector<LineaDatos> datosA, datosB;
    bool blnPuedeDetenerse = false; // B may stop where A imports
};

bool blnBlanco(const QString& valor)
{
    return valor.trimmed().isEmpty();
}

// Whether every line of that template line in the file gives the field a value: only then may B's
// template leave the field out of the line (a line with a kind that gives a blank stores what one
// that does not give the field leaves empty: an empty text, or today's issue date).
bool blnSiempreDado(const std::vector<LineaDatos>& datos, const QString& strLinea, const QString& strAsociacion)
{
    for (const LineaDatos& d : datos)
        if (d.strLinea == strLinea && blnBlanco(d.valores.value(strAsociacion)))
            return false;
    return true;
}

// A line of no kind named after its key, giving the fields given.
LineaModelo lineaNula(PlantillaModelo& p, std::vector<CampoModelo> campos)
{
    static const QString claves = QStringLiteral("NMPQWXYZ");
    for (const QChar clave : claves) {
        bool blnLibre = true;
        for (const LineaModelo& l : p.lineas)
            blnLibre = blnLibre && l.chrClave != clave;
        if (blnLibre) {
            p.lineas.push_back({QString(clave), clave, QStringLiteral("Nula"), std::move(campos)});
            return p.lineas.back();
        }
    }
    throw std::logic_error("no key left");
}

// The lines of the document a data line belongs to: from its order line to the line before the
// next order line, batch line or payer line.
bool blnLineaDeOrden(const QString& strLinea)
{
    return strLinea == QLatin1String("D") || strLinea == QLatin1String("B");
}

class Cambios
{
public:
    explicit Cambios(Generador& g) : m_g(g) {}

    std::optional<Par> par(const std::vector<LineaDatos>& datos)
    {
        Par p{QString(), plantillaBase(), plantillaBase(), datos, datos, false};
        switch (m_g.numero(0, 5)) {
        case 0: return renombrar(p);
        case 1: return moverDetras(p);
        case 2: return moverDelante(p);
        case 3: return trozos(p);
        case 4: return anadirInerte(p);
        default: return moverDeRemesaUOrdenante(p);
        }
    }

private:
    // A batch line or a payer line stored with no kind.
    std::optional<Par> renombrar(Par p)
    {
        const QString linea = m_g.moneda() ? QStringLiteral("R") : QStringLiteral("C");
        p.plantillaB.linea(linea).strTipo = QStringLiteral("Nula");
        p.strCambio = QStringLiteral("the line ") + linea + QStringLiteral(" stored with no kind");
        return p;
    }

    // An order line's field and the line of no kind that gives it in B; blank on the order line
    // (in one of its lines, or in all), or not given by it at all.
    struct Movido
    {
        QString strLinea;
        CampoModelo campo;
        bool blnQuitado = false;
    };
    Movido movido(Par& p)
    {
        const QString linea = m_g.moneda(0.6) ? QStringLiteral("D") : QStringLiteral("B");
        LineaModelo& l = p.plantillaB.linea(linea);
        Movido m{linea, l.campos[std::size_t(m_g.numero(0, int(l.campos.size()) - 1))], m_g.moneda(0.4)};
        m.blnQuitado = m.blnQuitado && blnSiempreDado(p.datosA, linea, m.campo.strAsociacion);
        if (m.blnQuitado)
            std::erase_if(l.campos, [&m](const CampoModelo& c) { return c.strAsociacion == m.campo.strAsociacion; });
        return m;
    }

    std::optional<Par> moverDetras(Par p)
    {
        const Movido m = movido(p);
        const QString nula = lineaNula(p.plantillaB, {m.campo}).strNombre;
        std::vector<LineaDatos> b;
        bool blnAlguno = false;
        for (const LineaDatos& d : p.datosA) {
            LineaDatos copia = d;
            const QString valor = d.valores.value(m.campo.strAsociacion);
            const bool blnMover = d.strLinea == m.strLinea && !blnBlanco(valor) && (m.blnQuitado || m_g.moneda(0.7));
            if (blnMover || (d.strLinea == m.strLinea && m.blnQuitado))
                copia.valores.remove(m.campo.strAsociacion);
            b.push_back(copia);
            if (blnMover) {
                b.push_back({nula, {{m.campo.strAsociacion, valor}}});
                blnAlguno = true;
            }
        }
        if (!blnAlguno)
            return std::nullopt;
        p.datosB = b;
        p.strCambio = QStringLiteral("the field ") + m.campo.strAsociacion + QStringLiteral(" of line ") + m.strLinea
                      + QStringLiteral(" moved onto a line of no kind right after it") + (m.blnQuitado ? QStringLiteral(", not given by ") : QStringLiteral(", left blank on "))
                      + m.strLinea;
        return p;
    }

    // Before the first order of each batch, right after its batch line or right before the order
    // line. When the order line no longer gives the field, the other orders' values go right after
    // their line.
    std::optional<Par> moverDelante(Par p)
    {
        const Movido m = movido(p);
        const QString nula = lineaNula(p.plantillaB, {m.campo}).strNombre;
        const std::vector<LineaDatos>& a = p.datosA;
        std::vector<LineaDatos> lineas = a;
        std::vector<std::vector<LineaDatos>> antes(a.size() + 1); // lines of no kind placed before each line of A
        std::vector<bool> movidas(a.size(), false);
        bool blnAlguno = false;
        for (std::size_t r = 0; r < a.size(); ++r) {
            if (a[r].strLinea != QLatin1String("R"))
                continue;
            std::size_t d = r + 1;
            while (d < a.size() && a[d].strLinea != QLatin1String("D") && a[d].strLinea != QLatin1String("R"))
                ++d;
            if (d >= a.size() || a[d].strLinea != QLatin1String("D"))
                continue;
            const std::size_t k = m.strLinea == QLatin1String("D") ? d : d + 1;
            if (k >= a.size() || a[k].strLinea != m.strLinea)
                continue;
            const QString valor = a[k].valores.value(m.campo.strAsociacion);
            if (blnBlanco(valor))
                continue;
            lineas[k].valores.remove(m.campo.strAsociacion);
            antes[m_g.moneda() ? r + 1 : d].push_back({nula, {{m.campo.strAsociacion, valor}}});
            movidas[k] = true;
            blnAlguno = true;
        }
        for (std::size_t k = 0; k < a.size() && m.blnQuitado; ++k) {
            const QString valor = a[k].valores.value(m.campo.strAsociacion);
            if (a[k].strLinea != m.strLinea || movidas[k] || blnBlanco(valor))
                continue;
            lineas[k].valores.remove(m.campo.strAsociacion);
            antes[k + 1].insert(antes[k + 1].begin(), {nula, {{m.campo.strAsociacion, valor}}});
        }
        if (!blnAlguno)
            return std::nullopt;
        p.datosB.clear();
        for (std::size_t k = 0; k <= a.size(); ++k) {
            p.datosB.insert(p.datosB.end(), antes[k].begin(), antes[k].end());
            if (k < a.size())
                p.datosB.push_back(lineas[k]);
        }
        p.strCambio = QStringLiteral("the field ") + m.campo.strAsociacion + QStringLiteral(" of line ") + m.strLinea
                      + QStringLiteral(" moved onto a line of no kind before the first order of its batch")
                      + (m.blnQuitado ? QStringLiteral(", not given by ") : QStringLiteral(", left blank on ")) + m.strLinea;
        return p;
    }

    // A field that joins its pieces, given in pieces: the line gives the first, lines of no kind
    // right after it the others.
    std::optional<Par> trozos(Par p)
    {
        const QString asociacion = m_g.uno(std::vector<QString>{kTexto, kCpe, kEmail});
        const QString linea = asociacion == kEmail ? QStringLiteral("B") : QStringLiteral("D");
        const int intTotal = p.plantillaA.linea(linea).campo(asociacion)->intTamano;
        // Cuts: 1 or 2 points inside the field; the first piece may be empty (the line gives none).
        std::vector<int> cortes{m_g.numero(0, intTotal - 1)};
        if (m_g.moneda(0.4))
            cortes.push_back(m_g.numero(cortes[0] + 1, intTotal));
        if (cortes.back() >= intTotal || (cortes[0] == 0 && !blnSiempreDado(p.datosA, linea, asociacion)))
            return std::nullopt;
        std::vector<CampoModelo>& campos = p.plantillaB.linea(linea).campos;
        if (cortes[0] == 0) {
            std::erase_if(campos, [&](const CampoModelo& c) { return c.strAsociacion == asociacion; });
        } else {
            for (CampoModelo& c : campos)
                if (c.strAsociacion == asociacion)
                    c.intTamano = cortes[0];
        }
        std::vector<QString> nulas;
        for (std::size_t k = 0; k < cortes.size(); ++k) {
            const int hasta = k + 1 < cortes.size() ? cortes[k + 1] : intTotal;
            nulas.push_back(lineaNula(p.plantillaB, {{QStringLiteral("Trozo"), asociacion, hasta - cortes[k]}}).strNombre);
        }
        std::vector<LineaDatos> b;
        bool blnAlguno = false;
        for (const LineaDatos& d : p.datosA) {
            const QString valor = d.valores.value(asociacion).leftJustified(intTotal, u' ');
            if (d.strLinea != linea || blnBlanco(valor)) {
                b.push_back(d);
                continue;
            }
            // The pieces a line of no kind gives are not blank, unless all the rest is: a blank
            // changes nothing. A field that trims its pieces is cut only inside a word.
            std::vector<QString> piezas;
            int desde = 0;
            for (std::size_t k = 0; k <= cortes.size(); ++k) {
                const int hasta = k < cortes.size() ? cortes[k] : intTotal;
                piezas.push_back(valor.mid(desde, hasta - desde));
                desde = hasta;
            }
            for (std::size_t k = 1; k < piezas.size(); ++k) {
                const bool blnResto = blnBlanco(QStringList(piezas.begin() + std::ptrdiff_t(k), piezas.end()).join(QString()));
                if (blnBlanco(piezas[k]) && !blnResto)
                    return std::nullopt;
                if (blnRecortaTrozos(asociacion) && cortes[k - 1] > 0
                    && (valor.at(cortes[k - 1] - 1) == u' ' || valor.at(cortes[k - 1]) == u' ') && !blnResto)
                    return std::nullopt;
            }
            LineaDatos copia = d;
            copia.valores.insert(asociacion, piezas[0]);
            b.push_back(copia);
            for (std::size_t k = 1; k < piezas.size(); ++k)
                if (!blnBlanco(piezas[k]))
                    b.push_back({nulas[k - 1], {{asociacion, piezas[k]}}});
            blnAlguno = true;
        }
        if (!blnAlguno)
            return std::nullopt;
        p.datosB = b;
        p.strCambio = QStringLiteral("the field ") + asociacion + QStringLiteral(" given in pieces");
        return p;
    }

    // A line of no kind that gives blanks, or what the open records hold, added after a line.
    std::optional<Par> anadirInerte(Par p)
    {
        const std::size_t i = std::size_t(m_g.numero(0, int(p.datosA.size()) - 1));
        const LineaDatos& d = p.datosA[i];
        const bool blnBlancos = m_g.moneda(0.4);
        std::vector<CampoModelo> campos;
        LineaDatos nula;
        const auto dar = [&](const CampoModelo& c, const QString& valor) {
            if (blnAbre(c.strAsociacion) || (!blnBlancos && (blnBlanco(valor) || blnTrozos(c.strAsociacion))))
                return;
            if (!m_g.moneda(0.6))
                return;
            campos.push_back(c);
            nula.valores.insert(c.strAsociacion, blnBlancos ? QString() : valor);
        };
        if (blnBlancos) {
            // Blanks of any field, after any line.
            for (const LineaModelo& l : p.plantillaA.lineas)
                for (const CampoModelo& c : l.campos)
                    dar(c, QString());
        } else if (blnLineaDeOrden(d.strLinea)) {
            // What the document holds: the values its lines gave up to this one.
            std::size_t desde = i;
            while (desde > 0 && d.strLinea == QLatin1String("B") && p.datosA[desde].strLinea != QLatin1String("D"))
                --desde;
            for (std::size_t k = desde; k <= i; ++k)
                for (const CampoModelo& c : p.plantillaA.linea(p.datosA[k].strLinea).campos)
                    dar(c, p.datosA[k].valores.value(c.strAsociacion));
        } else {
            // What the batch or the payer of the line holds.
            for (const CampoModelo& c : p.plantillaA.linea(d.strLinea).campos)
                dar(c, d.valores.value(c.strAsociacion));
        }
        if (campos.empty())
            return std::nullopt;
        nula.strLinea = lineaNula(p.plantillaB, campos).strNombre;
        p.datosB.insert(p.datosB.begin() + std::ptrdiff_t(i) + 1, nula);
        p.strCambio = QStringLiteral("a line of no kind giving ") + (blnBlancos ? QStringLiteral("blanks") : QStringLiteral("what the records hold"))
                      + QStringLiteral(" added after line ") + QString::number(i + 1);
        return p;
    }

    // A batch or payer field of its line moved onto a line of no kind after it: B may stop.
    std::optional<Par> moverDeRemesaUOrdenante(Par p)
    {
        const bool blnRemesa = m_g.moneda();
        const QString linea = blnRemesa ? QStringLiteral("R") : QStringLiteral("C");
        LineaModelo& l = p.plantillaB.linea(linea);
        std::vector<CampoModelo> posibles;
        for (const CampoModelo& c : l.campos)
            if (!blnAbre(c.strAsociacion))
                posibles.push_back(c);
        const CampoModelo campo = m_g.uno(posibles);
        if (!blnSiempreDado(p.datosA, linea, campo.strAsociacion))
            return std::nullopt;
        std::erase_if(l.campos, [&](const CampoModelo& c) { return c.strAsociacion == campo.strAsociacion; });
        const QString nula = lineaNula(p.plantillaB, {campo}).strNombre;
        std::vector<LineaDatos> b;
        bool blnAlguno = false;
        for (std::size_t i = 0; i < p.datosA.size(); ++i) {
            const LineaDatos& d = p.datosA[i];
            LineaDatos copia = d;
            copia.valores.remove(campo.strAsociacion);
            b.push_back(copia);
            const QString valor = d.valores.value(campo.strAsociacion);
            if (d.strLinea != linea || blnBlanco(valor))
                continue;
            // Somewhere before the next line of its kind, or of a batch.
            std::size_t fin = i + 1;
            while (fin < p.datosA.size() && p.datosA[fin].strLinea != linea && p.datosA[fin].strLinea != QLatin1String("R"))
                ++fin;
            const std::size_t detras = std::size_t(m_g.numero(int(i), int(fin) - 1)) - i; // lines of A after d
            m_pendientes.push_back({b.size() + detras, {nula, {{campo.strAsociacion, valor}}}});
            blnAlguno = true;
        }
        // Placed from the last, so that each position counts the lines of A before it.
        for (auto it = m_pendientes.rbegin(); it != m_pendientes.rend(); ++it)
            b.insert(b.begin() + std::ptrdiff_t(std::min(it->first, b.size())), it->second);
        m_pendientes.clear();
        if (!blnAlguno)
            return std::nullopt;
        p.datosB = b;
        p.blnPuedeDetenerse = true;
        p.strCambio = QStringLiteral("the field ") + campo.strAsociacion + QStringLiteral(" of line ") + linea
                      + QStringLiteral(" moved onto a line of no kind after it");
        return p;
    }

    Generador& m_g;
    std::vector<std::pair<std::size_t, LineaDatos>> m_pendientes;
};

// --- Running a file ------------------------------------------------------------------------------

// What a run stored and told.
struct Resultado
{
    QStringList filas;
    ContadoresSecuencial contadores;
    std::optional<AppError> parada;
    QString incidencias;
};

Resultado importar(const PlantillaModelo& plantilla, const std::vector<LineaDatos>& datos)
{
    TempFolder carpeta;
    EntornoSecuencial entorno(carpeta);
    ValoresOpciones opciones = OpcionesHabituales(QStringLiteral(" "));
    opciones[OpTipoTransferencia] = QStringLiteral("T");
    opciones[OpTipoCheque] = QStringLiteral("C");
    GuardarOpciones(carpeta.path(QStringLiteral("par.opc")), opciones);
    const QString rutaPlantilla = carpeta.write(QStringLiteral("par.sec"), ansi(plantilla.texto()));
    const QString rutaDatos = carpeta.write(QStringLiteral("par.txt"), ansi(textoDatos(plantilla, datos)));
    FakeSinkSecuencial sink;
    sink.caja = QStringLiteral("VENTANA");
    Resultado r;
    try {
        cImportSecuencial motor(sink, FabricaRegistrosImportacion());
        motor.setIntervaloRefresco(1000000);
        motor.ImportacionSecuencial(rutaPlantilla, rutaDatos, carpeta.path(QStringLiteral("par.opc")));
    } catch (const AppError& error) {
        r.parada = error;
    }
    for (const char* sql : {"SELECT * FROM Remesas ORDER BY 1", "SELECT * FROM Ordenes ORDER BY 1", "SELECT * FROM Beneficiarios ORDER BY 1",
                            "SELECT * FROM Cuentas_Beneficiario ORDER BY 1", "SELECT * FROM Ordenantes ORDER BY 1",
                            "SELECT * FROM Cuentas_Ordenantes ORDER BY 1"}) {
        for (platform::Recordset rs = entorno.db().query(sql); !rs.eof(); rs.moveNext()) {
            QStringList valores{QString::fromLatin1(sql).section(u' ', 3, 3)};
            for (int c = 0; c < rs.fieldCount(); ++c)
                valores << (rs.isNull(c) ? QStringLiteral("NULL") : rs.field(c).toString());
            r.filas << valores.join(u'|');
        }
    }
    r.contadores = sink.contadores;
    r.incidencias = sink.incidencias;
    return r;
}

int entorno(const char* nombre, int porDefecto)
{
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(nombre, &ok);
    return ok ? valor : porDefecto;
}

QString informe(const Par& p, const Resultado& a, const Resultado& b)
{
    return QStringLiteral("B: ") + p.strCambio + QStringLiteral("\n--- template A\n") + p.plantillaA.texto()
           + QStringLiteral("--- template B\n") + p.plantillaB.texto() + QStringLiteral("--- data A\n") + textoDatos(p.plantillaA, p.datosA)
           + QStringLiteral("\n--- data B\n") + textoDatos(p.plantillaB, p.datosB) + QStringLiteral("\n--- rows A\n") + a.filas.join(u'\n')
           + QStringLiteral("\n--- rows B\n") + b.filas.join(u'\n') + QStringLiteral("\n--- B told\n") + b.incidencias
           + (b.parada ? QStringLiteral("\n--- B stopped: ") + b.parada->description() : QString());
}

TEST(ParesLineasNulas, EachPairStoresTheSameRowsOrBStopsWhereItMay)
{
    const quint32 semilla = quint32(entorno("QUELMAR_SEMILLA_NULAS", 20261218));
    const int intPares = entorno("QUELMAR_PARES_NULAS", 120);
    Generador g(semilla);
    Cambios cambios(g);
    int intHechos = 0;
    int intDetenidos = 0;
    QHash<QString, int> porCambio;
    for (int intIntento = 0; intHechos < intPares && intIntento < intPares * 20; ++intIntento) {
        const std::optional<Par> par = cambios.par(g.fichero());
        if (!par)
            continue;
        ++intHechos;
        const Resultado a = importar(par->plantillaA, par->datosA);
        const Resultado b = importar(par->plantillaB, par->datosB);
        const std::string traza = informe(*par, a, b).toStdString();
        SCOPED_TRACE(testing::Message() << "seed " << semilla << ", pair " << intHechos << "\n" << traza);
        ASSERT_FALSE(a.parada.has_value()) << a.parada->description().toStdString();
        porCambio[par->strCambio.contains(QLatin1String("right after")) ? QStringLiteral("moved right after its line")
                  : par->strCambio.contains(QLatin1String("before the first")) ? QStringLiteral("moved before the first order")
                  : par->strCambio.contains(QLatin1String("pieces"))           ? QStringLiteral("given in pieces")
                  : par->strCambio.contains(QLatin1String("stored with no kind")) ? QStringLiteral("renamed")
                  : par->strCambio.startsWith(QLatin1String("a line of no kind")) ? QStringLiteral("added")
                                                                                  : QStringLiteral("batch or payer field moved")] += 1;
        if (b.parada && par->blnPuedeDetenerse) {
            EXPECT_EQ(b.parada->number(), ErrorNumber::ValueOfAnotherDocument);
            ++intDetenidos;
            continue;
        }
        ASSERT_FALSE(b.parada.has_value());
        ASSERT_EQ(b.filas, a.filas);
        ASSERT_EQ(b.contadores, a.contadores);
    }
    EXPECT_EQ(intHechos, intPares);
    QStringList cuantos;
    for (auto it = porCambio.cbegin(); it != porCambio.cend(); ++it)
        cuantos << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    cuantos.sort();
    std::printf("%d pairs from seed %u; %d stopped where they may\n%s\n", intHechos, semilla, intDetenidos,
                qPrintable(cuantos.join(QStringLiteral("; "))));
}

} // namespace
