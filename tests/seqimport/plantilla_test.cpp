/*
 * Checks reading and writing of sequential-import templates and of the option files kept beside
 * them. Single entries go through RellenaStrLinea, while whole templates are split by
 * CodePage::linesFromWindows1252 and then parsed by LeerPlantillaTexto. The writer tests compare
 * exact bytes, read them back and repeat the trip through a temporary folder. The option tests do
 * the same by slot position, then check how the option path is derived from the template path.
 * Refusals are checked by error number and, for bad entries, by the text that the message must
 * quote.
 */
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in QString's own
// namespace, outside the anonymous one. Failed comparisons then show the quoted text, which makes
// leading and trailing blanks visible.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// --- Line entries ---------------------------------------------------------------------------------

TEST(PlantillaSecuencial, LineaConDosClaves)
{
    // The text before = is the description, followed by key value, start and size. The part
    // between @ and # holds the second key in the same order, so X,10,1 means value X at position
    // 10 with size 1. After the slash comes the kind, and the number between > and ( is
    // lngContOrdenes, here 3.
    const LineaPlantilla l = RellenaStrLinea(QStringLiteral("Detalle=02,1,2@X,10,1#/Linea<0>3(0\\"));
    EXPECT_EQ(l.strTipo, QStringLiteral("Linea"));
    EXPECT_EQ(l.strDescripcion, QStringLiteral("Detalle"));
    EXPECT_EQ(l.strValor, QStringLiteral("02"));
    EXPECT_EQ(l.lngDesde, 1);
    EXPECT_EQ(l.lngTamano, 2);
    EXPECT_TRUE(l.blnSegundaClave);
    EXPECT_EQ(l.strValor2, QStringLiteral("X"));
    EXPECT_EQ(l.lngDesde2, 10);
    EXPECT_EQ(l.lngTamano2, 1);
    EXPECT_EQ(l.lngContOrdenes, 3);
}

TEST(PlantillaSecuencial, KeyValueKeepsBlanks)
{
    // Blanks around the value belong to the key: trimming " 1 " to "1" would change what the line
    // is matched against. The number between < and > goes to lngContOrdenantes.
    const LineaPlantilla l = RellenaStrLinea(QStringLiteral("Cab= 1 ,3,3/Cabecera<2>0(0\\"));
    EXPECT_EQ(l.strValor, QStringLiteral(" 1 "));
    EXPECT_FALSE(l.blnSegundaClave);
    EXPECT_EQ(l.lngContOrdenantes, 2);
}

// An unknown kind is no error; the entry is still accepted, with the kind Nula. Matching is case
// sensitive, so "linea" counts as unknown too.
TEST(PlantillaSecuencial, UnknownKindIsNula)
{
    EXPECT_EQ(RellenaStrLinea(QStringLiteral("A=1,1,1/Otra<0>0(0\\")).strTipo, QStringLiteral("Nula"));
    EXPECT_EQ(RellenaStrLinea(QStringLiteral("A=1,1,1/linea<0>0(0\\")).strTipo, QStringLiteral("Nula"));
}

struct EntradaMala
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* nombre;
    const char* entrada;
};

class EntradaLineaMala : public ::testing::TestWithParam<EntradaMala> {};

TEST_P(EntradaLineaMala, IsRefusedNamingTheEntry)
{
    const QString entrada = QString::fromUtf8(GetParam().entrada);
    const AppError error = errorOf([&] { RellenaStrLinea(entrada); });
    EXPECT_EQ(error.number(), 13);
    // The message must quote the entry in full, so that the user can find it in the template.
    EXPECT_TRUE(error.description().contains(entrada)) << error.description().toStdString();
}

// Apart from the blank one, the rows are variations on valid entries with one part broken.
// Positions count from 1, so 0 is refused just like letters are. A second key opened with @ must
// be closed with #.
const EntradaMala kEntradasMalas[] = {
    {"blank", "   "},
    {"no_slash", "Detalle=02,1,2<0>3(0\\"},
    {"no_equals", "Detalle02,1,2/Linea<0>3(0\\"},
    {"position_letters", "Detalle=02,abc,2/Linea<0>3(0\\"},
    {"position_zero", "Detalle=02,0,2/Linea<0>3(0\\"},
    {"size_negative", "Detalle=02,1,-2/Linea<0>3(0\\"},
    {"size_missing", "Detalle=02,1/Linea<0>3(0\\"},
    {"second_key_unclosed", "Detalle=02,1,2@X,10,1/Linea<0>3(0\\"},
    {"second_key_size_bad", "Detalle=02,1,2@X,10,z#/Linea<0>3(0\\"},
};
INSTANTIATE_TEST_SUITE_P(Entradas, EntradaLineaMala, ::testing::ValuesIn(kEntradasMalas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// --- Whole templates ------------------------------------------------------------------------------

const char kPlantilla[] =
    "[LINEAS]\r\n"
    "Rem=R,1,1/Remesas<0>0(1\\\r\n"
    "Detalle=02,1,2@X,10,1#/Linea<0>3(0\\\r\n"
    "Detalle=02,1,2/Linea<0>1(0\\\r\n"
    "Vacia=V,1,1/Linea<0>0(0\\\r\n"
    "[CAMPOS]\r\n"
    "[Rem]\r\n"
    "[Detalle]\r\n"
    "Importe=3,5,NUMERICO,[3-Ordenes].Importe\r\n"
    "Libre=8,2,ALFANUMERICO\r\n"
    "\r\n"
    "Nombre=11,4,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
    "[Vacia]";

TEST(PlantillaSecuencial, SectionsFollowTheRulesOfTheImport)
{
    // The sample has two entries called Detalle, a blank line among that section's fields, and a
    // last header with no line end after it.
    const PlantillaSecuencial p = LeerPlantillaTexto(CodePage::linesFromWindows1252(kPlantilla));
    ASSERT_EQ(p.lineas.size(), 4);
    // A header followed directly by the next one gives no fields.
    EXPECT_TRUE(p.lineas.at(0).campos.isEmpty());
    // Two lines of one description share the first one's section.
    const QList<CampoPlantilla>* campos = p.CamposDeLinea(QStringLiteral("Detalle"));
    // CamposDeLinea returns a pointer that is null for an unknown description, so the test must
    // stop here before dereferencing it.
    ASSERT_TRUE(campos);
    // The blank line between Libre and Nombre neither ends the section nor counts as a field.
    // Libre, which has no association, is still kept in the list.
    ASSERT_EQ(campos->size(), 3);
    EXPECT_EQ(campos->at(0).strAsociacion, QStringLiteral("[3-Ordenes].Importe"));
    EXPECT_EQ(campos->at(0).lngDesde, 3);
    EXPECT_EQ(campos->at(0).lngTamano, 5);
    EXPECT_TRUE(campos->at(1).strAsociacion.isEmpty()); // no association: the import skips it
    EXPECT_EQ(campos->at(2).strAsociacion, QStringLiteral("[5-Beneficiarios].Nombre"));
    // The second Detalle entry stays without fields of its own; looking them up by description
    // reaches those of the first.
    EXPECT_TRUE(p.lineas.at(2).campos.isEmpty());
    EXPECT_TRUE(p.lineas.at(3).campos.isEmpty());
    EXPECT_EQ(p.CamposDeLinea(QStringLiteral("Otra")), nullptr);
}

TEST(PlantillaSecuencial, LineEndsDoNotMatter)
{
    const QByteArray crlf(kPlantilla);
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    const PlantillaSecuencial esperada = LeerPlantillaTexto(CodePage::linesFromWindows1252(crlf));
    EXPECT_EQ(LeerPlantillaTexto(CodePage::linesFromWindows1252(lf)), esperada);
    EXPECT_EQ(LeerPlantillaTexto(CodePage::linesFromWindows1252(cr)), esperada);
    // A CRLF pair counts as one line end, so the empty line in the middle survives as one empty
    // string. The final line end adds no further element.
    EXPECT_EQ(CodePage::linesFromWindows1252("a\r\n\r\nb\r\n"), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(PlantillaSecuencial, AssociatedFieldWithBadPositionIsRefused)
{
    for (const char* desde : {"abc", "0"}) {
        // The bad start position sits in a field that has an association. The error must name the
        // field entry, hence the check for "Importe=" below.
        const QByteArray texto = QByteArray("[LINEAS]\r\nD=1,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n[D]\r\nImporte=") + desde
                                 + ",5,NUMERICO,[3-Ordenes].Importe\r\n";
        const AppError error = errorOf([&] { LeerPlantillaTexto(CodePage::linesFromWindows1252(texto)); });
        EXPECT_EQ(error.number(), 13) << desde;
        EXPECT_TRUE(error.description().contains(QStringLiteral("Importe="))) << desde;
    }
}

TEST(PlantillaSecuencial, WithoutCamposEveryEntryIsALine)
{
    // The last entry ends at the end of the text, without a line end, and is still read.
    const PlantillaSecuencial p = LeerPlantillaTexto(CodePage::linesFromWindows1252("[LINEAS]\nA=1,1,1/Linea<0>0(0\\\nB=2,1,1/Cabecera<0>0(0\\"));
    ASSERT_EQ(p.lineas.size(), 2);
    EXPECT_EQ(p.lineas.at(1).strTipo, QStringLiteral("Cabecera"));
}

TEST(PlantillaSecuencial, WriterGivesTheFileTheReaderReads)
{
    PlantillaSecuencial p;
    LineaPlantilla rem;
    rem.strTipo = TipoLinea::Remesas;
    rem.strDescripcion = QStringLiteral("Remesa");
    rem.strValor = QStringLiteral("R");
    rem.lngDesde = 1;
    rem.lngTamano = 1;
    rem.lngContRemesas = 1;
    rem.campos = {{QStringLiteral("Fecha"), 2, 6, QStringLiteral("FECHA_DDMMAA"), QStringLiteral("[7-Remesas].FEmision")}};
    LineaPlantilla det;
    det.strTipo = TipoLinea::Linea;
    det.strDescripcion = QStringLiteral("Detalle");
    det.strValor = QStringLiteral("02");
    det.lngDesde = 1;
    det.lngTamano = 2;
    det.blnSegundaClave = true;
    det.strValor2 = QStringLiteral("X");
    det.lngDesde2 = 10;
    det.lngTamano2 = 1;
    det.lngContOrdenes = 2;
    // The empty association of the first field must be written without a trailing comma:
    // "Año=3,4,NUMERICO".
    det.campos = {{QStringLiteral("Año"), 3, 4, QStringLiteral("NUMERICO"), QString()},
                  {QStringLiteral("Importe"), 11, 12, QStringLiteral("NUMERICO"), QStringLiteral("[3-Ordenes].Importe")}};
    LineaPlantilla det2 = det;
    // The copy still carries X, 10 and 1 in its second-key members. The writer goes by this flag
    // alone, so the expected entry has no @ part.
    det2.blnSegundaClave = false;
    det2.campos = {{QStringLiteral("Nombre"), 3, 30, QStringLiteral("ALFANUMERICO"), QStringLiteral("[5-Beneficiarios].Nombre")}};
    p.lineas = {rem, det, det2};

    const QByteArray bytes = BytesPlantilla(p);
    // Lines sharing a description get a single header. The field of det2 therefore follows the two
    // of det under [Detalle] instead of opening a second section.
    EXPECT_EQ(bytes, ansi(QStringLiteral("[LINEAS]\r\n"
                                         "Remesa=R,1,1/Remesas<0>0(1\\\r\n"
                                         "Detalle=02,1,2@X,10,1#/Linea<0>2(0\\\r\n"
                                         "Detalle=02,1,2/Linea<0>2(0\\\r\n"
                                         "[CAMPOS]\r\n"
                                         "[Remesa]\r\n"
                                         "Fecha=2,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
                                         "[Detalle]\r\n"
                                         "Año=3,4,NUMERICO\r\n"
                                         "Importe=11,12,NUMERICO,[3-Ordenes].Importe\r\n"
                                         "Nombre=3,30,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n")));
    // Read back, the shared header gives every field to the first line of that description.
    const PlantillaSecuencial leida = LeerPlantillaTexto(CodePage::linesFromWindows1252(bytes));
    ASSERT_EQ(leida.lineas.size(), 3);
    EXPECT_EQ(leida.lineas.at(1).campos.size(), 3);
    EXPECT_TRUE(leida.lineas.at(2).campos.isEmpty());
    // Reading back moves the fields, from two and one to three and none, yet the bytes written
    // again are identical. This is also why the saved file is compared with leida below and not
    // with p.
    EXPECT_EQ(BytesPlantilla(leida), bytes);

    TempFolder carpeta;
    GuardarPlantilla(carpeta.path(QStringLiteral("plan.sec")), p);
    EXPECT_EQ(TempFolder::read(carpeta.path(QStringLiteral("plan.sec"))), bytes);
    EXPECT_EQ(LeerPlantilla(carpeta.path(QStringLiteral("plan.sec"))), leida);
}

// Saving does not create missing folders; it raises an error and leaves no file behind.
TEST(PlantillaSecuencial, SaveIntoAMissingFolderKeepsNothingAndSaysSo)
{
    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("no/existe/plan.sec"));
    EXPECT_EQ(errorOf([&] { GuardarPlantilla(ruta, {}); }).number(), ErrorNumber::PermissionDenied);
    EXPECT_FALSE(QFileInfo::exists(ruta));
}

// --- Options --------------------------------------------------------------------------------------

struct CasoValor
{
    const char* linea;
    const char* valor;
};

class ValorOpcion : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorOpcion, Value)
{
    EXPECT_EQ(getValor(QString::fromUtf8(GetParam().linea)), QString::fromUtf8(GetParam().valor));
}

// The value starts two characters after the last = sign, which skips the blank that the writer
// puts there. In "K = a=bc" the last = is followed by b, which is skipped, leaving "c"; "K = a=b"
// leaves nothing. Two blanks after = give a value of one blank. Without any = the value is empty.
const CasoValor kValores[] = {
    {"Gastos Ordenante = OUR", "OUR"},
    {"Gastos Ordenante = ", ""},
    {"Separador Decimal =  ", " "},
    {"Separador Decimal = ,", ","},
    {"K = a=bc", "c"},
    {"K = a=b", ""},
    {"sin igual", ""},
};
INSTANTIATE_TEST_SUITE_P(Lineas, ValorOpcion, ::testing::ValuesIn(kValores));

TEST(OpcionesSecuencial, WrittenAndReadBackBySlot)
{
    ValoresOpciones valores{QStringLiteral(" "), QStringLiteral("2"),  QStringLiteral("BEN"), QStringLiteral("SHA"),
                            QStringLiteral("OUR"), QStringLiteral("T"), QStringLiteral("C"),   QString(),
                            QStringLiteral("CHQ"), QStringLiteral("M"), QStringLiteral("Ñ")};
    const QByteArray bytes = BytesOpciones(valores);
    // The separator is itself a blank, so the line ends in two: one from the layout and one that
    // is the value.
    EXPECT_TRUE(bytes.startsWith("Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = BEN\r\n"));
    // An empty slot still writes its line, because values are found again by position. Ñ must come
    // out as the single Windows-1252 byte D1, not as UTF-8.
    EXPECT_TRUE(bytes.endsWith("Especial Concepto Orden Transferencia = \r\nEspecial Concepto Orden Cheque = CHQ\r\n"
                               "Especial Indicador Mercancia = M\r\nEspecial Indicador No Mercancia = \xD1\r\n"));

    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("plan.opc"));
    GuardarOpciones(ruta, valores);
    const OpcionesSecuencial leidas = LeerFicheroOpciones(ruta);
    // The null string in slot 7 comes back as an empty one; QString's comparison treats the two as
    // equal.
    for (int k = 0; k < kLineasOpciones; ++k)
        EXPECT_EQ(leidas[static_cast<size_t>(k)], valores[static_cast<size_t>(k)]) << k;
    // The list written has eleven values, at indexes 0 to 10, so index 11 gets nothing from the
    // file and must stay empty.
    EXPECT_TRUE(leidas[11].isEmpty());

    // LF-only files read the same.
    QByteArray lf = bytes;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(LeerFicheroOpciones(carpeta.write(QStringLiteral("lf.opc"), lf)), leidas);
}

// A missing option file is a normal case and raises no error, unlike one that exists but cannot be
// read.
TEST(OpcionesSecuencial, MissingFileLeavesEverySlotEmpty)
{
    const OpcionesSecuencial opciones = LeerFicheroOpciones(QStringLiteral("/no/existe/plan.opc"));
    for (const QString& valor : opciones)
        EXPECT_TRUE(valor.isEmpty());
}

TEST(OpcionesSecuencial, AFileThatCannotBeReadIsRefusedNamingIt)
{
    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("plan.opc"));
    // A folder with the file's name exists but cannot be opened for reading as a file. If creating
    // it failed, the path would be missing and the call would return empty slots instead.
    ASSERT_TRUE(QDir().mkpath(ruta));
    try {
        LeerFicheroOpciones(ruta);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::PermissionDenied);
        EXPECT_EQ(error.description(), QStringLiteral("No se puede leer el fichero de opciones: ") + ruta);
    }
}

struct CasoRuta
{
    const char* plantilla;
    const char* opciones;
};

class RutaOpciones : public ::testing::TestWithParam<CasoRuta> {};

TEST_P(RutaOpciones, ReplacesOnlyTheFinalExtension)
{
    EXPECT_EQ(strRutaOpciones(QString::fromUtf8(GetParam().plantilla)), QString::fromUtf8(GetParam().opciones));
}

// Only a .sec at the very end of the path is replaced, in either case, and the result is written
// in lower case. A folder called x.sec is left alone. A path with another ending, no extension or
// a final slash gives an empty string.
const CasoRuta kRutas[] = {
    {"/t/plan.sec", "/t/plan.opc"},
    {"/t/plan.SEC", "/t/plan.opc"},
    {"/t/x.sec/plan.sec", "/t/x.sec/plan.opc"},
    {"/t/x.sec/plan.txt", ""},
    {"/t/x.sec", "/t/x.opc"},
    {"/t/x.sec/", ""},
    {"/t/plan", ""},
};
INSTANTIATE_TEST_SUITE_P(Rutas, RutaOpciones, ::testing::ValuesIn(kRutas));

} // namespace
