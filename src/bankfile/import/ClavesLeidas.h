#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The keys of the payers or beneficiaries a run has read, to count those read again; a new set
// holds the empty key alone, so that a record without one counts as read again. A long file reads
// hundreds of thousands of keys: one of up to 15 characters of Latin-1 (every code a bank file
// can carry) is kept inside the set itself, not as a string of its own on the heap, so that the
// set stays small and the run's other work keeps the processor's caches.
class ClavesLeidas
{
public:
    ClavesLeidas() { vaciar(); }

    bool contiene(const QString& clave) const;
    void anadir(const QString& clave);
    // Back to the empty key alone.
    void vaciar();
    // A point of the reading that it may go back to (a group read again), kept with the rest of
    // what the reading saves there. A reading goes back only to the last point it marked: from a
    // mark on, the keys added are remembered until the next mark, and volverA takes them out
    // again.
    struct Marca
    {
        quint64 numero = 0;
    };
    Marca marcar();
    // The keys as they were at the last mark, which `marca` must be.
    void volverA(const Marca& marca);

private:
    // The length, then the characters as bytes; the rest zero.
    struct Corta
    {
        std::array<unsigned char, 16> bytes{};
        bool operator==(const Corta&) const = default;
        friend size_t qHash(const Corta& clave, size_t seed) noexcept
        {
            return qHashBits(clave.bytes.data(), clave.bytes.size(), seed);
        }
    };
    // Nothing when the key does not fit.
    static std::optional<Corta> corta(const QString& clave);

    QSet<Corta> m_cortas;
    QSet<QString> m_largas;
    // The keys added since the last mark, and its number (0: none taken since the set was emptied).
    quint64 m_lngMarca = 0;
    std::vector<Corta> m_cortasTrasMarca;
    std::vector<QString> m_largasTrasMarca;
};
