/*
 * Turns values into the text forms used for storage, SQL and URLs, and answers whether the
 * workstation is connected. The SQL helpers build on each other: strComillasSQL quotes what
 * strNormalizaSQL gives, which in turn trims the text form from strTextoValor. The connection
 * functions all end in blnComprobarConexion(), which runs the installed check or else
 * systemConnected(); they differ only in what an AppError becomes: a message box and false, the
 * state Desconocido, or an exception left to the caller.
 */
#include "core/Globals.h"

#include "core/Tools.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

QString strTextoValor(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // The option is set on a local copy, so the default locale keeps its grouping. In Spain
        // 1234.5 gives "1234,5".
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        // Fixed words, whatever the locale is.
        return value.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default:
        return value.toString();
    }
}

QString strNormalizaSQL(const QVariant& value)
{
    // A text is read in place: the imports normalise every value they store.
    const QString* texto = textoDe(value);
    QString text = texto ? strTrim(*texto) : strTrim(strTextoValor(value));
    return text.replace(u'|', u'/');
}

QString strComillasSQL(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("''");
    // Normalising comes first, so the blanks trimmed are those of the value and not the ones
    // inside the quotes: " O'B|1 " becomes 'O''B/1'.
    QString text = strNormalizaSQL(value);
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString strEscapaComillas(const QVariant& value)
{
    if (value.isNull())
        return {};
    // strNormalizaSQL is not used here because it would trim the text.
    QString text = strTextoValor(value);
    text.replace(u'|', u'/');
    return text.replace(QStringLiteral("'"), QStringLiteral("''"));
}

QString strRestauraComillas(const QString& text)
{
    QString result = text;
    return result.replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString strPuntoDecimal(const QString& text)
{
    const QString decimal = QLocale().decimalPoint();
    QString result = text;
    // An empty separator has to stop here: replacing an empty text would insert a "." around every
    // character.
    if (decimal.isEmpty() || decimal == u".")
        return result;
    return result.replace(decimal, QStringLiteral("."));
}

QString strCodificaURL(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    // Room for the worst case, in which each character becomes "%" and two digits.
    result.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        int byte = CodePage::charToWindows1252(ch);
        if (byte < 0) {
            // One "?" per character, as the system's conversion gives, also for a surrogate pair.
            byte = '?';
            // Skips the low half of the pair, so that one emoji gives a single "%3F" and not two.
            if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (plain) {
            result += QChar(static_cast<char16_t>(byte));
        } else {
            result += u'%';
            // The high four bits come first: "ñ" is byte 0xF1 and gives "%F1", a space gives
            // "%20".
            result += QLatin1Char(hex[byte >> 4]);
            result += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return result;
}

QString strQuitaCaracteresFichero(QString& text)
{
    static const QString forbidden = QStringLiteral("\\/*?\"<>|:");
    // This changes the caller's own text; the value returned is the same cleaned text.
    text.removeIf([](QChar ch) { return forbidden.contains(ch); });
    return text;
}

namespace {

// A default route on a network interface other than the loopback one, IPv4 or IPv6. Throws
// when the system's routing tables cannot be read at all.
bool systemConnected()
{
    bool readable = false;

    QFile ipv4(QStringLiteral("/proc/net/route"));
    if (ipv4.open(QIODevice::ReadOnly | QIODevice::Text)) {
        readable = true;
        ipv4.readLine(); // column headings
        while (!ipv4.atEnd()) {
            const QStringList fields = QString::fromLatin1(ipv4.readLine()).split(u'\t', Qt::SkipEmptyParts);
            // Lines with fewer than 8 fields are skipped, as the mask is read from fields[7]
            // below.
            if (fields.size() < 8 || fields[0].trimmed() == u"lo")
                continue;
            const bool up = fields[3].toUInt(nullptr, 16) & 0x1;
            // A default route has both destination and mask zero, so it matches every address. The
            // mask is the last field used and is trimmed in case padding or the line end follows
            // it.
            if (up && fields[1] == u"00000000" && fields[7].trimmed() == u"00000000")
                return true;
        }
    }

    QFile ipv6(QStringLiteral("/proc/net/ipv6_route"));
    if (ipv6.open(QIODevice::ReadOnly | QIODevice::Text)) {
        readable = true;
        while (!ipv6.atEnd()) {
            const QStringList fields = QString::fromLatin1(ipv6.readLine()).simplified().split(u' ');
            if (fields.size() < 10 || fields[9] == u"lo")
                continue;
            const uint flags = fields[8].toUInt(nullptr, 16);
            const bool up = flags & 0x1;
            // A reject route refuses traffic, so a default route marked this way does not count as
            // a connection.
            const bool reject = flags & 0x200;
            // The IPv6 default route has prefix length 0 and a destination of 32 hexadecimal
            // zeros.
            if (up && !reject && fields[1] == u"00" && fields[0] == QString(32, u'0'))
                return true;
        }
    }

    // One readable table is enough for an answer: if it shows no default route the result is
    // false, and the error is raised only when neither could be opened.
    if (!readable)
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Globals.blnConexionInternet"),
                       strDescripcionError(ErrorNumber::FileNotFound));
    return false;
}

ComprobadorConexion& comprobadorActual()
{
    // Being local to the function, the check is constructed on first use, so it can be installed
    // even while other static objects are being initialised.
    static ComprobadorConexion comprobador;
    return comprobador;
}

} // namespace

void setComprobadorConexion(ComprobadorConexion comprobador)
{
    comprobadorActual() = std::move(comprobador);
}

bool blnComprobarConexion()
{
    const ComprobadorConexion& comprobador = comprobadorActual();
    // An empty std::function tests false, which is how the system's check comes back after a
    // replacement.
    return comprobador ? comprobador() : systemConnected();
}

bool blnConexionInternet()
{
    try {
        return blnComprobarConexion();
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + u' ' + error.description(), Msg::Exclamation, programTitle());
        return false;
    }
}

EstadoConexion estadoConexionInternet()
{
    try {
        // Only AppError means that the state is unknown; any other exception from an installed
        // check passes through to the caller.
        return blnComprobarConexion() ? EstadoConexion::Conectado : EstadoConexion::SinConexion;
    } catch (const AppError&) {
        return EstadoConexion::Desconocido;
    }
}
