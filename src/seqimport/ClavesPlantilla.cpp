/*
 * Builds and takes apart the text keys that carry a template's lines and fields, and keeps the
 * table that gives each line its kind. The key functions hold no state: the readers cut a key into
 * a struct and the writers join one again, which works only while descriptions and values are free
 * of separators, so strSinReservados strips those. TiposLinea holds its rows between calls:
 * Asociar and Desasociar change a row's counters and settle its kind, and ParaFichero gives the
 * row in the form a template file stores.
 */
#include "seqimport/ClavesPlantilla.h"

#include "platform/AppError.h"

namespace {

// The text before the first `sep` of `resto`, which keeps what follows it (or nothing).
QString cortar(QString& resto, QChar sep)
{
    // The part and its separator both leave resto, so repeated calls walk a key from left to
    // right: "1,5,X" gives "1" and leaves "5,X". Without a separator the call takes everything and
    // leaves resto empty, so later calls on a short key give empty text.
    const int p = resto.indexOf(sep);
    if (p < 0) {
        QString todo = resto;
        resto.clear();
        return todo;
    }
    QString parte = resto.left(p);
    resto = resto.mid(p + 1);
    return parte;
}

int valor(const QString& strContador)
{
    // An empty counter fails toInt and counts as 0, so the first association of a fresh column
    // yields 1.
    bool ok = false;
    const int n = strContador.trimmed().toInt(&ok);
    return ok ? n : 0;
}

enum class Grupo { Ordenante, Linea, Remesa };

Grupo grupoDe(const QString& strTabla)
{
    if (strTabla == QLatin1String("Ordenantes") || strTabla == QLatin1String("Cuentas_Ordenantes"))
        return Grupo::Ordenante;
    if (strTabla == QLatin1String("Remesas"))
        return Grupo::Remesa;
    // A table not named above counts with the orders and beneficiaries.
    return Grupo::Linea;
}

QString& contador(FilaTipoLinea& fila, Grupo grupo)
{
    // The reference lets callers change the counter inside the row itself. It must not be kept
    // while m_filas grows, since its rows may move.
    switch (grupo) {
    case Grupo::Ordenante: return fila.contador1;
    case Grupo::Remesa: return fila.contador3;
    case Grupo::Linea: break;
    }
    return fila.contador2;
}

} // namespace

namespace ClavesPlantilla {

const QStringList& TiposDato()
{
    // The date names are also patterns: CortadorLineas::Fecha looks for D, M and A after "FECHA_"
    // and takes the year's width from the length of the whole name, 12 or 14. A new date type has
    // to keep that form.
    static const QStringList tipos = {
        QStringLiteral("ALFANUMERICO"),   QStringLiteral("NUMERICO"),     QStringLiteral("FECHA_DDMMAA"),
        QStringLiteral("FECHA_DDMMAAAA"), QStringLiteral("FECHA_MMDDAA"), QStringLiteral("FECHA_MMDDAAAA"),
        QStringLiteral("FECHA_AAAAMMDD"), QStringLiteral("FECHA_AAMMDD")};
    return tipos;
}

DatosLinea LeerClaveLinea(const QString& strClave)
{
    DatosLinea d;
    QString resto = strClave;
    d.descripcion = cortar(resto, u'=');
    d.valor = cortar(resto, u',');
    d.desde = cortar(resto, u',');
    d.tamano = resto;
    // At this point tamano still holds the second key, if there is one. For "Cab=01,1,2@A,5,1#"
    // resto is "2@A,5,1#": the "@" at 1 and the "#" at 7 enclose "A,5,1", so tamano becomes "2"
    // and the second items "A", "5" and "1".
    const int arroba = resto.indexOf(u'@');
    const int almohadilla = resto.indexOf(u'#', arroba + 1);
    if (arroba >= 0 && almohadilla > arroba + 1) {
        d.tamano = resto.left(arroba);
        QString segunda = resto.mid(arroba + 1, almohadilla - arroba - 1);
        d.valor2 = cortar(segunda, u',');
        d.desde2 = cortar(segunda, u',');
        d.tamano2 = segunda;
    }
    return d;
}

static QString claveLinea(const DatosLinea& d, bool conSegunda)
{
    QString clave = d.descripcion + u'=' + d.valor + u',' + d.desde + u',' + d.tamano;
    if (conSegunda)
        clave += u'@' + d.valor2 + u',' + d.desde2 + u',' + d.tamano2 + u'#';
    return clave;
}

QString ClaveLineaAlta(const DatosLinea& d)
{
    return claveLinea(d, !d.valor2.trimmed().isEmpty() && !d.desde2.trimmed().isEmpty() && !d.tamano2.trimmed().isEmpty());
}

QString ClaveLineaModificacion(const DatosLinea& d)
{
    return claveLinea(d, !d.valor2.isEmpty());
}

DatosCampo LeerClaveCampo(const QString& strClave)
{
    DatosCampo d;
    const int barra = strClave.indexOf(u'/');
    // The part before the first "/" is optional: an entry taken from a template file has none, and
    // then both line items stay empty and the whole text is read as the field.
    QString cabeza = barra < 0 ? QString() : strClave.left(barra);
    d.descripcionLinea = cortar(cabeza, u'|');
    d.linea = cabeza;
    QString resto = barra < 0 ? strClave : strClave.mid(barra + 1);
    d.descripcion = cortar(resto, u'=');
    d.desde = cortar(resto, u',');
    d.tamano = cortar(resto, u',');
    d.tipo = cortar(resto, u',');
    // The association is whatever follows the type, uncut, so it is empty when the key ends with
    // the type.
    d.asociado = resto;
    return d;
}

QString ClaveCampo(const DatosCampo& d)
{
    QString clave = d.descripcionLinea + u'|' + d.linea + u'/' + d.descripcion + u'=' + d.desde + u',' + d.tamano + u','
        + d.tipo;
    // An unassociated key ends at the type without a trailing comma, the form LeerClaveCampo reads
    // back with an empty asociado.
    if (!d.asociado.isEmpty())
        clave += u',' + d.asociado;
    return clave;
}

QString ConsigueCampo(const QString& strCampo)
{
    // A missing "|" gives -1, and adding 1 makes the table start at 0; the "*" below works the
    // same way. "A|7-Remesas/B*FEmision" becomes "[7-Remesas].FEmision".
    const int inicio = strCampo.indexOf(u'|') + 1;
    const int barra = strCampo.indexOf(u'/');
    const QString tabla = barra < 0 ? strCampo.mid(inicio) : strCampo.mid(inicio, barra - inicio);
    return u'[' + tabla + QStringLiteral("].") + strCampo.mid(strCampo.indexOf(u'*') + 1);
}

QString QuitaCampo(const QString& strClave)
{
    const int p = strClave.indexOf(u'[');
    // Taking p - 1 characters drops the comma before "[" as well. A "[" at position 0 has nothing
    // before it and gives empty text, like a key without one.
    return p < 1 ? QString() : strClave.left(p - 1);
}

QString ConseguircampoAsociado(const QString& strClave)
{
    int p = -1;
    // Each pass starts just after the comma found before, so p ends on the third. In
    // "L|r/D=1,5,NUMERICO,[7-Remesas].FEmision" that is the one after NUMERICO, and the
    // association follows it.
    for (int i = 0; i < 3; ++i) {
        p = strClave.indexOf(u',', p + 1);
        if (p < 0)
            return QString();
    }
    return strClave.mid(p + 1);
}

int ContarDosPuntos(const QString& strTexto)
{
    return static_cast<int>(strTexto.count(u':'));
}

QString GetTipoLinea(QString& strLinea)
{
    const int barra = strLinea.indexOf(u'/');
    const int fin = strLinea.indexOf(u'\\');
    // With barra at 0 or more, a missing "\" (-1) also satisfies fin < barra, so this one test
    // covers both absences and the wrong order.
    if (barra < 0 || fin < barra)
        throw AppError(5, QStringLiteral("frmCrearPlantilla.GetTipoLinea"),
                       QStringLiteral("Argumento o llamada a procedimiento no válida"));
    // The kind is taken before strLinea is overwritten, as both use the same positions.
    // "Ab=1,1,2/Cabecera\X" returns "Cabecera" and leaves "Ab=1,1,2X".
    const QString tipo = strLinea.mid(barra + 1, fin - barra - 1);
    strLinea = strLinea.left(barra) + strLinea.mid(fin + 1);
    return tipo;
}

bool blnCaracterPermitido(QChar c, int posicion, bool blnDescripcionCampo)
{
    static const QString reservados = QStringLiteral("=,@#/\\<>(|");
    if (reservados.contains(c))
        return false;
    // "[" is refused only as the first character; later in the text it may stand.
    if (c == u'[' && posicion == 0)
        return false;
    return !(blnDescripcionCampo && (c == u'.' || c == u':'));
}

QString strSinReservados(const QString& strTexto, bool blnDescripcionCampo)
{
    QString limpio;
    limpio.reserve(strTexto.size());
    for (QChar c : strTexto) {
        // The position is the one in the cleaned text, not in the input, so a "[" that would
        // become first after others were dropped goes too: "=[A" gives "A".
        if (blnCaracterPermitido(c, static_cast<int>(limpio.size()), blnDescripcionCampo))
            limpio += c;
    }
    return limpio;
}

} // namespace ClavesPlantilla

void TiposLinea::Reiniciar()
{
    // The constructor runs this as well, so the table starts with one row of empty description,
    // which Establecer(0, …) overwrites and Asociar leaves in place when it appends another line.
    m_filas.assign(1, FilaTipoLinea{});
}

int TiposLinea::Buscar(const QString& strDescripcion) const
{
    for (std::size_t i = 0; i < m_filas.size(); ++i) {
        if (m_filas[i].descripcion == strDescripcion)
            return static_cast<int>(i);
    }
    return -1;
}

void TiposLinea::Establecer(int i, const FilaTipoLinea& fila)
{
    // Rows skipped over are created empty: setting row 3 of a one-row table makes four rows, with
    // 1 and 2 blank. The index has to be 0 or more.
    if (static_cast<std::size_t>(i) >= m_filas.size())
        m_filas.resize(static_cast<std::size_t>(i) + 1);
    m_filas[static_cast<std::size_t>(i)] = fila;
}

void TiposLinea::Asociar(const QString& strLinea, const QString& strTabla)
{
    const Grupo grupo = grupoDe(strTabla);
    const int i = Buscar(strLinea);
    if (i < 0) {
        FilaTipoLinea fila{strLinea, {}, {}, {}, {}};
        fila.tipo = grupo == Grupo::Ordenante ? QStringLiteral("Cabecera")
            : grupo == Grupo::Remesa          ? QStringLiteral("Remesas")
                                              : QStringLiteral("Linea");
        // Only the counter of the table's group is set; the other two stay empty, which valor
        // reads as 0.
        contador(fila, grupo) = QStringLiteral("1");
        m_filas.push_back(fila);
        return;
    }
    FilaTipoLinea& fila = m_filas[static_cast<std::size_t>(i)];
    // "Cabecera" outranks the other kinds: a line that has it keeps it here and only a counter
    // changes. Desasociar is what can take it away.
    if (fila.tipo == QLatin1String("Cabecera")) {
        // A payer line counts its fields by the table alone.
        const Grupo cuenta = (strTabla == QLatin1String("Ordenes") || strTabla == QLatin1String("Beneficiarios")
                              || strTabla == QLatin1String("Cuentas_Beneficiario"))
            ? Grupo::Linea
            : strTabla == QLatin1String("Remesas") ? Grupo::Remesa
                                                   : Grupo::Ordenante;
        QString& c = contador(fila, cuenta);
        c = QString::number(valor(c) + 1);
        return;
    }
    QString& c = contador(fila, grupo);
    c = QString::number(valor(c) + 1);
    // The kind only rises here. A "Linea" row becomes "Remesas" with a batch field and either
    // becomes "Cabecera" with a payer field, while an order field leaves a "Remesas" row as it is.
    if (grupo == Grupo::Ordenante)
        fila.tipo = QStringLiteral("Cabecera");
    else if (grupo == Grupo::Remesa)
        fila.tipo = QStringLiteral("Remesas");
    else if (fila.tipo != QLatin1String("Remesas") && fila.tipo != QLatin1String("Linea"))
        fila.tipo = QStringLiteral("Linea");
}

void TiposLinea::Desasociar(const QString& strLinea, const QString& strTabla)
{
    const int i = Buscar(strLinea);
    if (i < 0)
        return;
    FilaTipoLinea& fila = m_filas[static_cast<std::size_t>(i)];
    QString& c = contador(fila, grupoDe(strTabla));
    c = QString::number(valor(c) - 1);
    // With no fields left the row keeps its description but loses its kind, so ParaFichero reports
    // "Nula" and a later Asociar finds the row and counts from 0 again.
    if (valor(fila.contador1) <= 0 && valor(fila.contador2) <= 0 && valor(fila.contador3) <= 0) {
        fila.tipo.clear();
        fila.contador1.clear();
        fila.contador2.clear();
        fila.contador3.clear();
    } else if (valor(fila.contador1) <= 0) {
        // The last payer field has gone, so the kind comes from the counters that remain: 1, 2, 0
        // less a payer field is 0, 2, 0 and gives "Linea", whereas any batch count gives
        // "Remesas".
        fila.tipo = valor(fila.contador3) > 0 ? QStringLiteral("Remesas") : QStringLiteral("Linea");
    }
}

FilaTipoLinea TiposLinea::ParaFichero(const QString& strLinea) const
{
    for (const FilaTipoLinea& fila : m_filas) {
        // Rows without a kind are passed over, so a later row of the same description can answer,
        // unlike Buscar, which stops at the first. Empty counters are written as "0".
        if (fila.descripcion == strLinea && !fila.tipo.isEmpty())
            return {fila.descripcion, fila.tipo, QString::number(valor(fila.contador1)),
                    QString::number(valor(fila.contador2)), QString::number(valor(fila.contador3))};
    }
    return {strLinea, QStringLiteral("Nula"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

void TiposLinea::Renombrar(const QString& strAnterior, const QString& strNueva)
{
    const int i = Buscar(strAnterior);
    if (i >= 0)
        m_filas[static_cast<std::size_t>(i)].descripcion = strNueva;
}
