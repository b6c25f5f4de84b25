#pragma once

#include <QByteArray>
#include <QString>

// CRC-32 of IEEE 802.3 (the value zlib computes) written as 8 lower-case hexadecimal digits,
// zero-padded: the identity of a catalogue file, remembered in the main INI file to tell whether
// the file changed. The texts are compared exactly, so the case of the digits matters.

// The CRC text of the bytes ("123456789" → "cbf43926"; no bytes → "00000000").
QString strCRC32(const QByteArray& bytes);

// The CRC text of every byte of the file, read as raw bytes in blocks. Throws AppError with the
// source "CImportacionOrdenantes.Comprobar_CRC": 53 when there is no such file, 75 when the path
// is not a file, 70 when it cannot be opened and 57 when reading it fails.
QString strCRC32Fichero(const QString& path);

// Whether the file open at the descriptor holds exactly these bytes: their number and their CRC
// text, read from its start. A file that cannot be read is not taken for them. Never raises.
bool blnDescriptorConBytes(int fd, qint64 bytes, const QString& crc);

// The CRC of bytes given in pieces, as they are written; texto() is what strCRC32 gives for all
// of them together.
class Crc32Continuo
{
public:
    Crc32Continuo();
    void anadir(const char* bytes, qint64 size);
    QString texto() const;

private:
    unsigned long m_crc;
};
