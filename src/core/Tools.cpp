#include "core/Tools.h"

#include "core/Globals.h"
#include "platform/AppError.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool isExponentMark(QChar ch)
{
    return ch == u'E' || ch == u'e' || ch == u'D' || ch == u'd';
}

bool isSign(QChar ch)
{
    return ch == u'+' || ch == u'-';
}

// A number in C notation ("-12.5e3") to a double; nothing when it does not fit. Read without
// locale or allocation: the imports read every amount and code through here.
std::optional<double> toDouble(std::string_view cNotation)
{
    if (!cNotation.empty() && cNotation.front() == '+')
        cNotation.remove_prefix(1);
    double value = 0.0;
    const char* end = cNotation.data() + cNotation.size();
    const auto [stop, error] = std::from_chars(cNotation.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Appends a character of C notation (a digit, sign, point or "e"), which is ASCII.
void append(std::string& number, QChar ch)
{
    number += static_cast<char>(ch.unicode());
}

// Reads a mantissa from s[i] on into number, in C notation: an optional sign, digits, one decimal
// separator and, before it and after a digit, group separators (skipped). Gives the digits read.
int scanMantissa(QStringView s, qsizetype& i, std::string& number, QStringView decimal, QStringView group)
{
    const qsizetype n = s.size();
    if (i < n && isSign(s[i]))
        append(number, s[i++]);
    int digits = 0;
    bool seenDecimal = false;
    while (i < n) {
        if (isAsciiDigit(s[i])) {
            append(number, s[i++]);
            ++digits;
        } else if (!seenDecimal && !decimal.isEmpty() && s.mid(i).startsWith(decimal)) {
            number += '.';
            seenDecimal = true;
            i += decimal.size();
        } else if (!seenDecimal && digits > 0 && !group.isEmpty() && s.mid(i).startsWith(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    return digits;
}

// Reads an exponent at s[i] ("E", "e", "D" or "d", an optional sign, digits) in C notation; nothing,
// with i unchanged, when no digit follows the mark.
std::optional<std::string> scanExponent(QStringView s, qsizetype& i)
{
    const qsizetype n = s.size();
    if (i >= n || !isExponentMark(s[i]))
        return std::nullopt;
    qsizetype j = i + 1;
    std::string exponent = "e";
    if (j < n && isSign(s[j]))
        append(exponent, s[j++]);
    const qsizetype firstDigit = j;
    while (j < n && isAsciiDigit(s[j]))
        append(exponent, s[j++]);
    if (j == firstDigit)
        return std::nullopt;
    i = j;
    return exponent;
}

// Reads numeric text in the user's locale and gives it in C notation, or nothing when the text
// is not numeric.
std::optional<double> readNumeric(const QString& text)
{
    // A text that starts with a letter is refused before the locale is asked: no locale has a
    // letter for its decimal separator. Imports ask this of every code they read.
    const auto firstMark = std::find_if(text.cbegin(), text.cend(), [](QChar ch) { return ch != u' '; });
    if (firstMark != text.cend() && firstMark->unicode() < 0x80 && firstMark->isLetter())
        return std::nullopt;
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString s = strTrim(text);

    std::string number;
    number.reserve(static_cast<std::size_t>(s.size()) + 1);
    qsizetype i = 0;
    if (scanMantissa(s, i, number, decimal, group) == 0)
        return std::nullopt;
    // A mark with no digits after it is left unread, and so refuses the text below.
    if (const std::optional<std::string> exponent = scanExponent(s, i))
        number += *exponent;
    if (i != s.size())
        return std::nullopt;
    return toDouble(number);
}

// The text with every blank removed.
QString withoutBlanks(const QString& text)
{
    QString result = text;
    return result.remove(u' ');
}

// A value worth reading as text, and where in it the separator first stands (-1 when nowhere).
struct NumberText
{
    QString text;
    qsizetype separatorAt = -1;
};

// Shared refusal of vntConvertirNumero and vntParteEntera: a value worth reading, or nothing.
std::optional<NumberText> readableText(const QVariant& value, const QString& separador)
{
    const QString text = strTextoValor(value);
    const QString trimmed = strTrim(text);
    if (trimmed.isEmpty() || !blnEsNumerico(text) || trimmed == QLocale().decimalPoint())
        return std::nullopt;
    return NumberText{text, separador.isEmpty() ? -1 : text.indexOf(separador)};
}

// The value of the text before the separator: nothing or a lone "-" counts 0.
double wholeValue(const QString& before)
{
    const QString compact = withoutBlanks(before);
    if (compact.isEmpty() || compact == u"-")
        return 0.0;
    return dblValorNumerico(before);
}

} // namespace

bool blnEsNumerico(const QString& text)
{
    // Imports ask this of every key and code they read: plain digits need no locale. Up to 300
    // of them always fit a double.
    if (!text.isEmpty() && text.size() <= 300 && std::all_of(text.cbegin(), text.cend(), isAsciiDigit))
        return true;
    return readNumeric(text).has_value();
}

double dblValorNumerico(const QString& text)
{
    return readNumeric(text).value_or(0.0);
}

double dblValorInicial(const QString& text)
{
    const QString s = withoutBlanks(text);
    qsizetype i = 0;
    std::string number;
    if (scanMantissa(s, i, number, u".", {}) == 0)
        return 0.0;
    if (const std::optional<std::string> exponent = scanExponent(s, i))
        number += *exponent;
    return toDouble(number).value_or(0.0);
}

QString strComaAPunto(const QString& text)
{
    QString result = text;
    return result.replace(u',', u'.');
}

double vntConvertirNumero(const QVariant& value, const QString& separador)
{
    const std::optional<NumberText> number = readableText(value, separador);
    if (!number)
        return 0.0;
    const QString& text = number->text;
    if (number->separatorAt < 0)
        return dblValorNumerico(text);

    const QString before = text.left(number->separatorAt);
    const QString fraction = text.mid(number->separatorAt + separador.size());
    if (fraction.isEmpty())
        return dblValorNumerico(before);

    const double whole = wholeValue(before);
    const double fractionValue = dblValorNumerico(QLocale().decimalPoint() + fraction);
    const bool negative = strTrim(text).startsWith(u'-');
    return negative ? whole - fractionValue : whole + fractionValue;
}

double vntParteEntera(const QVariant& value, const QString& separador)
{
    const std::optional<NumberText> number = readableText(value, separador);
    if (!number)
        return 0.0;
    if (number->separatorAt < 0)
        return dblValorNumerico(number->text);
    return wholeValue(number->text.left(number->separatorAt));
}

QString strSeparadorMiles()
{
    // Qt follows CLDR, which leaves four-digit numbers ungrouped in Spanish; the locale's own
    // separator is what the grids need.
    return strTrim(QLocale().groupSeparator());
}

bool blnEsDigito(qint16 keyAscii)
{
    return keyAscii >= 48 && keyAscii <= 57;
}

bool blnSoloDigitos(QStringView text)
{
    for (QChar ch : text) {
        if (!isAsciiDigit(ch))
            return false;
    }
    return true;
}

bool blnTodoDigitos(QStringView text)
{
    return !text.isEmpty() && blnSoloDigitos(text);
}

QString strTipoOrden(const QString& producto)
{
    if (producto == u"1")
        return QStringLiteral("TRANSFERENCIA");
    if (producto == u"2")
        return QStringLiteral("CHEQUE");
    return {};
}

qint32 lngTamanoFichero(const QString& path)
{
    static const QString source = QStringLiteral("Tools.lngTamanoFichero");
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw AppError(ErrorNumber::FileNotFound, source, strDescripcionError(ErrorNumber::FileNotFound));
    if (info.size() > std::numeric_limits<qint32>::max())
        throw AppError(6, source, strDescripcionError(6));
    return static_cast<qint32>(info.size());
}

QString strDescripcionError(long numero)
{
    switch (numero) {
    case 6:
        return QStringLiteral("Desbordamiento");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("No se encontró el archivo");
    case 57:
        return QStringLiteral("Error de E/S en el dispositivo");
    case ErrorNumber::PermissionDenied:
        return QStringLiteral("Permiso denegado");
    case 75:
        return QStringLiteral("Error de acceso a la ruta o el archivo");
    case ErrorNumber::PathNotFound:
        return QStringLiteral("No se encontró la ruta de acceso");
    default:
        return {};
    }
}

QString strFormatoNumero(double dblNumero, int intDecimales, bool blnAgrupado)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(dblNumero, 'f', intDecimales);
    if (!blnAgrupado)
        return text;
    const QString point = locale.decimalPoint();
    qsizetype end = intDecimales > 0 ? text.indexOf(point) : text.size();
    if (end < 0)
        end = text.size();
    const qsizetype start = text.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 0;
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, locale.groupSeparator());
    return text;
}
