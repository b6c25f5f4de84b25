/*
 * Checks how a country code becomes an account kind, and the lookups of countries and offices
 * beside it. The same questions go to a CBeneficiariosCtrl built without a catalogue, which sees
 * rows added after its construction, and to a CatalogoPaises loaded beforehand, which goes on
 * answering once the database is closed. A TestDatabase must therefore exist before the
 * controller, and the rows must be stored before cargar(). ScopedScriptedUi records the message
 * boxes, so a test can also prove that none was shown.
 */
#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CatalogoPaises.h"
#include "beneficiaries/TipoCuenta.h"

#include <gtest/gtest.h>

namespace {

// The numbers are the kinds that the tests below name: 1 is Nacional ("es"), 2 is UE ("fr") and 0
// is Invalida ("QQ" once the catalogue has rows).
struct CasoTipo
{
    const char* codigo;
    qint16 catalogoVacio;
    qint16 catalogoLleno; // FR member of the EU, US not, XX with a Null flag
};

// With no countries stored, whatever is not Spain gives 3. Once there are rows, an unknown code
// gives 0 instead. " FR" counts as FR, but "FRA" is not cut to FR and "E" is not completed to ES.
const CasoTipo kCasos[] = {
    {"ES", 1, 1}, {"es", 1, 1}, {"Es", 1, 1}, {"FR", 3, 2}, {"fr", 3, 2}, {" FR", 3, 2}, {"US", 3, 3},
    {"XX", 3, 3}, {"QQ", 3, 0}, {"", 3, 0},   {"FRA", 3, 0}, {"E", 3, 0},
};

// The flag is -1 for a member and 0 for a non-member. XX has a Null flag and no description given,
// and reads back as a non-member called "PAIS".
void llenaCatalogo()
{
    datos::pais(QStringLiteral("FR"), -1, QStringLiteral("FRANCIA"));
    datos::pais(QStringLiteral("US"), 0, QStringLiteral("ESTADOS UNIDOS"));
    datos::pais(QStringLiteral("XX"), datos::nulo());
}

class TiposCuenta : public ::testing::TestWithParam<CasoTipo>
{
};

TEST_P(TiposCuenta, TheKindFollowsTheCountryWithAnEmptyAndAFilledCatalogue)
{
    const CasoTipo caso = GetParam();
    const QString codigo = QString::fromUtf8(caso.codigo);
    TestDatabase database;
    ScopedScriptedUi ui;
    CBeneficiariosCtrl ctrl;
    EXPECT_EQ(ctrl.ObtenerTipoCuenta(codigo), caso.catalogoVacio);
    EXPECT_EQ(CatalogoPaises::cargar().ObtenerTipoCuenta(codigo), caso.catalogoVacio);

    llenaCatalogo();
    // The controller that answered from the empty table must now see the new rows, so it may not
    // keep its earlier answer.
    EXPECT_EQ(ctrl.ObtenerTipoCuenta(codigo), caso.catalogoLleno);
    const CatalogoPaises catalogo = CatalogoPaises::cargar();
    EXPECT_EQ(catalogo.ObtenerTipoCuenta(codigo), caso.catalogoLleno);
    EXPECT_EQ(CBeneficiariosCtrl(catalogo).ObtenerTipoCuenta(codigo), caso.catalogoLleno);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Codigos, TiposCuenta, ::testing::ValuesIn(kCasos));

TEST(TiposCuentaFallos, ADatabaseFailureShowsOneBoxAndGivesNoKind)
{
    TestDatabase database;
    ScopedScriptedUi ui;
    database.close();
    CBeneficiariosCtrl ctrl;

    // A Spanish account needs no lookup at all.
    EXPECT_EQ(ctrl.ObtenerTipoCuenta(QStringLiteral("es")), TipoCuenta::Nacional);
    EXPECT_TRUE(ui.messages.shown().isEmpty());

    EXPECT_EQ(ctrl.ObtenerTipoCuenta(QStringLiteral("FR")), TipoCuenta::Invalida);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    // Provokes the same failure directly, so the expected text follows the driver's own number and
    // wording.
    const AppError error = errorOf([] { gobjConexion->openrecordset("SELECT 1"); });
    EXPECT_EQ(ui.messages.last().text, QString::number(error.number()) + u' ' + error.description());
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().buttons(), Msg::OkOnly);
}

TEST(TiposCuentaFallos, TheCataloguesOtherLookupsRaiseTheFailure)
{
    TestDatabase database;
    database.close();
    CBeneficiariosCtrl ctrl;
    // Unlike ObtenerTipoCuenta, these lookups let the error reach the caller.
    EXPECT_NE(errorOf([&] { ctrl.blnPaisUE(QStringLiteral("FR")); }).number(), 0);
    EXPECT_NE(errorOf([&] { ctrl.strGetDescPais(QStringLiteral("FR")); }).number(), 0);
    EXPECT_NE(errorOf([&] { ctrl.blnExisteOficinaHV(QStringLiteral("0001")); }).number(), 0);
}

TEST(CatalogoPaisesCargado, IsReadOnceAndAnswersWithoutTheDatabase)
{
    TestDatabase database;
    ScopedScriptedUi ui;
    llenaCatalogo();
    const CatalogoPaises catalogo = CatalogoPaises::cargar();
    database.close();
    CBeneficiariosCtrl ctrl(catalogo);
    EXPECT_EQ(ctrl.ObtenerTipoCuenta(QStringLiteral("fr")), TipoCuenta::UE);
    EXPECT_EQ(ctrl.ObtenerTipoCuenta(QStringLiteral("QQ")), TipoCuenta::Invalida);
    EXPECT_TRUE(ctrl.blnPaisUE(QStringLiteral("FR")));
    EXPECT_EQ(ctrl.strGetDescPais(QStringLiteral("us")), QStringLiteral("ESTADOS UNIDOS"));
    EXPECT_EQ(catalogo.lngCount_Paises(), 3);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST(CatalogoPaisesConsultas, EuropeanUnionDescriptionAndOffices)
{
    TestDatabase database;
    llenaCatalogo();
    // A Null description must read as an empty text, without touching the membership flag.
    gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('ND', NULL, -1)");
    gobjConexion->Execute("INSERT INTO OficinasHV (ClaveOficina) VALUES ('0001')");
    CBeneficiariosCtrl ctrl;
    const CatalogoPaises catalogo = CatalogoPaises::cargar();
    for (const auto& [codigo, ue, descripcion] : {std::tuple{"FR", true, "FRANCIA"}, std::tuple{"US", false, "ESTADOS UNIDOS"},
                                                   std::tuple{"XX", false, "PAIS"}, std::tuple{"ND", true, ""},
                                                   std::tuple{"QQ", false, ""}}) {
        const QString strCodigo = QString::fromUtf8(codigo);
        EXPECT_EQ(ctrl.blnPaisUE(strCodigo), ue) << codigo;
        EXPECT_EQ(catalogo.blnPaisUE(strCodigo), ue) << codigo;
        EXPECT_EQ(ctrl.strGetDescPais(strCodigo), QString::fromUtf8(descripcion)) << codigo;
        EXPECT_EQ(catalogo.strGetDescPais(strCodigo), QString::fromUtf8(descripcion)) << codigo;
    }
    EXPECT_TRUE(ctrl.blnExisteOficinaHV(QStringLiteral("0001")));
    EXPECT_FALSE(ctrl.blnExisteOficinaHV(QStringLiteral("0002")));
}

} // namespace
