/*
 * Checks tax identifiers, accounts, IBANs, e-mail addresses and six-character dates, and computes
 * account and IBAN check digits. The character readers at the top serve the rest: digitValue
 * counts anything but a digit as 0, so a caller that must refuse such characters tests for them
 * first. Account digits come from weighted sums modulo 11, IBAN digits from a modulo 97 remainder
 * carried from one piece of text to the next. A date is converted only after the date check
 * accepts it.
 */
#include "core/Validadores.h"

#include "core/Globals.h"
#include "core/Tools.h"

#include <array>
#include <cmath>

namespace {

constexpr char16_t kLetrasNIF[] = u"TRWAGMYFPDXBNJZSQVHLCKE";
constexpr char16_t kLetrasCIF[] = u"JABCDEFGHI";
constexpr std::array<int, 10> kPesosCuenta = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
const QString kPuntoMedio = QStringLiteral("\u00B7");

bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

int digitValue(QChar ch)
{
    return isAsciiDigit(ch) ? ch.unicode() - u'0' : 0;
}

// 10 for "A" up to 35 for "Z", either case; -1 for anything else.
int letterValue(QChar ch)
{
    const char16_t upper = (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch.unicode() - 32) : ch.unicode();
    return (upper >= u'A' && upper <= u'Z') ? upper - u'A' + 10 : -1;
}

// One check digit of a CCC from a weighted sum: 11 - (S mod 11), where 11 gives 0 and 10 gives 1.
int checkDigit(int sum)
{
    const int digit = 11 - sum % 11;
    return digit == 11 ? 0 : (digit == 10 ? 1 : digit);
}

// firstWeight + length must not exceed 10, the size of the weight table; positions past the end of
// the text add 0.
int weightedSum(QStringView text, int length, int firstWeight)
{
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        const int value = i < text.size() ? digitValue(text[i]) : 0;
        sum += value * kPesosCuenta[static_cast<std::size_t>(firstWeight + i)];
    }
    return sum;
}

// The MOD 97-10 remainder of a check number read character by character: digits give themselves,
// letters their two-digit value, anything else (blanks, dots, dashes) nothing.
// The remainder goes on from `r`, so that a check number read in parts needs no text of its own.
int remainder97(QStringView checkNumber, int r = 0)
{
    // Starting below 97, r is back below 97 after each character, so even a letter reaches at most
    // 96 * 100 + 35 = 9635 and int cannot overflow however long the text.
    for (QChar ch : checkNumber) {
        if (isAsciiDigit(ch)) {
            r = r * 10 + digitValue(ch);
        } else if (const int value = letterValue(ch); value >= 0) {
            r = r * 100 + value;
        } else {
            continue;
        }
        if (r >= 97)
            r %= 97;
    }
    return r;
}

} // namespace

bool blnValidaNIF(QString& strNIF)
{
    // Measured before trimming, so blanks count towards the 10 characters.
    if (strNIF.size() > 10)
        return false;
    strNIF = strTrim(strNIF);
    if (strNIF.isEmpty())
        return false;

    const QString number = strNIF.left(strNIF.size() - 1);
    if (!blnEsNumerico(number))
        return false;
    // Rounding and dropping the sign give a whole number of 0 or more, so the remainder is 0 to 22
    // and stays inside the letter table: 12345678 leaves 14, which is "Z".
    const double value = std::fabs(std::nearbyint(dblValorNumerico(number)));
    const auto index = static_cast<int>(std::fmod(value, 23.0));
    return strNIF.back().toUpper() == QChar(kLetrasNIF[index]);
}

bool blnValidaCIF(const QString& strCIF)
{
    const QString cif = strTrim(strCIF);
    if (cif.size() != 9)
        return false;
    for (int i = 1; i <= 7; ++i) {
        if (!isAsciiDigit(cif[i]))
            return false;
    }

    // Characters 3, 5 and 7 are added as they are; 2, 4, 6 and 8 are doubled and the digits of the
    // result added. The digits 1234567 give 12 + 14 = 26, so the control is 4 or "D". The last %
    // 10 turns 10 into 0 when the sum ends in 0.
    int a = 0;
    for (int i : {2, 4, 6})
        a += digitValue(cif[i]);
    int b = 0;
    for (int i : {1, 3, 5, 7}) {
        const int doubled = 2 * digitValue(cif[i]);
        b += doubled >= 10 ? doubled / 10 + doubled % 10 : doubled;
    }
    const int control = (10 - (a + b) % 10) % 10;

    const QChar last = cif[8];
    if (isAsciiDigit(last))
        return digitValue(last) == control;
    return last.toUpper() == QChar(kLetrasCIF[control]);
}

QString strCalculaDC(QStringView strEntidadOficina, QStringView strCuenta)
{
    // Entity and office use the last eight weights, the account all ten: "12345678" sums 231,
    // which gives 0, and "0123456789" sums 285, which gives 1.
    const int first = checkDigit(weightedSum(strEntidadOficina, 8, 2));
    const int second = checkDigit(weightedSum(strCuenta, 10, 0));
    const char16_t digitos[] = {char16_t(u'0' + first), char16_t(u'0' + second)};
    return QString(reinterpret_cast<const QChar*>(digitos), 2);
}

QString strCalculaIBAN(const QString& strCuenta, bool blnCalcular)
{
    if (blnCalcular) {
        // The account, then "ES" as 1428 and check digits 00.
        const int r = remainder97(u"142800", remainder97(strCuenta));
        // Check digits 02 to 98, written by hand: an import checks an account per order.
        const int dc = 98 - r;
        // Putting 98 - r in place of the 00 makes the whole leave remainder 1, which the check
        // below looks for. An account that leaves 0 goes on to r = 16 and gets "ES82".
        const char16_t prefijo[] = {u'E', u'S', char16_t(u'0' + dc / 10), char16_t(u'0' + dc % 10)};
        return QString(reinterpret_cast<const QChar*>(prefijo), 4);
    }
    if (strCuenta.size() < 4)
        return {};
    if (letterValue(strCuenta[0]) < 0 || letterValue(strCuenta[1]) < 0 || !blnEsNumerico(strCuenta.mid(2, 2)))
        return {};
    // The account after its first four characters, then the country letters as their two-digit
    // values and the check digits.
    const QStringView cuenta(strCuenta);
    const int r = remainder97(cuenta.left(4), remainder97(cuenta.mid(4)));
    return r == 1 ? strCuenta.left(4) : QString();
}

QString strLetraANumero(const QString& strLetra)
{
    if (strLetra.size() != 1)
        return {};
    const int value = letterValue(strLetra[0]);
    return value < 0 ? QString() : QString::number(value);
}

bool blnEsLetra(const QString& strLetra)
{
    return strLetra.size() == 1 && letterValue(strLetra[0]) >= 0;
}

QVariant strFormatoIBAN(const QVariant& vntCuenta)
{
    if (vntCuenta.isNull() || !vntCuenta.isValid())
        return QVariant();
    const QString text = strTrim(strTextoValor(vntCuenta));

    QString result = text.left(4);
    qsizetype at = 4;
    // The first four characters and seven groups of four make 32, and a last piece of two brings
    // the total to 34; the rest is cut. A 24-character IBAN ends the loop after five groups.
    for (int group = 0; group < 7 && at < text.size(); ++group, at += 4)
        result += kPuntoMedio + text.mid(at, 4);
    if (at < text.size())
        result += kPuntoMedio + text.mid(at, 2);
    return result;
}

bool blnValidaEmail(const QString& strEmail)
{
    if (strTrim(strEmail).isEmpty())
        return true;

    // With the "@" neither first nor last, the reads at its two neighbours below stay inside the
    // text.
    const qsizetype at = strEmail.indexOf(u'@');
    if (at <= 0 || at == strEmail.size() - 1 || strEmail.count(u'@') != 1)
        return false;
    if (!strEmail.contains(u'.'))
        return false;
    if (strEmail.front() == u'.' || strEmail.back() == u'.' || strEmail[at - 1] == u'.' || strEmail[at + 1] == u'.')
        return false;
    for (QChar forbidden : {u'*', u'/', u'\\', u' '}) {
        if (strEmail.contains(forbidden))
            return false;
    }
    return true;
}

bool blnValidaFechaDDMMAA(const QString& strFecha)
{
    if (strFecha.size() != 6)
        return false;
    const QString dayText = strFecha.mid(0, 2);
    const QString monthText = strFecha.mid(2, 2);
    const QString yearText = strFecha.mid(4, 2);
    if (!blnEsNumerico(dayText) || !blnEsNumerico(monthText) || !blnEsNumerico(yearText))
        return false;
    const double day = dblValorInicial(dayText);
    const double month = dblValorInicial(monthText);
    const double year = dblValorInicial(yearText);

    if (month <= 0 || month > 12 || month != std::floor(month))
        return false;

    // February is tested by the distance to 1972, a multiple of 4. Every fourth year is enough
    // because two-digit years stand for 1930 to 2029, where 2000 is a leap year too.
    double days = 31;
    const int m = static_cast<int>(month);
    if (m == 4 || m == 6 || m == 9 || m == 11)
        days = 30;
    else if (m == 2)
        days = std::fmod(std::nearbyint(year) - 1972, 4.0) == 0 ? 29 : 28;
    return day >= 1 && day <= days;
}

// Expects 0 to 99 and does not check it.
int intAnioCompleto(int intAnioDosCifras)
{
    return intAnioDosCifras < 30 ? 2000 + intAnioDosCifras : 1900 + intAnioDosCifras;
}

QDate fecFechaDDMMAA(const QString& strFecha)
{
    if (!blnValidaFechaDDMMAA(strFecha))
        return {};
    return QDate(intAnioCompleto(strFecha.mid(4, 2).toInt()), strFecha.mid(2, 2).toInt(), strFecha.left(2).toInt());
}
