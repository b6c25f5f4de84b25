#pragma once

#include <QHash>
#include <QString>

// The countries catalogue read once, for work that asks the kind of many accounts in one run
// (an import, a long list): it answers what CBeneficiariosCtrl's lookups answer, from memory.
// A catalogue import made after cargar() is not seen; read it again for the next run.
class CatalogoPaises
{
public:
    // Reads every country. A database failure is raised as the connection raised it.
    static CatalogoPaises cargar();

    // The account kind of a country code, as CBeneficiariosCtrl::ObtenerTipoCuenta: 1 for "ES"
    // in any case, 2 for a member of the European Union, 3 for another country or any code while
    // the catalogue is empty, 0 for a code that a filled catalogue does not hold.
    qint16 ObtenerTipoCuenta(const QString& strCodPaisCta) const;
    bool blnPaisUE(const QString& strCodPais) const;
    // "" when the code is not in the catalogue or has no description.
    QString strGetDescPais(const QString& strCodPais) const;
    bool blnExistePais(const QString& strCodPais) const;
    // The code of the first country (by code) with that description, as CPaisesDb::strGetIsoPais;
    // "" when none has it.
    QString strGetIsoPais(const QString& strDescPais) const;
    qint32 lngCount_Paises() const { return static_cast<qint32>(m_paises.size()); }

private:
    struct Pais
    {
        QString strDescripcion;
        bool blnUE = false;
    };
    // Codes are matched as the catalogue matches them: trimmed, "|" as "/", without regard to case.
    static QString clave(const QString& strCodPais);
    // The key of a text as it was asked, kept: a run asks the same few codes and names (as cut
    // from fixed-width fields) for every order.
    const QString& claveDe(const QString& texto) const;
    const Pais* buscar(const QString& strCodPais) const;

    QHash<QString, Pais> m_paises;
    QHash<QString, QString> m_codigosPorDescripcion;
    mutable QHash<QString, QString> m_claves;
};
