/*
 * Computes CRC-32 checksums with zlib over memory, over pieces and over open files. Every route
 * folds its bytes through update() and formats the sum through toText(), so texts from different
 * routes compare directly. Both file functions read through crcDelDescriptor(), whose empty result
 * strCRC32Fichero turns into an AppError and blnDescriptorConBytes into false.
 */
#include "core/Crc32.h"

#include "core/Tools.h"
#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBloque = 50000;

uLong update(uLong crc, const char* data, qint64 size)
{
    while (size > 0) {
        // zlib takes the length as a uInt, narrower than qint64, so a larger block is folded in
        // several steps, each continuing from the previous CRC.
        const auto chunk = static_cast<uInt>(std::min<qint64>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return crc;
}

QString toText(uLong crc)
{
    // Width 8 with "0" as fill keeps leading zeros: a CRC of 0x1a gives "0000001a".
    return QStringLiteral("%1").arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0'));
}

// The CRC of every byte of the file open at the descriptor, read from its start (the descriptor's
// own position stays where it was); none when reading fails.
std::optional<uLong> crcDelDescriptor(int fd)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray block(kBloque, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t read = ::pread(fd, block.data(), static_cast<size_t>(block.size()), offset);
        if (read < 0) {
            // An interrupted read is repeated at the same offset, since offset only moves after
            // bytes have been folded in.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (read == 0)
            return crc;
        crc = update(crc, block.constData(), read);
        offset += read;
    }
}

[[noreturn]] void fail(long number)
{
    throw AppError(number, QStringLiteral("CImportacionOrdenantes.Comprobar_CRC"), strDescripcionError(number));
}

} // namespace

QString strCRC32(const QByteArray& bytes)
{
    return toText(update(crc32(0L, Z_NULL, 0), bytes.constData(), bytes.size()));
}

Crc32Continuo::Crc32Continuo()
    : m_crc(crc32(0L, Z_NULL, 0))
{
}

void Crc32Continuo::anadir(const char* bytes, qint64 size)
{
    m_crc = update(m_crc, bytes, size);
}

QString Crc32Continuo::texto() const
{
    return toText(m_crc);
}

QString strCRC32Fichero(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        fail(ErrorNumber::FileNotFound);
    if (!info.isFile())
        fail(75);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(ErrorNumber::PermissionDenied);

    const std::optional<uLong> crc = crcDelDescriptor(file.handle());
    if (!crc)
        fail(57);
    return toText(*crc);
}

bool blnDescriptorConBytes(int fd, qint64 bytes, const QString& crc)
{
    struct stat st {};
    // The size is checked first, so a file of another length is rejected without being read.
    if (::fstat(fd, &st) != 0 || st.st_size != bytes)
        return false;
    const std::optional<uLong> suma = crcDelDescriptor(fd);
    return suma && toText(*suma) == crc;
}
