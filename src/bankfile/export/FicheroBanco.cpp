/*
 * Writes a file to a locked temporary beside its target and renames it into place once complete,
 * and reads bank files through LectorLineas. A write runs through Abrir_Fichero_log, the Escribir
 * methods or CopiarDe, Terminar_Fichero and Colocar_Fichero; Cerrar_Fichero does the last two
 * together. m_modo records the stage reached, and calls made at the wrong stage raise error 52, do
 * nothing or give false. m_descriptor holds the lock throughout, while m_fichero writes through
 * the same descriptor without owning it. System errors pass through numeroError, which turns errno
 * into the numbers carried by AppError.
 */
#include "bankfile/export/FicheroBanco.h"

#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/LectorLineas.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// 65536 bytes: pending text is written out once it reaches this size, and CopiarDe reads its
// source in pieces of at most this size.
constexpr qsizetype kTamanoBloque = 1 << 16;
// This limit and s_porEnlace below are shared by all objects of the process, so a test that sets
// them affects every file written until it sets them back.
qint64 s_limiteBytes = 0;
std::function<void(const QString&)> s_porEnlace;
qint16 s_ultimoNumero = 0;

// Numbers run from 1 to 511 and then start again: 0 gives 1, 510 gives 511, and 511 % 511 + 1
// gives 1. Zero is never handed out, because it means that no file is open.
qint16 numeroLibre()
{
    s_ultimoNumero = static_cast<qint16>(s_ultimoNumero % 511 + 1);
    return s_ultimoNumero;
}

// Groups errno values into the three numbers callers see: ENOSPC gives DiskFull, EACCES gives
// PermissionDenied, and a value not listed, such as EIO, gives 57. EEXIST counts as
// PermissionDenied here, so colocar tests for it first.
long numeroError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return ErrorNumber::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
    case ENOTDIR:
    case EEXIST:
        return ErrorNumber::PermissionDenied;
    default:
        return 57;
    }
}

QString descripcion(long numero)
{
    if (numero == ErrorNumber::DiskFull)
        return QStringLiteral("Disco lleno");
    return strDescripcionError(numero);
}

// Removes the name of the regular file at the path: 0 when done or when no regular file stands
// there (anything else is left as it is), else the error.
int quitarNombre(const QByteArray& ruta)
{
    // lstat looks at the name itself, so a symbolic link is seen as a link and left alone instead
    // of being followed to a regular file.
    struct stat datos {};
    if (::lstat(ruta.constData(), &datos) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(datos.st_mode))
        return 0;
    // ENOENT here means that the name went away after the lstat, which is the result wanted, so it
    // counts as done.
    if (::unlink(ruta.constData()) != 0)
        return errno == ENOENT ? 0 : errno;
    // Syncing the folder makes the removal itself durable; otherwise the name could come back
    // after a power loss.
    platform::syncFolderOf(QFile::decodeName(ruta));
    return 0;
}

// The name of a temporary file: prefijoTemporal(), the first kParteDestino characters of the
// target's name, a dot and kLetrasSufijo of kLetras. esNombreTemporal knows it by that shape.
constexpr qsizetype kParteDestino = 100;
constexpr qsizetype kLetrasSufijo = 6;
constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Creates a new temporary file for the target in its folder, open for writing and locked (flock)
// for as long as the descriptor lives, so that no sweep of another program removes it; -1 with
// errno set when none can be made. It gets the permissions the umask allows (0666 masked, as any
// file the user makes). The name keeps a part of the target's so that a person can tell whose it is.
int crearTemporal(const QString& carpeta, const QString& nombreDestino, QString& ruta)
{
    // With the 18 characters of the prefix, at most 100 of the target, the dot and 6 letters, a
    // name has at most 125 characters however long the target's name is.
    const QString base = QDir(carpeta).filePath(FicheroBanco::prefijoTemporal() + nombreDestino.left(kParteDestino) + u'.');
    for (int intento = 0; intento < 100; ++intento) {
        QString sufijo(kLetrasSufijo, u'x');
        // sizeof counts the closing zero byte of kLetras, hence the - 1: bounded(62) gives 0 to
        // 61, one index for each letter or digit.
        for (QChar& letra : sufijo)
            letra = QLatin1Char(kLetras[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetras - 1))]);
        ruta = base + sufijo;
        const int fd = platform::createHeldFile(QFile::encodeName(ruta), 0666);
        // Only a name already taken is worth another try with new letters. Any other error would
        // come back each time, so it is returned at once with errno as the call left it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts a finished file at the target and makes the new entry durable; 0 or the error. Without
// `reemplazar` a file standing at the target is never replaced (EEXIST): renameat2 refuses it
// where the file system has it; elsewhere a hard link is made (antesDeEnlazar runs just before)
// and the old name removed; where there are no hard links either, the target is looked for just
// before a plain rename.
int renombrar(const QString& origen, const QString& destino, bool reemplazar, const std::function<void()>& antesDeEnlazar)
{
    // Both names are encoded before any system call, so that no conversion comes between a failing
    // call and the reading of its errno.
    const QByteArray desde = QFile::encodeName(origen);
    const QByteArray hasta = QFile::encodeName(destino);
    if (reemplazar) {
        std::error_code codigo;
        // A rename over an existing file swaps the entry in one step: whoever opens the target
        // finds the old file or the new one, never a part.
        fs::rename(fs::path(desde.toStdString()), fs::path(hasta.toStdString()), codigo);
        if (codigo)
            return codigo.value();
    } else if (s_porEnlace || ::renameat2(AT_FDCWD, desde.constData(), AT_FDCWD, hasta.constData(), RENAME_NOREPLACE) != 0) {
        // With s_porEnlace set renameat2 was not called and errno says nothing, so that test comes
        // first. EINVAL, ENOSYS and EOPNOTSUPP mean that the flag is not supported here and lead
        // to the hard link; any other error, EEXIST among them, is the answer.
        if (!s_porEnlace && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        if (antesDeEnlazar)
            antesDeEnlazar();
        // link fails with EEXIST when the target's name is taken, so it refuses to replace without
        // a separate look. Until the unlink that follows, the file stands under both names.
        if (::link(desde.constData(), hasta.constData()) == 0) {
            if (s_porEnlace)
                s_porEnlace(destino);
            ::unlink(desde.constData());
        } else {
            // These three errors are taken as a file system without hard links, and the plain
            // rename is tried. Anything else ends here, with the temporary file still under its
            // own name.
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
                return errno;
            struct stat datos {};
            // lstat also finds a symbolic link that leads nowhere, so such a link counts as a file
            // standing at the target.
            if (::lstat(hasta.constData(), &datos) == 0)
                return EEXIST;
            if (::rename(desde.constData(), hasta.constData()) != 0)
                return errno;
        }
    }
    // The three ways of placing the file meet here: the new entry is on disk before success is
    // reported.
    platform::syncFolderOf(destino);
    return 0;
}

[[noreturn]] void falloColocar(int error)
{
    const long numero = numeroError(error);
    throw AppError(numero, QStringLiteral("CExportImport.Cerrar_Fichero"), descripcion(numero));
}

} // namespace

// Closing the descriptor is what releases the lock; the file itself stays on disk.
FicheroRetenido::~FicheroRetenido()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
FicheroRetenido::FicheroRetenido(FicheroRetenido&& otro) noexcept
    : m_descriptor(std::exchange(otro.m_descriptor, -1))
{
}

FicheroRetenido& FicheroRetenido::operator=(FicheroRetenido&& otro) noexcept
{
    // Without this test a self-assignment would close the descriptor and then keep its number as
    // if it were still open.
    if (this != &otro) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(otro.m_descriptor, -1);
    }
    return *this;
}

FicheroRetenido FicheroRetenido::Tomar(const QString& strRuta)
{
    const QByteArray nombre = QFile::encodeName(strRuta);
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from waiting
    // when a FIFO stands at the path. What was opened is checked below, on the descriptor.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Nothing there, or a symbolic link; a file that cannot be opened is not proof that none is there.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return {};
        const long numero = numeroError(errno);
        throw AppError(numero, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       QStringLiteral("No se puede abrir el fichero temporal\r\n'") + strRuta + QStringLiteral("'\r\n")
                           + descripcion(numero));
    }
    // The descriptor gets its owner before the checks, so every return and throw below closes it.
    FicheroRetenido retenido(fd);
    struct stat datos {};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode))
        return {};
    // LOCK_NB gives an error at once when another holds the lock, instead of stopping the program
    // until it is released.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       QStringLiteral("El fichero temporal\r\n'") + strRuta
                           + QStringLiteral("'\r\nlo está usando otro programa."));
    // A sweep that held it before removed its name meanwhile: nothing stands there now.
    if (!platform::isOpenFileAt(nombre, fd))
        return {};
    return retenido;
}

FicheroBanco::FicheroBanco() = default;

FicheroBanco::~FicheroBanco()
{
    // A writer destroyed before its file was placed or handed over removes its temporary file
    // here.
    Descartar_Fichero();
}

void FicheroBanco::setLimiteBytesParaPruebas(qint64 bytes)
{
    s_limiteBytes = bytes;
}

void FicheroBanco::setColocarPorEnlaceParaPruebas(std::function<void(const QString&)> entreEnlaceYBorrado)
{
    s_porEnlace = std::move(entreEnlaceYBorrado);
}

bool FicheroBanco::Abrir_Fichero(const QString& strFichero)
{
    // Whatever was open is dropped before the new path is even looked at, so a false result also
    // leaves the object with nothing open.
    Descartar_Fichero();
    if (strFichero.isEmpty() || !QFileInfo(strFichero).isFile())
        return false;
    m_ruta = strFichero;
    // The file is read as one file: a document made of lines of two versions would be stored.
    try {
        leyendo("CExportImport.Abrir_Fichero", [this] {
            m_origen = std::make_unique<QFile>(m_ruta);
            LectorLineas::abrir(*m_origen);
            m_lector = std::make_unique<LectorLineas>(*m_origen, kCaracteresLinea);
            m_lector->vigilar();
            m_lector->primeraMirada();
        });
    } catch (const AppError&) {
        Descartar_Fichero();
        throw;
    }
    // The mode is set only after the first look succeeds. Until then leyendo sees another mode,
    // which is how it tells a change during the first look from one found while reading lines.
    m_modo = Modo::Lectura;
    m_numero = numeroLibre();
    return true;
}

// Runs one step of the reader and gives back its result. An AppError goes on with `origen` as its
// source, and the reader's FicheroCambiado becomes the error that errorFicheroCambiado builds for
// this path.
template <typename Paso>
auto FicheroBanco::leyendo(const char* origen, Paso&& paso) -> decltype(paso())
{
    try {
        return paso();
    } catch (const AppError& error) {
        throw error.withSource(QString::fromLatin1(origen));
    } catch (const LectorLineas::FicheroCambiado&) {
        // At the first look no line was read yet: what was stored is the run's to say.
        throw errorFicheroCambiado(m_ruta, QString::fromLatin1(origen), std::nullopt, m_modo == Modo::Lectura);
    }
}

QString FicheroBanco::Preguntar(const std::function<QString()>& pregunta)
{
    if (m_modo != Modo::Lectura)
        return pregunta();
    return leyendo("CExportImport.LeerLinea", [&] { return m_lector->preguntar(pregunta); });
}

bool FicheroBanco::Abrir_Fichero_log(const QString& strFichero)
{
    Descartar_Fichero();
    m_ruta = strFichero;
    const QFileInfo destino(strFichero);
    // The write permission of an existing target has to be asked for here: a rename needs
    // permission on the folder only, so it would replace a protected file without complaint.
    if (strFichero.isEmpty() || destino.isDir() || (destino.exists() && !destino.isWritable()))
        return false;
    const QFileInfo carpeta(destino.absolutePath());
    if (!carpeta.isDir())
        return false;
    QString temporalRuta;
    // The temporary is made in the target's own folder, so that the later rename stays within one
    // file system; a rename cannot cross to another.
    const int fd = crearTemporal(carpeta.absoluteFilePath(), destino.fileName(), temporalRuta);
    if (fd < 0)
        return false;
    // Our own buffer feeds the file in blocks; unbuffered writes report the system's error. The
    // descriptor is ours: it holds the file's lock until the file is placed or dropped.
    auto fichero = std::make_unique<QFile>();
    // DontCloseHandle leaves the descriptor open when the QFile is closed or destroyed, and with
    // it the lock. From here on cerrarDescriptor, or the FicheroRetenido given by Soltar, has to
    // close it.
    if (!fichero->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        QFile::remove(temporalRuta);
        ::close(fd);
        return false;
    }
    m_descriptor = fd;
    m_rutaTemporal = temporalRuta;
    m_crc = Crc32Continuo();
    m_fichero = std::move(fichero);
    m_pendiente.clear();
    m_pendiente.reserve(kTamanoBloque + 128);
    m_escritos = 0;
    m_modo = Modo::Escritura;
    m_numero = numeroLibre();
    return true;
}

QString FicheroBanco::rutaTemporal() const
{
    // m_fichero stays set after Terminar_Fichero, although closed, so a finished file that is not
    // yet placed still gives its path.
    return m_fichero ? m_rutaTemporal : QString();
}

QString FicheroBanco::prefijoTemporal()
{
    return QStringLiteral(".quelmar-temporal-");
}

QString FicheroBanco::prefijoGuardado()
{
    return QStringLiteral(".quelmar-guardado-");
}

QString FicheroBanco::rutaGuardada() const
{
    // Only the prefix changes; folder, target part and letters stay. For example,
    // .quelmar-temporal-a.txt.Qx81bZ becomes .quelmar-guardado-a.txt.Qx81bZ. A name without the
    // temporary prefix comes back as it is, which Guardar_Fichero relies on.
    const QFileInfo temporal(m_rutaTemporal);
    if (m_rutaTemporal.isEmpty() || !temporal.fileName().startsWith(prefijoTemporal()))
        return m_rutaTemporal;
    return QDir(temporal.path()).filePath(prefijoGuardado() + temporal.fileName().mid(prefijoTemporal().size()));
}

bool FicheroBanco::BorrarGuardado(const QString& strRuta)
{
    // A name without the kept prefix is not this class's to remove: the answer is true and the
    // disk is not touched.
    if (!QFileInfo(strRuta).fileName().startsWith(prefijoGuardado()))
        return true;
    return quitarNombre(QFile::encodeName(strRuta)) == 0;
}

void FicheroBanco::BorrarNombre(const QString& strRuta)
{
    if (const int error = quitarNombre(QFile::encodeName(strRuta)))
        falloColocar(error);
}

bool FicheroBanco::MismoFichero(const QString& strRuta, const QString& strOtra)
{
    // Two hard links to one file compare equal, which is how the state between the link and the
    // unlink in renombrar can be recognised.
    struct stat uno {};
    struct stat otro {};
    return ::lstat(QFile::encodeName(strRuta).constData(), &uno) == 0 && ::lstat(QFile::encodeName(strOtra).constData(), &otro) == 0
           && S_ISREG(uno.st_mode) && S_ISREG(otro.st_mode) && uno.st_dev == otro.st_dev && uno.st_ino == otro.st_ino;
}

bool FicheroBanco::esNombreTemporal(const QString& strNombre)
{
    // The six final characters cannot include a dot, so the last dot divides the name: in
    // .quelmar-temporal-pagos.txt.aB3xY9 the captured part is pagos.txt, 9 characters. The dot
    // option lets a file name that holds a line break match too.
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(prefijoTemporal())
                                            + QStringLiteral("(.+)\\.[%1]{%2}").arg(QLatin1StringView(kLetras)).arg(kLetrasSufijo)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch encaje = forma.match(strNombre);
    // The target's part is counted as QString::left counts it.
    return encaje.hasMatch() && encaje.capturedLength(1) <= kParteDestino;
}

QStringList FicheroBanco::Temporales(const QString& strCarpeta)
{
    QStringList temporales;
    const QString carpeta = strCarpeta.trimmed();
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return temporales;
    // The temporary names begin with a dot, so without QDir::Hidden the iterator would pass over
    // them.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo fichero = it.nextFileInfo();
        if (esNombreTemporal(fichero.fileName()))
            temporales.append(fichero.absoluteFilePath());
    }
    return temporales;
}

QStringList FicheroBanco::BorrarTemporales(const QString& strCarpeta, const QString& strImportado)
{
    QStringList borrados;
    // The file an import reads is told by its device and inode, whatever name it has there.
    struct stat importado {};
    bool blnImportado = false;
    if (!strImportado.isEmpty()) {
        // stat follows links, unlike the lstat used elsewhere here: if the import was given a
        // link, the file it leads to is the one to protect.
        blnImportado = ::stat(QFile::encodeName(strImportado).constData(), &importado) == 0;
        // A file that may be there but cannot be told leaves the folder as it is, for a later sweep.
        if (!blnImportado && errno != ENOENT && errno != ENOTDIR)
            return borrados;
    }
    // The test is made on the open descriptor and not on the path, so it judges the very file that
    // was opened, even if the name is given to another meanwhile. A file whose fstat fails is
    // kept.
    const auto noEsElImportado = [&](int fd) {
        struct stat datos {};
        return ::fstat(fd, &datos) == 0 && !(blnImportado && datos.st_dev == importado.st_dev && datos.st_ino == importado.st_ino);
    };
    for (const QString& ruta : Temporales(strCarpeta)) {
        if (platform::removeFileIf(QFile::encodeName(ruta), noEsElImportado) == platform::FileRemoval::Removed)
            borrados.append(ruta);
    }
    return borrados;
}

QString FicheroBanco::IdentidadCarpeta(const QString& strCarpeta)
{
    // The result is device and inode joined by a colon, such as 2049:77. stat follows links, so a
    // link to a folder gives the same text as the folder.
    struct stat datos {};
    if (strCarpeta.isEmpty() || ::stat(QFile::encodeName(strCarpeta).constData(), &datos) != 0 || !S_ISDIR(datos.st_mode))
        return {};
    return QString::number(static_cast<quint64>(datos.st_dev)) + u':' + QString::number(static_cast<quint64>(datos.st_ino));
}

// The error comes in as a value, so the cleanup below may change errno without altering what is
// reported. The object is closed and its temporary file gone by the time the caller catches the
// error.
void FicheroBanco::fallo(const char* origen, int error)
{
    Descartar_Fichero();
    const long numero = numeroError(error);
    throw AppError(numero, QString::fromLatin1(origen), descripcion(numero));
}

void FicheroBanco::volcar()
{
    const char* datos = m_pendiente.constData();
    qint64 resto = m_pendiente.size();
    while (resto > 0) {
        qint64 cabe = resto;
        // With a limit of 100, 70 bytes written and 50 pending, the first pass writes 30; the
        // second finds no room and fails as a full disk, leaving a partly written file to be
        // dropped as in a real one.
        if (s_limiteBytes > 0) {
            cabe = std::min(resto, s_limiteBytes - m_escritos);
            if (cabe <= 0)
                fallo("CExportImport.EscribirRegistro", ENOSPC);
        }
        // errno is cleared first so that a failed write which sets none is reported as EIO and not
        // as some earlier error.
        errno = 0;
        const qint64 escrito = m_fichero->write(datos, cabe);
        if (escrito <= 0)
            fallo("CExportImport.EscribirRegistro", errno != 0 ? errno : EIO);
        // The sum and the count advance by what the system accepted, which may be less than was
        // asked; the loop then goes on from the first byte not yet written.
        m_crc.anadir(datos, escrito);
        datos += escrito;
        resto -= escrito;
        m_escritos += escrito;
    }
    m_pendiente.clear();
}

void FicheroBanco::EscribirRegistro(const QString& strRegistro)
{
    if (m_modo != Modo::Escritura) {
        Descartar_Fichero();
        throw AppError(52, QStringLiteral("CExportImport.EscribirRegistro"),
                       QStringLiteral("Nombre o número de archivo incorrecto"));
    }
    CodePage::appendWindows1252(m_pendiente, strRegistro, ' ');
    m_pendiente += "\r\n";
    // A record usually just waits in memory, so a full disk may show only at a later record or in
    // Terminar_Fichero.
    if (m_pendiente.size() >= kTamanoBloque)
        volcar();
}

void FicheroBanco::CopiarDe(const QString& strOrigen)
{
    if (m_modo != Modo::Escritura) {
        Descartar_Fichero();
        throw AppError(52, QStringLiteral("CExportImport.CopiarDe"), QStringLiteral("Nombre o número de archivo incorrecto"));
    }
    QFile origen(strOrigen);
    if (!origen.open(QIODevice::ReadOnly))
        fallo("CExportImport.CopiarDe", EIO);
    // Text already pending goes out ahead of the first block, so the copy keeps its place after
    // what was written before. The bytes are not converted and no line end is added.
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(kTamanoBloque);
        if (bloque.isEmpty() && origen.error() != QFileDevice::NoError)
            fallo("CExportImport.CopiarDe", EIO);
        m_pendiente += bloque;
        volcar();
    }
}

void FicheroBanco::Terminar_Fichero()
{
    if (m_modo != Modo::Escritura)
        throw AppError(52, QStringLiteral("CExportImport.Cerrar_Fichero"), QStringLiteral("Nombre o número de archivo incorrecto"));
    volcar();
    // The contents must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on a file whose data was never stored.
    if (::fsync(m_descriptor) != 0)
        fallo("CExportImport.Cerrar_Fichero", errno);
    // This closes only the QFile; m_descriptor stays open and the lock with it.
    m_fichero->close();
    if (m_fichero->error() != QFileDevice::NoError)
        fallo("CExportImport.Cerrar_Fichero", EIO);
    // The temporary file's entry is durable too: a caller may record its name before the rename.
    platform::syncFolderOf(m_rutaTemporal);
    m_modo = Modo::Terminado;
}

void FicheroBanco::Colocar_Fichero(bool blnReemplazar, const std::function<void()>& antesDeEnlazar)
{
    if (m_modo != Modo::Terminado)
        throw AppError(52, QStringLiteral("CExportImport.Cerrar_Fichero"), QStringLiteral("Nombre o número de archivo incorrecto"));
    // If this raises, terminar is not reached: the mode stays Terminado and the caller can try
    // again, perhaps after CambiarDestino, or drop the file.
    colocar(m_rutaTemporal, m_ruta, blnReemplazar, antesDeEnlazar);
    terminar();
}

void FicheroBanco::Guardar_Fichero()
{
    if (m_modo != Modo::Terminado)
        throw AppError(52, QStringLiteral("CExportImport.Cerrar_Fichero"), QStringLiteral("Nombre o número de archivo incorrecto"));
    const QString guardada = rutaGuardada();
    // The names are equal once the file has its kept name, so a second call does nothing.
    if (guardada == m_rutaTemporal)
        return;
    colocar(m_rutaTemporal, guardada, false);
    // From here on Colocar_Fichero and Descartar_Fichero act on the kept name; with the old one
    // they would look for a file that is no longer there.
    m_rutaTemporal = guardada;
}

void FicheroBanco::ColocarTemporal(const QString& strTemporal, const QString& strDestino,
                                   const std::function<void()>& antesDeEnlazar)
{
    colocar(strTemporal, strDestino, false, antesDeEnlazar);
}

void FicheroBanco::colocar(const QString& strTemporal, const QString& strDestino, bool blnReemplazar,
                           const std::function<void()>& antesDeEnlazar)
{
    const int error = renombrar(strTemporal, strDestino, blnReemplazar, antesDeEnlazar);
    // EEXIST gets its own number and names the target, so that a caller can tell a taken name from
    // a lack of permission.
    if (error == EEXIST)
        throw AppError(ErrorNumber::FileAlreadyExists, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       QStringLiteral("Ya existe otro fichero con ese nombre: ") + strDestino);
    if (error != 0)
        falloColocar(error);
}

FicheroRetenido FicheroBanco::Soltar()
{
    // The descriptor is taken out before terminar, which would otherwise close it and release the
    // lock.
    FicheroRetenido retenido(std::exchange(m_descriptor, -1));
    terminar();
    return retenido;
}

// Unlike Descartar_Fichero, this leaves the file on disk. m_ruta, m_escritos and m_crc are kept,
// so the path, size and CRC can still be asked for after the file is placed.
void FicheroBanco::terminar()
{
    m_fichero.reset();
    cerrarDescriptor();
    m_rutaTemporal.clear();
    m_pendiente.clear();
    m_modo = Modo::Ninguno;
    m_numero = 0;
}

void FicheroBanco::cerrarDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void FicheroBanco::Cerrar_Fichero()
{
    switch (m_modo) {
    case Modo::Escritura:
        // A failure in here has already dropped the temporary file, either in volcar or through
        // fallo, so only the placing below needs a catch.
        Terminar_Fichero();
        [[fallthrough]];
    case Modo::Terminado:
        try {
            Colocar_Fichero(true);
        } catch (const AppError&) {
            // Colocar_Fichero leaves the finished file to its caller when it fails; here nobody
            // else will deal with it, so it is removed before the error goes on.
            Descartar_Fichero();
            throw;
        }
        break;
    case Modo::Lectura:
    case Modo::Ninguno:
        Descartar_Fichero();
        break;
    }
}

void FicheroBanco::Descartar_Fichero()
{
    // m_fichero is set only while a file is being written or waits to be placed, so closing a file
    // that was read never removes anything.
    if (m_fichero) {
        m_fichero->close();
        QFile::remove(m_rutaTemporal);
        m_fichero.reset();
    }
    // The lock is released after the name is removed, so no sweep can take hold of the file in
    // between.
    cerrarDescriptor();
    m_rutaTemporal.clear();
    m_pendiente.clear();
    // The reader was built on *m_origen, so it goes before the file it refers to.
    m_lector.reset();
    m_origen.reset();
    m_modo = Modo::Ninguno;
    m_numero = 0;
}

bool FicheroBanco::LeerLinea(QString& strLinea, qint64* lngLongitud)
{
    if (m_modo != Modo::Lectura)
        return false;
    qint64 longitud = 0;
    // At the end of the file lngLongitud is left as it was; it is set only when a line is given.
    if (!leyendo("CExportImport.LeerLinea", [&] { return m_lector->leer(strLinea, longitud); }))
        return false;
    if (lngLongitud)
        *lngLongitud = longitud;
    return true;
}

LectorLineas::Posicion FicheroBanco::marcar() const
{
    // With no reader open this gives a default position, and volverA does nothing outside reading,
    // so the pair may be called without a file.
    return m_lector ? m_lector->marcar() : LectorLineas::Posicion();
}

void FicheroBanco::volverA(const LectorLineas::Posicion& posicion)
{
    if (m_modo != Modo::Lectura)
        return;
    leyendo("CExportImport.LeerLinea", [&] { m_lector->volverA(posicion); });
}

void FicheroBanco::EscribirTexto(const QString& strTexto)
{
    if (m_modo != Modo::Escritura) {
        Descartar_Fichero();
        throw AppError(52, QStringLiteral("CExportImport.EscribirTexto"), QStringLiteral("Nombre o número de archivo incorrecto"));
    }
    // No line end is added: the caller's text must carry its own CR LF. It shares the buffer with
    // EscribirRegistro, so calls to both come out in the order made.
    CodePage::appendWindows1252(m_pendiente, strTexto, ' ');
    if (m_pendiente.size() >= kTamanoBloque)
        volcar();
}
