/*
 * Reads the whole file into a Store, a list of keys with their entries, and works on that copy in
 * memory. Lookups go through load, findKey and findEntry; changes do the same and end in save,
 * which writes the Store back in full. Nothing but the path is kept between calls. Comments and
 * unreadable lines do not enter the Store, so the next write drops them.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace {

struct Entry
{
    QString name;
    QString raw; // as stored: text, or "dword:xxxxxxxx"
};

struct Key
{
    QString path;
    std::vector<Entry> entries;
};

using Store = std::vector<Key>;

// Gives paths one form for comparing and storing: " /Software/QMR/ " becomes "Software\QMR".
// Letter case is kept, and the comparisons ignore it.
QString normalizedPath(const QString& keyPath)
{
    QString path = keyPath.trimmed();
    path.replace(u'/', u'\\');
    while (path.endsWith(u'\\'))
        path.chop(1);
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    return path;
}

bool samePath(const QString& a, const QString& b)
{
    return normalizedPath(a).compare(normalizedPath(b), Qt::CaseInsensitive) == 0;
}

// A missing file counts as an empty store, so the first write can create it. False means that the
// file exists but cannot be opened; callers must then stop, or save would replace its contents
// with an almost empty store.
bool load(const QString& file, Store* store)
{
    QFile in(file);
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(in.readAll());
    Key* current = nullptr;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            store->push_back(Key{normalizedPath(line.mid(1, line.size() - 2)), {}});
            // Taken again after every push_back, which may move the keys and leave the old pointer
            // dangling.
            current = &store->back();
            continue;
        }
        // Splits at the first "=", so "Ruta=a=b" has the name "Ruta" and the value "a=b". Lines
        // without a name, or ahead of the first section, are passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (current && eq > 0)
            current->entries.push_back(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return true;
}

bool save(const QString& file, const Store& store)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString text;
    for (const Key& key : store) {
        text += QStringLiteral("[") + key.path + QStringLiteral("]\n");
        for (const Entry& entry : key.entries)
            text += entry.name + u'=' + entry.raw + u'\n';
        text += u'\n';
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a return before
    // that leaves the old file whole. The permissions are set before the contents are written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The store may hold the database key: only its owner reads it.
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Gives the first match. The pointer leads into the vector and holds until a key is added or
// removed.
Key* findKey(Store& store, const QString& keyPath)
{
    for (Key& key : store) {
        if (samePath(key.path, keyPath))
            return &key;
    }
    return nullptr;
}

Entry* findEntry(Key& key, const QString& name)
{
    for (Entry& entry : key.entries) {
        if (entry.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

Registry::Registry(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString Registry::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("QUELMAR_REGISTRY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quelmar/registry.ini");
}

bool Registry::keyExists(const QString& keyPath) const
{
    Store store;
    return load(m_filePath, &store) && findKey(store, keyPath) != nullptr;
}

QVariant Registry::value(const QString& keyPath, const QString& name) const
{
    Store store;
    if (!load(m_filePath, &store))
        return {};
    Key* key = findKey(store, keyPath);
    Entry* entry = key ? findEntry(*key, name) : nullptr;
    if (!entry)
        return {};
    // The number follows the six characters of "dword:", in hexadecimal: "dword:0000000f" gives
    // 15. Digits that cannot be read give an invalid QVariant, not the raw text.
    if (entry->raw.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const quint32 number = entry->raw.mid(6).toUInt(&ok, 16);
        return ok ? QVariant(number) : QVariant();
    }
    return entry->raw;
}

bool Registry::createKey(const QString& keyPath)
{
    Store store;
    if (!load(m_filePath, &store))
        return false;
    // An existing key counts as success and leaves the file untouched.
    if (findKey(store, keyPath))
        return true;
    store.push_back(Key{normalizedPath(keyPath), {}});
    return save(m_filePath, store);
}

namespace {
// Creates the key when it is missing. An entry that exists gets the new value but keeps its place
// and the spelling of its name.
bool storeRaw(const QString& file, const QString& keyPath, const QString& name, const QString& raw)
{
    Store store;
    if (!load(file, &store))
        return false;
    Key* key = findKey(store, keyPath);
    if (!key) {
        store.push_back(Key{normalizedPath(keyPath), {}});
        key = &store.back();
    }
    if (Entry* entry = findEntry(*key, name))
        entry->raw = raw;
    else
        key->entries.push_back(Entry{name.trimmed(), raw});
    return save(file, store);
}
} // namespace

bool Registry::setValue(const QString& keyPath, const QString& name, const QString& text)
{
    // One line per value: a line break in the data would split it.
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    // load trims values too, so outer spaces would be lost at the next read anyway.
    return storeRaw(m_filePath, keyPath, name, flat.trimmed());
}

bool Registry::setNumber(const QString& keyPath, const QString& name, quint32 number)
{
    // Eight digits padded with zeros hold any 32-bit number: 15 is stored as "dword:0000000f".
    return storeRaw(m_filePath, keyPath, name,
                    QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0')));
}

bool Registry::deleteKey(const QString& keyPath)
{
    Store store;
    if (!load(m_filePath, &store) || !findKey(store, keyPath))
        return false;
    // The closing backslash keeps neighbours out: deleting "Software\QMR" takes
    // "Software\QMR\Datos" with it but leaves "Software\QMR2".
    const QString prefix = normalizedPath(keyPath) + u'\\';
    std::erase_if(store, [&](const Key& key) {
        return samePath(key.path, keyPath) || key.path.startsWith(prefix, Qt::CaseInsensitive);
    });
    return save(m_filePath, store);
}

bool Registry::deleteValue(const QString& keyPath, const QString& name)
{
    Store store;
    if (!load(m_filePath, &store))
        return false;
    Key* key = findKey(store, keyPath);
    if (!key || !findEntry(*key, name))
        return false;
    // Removes repeated entries of the name as well; otherwise a later one, hidden until now behind
    // the first, would become the value.
    std::erase_if(key->entries, [&](const Entry& entry) {
        return entry.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    return save(m_filePath, store);
}
