/*
 * Tests the character filter, which loads a file of code=replacement lines and then rewrites texts
 * in place. Codes are those of code page 850, and a character's code decides what happens to it:
 * it is replaced, blanked or left alone. The path of the file is a global that must be set before
 * loading; filtering afterwards uses only what was loaded. The lists of converted and invalid
 * codes show how each line was understood.
 */
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Elemento = FiltroCaracteres::Elemento;

// In code page 850, 164 is ñ, 165 is Ñ and 166 is ª. An entry with nothing after the equals sign
// marks its character as invalid, and the filter puts a blank in its place.
const QByteArray kEjemplo = "[FILTRO CARACTERES]\r\n164=n\r\n165=N\r\n166=\r\n[FIN]\r\n";

class FiltroCaracteresTest : public ::testing::Test
{
protected:
    // The path of the filter file is a global, so it is cleared before and after each test.
    void SetUp() override { ResetGlobales(); }
    void TearDown() override { ResetGlobales(); }

    // Writes the filter file, points the configuration at it and loads it.
    bool load(const QByteArray& bytes)
    {
        gstrFicheroFiltro = folder.write(QStringLiteral("filtro.ini"), bytes);
        return filtro.blnCargarFiltroCaracteres();
    }

    // Filters a copy and checks the rules that hold for each text: the argument is changed in
    // place, the same text is returned, and the length stays the same.
    QString filter(const QString& text) const
    {
        // Built from the raw characters, this is a separate copy. The plain assignment below
        // shares its data with the original, so the pair shows whether the filter detaches before
        // it writes.
        const QString before(text.constData(), text.size());
        QString copy = text;
        const QString result = filtro.strFiltrarCaracteres(copy);
        EXPECT_EQ(result, copy) << "the caller's text holds the result";
        EXPECT_EQ(text, before) << "a text sharing the caller's is left as it was";
        EXPECT_EQ(result.size(), text.size());
        return result;
    }

    TempFolder folder;
    FiltroCaracteres filtro;
};

TEST_F(FiltroCaracteresTest, ExampleFile)
{
    ASSERT_TRUE(load(kEjemplo));
    // Only codes with a replacement are listed; 166 has none and appears just among the invalid
    // ones.
    EXPECT_EQ(filtro.cboCaracteres(), (QList<Elemento>{{QStringLiteral("'164'"), 'n'}, {QStringLiteral("'165'"), 'N'}}));
    // Slashes on both sides of a code let it be found whole, so 16 is not taken for part of 164.
    EXPECT_EQ(filtro.lblConversion(), QStringLiteral("/164/165/"));
    EXPECT_EQ(filtro.lblInvalidos(), QStringLiteral("/166/"));

    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"Año", u"Ano"},   {u"NIÑO", u"NINO"}, {u"1ª", u"1 "},           {u"Peña Ñu", u"Pena Nu"},
                 {u"", u""},         {u"Calle Mayor 1", u"Calle Mayor 1"},    {u"º€á", u"º€á"},
                 {u"\u0416", u"\u0416"}};
    for (const auto& c : cases)
        EXPECT_EQ(filter(QString::fromUtf16(c.in)), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST_F(FiltroCaracteresTest, LineEndsAndLastLineWithoutEnd)
{
    // The line ends are LF, CR and CRLF in turn. The last file has neither a closing section nor
    // an end to its last line, and the entry for 166 must still count.
    for (const QByteArray& bytes : {QByteArray("[FILTRO CARACTERES]\n164=n\n165=N\n166=\n[FIN]\n"),
                                    QByteArray("[FILTRO CARACTERES]\r164=n\r165=N\r166=\r[FIN]\r"),
                                    QByteArray("[FILTRO CARACTERES]\r\n164=n\r\n165=N\r\n166=")}) {
        FiltroCaracteres fresh;
        gstrFicheroFiltro = folder.write(QStringLiteral("filtro.ini"), bytes);
        ASSERT_TRUE(fresh.blnCargarFiltroCaracteres());
        EXPECT_EQ(fresh.lblConversion(), QStringLiteral("/164/165/"));
        EXPECT_EQ(fresh.lblInvalidos(), QStringLiteral("/166/"));
        QString text = QStringLiteral("Año 1ª");
        EXPECT_EQ(fresh.strFiltrarCaracteres(text), QStringLiteral("Ano 1 "));
    }
}

TEST_F(FiltroCaracteresTest, EntryLines)
{
    ASSERT_TRUE(load("[Filtro Caracteres]\r\n"
                     "065=a\r\n"   // leading zeros: code 65
                     "164= nx\r\n" // trimmed, first character
                     "160=  \r\n"  // only blanks: invalid
                     "sin igual\r\n"
                     "130=\xE9\r\n" // Windows-1252 substitute
                     "[FIN]\r\n"
                     "161=i\r\n"));
    // The line without an equals sign becomes code 0 with its own first letter as the replacement.
    // The entry for 161 stands after the closing section and is not read.
    EXPECT_EQ(filtro.cboCaracteres(),
              (QList<Elemento>{{QStringLiteral("'65'"), 'a'}, {QStringLiteral("'164'"), 'n'},
                               {QStringLiteral("'0'"), 's'}, {QStringLiteral("'130'"), 0xE9}}));
    EXPECT_EQ(filtro.lblConversion(), QStringLiteral("/65/164/0/130/"));
    EXPECT_EQ(filtro.lblInvalidos(), QStringLiteral("/160/"));
    // By code: A is 65 and gives a, ñ gives n, á is 160 and turns blank, é is 130 and is replaced
    // by itself, and í is 161, which has no entry.
    EXPECT_EQ(filter(QStringLiteral("Añá-éí")), QStringLiteral("an -éí"));
    EXPECT_EQ(filter(QString(QChar(0))), QStringLiteral("s"));
}

TEST_F(FiltroCaracteresTest, SameCodeTwiceAndBothKinds)
{
    // A replacement wins over an invalid mark for the same code, and the first replacement wins
    // over later ones: ñ becomes x, though its blank entry comes first and y comes last. The
    // heading is also accepted without brackets.
    ASSERT_TRUE(load("FILTRO CARACTERES\n164=\n164=x\n164=y\n165=\n"));
    EXPECT_EQ(filtro.lblConversion(), QStringLiteral("/164/164/"));
    EXPECT_EQ(filtro.lblInvalidos(), QStringLiteral("/164/165/"));
    EXPECT_EQ(filter(QStringLiteral("ñÑ")), QStringLiteral("x "));
}

TEST_F(FiltroCaracteresTest, CodesThatNoCharacterHas)
{
    // Codes with a fraction, below 0 or above 255 are kept in the list but match no character, so
    // the text passes unchanged.
    ASSERT_TRUE(load("FILTRO CARACTERES\n1.5=a\n-164=b\n300=c\n99999999999999999999=d\n1E999=e\n"));
    EXPECT_EQ(filtro.cboCaracteres().size(), 5);
    EXPECT_EQ(filter(QStringLiteral("ñaz")), QStringLiteral("ñaz"));
}

TEST_F(FiltroCaracteresTest, QuestionMarkCodeCoversCharactersCodePage850Lacks)
{
    // Characters that the code page lacks are given the code of the question mark, 63, so this
    // entry replaces them as well.
    ASSERT_TRUE(load("FILTRO CARACTERES\n063=_\n"));
    EXPECT_EQ(filter(QStringLiteral("a?\u20AC\u0416")), QStringLiteral("a___"));
    // This character takes two UTF-16 units, and each is replaced on its own, which keeps the
    // length the same.
    EXPECT_EQ(filter(QStringLiteral("x\U0001F600")), QStringLiteral("x__"));
}

TEST_F(FiltroCaracteresTest, MissingFile)
{
    gstrFicheroFiltro = folder.path(QStringLiteral("no-existe.ini"));
    EXPECT_FALSE(filtro.blnCargarFiltroCaracteres());
    EXPECT_EQ(filter(QStringLiteral("Año 1ª")), QStringLiteral("Año 1ª"));

    gstrFicheroFiltro.clear();
    EXPECT_FALSE(filtro.blnCargarFiltroCaracteres());
    EXPECT_TRUE(filtro.cboCaracteres().isEmpty());

    // A folder is not accepted as a filter file either.
    gstrFicheroFiltro = folder.path();
    EXPECT_FALSE(filtro.blnCargarFiltroCaracteres());
}

TEST_F(FiltroCaracteresTest, MissingFileLeavesWhatWasLoaded)
{
    ASSERT_TRUE(load(kEjemplo));
    const QString path = gstrFicheroFiltro;
    gstrFicheroFiltro = folder.path(QStringLiteral("otro.ini"));
    // A missing file is noticed before the old entries are dropped, so the failed load leaves the
    // earlier filter working.
    EXPECT_FALSE(filtro.blnCargarFiltroCaracteres());
    EXPECT_EQ(filtro.lblConversion(), QStringLiteral("/164/165/"));
    gstrFicheroFiltro = path;
    EXPECT_EQ(filter(QStringLiteral("Año")), QStringLiteral("Ano"));
}

// The file is looked for when the filter loads, not for every text: a filter loaded keeps
// applying when its file goes, and a fresh one loaded without the file filters nothing.
TEST_F(FiltroCaracteresTest, FileRemovedAfterLoadingKeepsTheLoadedFilter)
{
    ASSERT_TRUE(load(kEjemplo));
    ASSERT_TRUE(QFile::remove(gstrFicheroFiltro));
    EXPECT_EQ(filter(QStringLiteral("Año")), QStringLiteral("Ano"));
    FiltroCaracteres fresh;
    EXPECT_FALSE(fresh.blnCargarFiltroCaracteres());
    QString text = QStringLiteral("Año");
    EXPECT_EQ(fresh.strFiltrarCaracteres(text), QStringLiteral("Año"));
}

TEST_F(FiltroCaracteresTest, FilesWithoutEntries)
{
    // A file that can be read but has no entries in its section still loads with success. The
    // single slash in both lists is their empty form, and texts pass unchanged.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("[OTRA COSA]\r\n164=n\r\n"), QByteArray("[FILTRO CARACTERES]"),
                                    QByteArray("[FILTRO CARACTERES]\r\n"), QByteArray("[FILTRO CARACTERES]\r\n[FIN]\r\n164=n\r\n")}) {
        FiltroCaracteres fresh;
        gstrFicheroFiltro = folder.write(QStringLiteral("filtro.ini"), bytes);
        EXPECT_TRUE(fresh.blnCargarFiltroCaracteres()) << bytes.toStdString();
        EXPECT_TRUE(fresh.cboCaracteres().isEmpty());
        EXPECT_EQ(fresh.lblConversion(), QStringLiteral("/"));
        EXPECT_EQ(fresh.lblInvalidos(), QStringLiteral("/"));
        QString text = QStringLiteral("Año");
        EXPECT_EQ(fresh.strFiltrarCaracteres(text), QStringLiteral("Año"));
    }
}

TEST_F(FiltroCaracteresTest, LoadingAgainStartsEmpty)
{
    ASSERT_TRUE(load(kEjemplo));
    // The second load replaces the first and does not add to it, so ñ is no longer converted and ª
    // now gives a.
    ASSERT_TRUE(load("[FILTRO CARACTERES]\r\n166=a\r\n"));
    EXPECT_EQ(filtro.cboCaracteres(), (QList<Elemento>{{QStringLiteral("'166'"), 'a'}}));
    EXPECT_EQ(filtro.lblConversion(), QStringLiteral("/166/"));
    EXPECT_EQ(filtro.lblInvalidos(), QStringLiteral("/"));
    EXPECT_EQ(filter(QStringLiteral("Año 1ª")), QStringLiteral("Año 1a"));
}

TEST_F(FiltroCaracteresTest, DeliveredFilterFile)
{
    // The source folder comes from the environment when the test runs. If the variable is not set,
    // the path normally leads nowhere and the test is skipped.
    QFile delivered(qEnvironmentVariable("QUELMAR_SOURCE_DIR") + QStringLiteral("/dist/filtro_caracteres.ini"));
    if (!delivered.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "source folder not known";
    ASSERT_TRUE(load(delivered.readAll()));
    EXPECT_FALSE(filtro.cboCaracteres().isEmpty());
    EXPECT_EQ(filter(QStringLiteral("ÁÉÍÓÚ áéíóú Ññ Çç ü")), QStringLiteral("AEIOU aeiou Nn Cc u"));
}

TEST_F(FiltroCaracteresTest, UnreadableFileLoadsNothingAndSaysSo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    ASSERT_TRUE(load(kEjemplo));
    // The file is still there but cannot be opened. Unlike a missing file, this empties the filter
    // loaded before, so texts then pass unchanged.
    QFile::setPermissions(gstrFicheroFiltro, QFileDevice::WriteOwner);
    EXPECT_FALSE(filtro.blnCargarFiltroCaracteres());
    EXPECT_TRUE(filtro.cboCaracteres().isEmpty());
    EXPECT_EQ(filter(QStringLiteral("Año")), QStringLiteral("Año"));
}

} // namespace
