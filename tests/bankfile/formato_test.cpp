/*
 * Checks the fixed-width text records that FormatoAEB composes for a payer, an order and a
 * beneficiary. Base builders supply one complete set of data, a test alters what it examines, and
 * helper functions compose the header or detail records and cut fields out by position. A
 * parameterised suite compares single fields, while the plain tests look at record width, at which
 * optional records appear and in what order, and at the batch header and trailers. The composer
 * takes a character filter, so a loaded FiltroPrueba has to stay alive while records are being
 * made.
 */
#include "bankfile/export/FormatoAEB.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A filter as the bank delivers it: "ñ"/"Ñ" (850 codes 164/165) become "n"/"N", "$" is refused.
class FiltroPrueba
{
public:
    FiltroPrueba()
    {
        // The loading call takes no path, so the file is named through this global, which has to
        // be set first. The folder member is already built when the constructor's body runs.
        gstrFicheroFiltro = m_carpeta.write(QStringLiteral("filtro.ini"),
                                            QByteArray("[FILTRO CARACTERES]\r\n164=n\r\n165=N\r\n36=\r\n"));
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor. A failed load is reported and the test goes on.
        EXPECT_TRUE(filtro.blnCargarFiltroCaracteres());
    }
    // The global outlives this object, so it is emptied to keep a later test from inheriting a
    // path into this folder.
    ~FiltroPrueba() { gstrFicheroFiltro.clear(); }
    FiltroCaracteres filtro;

private:
    // Held as a member so that the folder lasts as long as the filter object.
    TempFolder m_carpeta;
};

// Positions are 1-based and inclusive, as the record layouts give them.
QString campo(const QString& registro, int desde, int hasta)
{
    // Positions 29 to 31 become mid(28, 3). On a record that is too short, mid gives fewer
    // characters or none, so the comparison fails instead of reading past the end.
    return registro.mid(desde - 1, hasta - desde + 1);
}

QString blancos(int n)
{
    return QString(n, u' ');
}

// A payer with every part of the account filled: 4 + 4 + 2 + 10 digits make the 20 characters
// expected at positions 44 to 63 of record 001. The representative's name and address stay unset,
// so records 007 and 008 are absent until a test fills them.
TypeOrdenante ordenanteBase()
{
    TypeOrdenante o;
    o.strIdOrdenante = QStringLiteral("A28000032");
    o.strNombre = QStringLiteral("ACME SA");
    o.strPlaza = QStringLiteral("Calle Mayor");
    o.strNumero = QStringLiteral("12");
    o.strLocalidad = QStringLiteral("Madrid");
    o.strSufijo = QStringLiteral("000");
    o.strEntidad = QStringLiteral("2100");
    o.strOficina = QStringLiteral("0418");
    o.strDC = QStringLiteral("45");
    o.strNumCuenta = QStringLiteral("0200051332");
    return o;
}

// A transfer order: product "1" puts TRANSF in record 043, and the cases that set "2" expect
// CHEQUE. No observations are given, so records 050 and 051 need a test to add them.
TypeOrden ordenBase()
{
    TypeOrden o;
    o.Gastos = QStringLiteral("3");
    o.Estado = 1;
    o.IndicadorEstado = QStringLiteral("01");
    o.CodigoEstadistico = QStringLiteral("123456");
    o.PaisMercancia = QStringLiteral("FR");
    o.ConceptoPagoExterior = QStringLiteral("Compra de material");
    o.IdDivisa = QStringLiteral("978");
    o.TipoProducto = QStringLiteral("1");
    return o;
}

// The e-mail address is left unset here.
TypeBenef benefBase()
{
    TypeBenef b;
    b.CifBeneficiario = QStringLiteral("B12345674");
    b.Nombre = QStringLiteral("Dupont SARL");
    b.Plaza = QStringLiteral("Rue de Rivoli 5");
    b.CP = QStringLiteral("75001");
    b.Localidad = QStringLiteral("Paris");
    // Pais and Iso differ on purpose, so that a test can tell which one was used: record 044
    // carries DE for a transfer and FR for a cheque. Making them equal would blind both cases.
    b.Pais = QStringLiteral("FR");
    b.Iso = QStringLiteral("DE");
    b.PrefijoIBAN = QStringLiteral("FR76");
    b.BBAN = QStringLiteral("30006000011234567890189");
    b.Swift = QStringLiteral("BNPAFRPPXXX");
    return b;
}

// What a test case composes: the records of a payer header, or of one order's detail group.
struct Datos
{
    TypeOrdenante ordenante = ordenanteBase();
    TypeOrden orden = ordenBase();
    TypeBenef benef = benefBase();
    // An amount in cents: 525 is written as 000000000525, twelve digits without a decimal sign.
    qint64 centimos = 525;
    QString descPais = QStringLiteral("FRANCIA");
    QString detCargo = QStringLiteral("1");
};

// Makes a new FormatoAEB on each call, so a change to the payer between two calls shows in the
// next result. The fixed dates come out as day, month and two-digit year: 050308 and 070308.
QStringList cabecera(FiltroCaracteres& filtro, const Datos& d)
{
    return FormatoAEB(filtro, d.ordenante).RegistroCabeceraOrdenante(QDate(2008, 3, 5), QDate(2008, 3, 7), d.detCargo);
}

// RegistroDetalle hands its records back through the list it is given, which starts empty here, so
// the result holds this order's group alone.
QStringList detalle(FiltroCaracteres& filtro, const Datos& d)
{
    QStringList registros;
    FormatoAEB(filtro, d.ordenante).RegistroDetalle(d.orden, d.centimos, d.benef, d.descPais, registros);
    return registros;
}

// The record of that data number (positions 29-31); "" when there is none.
QString dato(const QStringList& registros, const QString& numero)
{
    for (const QString& registro : registros) {
        // The first match wins. Batch headers and trailers have blanks at these positions, so they
        // cannot be found by a data number.
        if (campo(registro, 29, 31) == numero)
            return registro;
    }
    return {};
}

// Keeps the order of the records, so comparing the result checks sequence as well as presence.
QStringList numeros(const QStringList& registros)
{
    QStringList lista;
    for (const QString& registro : registros)
        lista << campo(registro, 29, 31);
    return lista;
}

// One field of one record after a change to the data.
struct CasoCampo
{
    const char* nombre;
    bool esCabecera;
    std::function<void(Datos&)> preparar;
    // Picks the record to look at by its data number, for instance "044".
    const char* numeroDato;
    int desde;
    int hasta;
    // Must be exactly hasta - desde + 1 characters long, trailing blanks included: for positions
    // 32 to 72 that is 41, as in 10 characters of text plus blancos(31).
    QString esperado;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of CasoCampo. A
// failure then shows the case's name instead of a dump of the struct's bytes.
void PrintTo(const CasoCampo& caso, std::ostream* os) { *os << caso.nombre; }

class CamposAEB : public ::testing::TestWithParam<CasoCampo>
{
};

TEST_P(CamposAEB, TheFieldHoldsItsBytes)
{
    FiltroPrueba f;
    const CasoCampo& caso = GetParam();
    Datos d;
    // The change has to come before the records are composed, since the helpers read the data at
    // the moment they are called.
    caso.preparar(d);
    const QStringList registros = caso.esCabecera ? cabecera(f.filtro, d) : detalle(f.filtro, d);
    const QString registro = dato(registros, QString::fromLatin1(caso.numeroDato));
    // A record that was not produced comes back as an empty string, so its size of 0 stops the
    // test here with the data number instead of a puzzling field mismatch.
    ASSERT_EQ(registro.size(), 72) << "data " << caso.numeroDato;
    EXPECT_EQ(campo(registro, caso.desde, caso.hasta), caso.esperado);
}

// For cases that check the base data as it stands.
const auto nada = [](Datos&) {};

// Header cases come first, then detail cases. Text is cut to its field and filled with blanks on
// the right; a missing street or town in the header becomes "..". A valid identifier is
// upper-cased, while an invalid one is kept as typed and cut to nine characters. Characters
// outside Windows-1252 turn into blanks, and an emoji, though two UTF-16 units, leaves a single
// one: "Łódź 😀 x" shrinks to eight characters.
INSTANTIATE_TEST_SUITE_P(
    Registros, CamposAEB,
    ::testing::Values(
        CasoCampo{"PrefixKindAndOperation", true, nada, "002", 1, 4, QStringLiteral("0362")},
        CasoCampo{"PrefixValidNifUpperCased", true, [](Datos& d) { d.ordenante.strIdOrdenante = QStringLiteral("12345678z"); },
                  "001", 5, 13, QStringLiteral("12345678Z")},
        CasoCampo{"PrefixInvalidIdAsStored", true, [](Datos& d) { d.ordenante.strIdOrdenante = QStringLiteral("x1234567zq"); },
                  "001", 5, 13, QStringLiteral("x1234567z")},
        CasoCampo{"PrefixSuffixZeroFilled", true, [](Datos& d) { d.ordenante.strSufijo = QStringLiteral("5"); }, "004", 14, 16,
                  QStringLiteral("005")},
        CasoCampo{"PrefixNoSuffix", true, [](Datos& d) { d.ordenante.strSufijo.clear(); }, "001", 14, 16, QStringLiteral("000")},
        CasoCampo{"HeaderReferenceBlank", true, nada, "001", 17, 28, blancos(12)},
        CasoCampo{"Dates", true, nada, "001", 32, 43, QStringLiteral("050308070308")},
        CasoCampo{"ChargeAccount", true, nada, "001", 44, 63, QStringLiteral("21000418450200051332")},
        CasoCampo{"ChargeDetailOne", true, nada, "001", 64, 72, QStringLiteral("1") + blancos(8)},
        CasoCampo{"ChargeDetailOther", true, [](Datos& d) { d.detCargo = QStringLiteral("X"); }, "001", 64, 64, QStringLiteral("0")},
        CasoCampo{"NameFiltered", true, [](Datos& d) { d.ordenante.strNombre = QStringLiteral("España $A"); }, "002", 32, 72,
                  QStringLiteral("Espana  A") + blancos(32)},
        CasoCampo{"NameCutAt36", true, [](Datos& d) { d.ordenante.strNombre = QString(40, u'N'); }, "002", 32, 72,
                  QString(36, u'N') + blancos(5)},
        CasoCampo{"StreetAndNumber", true, [](Datos& d) { d.ordenante.strPlaza = QString(40, u'C'); }, "003", 32, 72,
                  QString(31, u'C') + QStringLiteral("12   ") + blancos(5)},
        CasoCampo{"StreetWithoutNumber", true,
                  [](Datos& d) {
                      // With a number, the street gets 31 characters and the number the next 5.
                      // Without one, the street may use all 36, so 40 letters are cut at 36 and
                      // not at 31.
                      d.ordenante.strPlaza = QString(40, u'C');
                      d.ordenante.strNumero.clear();
                  },
                  "003", 32, 72, QString(36, u'C') + blancos(5)},
        CasoCampo{"NumberWithoutStreet", true, [](Datos& d) { d.ordenante.strPlaza = QStringLiteral("   "); }, "003", 32, 72,
                  QStringLiteral("..") + blancos(29) + QStringLiteral("12   ") + blancos(5)},
        CasoCampo{"NoStreetNoNumber", true,
                  [](Datos& d) {
                      d.ordenante.strPlaza.clear();
                      d.ordenante.strNumero.clear();
                  },
                  "003", 32, 72, QStringLiteral("..") + blancos(39)},
        CasoCampo{"NumberCutAt5", true, [](Datos& d) { d.ordenante.strNumero = QStringLiteral("1234567"); }, "003", 63, 72,
                  QStringLiteral("12345") + blancos(5)},
        CasoCampo{"Town", true, nada, "004", 32, 72, QStringLiteral("Madrid") + blancos(35)},
        CasoCampo{"MissingTown", true, [](Datos& d) { d.ordenante.strLocalidad = QStringLiteral(" "); }, "004", 32, 72,
                  QStringLiteral("..") + blancos(39)},
        CasoCampo{"Representative", true, [](Datos& d) { d.ordenante.strNombreRepresentante = QStringLiteral("Ana Peña"); }, "007",
                  32, 72, QStringLiteral("Ana Pena") + blancos(33)},
        CasoCampo{"RepresentativeAddress", true, [](Datos& d) { d.ordenante.strDomicilioRepresentante = QStringLiteral("Sol 1"); },
                  "008", 32, 72, QStringLiteral("Sol 1") + blancos(36)},

        CasoCampo{"DetailKind", false, nada, "043", 1, 4, QStringLiteral("0661")},
        CasoCampo{"DetailReferenceUpperCased", false, [](Datos& d) { d.benef.CifBeneficiario = QStringLiteral(" 12345678z "); },
                  "045", 17, 28, QStringLiteral("12345678Z   ")},
        CasoCampo{"DetailReferenceNotFiltered", false, [](Datos& d) { d.benef.CifBeneficiario = QStringLiteral("PEÑA$1"); }, "044",
                  17, 28, QStringLiteral("PEÑA$1      ")},
        CasoCampo{"AccountAsStored", false,
                  [](Datos& d) {
                      // The lower-case prefix must survive unchanged. 4 + 20 characters fill 24 of
                      // the 34 in positions 32 to 65, then 10 blanks, "7" at 66 and TRANSF up to
                      // 72.
                      d.benef.PrefijoIBAN = QStringLiteral("es91");
                      d.benef.BBAN = QStringLiteral("21000418450200051332");
                  },
                  "043", 32, 72, QStringLiteral("es9121000418450200051332") + blancos(10) + QStringLiteral("7TRANSF")},
        CasoCampo{"AccountCheque", false, [](Datos& d) { d.orden.TipoProducto = QStringLiteral("2"); }, "043", 66, 72,
                  QStringLiteral("7CHEQUE")},
        CasoCampo{"NoAccount", false,
                  [](Datos& d) {
                      // Record 043 is still written without an account; its 34 positions are
                      // simply blank.
                      d.benef.PrefijoIBAN.clear();
                      d.benef.BBAN.clear();
                  },
                  "043", 32, 65, blancos(34)},
        CasoCampo{"AmountInCents", false, nada, "044", 32, 43, QStringLiteral("000000000525")},
        CasoCampo{"AmountZero", false, [](Datos& d) { d.centimos = 0; }, "044", 32, 43, QStringLiteral("000000000000")},
        CasoCampo{"ExpensesAndTransferCountry", false, nada, "044", 44, 52, QStringLiteral("3DE") + blancos(6)},
        CasoCampo{"ChequeCountryIsBeneficiarys", false, [](Datos& d) { d.orden.TipoProducto = QStringLiteral("2"); }, "044", 45,
                  46, QStringLiteral("FR")},
        CasoCampo{"NoExpenses", false, [](Datos& d) { d.orden.Gastos.clear(); }, "044", 44, 44, QStringLiteral(" ")},
        CasoCampo{"SwiftAndCurrency", false, nada, "044", 53, 72, QStringLiteral("BNPAFRPPXXX978") + blancos(6)},
        CasoCampo{"BeneficiaryName", false, nada, "045", 32, 72, QStringLiteral("Dupont SARL") + blancos(30)},
        CasoCampo{"Street40First", false, [](Datos& d) { d.benef.Plaza = QString(36, u'a') + QStringLiteral("bcde"); }, "046", 32,
                  72, QString(36, u'a') + blancos(5)},
        CasoCampo{"Street40Rest", false, [](Datos& d) { d.benef.Plaza = QString(36, u'a') + QStringLiteral("bcde"); }, "047", 32,
                  72, QStringLiteral("bcde") + blancos(37)},
        CasoCampo{"PostcodeAndTown", false, [](Datos& d) { d.benef.Localidad = QString(35, u'L'); }, "048", 32, 72,
                  QStringLiteral("75001") + QString(31, u'L') + blancos(5)},
        CasoCampo{"TownOnly", false, [](Datos& d) { d.benef.CP.clear(); }, "048", 32, 72,
                  blancos(5) + QStringLiteral("Paris") + blancos(31)},
        CasoCampo{"CountryDescription", false, [](Datos& d) { d.descPais = QString(45, u'P'); }, "049", 32, 72, QString(41, u'P')},
        CasoCampo{"Observations40First", false, [](Datos& d) { d.orden.Observaciones = QString(36, u'o') + QStringLiteral("wxyz"); },
                  "050", 32, 72, QString(36, u'o') + blancos(5)},
        CasoCampo{"Observations40Rest", false, [](Datos& d) { d.orden.Observaciones = QString(36, u'o') + QStringLiteral("wxyz"); },
                  "051", 32, 72, QStringLiteral("wxyz") + blancos(37)},
        CasoCampo{"ObservationLineBreakIsBlank", false, [](Datos& d) { d.orden.Observaciones = QStringLiteral("uno\r\ndos"); },
                  "050", 32, 72, QStringLiteral("uno  dos") + blancos(33)},
        CasoCampo{"Concept", false, nada, "053", 32, 72, QStringLiteral("Compra de material") + blancos(23)},
        CasoCampo{"ConceptRest", false, [](Datos& d) { d.orden.ConceptoPagoExterior = QString(35, u'c') + QStringLiteral("xyz"); },
                  "054", 32, 72, QStringLiteral("xyz") + blancos(38)},
        CasoCampo{"Concept35FillsFirst", false, [](Datos& d) { d.orden.ConceptoPagoExterior = QString(35, u'c'); }, "053", 32, 72,
                  QString(35, u'c') + blancos(6)},
        CasoCampo{"Concept35LeavesRestBlank", false, [](Datos& d) { d.orden.ConceptoPagoExterior = QString(35, u'c'); }, "054", 29,
                  72, QStringLiteral("054") + blancos(41)},
        CasoCampo{"BalanceOfPayments", false, nada, "055", 32, 72, QStringLiteral("01123456FR") + blancos(31)},
        CasoCampo{"BalanceOfPaymentsEmpty", false,
                  [](Datos& d) {
                      // Unlike the optional records, 055 stays in the group with nothing to say,
                      // as 41 blanks.
                      d.orden.IndicadorEstado.clear();
                      d.orden.CodigoEstadistico.clear();
                      d.orden.PaisMercancia.clear();
                  },
                  "055", 32, 72, blancos(41)},
        CasoCampo{"OutsideWindows1252IsBlank", false, [](Datos& d) { d.benef.Nombre = QStringLiteral("Łódź 😀 x"); }, "045", 32, 72,
                  QStringLiteral(" ód    x") + blancos(33)},
        CasoCampo{"EmailFirst36", false,
                  [](Datos& d) {
                      // The e-mail records need this entity; under the base entity 2100 the
                      // address would be left out.
                      d.ordenante.strEntidad = QStringLiteral("9912");
                      // 30 + 6 + 4 = 40 characters: the first 36 go to record 020 and the last
                      // four, ".es.", to 021.
                      d.benef.Email = QString(30, u'e') + QStringLiteral("@x.com") + QStringLiteral(".es.");
                  },
                  "020", 32, 72, QString(30, u'e') + QStringLiteral("@x.com") + blancos(5)},
        CasoCampo{"EmailLast4", false,
                  [](Datos& d) {
                      d.ordenante.strEntidad = QStringLiteral("9912");
                      d.benef.Email = QString(30, u'e') + QStringLiteral("@x.com") + QStringLiteral(".es.");
                  },
                  "021", 32, 72, QStringLiteral(".es.") + blancos(37)}),
    [](const ::testing::TestParamInfo<CasoCampo>& info) { return std::string(info.param.nombre); });

// Feeds texts longer than their fields, a tab, an emoji and large amounts, and asks of every
// resulting record the same three things: 72 bytes, no loss in conversion, and no control
// characters.
TEST(FormatoAEB, EveryRecordIs72CharactersOfWindows1252)
{
    FiltroPrueba f;
    Datos d;
    d.ordenante.strNombreRepresentante = QString(80, u'R');
    d.ordenante.strDomicilioRepresentante = QStringLiteral("Tab\there");
    // Set before the composer is made, so that the long e-mail address really yields its records.
    d.ordenante.strEntidad = QStringLiteral("9912");
    d.benef.Plaza = QString(100, u'p');
    d.benef.Email = QString(100, u'm');
    d.orden.Observaciones = QString(100, u'o') + QStringLiteral("😀");
    d.orden.ConceptoPagoExterior = QString(100, u'c');
    d.descPais = QString(100, u'd');
    const FormatoAEB formato(f.filtro, d.ordenante);
    QStringList registros = cabecera(f.filtro, d);
    formato.RegistroDetalle(d.orden, 99'999'999'999LL, d.benef, d.descPais, registros);
    registros << formato.RegistroCabeceraTipo(QStringLiteral("123456")) << formato.RegistroPie(FormatoAEB::kImporteMaximo, 99999999, 999)
              << formato.RegistroPieGlobal(1, 2, 3);
    for (const QString& registro : registros) {
        // Starts as false, so the check passes only if the conversion itself reports that nothing
        // was lost. Size alone would not show it, because a "?" put in place of a character takes
        // one byte too.
        bool sinPerdida = false;
        EXPECT_EQ(ansi(registro).size(), 72) << registro.toStdString();
        CodePage::toWindows1252(registro, '?', &sinPerdida);
        EXPECT_TRUE(sinPerdida) << registro.toStdString();
        for (const QChar ch : registro)
            EXPECT_GE(ch.unicode(), 0x20) << registro.toStdString();
    }
}

TEST(FormatoAEB, OptionalRecordsAppearOnlyWhenTheirDataDo)
{
    FiltroPrueba f;
    Datos d;
    EXPECT_EQ(numeros(cabecera(f.filtro, d)), QStringList({"001", "002", "003", "004"}));
    // A name made of blanks counts as missing, so 007 stays out while the address alone brings in
    // 008.
    d.ordenante.strNombreRepresentante = QStringLiteral("  ");
    d.ordenante.strDomicilioRepresentante = QStringLiteral("Sol 1");
    EXPECT_EQ(numeros(cabecera(f.filtro, d)), QStringList({"001", "002", "003", "004", "008"}));

    // Street of 36, no town, postcode, country, observations or e-mail under another entity.
    d.benef.Plaza = QString(36, u'p');
    // Record 048 goes only when postcode and town are both empty; further down, a postcode alone
    // brings it back.
    d.benef.CP.clear();
    d.benef.Localidad.clear();
    // The country's description is still FRANCIA, yet 049 disappears: its presence hangs on the
    // country code.
    d.benef.Pais.clear();
    d.benef.Email = QStringLiteral("a@b.es");
    d.orden.Observaciones = QStringLiteral("   ");
    // A street of exactly 36 characters fits in 046, so there is no 047. Record 054 is present
    // even though the concept is short enough for 053.
    EXPECT_EQ(numeros(detalle(f.filtro, d)), QStringList({"043", "044", "045", "046", "053", "054", "055"}));

    // The full group, in its order, under the bank's own entity.
    d.ordenante.strEntidad = QStringLiteral("9912");
    // One character over the 36 of the first record is enough to call for the second; the same
    // length serves for the e-mail address and the observations.
    d.benef.Plaza = QString(37, u'p');
    d.benef.CP = QStringLiteral("28001");
    d.benef.Pais = QStringLiteral("ES");
    d.benef.Email = QString(37, u'm');
    d.orden.Observaciones = QString(37, u'o');
    // The e-mail records close the group although their numbers are the lowest.
    EXPECT_EQ(numeros(detalle(f.filtro, d)),
              QStringList({"043", "044", "045", "046", "047", "048", "049", "050", "051", "053", "054", "055", "020", "021"}));

    d.benef.Email = QStringLiteral(" ");
    EXPECT_EQ(dato(detalle(f.filtro, d), QStringLiteral("020")), QString());
}

TEST(FormatoAEB, BatchHeaderAndTrailers)
{
    FiltroPrueba f;
    Datos d;
    // Has to be set before the composer is built; it comes out filled with zeros as 007 at
    // positions 14 to 16.
    d.ordenante.strSufijo = QStringLiteral("7");
    const FormatoAEB formato(f.filtro, d.ordenante);
    EXPECT_EQ(formato.RegistroCabeceraTipo(QStringLiteral("0123")),
              QStringLiteral("0461A28000032007") + blancos(15) + QStringLiteral("DIVISA") + blancos(8) + QStringLiteral("0123")
                  + blancos(23));
    // An empty argument leaves its place blank and does not shorten the record: 6 + 35 characters
    // still fill positions 32 to 72.
    EXPECT_EQ(campo(formato.RegistroCabeceraTipo(QString()), 32, 72), QStringLiteral("DIVISA") + blancos(35));
    // The three totals take 12, 8 and 10 digits: 325 cents, then 2, then 20. With 31 characters
    // before and 11 blanks after, that makes 72.
    EXPECT_EQ(formato.RegistroPie(325, 2, 20),
              QStringLiteral("0861A28000032007") + blancos(15) + QStringLiteral("000000000325000000020000000020") + blancos(11));
    // Same layout as the batch trailer, told apart by its first four characters, 0962 in place of
    // 0861.
    EXPECT_EQ(formato.RegistroPieGlobal(325, 2, 25),
              QStringLiteral("0962A28000032007") + blancos(15) + QStringLiteral("000000000325000000020000000025") + blancos(11));
}

} // namespace
