/*
 * Checks helpers that read numbers from text, classify digits and order types, and measure files.
 * The readers differ in what they accept: some want the whole text to be a number in Spanish form,
 * with a comma for decimals and points for grouping, while dblValorInicial reads as far as it can.
 * Text that cannot be read gives 0 and no error; a file that cannot be measured raises an
 * AppError.
 */
#include "core/Tools.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* name;
    QVariant value;
    double expected;
};

// gtest finds this by argument type and prints the case's name instead of the struct's raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<NumberCase>& info)
{
    return info.param.name;
}

QVariant text(const char16_t* s)
{
    return QVariant(QString::fromUtf16(s));
}

const QString kComa = QStringLiteral(",");

class VntConvertirNumero : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(VntConvertirNumero, ReadsTheNumberWithTheLocaleSeparator)
{
    EXPECT_DOUBLE_EQ(vntConvertirNumero(GetParam().value, kComa), GetParam().expected);
}

// Points group and the comma separates decimals, so 1.234,5 is 1234.5. Blanks around the number
// are ignored but a tab is not, and D serves as an exponent mark like E: 2d2 is 2 x 100 = 200. A
// second comma or a value too large for a double gives 0.
INSTANTIATE_TEST_SUITE_P(
    Spanish, VntConvertirNumero,
    ::testing::Values(NumberCase{"Fraction", text(u"12,50"), 12.5},
                      NumberCase{"Negative", text(u"-12,50"), -12.5},
                      NumberCase{"NegativeFractionOnly", text(u"-,5"), -0.5},
                      NumberCase{"FractionOnly", text(u",5"), 0.5},
                      NumberCase{"EmptyFraction", text(u"12,"), 12.0},
                      NumberCase{"Blanks", text(u" 7 "), 7.0},
                      NumberCase{"Empty", text(u""), 0.0},
                      NumberCase{"AllBlank", text(u"   "), 0.0},
                      NumberCase{"Letters", text(u"abc"), 0.0},
                      NumberCase{"LoneSeparator", text(u","), 0.0},
                      NumberCase{"Null", QVariant(), 0.0},
                      NumberCase{"Number", QVariant(12.5), 12.5},
                      NumberCase{"Grouped", text(u"1.234,5"), 1234.5},
                      NumberCase{"TwoSeparators", text(u"1,2,3"), 0.0},
                      NumberCase{"Tab", text(u"\t7"), 0.0},
                      NumberCase{"Exponent", text(u"1E3"), 1000.0},
                      NumberCase{"ExponentD", text(u"2d2"), 200.0},
                      NumberCase{"Huge", text(u"1E999"), 0.0}),
    caseName);

class VntParteEntera : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(VntParteEntera, ReadsTheWholePartAsWritten)
{
    EXPECT_DOUBLE_EQ(vntParteEntera(GetParam().value, kComa), GetParam().expected);
}

// The decimals are cut, not rounded or floored: 12,99 gives 12 and -3,7 gives -3. A whole part
// with a letter in it counts as 0, not as its leading digits.
INSTANTIATE_TEST_SUITE_P(
    Spanish, VntParteEntera,
    ::testing::Values(NumberCase{"NoRounding", text(u"12,99"), 12.0},
                      NumberCase{"Negative", text(u"-3,7"), -3.0},
                      NumberCase{"Whole", text(u"7"), 7.0},
                      NumberCase{"Empty", text(u""), 0.0},
                      NumberCase{"Null", QVariant(), 0.0},
                      NumberCase{"Letters", text(u"12a"), 0.0},
                      NumberCase{"LoneSeparator", text(u","), 0.0},
                      NumberCase{"NothingBefore", text(u",5"), 0.0},
                      NumberCase{"SignBefore", text(u"-,5"), 0.0}),
    caseName);

TEST(Tools, VntConvertirNumeroUsesTheGivenSeparator)
{
    // "." is the Spanish thousands separator; read as decimal separator it splits the text.
    EXPECT_DOUBLE_EQ(vntConvertirNumero(QStringLiteral("12.5"), QStringLiteral(".")), 12.5);
    // With the comma as separator the point is dropped as grouping, even with one digit after it.
    EXPECT_DOUBLE_EQ(vntConvertirNumero(QStringLiteral("12.5"), kComa), 125.0);
}

TEST(Tools, NumericText)
{
    for (const char16_t* yes : {u"1", u" -1 ", u"+1,5", u"1.234", u"1.234,5", u",5", u"1,", u"1e5", u"1E-5", u"1D+2"})
        EXPECT_TRUE(blnEsNumerico(QString::fromUtf16(yes))) << QString::fromUtf16(yes).toStdString();
    // Points may stand only among the digits before the comma, so .5 and 1,5.3 fail though 1.234,5
    // passes. Digits of other scripts are refused too.
    for (const char16_t* no : {u"", u"   ", u"-", u",", u"1,2,3", u"a", u"1e", u"1 2", u"--1", u".5", u"1,5.3", u"\t1", u"١", u" B1234567", u"E5", u"x1,5"})
        EXPECT_FALSE(blnEsNumerico(QString::fromUtf16(no))) << QString::fromUtf16(no).toStdString();
    EXPECT_FALSE(blnEsNumerico(QStringLiteral("1e400"))); // does not fit a double
    EXPECT_DOUBLE_EQ(dblValorNumerico(QStringLiteral(" 1.234,5 ")), 1234.5);
    EXPECT_DOUBLE_EQ(dblValorNumerico(QStringLiteral("+1,5E+2")), 150.0);
    EXPECT_DOUBLE_EQ(dblValorNumerico(QStringLiteral("-0,1")), -0.1);
    EXPECT_DOUBLE_EQ(dblValorNumerico(QStringLiteral("x")), 0.0);
}

TEST(Tools, LeadingNumberValue)
{
    // Here the point is the decimal mark and the comma ends the number: 1,5 gives 1. Blanks are
    // skipped even between digits, so "1 2" is 12, and an exponent without digits is left out:
    // 2E+x gives 2.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {{u"065=", 65}, {u"1 2", 12}, {u"A", 0}, {u"", 0}, {u"  -5x", -5}, {u"1.5.3", 1.5},
                 {u"1,5", 1}, {u".5", 0.5}, {u"1e2=", 100}, {u"2E", 2}, {u"2E+x", 2}, {u"- 3", -3},
                 {u"+", 0}, {u"1E999", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dblValorInicial(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(Tools, StrSeparadorMiles)
{
    EXPECT_EQ(strSeparadorMiles(), QStringLiteral("."));
}

TEST(Tools, DigitsAndOrderTypes)
{
    EXPECT_FALSE(blnEsDigito(47));
    EXPECT_TRUE(blnEsDigito(48));
    EXPECT_TRUE(blnEsDigito(57));
    EXPECT_FALSE(blnEsDigito(58));
    // The two digit checks part ways on empty text: blnSoloDigitos accepts it, blnTodoDigitos does
    // not.
    EXPECT_TRUE(blnSoloDigitos(QString()));
    EXPECT_TRUE(blnSoloDigitos(QStringLiteral("0123")));
    EXPECT_FALSE(blnSoloDigitos(QStringLiteral("12 3")));
    EXPECT_FALSE(blnTodoDigitos(QString()));
    EXPECT_TRUE(blnTodoDigitos(QStringLiteral("0123")));
    EXPECT_FALSE(blnTodoDigitos(QStringLiteral("12a")));
    EXPECT_FALSE(blnSoloDigitos(QStringLiteral("12a")));
    EXPECT_FALSE(blnSoloDigitos(QStringLiteral("１２")));
    EXPECT_EQ(strTipoOrden(QStringLiteral("1")), QStringLiteral("TRANSFERENCIA"));
    EXPECT_EQ(strTipoOrden(QStringLiteral("2")), QStringLiteral("CHEQUE"));
    for (const char16_t* other : {u"3", u"", u" 1", u"01"})
        EXPECT_EQ(strTipoOrden(QString::fromUtf16(other)), QString());
}

TEST(Tools, LngTamanoFichero)
{
    TempFolder folder;
    // The size is in bytes, line end included: 5 digits plus CR and LF make 7.
    EXPECT_EQ(lngTamanoFichero(folder.write(QStringLiteral("a.txt"), "12345\r\n")), 7);
    EXPECT_EQ(lngTamanoFichero(folder.write(QStringLiteral("empty.txt"), "")), 0);
    try {
        lngTamanoFichero(folder.path(QStringLiteral("missing.txt")));
        // Without this the test would pass when nothing is thrown, as the checks below run only in
        // the handler.
        FAIL() << "no error for a missing file";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
        EXPECT_EQ(error.source(), QStringLiteral("Tools.lngTamanoFichero"));
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_THROW(lngTamanoFichero(QString()), AppError);
    EXPECT_THROW(lngTamanoFichero(folder.path()), AppError);
}

} // namespace
