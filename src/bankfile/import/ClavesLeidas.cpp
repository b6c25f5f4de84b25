#include "bankfile/import/ClavesLeidas.h"

bool ClavesLeidas::corta(const QString& clave, Corta& resultado)
{
    if (clave.size() >= qsizetype(resultado.bytes.size()))
        return false;
    resultado.bytes.fill(0);
    resultado.bytes[0] = static_cast<unsigned char>(clave.size());
    for (qsizetype i = 0; i < clave.size(); ++i) {
        const char16_t letra = clave.at(i).unicode();
        if (letra > 0xFF)
            return false;
        resultado.bytes[std::size_t(i) + 1] = static_cast<unsigned char>(letra);
    }
    return true;
}

bool ClavesLeidas::contiene(const QString& clave) const
{
    Corta c;
    return corta(clave, c) ? m_cortas.contains(c) : m_largas.contains(clave);
}

void ClavesLeidas::anadir(const QString& clave)
{
    Corta c;
    if (corta(clave, c))
        m_cortas.insert(c);
    else
        m_largas.insert(clave);
}

void ClavesLeidas::vaciar()
{
    m_cortas.clear();
    m_largas.clear();
    anadir(QString());
}
