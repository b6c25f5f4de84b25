/*
 * Checks what the beneficiary screens receive from CBeneficiariosCtrl: grid rows, the boxes filled
 * for a chosen beneficiary or account, and the account count that preselects one. The form cases
 * put an id or code into the labels of a FormularioFalso, call the controller and read the boxes
 * back. The fake form also records which controls were written, in what order, and which were
 * disabled, so a test can tell an empty write from no write. A form built with
 * strFrmMantenimientoOrdenes() plays the order editor, and one built without a name plays the
 * beneficiary window; locking the country depends on that difference.
 */
#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"

#include "beneficiaries/CBeneficiariosCtrl.h"

#include <gtest/gtest.h>

namespace {

using datos::nulo;
using datos::txt;
using C = ControlBeneficiario;

// Splits into ES68, entity 1234, office 5678, control digits 06 and account 1234567890, which are
// the values the box tests expect.
const QString kEspanola = QStringLiteral("ES6812345678061234567890");

// Turns each row into "number#id", so that one list comparison checks the displayed text, the id
// behind it and the row order.
QStringList filas(const std::vector<FilaCuentaBeneficiario>& cuentas)
{
    QStringList result;
    for (const FilaCuentaBeneficiario& fila : cuentas)
        result << fila.Cuenta + u'#' + fila.IdCuenta;
    return result;
}

// A beneficiary with a Spanish account, a free-text account without country and one whose
// country the catalogue does not hold.
struct TresCuentas
{
    // FR is put in the catalogue although none of these three accounts uses it; a test that needs
    // a catalogued foreign account adds one itself. QQ is deliberately not registered.
    TresCuentas()
    {
        datos::pais(QStringLiteral("FR"), -1);
        id = datos::beneficiario(txt("B1"));
        espanola = datos::cuenta(id, kEspanola, txt("ES"), txt("CAIXESBB"));
        sinPais = datos::cuenta(id, txt("X1"), txt(""));
        desconocida = datos::cuenta(id, txt("Q"), txt("QQ"));
    }
    qint32 id;
    qint32 espanola;
    qint32 sinPais;
    qint32 desconocida;
};

// ---------------------------------------------------------------------------------------------
// Grids

TEST(Rejillas, AccountsAreListedByKindInDisplayForm)
{
    TestDatabase database;
    ScopedScriptedUi ui;
    const TresCuentas cuentas;
    CBeneficiariosCtrl ctrl;
    const QString id = QString::number(cuentas.id);
    // The two flags choose the kinds: true, true gives the Spanish account and the one without
    // country; true, false the Spanish one alone; false, false the one without country alone. The
    // QQ account is in none of the three lists. Numbers are shown in groups of four joined by a
    // middle dot.
    EXPECT_EQ(filas(*ctrl.GetCuentasBeneficiario(id, true, true)),
              (QStringList{QStringLiteral("ES68·1234·5678·0612·3456·7890#%1").arg(cuentas.espanola),
                           QStringLiteral("X1#%1").arg(cuentas.sinPais)}));
    EXPECT_EQ(filas(*ctrl.GetCuentasBeneficiario(id, true, false)),
              (QStringList{QStringLiteral("ES68·1234·5678·0612·3456·7890#%1").arg(cuentas.espanola)}));
    EXPECT_EQ(filas(*ctrl.GetCuentasBeneficiario(id, false, false)), (QStringList{QStringLiteral("X1#%1").arg(cuentas.sinPais)}));
    // The QQ account is left out silently, without a message to the user.
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST(Rejillas, AnEmptyIdLeavesTheGridNoAccountsEmptyIt)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    CBeneficiariosCtrl ctrl;
    // The two results must stay distinct: no value tells the caller to keep its grid, while a
    // value with an empty list tells it to clear the grid. Callers therefore have to test the
    // optional before reading it.
    EXPECT_FALSE(ctrl.GetCuentasBeneficiario(QString(), false, true).has_value());
    const auto vacia = ctrl.GetCuentasBeneficiario(QString::number(id), false, true);
    ASSERT_TRUE(vacia.has_value());
    EXPECT_TRUE(vacia->empty());
}

TEST(Rejillas, ALongOrMissingNumberIsShownWithinItsLimits)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    datos::cuenta(id, QString(40, u'A'), txt("US"));
    datos::cuenta(id, nulo(), txt("US"));
    const auto cuentas = CBeneficiariosCtrl().GetCuentasBeneficiario(QString::number(id), false, true);
    ASSERT_EQ(cuentas->size(), 2u);
    // Forty characters are stored and 34 are shown. The dots are removed before comparing because
    // they come on top of that limit.
    EXPECT_EQ(QString(cuentas->at(0).Cuenta).remove(u'·'), QString(34, u'A'));
    // A Null number still gives a row, with empty text; QString compares null and empty as equal.
    EXPECT_EQ(cuentas->at(1).Cuenta, QString());
}

TEST(Rejillas, BeneficiariesAllOrOnlyThoseWithAValidTaxCode)
{
    TestDatabase database;
    // The check letter holds: 12345678 mod 23 is 14, which stands for Z. The company code
    // A58818501 below passes too: its digits 5881850 sum to 15 in the odd places (doubled, digits
    // added) and 14 in the even ones, and 29 needs 1 to reach the next ten. LIBRE has no such form
    // and drops out of the filtered list.
    const qint32 nif = datos::beneficiario(txt("12345678Z"), QStringLiteral("PERSONA"), QStringLiteral("CALLE"));
    datos::beneficiario(txt("LIBRE"));
    const qint32 cif = datos::beneficiario(txt("A58818501"), QStringLiteral("EMPRESA"), QStringLiteral("AVENIDA"));
    // A Null name must not drop the row from the grid; it is shown as empty text.
    gobjConexion->Execute("UPDATE Beneficiarios SET Nombre = NULL WHERE IdBeneficiario = ?", {cif});
    CBeneficiariosCtrl ctrl;
    EXPECT_EQ(ctrl.GetBeneficiarios().size(), 3u);
    const std::vector<FilaBeneficiario> validos = ctrl.GetBeneficiarios(true);
    ASSERT_EQ(validos.size(), 2u);
    EXPECT_EQ(validos[0].CifBeneficiario, QStringLiteral("12345678Z"));
    EXPECT_EQ(validos[0].Nombre, QStringLiteral("PERSONA"));
    EXPECT_EQ(validos[0].Plaza, QStringLiteral("CALLE"));
    EXPECT_EQ(validos[0].IdBeneficiario, QString::number(nif));
    EXPECT_EQ(validos[1].Nombre, QString());
    EXPECT_EQ(validos[1].IdBeneficiario, QString::number(cif));
}

// ---------------------------------------------------------------------------------------------
// The chosen beneficiary

TEST(BeneficiarioElegido, FillsTheBoxesInOrderNullAsEmpty)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"), QStringLiteral("ACME"), QStringLiteral("CALLE"));
    gobjConexion->Execute("UPDATE Beneficiarios SET CodPostal = '28001', Localidad = NULL, Email = 'a@b.es', Pais = 'ES'");
    FormularioFalso frm(strFrmMantenimientoOrdenes());
    frm.textos[C::lblCodBen] = QString::number(id);
    // The label holds the code in lower case, while the box ends up with the stored spelling, B1.
    frm.textos[C::lblCifBenef] = QStringLiteral("b1");
    CBeneficiariosCtrl().GetDatosBeneficiarioElegido(frm);
    // txtLocalidad is in the list although its column is Null: the box is overwritten with empty
    // text, not skipped, so no value of an earlier choice can linger.
    EXPECT_EQ(frm.orden(), (QStringList{QStringLiteral("txtCodBen"), QStringLiteral("txtNombre"), QStringLiteral("txtPlaza"),
                                        QStringLiteral("txtCP"), QStringLiteral("txtLocalidad"), QStringLiteral("txtEmail"),
                                        QStringLiteral("txtCodPaisBenef")}));
    EXPECT_EQ(frm.textos[C::txtCodBen], QStringLiteral("B1"));
    EXPECT_EQ(frm.textos[C::txtNombre], QStringLiteral("ACME"));
    EXPECT_EQ(frm.textos[C::txtCP], QStringLiteral("28001"));
    EXPECT_EQ(frm.textos[C::txtLocalidad], QString());
    EXPECT_EQ(frm.textos[C::txtCodPaisBenef], QStringLiteral("ES"));
}

TEST(BeneficiarioElegido, NothingChosenOrNotFoundLeavesTheBoxes)
{
    TestDatabase database;
    datos::beneficiario(txt("B1"));
    FormularioFalso frm;
    // A blank id means nothing is chosen, even though the code beside it exists. The second call
    // has an id and a code that are both unknown.
    frm.textos[C::lblCodBen] = QStringLiteral("  ");
    frm.textos[C::lblCifBenef] = QStringLiteral("B1");
    CBeneficiariosCtrl().GetDatosBeneficiarioElegido(frm);
    frm.textos[C::lblCodBen] = QStringLiteral("9");
    frm.textos[C::lblCifBenef] = QStringLiteral("NADIE");
    CBeneficiariosCtrl().GetDatosBeneficiarioElegido(frm);
    // Texts the test sets directly are not recorded in escritos, so an empty list means the
    // controller wrote nothing.
    EXPECT_TRUE(frm.escritos.isEmpty());
}

TEST(BeneficiarioElegido, ACodeStoredTwiceShowsTheChosenRow)
{
    TestDatabase database;
    datos::beneficiario(txt("B1"), QStringLiteral("PRIMERO"));
    const qint32 segundo = datos::beneficiario(txt("B1"), QStringLiteral("SEGUNDO"));
    FormularioFalso frm;
    // The code alone would fit both rows; the id in lblCodBen decides, so the second name is
    // shown.
    frm.textos[C::lblCodBen] = QString::number(segundo);
    frm.textos[C::lblCifBenef] = QStringLiteral("B1");
    CBeneficiariosCtrl().GetDatosBeneficiarioElegido(frm);
    EXPECT_EQ(frm.textos[C::txtNombre], QStringLiteral("SEGUNDO"));
}

// ---------------------------------------------------------------------------------------------
// The chosen account

TEST(CuentaElegida, ASpanishAccountFillsTheCountryFirstThenItsParts)
{
    TestDatabase database;
    const TresCuentas cuentas;
    FormularioFalso frm(strFrmMantenimientoOrdenes());
    frm.textos[C::lblCuenta] = QString::number(cuentas.espanola);
    // In the beneficiary window an order on the account would lock its country. It is added here
    // to show that the order editor does not apply that lock.
    datos::orden(cuentas.id, cuentas.espanola);
    CBeneficiariosCtrl().GetDatosCuentaElegida(frm);
    // The account box is written before the control digits, although the digits come first in the
    // number.
    EXPECT_EQ(frm.orden(), (QStringList{QStringLiteral("txtCodPais"), QStringLiteral("txtEntidad"), QStringLiteral("txtOficina"),
                                        QStringLiteral("txtCuenta"), QStringLiteral("txtDC"), QStringLiteral("txtDirSwift")}));
    EXPECT_EQ(frm.textos[C::txtCodPais], QStringLiteral("ES"));
    EXPECT_EQ(frm.textos[C::txtEntidad], QStringLiteral("1234"));
    EXPECT_EQ(frm.textos[C::txtOficina], QStringLiteral("5678"));
    EXPECT_EQ(frm.textos[C::txtDC], QStringLiteral("06"));
    EXPECT_EQ(frm.textos[C::txtCuenta], QStringLiteral("1234567890"));
    EXPECT_EQ(frm.textos[C::txtDirSwift], QStringLiteral("CAIXESBB"));
    // The order editor disables nothing.
    EXPECT_TRUE(frm.deshabilitados.isEmpty());
}

TEST(CuentaElegida, InTheBeneficiaryWindowAnAccountUsedByOrdersKeepsItsCountry)
{
    TestDatabase database;
    const TresCuentas cuentas;
    FormularioFalso libre;
    libre.textos[C::lblCodBen] = QString::number(cuentas.id);
    libre.textos[C::lblCuenta] = QString::number(cuentas.espanola);
    CBeneficiariosCtrl().GetDatosCuentaElegida(libre);
    EXPECT_TRUE(libre.deshabilitados.isEmpty());

    // The same account is loaded again on a fresh form, now with one order on it, so the order is
    // the one difference between the two results.
    datos::orden(cuentas.id, cuentas.espanola);
    FormularioFalso usada;
    usada.textos[C::lblCodBen] = QString::number(cuentas.id);
    usada.textos[C::lblCuenta] = QString::number(cuentas.espanola);
    CBeneficiariosCtrl().GetDatosCuentaElegida(usada);
    // Both ways of changing the country are closed: the box itself and the button that picks one.
    EXPECT_TRUE(usada.deshabilitados.value(C::txtCodPais));
    EXPECT_TRUE(usada.deshabilitados.value(C::cmdSelPais));
}

TEST(CuentaElegida, AShortSpanishAccountLeavesTheMissingPartsEmpty)
{
    TestDatabase database;
    const qint32 id = datos::beneficiario(txt("B1"));
    FormularioFalso frm;
    // After ES68 the first number has 1234567 left: entity 1234, then 567 for the office and
    // nothing for the rest. The form is reused, so the second pass also shows that empty parts
    // overwrite 1234 and 567. The country is stored as "es" and still counts as Spanish.
    for (const auto& [numero, entidad, oficina] : {std::tuple{"ES681234567", "1234", "567"}, std::tuple{"ES", "", ""}}) {
        frm.textos[C::lblCuenta] = QString::number(datos::cuenta(id, txt(numero), txt("es")));
        CBeneficiariosCtrl().GetDatosCuentaElegida(frm);
        EXPECT_EQ(frm.textos[C::txtEntidad], QString::fromUtf8(entidad));
        EXPECT_EQ(frm.textos[C::txtOficina], QString::fromUtf8(oficina));
        EXPECT_EQ(frm.textos[C::txtDC], QString());
        EXPECT_EQ(frm.textos[C::txtCuenta], QString());
    }
}

TEST(CuentaElegida, OtherKindsFillTheWholeNumber)
{
    TestDatabase database;
    const TresCuentas cuentas;
    const qint32 ue = datos::cuenta(cuentas.id, txt("FR7630006000011234567890189"), txt("FR"));

    FormularioFalso frm;
    frm.textos[C::lblCuenta] = QString::number(ue);
    CBeneficiariosCtrl().GetDatosCuentaElegida(frm);
    // A catalogued foreign account goes undivided into txtDescCuenta; the entity, office and
    // control digit boxes are not touched.
    EXPECT_EQ(frm.orden(), (QStringList{QStringLiteral("txtCodPais"), QStringLiteral("txtDescCuenta"), QStringLiteral("txtDirSwift")}));
    EXPECT_EQ(frm.textos[C::txtDescCuenta], QStringLiteral("FR7630006000011234567890189"));

    FormularioFalso libre;
    libre.textos[C::lblCuenta] = QString::number(cuentas.sinPais);
    CBeneficiariosCtrl().GetDatosCuentaElegida(libre);
    // An account without country follows the same path and in addition, as the last write, sets
    // the caption lblEntidad to "Cuenta".
    EXPECT_EQ(libre.orden(), (QStringList{QStringLiteral("txtCodPais"), QStringLiteral("txtDescCuenta"), QStringLiteral("txtDirSwift"),
                                          QStringLiteral("lblEntidad")}));
    EXPECT_EQ(libre.textos[C::txtDescCuenta], QStringLiteral("X1"));
    EXPECT_EQ(libre.textos[C::lblEntidad], QStringLiteral("Cuenta"));

    FormularioFalso invalida;
    invalida.textos[C::lblCuenta] = QString::number(cuentas.desconocida);
    CBeneficiariosCtrl().GetDatosCuentaElegida(invalida);
    // With a country outside the catalogue nothing is written, not even the country box.
    EXPECT_TRUE(invalida.escritos.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Account count and preselection

TEST(TieneCuentas, TheOrderEditorGetsTheFirstAccountCounted)
{
    TestDatabase database;
    datos::pais(QStringLiteral("FR"), -1);
    const qint32 id = datos::beneficiario(txt("B1"));
    // This account is the oldest but has an uncatalogued country. It is neither counted nor
    // preselected, which makes segunda the first one that qualifies.
    datos::cuenta(id, txt("Q"), txt("QQ"));
    const qint32 segunda = datos::cuenta(id, kEspanola, txt("ES"));
    datos::cuenta(id, txt("FR76"), txt("FR"));
    datos::cuenta(id, txt("SIN PAIS"), txt("")); // looked up like any code: not counted
    CBeneficiariosCtrl ctrl;

    FormularioFalso editor(strFrmMantenimientoOrdenes());
    // A hidden editor still gets the right count, the Spanish and the French account, but no
    // account is put into it.
    editor.visible = false;
    EXPECT_EQ(ctrl.lngTieneCuentas(QStringLiteral("b1"), true, true, true, &editor), 2);
    EXPECT_TRUE(editor.escritos.isEmpty());

    editor.visible = true;
    EXPECT_EQ(ctrl.lngTieneCuentas(QStringLiteral("b1"), true, true, true, &editor), 2);
    EXPECT_EQ(editor.escritos, (QList<std::pair<C, QString>>{{C::lblCuenta, QString::number(segunda)}}));

    // Without the further flags one of the two accounts is counted, and no form is needed. An
    // unknown code gives 0 instead of an error.
    EXPECT_EQ(ctrl.lngTieneCuentas(QStringLiteral("B1"), true), 1);
    EXPECT_EQ(ctrl.lngTieneCuentas(QStringLiteral("B1")), 1);
    EXPECT_EQ(ctrl.lngTieneCuentas(QStringLiteral("NADIE"), false, true), 0);
}

} // namespace
