#include "platform/LectorLineas.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kTamanoBloque = 1 << 16;

} // namespace

LectorLineas::LectorLineas(QIODevice& dispositivo, qsizetype maximoCaracteres, Codificacion codificacion)
    : m_dispositivo(dispositivo)
    , m_maximo(maximoCaracteres)
    , m_codificacion(codificacion)
    , m_lngInicioBloque(dispositivo.pos())
{
}

LectorLineas::Posicion LectorLineas::posicion() const
{
    return {m_lngInicioBloque + m_posicion, m_inicio, m_crPendiente};
}

void LectorLineas::volverA(const Posicion& posicion)
{
    m_bloque.clear();
    m_posicion = 0;
    m_siguienteLf = -1;
    if (!m_dispositivo.seek(posicion.lngByte))
        throw AppError(57, QStringLiteral("LectorLineas.volverA"), m_dispositivo.errorString());
    m_lngInicioBloque = posicion.lngByte;
    m_inicio = posicion.blnInicio;
    m_crPendiente = posicion.blnCrPendiente;
}

void LectorLineas::terminarUtf8(QString& linea)
{
    // A character takes at most four bytes: the bytes kept hold the bound's characters, and a
    // sequence cut at their end decodes past it.
    linea = QString::fromUtf8(m_bytesUtf8);
    linea.truncate(m_maximo);
}

bool LectorLineas::rellenar()
{
    m_lngInicioBloque += m_bloque.size();
    m_bloque.resize(kTamanoBloque);
    const qint64 leidos = m_dispositivo.read(m_bloque.data(), kTamanoBloque);
    if (leidos < 0) {
        m_bloque.clear();
        m_posicion = 0;
        m_siguienteLf = -1;
        throw AppError(57, QStringLiteral("LectorLineas.leer"), QStringLiteral("Error de E/S en el dispositivo"));
    }
    m_bloque.resize(leidos);
    m_posicion = 0;
    m_siguienteLf = -1;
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
    for (;;) {
        const char* inicio = m_bloque.constData() + m_posicion;
        const qsizetype resto = m_bloque.size() - m_posicion;
        const qsizetype n = CodePage::lineEnd(m_bloque.constData(), m_bloque.size(), m_posicion, m_siguienteLf) - m_posicion;
        if (utf8) {
            const qsizetype cabe = std::min(n, 4 * m_maximo - m_bytesUtf8.size());
            if (cabe > 0)
                m_bytesUtf8.append(inicio, cabe);
        } else {
            const qsizetype cabe = std::min(n, m_maximo - linea.size());
            if (cabe > 0)
                CodePage::appendFromWindows1252(linea, inicio, cabe);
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
