#include "bankfile/export/FicheroBanco.h"

#include "core/StringTable.h"
#include "core/Tools.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/LectorLineas.h"
#include "platform/Messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr qsizetype kTamanoBloque = 1 << 16;
qint64 s_limiteBytes = 0;
qint16 s_ultimoNumero = 0;

qint16 numeroLibre()
{
    s_ultimoNumero = static_cast<qint16>(s_ultimoNumero % 511 + 1);
    return s_ultimoNumero;
}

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

// The entry of a renamed file is made durable by syncing its folder.
void sincronizarCarpeta(const QString& ruta)
{
    const QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates a new temporary file for the target in its folder, open for writing, with the
// permissions the umask allows (0666 masked, as any file the user makes); -1 with errno set when
// none can be made. The name keeps a part of the target's so that a person can tell whose it is.
int crearTemporal(const QString& carpeta, const QString& nombreDestino, QString& ruta)
{
    static constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString base = QDir(carpeta).filePath(FicheroBanco::prefijoTemporal() + nombreDestino.left(100) + u'.');
    for (int intento = 0; intento < 100; ++intento) {
        QString sufijo(6, u'x');
        for (QChar& letra : sufijo)
            letra = QLatin1Char(kLetras[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetras - 1))]);
        ruta = base + sufijo;
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts a finished file in place of the target and makes the new entry durable; 0 or the error.
int renombrar(const QString& origen, const QString& destino)
{
    std::error_code codigo;
    fs::rename(fs::path(QFile::encodeName(origen).toStdString()), fs::path(QFile::encodeName(destino).toStdString()), codigo);
    if (codigo)
        return codigo.value();
    sincronizarCarpeta(destino);
    return 0;
}

} // namespace

FicheroBanco::FicheroBanco() = default;

FicheroBanco::~FicheroBanco()
{
    Descartar_Fichero();
}

void FicheroBanco::setLimiteBytesParaPruebas(qint64 bytes)
{
    s_limiteBytes = bytes;
}

bool FicheroBanco::Abrir_Fichero(const QString& strFichero)
{
    Descartar_Fichero();
    const QFileInfo info(strFichero);
    if (strFichero.isEmpty() || !info.exists() || info.isDir())
        return false;
    auto fichero = std::make_unique<QFile>(strFichero);
    if (!info.isFile() || !fichero->open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Ruta de archivo Histórico incorrecta."), Msg::OkOnly | Msg::Information, LoadResString(10561));
        return false;
    }
    m_origen = std::move(fichero);
    m_lector = std::make_unique<LectorLineas>(*m_origen, kCaracteresLinea);
    m_ruta = strFichero;
    m_modo = Modo::Lectura;
    m_numero = numeroLibre();
    return true;
}

bool FicheroBanco::Abrir_Fichero_log(const QString& strFichero)
{
    Descartar_Fichero();
    m_ruta = strFichero;
    const QFileInfo destino(strFichero);
    if (strFichero.isEmpty() || destino.isDir() || (destino.exists() && !destino.isWritable()))
        return false;
    const QFileInfo carpeta(destino.absolutePath());
    if (!carpeta.isDir())
        return false;
    QString temporalRuta;
    const int fd = crearTemporal(carpeta.absoluteFilePath(), destino.fileName(), temporalRuta);
    if (fd < 0)
        return false;
    // Our own buffer feeds the file in blocks; unbuffered writes report the system's error.
    auto fichero = std::make_unique<QFile>();
    if (!fichero->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(temporalRuta);
        return false;
    }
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
    return m_fichero ? m_rutaTemporal : QString();
}

QString FicheroBanco::prefijoTemporal()
{
    return QStringLiteral(".quelmar-temporal-");
}

QStringList FicheroBanco::BorrarTemporales(const QString& strCarpeta)
{
    QStringList borrados;
    const QString carpeta = strCarpeta.trimmed();
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return borrados;
    QDirIterator it(carpeta, {prefijoTemporal() + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo fichero = it.nextFileInfo();
        const QString ruta = fichero.absoluteFilePath();
        if (fichero.isFile() && !fichero.isSymLink() && QFile::remove(ruta))
            borrados.append(ruta);
    }
    return borrados;
}

QString FicheroBanco::IdentidadCarpeta(const QString& strCarpeta)
{
    struct stat datos {};
    if (strCarpeta.isEmpty() || ::stat(QFile::encodeName(strCarpeta).constData(), &datos) != 0 || !S_ISDIR(datos.st_mode))
        return {};
    return QString::number(static_cast<quint64>(datos.st_dev)) + u':' + QString::number(static_cast<quint64>(datos.st_ino));
}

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
        if (s_limiteBytes > 0) {
            cabe = std::min(resto, s_limiteBytes - m_escritos);
            if (cabe <= 0)
                fallo("CExportImport.EscribirRegistro", ENOSPC);
        }
        errno = 0;
        const qint64 escrito = m_fichero->write(datos, cabe);
        if (escrito <= 0)
            fallo("CExportImport.EscribirRegistro", errno != 0 ? errno : EIO);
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
    if (::fsync(m_fichero->handle()) != 0)
        fallo("CExportImport.Cerrar_Fichero", errno);
    m_fichero->close();
    if (m_fichero->error() != QFileDevice::NoError)
        fallo("CExportImport.Cerrar_Fichero", EIO);
    // The temporary file's entry is durable too: a caller may record its name before the rename.
    sincronizarCarpeta(m_rutaTemporal);
    m_modo = Modo::Terminado;
}

void FicheroBanco::Colocar_Fichero()
{
    if (m_modo != Modo::Terminado)
        throw AppError(52, QStringLiteral("CExportImport.Cerrar_Fichero"), QStringLiteral("Nombre o número de archivo incorrecto"));
    ColocarTemporal(m_rutaTemporal, m_ruta);
    Soltar();
}

void FicheroBanco::ColocarTemporal(const QString& strTemporal, const QString& strDestino)
{
    const int error = renombrar(strTemporal, strDestino);
    if (error != 0) {
        const long numero = numeroError(error);
        throw AppError(numero, QStringLiteral("CExportImport.Cerrar_Fichero"), descripcion(numero));
    }
}

void FicheroBanco::Soltar()
{
    m_fichero.reset();
    m_rutaTemporal.clear();
    m_pendiente.clear();
    m_modo = Modo::Ninguno;
    m_numero = 0;
}

void FicheroBanco::Cerrar_Fichero()
{
    switch (m_modo) {
    case Modo::Escritura:
        Terminar_Fichero();
        [[fallthrough]];
    case Modo::Terminado:
        try {
            Colocar_Fichero();
        } catch (const AppError&) {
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
    if (m_fichero) {
        m_fichero->close();
        QFile::remove(m_rutaTemporal);
        m_fichero.reset();
    }
    m_rutaTemporal.clear();
    m_pendiente.clear();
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
    try {
        if (!m_lector->leer(strLinea, longitud))
            return false;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CExportImport.LeerLinea"));
    }
    if (lngLongitud)
        *lngLongitud = longitud;
    return true;
}

void FicheroBanco::EscribirTexto(const QString& strTexto)
{
    if (m_modo != Modo::Escritura) {
        Descartar_Fichero();
        throw AppError(52, QStringLiteral("CExportImport.EscribirTexto"), QStringLiteral("Nombre o número de archivo incorrecto"));
    }
    CodePage::appendWindows1252(m_pendiente, strTexto, ' ');
    if (m_pendiente.size() >= kTamanoBloque)
        volcar();
}
