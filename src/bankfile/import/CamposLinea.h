#pragma once

#include "core/Globals.h"

#include <QString>

#include <optional>

// Reading the fields of a send-file line, shared by the import readers.

// The field at positions a-b (1-based, inclusive), trimmed: the characters present when the line
// ends inside it, nothing when the line is shorter than a.
inline std::optional<QString> campoLinea(const QString& linea, int a, int b)
{
    if (linea.size() < a)
        return std::nullopt;
    return strTrim(QStringView(linea).mid(a - 1, b - a + 1));
}

inline QString sinBlancos(QString texto)
{
    texto.remove(QLatin1Char(' '));
    return texto;
}
