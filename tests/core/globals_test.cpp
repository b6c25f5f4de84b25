/*
 * Pins down the text helpers and the connection check of core/Globals.h by comparing results with
 * literal strings. The helpers are called directly, and the SQL quoting runs from a table of cases
 * that become separately named tests. The connection tests swap in their own check through
 * setComprobadorConexion and read the messages that the scripted UI recorded, so that replacement
 * has to be undone after each test.
 */
#include "core/Globals.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct QuoteCase {
    const char* name;
    QVariant value;
    QString expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name when a test
// fails, instead of the bytes of the struct.
void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrComillasSQL : public ::testing::TestWithParam<QuoteCase>
{
};

TEST_P(StrComillasSQL, QuotesTheValue)
{
    // For " O'Neil|Hijos " the outer spaces go, the apostrophe is doubled, the bar becomes a slash
    // and quotes are put around the result: 'O''Neil/Hijos'. Null, empty and blank values all end
    // as ''.
    EXPECT_EQ(strComillasSQL(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrComillasSQL,
    ::testing::Values(QuoteCase{"Null", QVariant(), QStringLiteral("''")},
                      QuoteCase{"Blanks", QVariant(QStringLiteral("   ")), QStringLiteral("''")},
                      QuoteCase{"Empty", QVariant(QString()), QStringLiteral("''")},
                      QuoteCase{"ApostropheAndBar", QVariant(QStringLiteral(" O'Neil|Hijos ")),
                                QStringLiteral("'O''Neil/Hijos'")},
                      QuoteCase{"InnerBlanksStay", QVariant(QStringLiteral(" a  b ")), QStringLiteral("'a  b'")},
                      QuoteCase{"TabsStay", QVariant(QStringLiteral("\tx")), QStringLiteral("'\tx'")},
                      QuoteCase{"NumberInLocale", QVariant(12.5), QStringLiteral("'12,5'")}),
    [](const auto& info) { return std::string(info.param.name); });

// A field cut from a fixed-width record trims as the whole text does: spaces only, and a field
// past the end of the record is null.
TEST(Globals, StrTrimOfAPartTrimsLikeTheWholeText)
{
    // Sixteen characters: the tab is at 4, the bars at 8 and 14, the X at 15. So {15, 10} is cut
    // short to "X", while {17, 3} and {40, 2} start beyond the end.
    const QString registro = QStringLiteral("AB  \tC  |     |X");
    const struct {
        qsizetype inicio;
        qsizetype longitud;
    } casos[] = {{0, 4}, {2, 5}, {4, 6}, {9, 5}, {10, 3}, {15, 10}, {17, 3}, {40, 2}};
    for (const auto& c : casos) {
        const QString esperado = strTrim(registro.mid(c.inicio, c.longitud));
        const QString obtenido = strTrim(QStringView(registro).mid(c.inicio, c.longitud));
        EXPECT_EQ(obtenido, esperado) << c.inicio << "," << c.longitud;
        // QString's == treats null and empty as equal, so nullness needs its own check.
        EXPECT_EQ(obtenido.isNull(), esperado.isNull()) << c.inicio << "," << c.longitud;
    }
    // The loop only compares the two overloads with each other; this literal also fixes what they
    // must return.
    EXPECT_EQ(strTrim(QStringView(registro).mid(4, 6)), QStringLiteral("\tC  |"));
}

TEST(Globals, StrEscapaComillasKeepsBlanksAndAddsNoApostrophes)
{
    EXPECT_EQ(strEscapaComillas(QVariant()), QString());
    EXPECT_EQ(strEscapaComillas(QStringLiteral(" a'b ")), QStringLiteral(" a''b "));
    EXPECT_EQ(strEscapaComillas(QStringLiteral("x|y")), QStringLiteral("x/y"));
}

TEST(Globals, StrRestauraComillasTakesPairsFromTheLeft)
{
    EXPECT_EQ(strRestauraComillas(QStringLiteral("O''Neil")), QStringLiteral("O'Neil"));
    // The first two apostrophes become one and the third has no partner, so two remain.
    EXPECT_EQ(strRestauraComillas(QStringLiteral("'''")), QStringLiteral("''"));
    EXPECT_EQ(strRestauraComillas(strEscapaComillas(QStringLiteral("it's"))), QStringLiteral("it's"));
}

TEST(Globals, StrPuntoDecimalReplacesOnlyTheDecimalSeparator)
{
    EXPECT_EQ(strPuntoDecimal(QStringLiteral("1234,56")), QStringLiteral("1234.56"));
    // The grouping dot stays, so text with thousands separators comes out with two dots.
    EXPECT_EQ(strPuntoDecimal(QStringLiteral("1.234,56")), QStringLiteral("1.234.56"));
}

TEST(Globals, StrCodificaURLEncodesWindows1252Bytes)
{
    // The í is the single byte ED in Windows-1252, and even the dot is escaped.
    EXPECT_EQ(strCodificaURL(QStringLiteral("C:\\Envíos\\f 1.txt")), QStringLiteral("C%3A%5CEnv%EDos%5Cf%201%2Etxt"));
    EXPECT_EQ(strCodificaURL(QStringLiteral("Ñ")), QStringLiteral("%D1"));
    EXPECT_EQ(strCodificaURL(QStringLiteral("a b")), QStringLiteral("a%20b"));
    EXPECT_EQ(strCodificaURL(QStringLiteral("-._~\n")), QStringLiteral("%2D%2E%5F%7E%0A"));
    EXPECT_EQ(strCodificaURL(QStringLiteral("€")), QStringLiteral("%80"));
    EXPECT_EQ(strCodificaURL(QString()), QString());
}

TEST(Globals, StrCodificaURLGivesOneQuestionMarkPerCharacterOutsideWindows1252)
{
    EXPECT_EQ(strCodificaURL(QStringLiteral("a\u0416b")), QStringLiteral("a%3Fb"));
    // This character takes two UTF-16 units in a QString, yet must give one %3F, not two.
    EXPECT_EQ(strCodificaURL(QStringLiteral("x\U0001F600y")), QStringLiteral("x%3Fy"));
}

TEST(Globals, StrQuitaCaracteresFicheroCleansTheCallersText)
{
    QString text = QStringLiteral("Remesa 1/2: pagos?");
    EXPECT_EQ(strQuitaCaracteresFichero(text), QStringLiteral("Remesa 12 pagos"));
    // The argument is changed in place as well as returned, so callers must pass a variable they
    // can afford to have altered.
    EXPECT_EQ(text, QStringLiteral("Remesa 12 pagos"));
    QString all = QStringLiteral("a\\/*?\"<>|:b");
    EXPECT_EQ(strQuitaCaracteresFichero(all), QStringLiteral("ab"));
}

class ConexionInternet : public ::testing::Test
{
protected:
    // The replacement check is set through a free function and would otherwise carry over into
    // later tests.
    void TearDown() override { setComprobadorConexion({}); }
    ScopedScriptedUi ui;
};

TEST_F(ConexionInternet, GivesWhatTheSystemReports)
{
    setComprobadorConexion([] { return true; });
    EXPECT_TRUE(blnConexionInternet());
    setComprobadorConexion([] { return false; });
    EXPECT_FALSE(blnConexionInternet());
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(ConexionInternet, ACheckThatCannotBeMadeWarnsAndGivesFalse)
{
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    setComprobadorConexion([]() -> bool { throw AppError(53, QStringLiteral("x"), QStringLiteral("No se encontró el archivo")); });
    EXPECT_FALSE(blnConexionInternet());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("53 No se encontró el archivo"));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
}

TEST_F(ConexionInternet, TheSystemCheckAnswersWithoutAMessage)
{
    // The result is ignored because it depends on the machine running the test.
    blnConexionInternet();
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

} // namespace
