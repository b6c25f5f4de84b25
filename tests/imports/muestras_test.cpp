// The sample catalogue files of the default installation import without a single incidence.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Checks the catalogue files of dist/importacion first as raw bytes and then by importing them.
// The format test needs neither database nor filter and reads the files directly. The Muestras
// tests run the importers on a test database with the character filter loaded, require that m_sink
// receives no incidence, and read the rows back with SQL. Many expected values are exact, so a
// change to a sample file usually means a change here too.
QString muestra(const char* nombre)
{
    return QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/") + QString::fromLatin1(nombre);
}

class Muestras : public ImportacionTest
{
protected:
    void SetUp() override
    {
        ImportacionTest::SetUp();
        // The expected rows depend on this filter: it is what turns "REAL BRASILEÑO" into "REAL
        // BRASILENO".
        cargarFiltro();
    }

};

} // namespace

TEST(MuestrasFormato, AreWindows1252WithLfRecordsOfTheirLength)
{
    // Lengths count characters without the line end. An office record has a key of 4, then fields
    // of 11, 27 and 40, which makes 82.
    const QList<QPair<const char*, int>> ficheros = {
        {"Divisas.ini", 32}, {"Paises.ini", 42}, {"Oficinas-HV.ini", 82}, {"usuarios_empresa.ini", 169}, {"Favoritos.ini", 312}};
    for (const auto& [nombre, longitud] : ficheros) {
        const QByteArray bytes = TempFolder::read(muestra(nombre));
        // Stops the test on a file that is missing or empty, which would otherwise pass the check
        // for carriage returns.
        ASSERT_FALSE(bytes.isEmpty()) << nombre;
        EXPECT_FALSE(bytes.contains('\r')) << nombre;
        EXPECT_TRUE(bytes.endsWith('\n')) << nombre;
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QStringLiteral("Ã"))) << nombre << " is UTF-8";
        for (const QString& registro : CImportacionOrdenantes::LeerRegistros(muestra(nombre)))
            EXPECT_EQ(registro.size(), longitud) << nombre << ": " << registro.toStdString();
    }
}

TEST_F(Muestras, CurrenciesCountriesAndOfficesImportCleanly)
{
    m_importacion.Importacion_Divisas(muestra("Divisas.ini"));
    m_importacion.Importacion_Paises(muestra("Paises.ini"));
    m_importacion.Importacion_OficinasHV(muestra("Oficinas-HV.ini"));
    EXPECT_EQ(m_sink.incidencias, QString());

    EXPECT_EQ(cuenta("SELECT count(*) FROM Divisas"), 31);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Divisas WHERE IdDivisa = '001'"), 0);
    // Joining the columns checks name and rate of a row in one string, and ORDER BY fixes the
    // order: 840 comes before 986.
    EXPECT_EQ(columna("SELECT Descripcion || ':' || Cambio FROM Divisas WHERE IdDivisa IN ('840', '986') ORDER BY IdDivisa"),
              (QStringList{"DOLAR USA:0.9217", "REAL BRASILENO:0.1853"}));

    // Only a lower bound, so the sample may gain countries. The list of UE countries below is
    // exact: a code more or less fails.
    EXPECT_GT(cuenta("SELECT count(*) FROM Paises"), 200);
    EXPECT_EQ(columna("SELECT PaisSwf FROM Paises WHERE UE = -1 ORDER BY PaisSwf").join(u' '),
              QStringLiteral("AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK"));
    EXPECT_EQ(CPaisesDb().GetISOPais(QStringLiteral("011")), QStringLiteral("ES"));
    EXPECT_EQ(CPaisesDb().GetISOPais(QStringLiteral("001")), QStringLiteral("FR"));
    EXPECT_EQ(CPaisesDb().GetISOPais(QStringLiteral("400")), QStringLiteral("US"));

    EXPECT_GE(cuenta("SELECT count(*) FROM OficinasHV"), 30);
    EXPECT_TRUE(COficinasHVDB().blnExisteOficinaHV(QStringLiteral("0001")));
    EXPECT_EQ(columna("SELECT Plaza FROM OficinasHV WHERE ClaveOficina = '0501'"), QStringList{"A CORUNA"});
}

TEST_F(Muestras, FavouritesImportCleanlyAfterCountriesAndOffices)
{
    // The favourites name countries and offices, so both tables must be filled before they are
    // imported.
    m_importacion.Importacion_Paises(muestra("Paises.ini"));
    m_importacion.Importacion_OficinasHV(muestra("Oficinas-HV.ini"));
    m_importacion.Importacion_Favoritos(muestra("Favoritos.ini"));
    EXPECT_EQ(m_sink.incidencias, QString());
    EXPECT_TRUE(m_sink.avisos.isEmpty());
    EXPECT_EQ(cuenta("SELECT count(*) FROM Beneficiarios WHERE TipoPersona = 'O'"), 10);
    // Counts only accounts with a country, so it need not agree with the 10 beneficiaries above.
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Beneficiario WHERE Pais IS NOT NULL"), 7);
}

TEST_F(Muestras, UsersImportCleanlyWithTheDeliveredAccountTypes)
{
    m_importacion.Importacion(muestra("usuarios_empresa.ini"));
    EXPECT_EQ(m_sink.incidencias, QString());
    EXPECT_EQ(columna("SELECT CodUsuario FROM Usuarios ORDER BY CodUsuario"), (QStringList{"APEREZ", "JGARCIA", "MLOPEZ"}));
    // Imported users are active, stored as -1, and have no password yet.
    EXPECT_EQ(cuenta("SELECT count(*) FROM Usuarios WHERE Activo = -1 AND Pasword IS NULL"), 3);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Ordenantes"), 3);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Ordenantes"), 4);
    // Five links over four accounts: at least one account belongs to more than one user.
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 5);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC")), CImportacionOrdenantes::Comprobar_CRC(muestra("usuarios_empresa.ini")));
}
