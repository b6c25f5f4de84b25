/*
 * Splits the keys between two sets: corta packs a short one into a fixed array, and one it refuses
 * goes whole into m_largas. Because contiene and anadir both decide through corta, a key is looked
 * up in the set where it was put. After marcar, anadir also lists the new keys, and volverA
 * removes just those.
 */
#include "bankfile/import/ClavesLeidas.h"

std::optional<ClavesLeidas::Corta> ClavesLeidas::corta(const QString& clave)
{
    Corta resultado;
    if (clave.size() >= qsizetype(resultado.bytes.size()))
        return std::nullopt;
    // The length keeps apart keys that differ only in trailing null characters: "AB" is stored as
    // 2, 65, 66 and then zeros.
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
    if (const std::optional<Corta> c = corta(clave)) {
        const qsizetype antes = m_cortas.size();
        m_cortas.insert(*c);
        // Only a key that made the set grow is listed; otherwise volverA would also remove one
        // that was there before the mark.
        if (m_lngMarca != 0 && m_cortas.size() != antes)
            m_cortasTrasMarca.push_back(*c);
    } else {
        const qsizetype antes = m_largas.size();
        m_largas.insert(clave);
        if (m_lngMarca != 0 && m_largas.size() != antes)
            m_largasTrasMarca.push_back(clave);
    }
}

void ClavesLeidas::vaciar()
{
    m_cortas.clear();
    m_largas.clear();
    m_lngMarca = 0;
    m_cortasTrasMarca.clear();
    m_largasTrasMarca.clear();
    anadir(QString());
}

ClavesLeidas::Marca ClavesLeidas::marcar()
{
    m_cortasTrasMarca.clear();
    m_largasTrasMarca.clear();
    return {++m_lngMarca};
}

void ClavesLeidas::volverA(const Marca& marca)
{
    Q_ASSERT_X(marca.numero != 0 && marca.numero == m_lngMarca, "ClavesLeidas::volverA", "not the last mark taken");
    for (const Corta& c : m_cortasTrasMarca)
        m_cortas.remove(c);
    for (const QString& clave : m_largasTrasMarca)
        m_largas.remove(clave);
    m_cortasTrasMarca.clear();
    m_largasTrasMarca.clear();
}
