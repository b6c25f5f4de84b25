// What the files of the bank-file import share: the run's catalogues and a few small helpers.
#pragma once

#include "bankfile/import/CImportacionBanco.h"

#include "core/Globals.h"
#include "core/Tools.h"
#include "core/Validadores.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

namespace importacion_banco {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kEntidadHalvern = QStringLiteral("9912");

inline bool esNIF(const QString& texto)
{
    QString copia = texto;
    return blnValidaNIF(copia);
}

inline bool soloDigitos(const QString& texto)
{
    return !texto.isEmpty() && blnSoloDigitos(texto);
}

} // namespace importacion_banco

// The catalogues that the checks ask per record, read once per run.
struct CImportacionBanco::Catalogos
{
    CatalogoPaises paises;
    QHash<QString, double> cambios; // currency code (as matched) → rate; Null rate is 0
    QSet<QString> oficinas;         // office keys (as matched)

    static QString clave(const QString& codigo) { return strNormalizaSQL(codigo).toCaseFolded(); }

    static std::unique_ptr<Catalogos> cargar();
};
