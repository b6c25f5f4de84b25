#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const QString text = CodePage::fromWindows1252(all);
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
    CodePage::toWindows1252(QStringLiteral("Peña"), '?', &lossless);
    EXPECT_TRUE(lossless);
}

TEST(CodePage, WritersAppendAndReadersTakeASliceOfTheBuffer)
{
    QByteArray buffer("ab\r\n");
    bool lossless = true;
    CodePage::appendWindows1252(buffer, u"\u20AC\u00F1\u0416", ' ', &lossless);
    EXPECT_EQ(buffer, QByteArray("ab\r\n\x80\xF1 "));
    EXPECT_FALSE(lossless);

    const QByteArray line("xx\x80\xF1yy");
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
