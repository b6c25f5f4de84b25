/*
 * Pins down the conversions between Unicode text and the Windows-1252 and OEM 850 code pages, the
 * splitting of bytes into lines, and the detection of UTF-8 in raw bytes. Round trips over all 256
 * byte values guard the tables as a whole, and single characters fix particular entries and what
 * happens to characters a code page lacks. The detector is driven from a table of byte strings,
 * each fed to one detector whole and to a fresh one byte by byte, with the same answer required.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const QString text = CodePage::fromWindows1252(all);
    // One UTF-16 unit per byte, counting the zero byte and the five codes Windows-1252 leaves
    // unassigned, such as 0x81; dropping or merging one would shift everything after it.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(CodePage::toWindows1252(text), all);
}

TEST(CodePage, Windows1252KnownCharacters)
{
    EXPECT_EQ(CodePage::windows1252ToChar(0x80), QChar(0x20AC)); // euro sign
    EXPECT_EQ(CodePage::windows1252ToChar(0xD1), QChar(u'Ñ'));
    EXPECT_EQ(CodePage::charToWindows1252(QChar(u'í')), 0xED);
    EXPECT_EQ(CodePage::charToWindows1252(QChar(0x0416)), -1); // Cyrillic: not in the code page
}

TEST(CodePage, CharactersOutsideWindows1252AreReplacedAndReported)
{
    bool lossless = true;
    EXPECT_EQ(CodePage::toWindows1252(QStringLiteral("a\u0416b"), '?', &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    // The flag is still false from the call before, so this also checks that a lossless conversion
    // sets it back to true.
    CodePage::toWindows1252(QStringLiteral("Peña"), '?', &lossless);
    EXPECT_TRUE(lossless);
}

TEST(CodePage, WritersAppendAndReadersTakeASliceOfTheBuffer)
{
    QByteArray buffer("ab\r\n");
    bool lossless = true;
    // The bytes already in the buffer must stay; the euro and ñ add 0x80 and 0xF1, and the
    // Cyrillic letter becomes the space given as replacement.
    CodePage::appendWindows1252(buffer, u"\u20AC\u00F1\u0416", ' ', &lossless);
    EXPECT_EQ(buffer, QByteArray("ab\r\n\x80\xF1 "));
    EXPECT_FALSE(lossless);

    const QByteArray line("xx\x80\xF1yy");
    // Skipping two bytes and taking two reads just 0x80 and 0xF1; the length bounds the read, not
    // the terminating zero.
    EXPECT_EQ(CodePage::fromWindows1252(line.constData() + 2, 2), QStringLiteral("\u20AC\u00F1"));
    EXPECT_TRUE(CodePage::fromWindows1252(line.constData(), 0).isEmpty());
}

TEST(CodePage, Oem850Codes)
{
    // The codes the character filter file lists for Spanish letters.
    EXPECT_EQ(CodePage::charToOem850(QChar(u'ñ')), 164);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'Ñ')), 165);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'ª')), 166);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'º')), 167);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'á')), 160);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'Ç')), 128);
    EXPECT_EQ(CodePage::charToOem850(QChar(u'A')), 65);
    // Going from byte to character and back gives the same byte only if no two of the 256 codes
    // share a character.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(CodePage::charToOem850(CodePage::oem850ToChar(static_cast<unsigned char>(byte))), byte);
}

TEST(CodePage, Oem850BestFitForCharactersItLacks)
{
    EXPECT_EQ(CodePage::charToOem850(QChar(u'Š')), 'S');
    EXPECT_EQ(CodePage::charToOem850(QChar(0x20AC)), '?');
    EXPECT_EQ(CodePage::charToOem850(QChar(0x0085)), '?'); // a Latin-1 control the code page lacks
}

// Every kind of line end, as every reader of a whole file in memory splits it.
TEST(CodePage, LinesEndAtCrLfOrCrLfAndAnEndAtTheEndOpensNoLine)
{
    // CR LF counts as one end, but LF CR as two: in "a\n\rb" the LF closes "a", the CR closes an
    // empty line, and "b" is left as the last.
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } casos[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"\r\r\n", {"", ""}},
        {"a\rb\rc\nd\r\ne", {"a", "b", "c", "d", "e"}},
        {"a\n\rb", {"a", "", "b"}},
        {"uno\r\n\r\ndos\n", {"uno", "", "dos"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(CodePage::linesFromWindows1252(caso.bytes), caso.lines) << caso.bytes.toStdString();
}

// What a data file's bytes say about how it was written. Every case is also given one byte at a
// time, as blocks of a file may cut a character in two.
struct CasoUtf8
{
    const char* nombre;
    QByteArray bytes;
    // True needs both valid UTF-8 throughout and at least one multibyte character, so plain ASCII
    // gives false.
    bool utf8ConMultibyte;
};

class DeteccionUtf8 : public ::testing::TestWithParam<CasoUtf8> {};

TEST_P(DeteccionUtf8, TellsUtf8TextWithMultibyteCharacters)
{
    const CasoUtf8& c = GetParam();
    CodePage::Utf8Detector entero;
    entero.feed(c.bytes.constData(), c.bytes.size());
    EXPECT_EQ(entero.isUtf8WithMultibyte(), c.utf8ConMultibyte);
    CodePage::Utf8Detector porBytes;
    for (const char byte : c.bytes)
        porBytes.feed(&byte, 1);
    EXPECT_EQ(porBytes.isUtf8WithMultibyte(), c.utf8ConMultibyte);
}

// The malformed rows each break one UTF-8 rule: C0 AF spells a slash in two bytes, ED A0 80 would
// be the surrogate D800, and F4 90 80 80 would be 0x110000, one past the last code point. Literals
// are split before an A because the hex escape would otherwise swallow it as a digit.
const CasoUtf8 kCasosUtf8[] = {
    {"empty", QByteArray(), false},
    {"ascii", QByteArray("PEDRO MADRID 28001\r\n"), false},
    {"utf8_letters", QByteArray("MU\xC3\x91OZ 28001 ESPA\xC3\x91""A\r\n"), true},
    {"utf8_euro", QByteArray("\xE2\x82\xAC 100"), true},
    {"utf8_four_bytes", QByteArray("\xF0\x9F\x98\x80"), true},
    {"byte_order_mark_only", QByteArray("\xEF\xBB\xBFPEDRO"), true},
    {"windows1252_letters", QByteArray("MU\xD1OZ ESPA\xD1""A\r\n"), false},
    {"windows1252_pair_that_looks_like_utf8_then_a_lone_accent", QByteArray("\xC3\x91 y \xE9"), false},
    {"cut_at_the_end", QByteArray("MU\xC3"), false},
    {"overlong_slash", QByteArray("\xC0\xAF"), false},
    {"overlong_three_bytes", QByteArray("\xE0\x80\xAF"), false},
    {"surrogate", QByteArray("\xED\xA0\x80"), false},
    {"past_the_last_code_point", QByteArray("\xF4\x90\x80\x80"), false},
    {"continuation_without_lead", QByteArray("a\x80"), false},
};
// The row's name becomes part of the test's name, so it must be unique and hold only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, DeteccionUtf8, ::testing::ValuesIn(kCasosUtf8),
                         [](const auto& info) { return std::string(info.param.nombre); });
