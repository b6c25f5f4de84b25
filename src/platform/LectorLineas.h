#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Reads the lines of a Windows-1252 (or UTF-8) file from a device in blocks, so that memory does
// not follow the file, not even for a line that never ends. CR LF, LF or CR end a line; a last
// line without an end is a line, and an end at the very end of the file opens no further line.
// Of each line the caller gets its first characters, up to a bound it chooses, and the length of
// the whole.
class LectorLineas
{
public:
    enum class Codificacion { Windows1252, Utf8 };

    // Reads `dispositivo`, open for reading, which must outlive the reader; each line is given
    // cut at maximoCaracteres characters. A UTF-8 file loses its byte-order mark.
    LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres,
                 Codificacion codificacion = Codificacion::Windows1252);

    // The next line without its end: its first characters in `linea`, the number of bytes of the
    // whole line (its characters, in Windows-1252) in `longitud`. False at the end of the file. A
    // failed read raises AppError 57.
    bool leer(QString& linea, qint64& longitud);

    // Where the next line begins, for reading again from there.
    struct Posicion
    {
        qint64 lngByte = 0;
        bool blnInicio = true;
        bool blnCrPendiente = false;
    };
    Posicion posicion() const;
    // Goes back (or on) to a position this reader gave. A failed seek raises AppError 57.
    void volverA(const Posicion& posicion);

private:
    // The next block of the file; false at its end.
    bool rellenar();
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
};
