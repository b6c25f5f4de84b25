/*
 * Runs the currency, country, office and bank catalogue classes against a database, and checks
 * what they store, find, refuse and list. The tests that need data declare a TestDatabase first,
 * and the classes and the helpers here then work through the shared gobjConexion. The failure
 * tests do the reverse: they drop that connection, catch the error with errorOf and compare the
 * source it carries. Values go in with stray blanks, mixed case, accents and bars, so that the
 * expected results show how each class normalises them.
 */
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "catalogs/CBancosDB.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/cDivisasDB.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Takes the recordset by value because reading moves its cursor to the end; a caller with a named
// recordset has to move it in. Reading starts at the current row, and a recordset already at its
// end gives an empty list.
QStringList column(platform::Recordset rs, std::string_view name)
{
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values << rs.text(name);
    return values;
}

// Reads the first field without testing for the end, so the statement must yield a row, as
// count(*) does even on an empty table.
qlonglong countOf(std::string_view sql)
{
    platform::Recordset rs = gobjConexion->openrecordset(sql);
    return rs.field(0).toLongLong();
}

// ---------------------------------------------------------------------------------------------

TEST(Divisas, AnEmptyTableAnswersWithNothing)
{
    // Declared before the catalogue object, and so destroyed after it.
    TestDatabase database;
    cDivisasDB divisas;
    EXPECT_EQ(divisas.lngCount_Divisas(), 0);
    EXPECT_FALSE(divisas.blnExistenDivisas());
    // An unknown code is no error: the description is empty. A null and an empty QString compare
    // equal, so either would pass.
    EXPECT_EQ(divisas.strGetDescDivisa(QStringLiteral("978")), QString());
    EXPECT_TRUE(divisas.GetCambioDivisa(QStringLiteral("978")).eof());
    EXPECT_TRUE(divisas.GetDivisas().eof());
    // Deleting from a table that is already empty still counts as success.
    EXPECT_TRUE(divisas.blnDelete_All_Divisas());
}

// The second insert carries the code as " 840 ". It has to be trimmed before the row is looked
// for, or the table would end with two rows. The symbol, the description and the rate are all
// replaced, and the rate goes from "0,9" to "0.95", one with each decimal separator.
TEST(Divisas, TheSameCodeTwiceLeavesOneRowWithTheNewValues)
{
    TestDatabase database;
    cDivisasDB divisas;
    EXPECT_TRUE(divisas.blnInsert_Divisas({QStringLiteral("840"), QStringLiteral("USD"), QStringLiteral("DOLAR USA"), QStringLiteral("0,9")}));
    EXPECT_TRUE(divisas.blnInsert_Divisas({QStringLiteral(" 840 "), QStringLiteral("US$"), QStringLiteral("DÓLAR EEUU"), QStringLiteral("0.95")}));
    EXPECT_EQ(divisas.lngCount_Divisas(), 1);
    EXPECT_TRUE(divisas.blnExistenDivisas());
    EXPECT_EQ(divisas.strGetDescDivisa(QStringLiteral("840")), QStringLiteral("DÓLAR EEUU"));
    platform::Recordset rate = divisas.GetCambioDivisa(QStringLiteral("840"));
    EXPECT_DOUBLE_EQ(rate.field("CambioDivisa").toDouble(), 0.95);
    // The symbol is read straight from the table, to see what was really stored.
    platform::Recordset rs = gobjConexion->openrecordset("SELECT Caracteres FROM Divisas");
    EXPECT_EQ(rs.text("Caracteres"), QStringLiteral("US$"));
}

// One rate as typed and the number it should give. NaN can mark the refused texts because no valid
// case expects it; it has to be tested with std::isnan, as NaN is not equal even to itself.
struct RateCase
{
    const char* text;
    double value; // NaN: refused
};

// Adds nothing to the base; it just gives the parameterised cases a suite name.
class DivisasRates : public ::testing::TestWithParam<RateCase>
{
};

// Each text runs under a locale with a decimal comma and one with a decimal point, and must give
// the same result in both.
TEST_P(DivisasRates, RatesAreReadWhateverTheDecimalSeparator)
{
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // A default-built QLocale copies the current default, so this has to come before
        // setDefault for the last line of the loop to restore the right one.
        const QLocale previous;
        QLocale::setDefault(locale);
        // A new database for each locale, so that the count of zero and the single insert do not
        // depend on the pass before.
        TestDatabase database;
        cDivisasDB divisas;
        const DivisaRecord record{QStringLiteral("826"), QStringLiteral("GBP"), QStringLiteral("LIBRA"), QString::fromUtf8(GetParam().text)};
        if (std::isnan(GetParam().value)) {
            const AppError error = errorOf([&] { divisas.blnInsert_Divisas(record); });
            EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch);
            EXPECT_EQ(error.source(), QStringLiteral("CDivisasDB.blnInsert_Divisas"));
            // The refusal must leave no row behind, not even one without its rate.
            EXPECT_EQ(divisas.lngCount_Divisas(), 0);
        } else {
            EXPECT_TRUE(divisas.blnInsert_Divisas(record));
            platform::Recordset rs = divisas.GetCambioDivisa(QStringLiteral("826"));
            EXPECT_DOUBLE_EQ(rs.field("CambioDivisa").toDouble(), GetParam().value) << GetParam().text;
        }
        QLocale::setDefault(previous);
    }
}

// A lone comma or point is the decimal separator, never a thousands mark: "166,386" is 166.386. A
// text with both, such as "1.234,5", is refused rather than guessed at. So are an empty text,
// letters, and a number followed by anything else: the last case starts with a good "1,5" and must
// still be refused whole.
INSTANTIATE_TEST_SUITE_P(Cases, DivisasRates,
                         ::testing::Values(RateCase{"1,5", 1.5}, RateCase{"1.5", 1.5}, RateCase{" 1,5 ", 1.5},
                                           RateCase{"166,386", 166.386}, RateCase{"2", 2.0}, RateCase{"0,000123", 0.000123},
                                           RateCase{"", std::nan("")}, RateCase{"abc", std::nan("")},
                                           RateCase{"1.234,5", std::nan("")}, RateCase{"1,5); DROP TABLE Divisas; --", std::nan("")}));

// Text is trimmed and its bar becomes a slash on the way in, so "  Peso d'Ñandú|Sur " is stored as
// "Peso d'Ñandú/Sur". The apostrophe has to survive both the insert and the searches.
TEST(Divisas, NamesWithApostrophesBarsAndAccentsRoundTrip)
{
    TestDatabase database;
    cDivisasDB divisas;
    divisas.blnInsert_Divisas({QStringLiteral("999"), QStringLiteral("X'|"), QStringLiteral("  Peso d'Ñandú|Sur "), QStringLiteral("1")});
    EXPECT_EQ(divisas.strGetDescDivisa(QStringLiteral("999")), QStringLiteral("Peso d'Ñandú/Sur"));
    // The search by description ignores case, for the accented letters and the Ñ as well.
    EXPECT_EQ(column(divisas.GetCodDivisa(QStringLiteral("peso d'ñandú/sur")), "IdDivisa"), QStringList{QStringLiteral("999")});
    // The searched text gets the same bar-to-slash change as the stored one; otherwise a name
    // typed with its bar would not be found.
    EXPECT_EQ(column(divisas.GetCodDivisa(QStringLiteral("Peso d'Ñandú|Sur")), "IdDivisa"), QStringList{QStringLiteral("999")});
    EXPECT_TRUE(divisas.blnExisteDivisa(QStringLiteral(" 999 ")));
    // The other three fields are empty here and the answer is still true, so a match on them is
    // not required.
    EXPECT_TRUE(divisas.blnExiste_Divisas({QStringLiteral("999"), {}, {}, {}}));
    // The quotes must count as part of the code. Pasted raw between quotes they would close the
    // string and leave a condition that is true for each row.
    EXPECT_FALSE(divisas.blnExisteDivisa(QStringLiteral("'or''='")));
    EXPECT_EQ(column(divisas.GetDivisas(), "Descripcion"), QStringList{QStringLiteral("Peso d'Ñandú/Sur")});
    EXPECT_TRUE(divisas.blnDelete_All_Divisas());
    EXPECT_EQ(divisas.lngCount_Divisas(), 0);
}

// Without a connection each call has to fail with an error. Methods that add their own source show
// the class and method name, while GetDivisas and strGetDescDivisa let the one from openrecordset
// through unchanged. The comparison is exact, down to the capital C that the class name itself
// lacks.
TEST(Divisas, FailuresCarryTheirSources)
{
    gobjConexion.reset();
    cDivisasDB divisas;
    EXPECT_EQ(errorOf([&] { divisas.lngCount_Divisas(); }).source(), QStringLiteral("CDivisasDB.lngCount_Divisas"));
    EXPECT_EQ(errorOf([&] { divisas.blnExisteDivisa(QStringLiteral("1")); }).source(), QStringLiteral("CDivisasDB.blnExisteDivisa"));
    EXPECT_EQ(errorOf([&] { divisas.blnDelete_All_Divisas(); }).source(), QStringLiteral("CDivisasDB.blnDelete_All_Divisas"));
    EXPECT_EQ(errorOf([&] { divisas.GetDivisas(); }).source(), QStringLiteral("CConexion.openrecordset"));
    EXPECT_EQ(errorOf([&] { divisas.strGetDescDivisa(QStringLiteral("1")); }).source(), QStringLiteral("CConexion.openrecordset"));
    gobjConexion.reset();
}

// ---------------------------------------------------------------------------------------------

TEST(Paises, UpsertKeepsOneRowPerCode)
{
    TestDatabase database;
    CPaisesDb paises;
    EXPECT_EQ(paises.lngCount_Paises(), 0);
    EXPECT_TRUE(paises.blnInsert_Paises({QStringLiteral("011"), QStringLiteral("ESPAÑA"), QStringLiteral("ES"), -1}));
    EXPECT_TRUE(paises.blnInsert_Paises({QStringLiteral("001"), QStringLiteral("FRANCIA"), QStringLiteral("FR"), -1}));
    EXPECT_TRUE(paises.blnInsert_Paises({QStringLiteral("400"), QStringLiteral("ESTADOS UNIDOS"), QStringLiteral("US"), 0}));
    EXPECT_TRUE(paises.blnInsert_Paises({QStringLiteral("012"), QStringLiteral("España (Península)"), QStringLiteral(" es "), -1}));
    EXPECT_EQ(paises.lngCount_Paises(), 3);

    platform::Recordset es = paises.GetPais(QStringLiteral(" ES "));
    ASSERT_FALSE(es.eof());
    EXPECT_EQ(es.text("PaisSwf"), QStringLiteral("ES"));
    EXPECT_EQ(es.text("CodPais"), QStringLiteral("012"));
    EXPECT_EQ(es.text("DescPais"), QStringLiteral("España (Península)"));
    // The flag is kept as the number -1, not turned into 1.
    EXPECT_EQ(es.integer("UE"), -1);

    EXPECT_TRUE(paises.blnExistePais(QStringLiteral(" ES ")));
    EXPECT_TRUE(paises.blnExistePais(QStringLiteral("es")));
    EXPECT_FALSE(paises.blnExistePais(QStringLiteral("XX")));
    EXPECT_TRUE(paises.GetPais(QStringLiteral("XX")).eof());
    // This search goes from the numeric code to the ISO one; strGetIsoPais below starts from the
    // description and ignores case. Both give an empty text when nothing matches.
    EXPECT_EQ(paises.GetISOPais(QStringLiteral("400")), QStringLiteral("US"));
    EXPECT_EQ(paises.GetISOPais(QStringLiteral("999")), QString());
    EXPECT_EQ(paises.strGetIsoPais(QStringLiteral("francia")), QStringLiteral("FR"));
    EXPECT_EQ(paises.strGetIsoPais(QStringLiteral("Atlántida")), QString());
    EXPECT_EQ(column(paises.GetPaisesExistentes(), "PaisSwf"), (QStringList{QStringLiteral("ES"), QStringLiteral("FR"), QStringLiteral("US")}));
}

// Code, description and ISO code are compared trimmed or without regard to case. The first check
// passes 0 for the flag where -1 is stored and still succeeds, so the flag takes no part. Each
// later check changes just one of the three values.
TEST(Paises, ExistsOnlyWhenAllThreeValuesMatch)
{
    TestDatabase database;
    CPaisesDb paises;
    paises.blnInsert_Paises({QStringLiteral("004"), QStringLiteral("ALEMANIA"), QStringLiteral("DE"), -1});
    EXPECT_TRUE(paises.blnExiste_Paises({QStringLiteral(" 004"), QStringLiteral("alemania"), QStringLiteral("de"), 0}));
    EXPECT_FALSE(paises.blnExiste_Paises({QStringLiteral("005"), QStringLiteral("ALEMANIA"), QStringLiteral("DE"), -1}));
    EXPECT_FALSE(paises.blnExiste_Paises({QStringLiteral("004"), QStringLiteral("GERMANY"), QStringLiteral("DE"), -1}));
    EXPECT_FALSE(paises.blnExiste_Paises({QStringLiteral("004"), QStringLiteral("ALEMANIA"), QStringLiteral("AT"), -1}));
}

TEST(Paises, FailuresCarryTheirSources)
{
    gobjConexion.reset();
    CPaisesDb paises;
    EXPECT_EQ(errorOf([&] { paises.blnInsert_Paises({}); }).source(), QStringLiteral("CPaisesDB.blnInsert_Paises"));
    EXPECT_EQ(errorOf([&] { paises.GetISOPais({}); }).source(), QStringLiteral("CPaisesDB.GetISOPais"));
    EXPECT_EQ(errorOf([&] { paises.GetPaisesExistentes(); }).source(), QStringLiteral("CConexion.openrecordset"));
    gobjConexion.reset();
}

// ---------------------------------------------------------------------------------------------

TEST(Oficinas, AnExistingKeyIsRefusedAndKeepsItsOffice)
{
    TestDatabase database;
    COficinasHVDB oficinas;
    EXPECT_EQ(oficinas.lngCount_OficinasHV(), 0);
    EXPECT_FALSE(oficinas.blnExisteOficinaHV(QStringLiteral("0001")));
    EXPECT_TRUE(oficinas.GetOficinasHVExistentes().eof());

    EXPECT_TRUE(oficinas.blnInsert_OficinasHV({QStringLiteral(" 0001 "), QStringLiteral("C/ Mayor, 1"), QStringLiteral("MADRID"), QStringLiteral("MADRID")}));
    EXPECT_FALSE(oficinas.blnInsert_OficinasHV({QStringLiteral("0001"), QStringLiteral("Otra calle"), QStringLiteral("BILBAO"), QStringLiteral("VIZCAYA")}));
    EXPECT_EQ(oficinas.lngCount_OficinasHV(), 1);
    EXPECT_TRUE(oficinas.blnExisteOficinaHV(QStringLiteral("0001")));
    EXPECT_TRUE(oficinas.blnExiste_OficinasHV({QStringLiteral("0001"), QStringLiteral("C/ Mayor, 1"), QStringLiteral("MADRID"), QStringLiteral("MADRID")}));
    // The key exists but the rest differs, so the full comparison says no where the search by key
    // says yes.
    EXPECT_FALSE(oficinas.blnExiste_OficinasHV({QStringLiteral("0001"), QStringLiteral("Otra calle"), QStringLiteral("BILBAO"), QStringLiteral("VIZCAYA")}));
    EXPECT_EQ(column(oficinas.GetOficinasHVExistentes(), "DomicilioOfi"), QStringList{QStringLiteral("C/ Mayor, 1")});
}

// The rows go in out of order, with a lower-case and an accented town among them. By character
// code "almería" and "Ávila" would fall behind "Zaragoza"; the expected order is almería, Ávila,
// Barcelona, Zaragoza, that is keys 0004, 0002, 0001, 0003.
TEST(Oficinas, ListedByTown)
{
    TestDatabase database;
    COficinasHVDB oficinas;
    oficinas.blnInsert_OficinasHV({QStringLiteral("0003"), QStringLiteral("Rúa Nova | 3"), QStringLiteral("Zaragoza"), QStringLiteral("ZARAGOZA")});
    oficinas.blnInsert_OficinasHV({QStringLiteral("0001"), QStringLiteral("Plaza d'Espanya"), QStringLiteral("Barcelona"), QStringLiteral("BARCELONA")});
    oficinas.blnInsert_OficinasHV({QStringLiteral("0002"), QStringLiteral("Gran Vía"), QStringLiteral("Ávila"), QStringLiteral("ÁVILA")});
    oficinas.blnInsert_OficinasHV({QStringLiteral("0004"), QStringLiteral("Colón"), QStringLiteral("almería"), QStringLiteral("ALMERÍA")});
    // In the lists' order: accented capitals beside their plain letters.
    EXPECT_EQ(column(oficinas.GetOficinasHVExistentes(), "ClaveOfi"),
              (QStringList{QStringLiteral("0004"), QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0003")}));
    // Positions count in listed order: 2 is Barcelona and 3 is Zaragoza, whose bar has become a
    // slash.
    EXPECT_EQ(column(oficinas.GetOficinasHVExistentes(), "DomicilioOfi").at(2), QStringLiteral("Plaza d'Espanya"));
    EXPECT_EQ(column(oficinas.GetOficinasHVExistentes(), "DomicilioOfi").at(3), QStringLiteral("Rúa Nova / 3"));
    EXPECT_TRUE(oficinas.blnDelete_All_OficinasHV());
    EXPECT_EQ(oficinas.lngCount_OficinasHV(), 0);
}

// The listing again carries the source of openrecordset, while the insert and the search by key
// carry their own.
TEST(Oficinas, FailuresCarryTheirSources)
{
    gobjConexion.reset();
    COficinasHVDB oficinas;
    EXPECT_EQ(errorOf([&] { oficinas.blnInsert_OficinasHV({}); }).source(), QStringLiteral("COficinasHVDB.blnInsert_OficinasHV"));
    EXPECT_EQ(errorOf([&] { oficinas.blnExisteOficinaHV({}); }).source(), QStringLiteral("COficinasHVDB.blnExisteOficinaHV"));
    EXPECT_EQ(errorOf([&] { oficinas.GetOficinasHVExistentes(); }).source(), QStringLiteral("CConexion.openrecordset"));
    gobjConexion.reset();
}

TEST(Bancos, ListedByCode)
{
    TestDatabase database;
    CBancosDB bancos;
    EXPECT_TRUE(bancos.GetBancosExistentes().eof());
    // The rows go in by plain SQL, out of order and with one name missing.
    gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('2100', 'CaixaBank'), ('0049', 'Banco Santander'), ('0182', NULL)");
    platform::Recordset rs = bancos.GetBancosExistentes();
    // The recordset is moved into column and is not used again; the next check asks for a new one.
    EXPECT_EQ(column(std::move(rs), "CodBanco"), (QStringList{QStringLiteral("0049"), QStringLiteral("0182"), QStringLiteral("2100")}));
    // A NULL name keeps its place in the list and reads as an empty text.
    EXPECT_EQ(column(bancos.GetBancosExistentes(), "DescBanco"), (QStringList{QStringLiteral("Banco Santander"), QString(), QStringLiteral("CaixaBank")}));
    EXPECT_EQ(countOf("SELECT count(*) FROM Bancos"), 3);
}

} // namespace
