/*
 * Cuts template keys and fields out of data lines by 1-based position and turns date fields into
 * the program's short format. Trozo does the cutting for both Coincide and Campo; Campo passes
 * date fields on to Fecha, which reads them by type and asks the callback when that fails. The
 * state is the character index left by Medir: it belongs to one line, so it must be renewed or
 * dropped with Olvidar before another line is cut.
 */
#include "seqimport/CortadorLineas.h"

#include "core/Globales.h"
#include "core/Tools.h"
#include "core/Validadores.h"

#include <QStringList>

#include <algorithm>

// The callback may be empty; Fecha then gives kFechaCero for a bad date.
CortadorLineas::CortadorLineas(FechaErronea fechaErronea)
    : m_fechaErronea(std::move(fechaErronea))
{
}

void CortadorLineas::Medir(const QString& strLinea)
{
    m_inicios.clear();
    // A low surrogate right after its high one starts no character. For "A", a surrogate pair and
    // "B" the starts are 0, 1 and 3; a lone surrogate counts as a character.
    for (qsizetype i = 0; i < strLinea.size(); ++i)
        if (!(strLinea.at(i).isLowSurrogate() && i > 0 && strLinea.at(i - 1).isHighSurrogate()))
            m_inicios.push_back(i);
}

void CortadorLineas::Olvidar()
{
    m_inicios.clear();
}

QStringView CortadorLineas::Trozo(const QString& strLinea, qint32 lngDesde, qint32 lngTamano) const
{
    // The view returned points into strLinea, which must outlive it.
    const qsizetype inicio = qsizetype(lngDesde) - 1;
    if (m_inicios.empty()) {
        if (inicio < 0 || inicio >= strLinea.size() || lngTamano <= 0)
            return {};
        return QStringView(strLinea).mid(inicio, qMin<qsizetype>(lngTamano, strLinea.size() - inicio));
    }
    const qsizetype caracteres = qsizetype(m_inicios.size());
    if (inicio < 0 || inicio >= caracteres || lngTamano <= 0)
        return {};
    // From here inicio and fin count characters, and m_inicios turns them into QChar offsets. With
    // starts 0, 1 and 3, position 2 and size 1 give offsets 1 to 3, the whole pair. A cut reaching
    // the last character ends at the line's size, as no next start exists.
    const qsizetype fin = qMin<qsizetype>(inicio + lngTamano, caracteres);
    const qsizetype desdeTexto = m_inicios[std::size_t(inicio)];
    return QStringView(strLinea).mid(desdeTexto,
                                     (fin < caracteres ? m_inicios[std::size_t(fin)] : strLinea.size()) - desdeTexto);
}

bool CortadorLineas::Coincide(const QString& strLinea, const LineaPlantilla& linea) const
{
    if (Trozo(strLinea, linea.lngDesde, linea.lngTamano) != linea.strValor)
        return false;
    return !linea.blnSegundaClave || Trozo(strLinea, linea.lngDesde2, linea.lngTamano2) == linea.strValor2;
}

QString CortadorLineas::Campo(const QString& strLinea, const CampoPlantilla& campo, bool blnEsFecha) const
{
    QString valor = Trozo(strLinea, campo.lngDesde, campo.lngTamano).toString();
    // Text that already reads as a separated date is kept exactly as cut; the rest goes through
    // Fecha, whose fallback date is formatted too.
    if (blnEsFecha && !FechaTexto(valor).isValid())
        valor = TextoFecha(Fecha(campo.strTipo, valor, campo.strAsociacion));
    return valor;
}

QDate CortadorLineas::Fecha(const QString& strTipo, QString& strValor, const QString& strCampo) const
{
    // Trimming comes first because the offsets below count from the first character of the value.
    strValor = strValor.trimmed();
    if (blnEsNumerico(strValor) || FechaTexto(strValor).isValid()) {
        // The type's own letters give the offsets. "FECHA_AAMMDD" leaves "AAMMDD", so the year is
        // at 0, the month at 2 and the day at 4, and "260315" is read as day 15, month 03, year
        // 26.
        const QString forma = strTipo.mid(6).toUpper();
        const qsizetype pd = forma.indexOf(u'D');
        const qsizetype pm = forma.indexOf(u'M');
        const qsizetype pa = forma.indexOf(u'A');
        const int largoAnio = strTipo.size() == 12 ? 2 : (strTipo.size() == 14 ? 4 : 0);
        if (pd >= 0 && pm >= 0 && pa >= 0 && largoAnio > 0) {
            const QString dia = strValor.mid(pd, 2);
            const QString mes = strValor.mid(pm, 2);
            const QString anio = strValor.mid(pa, largoAnio);
            // The sizes are checked too, because mid returns fewer characters when the value is
            // shorter than its pattern.
            if (blnTodoDigitos(dia) && blnTodoDigitos(mes) && blnTodoDigitos(anio) && dia.size() == 2 && mes.size() == 2
                && anio.size() == largoAnio) {
                const int a = largoAnio == 2 ? intAnioCompleto(anio.toInt()) : anio.toInt();
                const QDate fecha(a, mes.toInt(), dia.toInt());
                // QDate rejects days such as 31 February; the second check gets the date as day,
                // month and two-digit year, whatever order the type has.
                if (fecha.isValid() && blnValidaFechaDDMMAA(dia + mes + anio.right(2)))
                    return fecha;
            }
        }
    }
    return m_fechaErronea ? m_fechaErronea(strCampo) : kFechaCero;
}

bool CortadorLineas::blnEsFecha(const CampoPlantilla& campo)
{
    // The name must be longer than "FECHA", so that word alone is no date type.
    return campo.strTipo.size() > 5 && campo.strTipo.left(5).compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
}

qsizetype CortadorLineas::Alcance(const PlantillaSecuencial& plantilla)
{
    // Holds the last position reached, at least 1: a field from 10 with size 5 reaches 14. The sum
    // is made in 64 bits so that large positions can't overflow.
    qint64 hasta = 1;
    const auto incluir = [&hasta](qint32 desde, qint32 tamano) {
        if (desde > 0 && tamano > 0)
            hasta = std::max<qint64>(hasta, qint64(desde) + tamano - 1);
    };
    for (const LineaPlantilla& l : plantilla.lineas) {
        incluir(l.lngDesde, l.lngTamano);
        if (l.blnSegundaClave)
            incluir(l.lngDesde2, l.lngTamano2);
        for (const CampoPlantilla& c : l.campos)
            incluir(c.lngDesde, c.lngTamano);
    }
    return static_cast<qsizetype>(hasta);
}

// Day, month and year (or year, month and day) parted by "/", "-" or "."; plain numbers never
// are. Two-digit years are 20YY.
QDate CortadorLineas::FechaTexto(const QString& strTexto)
{
    const QString t = strTexto.trimmed();
    QChar separador;
    // A separator must occur exactly twice, which gives the three parts used below.
    for (const QChar c : {QChar(u'/'), QChar(u'-'), QChar(u'.')})
        if (t.count(c) == 2)
            separador = c;
    if (separador.isNull())
        return {};
    const QStringList partes = t.split(separador);
    for (const QString& p : partes)
        if (!blnTodoDigitos(p) || p.size() > 4)
            return {};
    int d = 0;
    int m = 0;
    int a = 0;
    // A four-digit first part means year first; otherwise the program's date format decides
    // whether "03/04/2026" starts with the day or the month.
    if (partes.at(0).size() == 4) {
        a = partes.at(0).toInt();
        m = partes.at(1).toInt();
        d = partes.at(2).toInt();
    } else {
        const bool mesPrimero = gstrFormatoFecha.startsWith(QStringLiteral("mm"), Qt::CaseInsensitive);
        d = partes.at(mesPrimero ? 1 : 0).toInt();
        m = partes.at(mesPrimero ? 0 : 1).toInt();
        a = partes.at(2).toInt();
        if (partes.at(2).size() <= 2)
            a = intAnioCompleto(a);
    }
    return QDate(a, m, d);
}

QString CortadorLineas::TextoFecha(const QDate& fecha)
{
    QString formato = gstrFormatoFecha.isEmpty() ? QStringLiteral("dd/mm/yyyy") : gstrFormatoFecha;
    // In Qt formats "mm" means minutes and "MM" the month, so the program's lowercase form has to
    // be changed before toString.
    formato.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return fecha.toString(formato);
}
