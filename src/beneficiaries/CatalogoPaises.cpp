/*
 * Loads the countries into two hash tables in one pass, then answers lookups by code and by
 * description without going back to the database. Both tables are keyed by normalised text, and
 * the lookups normalise their argument the same way, through a bounded cache. The lookups are
 * const but write to that cache, so concurrent calls on one object need a lock.
 */
#include "beneficiaries/CatalogoPaises.h"

#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "core/Globals.h"

CatalogoPaises CatalogoPaises::cargar()
{
    CatalogoPaises catalogo;
    CPaisesDb paises;
    for (platform::Recordset rs = paises.GetPaisesExistentes(); !rs.eof(); rs.moveNext()) {
        Pais pais;
        pais.strDescripcion = rs.text("PaisDescripcion");
        pais.blnUE = !rs.isNull("UE") && rs.field("UE").toDouble() != 0;
        catalogo.m_paises.insert(clave(rs.text("PaisSwf")), pais);
        const QString descripcion = clave(pais.strDescripcion);
        // The first row with a description keeps it, so row order decides which code strGetIsoPais
        // gives; a repeated code in m_paises instead takes the last row.
        if (!rs.isNull("PaisDescripcion") && !catalogo.m_codigosPorDescripcion.contains(descripcion))
            catalogo.m_codigosPorDescripcion.insert(descripcion, rs.text("PaisSwf"));
    }
    return catalogo;
}

QString CatalogoPaises::clave(const QString& strCodPais)
{
    return strNormalizaSQL(strCodPais).toCaseFolded();
}

const QString& CatalogoPaises::claveDe(const QString& texto) const
{
    constexpr qsizetype kMaxClaves = 4096; // a file of ever new texts keeps no more than this
    const auto found = m_claves.constFind(texto);
    if (found != m_claves.constEnd())
        return found.value();
    // Emptying the cache costs only recomputation, but it ends every reference returned earlier:
    // use a result before the next call.
    if (m_claves.size() >= kMaxClaves)
        m_claves.clear();
    return m_claves.insert(texto, clave(texto)).value();
}

const CatalogoPaises::Pais* CatalogoPaises::buscar(const QString& strCodPais) const
{
    const auto found = m_paises.constFind(claveDe(strCodPais));
    return found == m_paises.constEnd() ? nullptr : &found.value();
}

qint16 CatalogoPaises::ObtenerTipoCuenta(const QString& strCodPaisCta) const
{
    // Only a text of two characters is "ES" in capitals; an import asks for every account.
    if (strCodPaisCta.size() == 2 && strCodPaisCta[0].toUpper() == u'E' && strCodPaisCta[1].toUpper() == u'S')
        return TipoCuenta::Nacional;
    const Pais* pais = buscar(strCodPaisCta);
    if (pais && pais->blnUE)
        return TipoCuenta::UE;
    // With no countries loaded buscar finds nothing, so without this test "FR" would give Invalida
    // instead of NoUE.
    if (m_paises.isEmpty())
        return TipoCuenta::NoUE;
    return pais ? TipoCuenta::NoUE : TipoCuenta::Invalida;
}

bool CatalogoPaises::blnPaisUE(const QString& strCodPais) const
{
    const Pais* pais = buscar(strCodPais);
    return pais && pais->blnUE;
}

QString CatalogoPaises::strGetDescPais(const QString& strCodPais) const
{
    const Pais* pais = buscar(strCodPais);
    return pais ? pais->strDescripcion : QString(QLatin1String(""));
}

bool CatalogoPaises::blnExistePais(const QString& strCodPais) const
{
    return buscar(strCodPais) != nullptr;
}

QString CatalogoPaises::strGetIsoPais(const QString& strDescPais) const
{
    return m_codigosPorDescripcion.value(claveDe(strDescPais), QString(QLatin1String("")));
}
