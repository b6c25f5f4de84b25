/*
 * Turns amounts and dates into the text the reports print, and supplies the logo, text styles and
 * page-number line that their layouts share. Apart from the logo, loaded once, nothing is kept
 * between calls. The style functions only build values; conEstilo puts them on a control, as
 * anadirPaginaXdeY does for each of its four.
 */
#include "reports/FormatoInforme.h"

#include "core/Globales.h"
#include "reports/ActiveReport.h"

#include <QLocale>

#include <cmath>

QString strFormatoImporte(const QVariant& value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double amount = value.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        return {};
    const QLocale locale;
    // Whole cents, rounded half away from zero, keep units and decimals in step: 1234.5 gives
    // 123450, split into 1234 and 50, and 0.999 gives 100, split into 1 and 00.
    const qint64 cents = std::llround(std::fabs(amount) * 100.0);
    QString units = QString::number(cents / 100);
    // Separators go in from the right, so an insertion never shifts the next position: 1234567 is
    // cut at 4, then at 1.
    const QString group = locale.groupSeparator();
    for (qsizetype i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, group);
    QString text = units + locale.decimalPoint() + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount such as -0.004 rounds to 0 cents and prints without a sign.
    if (amount < 0 && cents != 0)
        text.prepend(locale.negativeSign());
    return text;
}

QString strFormatoFechaPrograma(const QDate& date)
{
    // The program's format writes months as "mm"; Qt reads "mm" as minutes.
    QString format = gstrFormatoFecha.isEmpty() ? QStringLiteral("dd/mm/yyyy") : gstrFormatoFecha;
    format.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return date.toString(format);
}

QImage imgLogoInformes()
{
    Q_INIT_RESOURCE(reports);
    static const QImage logo(QStringLiteral(":/reports/logo.png"));
    return logo;
}

TextStyle estiloTitulo(bool fondoPlata)
{
    return {QStringLiteral("Arial"), fondoPlata ? 14.5 : 12.0, true, Qt::AlignCenter,
            fondoPlata ? QColor(0xC0, 0xC0, 0xC0) : QColor()};
}

TextStyle estiloCabecera(double puntos)
{
    return {QStringLiteral("Arial"), puntos, true, Qt::AlignLeft | Qt::AlignTop, {}};
}

TextStyle estiloValor(double puntos, Qt::Alignment alineacion)
{
    return {QStringLiteral("Arial"), puntos, false, alineacion, {}};
}

ReportControl* conEstilo(ReportControl* control, const TextStyle& estilo)
{
    // The style functions leave wrap at false, so copying a style whole would stop a wrapping
    // control from flowing.
    const bool wrap = control->style.wrap;
    control->style = estilo;
    control->style.wrap = wrap;
    return control;
}

// Reaches only the fields already in the section, so call it after adding them.
void valoresCompletos(ReportSection* seccion)
{
    for (const auto& control : seccion->controls()) {
        if (control->kind == ReportControl::Kind::Field)
            control->canGrow = true;
    }
}

PaginaXdeY anadirPaginaXdeY(ReportSection* seccion, int top, int alto, const std::array<const char*, 4>& nombres,
                            const std::array<std::pair<int, int>, 4>& columnas)
{
    const auto caja = [&](size_t i) { return QRect(columnas[i].first, top, columnas[i].second, alto); };
    const auto nombre = [&](size_t i) { return QString::fromLatin1(nombres[i]); };
    PaginaXdeY controles{};
    controles.etiqueta = conEstilo(seccion->addLabel(nombre(0), caja(0)), estiloCabecera(8));
    conEstilo(seccion->addSummary(nombre(1), caja(1), ReportControl::Summary::PageNumber),
              estiloValor(8, Qt::AlignRight | Qt::AlignTop));
    controles.de = conEstilo(seccion->addLabel(nombre(2), caja(2)), estiloCabecera(8));
    // Must follow conEstilo, which replaces the whole style, alignment included.
    controles.de->style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    conEstilo(seccion->addSummary(nombre(3), caja(3), ReportControl::Summary::PageCount), estiloValor());
    return controles;
}
