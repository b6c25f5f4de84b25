#include "platform/LectorLineas.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace {

constexpr qsizetype kTamanoBloque = 1 << 16;

// How many times the first look reads the file again while only its change time keeps moving.
constexpr int kMiradasDeNuevo = 3;

// Bytes of a UTF-8 line kept per character of the bound: a letter written with its accents
// apart, or a character outside the BMP, takes more than one byte per character.
constexpr qsizetype kBytesPorCaracterUtf8 = 12;

std::function<void(qint64)> s_antesDeMirar;
int s_falloApertura = 0;

// What the user reads of a file that cannot be read.
QString textoIlegible(const QString& strFichero, const QString& strMotivo)
{
    return QStringLiteral("No se puede leer el fichero ") + strFichero + QStringLiteral(": ") + strMotivo;
}

bool esBlanco(QChar c)
{
    return c.isSpace();
}

// Where the character after the first `caracteres` ones begins in the text (its size when it has
// no more): a pair of halves is one character.
qsizetype corteEnCaracteres(const QString& texto, qsizetype caracteres)
{
    if (texto.size() <= caracteres)
        return texto.size();
    qsizetype i = 0;
    for (qsizetype n = 0; n < caracteres && i < texto.size(); ++n)
        i += (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return i;
}

// How many bytes at the end of UTF-8 text begin a character they do not finish (0 to 3).
qsizetype secuenciaIncompleta(const QByteArray& bytes)
{
    for (qsizetype atras = 1; atras <= std::min<qsizetype>(3, bytes.size()); ++atras) {
        const auto byte = static_cast<uchar>(bytes.at(bytes.size() - atras));
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype largo = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return largo > atras ? atras : 0;
    }
    return 0;
}

} // namespace

LectorLineas::LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres, Codificacion codificacion)
    : m_dispositivo(dispositivo)
    , m_maximo(maximoCaracteres)
    , m_codificacion(codificacion)
    , m_lngBase(dispositivo.pos())
    , m_lngInicioBloque(m_lngBase)
{
    if (const auto* fichero = qobject_cast<const QFileDevice*>(&dispositivo)) {
        m_strFichero = fichero->fileName();
        m_fd = fichero->handle();
    }
}

bool LectorLineas::enBlanco(QStringView texto)
{
    return std::all_of(texto.cbegin(), texto.cend(), esBlanco);
}

void LectorLineas::falloES(const char* origen, int error) const
{
    if (m_strFichero.isEmpty())
        throw AppError(57, QString::fromLatin1(origen), QStringLiteral("Error de E/S en el dispositivo"));
    throw AppError(57, QString::fromLatin1(origen),
                   textoIlegible(m_strFichero, platform::systemErrorText(error != 0 ? error : EIO)));
}

void LectorLineas::abrir(QFile& fichero, QIODevice::OpenMode modo)
{
    errno = 0;
    if (s_falloApertura == 0 && fichero.open(QIODevice::ReadOnly | modo))
        return;
    const int error = s_falloApertura != 0 ? s_falloApertura : errno;
    throw AppError(57, QStringLiteral("LectorLineas.abrir"),
                   textoIlegible(fichero.fileName(), platform::fileErrorText(fichero, error)));
}

void LectorLineas::setFalloAperturaParaPruebas(int error)
{
    s_falloApertura = error;
}

void LectorLineas::cambiado()
{
    m_blnCambiado = true;
    throw FicheroCambiado{};
}

void LectorLineas::vigilar()
{
    errno = 0;
    m_huella = platform::fingerprintOf(m_fd);
    if (!m_huella)
        falloES("LectorLineas.vigilar", errno);
}

void LectorLineas::comprobarFichero()
{
    if (m_blnCambiado)
        cambiado();
    if (!m_huella)
        return;
    const std::optional<platform::FileFingerprint> ahora = platform::fingerprintOf(m_fd);
    if (!ahora || !ahora->sameButForChangeTime(*m_huella))
        cambiado();
}

LectorLineas::Bloque LectorLineas::bloqueDe(const char* datos, qsizetype n)
{
    const auto crc = static_cast<quint32>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(datos), static_cast<uInt>(n)));
    return {n, crc};
}

std::size_t LectorLineas::numeroBloque(qint64 inicio) const
{
    // Every block but the last is whole: the end of the file after a shorter last block is the
    // next number.
    return static_cast<std::size_t>((inicio - m_lngBase + kTamanoBloque - 1) / kTamanoBloque);
}

qsizetype LectorLineas::leerDispositivo(char* datos, qsizetype n, const char* origen)
{
    return leerHasta(datos, n, origen, [this](char* destino, qsizetype resto, qsizetype) { return m_dispositivo.read(destino, resto); });
}

qsizetype LectorLineas::leerEn(qint64 desde, char* datos, qsizetype n, const char* origen)
{
    if (m_fd < 0) {
        // A device without a descriptor is read where it is asked and put back where it was.
        const qint64 antes = m_dispositivo.pos();
        if (!m_dispositivo.seek(desde))
            falloES(origen, EIO);
        const qsizetype leidos = leerDispositivo(datos, n, origen);
        if (!m_dispositivo.seek(antes))
            falloES(origen, EIO);
        return leidos;
    }
    return leerHasta(datos, n, origen, [this, desde](char* destino, qsizetype resto, qsizetype hechos) {
        return static_cast<qint64>(::pread(m_fd, destino, static_cast<size_t>(resto), static_cast<off_t>(desde + hechos)));
    });
}

template <typename Parte>
qsizetype LectorLineas::leerHasta(char* datos, qsizetype n, const char* origen, Parte&& parte)
{
    qsizetype leidos = 0;
    while (leidos < n) {
        errno = 0;
        const qint64 leida = parte(datos + leidos, n - leidos, leidos);
        if (leida < 0 && errno == EINTR)
            continue;
        if (leida < 0)
            falloES(origen, errno);
        if (leida == 0)
            break;
        leidos += leida;
    }
    return leidos;
}

void LectorLineas::setAntesDeMirarParaPruebas(std::function<void(qint64)> antes)
{
    s_antesDeMirar = std::move(antes);
}

void LectorLineas::recorrer(const char* origen, const std::function<void(const char*, qsizetype)>& bloque,
                            const std::function<void(qint64)>& antes)
{
    QByteArray datos(kTamanoBloque, Qt::Uninitialized);
    for (qint64 desde = m_lngBase;; desde += kTamanoBloque) {
        if (antes)
            antes(desde);
        const qsizetype n = leerEn(desde, datos.data(), kTamanoBloque, origen);
        bloque(datos.constData(), n);
        if (n == 0)
            return;
        if (n < kTamanoBloque) {
            bloque(datos.constData(), 0);
            return;
        }
    }
}

qint64 LectorLineas::primeraMirada(const std::function<void(const char*, qsizetype)>& ver)
{
    Q_ASSERT_X(m_bloques.empty() && m_bloque.isEmpty(), "LectorLineas::primeraMirada", "the first look comes before any block is read");
    qint64 lngTamano = 0;
    recorrer("LectorLineas.primeraMirada", [&](const char* datos, qsizetype n) {
        m_bloques.push_back(bloqueDe(datos, n));
        if (ver && n > 0)
            ver(datos, n);
        lngTamano += n;
    }, s_antesDeMirar);
    m_blnMirado = true;
    confirmarMirada();
    return lngTamano;
}

void LectorLineas::confirmarMirada()
{
    if (!m_huella)
        return;
    // What the look read is what a rewrite during it left, which no block read later can tell
    // apart; the change time tells it, also when the size and modification time were put back.
    // A change of the metadata alone (a chmod, a link made, an access time set) moves it too and
    // leaves every byte: while only the change time moved, the file is read again, and the look
    // stands once a reading during which the change time stood still gives its blocks.
    for (int vuelta = 0;; ++vuelta) {
        const std::optional<platform::FileFingerprint> ahora = platform::fingerprintOf(m_fd);
        if (!ahora || !ahora->sameButForChangeTime(*m_huella))
            cambiado();
        if (*ahora == *m_huella)
            return;
        if (vuelta == kMiradasDeNuevo)
            cambiado();
        m_huella = ahora;
        compararBloques("LectorLineas.primeraMirada", s_antesDeMirar);
    }
}

void LectorLineas::compararBloques(const char* origen, const std::function<void(qint64)>& antes)
{
    std::size_t numero = 0;
    recorrer(origen, [&](const char* datos, qsizetype n) {
        if (numero >= m_bloques.size() || m_bloques[numero++] != bloqueDe(datos, n))
            cambiado();
    }, antes);
}

void LectorLineas::comprobarBytes()
{
    comprobarFichero();
    if (m_blnMirado)
        compararBloques("LectorLineas.preguntar");
}

LectorLineas::Posicion LectorLineas::marcar() const
{
    Posicion posicion;
    posicion.blnInicio = m_inicio;
    posicion.blnCrPendiente = m_crPendiente;
    if (m_posicion < m_bloque.size()) {
        posicion.lngBloque = m_lngInicioBloque;
        posicion.lngEnBloque = m_posicion;
    } else {
        posicion.lngBloque = m_lngInicioBloque + m_bloque.size();
    }
    return posicion;
}

void LectorLineas::volverA(const Posicion& posicion)
{
    // Nothing is read again from a file seen changed.
    comprobarFichero();
    m_bloque.clear();
    m_posicion = 0;
    m_siguienteLf = -1;
    if (!m_dispositivo.seek(posicion.lngBloque))
        falloES("LectorLineas.volverA", EIO);
    m_lngInicioBloque = posicion.lngBloque;
    m_inicio = posicion.blnInicio;
    m_crPendiente = posicion.blnCrPendiente;
    if (posicion.lngEnBloque > 0) {
        rellenar();
        m_posicion = std::min(posicion.lngEnBloque, m_bloque.size());
    }
}

void LectorLineas::anotarBloque()
{
    comprobarFichero();
    const Bloque leido = bloqueDe(m_bloque.constData(), m_bloque.size());
    const std::size_t numero = numeroBloque(m_lngInicioBloque);
    if (numero < m_bloques.size()) {
        if (m_bloques[numero] != leido)
            cambiado();
        return;
    }
    // Read for the first time: blocks are read in order, and none lies past the end of a first look.
    Q_ASSERT(!m_blnMirado && numero == m_bloques.size());
    m_bloques.push_back(leido);
}

void LectorLineas::empezarCola()
{
    m_decodificadorCola.resetState();
    if (m_codificacion != Codificacion::Utf8)
        return;
    // A character that the bound cut is decoded with the rest of the line.
    const qsizetype cortado = secuenciaIncompleta(m_bytesUtf8);
    const QString nada = m_decodificadorCola.decode(QByteArrayView(m_bytesUtf8).last(cortado));
    Q_ASSERT(nada.isEmpty());
    m_bytesUtf8.chop(cortado);
}

bool LectorLineas::hayTexto(const char* bytes, qsizetype n)
{
    if (m_codificacion == Codificacion::Windows1252)
        return std::any_of(bytes, bytes + n, [](char c) { return !esBlanco(CodePage::windows1252ToChar(static_cast<uchar>(c))); });
    // A character may be cut by the end of a block: the decoder keeps its first bytes.
    const QString cola = m_decodificadorCola.decode(QByteArrayView(bytes, n));
    return !enBlanco(cola);
}

void LectorLineas::terminarUtf8(QString& linea)
{
    // The bytes kept hold the bound's characters; a sequence cut at their end decodes past it.
    linea = QString::fromUtf8(m_bytesUtf8).normalized(QString::NormalizationForm_C);
    const qsizetype corte = corteEnCaracteres(linea, m_maximo);
    if (corte < linea.size()) {
        m_blnTextoTrasLimite = m_blnTextoTrasLimite || !enBlanco(QStringView(linea).mid(corte));
        linea.truncate(corte);
    }
    m_blnFueraDelBmp = std::any_of(linea.cbegin(), linea.cend(), [](QChar c) { return c.isHighSurrogate(); });
}

bool LectorLineas::rellenar()
{
    m_lngInicioBloque += m_bloque.size();
    if (m_antesDeBloque)
        m_antesDeBloque(m_lngInicioBloque);
    m_bloque.resize(kTamanoBloque);
    m_posicion = 0;
    m_siguienteLf = -1;
    qsizetype leidos = 0;
    try {
        leidos = leerDispositivo(m_bloque.data(), kTamanoBloque, "LectorLineas.leer");
    } catch (const AppError&) {
        m_bloque.clear();
        throw;
    }
    m_bloque.resize(leidos);
    anotarBloque();
    return leidos > 0;
}

bool LectorLineas::leer(QString& linea, qint64& longitud)
{
    if (m_posicion >= m_bloque.size() && !rellenar())
        return false;
    if (std::exchange(m_inicio, false) && m_codificacion == Codificacion::Utf8 && m_bloque.startsWith("\xEF\xBB\xBF")) {
        m_posicion = 3;
        if (m_posicion >= m_bloque.size() && !rellenar())
            return false;
    }
    const bool utf8 = m_codificacion == Codificacion::Utf8;
    if (utf8)
        m_bytesUtf8.resize(0);
    if (m_crPendiente) {
        m_crPendiente = false;
        if (m_bloque.at(m_posicion) == '\n' && ++m_posicion >= m_bloque.size() && !rellenar())
            return false;
    }
    linea.resize(0);
    longitud = 0;
    m_blnTextoTrasLimite = false;
    m_blnCola = false;
    for (;;) {
        const char* inicio = m_bloque.constData() + m_posicion;
        const qsizetype resto = m_bloque.size() - m_posicion;
        const qsizetype n = CodePage::lineEnd(m_bloque.constData(), m_bloque.size(), m_posicion, m_siguienteLf) - m_posicion;
        qsizetype cabe = 0;
        if (!m_blnCola)
            cabe = utf8 ? std::min(n, kBytesPorCaracterUtf8 * m_maximo - m_bytesUtf8.size()) : std::min(n, m_maximo - linea.size());
        if (cabe > 0) {
            if (utf8)
                m_bytesUtf8.append(inicio, cabe);
            else
                CodePage::appendFromWindows1252(linea, inicio, cabe);
        }
        if (n > cabe) {
            if (!std::exchange(m_blnCola, true))
                empezarCola();
            if (!m_blnTextoTrasLimite)
                m_blnTextoTrasLimite = hayTexto(inicio + cabe, n - cabe);
        }
        longitud += n;
        m_posicion += n;
        if (n < resto) {
            m_crPendiente = inicio[n] == '\r';
            ++m_posicion;
            if (utf8)
                terminarUtf8(linea);
            return true;
        }
        // The line goes on in the next block, or ends with the file.
        if (!rellenar()) {
            if (utf8)
                terminarUtf8(linea);
            return true;
        }
    }
}
