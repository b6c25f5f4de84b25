/*
 * Holds a payer or account record as a vector of key and value pairs and searches it linearly,
 * which keeps the items in the order they were added. add, remove, contains and item go through
 * find, so they agree on when two keys are the same. formaOrdenante then uses contains and the
 * item count to tell which payer statement fits the record. Failures leave as AppError with an
 * empty source, since the record does not know which caller was reading it.
 */
#include "payers/OrdenanteRecord.h"

#include "platform/AppError.h"

#include <algorithm>

namespace {

// The length of this list and the count of 4 tested in formaOrdenante go together: change one and
// the other must follow.
const QStringList& clavesCortas()
{
    static const QStringList keys = {QStringLiteral("strIdOrdenante"), QStringLiteral("strNombre"),
                                     QStringLiteral("strTipoPersona"), QStringLiteral("strSufijo")};
    return keys;
}

const QStringList& clavesCompletas()
{
    static const QStringList keys = {
        QStringLiteral("strIdOrdenante"), QStringLiteral("strTipoPersona"), QStringLiteral("strNombre"),
        QStringLiteral("strPlaza"), QStringLiteral("strNumero"), QStringLiteral("strLocalidad"),
        QStringLiteral("strNombreRepresentante"), QStringLiteral("strDomicilioRepresentante"),
        QStringLiteral("intImportada"), QStringLiteral("strSufijo")};
    return keys;
}

// Builds the error without throwing it, so the throw stays visible in remove and item.
AppError faltaElemento(const QString& key)
{
    return AppError(ErrorRegistro::ArgumentoNoValido, QString(),
                    QStringLiteral("El registro no tiene el elemento \"%1\".").arg(key));
}

} // namespace

RegistroOrdenante::RegistroOrdenante(std::initializer_list<std::pair<QString, QVariant>> items)
{
    // Going through add gives the list the duplicate check: a key given twice, even in another
    // case, makes the constructor throw.
    for (const auto& [key, value] : items)
        add(key, value);
}

std::vector<std::pair<QString, QVariant>>::const_iterator RegistroOrdenante::find(const QString& key) const
{
    // Keys are nearly always asked as they were added; the exact match is cheap, and no two keys
    // differ in case only, so it is the one the case-blind search would find.
    const auto exacta = std::find_if(m_items.begin(), m_items.end(), [&key](const auto& entry) { return entry.first == key; });
    if (exacta != m_items.end())
        return exacta;
    // Texts equal but for case have as many code units (case folds one unit into one), so the
    // case-blind comparison runs only where the lengths meet: an add compares with every key.
    return std::find_if(m_items.begin(), m_items.end(), [&key](const auto& entry) {
        return entry.first.size() == key.size() && QString::compare(entry.first, key, Qt::CaseInsensitive) == 0;
    });
}

void RegistroOrdenante::add(const QString& key, const QVariant& value)
{
    if (find(key) != m_items.end())
        throw AppError(ErrorRegistro::ClaveRepetida, QString(),
                       QStringLiteral("La clave \"%1\" ya está asociada a un elemento del registro.").arg(key));
    m_items.emplace_back(key, value);
}

void RegistroOrdenante::remove(const QString& key)
{
    const auto found = find(key);
    if (found == m_items.end())
        throw faltaElemento(key);
    m_items.erase(found);
}

bool RegistroOrdenante::contains(const QString& key) const
{
    return find(key) != m_items.end();
}

QVariant RegistroOrdenante::item(const QString& key) const
{
    const auto found = find(key);
    if (found == m_items.end())
        throw faltaElemento(key);
    return found->second;
}

QString RegistroOrdenante::text(const QString& key) const
{
    const QVariant value = item(key);
    // Null becomes an empty QString that is not itself null, so isNull() on the result is false.
    return value.isValid() && !value.isNull() ? value.toString() : QString(QLatin1String(""));
}

QStringList RegistroOrdenante::keys() const
{
    QStringList result;
    result.reserve(count());
    for (const auto& entry : m_items)
        result << entry.first;
    return result;
}

RegistroOrdenante::Forma RegistroOrdenante::formaOrdenante() const
{
    const auto holdsAll = [this](const QStringList& keys) {
        return std::all_of(keys.begin(), keys.end(), [this](const QString& key) { return contains(key); });
    };
    // Keys are unique, so four items that include the four short keys can be nothing else: one
    // extra item already rules the short form out.
    if (count() == 4 && holdsAll(clavesCortas()))
        return Forma::Corta;
    // The key test decides here: a record of six to nine items passes the count but cannot hold
    // the ten keys, and ends in the error below. Ten payer items plus four account items make 14
    // and still count as full.
    if (count() >= 6 && holdsAll(clavesCompletas()))
        return Forma::Completa;
    throw AppError(ErrorRegistro::ArgumentoNoValido, QString(),
                   QStringLiteral("El registro de ordenante (%1 elementos: %2) no tiene la forma corta ni la completa.")
                       .arg(count())
                       .arg(keys().join(QStringLiteral(", "))));
}
