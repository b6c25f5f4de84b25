#pragma once

#include "platform/Registry.h"

#include <QString>
#include <QVariant>

// Root keys of the registry; the program uses only the machine's.
enum RootKey { HKEY_LOCAL_MACHINE };

// The program's key: read as "SOFTWARE\QMR", written as "Software\QMR" (one key either way).
inline const QString kClaveRegistroLectura = QStringLiteral("SOFTWARE\\QMR");
inline const QString kClaveRegistroEscritura = QStringLiteral("Software\\QMR");

// Access to the registry key. Every caller makes its own instance when it needs one.
class ClassRegistry
{
public:
    explicit ClassRegistry(Registry store = Registry());

    bool ExistKey(RootKey hKey, const QString& strRegKeyPath) const;
    // A text value as QString, a number value as qint32; "" when the key or value is missing.
    QVariant QueryKey(RootKey hKey, const QString& strRegKeyPath, const QString& strRegSubKey) const;
    // Stores the data as text without blanks at either end; false when it cannot be written.
    bool CreateKeyValue(RootKey hKey, const QString& strRegKeyPath, const QString& strRegSubKey,
                        const QVariant& varRegData);
    bool CreateKey(RootKey hKey, const QString& strRegKeyPath);
    // False when strRegKeyPath does not exist; otherwise deletes its subkey strRegKeyName.
    bool DeleteKey(RootKey hKey, const QString& strRegKeyPath, const QString& strRegKeyName);
    // False when strRegKeyPath does not exist; otherwise deletes the value strRegSubKey.
    bool DeleteSubKey(RootKey hKey, const QString& strRegKeyPath, const QString& strRegSubKey);

private:
    Registry m_store;
};
