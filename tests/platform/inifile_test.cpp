/*
 * Runs IniFile::read and IniFile::write on real files, each test in a temporary folder of its own.
 * The reading tests look up single values and the default given for missing ones. The writing
 * tests mostly compare the whole file byte for byte, so a lost comment, a changed line end or a
 * re-encoded letter fails them as surely as a wrong value.
 */
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
const QString kSection = QStringLiteral("Datos QMR");
}

TEST(IniFile, ReadsTrimmedValuesWithKeysInAnyCase)
{
    TempFolder folder;
    // BBDD also stands in [Otra], ahead of the wanted section, so a search that ignored sections
    // would return "otra". The wanted section is in lower case here, unlike kSection.
    const QString file = folder.write(QStringLiteral("a.ini"),
        "; comment\r\n[Otra]\r\nBBDD=otra\r\n[datos qmr]\r\n  bbdd  =   C:\\datos\\q.mdb   \r\nURL=\"http://x\"\r\n");
    EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("BBDD")), QStringLiteral("C:\\datos\\q.mdb"));
    // The quotes around the value are dropped.
    EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("url")), QStringLiteral("http://x"));
    EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("Falta"), QStringLiteral("def")), QStringLiteral("def"));
    // With no default given, a missing section reads as an empty string.
    EXPECT_EQ(IniFile::read(file, QStringLiteral("No hay"), QStringLiteral("BBDD")), QString());
    EXPECT_EQ(IniFile::read(folder.path(QStringLiteral("none.ini")), kSection, QStringLiteral("BBDD"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFile, FirstMatchWinsAndLineEndsOfEveryKindAreRead)
{
    TempFolder folder;
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // K appears twice to show that the first value is returned, and L ends the file without a
        // line end.
        const QString file = folder.write(QStringLiteral("b.ini"), "[Datos QMR]" + eol + "K=1" + eol + "K=2" + eol + "L=last");
        EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("K")), QStringLiteral("1"));
        EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("L")), QStringLiteral("last"));
    }
}

TEST(IniFile, LongValuesAreCutTo254Characters)
{
    TempFolder folder;
    const QByteArray value(300, 'x');
    const QString file = folder.write(QStringLiteral("c.ini"), "[Datos QMR]\r\nK=" + value + "\r\n");
    EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("K")).size(), 254);
}

TEST(IniFile, ReadsWindows1252Text)
{
    TempFolder folder;
    // In Windows-1252 ñ is the single byte 0xF1, which is malformed UTF-8 before a plain letter,
    // so decoding the file as UTF-8 would lose it.
    const QString file = folder.write(QStringLiteral("d.ini"), ansi(QStringLiteral("[Datos QMR]\r\nNombre=Peña Núñez\r\n")));
    EXPECT_EQ(IniFile::read(file, kSection, QStringLiteral("Nombre")), QStringLiteral("Peña Núñez"));
}

TEST(IniFile, WriteReplacesOnlyItsLineAndKeepsEverythingElse)
{
    TempFolder folder;
    const QByteArray before = ansi(QStringLiteral("; Configuración\r\n[Datos QMR]\r\nBBDD=ñ.mdb\r\nCRC=aaaa\r\nOtra=1\r\n[Más]\r\nCRC=zz\r\n"));
    const QString file = folder.write(QStringLiteral("e.ini"), before);
    // The key matches CRC in any case, but the line is rewritten with the spelling passed in,
    // "crc". The CRC under [Más] must stay as it is.
    ASSERT_TRUE(IniFile::write(file, kSection, QStringLiteral("crc"), QStringLiteral("cbf43926")));
    const QByteArray expected = ansi(QStringLiteral("; Configuración\r\n[Datos QMR]\r\nBBDD=ñ.mdb\r\ncrc=cbf43926\r\nOtra=1\r\n[Más]\r\nCRC=zz\r\n"));
    EXPECT_EQ(TempFolder::read(file), expected);
}

TEST(IniFile, WriteAddsKeyToItsSectionThenSectionThenFile)
{
    TempFolder folder;
    const QString file = folder.write(QStringLiteral("f.ini"), "[Datos QMR]\nA=1\n\n[Otra]\nB=2");
    // The new key goes after the section's last entry, before the blank line, and takes the file's
    // own "\n" line end.
    ASSERT_TRUE(IniFile::write(file, kSection, QStringLiteral("CRC Paises"), QStringLiteral("01")));
    EXPECT_EQ(TempFolder::read(file), QByteArray("[Datos QMR]\nA=1\nCRC Paises=01\n\n[Otra]\nB=2"));

    // The last line, B=2, had no line end, so one is added first; otherwise the new header would
    // run on from it.
    ASSERT_TRUE(IniFile::write(file, QStringLiteral("Nueva"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(TempFolder::read(file), QByteArray("[Datos QMR]\nA=1\nCRC Paises=01\n\n[Otra]\nB=2\n[Nueva]\nK=v\n"));

    const QString created = folder.path(QStringLiteral("nuevo.ini"));
    // A file that does not exist yet is created with "\r\n" line ends.
    ASSERT_TRUE(IniFile::write(created, kSection, QStringLiteral("CRC"), QStringLiteral("00000000")));
    EXPECT_EQ(TempFolder::read(created), QByteArray("[Datos QMR]\r\nCRC=00000000\r\n"));
    EXPECT_EQ(IniFile::read(created, kSection, QStringLiteral("CRC")), QStringLiteral("00000000"));
}

TEST(IniFile, WriteToAnUnwritablePlaceFails)
{
    TempFolder folder;
    // Missing parent folders are not created, so the write returns false.
    EXPECT_FALSE(IniFile::write(folder.path(QStringLiteral("no/such/folder/x.ini")), kSection, QStringLiteral("K"), QStringLiteral("v")));
}
