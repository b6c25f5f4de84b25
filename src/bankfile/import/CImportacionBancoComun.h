// What the files of the bank-file import share: the run's catalogues and a few small helpers.
#pragma once

#include "bankfile/import/CImportacionBanco.h"

#include "core/Globals.h"
#include "core/Tools.h"
#include "core/Validadores.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <memory>

namespace importacion_banco {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kEntidadHalvern = QStringLiteral("9912");

inline bool esNIF(const QString& texto)
{
    QString copia = texto;
    return blnValidaNIF(copia);
}

// The data numbers of the detail records a document has read ("043~044~"): a number read again
// starts the next document. Checked for every line, so nothing is allocated to ask.
class DatosDocumento
{
public:
    bool contiene(QStringView dato) const
    {
        QVarLengthArray<QChar, 8> aguja(dato.begin(), dato.end());
        aguja.append(u'~');
        return m_texto.contains(QStringView(aguja.constData(), aguja.size()));
    }
    void anadir(QStringView dato) { m_texto.append(dato).append(u'~'); }
    void vaciar() { m_texto.resize(0); }

private:
    QString m_texto;
};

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
