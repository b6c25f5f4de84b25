/*
 * Fills a flat list of tree nodes from the table definitions, parents before children, and later
 * reads a node's key back to find the size and type behind it. The build goes through the
 * definitions once, adding for each listed table its own node, its derived fields and then its
 * columns, an account column being replaced by its parts. The reading half keeps no state: it
 * looks the key's positions up in the definitions, so it needs them in the same order as the build
 * had.
 */
#include "seqimport/CatalogoCampos.h"

#include "platform/AppError.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Upper case, because the build compares them with the upper-cased table name. The order here has
// no effect: the nodes follow the order of the definitions.
const QStringList& tablasCatalogo()
{
    static const QStringList tablas = {QStringLiteral("BENEFICIARIOS"), QStringLiteral("ORDENANTES"),
                                       QStringLiteral("ORDENES"), QStringLiteral("REMESAS"),
                                       QStringLiteral("CUENTAS_ORDENANTES"), QStringLiteral("CUENTAS_BENEFICIARIO")};
    return tablas;
}

struct Pseudo
{
    const char* tabla;
    const char* clave;
    // Read as UTF-8 because of the accent in "Descripción Pais"; the other two members are plain
    // ASCII and are read as Latin-1.
    const char* texto;
};

const Pseudo kPseudoCampos[] = {
    {"ORDENES", "Concepto_Orden", "Concepto_Orden"},
    {"ORDENES", "DGA_Mercancia", "DGA Mercancia"},
    {"CUENTAS_BENEFICIARIO", "DGA", "DGA"},
    {"CUENTAS_BENEFICIARIO", "Iso", "Iso Pais"},
    {"BENEFICIARIOS", "Descripcion_Pais", "Descripción Pais"},
    {"BENEFICIARIOS", "DGA_Pais", "DGA Pais"},
    {"REMESAS", "Tipo_Producto", "Tipo Producto"},
};

// One part of an account number. A row's position is part of the keys: the build adds it to 20 or
// 24, and GetTamanoyTipo subtracts the same base to find the row again. Reordering the rows would
// therefore give keys already built another part's size. Here `clave` carries its own "*", while a
// pseudo-field's gets it from the build.
struct SubCampo
{
    const char* clave;
    const char* raiz;
    const char* tamano;
    const char* tipo;
};

// Entidad, Oficina, DC and Cuenta of both sets; IBAN and BBAN of the beneficiary set only.
const SubCampo kSubCampos[] = {
    {"*Entidad", "Entidad", "4", "Numerico"}, {"*Oficina", "Oficina", "4", "Numerico"},
    {"*DC", "DC", "2", "Numerico"},           {"*Cuenta", "Cuenta", "10", "Numerico"},
    {"*IBAN", "Iban", "4", "Alfanumerico"},    {"*BBAN", "BBAN", "30", "Alfanumerico"},
};

// True for a column the catalogue leaves out. The column name may come in any case, but strTabla
// must already be upper case, or the last three rules never match.
bool excluido(const QString& strNombre, int intTipo, const QString& strTabla)
{
    if (intTipo == 4)
        return true;
    static const QSet<QString> siempre = {
        QStringLiteral("IDORDEN"),        QStringLiteral("IMPORTADA"),  QStringLiteral("ESTADO"),
        QStringLiteral("IDCUENTA"),       QStringLiteral("IDREMESA"),   QStringLiteral("IDBENEFICIARIO"),
        QStringLiteral("TIPOPERSONA"),    QStringLiteral("OFICINA"),    QStringLiteral("ENVIOOFICINA"),
        QStringLiteral("SEGUROCAMBIO")};
    const QString u = strNombre.toUpper();
    if (siempre.contains(u))
        return true;
    // These names are left out in one table only: IDORDENANTE, for example, still appears as
    // "Clave Ordenante" in any other listed table that has it.
    return (u == QLatin1String("IDORDENANTE") && strTabla == QLatin1String("CUENTAS_ORDENANTES"))
        || (u == QLatin1String("PAIS") && strTabla == QLatin1String("CUENTAS_BENEFICIARIO"))
        || (u == QLatin1String("FEMISION") && strTabla == QLatin1String("REMESAS"));
}

QString textoVisible(const QString& strTexto)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("CIFBENEFICIARIO"), QStringLiteral("Clave Beneficiario")},
        {QStringLiteral("DESCCUENTA"), QStringLiteral("Descripción Cuenta")},
        {QStringLiteral("ALIASCUENTA"), QStringLiteral("Alias Cuenta")},
        {QStringLiteral("IDORDENANTE"), QStringLiteral("Clave Ordenante")},
        {QStringLiteral("NOMBREREPRESENTANTE"), QStringLiteral("Nombre Representante")},
        {QStringLiteral("DOMICILIOREPRESENTANTE"), QStringLiteral("Domicilio Representante")},
        {QStringLiteral("FECHAVTO"), QStringLiteral("Fecha Vencimiento")},
        {QStringLiteral("FECHATALON"), QStringLiteral("Fecha Orden")},
        {QStringLiteral("FEMISION"), QStringLiteral("Fecha Emisión")},
        {QStringLiteral("IDTIPOPRODUCTO"), QStringLiteral("Tipo Pago")},
        {QStringLiteral("REFERENCIA12"), QStringLiteral("Referencia 12")},
        {QStringLiteral("REFERENCIA16"), QStringLiteral("Referencia 16")},
        {QStringLiteral("TELEFONO"), QStringLiteral("Teléfono")},
        {QStringLiteral("MOVIL"), QStringLiteral("Móvil")},
        {QStringLiteral("NUMERO"), QStringLiteral("Número")},
        {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción")},
        {QStringLiteral("CODPOSTAL"), QStringLiteral("Código Postal")},
        {QStringLiteral("INDICADORESTADO"), QStringLiteral("Ind. Estado")},
        {QStringLiteral("CODIGOESTADISTICO"), QStringLiteral("Código Estadistico")},
        {QStringLiteral("PAISMERCANCIA"), QStringLiteral("Pais Mercancia")},
        {QStringLiteral("CONCEPTOPAGOEXTERIOR"), QStringLiteral("Cóncepto pago ext.")},
        {QStringLiteral("PAIS"), QStringLiteral("Iso Pais")},
        {QStringLiteral("IDDIVISA"), QStringLiteral("Divisa")}};
    // A column without an entry keeps its stored name, in its stored case.
    return textos.value(strTexto.toUpper(), strTexto);
}

// Adds a node, refusing a key that is there already (the tree view refused it).
void anadir(std::vector<NodoCatalogo>& nodos, QSet<QString>& claves, NodoCatalogo nodo)
{
    if (claves.contains(nodo.clave))
        throw AppError(35602, QStringLiteral("frmCrearPlantilla.RellenatrwCampos"),
                       QStringLiteral("La clave no es única en la colección"));
    claves.insert(nodo.clave);
    nodos.push_back(std::move(nodo));
}

} // namespace

// Appends without looking for duplicate keys; the build collects the parts in a list of its own
// and passes each through `anadir`. With the key "4-T" and intCont 1, the second part gets the key
// "4-T/25*Oficina" and the text "Oficina_Beneficiario"; with intCont 2 they are "4-T/21*Oficina"
// and "Oficina_Ordenante".
void CCatalogoCampos::AnadeCuenta(const QString& strClave, int intCont, std::vector<NodoCatalogo>& nodos)
{
    const bool beneficiario = intCont == 1;
    const int base = beneficiario ? 24 : 20;
    const QString sufijo = beneficiario ? QStringLiteral("_Beneficiario") : QStringLiteral("_Ordenante");
    const int cuantos = beneficiario ? 6 : 4;
    for (int i = 0; i < cuantos; ++i) {
        const SubCampo& sub = kSubCampos[i];
        nodos.push_back({strClave, strClave + u'/' + QString::number(base + i) + QLatin1String(sub.clave),
                         QLatin1String(sub.raiz) + sufijo, ImagenNodo::Campo});
    }
}

void CCatalogoCampos::RellenatrwCampos(const std::vector<platform::TableDef>& tablas, std::vector<NodoCatalogo>& nodos)
{
    nodos.clear();
    QSet<QString> claves;
    // Counts account columns across all the tables, not within each. The first one met gets the
    // beneficiary parts and every later one the payer parts, so the order of the definitions
    // decides which is which.
    int intCont = 1;
    for (std::size_t i = 0; i < tablas.size(); ++i) {
        const platform::TableDef& tabla = tablas[i];
        const QString u = tabla.name.toUpper();
        if (!tablasCatalogo().contains(u))
            continue;
        const QString clave = QString::number(i) + u'-' + tabla.name;
        anadir(nodos, claves, {QString(), clave, tabla.name, ImagenNodo::Linea});
        // The field count is one past the last column position, so a pseudo-field's number can't
        // be that of a real column. Pseudo-fields of one table share it and differ by name: with
        // 12 columns, "2-ORDENES/12*Concepto_Orden" and "2-ORDENES/12*DGA_Mercancia".
        const QString n = QString::number(tabla.fields.size());
        for (const Pseudo& pseudo : kPseudoCampos) {
            if (u == QLatin1String(pseudo.tabla))
                anadir(nodos, claves, {clave, clave + u'/' + n + u'*' + QLatin1String(pseudo.clave),
                                       QString::fromUtf8(pseudo.texto), ImagenNodo::Campo});
        }
        // `j` also counts the columns skipped below, so the number in a key can index the table's
        // fields directly when the key is read back.
        for (std::size_t j = 0; j < tabla.fields.size(); ++j) {
            const platform::FieldDef& campo = tabla.fields[j];
            if (excluido(campo.name, campo.type, u))
                continue;
            // An account column is known by "Cuenta" in its name, in exactly this case, together
            // with its type and size. It gets no node itself, only those of its parts.
            if (campo.name.contains(QLatin1String("Cuenta")) && campo.type == 10 && (campo.size == 34 || campo.size == 20)) {
                std::vector<NodoCatalogo> cuenta;
                AnadeCuenta(clave, intCont, cuenta);
                for (NodoCatalogo& sub : cuenta)
                    anadir(nodos, claves, std::move(sub));
                ++intCont;
                continue;
            }
            NodoCatalogo nodo{clave, clave + u'/' + QString::number(j) + u'*' + campo.name, textoVisible(campo.name),
                              ImagenNodo::Campo};
            // The test is on the visible text, not the column name: IDTIPOPRODUCTO matches because
            // its text is "Tipo Pago", and shows as "* TIPO PAGO". The key keeps the column name,
            // so the mark doesn't affect later lookups.
            const QString texto = nodo.texto.toUpper();
            if ((texto == QLatin1String("NOMBRE") && u == QLatin1String("BENEFICIARIOS"))
                || texto == QLatin1String("IMPORTE") || texto == QLatin1String("TIPO PAGO"))
                nodo.texto = QStringLiteral("* ") + texto;
            anadir(nodos, claves, std::move(nodo));
        }
    }
}

std::vector<NodoCatalogo> CCatalogoCampos::Construir(const std::vector<platform::TableDef>& tablas)
{
    std::vector<NodoCatalogo> nodos;
    RellenatrwCampos(tablas, nodos);
    return nodos;
}

QString CCatalogoCampos::BuscaTipos(int intTipo)
{
    // Codes 1, 5, 6 and 9 give an empty text, which differs from "Desconocido", kept for codes
    // outside 1 to 10.
    switch (intTipo) {
    case 2:
    case 3:
    case 4:
    case 7: return QStringLiteral("NUMERICO");
    case 8: return QStringLiteral("FECHA");
    case 10: return QStringLiteral("ALFANUMERICO");
    case 1:
    case 5:
    case 6:
    case 9: return QString();
    default: return QStringLiteral("Desconocido");
    }
}

std::optional<TamanoTipo> CCatalogoCampos::GetTamanoyTipo(int intNumCampo, const QString& strTextoNodo)
{
    if (intNumCampo < 20 || intNumCampo > 29)
        return std::nullopt;
    // An orders table with 21 or 25 columns gives its pseudo-fields the same number as an
    // "Oficina" part, so the node's text tells them apart. Any other text falls through to the
    // account part.
    if (intNumCampo == 21 || intNumCampo == 25) {
        if (strTextoNodo == QLatin1String("Concepto_Orden"))
            return TamanoTipo{QStringLiteral("6"), QStringLiteral("AlfaNumerico")};
        if (strTextoNodo == QLatin1String("DGA Mercancia"))
            return TamanoTipo{QStringLiteral("3"), QStringLiteral("AlfaNumerico")};
    }
    // Both sets start at the first row: 25 - 24 = 1 and 21 - 20 = 1 are both "Oficina". The range
    // check above keeps the result between 0 and 5.
    const int k = intNumCampo >= 24 ? intNumCampo - 24 : intNumCampo - 20;
    const SubCampo& sub = kSubCampos[k];
    return TamanoTipo{QLatin1String(sub.tamano), QLatin1String(sub.tipo)};
}

std::optional<TamanoTipo> CCatalogoCampos::TamanoYTipo(const std::vector<platform::TableDef>& tablas,
                                                       const QString& strClave, const QString& strTexto)
{
    const int barra = strClave.indexOf(u'/');
    if (barra < 0)
        return TamanoTipo{};
    // From "2-ORDENES/5*Importe" come i = 2 and j = 5. Without an asterisk, the number is taken to
    // run to the end of the key. A part that isn't a number, or a table position outside the
    // definitions, gives no result.
    const int asterisco = strClave.indexOf(u'*', barra);
    bool okI = false;
    bool okJ = false;
    const int i = strClave.left(strClave.indexOf(u'-')).toInt(&okI);
    const int j = strClave.mid(barra + 1, asterisco < 0 ? -1 : asterisco - barra - 1).toInt(&okJ);
    if (!okI || !okJ || i < 0 || static_cast<std::size_t>(i) >= tablas.size())
        return std::nullopt;
    const platform::TableDef& tabla = tablas[static_cast<std::size_t>(i)];
    // Real columns are tried first; only a number past the table's last column is looked up as an
    // account part or a pseudo-field.
    if (j >= 0 && static_cast<std::size_t>(j) < tabla.fields.size()) {
        const platform::FieldDef& campo = tabla.fields[static_cast<std::size_t>(j)];
        // A Double shows 13 whoever selects it: the designer's own selection must not shrink an
        // amount field below what the user associated with it (the product type likewise, below).
        const QString tamano = campo.type == 7 ? QStringLiteral("13") : QString::number(campo.size);
        return TamanoTipo{tamano, BuscaTipos(campo.type)};
    }
    if (j > 19)
        return GetTamanoyTipo(j, strTexto);
    // Left for pseudo-fields of tables with few columns, which are told by name: "DGA_Mercancia"
    // contains "DGA" and gives 3, "Iso" gives 2. A name that matches none keeps size 1.
    const QString nombre = strClave.mid(asterisco + 1).toUpper();
    QString tamano = QStringLiteral("1");
    if (nombre.contains(QLatin1String("DGA")))
        tamano = QStringLiteral("3");
    else if (nombre.contains(QLatin1String("ISO")))
        tamano = QStringLiteral("2");
    else if (nombre.contains(QLatin1String("DESCRIPCION_PAIS")))
        tamano = QStringLiteral("36");
    else if (nombre.contains(QLatin1String("CONCEPTO_ORDEN")))
        tamano = QStringLiteral("14");
    else if (nombre.contains(QLatin1String("TIPO_PRODUCTO")))
        tamano = QStringLiteral("14");
    return TamanoTipo{tamano, QStringLiteral("ALFANUMERICO")};
}
