/*
 * Checks the payer rules that COrdenantesCtrl applies apart from the real window. The account
 * types file becomes one string of types, each closed by ~, and that string is what the account
 * check and the form validation take. Form validation runs on a fake form and answers in three
 * places: the returned bool, the text in mstrCampo and the box given the focus. Messages meant for
 * the user are recorded in ui.messages, so a test can also prove silence.
 */
#include "PayersTestSupport.h"

#include "core/StringTable.h"
#include "core/Validadores.h"
#include "payers/COrdenantesCtrl.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Caja = FormularioOrdenantes::Caja;

// ---------------------------------------------------------------------------------------------
// The valid account types file

struct TiposCase
{
    const char* name;
    QByteArray bytes;
    const char* list;
};

class TiposTest : public PayersTest, public ::testing::WithParamInterface<TiposCase>
{
};

TEST_P(TiposTest, TheFileGivesTheListOfTypes)
{
    TempFolder folder;
    // Rellenar_strcuentas takes no path: it reads the file named by this global, which has to be
    // set before the call.
    gstrFicheroCuentasValidas = folder.write(QStringLiteral("cuentas validas.ini"), GetParam().bytes);
    EXPECT_EQ(COrdenantesCtrl::Rellenar_strcuentas(), QString::fromUtf8(GetParam().list));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// The value is what follows the first =, trimmed and filled with zeros on the left to three
// characters: "a= 7 " gives 007 and an empty value gives 000. In "k= 1=2 " the second = belongs to
// the value, which already has three characters. Lines without = add nothing.
INSTANTIATE_TEST_SUITE_P(
    Ficheros, TiposTest,
    ::testing::Values(TiposCase{"SectionBlankAndPadding", "[Tipos]\r\n\r\na= 7 \r\nb=100\r\n", "007~100~"},
                      TiposCase{"LineEndsLF", "a= 7 \nb=100", "007~100~"},
                      TiposCase{"LineEndsCR", "a= 7 \rb=100\r", "007~100~"},
                      TiposCase{"EmptyValue", "k=\r\n", "000~"},
                      TiposCase{"TwoEquals", "k= 1=2 \r\n", "1=2~"},
                      TiposCase{"OrderAndDuplicatesKept", "x=12\r\ny=007\r\nz=12\r\n", "012~007~012~"},
                      TiposCase{"NoEqualsAnywhere", "[Tipos]\r\n100\r\n", ""},
                      TiposCase{"EmptyFile", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayersTest, WithoutATypesFileTheListIsEmptyAndTheUserIsTold)
{
    TempFolder folder;
    // No path, a blank path, a file that is not there and a folder in place of a file all end in
    // an empty list and one notice.
    for (const QString& ruta : {QString(), QStringLiteral("   "), folder.path(QStringLiteral("no-existe.ini")), folder.path()}) {
        ui.messages.clear();
        gstrFicheroCuentasValidas = ruta;
        EXPECT_EQ(COrdenantesCtrl::Rellenar_strcuentas(), QString());
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));
        EXPECT_EQ(ui.messages.last().title, QStringLiteral("Validación de cuenta"));
        EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
    }
}

TEST_F(PayersTest, ATypeOfFourCharactersIsAnError)
{
    TempFolder folder;
    // The good type comes first, so one bad line is seen to discard the whole list.
    gstrFicheroCuentasValidas = folder.write(QStringLiteral("tipos.ini"), "a=100\r\nb=1234\r\n");
    AppError largo = errorOf([] { COrdenantesCtrl::Rellenar_strcuentas(); });
    EXPECT_EQ(largo.source(), QStringLiteral("COrdenantesCtrl.Rellenar_strcuentas"));
    EXPECT_TRUE(largo.description().contains(QStringLiteral("1234")));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(PayersTest, AnUnreadableTypesFileIsAnError)
{
    TempFolder folder;
    gstrFicheroCuentasValidas = folder.write(QStringLiteral("tipos.ini"), "a=100\r\n");
    // Taking away all permissions does not stop a process with root rights from opening the file.
    // The probe finds out which case this is.
    QFile::setPermissions(gstrFicheroCuentasValidas, QFileDevice::Permissions());
    QFile probe(gstrFicheroCuentasValidas);
    if (!probe.open(QIODevice::ReadOnly)) {
        AppError ilegible = errorOf([] { COrdenantesCtrl::Rellenar_strcuentas(); });
        EXPECT_EQ(ilegible.number(), ErrorNumber::PermissionDenied);
        EXPECT_EQ(ilegible.source(), QStringLiteral("COrdenantesCtrl.Rellenar_strcuentas"));
    }
    // A file that opens but cannot be read (with rights that open any file, the only one left).
    if (QFileInfo(QStringLiteral("/proc/self/mem")).isFile()) {
        // On Linux this file opens, but a read at its start fails because address 0 is not mapped.
        // Systems without the path skip the block.
        gstrFicheroCuentasValidas = QStringLiteral("/proc/self/mem");
        AppError lectura = errorOf([] { COrdenantesCtrl::Rellenar_strcuentas(); });
        EXPECT_EQ(lectura.number(), 57);
        EXPECT_EQ(lectura.source(), QStringLiteral("COrdenantesCtrl.Rellenar_strcuentas"));
    }
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The bank's own account types

struct HalvernCase
{
    const char* entidad;
    const char* cuenta;
    const char* lista;
    bool permitida;
};

class HalvernTest : public ::testing::TestWithParam<HalvernCase>
{
};

TEST_P(HalvernTest, OnlyTheBanksOwnAccountsFollowTheList)
{
    const HalvernCase& c = GetParam();
    EXPECT_EQ(COrdenantesCtrl::Comprobar_cuenta_halvern(QString::fromUtf8(c.entidad), QString::fromUtf8(c.cuenta),
                                                        QString::fromUtf8(c.lista)),
              c.permitida)
        << c.entidad << " " << c.cuenta << " " << c.lista;
}

// Only an entity of exactly 9912 is held to the list, by the first three characters of the
// account: 2000000001 has type 200, which 100~007~ lacks. A trailing space makes it another
// entity. An empty list or account forbids nothing. The account 10 is refused against 100~, so
// being the start of a listed type is not enough.
INSTANTIATE_TEST_SUITE_P(Casos, HalvernTest,
                         ::testing::Values(HalvernCase{"9912", "1000000001", "100~007~", true},
                                           HalvernCase{"9912", "0070000001", "100~007~", true},
                                           HalvernCase{"9912", "2000000001", "100~007~", false},
                                           HalvernCase{"1234", "2000000001", "100~007~", true},
                                           HalvernCase{"9912 ", "2000000001", "100~007~", true},
                                           HalvernCase{"9912", "2000000001", "", true},
                                           HalvernCase{"9912", "", "100~007~", true},
                                           HalvernCase{"9912", "10", "100~", false}));

// ---------------------------------------------------------------------------------------------
// Required fields

class CamposTest : public PayersTest
{
protected:
    // Starts from a form that passes, so that a test can spoil one thing at a time. The check
    // digits 06 follow from the standard weights 1, 2, 4, 8, 5, 10, 9, 7, 3, 6: 0012345678 sums to
    // 231, remainder 0 by 11, digit 0; 1234567890 sums to 280, remainder 5, digit 11 - 5 = 6.
    void SetUp() override
    {
        PayersTest::SetUp();
        form.cambioOrdenante = true;
        form.cambioCuenta = true;
        form.setTexto(Caja::txtIdOrdenante, QStringLiteral("B12345674"));
        form.setTexto(Caja::txtNombre, QStringLiteral("Alfa"));
        form.setTexto(Caja::TxtSufijo, QStringLiteral("7"));
        form.cuenta(QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("06"), QStringLiteral("1234567890"));
    }

    // Without an argument the list is empty, which restricts no account type.
    bool valida(const QString& lista = {}) { return ctrl.ValidaCamposObligatorios(form, lista); }

    FakeFormularioOrdenantes form;
    COrdenantesCtrl ctrl;
};

TEST_F(CamposTest, AValidPayerAndAccountPassAndTheSuffixIsPadded)
{
    ctrl.mstrCampo = QStringLiteral("antes");
    EXPECT_TRUE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QString());
    EXPECT_EQ(form.texto(Caja::TxtSufijo), QStringLiteral("007"));
    // Validation writes the suffix back into the form, so 7 has become 007; blanks count as an
    // empty suffix and give 000.
    form.setTexto(Caja::TxtSufijo, QStringLiteral("  "));
    EXPECT_TRUE(valida());
    EXPECT_EQ(form.texto(Caja::TxtSufijo), QStringLiteral("000"));
}

TEST_F(CamposTest, TheFirstMissingFieldIsReportedWithTheFocusOnIt)
{
    const QString debe = LoadResString(10630);
    // Blanking a part of the account also spoils its check digits. The expected texts show that a
    // missing field is reported ahead of wrong digits.
    const struct {
        Caja caja;
        QString mensaje;
    } cases[] = {
        {Caja::txtIdOrdenante, debe + QStringLiteral(" el Id de Empresa ")},
        {Caja::txtNombre, debe + QStringLiteral(" el Nombre de Empresa")},
        {Caja::txtEntidad, debe + QStringLiteral(" la Entidad")},
        {Caja::txtOficina, debe + QStringLiteral(" la Oficina")},
        {Caja::txtCuenta, debe + QStringLiteral(" la Cuenta")},
        {Caja::txtDC, debe + QStringLiteral(" el DC")},
    };
    // Pins the resource text itself: it ends in a space and the field name starts with one, hence
    // the two spaces.
    EXPECT_EQ(cases[0].mensaje, QStringLiteral("Debe introducir  el Id de Empresa "));
    for (const auto& c : cases) {
        // Taken before the field is blanked and put back after the checks, so one box is empty per
        // round and an old focus cannot satisfy the next.
        FakeFormularioOrdenantes copia = form;
        form.setTexto(c.caja, QStringLiteral("  "));
        EXPECT_FALSE(valida());
        EXPECT_EQ(ctrl.mstrCampo, c.mensaje);
        EXPECT_EQ(form.foco, c.caja);
        form = copia;
    }
}

TEST_F(CamposTest, WrongCheckDigitsOrAShortAccountAreRefused)
{
    form.setTexto(Caja::txtDC, QStringLiteral("07"));
    EXPECT_FALSE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QStringLiteral("Error en la cuenta. el DC es erróneo"));
    EXPECT_EQ(form.foco, Caja::txtDC);

    // 123·5678 with the digits computed over the eight characters "1235678" and "0": an account
    // of 19 digits must not pass for lack of a digit.
    form.cuenta(QStringLiteral("123"), QStringLiteral("5678"), QString(), QStringLiteral("1234567890"));
    form.setTexto(Caja::txtDC, strCalculaDC(QStringLiteral("1235678"), QStringLiteral("1234567890")));
    EXPECT_FALSE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QStringLiteral("Error en la cuenta. el DC es erróneo"));
}

TEST_F(CamposTest, ATypeOutsideTheListIsRefusedAndAnUnknownOfficeOnlyWarns)
{
    const QString numero = QStringLiteral("2000000001");
    // 9912 is the bank held to the list. The digits are computed for this number so that
    // validation gets past them and reaches the type, 200.
    form.cuenta(QStringLiteral("9912"), QStringLiteral("5678"), strCalculaDC(QStringLiteral("99125678"), numero), numero);
    EXPECT_FALSE(valida(QStringLiteral("100~007~")));
    EXPECT_EQ(ctrl.mstrCampo, QStringLiteral("El Tipo de cuenta no es un tipo válido."));
    EXPECT_EQ(form.foco, Caja::txtCuenta);
    EXPECT_TRUE(ui.messages.shown().isEmpty());

    EXPECT_TRUE(valida(QStringLiteral("200~")));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Empresas"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
    EXPECT_EQ(ui.messages.last().text,
              QStringLiteral("AVISO INFORMATIVO:\r\rLa oficina ( 5678 ) no se encuentra disponible en el\r"
                             "listado por defecto de Oficinas Halvern.\r\rEl proceso del programa continuará normalmente."));

    sql("INSERT INTO OficinasHV (ClaveOficina) VALUES ('5678')");
    ui.messages.clear();
    EXPECT_TRUE(valida(QStringLiteral("200~")));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(CamposTest, WithoutPayerEditsOnlyTheKeyAndTheAccountAreLookedAt)
{
    // With cambioOrdenante off, the empty name is not missed and the suffix stays 7 instead of
    // being padded.
    form.cambioOrdenante = false;
    form.setTexto(Caja::txtNombre, QString());
    form.setTexto(Caja::TxtSufijo, QStringLiteral("7"));
    EXPECT_TRUE(valida());
    EXPECT_EQ(form.texto(Caja::TxtSufijo), QStringLiteral("7"));

    form.setTexto(Caja::txtIdOrdenante, QString());
    EXPECT_FALSE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QStringLiteral("Debe introducir  el Id de Empresa "));

    // The key is still blank here, yet no text is set: with neither part to save, validation
    // returns false without reporting the key. A visible but unchanged account, below, ends the
    // same way.
    form.fraContratoVisible = false;
    EXPECT_FALSE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QString()) << "nothing to save, nothing to say";
    form.fraContratoVisible = true;
    form.cambioCuenta = false;
    EXPECT_FALSE(valida());
    EXPECT_EQ(ctrl.mstrCampo, QString());

    // A payer edit with a hidden account panel does not look at the account.
    form.cambioOrdenante = true;
    form.setTexto(Caja::txtIdOrdenante, QStringLiteral("B12345674"));
    form.setTexto(Caja::txtNombre, QStringLiteral("Alfa"));
    // cambioCuenta is still off, so the empty Entidad goes unnoticed.
    form.setTexto(Caja::txtEntidad, QString());
    EXPECT_TRUE(valida());
}

// ---------------------------------------------------------------------------------------------
// Imported payers

TEST_F(PayersTest, AnImportedPayerIsToldByItsMark)
{
    ordenante(QStringLiteral("A1"), QStringLiteral("Alfa"), 1);
    ordenante(QStringLiteral("B2"), QStringLiteral("Beta"), 0);
    cuenta(QStringLiteral("A1"), QStringLiteral("11112222331234567890"));
    // The row leaves Importada out; a payer without that mark set counts as not imported.
    sql("INSERT INTO Ordenantes (IdOrdenante) VALUES ('C3')");
    COrdenantesCtrl ctrl;
    EXPECT_TRUE(ctrl.blnImportado(QString(), QStringLiteral("A1")));
    EXPECT_TRUE(ctrl.blnImportado(QStringLiteral("11112222331234567890"), QStringLiteral("A1")));
    // When an account is given, the payer's mark is not enough: this number differs from A1's
    // account in its last digit.
    EXPECT_FALSE(ctrl.blnImportado(QStringLiteral("11112222331234567891"), QStringLiteral("A1")));
    EXPECT_FALSE(ctrl.blnImportado(QString(), QStringLiteral("B2")));
    EXPECT_FALSE(ctrl.blnImportado(QString(), QStringLiteral("C3")));
    EXPECT_FALSE(ctrl.blnImportado(QString(), QStringLiteral("Z9")));
    database.close();
    // On a closed database the answer is false and no error, so false can also mean that the
    // question could not be put.
    EXPECT_FALSE(ctrl.blnImportado(QString(), QStringLiteral("A1")));
    database.reopen();
}

} // namespace
