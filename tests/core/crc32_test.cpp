/*
 * Tests the CRC-32 that is worked out for a file on disk and for bytes in memory. The two are
 * checked against known values and against each other, so the reading of the file cannot alter the
 * result unseen. A file that cannot be read raises an error that carries a fixed source text.
 */
#include "core/Crc32.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Crc32Test : public ::testing::Test
{
protected:
    QString crcOf(const QByteArray& bytes) { return strCRC32Fichero(folder.write(QStringLiteral("f.ini"), bytes)); }

    // The error the file CRC raises, or a number of 0 when it raised none.
    static AppError errorOf(const QString& path)
    {
        // The leading colons pick the shared helper; without them the name would find this member,
        // which takes a path and not a function.
        return ::errorOf([&path] { strCRC32Fichero(path); });
    }

    TempFolder folder;
};

TEST_F(Crc32Test, KnownValuesInLowerCase)
{
    EXPECT_EQ(crcOf("123456789"), QStringLiteral("cbf43926"));
    EXPECT_EQ(crcOf("abc"), QStringLiteral("352441c2"));
    EXPECT_EQ(crcOf(""), QStringLiteral("00000000"));
    EXPECT_EQ(crcOf("a"), QStringLiteral("e8b7be43"));
    EXPECT_EQ(strCRC32("123456789"), QStringLiteral("cbf43926"));
    EXPECT_EQ(strCRC32(QByteArray()), QStringLiteral("00000000"));
}

TEST_F(Crc32Test, CoversTheRawBytes)
{
    // The same text with other line ends must give another CRC, so line ends are not translated on
    // reading.
    const QString lf = crcOf("[Datos]\nA=1\n");
    const QString crlf = crcOf("[Datos]\r\nA=1\r\n");
    EXPECT_NE(lf, crlf);
    EXPECT_NE(crcOf("A=1"), crcOf("A=1\r\n"));
    const QByteArray ansi = "Peña\xD1\x00\xFF";
    EXPECT_EQ(crcOf(ansi), strCRC32(ansi));
}

TEST_F(Crc32Test, FilesAroundTheBlockSize)
{
    // The sizes lie just under, at and just over 50000 and twice that; 250003 leaves 3 bytes over
    // after five such lengths.
    for (int size : {49999, 50000, 50001, 100000, 100001, 250003}) {
        QByteArray bytes(size, '\0');
        // Adding i / 13 makes one block differ from the next, so a block skipped or read twice
        // would show. For i = 26 the byte is 182 + 2 = 184.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
        const QString expected = strCRC32(bytes);
        EXPECT_EQ(crcOf(bytes), expected) << size;
        // The last byte counts too.
        bytes[size - 1] = static_cast<char>(bytes[size - 1] ^ 1);
        EXPECT_NE(crcOf(bytes), expected) << size;
    }
}

TEST_F(Crc32Test, TextIsAlwaysEightLowerCaseHexDigits)
{
    for (const QByteArray& bytes : {QByteArray("x"), QByteArray("Divisas"), QByteArray(1000, 'Z')}) {
        const QString text = crcOf(bytes);
        EXPECT_EQ(text.size(), 8);
        EXPECT_EQ(text, text.toLower());
    }
}

TEST_F(Crc32Test, MissingFileRaisesFileNotFound)
{
    const AppError error = errorOf(folder.path(QStringLiteral("nada.ini")));
    EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
    EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Comprobar_CRC"));
    EXPECT_FALSE(error.description().isEmpty());
    // An empty path is reported as a file not found.
    EXPECT_EQ(errorOf(QString()).number(), ErrorNumber::FileNotFound);
}

TEST_F(Crc32Test, FolderOrUnreadableFileRaises)
{
    const AppError folderError = errorOf(folder.path());
    EXPECT_NE(folderError.number(), 0);
    EXPECT_EQ(folderError.source(), QStringLiteral("CImportacionOrdenantes.Comprobar_CRC"));

    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    const QString locked = folder.write(QStringLiteral("locked.ini"), "abc");
    // Only the right to write is left, so the file exists but cannot be opened for reading.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const AppError error = errorOf(locked);
    EXPECT_EQ(error.number(), ErrorNumber::PermissionDenied);
    EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Comprobar_CRC"));
}

} // namespace
