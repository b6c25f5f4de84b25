#include "core/Globals.h"

#include <QLocale>

QString strTrim(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString strTextoValor(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default:
        return value.toString();
    }
}

QString strNormalizaSQL(const QVariant& value)
{
    QString text = strTrim(strTextoValor(value));
    return text.replace(u'|', u'/');
}

QString strComillasSQL(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("''");
    QString text = strNormalizaSQL(value);
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + text + u'\'';
}
