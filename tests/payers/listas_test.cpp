/*
 * Tests the parts of COrdenantesCtrl that read and link: the display form of accounts, the lists
 * of payers and accounts, the links between users and accounts, and the payer account proposed for
 * the send file. The list and export calls take the current user from the global glngIdUsuario,
 * while the link calls get the user as an argument. ExportacionTest stores two linked accounts
 * under fixed ids and checks which boxes of a fake export form get written.
 */
#include "PayersTestSupport.h"

#include "payers/COrdenantesCtrl.h"

namespace {

using CajaExp = FormularioExportacionOrdenante::Caja;

const QString kBeta = QStringLiteral("12345678061234567890");
// 24 characters, against the 20 digits of kBeta. The length decides how an account is displayed
// and how it is cut into boxes.
const QString kAlfa = QStringLiteral("ES7620770024003102575766");

// ---------------------------------------------------------------------------------------------
// Display form of accounts

TEST(CuentaVisible, StoredAndDisplayFormsTurnIntoEachOther)
{
    EXPECT_EQ(COrdenantesCtrl::strFormatoCuenta(kBeta), QStringLiteral("1234·5678·06·1234567890"));
    EXPECT_EQ(COrdenantesCtrl::strFormatoCuenta(kAlfa), QStringLiteral("ES76·2077·0024·00·3102575766"));
    // Short input still gets its three dots, with empty parts where the text runs out: 12345
    // becomes 1234, then 5, then two empty parts.
    EXPECT_EQ(COrdenantesCtrl::strFormatoCuenta(QString()), QStringLiteral("···"));
    EXPECT_EQ(COrdenantesCtrl::strFormatoCuenta(QStringLiteral("12345")), QStringLiteral("1234·5··"));

    QString visible = QStringLiteral("1234·5678·06·1234567890");
    EXPECT_EQ(COrdenantesCtrl::UnirCuenta(visible), kBeta);
    EXPECT_EQ(visible, kBeta) << "the result is left in the argument";
    QString iban = QStringLiteral("ES76·2077·0024·00·3102575766");
    EXPECT_EQ(COrdenantesCtrl::UnirCuentaIban(iban), kAlfa);

    QString vacia;
    EXPECT_EQ(COrdenantesCtrl::UnirCuenta(vacia), QString());
    QString sinSeparadores = QStringLiteral("12345678901234567890");
    // The join cuts at fixed places and does not look for dots. Here it takes 1234, skips 5, takes
    // 6789, skips 0, takes 12, skips 3 and takes the rest.
    EXPECT_EQ(COrdenantesCtrl::UnirCuenta(sinSeparadores), QStringLiteral("12346789124567890"));
    QString corta = QStringLiteral("1234·56");
    EXPECT_EQ(COrdenantesCtrl::UnirCuenta(corta), QStringLiteral("123456"));
}

// ---------------------------------------------------------------------------------------------
// Grids and links

TEST_F(PayersTest, TheGridsListTheUsersPayersAndAccounts)
{
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
    ordenante(QStringLiteral("A1"), QVariant());
    ordenante(QStringLiteral("C3"), QStringLiteral("Gamma"));
    const qlonglong b1 = cuenta(QStringLiteral("B2"), kBeta);
    const qlonglong b2 = cuenta(QStringLiteral("B2"), kAlfa);
    const qlonglong a1 = cuenta(QStringLiteral("A1"), kBeta);
    enlace(1, b1);
    enlace(1, b2);
    enlace(1, a1);
    enlace(2, b2);
    COrdenantesCtrl ctrl;

    const std::vector<FilaOrdenante> mios = ctrl.LoadSpreadOrdenantesUsuario(true);
    // C3 has no account, so it is missing here and appears in the full list of three. A1 comes
    // before B2 although it was stored later, and its Null name arrives as empty text.
    ASSERT_EQ(mios.size(), 2U);
    EXPECT_EQ(mios[0].strIdOrdenante, QStringLiteral("A1"));
    EXPECT_EQ(mios[0].strNombre, QString());
    EXPECT_EQ(mios[1].strDireccion, QStringLiteral("Calle"));
    EXPECT_EQ(ctrl.LoadSpreadOrdenantesUsuario(false).size(), 3U);

    // The user is read at the time of the call, so the same controller now lists for user 2, who
    // is linked to b2 alone.
    glngIdUsuario = 2;
    const std::vector<FilaCuentaOrdenante> suyas = ctrl.LoadsprCuentas(QStringLiteral("B2"), true);
    ASSERT_EQ(suyas.size(), 1U);
    EXPECT_EQ(suyas[0].strCuenta, QStringLiteral("ES76·2077·0024·00·3102575766"));
    EXPECT_EQ(suyas[0].strIdCuenta, QString::number(b2));
    const std::vector<FilaCuentaOrdenante> todas = ctrl.LoadsprCuentas(QStringLiteral("B2"), false);
    ASSERT_EQ(todas.size(), 2U);
    EXPECT_EQ(todas[0].strCuenta, QStringLiteral("1234·5678·06·1234567890"));
    EXPECT_TRUE(ctrl.LoadsprCuentas(QStringLiteral("C3"), false).empty());
    EXPECT_TRUE(ctrl.LoadsprCuentas(QStringLiteral("A1"), true).empty());
}

// User 1 starts with a link to y, so the call adds x and z and reaches 3. C3 has no accounts to
// link, which returns false.
TEST_F(PayersTest, LinkingEveryAccountOfAPayerAddsOnlyTheMissingLinks)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
    ordenante(QStringLiteral("C3"), QStringLiteral("Gamma"));
    const qlonglong x = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    const qlonglong y = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567891"));
    const qlonglong z = cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567892"));
    enlace(1, y);
    enlace(2, x);
    COrdenantesCtrl ctrl;

    EXPECT_TRUE(ctrl.UpdateAsociacion(1, QStringLiteral("A1")));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = 1"), 3);
    EXPECT_FALSE(ctrl.UpdateAsociacion(1, QStringLiteral("C3")));
    EXPECT_TRUE(ctrl.ExisteAsociacionUsuarioCuenta(1, QStringLiteral("A1"), QString::number(z)));

    EXPECT_TRUE(ctrl.DeleteAsociacion(1, QStringLiteral("A1"), QString::number(z)));
    EXPECT_FALSE(ctrl.ExisteAsociacionUsuarioCuenta(1, QStringLiteral("A1"), QString::number(z)));
    EXPECT_TRUE(ctrl.UpdateAsociacion(1, QStringLiteral("A1"), QString::number(z)));
    // Without an account id, the links of user 1 to the payer's accounts go together. User 2's
    // link to x is the one that remains.
    EXPECT_TRUE(ctrl.DeleteAsociacion(1, QStringLiteral("A1")));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 1);
    EXPECT_EQ(enlaces(x), 1);
}

// ---------------------------------------------------------------------------------------------
// The payer account of the send file

class ExportacionTest : public PayersTest
{
protected:
    // The fixed ids 5 and 9 let the tests name an account as remembered text. Beta is stored first
    // and has the lower id, so a fallback to Alfa cannot come from storage order or id order.
    void SetUp() override
    {
        PayersTest::SetUp();
        ordenante(QStringLiteral("B2"), QStringLiteral("Beta"));
        ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"));
        cuenta(QStringLiteral("B2"), kBeta, 5);
        cuenta(QStringLiteral("A1"), kAlfa, 9);
        enlace(1, 5);
        enlace(1, 9);
    }
    QString caja(CajaExp c) const { return frm.texto(c); }

    FakeFormularioExportacion frm;
    COrdenantesCtrl ctrl;
};

// A remembered id is used when its whole text, apart from outer spaces, is a number and the user
// is linked to that account. Otherwise the proposal falls back to Alfa: "5 OR 1=1" counts as no id
// and is not read as 5.
TEST_F(ExportacionTest, TheRememberedAccountIsProposedWhenTheUserMayUseIt)
{
    const struct {
        const char* recordada;
        const char* nombre;
    } cases[] = {{"", "Alfa"}, {"5", "Beta"}, {" 5 ", "Beta"}, {"9", "Alfa"}, {"99", "Alfa"}, {"abc", "Alfa"}, {"5 OR 1=1", "Alfa"}};
    for (const auto& c : cases) {
        frm.cajas.clear();
        EXPECT_TRUE(ctrl.LoadOrdenanteExport(QString::fromUtf8(c.recordada), frm)) << c.recordada;
        EXPECT_EQ(caja(CajaExp::txtOrdenante), QString::fromUtf8(c.nombre)) << c.recordada;
    }
    sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (2, 7)");
    cuenta(QStringLiteral("B2"), QStringLiteral("99998888771234567890"), 7);
    EXPECT_TRUE(ctrl.LoadOrdenanteExport(QStringLiteral("7"), frm));
    EXPECT_EQ(caja(CajaExp::txtOrdenante), QStringLiteral("Alfa")) << "an account of another user gives way";
}

// A 24-character account already holds its first box. For 20 digits the ES68 is calculated: the
// account followed by 142800 (E is 14, S is 28, then 00) leaves 30 mod 97, and 98 - 30 is 68.
TEST_F(ExportacionTest, TheAccountIsCutIntoTheBoxesByItsLength)
{
    EXPECT_TRUE(ctrl.LoadOrdenanteExport(QStringLiteral("5"), frm));
    EXPECT_EQ(caja(CajaExp::txtIban), QStringLiteral("ES68"));
    EXPECT_EQ(caja(CajaExp::txtEntidad), QStringLiteral("1234"));
    EXPECT_EQ(caja(CajaExp::txtOficina), QStringLiteral("5678"));
    EXPECT_EQ(caja(CajaExp::txtDC), QStringLiteral("06"));
    EXPECT_EQ(caja(CajaExp::txtCuenta), QStringLiteral("1234567890"));

    EXPECT_TRUE(ctrl.LoadOrdenanteExport(QStringLiteral("9"), frm));
    EXPECT_EQ(caja(CajaExp::txtIban), QStringLiteral("ES76"));
    EXPECT_EQ(caja(CajaExp::txtEntidad), QStringLiteral("2077"));
    EXPECT_EQ(caja(CajaExp::txtOficina), QStringLiteral("0024"));
    EXPECT_EQ(caja(CajaExp::txtDC), QStringLiteral("00"));
    EXPECT_EQ(caja(CajaExp::txtCuenta), QStringLiteral("3102575766"));

    // Neither 20 nor 24 characters: only the name is written; a Null name keeps the box.
    sql("UPDATE Cuentas_Ordenantes SET Cuenta = '1234567806' WHERE IdCuenta = 5");
    sql("UPDATE Ordenantes SET Nombre = NULL WHERE IdOrdenante = 'B2'");
    frm.cajas.clear();
    frm.setTexto(CajaExp::txtOrdenante, QStringLiteral("antes"));
    EXPECT_TRUE(ctrl.LoadOrdenanteExport(QStringLiteral("5"), frm));
    EXPECT_EQ(caja(CajaExp::txtOrdenante), QStringLiteral("antes"));
    // One entry means that no account box was written; it is the name set above.
    EXPECT_EQ(frm.cajas.size(), 1U);
}

// With no linked account there is nothing to fall back to, so the call returns false and leaves
// the form untouched, even for an id that exists.
TEST_F(ExportacionTest, AUserWithoutAccountsGetsNoProposal)
{
    glngIdUsuario = 4;
    EXPECT_FALSE(ctrl.LoadOrdenanteExport(QStringLiteral("5"), frm));
    EXPECT_TRUE(frm.cajas.empty());
}

TEST_F(ExportacionTest, AChosenAccountFillsTheBoxesWhenThePayerHoldsIt)
{
    ctrl.LoadOrdenanteExportacion(kBeta, QStringLiteral("B2"), frm);
    EXPECT_EQ(caja(CajaExp::txtOrdenante), QStringLiteral("Beta"));
    EXPECT_EQ(caja(CajaExp::txtIban), QStringLiteral("ES68"));
    EXPECT_EQ(caja(CajaExp::txtCuenta), QStringLiteral("1234567890"));

    ctrl.LoadOrdenanteExportacion(kAlfa, QStringLiteral("A1"), frm);
    EXPECT_EQ(caja(CajaExp::txtIban), QStringLiteral("ES76"));
    EXPECT_EQ(caja(CajaExp::txtEntidad), QStringLiteral("2077"));

    // Emptied first, because A1 does not hold kBeta and the check must show that the call writes
    // no box.
    frm.cajas.clear();
    ctrl.LoadOrdenanteExportacion(kBeta, QStringLiteral("A1"), frm);
    EXPECT_TRUE(frm.cajas.empty());
}

TEST_F(ExportacionTest, KeysFromNamesAndNumbers)
{
    EXPECT_EQ(ctrl.GetIdCuentaOrdenante(kBeta, QStringLiteral("b2")), QStringLiteral("5"));
    // The number must match as stored: without its leading ES76 the account is not found, and the
    // result is empty text. Payer keys and names, in contrast, match in either case.
    EXPECT_EQ(ctrl.GetIdCuentaOrdenante(kAlfa.mid(4), QStringLiteral("A1")), QString());
    EXPECT_EQ(ctrl.GetIdOrdenante(QStringLiteral("BETA")), QStringLiteral("B2"));
    EXPECT_EQ(ctrl.GetIdOrdenante(QStringLiteral("O'Brien")), QString());
    // Two payers now share the name and the test accepts either key, so callers cannot rely on
    // which one comes back.
    ordenante(QStringLiteral("C3"), QStringLiteral("Beta"));
    const QString una = ctrl.GetIdOrdenante(QStringLiteral("Beta"));
    EXPECT_TRUE(una == u"B2" || una == u"C3") << una.toStdString();
}

// Two of the sources name a database class instead of the controller: there the error keeps the
// name given where the query failed.
TEST_F(ExportacionTest, FailuresNameTheMember)
{
    database.close();
    EXPECT_EQ(errorOf([this] { ctrl.LoadOrdenanteExport(QStringLiteral("5"), frm); }).source(),
              QStringLiteral("COrdenantesCtrl.LoadOrdenanteExport"));
    EXPECT_EQ(errorOf([this] { ctrl.LoadOrdenanteExportacion(kBeta, QStringLiteral("B2"), frm); }).source(),
              QStringLiteral("COrdenantesDB.GetOrdenante"));
    EXPECT_EQ(errorOf([this] { ctrl.GetIdOrdenante(QStringLiteral("Beta")); }).source(), QStringLiteral("COrdenantesCtrl.GetIdOrdenante"));
    EXPECT_EQ(errorOf([this] { ctrl.LoadSpreadOrdenantesUsuario(true); }).source(),
              QStringLiteral("COrdenantesCtrl.LoadSpreadOrdenantesUsuario"));
    EXPECT_EQ(errorOf([this] { ctrl.DeleteAsociacion(1, QStringLiteral("A1")); }).source(),
              QStringLiteral("COrdenantesCtrl.DeleteAsociacion"));
    EXPECT_EQ(errorOf([this] { ctrl.blnExisteOficinaHV(QStringLiteral("0001")); }).source(),
              QStringLiteral("COficinasHVDB.blnExisteOficinaHV"));
    database.reopen();
}

} // namespace
