#include "bankfile/import/ClavesLeidas.h"

std::optional<ClavesLeidas::Corta> ClavesLeidas::corta(const QString& clave)
{
    Corta resultado;
    if (clave.size() >= qsizetype(resultado.bytes.size()))
        return std::nullopt;
    resultado.bytes[0] = static_cast<unsigned char>(clave.size());
    for (qsizetype i = 0; i < clave.size(); ++i) {
        const char16_t letra = clave.at(i).unicode();
        if (letra > 0xFF)
            return std::nullopt;
        resultado.bytes[std::size_t(i) + 1] = static_cast<unsigned char>(letra);
    }
    return resultado;
}

bool ClavesLeidas::contiene(const QString& clave) const
{
    const std::optional<Corta> c = corta(clave);
    return c ? m_cortas.contains(*c) : m_largas.contains(clave);
}

void ClavesLeidas::anadir(const QString& clave)
{
    if (const std::optional<Corta> c = corta(clave))
        m_cortas.insert(*c);
    else
        m_largas.insert(clave);
}

void ClavesLeidas::vaciar()
{
    m_cortas.clear();
    m_largas.clear();
    anadir(QString());
}
