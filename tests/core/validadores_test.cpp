/*
 * Checks the functions that validate Spanish tax numbers, bank accounts, IBANs, e-mail addresses
 * and dates against tables of inputs and expected answers. Table texts are UTF-16 literals that
 * q() turns into QString for the call and s() turns into std::string for the failure message. The
 * IBAN function has two modes, chosen by its second argument: true computes the prefix for an
 * account, false verifies a complete IBAN. The tests share no state and can run in any order.
 */
#include "core/Validadores.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char16_t* text;
    bool valid;
};

// Reads up to the terminating zero, so the literal must not contain one; an empty literal gives an
// empty QString.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

std::string s(const QString& text)
{
    return text.toStdString();
}

// The letter is chosen by the number modulo 23: 12345678 leaves 14, which is Z, and 1 leaves 1,
// which is R. "13,5Z" passes because 13.5 rounds to 14, while 12.5 rounds to 12, which is N.
TEST(Validadores, NIF)
{
    const TextCase cases[] = {
        {u"12345678Z", true},   {u"12345678z", true},  {u"00000000T", true},   {u"99999999R", true},
        {u"71234567W", true},   {u"1R", true},         {u" 12345678Z", true},  {u"12345678Z ", true},
        {u"12345678A", false},  {u"X1234567L", false}, {u"Y1234567X", false},  {u"Z", false},
        {u"", false},           {u"          ", false}, {u"1234567AZ", false}, {u"\t12345678Z", false},
        {u"12345678Ñ", false},  {u"12345678\u0416", false},
        // The number part is numeric text of the locale, rounded half to even, sign dropped.
        {u"12,5N", true},       {u"13,5Z", true},      {u"1.234S", true},      {u"-12345678Z", true},
        // More than 10 characters is refused even when trimmed it would be valid.
        {u" 12345678Z ", false}, {u"  12345678Z", false}, {u"123456789012345678901234567890Z", false},
    };
    for (const auto& c : cases) {
        // The validator trims its argument in place, so it gets a named copy, and the message
        // rebuilds the text from the table to show the spaces as they were.
        QString nif = q(c.text);
        EXPECT_EQ(blnValidaNIF(nif), c.valid) << s(q(c.text));
    }
}

// The length is judged before trimming: 11 characters are refused and left untouched, while up to
// 10 are trimmed even when the answer is false.
TEST(Validadores, NIFTrimsTheCallersTextUnlessTooLong)
{
    QString nif = QStringLiteral(" 12345678Z");
    EXPECT_TRUE(blnValidaNIF(nif));
    EXPECT_EQ(nif, QStringLiteral("12345678Z"));

    QString invalid = QStringLiteral(" 1234A ");
    EXPECT_FALSE(blnValidaNIF(invalid));
    EXPECT_EQ(invalid, QStringLiteral("1234A"));

    QString tooLong = QStringLiteral(" 12345678Z ");
    EXPECT_FALSE(blnValidaNIF(tooLong));
    EXPECT_EQ(tooLong, QStringLiteral(" 12345678Z "));
}

// The control character may be a digit or its letter. For B1234567 the doubled odd places give
// 2+6+1+5 and the even ones 2+4+6, in total 26; 4 is missing to the next ten, so both 4 and D
// pass. A total ending in 0, as for A0801190, takes 0 or J. Unlike the NIF, an 11-character text
// with outer spaces is accepted.
TEST(Validadores, CIF)
{
    const TextCase cases[] = {
        {u"B12345674", true},   {u"B1234567D", true},   {u"b1234567d", true},  {u"A58818501", true},
        {u"A5881850A", true},   {u"Q2826000H", true},   {u"Q28260008", true},  {u"P0800000B", true},
        {u"A08011900", true},   {u"A0801190J", true},   {u" B12345674 ", true}, {u"912345674", true},
        {u"B12345675", false},  {u"B1234567E", false},  {u"", false},          {u"B1234567", false},
        {u"B123456745", false}, {u"BX2345674", false},  {u"B 12345674", false}, {u"\tB12345674", false},
        {u"B1234567\u0416", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blnValidaCIF(q(c.text)), c.valid) << s(q(c.text));
}

// The first digit covers bank and branch, the second the account, each from a weighted sum modulo
// 11 taken from 11. 12345678 sums to 231, remainder 0, and the resulting 11 is written 0;
// 0123456789 sums to 285, remainder 10, which gives 1. Hence "01".
TEST(Validadores, CheckDigitsOfSpanishAccounts)
{
    const struct {
        const char16_t* entidadOficina;
        const char16_t* cuenta;
        const char16_t* dc;
    } cases[] = {
        {u"12345678", u"0123456789", u"01"}, {u"21000418", u"0200051332", u"45"},
        {u"21000813", u"0123456789", u"61"}, {u"00491500", u"1234567892", u"05"},
        {u"00492352", u"2414205416", u"08"}, {u"", u"", u"00"},
        // Missing positions and letters count 0; only 8 and 10 characters are read.
        {u"1234", u"01234", u"21"},          {u"1234AAAA", u"01234ZZZZZ", u"21"},
        {u"12340000", u"0123400000", u"21"}, {u"12345678999", u"0123456789999", u"01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strCalculaDC(q(c.entidadOficina), q(c.cuenta)), q(c.dc)) << s(q(c.entidadOficina)) << " " << s(q(c.cuenta));
}

TEST(Validadores, IBANComputeMode)
{
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("12345678010123456789"), true), QStringLiteral("ES58"));
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("21000418450200051332"), true), QStringLiteral("ES91"));
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("00492352082414205416"), true), QStringLiteral("ES10"));
    // 98 minus the remainder is 5 here, and it must be padded to two digits to keep the prefix at
    // four characters.
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("10000000000000000011"), true), QStringLiteral("ES05")); // a leading zero
    // With no account only the country and 00 remain, which read as 142800. That leaves 16 modulo
    // 97, and 98 - 16 = 82.
    EXPECT_EQ(strCalculaIBAN(QString(), true), QStringLiteral("ES82"));
    // Nothing fixes a start for a text that begins with a separator: it is passed over.
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("-12345678010123456789"), true), QStringLiteral("ES58"));
}

TEST(Validadores, IBANCheckModeAcceptsRealIBANs)
{
    for (const char16_t* iban :
         {u"ES9121000418450200051332", u"ES7921000813610123456789", u"ES6000491500051234567892",
          u"ES1000492352082414205416", u"DE89370400440532013000", u"FR1420041010050500013M02606",
          u"GB29NWBK60161331926819", u"GB82WEST12345698765432", u"NL91ABNA0417164300",
          u"IT60X0542811101000000123456", u"BE68539007547034", u"CH9300762011623852957",
          u"AT611904300234573201", u"PT50000201231234567890154", u"NO9386011117947",
          u"SA0380000000608010167519", u"MT84MALT011000012345MTLCAST001S",
          u"LC55HEMM000100010012001200023015"}) {
        const QString text = q(iban);
        // Success is reported by returning the first four characters of the text, failure by an
        // empty string.
        EXPECT_EQ(strCalculaIBAN(text, false), text.left(4)) << s(text);
        // Any single changed digit is caught.
        for (qsizetype i = 2; i < text.size(); ++i) {
            if (!text[i].isDigit())
                continue;
            QString changed = text;
            // Moves to the next digit, with 9 wrapping to 0, so the text always differs from the
            // original.
            changed[i] = QChar(u'0' + (text[i].unicode() - u'0' + 1) % 10);
            EXPECT_EQ(strCalculaIBAN(changed, false), QString()) << s(changed);
        }
    }
}

// The prefix comes back as typed, so "es58" stays in lower case. Spaces and hyphens between groups
// are skipped, but the text must begin with two letters from A to Z and two digits.
TEST(Validadores, IBANCheckModeCases)
{
    const struct {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {
        {u"ES5812345678010123456789", u"ES58"},
        {u"es5812345678010123456789", u"es58"},
        {u"ES58 1234 5678 0101 2345 6789", u"ES58"},
        {u"ES5812345678010123456788", u""},
        {u"GB82WEST12345698765432", u"GB82"},
        {u"GB82WEST12345698765433", u""},
        {u"", u""},
        {u"ES5", u""},
        {u"E", u""},
        {u"1S5812345678010123456789", u""},
        {u"ÑS5812345678010123456789", u""},
        {u"ESX812345678010123456789", u""},
        {u"ES58-1234-5678-0101-2345-6789", u"ES58"},
        {u"ES58.", u""},
        {u"\u0416\u0416", u""},
        {u"ES58\u04161234", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strCalculaIBAN(q(c.text), false), q(c.result)) << s(q(c.text));
}

TEST(Validadores, IBANCheckModeOnTextBeginningWithASeparator)
{
    // The account part may begin with anything; nothing breaks and a wrong number stays wrong.
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("ES58 -12345678010123456789"), false), QStringLiteral("ES58"));
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("ES00***"), false), QString());
    EXPECT_EQ(strCalculaIBAN(QStringLiteral("ES") + QString(198, u'9'), false), QString());
}

// A to Z stand for 10 to 35 whatever their case; anything other than exactly one such letter gives
// an empty string.
TEST(Validadores, LettersAndTheirValues)
{
    EXPECT_EQ(strLetraANumero(QStringLiteral("a")), QStringLiteral("10"));
    EXPECT_EQ(strLetraANumero(QStringLiteral("A")), QStringLiteral("10"));
    EXPECT_EQ(strLetraANumero(QStringLiteral("Z")), QStringLiteral("35"));
    EXPECT_EQ(strLetraANumero(QStringLiteral("Ñ")), QString());
    EXPECT_EQ(strLetraANumero(QStringLiteral("AB")), QString());
    EXPECT_EQ(strLetraANumero(QStringLiteral("1")), QString());
    EXPECT_EQ(strLetraANumero(QString()), QString());
    EXPECT_TRUE(blnEsLetra(QStringLiteral("z")));
    EXPECT_FALSE(blnEsLetra(QStringLiteral("é")));
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they expose a range that is one
    // too wide.
    EXPECT_FALSE(blnEsLetra(QStringLiteral("@")));
    EXPECT_FALSE(blnEsLetra(QStringLiteral("[")));
    EXPECT_FALSE(blnEsLetra(QString()));
}

TEST(Validadores, IBANDisplayGroups)
{
    // A null value stays null, whereas an empty text, checked further down, stays empty but not
    // null.
    EXPECT_TRUE(strFormatoIBAN(QVariant()).isNull());
    EXPECT_EQ(strFormatoIBAN(QStringLiteral("ES5812345678010123456789")).toString(),
              QStringLiteral("ES58·1234·5678·0101·2345·6789"));
    EXPECT_EQ(strFormatoIBAN(QStringLiteral(" 12345678010123456789 ")).toString(),
              QStringLiteral("1234·5678·0101·2345·6789"));
    EXPECT_EQ(strFormatoIBAN(QStringLiteral("ES5")).toString(), QStringLiteral("ES5"));
    EXPECT_EQ(strFormatoIBAN(QString()).toString(), QString());
    EXPECT_FALSE(strFormatoIBAN(QString()).isNull());
    EXPECT_EQ(strFormatoIBAN(QStringLiteral("ABCDE")).toString(), QStringLiteral("ABCD·E"));
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    const QString shown = strFormatoIBAN(forty).toString();
    EXPECT_EQ(QString(shown).remove(u'·'), forty.left(34));
    // Only 34 characters are kept: eight full groups and a last one of two, hence eight separators
    // and the ending "23".
    EXPECT_EQ(shown.count(u'·'), 8);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("·23")));
}

// Blank text passes, yet a real address is not trimmed and fails with an outer space. The required
// dot may stand anywhere, so "ana.gil@banco" passes and "ana@bancoes" does not, but no dot may
// touch the @ or either end.
TEST(Validadores, Email)
{
    const TextCase cases[] = {
        {u"ana@banco.es", true},  {u"ana.gil@banco", true}, {u"", true},           {u"   ", true},
        {u"a@b.c", true},         {u"ana..gil@x.es", true}, {u"ñu@correo.es", true},
        {u"ana@bancoes", false},  {u"@banco.es", false},    {u"ana@", false},      {u"ana.es@", false},
        {u".ana@banco.es", false}, {u"ana@banco.es.", false}, {u"ana.@banco.es", false},
        {u"ana@.banco.es", false}, {u"ana@b@anco.es", false}, {u"ana gil@banco.es", false},
        {u"ana/gil@banco.es", false}, {u"ana*@banco.es", false}, {u"ana\\@banco.es", false},
        {u" ana@banco.es", false}, {u"ana@banco.es ", false}, {u"anagil", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blnValidaEmail(q(c.text)), c.valid) << s(q(c.text));
}

// 290200 is valid because year 00 counts as a leap year, as 2000 was and 1900 was not. A space may
// replace one digit of the day or month, as in " 10100" or "1 0100", but a sign or a tab may not.
TEST(Validadores, DateDDMMYY)
{
    const TextCase cases[] = {
        {u"290200", true},  {u"290204", true},  {u"290201", false}, {u"310400", false},
        {u"311299", true},  {u"000100", false}, {u"011300", false}, {u"01012", false},
        {u"", false},       {u"0101000", false}, {u"300496", true}, {u"290296", true},
        {u"290297", false}, {u"280297", true},  {u"320100", false}, {u"010000", false},
        {u" 10100", true},  {u"1 0100", true},  {u"01 100", true},  {u"AA0100", false},
        {u"01AB00", false}, {u"0101XX", false}, {u"-10100", false}, {u"01-100", false},
        {u"\t10100", false}, {u"0101\u04160", false}, {u"      ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blnValidaFechaDDMMAA(q(c.text)), c.valid) << s(q(c.text));
}

} // namespace
