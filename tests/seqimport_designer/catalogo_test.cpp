// The field catalogue of the template designer, the declared types it reads, the keys of the
// template and the line-kind table.

#include "platform/Database.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ClavesPlantilla.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the path from a database's table definitions to the text a template stores. Construir
// turns the definitions into a flat list of nodes, linked by each node's parent key, and the small
// helpers here search that list by key or by table and text. A node's key and text then give the
// sizes and types of the boxes, and the key also gives the association that a field key carries.
// The later tests work on plain strings and in-memory rows: the keys of lines and fields, and the
// kind a line takes from the tables associated with it. The project fixture reads a real test
// database, while the other tests build their own input.
const NodoCatalogo* buscar(const std::vector<NodoCatalogo>& nodos, const QString& clave)
{
    // The pointer returned aims into the caller's vector, so it holds only while that vector lives
    // and is not changed.
    for (const NodoCatalogo& n : nodos)
        if (n.clave == clave)
            return &n;
    return nullptr;
}

// Texts of the field nodes under the table, in order.
QStringList textos(const std::vector<NodoCatalogo>& nodos, const QString& tabla)
{
    // A table node has an empty parent key, and a field node carries its table's key there.
    // Cutting at the first dash drops the position: "5-Ordenes" gives "Ordenes", so callers need
    // not know where the table falls.
    QStringList lista;
    for (const NodoCatalogo& n : nodos)
        if (!n.clavePadre.isEmpty() && n.clavePadre.section(u'-', 1) == tabla)
            lista.append(n.texto);
    return lista;
}

// Finds the key of a field node from what the user sees. The first match in list order wins, and
// an empty string means that the table has no such text; tt() turns that into a test failure.
QString claveDeTexto(const std::vector<NodoCatalogo>& nodos, const QString& tabla, const QString& texto)
{
    for (const NodoCatalogo& n : nodos)
        if (n.clavePadre.section(u'-', 1) == tabla && n.texto == texto)
            return n.clave;
    return {};
}

// Members are initialised in the order they are declared, and each needs the one before: the
// database, its table definitions, then the nodes built from them. Moving one above its source
// would read an object not yet constructed. Google Test makes a new fixture for each test, so no
// test sees another's database.
class CatalogoProyecto : public ::testing::Test
{
protected:
    TestDatabase base;
    std::vector<platform::TableDef> tablas = platform::tableDefs(base.db());
    std::vector<NodoCatalogo> nodos = CCatalogoCampos::Construir(tablas);

    // Looks up the size and type by table and text, as a selection in the tree would. ASSERT
    // macros cannot be used in a method that returns a value, so a missing key is only recorded as
    // a failure and the run goes on. Where no answer comes back, the "?" makes the caller's
    // comparison fail too, instead of reading an empty optional.
    TamanoTipo tt(const QString& tabla, const QString& texto)
    {
        const QString k = claveDeTexto(nodos, tabla, texto);
        EXPECT_FALSE(k.isEmpty()) << qPrintable(texto);
        return CCatalogoCampos::TamanoYTipo(tablas, k, texto).value_or(TamanoTipo{QStringLiteral("?"), {}});
    }
};

} // namespace

TEST(DeclaredTypes, MapToTheTypeCodesAndSizesOfTheFieldCatalogue)
{
    struct Caso { const char* declarado; int tipo; int tamano; };
    // The length in brackets decides between two codes: "VARCHAR(36)" gives type 10 with size 36,
    // while a bare "VARCHAR" falls in with TEXT and an empty declaration, type 12 with size 0.
    // "varchar( 9 )" shows that neither case nor inner spaces matter.
    const Caso casos[] = {{"INTEGER", 4, 4},  {"SMALLINT", 3, 2},   {"DOUBLE", 7, 8},    {"REAL", 7, 8},
                          {"DATE", 8, 8},     {"DATETIME", 8, 8},   {"VARCHAR(36)", 10, 36}, {"varchar( 9 )", 10, 9},
                          {"TEXT", 12, 0},    {"", 12, 0},          {"BOOLEAN", 1, 1},   {"VARCHAR", 12, 0}};
    for (const Caso& c : casos) {
        const platform::FieldDef f = platform::daoField(QStringLiteral("X"), QString::fromLatin1(c.declarado));
        EXPECT_EQ(f.type, c.tipo) << c.declarado;
        EXPECT_EQ(f.size, c.tamano) << c.declarado;
    }
}

TEST(DeclaredTypes, TypeTextsOfTheCodes)
{
    // Two different answers stand for a code without a usable type text: 1, 5, 6 and 9 give an
    // empty string, and 0 and 12 give "Desconocido". So a TEXT column, code 12, reads
    // "Desconocido", not "ALFANUMERICO".
    const std::map<int, QString> casos = {{2, "NUMERICO"}, {3, "NUMERICO"}, {4, "NUMERICO"}, {7, "NUMERICO"},
                                          {8, "FECHA"},    {10, "ALFANUMERICO"}, {1, ""},    {5, ""},
                                          {6, ""},         {9, ""},          {0, "Desconocido"}, {12, "Desconocido"}};
    for (const auto& [codigo, texto] : casos)
        EXPECT_EQ(CCatalogoCampos::BuscaTipos(codigo), texto) << codigo;
}

TEST_F(CatalogoProyecto, TablesByNameIgnoringCaseWithMarksAndDisplayTexts)
{
    QStringList raices;
    for (const NodoCatalogo& n : nodos)
        if (n.clavePadre.isEmpty())
            raices.append(n.texto);
    // The order is part of the check here and in the lists below: QStringList compares element by
    // element, so a node moved, added or missing fails the test.
    EXPECT_EQ(raices, (QStringList{"Beneficiarios", "Cuentas_Beneficiario", "Cuentas_Ordenantes", "Ordenantes",
                                   "Ordenes", "Remesas"}));
    // The beneficiary set replaces the beneficiaries' account, the payer set the payers'.
    EXPECT_EQ(textos(nodos, "Cuentas_Beneficiario"),
              (QStringList{"DGA", "Iso Pais", "Entidad_Beneficiario", "Oficina_Beneficiario", "DC_Beneficiario",
                           "Cuenta_Beneficiario", "Iban_Beneficiario", "BBAN_Beneficiario", "Swift"}));
    EXPECT_EQ(textos(nodos, "Cuentas_Ordenantes"),
              (QStringList{"Entidad_Ordenante", "Oficina_Ordenante", "DC_Ordenante", "Cuenta_Ordenante",
                           "Alias Cuenta", "Descripción Cuenta"}));
    EXPECT_EQ(textos(nodos, "Remesas"), (QStringList{"Tipo Producto", "Descripción"}));
    EXPECT_EQ(textos(nodos, "Ordenantes"),
              (QStringList{"Clave Ordenante", "Nombre", "Plaza", "Número", "Localidad", "Nombre Representante",
                           "Domicilio Representante", "Sufijo"}));
    EXPECT_EQ(textos(nodos, "Beneficiarios"),
              (QStringList{"Descripción Pais", "DGA Pais", "Clave Beneficiario", "* NOMBRE", "Plaza", "Código Postal",
                           "Localidad", "Email", "Iso Pais"}));
    EXPECT_EQ(textos(nodos, "Ordenes"),
              (QStringList{"Concepto_Orden", "DGA Mercancia", "* IMPORTE", "Gastos", "Ind. Estado",
                           "Código Estadistico", "Pais Mercancia", "Cóncepto pago ext.", "Observaciones", "Divisa",
                           "* TIPO PAGO"}));
    // The keys name the stored names: the association text is cut from them.
    const QString importe = claveDeTexto(nodos, "Ordenes", "* IMPORTE");
    // Only the end of the key is compared, because the number in front is the table's position in
    // the whole database and shifts when tables are added before it.
    EXPECT_TRUE(importe.endsWith(QLatin1String("-Ordenes/4*Importe"))) << qPrintable(importe);
    // The association keeps the table's key and the stored name and drops the field's position:
    // "5-Ordenes/4*Importe" would give "[5-Ordenes].Importe".
    EXPECT_EQ(ClavesPlantilla::ConsigueCampo(importe), u'[' + importe.section(u'/', 0, 0) + QStringLiteral("].Importe"));
    EXPECT_TRUE(claveDeTexto(nodos, "Cuentas_Beneficiario", "BBAN_Beneficiario").endsWith(QLatin1String("/29*BBAN")));
    EXPECT_TRUE(claveDeTexto(nodos, "Cuentas_Ordenantes", "Entidad_Ordenante").endsWith(QLatin1String("/20*Entidad")));
}

TEST_F(CatalogoProyecto, SizesAndTypesOfTheBoxes)
{
    // The same whoever selects the node, the user or the designer for an association: an amount
    // or a product type that was associated is associated again after its field's dialog.
    struct Caso { const char* tabla; const char* texto; const char* tamano; const char* tipo; };
    // The comparison is case-sensitive, so "Numerico" and "NUMERICO" are different results: the
    // account parts use the first spelling, the amount the second.
    const Caso casos[] = {
        {"Ordenes", "* IMPORTE", "13", "NUMERICO"},
        {"Cuentas_Beneficiario", "Cuenta_Beneficiario", "10", "Numerico"},
        {"Cuentas_Beneficiario", "BBAN_Beneficiario", "30", "Alfanumerico"},
        {"Cuentas_Beneficiario", "Entidad_Beneficiario", "4", "Numerico"},
        {"Ordenantes", "Clave Ordenante", "9", "ALFANUMERICO"},
        {"Beneficiarios", "Plaza", "72", "ALFANUMERICO"},
        {"Ordenes", "Concepto_Orden", "14", "ALFANUMERICO"},
        {"Ordenes", "DGA Mercancia", "3", "ALFANUMERICO"},
        {"Beneficiarios", "Descripción Pais", "36", "ALFANUMERICO"},
        {"Remesas", "Tipo Producto", "14", "ALFANUMERICO"},
    };
    for (const Caso& c : casos) {
        const TamanoTipo r = tt(QString::fromUtf8(c.tabla), QString::fromUtf8(c.texto));
        EXPECT_EQ(r.tamano, QString::fromLatin1(c.tamano)) << c.texto;
        EXPECT_EQ(r.tipo, QString::fromLatin1(c.tipo)) << c.texto;
    }
    // A table node empties both boxes.
    const auto tabla = CCatalogoCampos::TamanoYTipo(tablas, nodos.front().clave, nodos.front().texto);
    // The optional must hold a value before it is read. A table node does give an answer, made of
    // two empty texts, which is not the same as no answer.
    ASSERT_TRUE(tabla);
    EXPECT_TRUE(tabla->tamano.isEmpty() && tabla->tipo.isEmpty());
}

TEST(Catalogo, TablesOutsideTheCatalogueCountInThePositionsAndPseudoFieldsCarryTheFieldCount)
{
    using platform::daoField;
    std::vector<platform::TableDef> tablas;
    // These take positions 0 to 4, so Ordenes, pushed after them, gets the key "5-Ordenes".
    for (int i = 0; i < 5; ++i)
        tablas.push_back({QStringLiteral("Otra%1").arg(i), {daoField("a", "TEXT")}});
    platform::TableDef ordenes{QStringLiteral("Ordenes"), {}};
    for (int j = 0; j < 21; ++j)
        ordenes.fields.push_back(daoField(QStringLiteral("C%1").arg(j), "VARCHAR(5)"));
    // Replaces two of the fields C0 to C20 in place, so the count stays at 21. Importe must get a
    // node at position 4, and IdLargo must get none at position 5.
    ordenes.fields[4] = daoField("Importe", "DOUBLE");
    ordenes.fields[5] = daoField("IdLargo", "INTEGER");
    tablas.push_back(ordenes);
    const std::vector<NodoCatalogo> nodos = CCatalogoCampos::Construir(tablas);
    // ASSERT stops the test on a null pointer, which the lookups below would otherwise
    // dereference.
    ASSERT_TRUE(buscar(nodos, "5-Ordenes"));
    ASSERT_TRUE(buscar(nodos, "5-Ordenes/4*Importe"));
    EXPECT_EQ(buscar(nodos, "5-Ordenes/4*Importe")->texto, "* IMPORTE");
    EXPECT_FALSE(buscar(nodos, "5-Ordenes/5*IdLargo"));
    // Real fields take positions 0 to 20, so 21, the field count, is one past the last and cannot
    // clash with a stored field.
    ASSERT_TRUE(buscar(nodos, "5-Ordenes/21*Concepto_Orden"));
    // Twenty-one fields send the pseudo-fields through the sub-field sizes, which know them by text.
    EXPECT_EQ(CCatalogoCampos::TamanoYTipo(tablas, "5-Ordenes/21*Concepto_Orden", "Concepto_Orden")->tamano, "6");
    EXPECT_EQ(CCatalogoCampos::TamanoYTipo(tablas, "5-Ordenes/21*DGA_Mercancia", "DGA Mercancia")->tipo, "AlfaNumerico");
    // The same key gives another size once its text carries an association: "Concepto_Orden" has
    // 6, and "Concepto_Orden : X" has 4 left.
    EXPECT_EQ(CCatalogoCampos::TamanoYTipo(tablas, "5-Ordenes/21*Concepto_Orden", "Concepto_Orden : X")->tamano, "4");
}

TEST(Catalogo, TwoPayerAccountFieldsInOneTableStopTheBuildKeepingTheNodesBefore)
{
    using platform::daoField;
    const std::vector<platform::TableDef> tablas = {
        {"Cuentas_Ordenantes", {daoField("CuentaA", "VARCHAR(34)"), daoField("CuentaB", "VARCHAR(20)"),
                                daoField("CuentaC", "VARCHAR(20)")}}};
    // Declared outside the try block and filled by reference, so the nodes added before the error
    // can still be counted after it. A result returned by value would be lost with the exception.
    std::vector<NodoCatalogo> nodos;
    try {
        CCatalogoCampos::RellenatrwCampos(tablas, nodos);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 35602);
    }
    // The table, the beneficiary set of the first field, the payer set of the second.
    EXPECT_EQ(nodos.size(), 1u + 6u + 4u);
}

TEST(ClavesPlantilla, LineKeysWithAndWithoutASecondKey)
{
    DatosLinea d{"Detalle", "02", "1", "2", "X", "10", ""};
    // The second key is written only when it is complete: with tamano2 empty, the key for a new
    // line leaves it out even though valor2 and desde2 are filled. The key for a changed line
    // writes it with the gap, as in "@X,10,#".
    EXPECT_EQ(ClavesPlantilla::ClaveLineaAlta(d), "Detalle=02,1,2");
    EXPECT_EQ(ClavesPlantilla::ClaveLineaModificacion(d), "Detalle=02,1,2@X,10,#");
    d.tamano2 = "1";
    EXPECT_EQ(ClavesPlantilla::ClaveLineaAlta(d), "Detalle=02,1,2@X,10,1#");
    const DatosLinea leida = ClavesPlantilla::LeerClaveLinea("Detalle=02,1,2@X,10,1#");
    EXPECT_EQ(leida.descripcion, "Detalle");
    EXPECT_EQ(leida.tamano, "2");
    EXPECT_EQ(leida.valor2, "X");
    EXPECT_EQ(leida.desde2, "10");
    EXPECT_EQ(leida.tamano2, "1");
    EXPECT_TRUE(ClavesPlantilla::LeerClaveLinea("A=01,1,2").valor2.isEmpty());
}

TEST(ClavesPlantilla, FieldKeysAndTheirAssociation)
{
    const QString k = "Detalle|3/Importe=20,12,NUMERICO,[10-Ordenes].Importe";
    const DatosCampo d = ClavesPlantilla::LeerClaveCampo(k);
    EXPECT_EQ(d.descripcionLinea, "Detalle");
    EXPECT_EQ(d.linea, "3");
    EXPECT_EQ(d.tipo, "NUMERICO");
    EXPECT_EQ(d.asociado, "[10-Ordenes].Importe");
    // Reading a key and writing it again must give the same text, or a field opened and accepted
    // unchanged would end up with another key.
    EXPECT_EQ(ClavesPlantilla::ClaveCampo(d), k);
    EXPECT_EQ(ClavesPlantilla::QuitaCampo(k), "Detalle|3/Importe=20,12,NUMERICO");
    EXPECT_EQ(ClavesPlantilla::ConseguircampoAsociado(k), "[10-Ordenes].Importe");
    EXPECT_EQ(ClavesPlantilla::ConseguircampoAsociado("Detalle|3/Importe=20,12,NUMERICO"), "");
    EXPECT_EQ(ClavesPlantilla::ContarDosPuntos("X : A : B"), 2);
}

TEST(ClavesPlantilla, ReservedCharactersLeaveDescriptionsAndValues)
{
    // Every reserved sign goes, and so does an opening bracket at the start, but the closing one
    // stays. The next check shows that an opening bracket inside the text stays as well.
    EXPECT_EQ(ClavesPlantilla::strSinReservados("[Cab=e,c@e#r/a\\<>(|]", false), "Cabecera]");
    EXPECT_EQ(ClavesPlantilla::strSinReservados("a[b", false), "a[b");
    // The flag adds the full stop and the colon to what is removed; without it both stay.
    EXPECT_EQ(ClavesPlantilla::strSinReservados("Imp.orte:", true), "Importe");
    EXPECT_EQ(ClavesPlantilla::strSinReservados("Imp.orte:", false), "Imp.orte:");
}

TEST(ClavesPlantilla, KindAndCountersOfAnEntry)
{
    // The call returns the kind with its counters, without the closing backslash, and cuts that
    // part and the slash off the caller's string, leaving the bare line key. An entry without that
    // part raises error 5.
    QString linea = "Detalle=02,1,2@X,10,1#/Linea<0>3(0\\";
    EXPECT_EQ(ClavesPlantilla::GetTipoLinea(linea), "Linea<0>3(0");
    EXPECT_EQ(linea, "Detalle=02,1,2@X,10,1#");
    QString rota = "Detalle=02,1,2";
    EXPECT_EQ(errorOf([&] { ClavesPlantilla::GetTipoLinea(rota); }).number(), 5);
}

TEST(TiposLinea, KindFollowsTheHighestTableGroupAndUndoesInReverse)
{
    TiposLinea t;
    struct Paso { bool asociar; const char* tabla; const char* tipo; const char* c1; const char* c2; const char* c3; };
    // One table of rows serves all the steps, so each expects the state left by those before it
    // and their order matters. Payer tables count in counter 1, orders in 2 and batches in 3.
    // Undoing one association of several brings its counter to "0", while undoing the last blanks
    // the kind and all the counters, so associating again gives the same row as the first step.
    const Paso pasos[] = {
        {true, "Ordenes", "Linea", "", "1", ""},
        {true, "Remesas", "Remesas", "", "1", "1"},
        {true, "Ordenantes", "Cabecera", "1", "1", "1"},
        {false, "Ordenantes", "Remesas", "0", "1", "1"},
        {false, "Remesas", "Linea", "0", "1", "0"},
        {false, "Ordenes", "", "", "", ""},
        {true, "Ordenes", "Linea", "", "1", ""},
    };
    for (const Paso& p : pasos) {
        if (p.asociar)
            t.Asociar("Detalle", QString::fromLatin1(p.tabla));
        else
            t.Desasociar("Detalle", QString::fromLatin1(p.tabla));
        const FilaTipoLinea& f = t.filas()[static_cast<std::size_t>(t.Buscar("Detalle"))];
        EXPECT_EQ(f.tipo, QString::fromLatin1(p.tipo)) << p.tabla << p.asociar;
        EXPECT_EQ(f.contador1, QString::fromLatin1(p.c1)) << p.tabla << p.asociar;
        EXPECT_EQ(f.contador2, QString::fromLatin1(p.c2)) << p.tabla << p.asociar;
        EXPECT_EQ(f.contador3, QString::fromLatin1(p.c3)) << p.tabla << p.asociar;
    }
    // A payer line keeps its kind and counts a beneficiary field in counter 2.
    t.Asociar("Cab", "Ordenantes");
    t.Asociar("Cab", "Beneficiarios");
    const FilaTipoLinea& cab = t.filas()[static_cast<std::size_t>(t.Buscar("Cab"))];
    EXPECT_EQ(cab.tipo, "Cabecera");
    EXPECT_EQ(cab.contador2, "1");
    // The file reads a row without kind as a line without associations.
    t.Desasociar("Detalle", "Ordenes");
    EXPECT_EQ(t.ParaFichero("Detalle").tipo, "Nula");
    EXPECT_EQ(t.ParaFichero("Cab").contador1, "1");
    // The batch counter was never raised for this line; the file form gives "0" for it.
    EXPECT_EQ(t.ParaFichero("Cab").contador3, "0");
    // The row must keep its kind under the new description, since rows are found by that text.
    t.Renombrar("Cab", "Cabecera2");
    EXPECT_EQ(t.ParaFichero("Cabecera2").tipo, "Cabecera");
}
