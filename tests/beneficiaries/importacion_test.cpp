/*
 * Tests how CBeneficiariosDB stores beneficiaries and accounts arriving from import lines and from
 * favourites. A record first goes to a beneficiary writer, which yields the row's id; that id then
 * goes to UpdateCuentaImport, which updates the owner's account with the same number or adds one.
 * Import lines are matched by code, favourites by name and street, and both record types share the
 * account rules. A recurring rule is that blank incoming fields do not erase stored values. The
 * expected rows keep Null, written nulo(), apart from empty text, written txt("").
 */
#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"

#include "beneficiaries/CBeneficiariosDB.h"

#include <gtest/gtest.h>

namespace {

using datos::nulo;
using datos::txt;

// Gives a record with every field filled, so a test changes just the field it is about. The
// account's country (FR) differs from the beneficiary's (ES), which would expose a mix-up of Iso
// and Pais.
BeneficiarioImportRecord importado(const QVariant& cif)
{
    BeneficiarioImportRecord r;
    r.CifBeneficiario = cif;
    r.TipoPersona = txt("O");
    r.Nombre = txt("NOMBRE");
    r.Plaza = txt("CALLE");
    r.CP = txt("28001");
    r.Localidad = txt("MADRID");
    r.Iso = txt("FR");
    r.Cuenta = txt("FR7630006000011234567890189");
    r.Email = txt("a@b.es");
    r.Pais = txt("ES");
    r.Swift = txt("BNPAFRPP");
    return r;
}

// Carries the same account number, BIC and country as importado, so both record types can address
// the same stored account. Name and street are parameters because they are what a favourite is
// matched by; the other address fields are empty text, not Null.
FavoritoRecord favorito(const QString& nombre, const QString& plaza)
{
    FavoritoRecord r;
    r.Nombre = nombre;
    r.Swift = txt("BNPAFRPP");
    r.Cuenta = txt("FR7630006000011234567890189");
    r.Iso = txt("FR");
    r.Plaza = plaza;
    r.Localidad = txt("");
    r.CodPostal = txt("");
    r.Provincia = txt("");
    r.PaisBeneficiario = txt("");
    return r;
}

// ---------------------------------------------------------------------------------------------
// UpdateBeneficiarioImport

TEST(BeneficiarioImport, WithoutCodeEachImportAddsARowCodedWithItsOwnId)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // A code of blanks counts as no code. The three records share name and street, yet each adds a
    // row: without a code an import line is not matched by name.
    for (const QVariant& cif : {txt(""), txt(""), txt("   ")}) {
        const qint32 id = db.UpdateBeneficiarioImport(importado(cif));
        ASSERT_GT(id, 0);
        EXPECT_EQ(datos::beneficiarioGuardado(id).value(0), QVariant(QString::number(id)));
    }
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 3);
}

// The writers that code a new row with its id give it in one statement; ids stay those of the
// autonumber: never given twice, not even after the row with the highest id was deleted.
TEST(BeneficiarioImport, CodedRowsTakeIdsTheAutonumberNeverGivesAgain)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 primero = db.UpdateBeneficiarioImport(importado(txt("")));
    qint32 favorito1 = 0;
    db.UpdateBeneficiariodeFavorito(favorito(QStringLiteral("UNO"), QStringLiteral("CALLE")), favorito1);
    EXPECT_GT(favorito1, primero);
    gobjConexion->Execute("DELETE FROM Beneficiarios WHERE IdBeneficiario = ?", {favorito1});
    // The row with the highest id has just been deleted. Taking the highest id plus one would hand
    // it out again: with ids 1 and 2, deleting 2 leaves 1, and the next would be 2 once more.
    // Anything still holding the old id would then point to a different beneficiary.
    const qint32 segundo = db.UpdateBeneficiarioImport(importado(txt("")));
    EXPECT_GT(segundo, favorito1);
    EXPECT_EQ(datos::beneficiarioGuardado(segundo).value(0), QVariant(QString::number(segundo)));
    gobjConexion->Execute("DELETE FROM Beneficiarios WHERE IdBeneficiario = ?", {segundo});
    qint32 favorito2 = 0;
    db.UpdateBeneficiariodeFavorito(favorito(QStringLiteral("DOS"), QStringLiteral("CALLE")), favorito2);
    EXPECT_GT(favorito2, segundo);
    EXPECT_EQ(datos::beneficiarioGuardado(favorito2).value(0), QVariant(QString::number(favorito2)));
    // A plain insert without id has to continue above the ids given by the coded writers, so both
    // ways of adding rows share one counter.
    gobjConexion->Execute("INSERT INTO Beneficiarios (Nombre) VALUES ('TRES')");
    EXPECT_GT(gobjConexion->lastInsertId(), favorito2);
}

TEST(BeneficiarioImport, ANewCodeStoresTheValuesAsTheFileGivesThem)
{
    TestDatabase database;
    // In the code the outer blanks go and the bar becomes a slash, giving AB/1. The name loses its
    // outer blanks but keeps its bar, and the country keeps its trailing blank.
    BeneficiarioImportRecord r = importado(txt(" AB|1 "));
    r.Nombre = txt(" O'NEIL|X ");
    r.Pais = txt("ES ");
    r.Email = nulo();
    r.TipoPersona = txt("C");
    const qint32 id = CBeneficiariosDB().UpdateBeneficiarioImport(r);
    // The order of the values is code, name, street, postcode, town, e-mail, country, person type;
    // the value(n) calls in the other tests count from 0 in this order. The Null e-mail stays
    // Null.
    EXPECT_EQ(datos::beneficiarioGuardado(id),
              (QVariantList{txt("AB/1"), txt("O'NEIL|X"), txt("CALLE"), txt("28001"), txt("MADRID"), nulo(), txt("ES "), txt("C")}));
    // Found again by its code at the next import.
    EXPECT_EQ(CBeneficiariosDB().UpdateBeneficiarioImport(r), id);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST(BeneficiarioImport, AStoredCodeWithEveryFieldBlankChangesNothing)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 id = db.UpdateBeneficiarioImport(importado(txt("B1")));
    const QVariantList antes = datos::beneficiarioGuardado(id);

    BeneficiarioImportRecord blanco;
    // Lower case still finds B1. The record also brings person type N, which must not replace the
    // stored O when the other fields are blank.
    blanco.CifBeneficiario = txt("b1");
    blanco.TipoPersona = txt("N");
    for (QVariant* campo : {&blanco.Nombre, &blanco.Plaza, &blanco.CP, &blanco.Localidad, &blanco.Email, &blanco.Pais})
        *campo = txt(" ");
    EXPECT_EQ(db.UpdateBeneficiarioImport(blanco), id);
    EXPECT_EQ(datos::beneficiarioGuardado(id), antes);

    BeneficiarioImportRecord otro = importado(txt("B1"));
    otro.Nombre = txt("NUEVO");
    // Blanks are judged field by field: the new name is stored while the blank country leaves ES
    // in place.
    otro.Pais = txt("");
    EXPECT_EQ(db.UpdateBeneficiarioImport(otro), id);
    EXPECT_EQ(datos::beneficiarioGuardado(id).value(1), txt("NUEVO"));
    EXPECT_EQ(datos::beneficiarioGuardado(id).value(6), txt("ES"));
    EXPECT_EQ(datos::beneficiarioGuardado(id).value(7), txt("O"));
}

// ---------------------------------------------------------------------------------------------
// UpdateCuentaImport

TEST(CuentaImport, WithoutAnOwnerNothingIsWritten)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // Zero and negative ids are refused with 0 and no row. The favourites writer sets its id to -1
    // on failure, so such an id cannot create an account without owner.
    EXPECT_EQ(db.UpdateCuentaImport(importado(txt("B1")), 0), 0);
    EXPECT_EQ(db.UpdateCuentaImport(importado(txt("B1")), -1), 0);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 0);
}

TEST(CuentaImport, TheOwnersNumberIsUpdatedAnotherOwnersNumberAdded)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 uno = datos::beneficiario(txt("B1"));
    const qint32 otro = datos::beneficiario(txt("B2"));
    const qint32 idCuenta = db.UpdateCuentaImport(importado(txt("B1")), uno);
    // cuentaGuardada lists owner, number, BIC and country, in that order.
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{uno, txt("FR7630006000011234567890189"), txt("BNPAFRPP"), txt("FR")}));

    BeneficiarioImportRecord r = importado(txt("B1"));
    // On an existing account the blank BIC keeps BNPAFRPP, while the given country replaces FR
    // with BE.
    r.Swift = txt("  ");
    r.Iso = txt("BE");
    EXPECT_EQ(db.UpdateCuentaImport(r, uno), idCuenta);
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{uno, txt("FR7630006000011234567890189"), txt("BNPAFRPP"), txt("BE")}));

    // The number is looked up within the owner, so the same record adds a second row here. With no
    // stored BIC to keep, the blanks are stored as empty text.
    const qint32 ajena = db.UpdateCuentaImport(r, otro);
    EXPECT_NE(ajena, idCuenta);
    EXPECT_EQ(datos::cuentaGuardada(ajena), (QVariantList{otro, txt("FR7630006000011234567890189"), txt(""), txt("BE")}));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
}

// A beneficiary the writer has just added gets its account without a lookup; once it is found
// again (the same code, or the same favourite), its account is updated, never doubled.
TEST(CuentaImport, AnAddedBeneficiaryGetsOneAccountWhateverTheCallsInBetween)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 id = db.UpdateBeneficiarioImport(importado(txt("B1")));
    const qint32 idCuenta = db.UpdateCuentaImport(importado(txt("B1")), id);
    // The insert without lookup may serve one account call per added beneficiary. If the id were
    // still treated as new here, a second row with the same number would appear.
    EXPECT_EQ(db.UpdateCuentaImport(importado(txt("B1")), id), idCuenta);
    EXPECT_EQ(db.UpdateBeneficiarioImport(importado(txt("B1"))), id);
    EXPECT_EQ(db.UpdateCuentaImport(importado(txt("B1")), id), idCuenta);

    qint32 favorito1 = 0;
    db.UpdateBeneficiariodeFavorito(favorito(QStringLiteral("UNO"), QStringLiteral("CALLE")), favorito1);
    // This is the same account number as B1's, but under another owner, so it gets its own row.
    // That makes the final count two: one account for each beneficiary.
    const qint32 cuentaFavorito = db.UpdateCuentaImport(favorito(QStringLiteral("UNO"), QStringLiteral("CALLE")), favorito1);
    qint32 favorito2 = 0;
    db.UpdateBeneficiariodeFavorito(favorito(QStringLiteral("UNO"), QStringLiteral("CALLE")), favorito2);
    EXPECT_EQ(favorito2, favorito1);
    EXPECT_EQ(db.UpdateCuentaImport(favorito(QStringLiteral("UNO"), QStringLiteral("CALLE")), favorito2), cuentaFavorito);

    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
}

TEST(CuentaImport, NullBicAndCountryAreStoredAsNullBlankNumberAsOneSpace)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 id = datos::beneficiario(txt("B1"));
    FavoritoRecord r = favorito(QStringLiteral("N"), QStringLiteral("P"));
    r.Swift = nulo();
    r.Iso = nulo();
    // An empty number is stored as a single space. The lookup has to turn it into the same space,
    // or the second call would add another blank account.
    r.Cuenta = txt("");
    const qint32 idCuenta = db.UpdateCuentaImport(r, id);
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{id, txt(" "), nulo(), nulo()}));
    // The blank account is found again.
    r.Iso = txt("US");
    EXPECT_EQ(db.UpdateCuentaImport(r, id), idCuenta);
    EXPECT_EQ(datos::cuentaGuardada(idCuenta), (QVariantList{id, txt(" "), nulo(), txt("US")}));
}

// An existing account's country after an import record with or without one, for both records
// that reach the writer: a sequential-import line (a blank text when it has no country) and a
// favourite (Null).
struct CasoPaisCuenta
{
    // Becomes the last part of the test's name, where GoogleTest accepts letters and digits, so it
    // has to stay free of blanks and unique in the list.
    const char* nombre;
    const char* guardado;  // nullptr: none stored
    const char* registro;  // nullptr: none in the record
    const char* queda;     // nullptr: none stored afterwards
};

class PaisCuenta : public ::testing::TestWithParam<CasoPaisCuenta>
{
};

TEST_P(PaisCuenta, ABlankCountryKeepsTheStoredOne)
{
    const CasoPaisCuenta& caso = GetParam();
    // Turns a nullptr of the case table into a database Null and any other text into a value, for
    // storing as well as for comparing.
    const auto oNulo = [](const char* texto) { return texto ? txt(texto) : nulo(); };
    TestDatabase database;
    CBeneficiariosDB db;
    const qint32 id = datos::beneficiario(txt("B1"));
    const qint32 idCuenta = datos::cuenta(id, txt("FR7630006000011234567890189"), oNulo(caso.guardado), txt("BNPAFRPP"));

    BeneficiarioImportRecord importacion = importado(txt("B1"));
    // An import line says "no country" with blanks, a favourite with Null; both forms have to lead
    // to the same result.
    importacion.Iso = caso.registro ? txt(caso.registro) : txt("  ");
    EXPECT_EQ(db.UpdateCuentaImport(importacion, id), idCuenta);
    EXPECT_EQ(datos::cuentaGuardada(idCuenta).value(3), oNulo(caso.queda));

    // Puts the country back to its starting value, since the first half may have changed it. In
    // the ES to DE case the favourite would otherwise start from DE and pass without writing
    // anything.
    gobjConexion->Execute("UPDATE Cuentas_Beneficiario SET Pais = ? WHERE IdCuenta = ?", {oNulo(caso.guardado), idCuenta});
    FavoritoRecord deFavorito = favorito(QStringLiteral("N"), QStringLiteral("P"));
    deFavorito.Iso = oNulo(caso.registro);
    EXPECT_EQ(db.UpdateCuentaImport(deFavorito, id), idCuenta);
    EXPECT_EQ(datos::cuentaGuardada(idCuenta).value(3), oNulo(caso.queda));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
}

// Covers the four combinations of a stored country or none with a country in the record or none.
// For example, ES stored and none in the record leaves ES, while none stored and DE in the record
// gives DE.
INSTANTIATE_TEST_SUITE_P(CuentaImport, PaisCuenta,
                         ::testing::Values(CasoPaisCuenta{"StoredKeptWhenBlank", "ES", nullptr, "ES"},
                                           CasoPaisCuenta{"StoredReplaced", "ES", "DE", "DE"},
                                           CasoPaisCuenta{"NoneStaysNone", nullptr, nullptr, nullptr},
                                           CasoPaisCuenta{"NoneGetsOne", nullptr, "DE", "DE"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// UpdateBeneficiariodeFavorito

TEST(Favoritos, ALongNameIsCutAndFoundAgainByTheCutName)
{
    TestDatabase database;
    CBeneficiariosDB db;
    const QString nombre = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"); // 40
    FavoritoRecord r = favorito(nombre, QStringLiteral("RUE DE LA PAIX 1"));
    r.CodPostal = txt("75002");
    r.PaisBeneficiario = txt("FR");
    qint32 id = 0;
    // The return value -1 means success here; the row's id comes back through the second argument.
    // On failure it is that argument which becomes -1, so the two must not be confused.
    EXPECT_EQ(db.UpdateBeneficiariodeFavorito(r, id), -1);
    ASSERT_GT(id, 0);
    // The name keeps 36 of its 40 characters, losing the final ABCD. The code is the row's own id,
    // the person type is O, and the e-mail is Null because the record sets none.
    EXPECT_EQ(datos::beneficiarioGuardado(id), (QVariantList{QString::number(id), nombre.left(36), txt("RUE DE LA PAIX 1"),
                                                             txt("75002"), txt(""), nulo(), txt("FR"), txt("O")}));

    // This name has 43 characters but the same first 36, and the street differs just in case, so
    // it is the same beneficiary. The street is then stored in its new spelling.
    FavoritoRecord otra = favorito(nombre + QStringLiteral("XYZ"), QStringLiteral("rue de la paix 1"));
    otra.Localidad = txt("PARIS");
    qint32 otraId = 0;
    EXPECT_EQ(db.UpdateBeneficiariodeFavorito(otra, otraId), -1);
    EXPECT_EQ(otraId, id);
    // Blank postcode and country keep the stored ones; the code stays the id.
    EXPECT_EQ(datos::beneficiarioGuardado(id), (QVariantList{QString::number(id), nombre.left(36), txt("rue de la paix 1"),
                                                             txt("75002"), txt("PARIS"), nulo(), txt("FR"), txt("O")}));
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST(Favoritos, ANameCutBeforeABlankIsFoundAgain)
{
    TestDatabase database;
    CBeneficiariosDB db;
    // Thirty-five letters and the blank make exactly 36 characters. If the blank were dropped on
    // one side, when storing or when searching, the second call would add a duplicate.
    const QString nombre = QStringLiteral("%1 %2").arg(QString(35, u'A'), QStringLiteral("BBBB")); // the cut ends in a blank
    qint32 primero = 0;
    qint32 segundo = 0;
    db.UpdateBeneficiariodeFavorito(favorito(nombre, QStringLiteral("CALLE")), primero);
    db.UpdateBeneficiariodeFavorito(favorito(nombre, QStringLiteral("CALLE")), segundo);
    EXPECT_EQ(primero, segundo);
    EXPECT_EQ(datos::cuantos("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST(Favoritos, AFailureSetsTheIdToMinusOne)
{
    TestDatabase database;
    // With the connection closed the call has to raise an error. The id starts at 7 so that the -1
    // can be seen to come from the call: the caller gets the exception and an id it cannot mistake
    // for a row.
    database.close();
    qint32 id = 7;
    const AppError error = errorOf([&] { CBeneficiariosDB().UpdateBeneficiariodeFavorito(favorito(QStringLiteral("N"), QStringLiteral("P")), id); });
    EXPECT_NE(error.number(), 0);
    EXPECT_EQ(id, -1);
}

// ---------------------------------------------------------------------------------------------
// Lookups of the imports

TEST(ConsultasImport, CodeByNameAndStreet)
{
    TestDatabase database;
    datos::beneficiario(txt("B1"), QStringLiteral("ACME"), QStringLiteral("CALLE 1"));
    datos::beneficiario(txt("B2"), QStringLiteral("ACME"), QStringLiteral("CALLE 2"));
    CBeneficiariosDB db;
    // An empty street means the name alone decides, without regard to case; of the two ACME rows
    // the first one's code is returned.
    EXPECT_EQ(db.GetCIFBeneficiarioNombrePlaza(QStringLiteral("acme"), QString()), QStringLiteral("B1"));
    EXPECT_EQ(db.GetCIFBeneficiarioNombrePlaza(QStringLiteral("ACME"), QStringLiteral("CALLE 2")), QStringLiteral("B2"));
    // A street that is given but does not match yields an empty code; the search does not fall
    // back to the name alone.
    EXPECT_EQ(db.GetCIFBeneficiarioNombrePlaza(QStringLiteral("ACME"), QStringLiteral("CALLE 3")), QString());
    EXPECT_EQ(db.GetCIFBeneficiarioNombrePlaza(QStringLiteral("OTRO"), QString()), QString());

    qint32 id = 0;
    EXPECT_FALSE(db.blnExisteBeneficiarioPorNombreyDir(QStringLiteral("ACME"), QStringLiteral("CALLE 3"), id));
    // Not found also resets the id to -1, so a value from an earlier search is not carried over.
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(db.blnExisteBeneficiarioPorNombreyDir(QStringLiteral(" ACME "), QStringLiteral("CALLE 2"), id));
    // Replaces the code B2 with the row's own id, the same form of code the import gives to rows
    // that arrive without one.
    EXPECT_TRUE(db.UpdateCifBeneficiario(id));
    EXPECT_EQ(datos::beneficiarioGuardado(id).value(0), QVariant(QString::number(id)));
}

} // namespace
