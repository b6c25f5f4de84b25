#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

class QFile;

// Reads the lines of a Windows-1252 (or UTF-8) file from a device in blocks, so that memory does
// not follow the file, not even for a line that never ends. CR LF, LF or CR end a line; a last
// line without an end is a line, and an end at the very end of the file opens no further line.
// Of each line the caller gets its first characters, up to a bound it chooses, and the length of
// the whole.
//
// What a reader reads is one file. It keeps the size and CRC of every block of 64 KiB: those of
// its first look (primeraMirada), which reads the file to its end before any line is given, or
// else those of the first reading of each block. Every block it reads after that, forward or
// again from a point it marked (marcar, volverA), must hold those bytes, whatever the file's
// times say, or FicheroCambiado is thrown before any line of the block is given. A file it
// watches (vigilar) must also keep its fingerprint: its identity, size and modification time
// always, and its change time from the start of the watch to the end of the first look, since
// only that tells a rewrite during the look that put the others back. A change time that moved
// alone (a chmod, a link made or an access time set move it without touching a byte) has the
// file read again, a few times at most, until a reading during which it stood still gives the
// look's blocks. After the look the blocks tell the bytes, and the change time, which a rename
// over the name also moves, is left out. The size and CRC of a block take 8 bytes.
class LectorLineas
{
public:
    enum class Codificacion { Windows1252, Utf8 };

    // The file changed while it was read: a block does not hold the bytes it held at the first
    // look (or when it was first read), or the file watched no longer has its fingerprint.
    struct FicheroCambiado
    {
    };

    // Reads `dispositivo`, open for reading, which must outlive the reader, from where it stands;
    // each line is given cut at maximoCaracteres characters. A UTF-8 file loses its byte-order
    // mark, and its lines are given composed (NFC), so that a letter written as a letter and its
    // accent takes one character; a character outside the BMP counts as one character of the
    // bound. Its failures name the file open at the device (a QFileDevice) and give the system's
    // reason in Spanish: AppError 57 "No se puede leer el fichero X: motivo".
    LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres,
                 Codificacion codificacion = Codificacion::Windows1252);

    // Opens the file for reading (with `modo` besides), to be read by a reader. One that cannot
    // be opened is told as what cannot be read: AppError 57 "No se puede leer el fichero X:
    // motivo", the system's reason in Spanish.
    static void abrir(QFile& fichero, QIODevice::OpenMode modo = {});

    // The encoding, when the first look decides it: before the first line is read.
    void setCodificacion(Codificacion codificacion) { m_codificacion = codificacion; }

    // Watches the file open at the device from now on: after every block the reader reads, the
    // file must still have the fingerprint it has now, or FicheroCambiado is thrown. The
    // descriptor is looked at, never the name: a file renamed over the name once the first look
    // is done is read to its end. A file whose fingerprint cannot be taken is not read unwatched:
    // AppError 57.
    void vigilar();
    // The first look, before any line is read: reads the file from where the reader begins to its
    // end, keeps each block's size and CRC, and hands every block's bytes to `ver` when given. The
    // device is read where it is not read from (pread): its position stays where it was. Gives
    // the number of bytes looked at. A failed read raises AppError 57; a file watched that
    // changed meanwhile, FicheroCambiado: one whose bytes are not those it read, whatever times it
    // was given back, or whose change time never stood still while it was read again.
    qint64 primeraMirada(const std::function<void(const char* datos, qsizetype n)>& ver = {});
    // Throws FicheroCambiado when the file watched no longer has its fingerprint (its change time
    // aside), or once the reader has seen a change of the file.
    void comprobarFichero();
    // Asks the user while the file is read. The question is put only to a file not seen changed,
    // and its answer is given only once the whole file, read again from its descriptor (the
    // reading position left alone), still holds the bytes of the first look: an answer that acts
    // at once never acts for a file other than the one read. FicheroCambiado otherwise; a failed
    // read raises AppError 57.
    template <typename Pregunta>
    auto preguntar(Pregunta&& pregunta) -> decltype(pregunta())
    {
        comprobarFichero();
        auto respuesta = pregunta();
        comprobarBytes();
        return respuesta;
    }

    // The next line without its end: its first characters in `linea`, the number of bytes of the
    // whole line (its characters, in Windows-1252) in `longitud`. False at the end of the file. A
    // failed read raises AppError 57; a change of the file, FicheroCambiado.
    bool leer(QString& linea, qint64& longitud);
    // Whether the last line read holds something but blanks (enBlanco) after the characters it gave.
    bool textoTrasLimite() const { return m_blnTextoTrasLimite; }
    // Whether the last line read holds characters outside the BMP, which take two QChars each.
    bool fueraDelBmp() const { return m_blnFueraDelBmp; }

    // Whether a text holds nothing but blanks: spaces, tabs and every other space of Unicode, the
    // no-break space among them. The one meaning of a blank line, within the bound and past it.
    static bool enBlanco(QStringView texto);

    // A point of the reading: where a line begins.
    struct Posicion
    {
        qint64 lngBloque = 0;         // where the block that holds it begins in the device
        qsizetype lngEnBloque = 0;    // where it lies in that block
        bool blnInicio = true;
        bool blnCrPendiente = false;
    };
    // Where the next line begins.
    Posicion marcar() const;
    // Reads again from a point marked: FicheroCambiado first when the file is seen changed (see
    // comprobarFichero). A failed seek raises AppError 57.
    void volverA(const Posicion& posicion);

    // Test seam: runs before every block is read for its lines (not at the looks), with where it
    // begins in the device.
    void setAntesDeBloque(std::function<void(qint64)> antes) { m_antesDeBloque = std::move(antes); }
    // Test seam: runs before every block of the first look of every reader is read (also when
    // the look reads the file again), with where it begins in the device.
    static void setAntesDeMirarParaPruebas(std::function<void(qint64)> antes);
    // Test seam: while not 0, every open (abrir) fails with this error, as for a file that the
    // user may not read.
    static void setFalloAperturaParaPruebas(int error);

private:
    struct Bloque
    {
        qsizetype tamano = 0;
        quint32 crc = 0;
        bool operator==(const Bloque&) const = default;
    };
    static Bloque bloqueDe(const char* datos, qsizetype n);
    // The number of the block that begins at `inicio`, counted from where the reader begins: one
    // every 64 KiB, and after the last, the end of the file (a block of no bytes).
    std::size_t numeroBloque(qint64 inicio) const;

    // The next block of the file; false at its end.
    bool rellenar();
    // After a block is read: the file is checked, and the block compared with the one kept.
    void anotarBloque();
    // Up to n bytes of the device from where it stands, fewer only at its end.
    qsizetype leerDispositivo(char* datos, qsizetype n, const char* origen);
    // Up to n bytes from `desde`, fewer only at the end, read where the device is not moved.
    qsizetype leerEn(qint64 desde, char* datos, qsizetype n, const char* origen);
    // Up to n bytes, fewer only at the end, by the reads of `parte` (where to, how many at most,
    // how many were read before): each gives how many it read, 0 at the end, -1 with errno set.
    template <typename Parte>
    qsizetype leerHasta(char* datos, qsizetype n, const char* origen, Parte&& parte);
    // Every block of the file, from where the reader begins to the end of the file (a last block
    // of no bytes), as leerEn reads them; `antes` runs before each is read, with where it begins.
    void recorrer(const char* origen, const std::function<void(const char* datos, qsizetype n)>& bloque,
                  const std::function<void(qint64)>& antes = {});
    // The end of the first look: the file watched kept its fingerprint, its change time too, or
    // else only the change time moved and the file read again gives the blocks of the look.
    void confirmarMirada();
    // The whole file read again, as recorrer reads it, must give the blocks of the first look.
    void compararBloques(const char* origen, const std::function<void(qint64)>& antes = {});
    // comprobarFichero, then compararBloques once the first look is done.
    void comprobarBytes();
    [[noreturn]] void cambiado();
    [[noreturn]] void falloES(const char* origen, int error) const;
    // The line reached its bound: what follows is only looked at (a UTF-8 character the bound
    // cut goes with it).
    void empezarCola();
    // Whether bytes past the bound of a line hold something but blanks.
    bool hayTexto(const char* bytes, qsizetype n);
    // Of a UTF-8 line: its bytes as far as the bound can reach, decoded and cut at the bound.
    void terminarUtf8(QString& linea);

    QIODevice& m_dispositivo;
    qsizetype m_maximo;
    Codificacion m_codificacion;
    QString m_strFichero; // the name of the file open at the device; "" for another device
    int m_fd = -1;
    bool m_inicio = true;
    QByteArray m_bytesUtf8;
    // The bytes of a UTF-8 line past the bound, decoded only to tell text from blanks.
    QStringDecoder m_decodificadorCola{QStringDecoder::Utf8};
    QByteArray m_bloque;
    qint64 m_lngBase = 0;         // where the reader begins in the device
    qint64 m_lngInicioBloque = 0; // where the block begins in the device
    qsizetype m_posicion = 0;
    // The last line ended with CR: an LF right after it belongs to that end.
    bool m_crPendiente = false;
    // Where the next LF of the block is (the block's size when it has none); -1 once passed.
    qsizetype m_siguienteLf = -1;
    // The line read reached its bound: the rest of it is only looked at.
    bool m_blnCola = false;
    bool m_blnTextoTrasLimite = false;
    bool m_blnFueraDelBmp = false;

    std::optional<platform::FileFingerprint> m_huella;
    // The blocks by number: those of the first look, the end included, or those read so far.
    std::vector<Bloque> m_bloques;
    bool m_blnMirado = false;
    bool m_blnCambiado = false;
    std::function<void(qint64)> m_antesDeBloque;
};
