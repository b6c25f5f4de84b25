#pragma once

#include <QString>
#include <QVariant>

// The program's registry key, kept in a small INI-format file (UTF-8): one "[key path]" section
// per key, "Name=value" lines for text values and "Name=dword:0000000f" for 32-bit numbers.
// Key paths use "\" and, like value names, ignore case ("SOFTWARE\QMR" is "Software\QMR").
// The file is $QUELMAR_REGISTRY, else $XDG_CONFIG_HOME/quelmar/registry.ini (~/.config/…).
// Each call reads the file afresh; each write replaces it whole, readable by its owner only.
class Registry
{
public:
    explicit Registry(QString filePath = defaultPath());

    static QString defaultPath();
    const QString& filePath() const { return m_filePath; }

    bool keyExists(const QString& keyPath) const;
    // A text value as QString, a number value as quint32; an invalid QVariant when the key or
    // value is missing or the file cannot be read.
    QVariant value(const QString& keyPath, const QString& name) const;

    // Each gives false when the store cannot be written; the stored values then stay as they were.
    bool createKey(const QString& keyPath);
    bool setValue(const QString& keyPath, const QString& name, const QString& text);
    bool setNumber(const QString& keyPath, const QString& name, quint32 number);
    bool deleteKey(const QString& keyPath);   // the key and every key below it
    bool deleteValue(const QString& keyPath, const QString& name);

private:
    QString m_filePath;
};
