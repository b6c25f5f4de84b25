/*
 * Passes the program's key and value calls on to the Registry store it holds. The root key chooses
 * nothing: the deletes hand it to ExistKey, which ignores it too.
 */
#include "core/ClassRegistry.h"

#include <utility>

ClassRegistry::ClassRegistry(Registry store)
    : m_store(std::move(store))
{
}

bool ClassRegistry::ExistKey(RootKey, const QString& strRegKeyPath) const
{
    return m_store.keyExists(strRegKeyPath);
}

QVariant ClassRegistry::QueryKey(RootKey, const QString& strRegKeyPath, const QString& strRegSubKey) const
{
    const QVariant value = m_store.value(strRegKeyPath, strRegSubKey);
    // A missing value becomes an empty QString, not an invalid QVariant, so callers can go
    // straight to toString().isEmpty().
    if (!value.isValid())
        return QString();
    // The unsigned number is returned as signed: 4294967295 comes back as -1.
    if (value.typeId() == QMetaType::UInt)
        return static_cast<qint32>(value.toUInt());
    return value.toString();
}

bool ClassRegistry::CreateKeyValue(RootKey, const QString& strRegKeyPath, const QString& strRegSubKey,
                                   const QVariant& varRegData)
{
    // The key comes first, so a value can be stored under a path that did not exist.
    if (!m_store.createKey(strRegKeyPath))
        return false;
    return m_store.setValue(strRegKeyPath, strRegSubKey, varRegData.toString().trimmed());
}

bool ClassRegistry::CreateKey(RootKey, const QString& strRegKeyPath)
{
    return m_store.createKey(strRegKeyPath);
}

bool ClassRegistry::DeleteKey(RootKey hKey, const QString& strRegKeyPath, const QString& strRegKeyName)
{
    if (!ExistKey(hKey, strRegKeyPath))
        return false;
    return m_store.deleteKey(strRegKeyPath + u'\\' + strRegKeyName);
}

bool ClassRegistry::DeleteSubKey(RootKey hKey, const QString& strRegKeyPath, const QString& strRegSubKey)
{
    if (!ExistKey(hKey, strRegKeyPath))
        return false;
    return m_store.deleteValue(strRegKeyPath, strRegSubKey);
}
