#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

// Reads the lines of a Windows-1252 (or UTF-8) file from a device in blocks, so that memory does
// not follow the file, not even for a line that never ends. CR LF, LF or CR end a line; a last
// line without an end is a line, and an end at the very end of the file opens no further line.
// Of each line the caller gets its first characters, up to a bound it chooses, and the length of
// the whole.
//
// A reader can watch its file (vigilar) and read again from a point it marked (marcar, volverA):
// what it reads is then one file from the first block to the last, or FicheroCambiado is thrown
// before any line of a block that differs is given.
class LectorLineas
{
public:
    enum class Codificacion { Windows1252, Utf8 };

    // The file changed while it was read: the file watched no longer has its fingerprint, or a
    // block read again does not hold the bytes it held.
    struct FicheroCambiado
    {
    };

    // Reads `dispositivo`, open for reading, which must outlive the reader; each line is given
    // cut at maximoCaracteres characters. A UTF-8 file loses its byte-order mark, and its lines
    // are given composed (NFC), so that a letter written as a letter and its accent takes one
    // character; a character outside the BMP counts as one character of the bound.
    LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres,
                 Codificacion codificacion = Codificacion::Windows1252);

    // Watches the file open at the device (a QFileDevice): after every block the reader reads,
    // the file must still have this fingerprint, or FicheroCambiado is thrown. The descriptor is
    // looked at, never the name: a file renamed over the name is read to its end.
    void vigilar(const platform::FileFingerprint& huella);
    // Throws FicheroCambiado when the file watched no longer has its fingerprint.
    void comprobarFichero() const;

    // The next line without its end: its first characters in `linea`, the number of bytes of the
    // whole line (its characters, in Windows-1252) in `longitud`. False at the end of the file. A
    // failed read raises AppError 57; a change of the file, FicheroCambiado.
    bool leer(QString& linea, qint64& longitud);
    // Whether the last line read holds something but blanks after the characters it gave.
    bool textoTrasLimite() const { return m_blnTextoTrasLimite; }
    // Whether the last line read holds characters outside the BMP, which take two QChars each.
    bool fueraDelBmp() const { return m_blnFueraDelBmp; }

    // A point of the reading: where a line begins.
    struct Posicion
    {
        qint64 lngBloque = 0;         // where the block that holds it begins in the device
        qsizetype lngEnBloque = 0;    // where it lies in that block
        bool blnInicio = true;
        bool blnCrPendiente = false;
    };
    // Where the next line begins. From here on the reader keeps the size and CRC of every block
    // it reads, so that it can read again from here; it forgets the points marked before.
    Posicion marcar();
    // Reads again from the point marked last. Every block read again must hold the bytes it held,
    // or FicheroCambiado is thrown before any of its lines is given. A failed seek raises
    // AppError 57.
    void volverA(const Posicion& posicion);

    // Test seam: runs before every block is read, with where it begins in the device.
    void setAntesDeBloque(std::function<void(qint64)> antes) { m_antesDeBloque = std::move(antes); }

private:
    // A block as it was read.
    struct BloqueLeido
    {
        qint64 lngInicio = 0;
        qsizetype lngTamano = 0;
        quint32 crc = 0;
        bool operator==(const BloqueLeido&) const = default;
    };

    // The next block of the file; false at its end.
    bool rellenar();
    // After a block is read: the file is checked, and the block kept or compared with the one
    // read there before.
    void anotarBloque();
    BloqueLeido bloqueActual() const;
    // Of a UTF-8 line: its bytes as far as the bound can reach, decoded and cut at the bound.
    void terminarUtf8(QString& linea);

    QIODevice& m_dispositivo;
    qsizetype m_maximo;
    Codificacion m_codificacion;
    bool m_inicio = true;
    QByteArray m_bytesUtf8;
    QByteArray m_bloque;
    qint64 m_lngInicioBloque = 0; // where the block begins in the device
    qsizetype m_posicion = 0;
    // The last line ended with CR: an LF right after it belongs to that end.
    bool m_crPendiente = false;
    // Where the next LF of the block is (the block's size when it has none); -1 once passed.
    qsizetype m_siguienteLf = -1;
    bool m_blnTextoTrasLimite = false;
    bool m_blnFueraDelBmp = false;

    int m_fd = -1;
    std::optional<platform::FileFingerprint> m_huella;
    // Since the last mark: the blocks read, in order, and the next one a block read again must
    // match (blocks past the last are new and join them).
    bool m_blnMarcado = false;
    std::vector<BloqueLeido> m_bloquesLeidos;
    std::size_t m_siguienteBloque = 0;
    std::optional<BloqueLeido> m_ultimoBloque; // the block in hand, as checked when it was read
    std::function<void(qint64)> m_antesDeBloque;
};
