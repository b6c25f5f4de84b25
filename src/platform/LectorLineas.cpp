#include "platform/LectorLineas.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <utility>
#include <zlib.h>

namespace {

constexpr qsizetype kTamanoBloque = 1 << 16;

// Bytes of a UTF-8 line kept per character of the bound: a letter written with its accents
// apart, or a character outside the BMP, takes more than one byte per character.
constexpr qsizetype kBytesPorCaracterUtf8 = 12;

bool hayTexto(const char* bytes, qsizetype n)
{
    return std::any_of(bytes, bytes + n, [](char c) { return c != ' ' && c != '\t' && c != '\v' && c != '\f'; });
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

} // namespace

LectorLineas::LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres, Codificacion codificacion)
    : m_dispositivo(dispositivo)
    , m_maximo(maximoCaracteres)
    , m_codificacion(codificacion)
    , m_lngInicioBloque(dispositivo.pos())
{
}

void LectorLineas::vigilar(const platform::FileFingerprint& huella)
{
    const auto* fichero = qobject_cast<const QFileDevice*>(&m_dispositivo);
    m_fd = fichero ? fichero->handle() : -1;
    m_huella = huella;
}

void LectorLineas::comprobarFichero() const
{
    if (m_huella && platform::fingerprintOf(m_fd) != m_huella)
        throw FicheroCambiado{};
}

LectorLineas::BloqueLeido LectorLineas::bloqueActual() const
{
    const quint32 crc = static_cast<quint32>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(m_bloque.constData()), static_cast<uInt>(m_bloque.size())));
    return {m_lngInicioBloque, m_bloque.size(), crc};
}

LectorLineas::Posicion LectorLineas::marcar()
{
    m_blnMarcado = true;
    m_bloquesLeidos.clear();
    Posicion posicion;
    posicion.blnInicio = m_inicio;
    posicion.blnCrPendiente = m_crPendiente;
    if (m_posicion < m_bloque.size()) {
        // The point lies in the block in hand: reading again begins with that block, whose check
        // was taken when it was read (unless it was read before the first mark).
        m_bloquesLeidos.push_back(m_ultimoBloque && m_ultimoBloque->lngInicio == m_lngInicioBloque ? *m_ultimoBloque
                                                                                                  : bloqueActual());
        posicion.lngBloque = m_lngInicioBloque;
        posicion.lngEnBloque = m_posicion;
    } else {
        posicion.lngBloque = m_lngInicioBloque + m_bloque.size();
    }
    m_siguienteBloque = m_bloquesLeidos.size();
    return posicion;
}

void LectorLineas::volverA(const Posicion& posicion)
{
    Q_ASSERT_X(m_blnMarcado && (m_bloquesLeidos.empty() || m_bloquesLeidos.front().lngInicio == posicion.lngBloque),
               "LectorLineas::volverA", "only the point marked last can be read again");
    m_bloque.clear();
    m_ultimoBloque.reset();
    m_posicion = 0;
    m_siguienteLf = -1;
    if (!m_dispositivo.seek(posicion.lngBloque))
        throw AppError(57, QStringLiteral("LectorLineas.volverA"), QStringLiteral("Error de E/S en el dispositivo"));
    m_lngInicioBloque = posicion.lngBloque;
    m_inicio = posicion.blnInicio;
    m_crPendiente = posicion.blnCrPendiente;
    m_siguienteBloque = 0;
    if (posicion.lngEnBloque > 0) {
        rellenar();
        m_posicion = std::min(posicion.lngEnBloque, m_bloque.size());
    }
}

void LectorLineas::anotarBloque()
{
    comprobarFichero();
    if (!m_blnMarcado)
        return;
    const BloqueLeido leido = bloqueActual();
    m_ultimoBloque = leido;
    if (m_siguienteBloque < m_bloquesLeidos.size()) {
        if (m_bloquesLeidos[m_siguienteBloque++] != leido)
            throw FicheroCambiado{};
        return;
    }
    m_bloquesLeidos.push_back(leido);
    m_siguienteBloque = m_bloquesLeidos.size();
}

void LectorLineas::terminarUtf8(QString& linea)
{
    // The bytes kept hold the bound's characters; a sequence cut at their end decodes past it.
    linea = QString::fromUtf8(m_bytesUtf8).normalized(QString::NormalizationForm_C);
    const qsizetype corte = corteEnCaracteres(linea, m_maximo);
    if (corte < linea.size()) {
        m_blnTextoTrasLimite = m_blnTextoTrasLimite || !QStringView(linea).mid(corte).trimmed().isEmpty();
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
    const qint64 leidos = m_dispositivo.read(m_bloque.data(), kTamanoBloque);
    m_posicion = 0;
    m_siguienteLf = -1;
    if (leidos < 0) {
        m_bloque.clear();
        throw AppError(57, QStringLiteral("LectorLineas.leer"), QStringLiteral("Error de E/S en el dispositivo"));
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
    for (;;) {
        const char* inicio = m_bloque.constData() + m_posicion;
        const qsizetype resto = m_bloque.size() - m_posicion;
        const qsizetype n = CodePage::lineEnd(m_bloque.constData(), m_bloque.size(), m_posicion, m_siguienteLf) - m_posicion;
        const qsizetype cabe = utf8 ? std::min(n, kBytesPorCaracterUtf8 * m_maximo - m_bytesUtf8.size())
                                    : std::min(n, m_maximo - linea.size());
        if (cabe > 0) {
            if (utf8)
                m_bytesUtf8.append(inicio, cabe);
            else
                CodePage::appendFromWindows1252(linea, inicio, cabe);
        }
        if (n > cabe && !m_blnTextoTrasLimite)
            m_blnTextoTrasLimite = hayTexto(inicio + std::max<qsizetype>(cabe, 0), n - std::max<qsizetype>(cabe, 0));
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
