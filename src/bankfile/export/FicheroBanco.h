#pragma once

#include "core/Crc32.h"
#include "platform/LectorLineas.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A finished file held under its lock (flock) by this program until the object goes, so that no
// other program's sweep removes it meanwhile: a temporary file that is to be placed. Empty when
// it holds none.
class FicheroRetenido
{
public:
    FicheroRetenido() = default;
    ~FicheroRetenido();
    FicheroRetenido(FicheroRetenido&& otro) noexcept;
    FicheroRetenido& operator=(FicheroRetenido&& otro) noexcept;
    FicheroRetenido(const FicheroRetenido&) = delete;
    FicheroRetenido& operator=(const FicheroRetenido&) = delete;

    // Takes the lock of the regular file at the path: empty when none stands there (a symbolic
    // link is none). A file whose lock another holds (a live writer, a sweep removing it) is not
    // taken: AppError ErrorNumber::PermissionDenied, whose description names the file; one that
    // cannot be opened raises as Colocar_Fichero, naming the file too.
    static FicheroRetenido Tomar(const QString& strRuta);
    bool retenido() const { return m_descriptor >= 0; }

private:
    friend class FicheroBanco;
    explicit FicheroRetenido(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    int m_descriptor = -1;
};

// The one file that the bank-file class has open: a bank file being read, or a file being
// written (the send file, an incidence file). Bank files are Windows-1252 text in lines of CR LF.
//
// A file opened for writing appears whole or not at all: the lines go to a temporary file in the
// target's folder, which Cerrar_Fichero puts in place of the target when everything was
// written. Closing without finishing (Descartar_Fichero, an error, the destructor) removes the
// temporary file and leaves the target as it was. Temporary files are hidden, begin with
// prefijoTemporal() and are made with the permissions the process's umask allows, like every
// file the program writes. The writer holds a lock (flock) on its temporary file until the file
// is placed or dropped, so that no other program's sweep removes it; a process killed while
// writing leaves an unlocked one behind, which BorrarTemporales removes later. A finished file
// that a record is to name takes a kept name first (Guardar_Fichero), which no sweep removes: it
// outlives the program and its lock, and only what reads the record removes it.
class FicheroBanco
{
public:
    FicheroBanco();
    ~FicheroBanco();
    FicheroBanco(const FicheroBanco&) = delete;
    FicheroBanco& operator=(const FicheroBanco&) = delete;

    // Opens an existing regular file for reading, and takes its first look: the file is read to
    // its end, and every block read later must hold the bytes it held then (LeerLinea). No regular
    // file at the path (nothing, a folder) gives false without a message. A file that cannot be
    // opened, watched or read to its end is not read: AppError 57 naming the file and the
    // system's reason in Spanish; one that changed while it was looked at, ParadaPrevista
    // DataFileChanged, which says no more than that (no line was read).
    bool Abrir_Fichero(const QString& strFichero);

    // Opens a file for writing: true when its temporary file could be made in the target's
    // folder. False, without a message, when the folder does not exist or cannot be written, when
    // the target is a folder or a file protected against writing; the first write then fails.
    bool Abrir_Fichero_log(const QString& strFichero);

    // Reading: closes the file. Writing: writes what is pending, makes it durable and puts the
    // file in place of the target (an existing target is replaced: an incidence file or a log
    // written again). A failure removes the
    // temporary file and raises AppError 70 (in use or protected), 61 (disk full) or 57 (any
    // other input/output error), source "CExportImport.Cerrar_Fichero".
    void Cerrar_Fichero();

    // Writing, in two steps for a caller that puts several files in place together: Terminar
    // writes what is pending and makes it durable but leaves the target untouched; Colocar then
    // puts it at the target. Colocar never replaces a file that stands at the target unless
    // blnReemplazar says so: it raises AppError ErrorNumber::FileAlreadyExists instead. Where the
    // file system cannot rename without replacing, the file is linked at the target and its
    // temporary name removed after: a death in between leaves it under both names, and
    // antesDeEnlazar, when given, runs just before the link (a caller records that the file may
    // be in place from then on); what it raises goes through with nothing placed. Other
    // failures raise as Cerrar_Fichero; a failed Colocar leaves the finished temporary file,
    // still locked, to the caller, who drops it (Descartar_Fichero) or keeps it (Soltar).
    void Terminar_Fichero();
    void Colocar_Fichero(bool blnReemplazar = false, const std::function<void()>& antesDeEnlazar = {});
    // A finished file goes to another target than the one it was opened for.
    void CambiarDestino(const QString& strFichero) { m_ruta = strFichero; }
    // The finished temporary file takes its kept name (rutaGuardada()), which no sweep removes,
    // never over another file; rutaTemporal() gives it from then on. Failures raise as
    // Colocar_Fichero, and the file keeps its temporary name.
    void Guardar_Fichero();
    // The kept name of the file being written: its temporary name with prefijoGuardado() in
    // place of prefijoTemporal() (the temporary name itself once kept).
    QString rutaGuardada() const;
    // Forgets the finished temporary file without removing it: a record names it, and what reads
    // the record finishes it later (a kept file, which no sweep removes). Its lock is handed to
    // the caller, who holds it for as long as it keeps the result.
    FicheroRetenido Soltar();
    // Puts a finished temporary file that no object holds any more at the target, never over
    // another file, as Colocar_Fichero does (antesDeEnlazar too). Failures raise as
    // Colocar_Fichero, and the files stay as they were.
    static void ColocarTemporal(const QString& strTemporal, const QString& strDestino,
                                const std::function<void()>& antesDeEnlazar = {});

    // Writing: drops what was written; the target stays as it was. Reading: closes. Never fails.
    void Descartar_Fichero();

    // Writes one record as Windows-1252 followed by CR LF; a character without a Windows-1252
    // byte is written as a blank. No file open for writing raises AppError 52 (bad file name or
    // number); a failed write raises 70, 61 or 57 as Cerrar_Fichero, and the file is then closed
    // and dropped.
    void EscribirRegistro(const QString& strRegistro);

    // Writes the bytes of another file as they are (a copy). A source that cannot be read
    // raises AppError 57; write failures as EscribirRegistro.
    void CopiarDe(const QString& strOrigen);

    // Reading: the next line without its end (CR LF, LF or CR; a last line without an end is
    // read); false at the end of the file. The file is read in blocks, and of a longer line only
    // its first kCaracteresLinea characters are given (they hold every field of a record, and
    // more), so that neither a large file nor a line without end makes memory grow;
    // lngLongitud, when given, receives the length of the whole line. A failed read raises
    // AppError 57; a file that changed since it was opened (it is looked at after every block
    // read, and every block must hold the bytes of the first look), ParadaPrevista DataFileChanged,
    // before any line of the changed file is given.
    static constexpr qsizetype kCaracteresLinea = 1024;
    bool LeerLinea(QString& strLinea, qint64* lngLongitud = nullptr);
    // A question to the user while the file is read (the existing-batch question): its answer is
    // given only while the file is still, byte for byte, the one first looked at, read again
    // whole when the answer comes; otherwise ParadaPrevista DataFileChanged, before the answer acts.
    // With no file open for reading, it just asks.
    QString Preguntar(const std::function<QString()>& pregunta);
    // Reading: where the next line begins, and reading again from such a point (a group read
    // again). The file must still be the one first looked at: ParadaPrevista DataFileChanged
    // otherwise, and a failed seek raises AppError 57, as LeerLinea.
    LectorLineas::Posicion marcar() const;
    void volverA(const LectorLineas::Posicion& posicion);

    // Writes text as Windows-1252 as it is, without adding a line end (a writer that hands its
    // text in pieces); otherwise as EscribirRegistro.
    void EscribirTexto(const QString& strTexto);

    // The path of the file being written (the temporary file while unfinished); "" when none.
    QString rutaTemporal() const;
    // Writing: how many bytes were written and their CRC text (as strCRC32 gives it).
    qint64 bytesEscritos() const { return m_escritos; }
    QString crcEscrito() const { return m_crc.texto(); }

    // The start of the name of every temporary file this class makes.
    static QString prefijoTemporal();
    // The start of the name of a kept temporary file: no sweep removes it.
    static QString prefijoGuardado();
    // Whether a file name has the exact shape of the names this class gives its temporary files
    // (prefijoTemporal(), the start of the target's name, a dot and six letters or digits). A name
    // that only begins with the prefix, as a user may give a file, is not one.
    static bool esNombreTemporal(const QString& strNombre);
    // The temporary files of this class that stand in the folder (regular files named as
    // esNombreTemporal says), a live writer's or not: their paths.
    static QStringList Temporales(const QString& strCarpeta);
    // Removes from the folder the temporary files this class left behind (Temporales) that no
    // live writer holds, in this program or another: those of writers that died. Never touches
    // another file, nor a kept one, nor strImportado, the data file an import reads, under any
    // of its names (the same device and inode), whatever shape they have; while that file cannot
    // be told (it may be there, but gives no identity), nothing is removed. A file that cannot be
    // removed is left. Gives the paths removed.
    static QStringList BorrarTemporales(const QString& strCarpeta, const QString& strImportado = QString());
    // Removes the kept temporary file at the path, which nothing names any more: true once no
    // kept file of this class stands there (anything else there is never touched), false when it
    // could not be removed.
    static bool BorrarGuardado(const QString& strRuta);
    // Whether two paths name one regular file (the same device and inode), neither a symbolic link.
    static bool MismoFichero(const QString& strRuta, const QString& strOtra);
    // Removes the name of the regular file at the path (never a folder or a symbolic link, nor
    // what it leads to); nothing when none stands there. A failure raises as Colocar_Fichero.
    static void BorrarNombre(const QString& strRuta);
    // Which folder a path names, as the file system tells folders apart (its device and inode)
    // whatever path leads to it. An empty mount point, a folder moved away or another disk
    // mounted there is another folder. It cannot tell a folder removed and made again at the
    // same path, which the file system may give the same inode, from the folder that was there:
    // the bytes of the files it holds must tell the rest. "" when the path names no folder.
    static QString IdentidadCarpeta(const QString& strCarpeta);
    // The target of the open file.
    const QString& ruta() const { return m_ruta; }
    // Number of the open file, 0 when none is open.
    qint16 mintNumFichero() const { return m_numero; }

    // Test seam: writes fail as on a full disk once this many bytes were written to one file
    // (0: no limit).
    static void setLimiteBytesParaPruebas(qint64 bytes);
    // Test seam: while set, files are placed as on a file system that cannot rename without
    // replacing (a hard link, then the temporary name removed), and entreEnlaceYBorrado is called
    // between the two with the target (a test kills the process there). Empty: as the system allows.
    static void setColocarPorEnlaceParaPruebas(std::function<void(const QString& strDestino)> entreEnlaceYBorrado);

private:
    // A step of the reader, its failures told as this class tells them (source `origen`).
    template <typename Paso>
    auto leyendo(const char* origen, Paso&& paso) -> decltype(paso());
    void volcar();
    [[noreturn]] void fallo(const char* origen, int error);
    void cerrarDescriptor();
    // Forgets the finished file, placed or left for its record.
    void terminar();
    static void colocar(const QString& strTemporal, const QString& strDestino, bool blnReemplazar,
                        const std::function<void()>& antesDeEnlazar = {});

    enum class Modo { Ninguno, Lectura, Escritura, Terminado };
    Modo m_modo = Modo::Ninguno;
    qint16 m_numero = 0;
    QString m_ruta;
    QString m_rutaTemporal;
    std::unique_ptr<QFile> m_fichero;
    int m_descriptor = -1;  // the temporary file's, which holds its lock
    Crc32Continuo m_crc;
    QByteArray m_pendiente;
    qint64 m_escritos = 0;
    // Reading: the file and the reader of its lines.
    std::unique_ptr<QFile> m_origen;
    std::unique_ptr<LectorLineas> m_lector;
};
