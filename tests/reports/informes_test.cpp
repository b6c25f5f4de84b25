// The three reports on fixture databases: their queries, groups, conversions and captions, as
// the preview would show them.

#include "InformesTestSupport.h"
#include "TextoDibujado.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/Validadores.h"
#include "platform/CodePage.h"
#include "reports/CInformes.h"
#include "reports/CInformesDB.h"
#include "reports/ReportText.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// Prints in groups of four joined by a middle dot: ES91·2100·0418·4502·0005·1332.
const QString kCuentaIban = QStringLiteral("ES9121000418450200051332");

// Common ground of the report tests: a database of its own for the test, and a recorder that holds
// the finished reports. The date format is a global of the program, so it is set before a test
// body runs and cleared afterwards; otherwise a test that changes it would affect the ones that
// follow.
class Informes : public ::testing::Test
{
protected:
    Informes() { gstrFormatoFecha = QStringLiteral("dd/mm/yyyy"); }
    ~Informes() override { gstrFormatoFecha.clear(); }

    platform::Database& db() { return m_base.db(); }

    // Runs the documents report with the three state filters ticked unless a test says otherwise,
    // so orders in states 0 to 3 are all listed. The result is read from previa, not from a return
    // value.
    void documentos(const QList<QVariant>& remesas, qint16 activos = 1, qint16 desactivados = 1, qint16 erroneos = 1)
    {
        qint16 todas = 0;
        CInformes().intGetInfOrdenesRemesasActRpt(todas, activos, desactivados, erroneos, remesas);
    }

    void beneficiarios(qint16 orden)
    {
        CInformes().InfBeneficiariosActRpt(orden);
    }

    // The lines of one page from the first one that starts with `desde` (excluded) up to the
    // first one after it that starts with `hasta` (excluded; the end of the page when empty).
    QList<QStringList> entre(int pagina, const QString& desde, const QString& hasta = {}) const
    {
        QList<QStringList> resultado;
        // The comparison takes the whole first cell, so "Remesa" does not match a line whose first
        // cell is "Remesa 1". When the marker is not on the page, the result is empty, which looks
        // the same as a marker with nothing below it; tests that expect an empty result check the
        // page count as well.
        bool dentro = false;
        for (const QStringList& linea : previa.ultimo().textLines(pagina)) {
            if (!dentro) {
                dentro = linea.first() == desde;
                continue;
            }
            if (!hasta.isEmpty() && linea.first() == hasta)
                break;
            resultado.append(linea);
        }
        return resultado;
    }

    // Finds the first line whose first cell equals the text and returns all its cells, caption
    // included. The answer is an empty list when there is none, so calling last() on it relies on
    // the caption being printed.
    QStringList lineaQueEmpieza(int pagina, const QString& texto) const
    {
        for (const QStringList& linea : previa.ultimo().textLines(pagina)) {
            if (linea.first() == texto)
                return linea;
        }
        return {};
    }

    // Declared before previa, so the database is built first and destroyed last, after the preview
    // hook has been taken out.
    TestDatabase m_base;
    PreviaGrabada previa;
};

// ---------------------------------------------------------------------------------------------
// Documents: the state filter

struct CasoEstados
{
    // One combination of the three filter flags, with the stored states that the query should then
    // return.
    const char* nombre;
    qint16 activos, desactivados, erroneos;
    std::set<int> estados;
};

class FiltroDeEstados : public Informes, public ::testing::WithParamInterface<CasoEstados>
{
};

TEST_P(FiltroDeEstados, ListsTheOrdersOfTheTickedStates)
{
    // One batch gets an order in each of the states 0 to 3, and estadoDe remembers which order has
    // which state. The rows that come back are translated into states through their ids, so the
    // comparison does not depend on their order.
    const CasoEstados& caso = GetParam();
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("Lote"));
    std::map<qint64, int> estadoDe;
    for (int estado : {0, 1, 2, 3}) {
        fixture::Orden orden;
        orden.remesa = remesa;
        orden.estado = estado;
        estadoDe[fixture::orden(db(), orden)] = estado;
    }
    // The query is called directly instead of through the printed report, because states 0 and 3
    // both print as "Erronea" and could not be told apart there.
    platform::Recordset rs = CInformesDB().GetDocumentosRemesas(
        {static_cast<qint32>(remesa)}, CInformes::filtroEstados(caso.activos, caso.desactivados, caso.erroneos));
    std::set<int> vistos;
    // at() throws on an id that is not in the map, so a row for an order this test did not insert
    // fails it.
    for (; !rs.eof(); rs.moveNext())
        vistos.insert(estadoDe.at(rs.integer("strIdOrden")));
    EXPECT_EQ(vistos, caso.estados);
}

// The erroneous flag stands for two stored states, 0 and 3: flags 1, 0, 1 give {0, 1, 3}. No flag
// ticked lists the same as all ticked, and so does the combination 2, 0, 0, since 2 does not count
// as ticked.
INSTANTIATE_TEST_SUITE_P(
    Informes, FiltroDeEstados,
    ::testing::Values(CasoEstados{"todos", 1, 1, 1, {0, 1, 2, 3}}, CasoEstados{"activosDesactivados", 1, 1, 0, {1, 2}},
                      CasoEstados{"activosErroneos", 1, 0, 1, {0, 1, 3}}, CasoEstados{"activos", 1, 0, 0, {1}},
                      CasoEstados{"desactivadosErroneos", 0, 1, 1, {0, 2, 3}}, CasoEstados{"desactivados", 0, 1, 0, {2}},
                      CasoEstados{"erroneos", 0, 0, 1, {0, 3}}, CasoEstados{"ninguno", 0, 0, 0, {0, 1, 2, 3}},
                      CasoEstados{"valorAjeno", 2, 0, 0, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Documents: groups and pages

TEST_F(Informes, EachBatchIsAGroupOnItsOwnPageWithItsCountAndNoBlankPageFollows)
{
    QList<QVariant> ids;
    // The counts differ from batch to batch, so a count printed on the wrong page, or one that
    // runs on from the previous group (2, 3, 6 instead of 2, 1, 3), shows up.
    const int cuantas[] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        const qint64 remesa = fixture::remesa(db(), QStringLiteral("Lote %1").arg(i + 1));
        ids.append(QString::number(remesa));
        for (int n = 0; n < cuantas[i]; ++n)
            fixture::orden(db(), {remesa});
    }
    documentos(ids);

    // Three batches make one report of three pages, not three reports.
    ASSERT_EQ(previa.documentos.size(), 1u);
    const ReportDocument& documento = previa.ultimo();
    ASSERT_EQ(documento.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(lineaQueEmpieza(p, QStringLiteral("Remesa")),
                  (QStringList{QStringLiteral("Remesa"), QStringLiteral("Lote %1").arg(p + 1)}));
        EXPECT_EQ(lineaQueEmpieza(p, QStringLiteral("Nº de Documentos de la remesa:")),
                  (QStringList{QStringLiteral("Nº de Documentos de la remesa:"), QString::number(cuantas[p])}));
        // The page number runs through the whole report and does not start again with a group: the
        // cells on the second page are "Página:", "2", "de", "3".
        EXPECT_EQ(lineaQueEmpieza(p, QStringLiteral("Página:")),
                  (QStringList{QStringLiteral("Página:"), QString::number(p + 1), QStringLiteral("de"), QStringLiteral("3")}));
        EXPECT_EQ(lineaQueEmpieza(p, QStringLiteral("Fecha:")),
                  (QStringList{QStringLiteral("Fecha:"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}));
    }
    EXPECT_EQ(previa.titulos, QStringList{QStringLiteral("Quelmar: Informe de documentos de Pago")});
    // The title is a line by itself, so its line has a single cell.
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Quelmar: Informe de documentos de Pago")).size(), 1);
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Nombre Beneficiario")),
              (QStringList{QStringLiteral("Nombre Beneficiario"), QStringLiteral("Cuenta Beneficiario"),
                           QStringLiteral("Forma Pago"), QStringLiteral("Gastos"), QStringLiteral("Divisa"),
                           QStringLiteral("Importe"), QStringLiteral("Estado")}));
}

TEST_F(Informes, ABatchOfTransfersAndChequesPrintsTwoGroupsTransfersFirst)
{
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("Mixta"));
    // The cheque is inserted before the transfer, so printing the rows in the order they were
    // stored would put the groups the wrong way round.
    fixture::Orden cheque{remesa};
    cheque.producto = QStringLiteral("2");
    fixture::orden(db(), cheque);
    fixture::orden(db(), {remesa});
    documentos({QString::number(remesa)});

    ASSERT_EQ(previa.ultimo().pageCount(), 2);
    // The order has no beneficiary, so its line starts "---", "TRANSFERENCIA": the form of payment
    // is cell 1 here, while it is cell 2 in a line that also prints an account.
    EXPECT_EQ(entre(0, QStringLiteral("Nombre Beneficiario")).first().at(1), QStringLiteral("TRANSFERENCIA"));
    EXPECT_EQ(entre(1, QStringLiteral("Nombre Beneficiario")).first().at(1), QStringLiteral("CHEQUE"));
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(lineaQueEmpieza(p, QStringLiteral("Nº de Documentos de la remesa:")).last(), QStringLiteral("1"));
}

TEST_F(Informes, TwoBatchesWithTheSameDescriptionNeverShareAGroup)
{
    const qint64 primera = fixture::remesa(db(), QStringLiteral("Nóminas"));
    const qint64 segunda = fixture::remesa(db(), QStringLiteral("Nóminas"));
    // Names that would interleave the two batches if the batch were not part of the order.
    for (const auto& [remesa, nombre] : {std::pair{primera, QStringLiteral("Ana")}, std::pair{segunda, QStringLiteral("Berta")},
                                        std::pair{primera, QStringLiteral("Carlos")}}) {
        fixture::Orden orden{remesa};
        orden.beneficiario = fixture::beneficiario(db(), nombre.left(1), nombre);
        fixture::orden(db(), orden);
    }
    documentos({QString::number(primera), QString::number(segunda)});

    // Ordered by name alone, the rows would alternate between the batches (Ana, Berta, Carlos) and
    // break into three groups with a count of 1 each. Kept together by batch, they give two pages
    // with counts 2 and 1.
    ASSERT_EQ(previa.ultimo().pageCount(), 2);
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Nº de Documentos de la remesa:")).last(), QStringLiteral("2"));
    EXPECT_EQ(lineaQueEmpieza(1, QStringLiteral("Nº de Documentos de la remesa:")).last(), QStringLiteral("1"));
}

// A batch description stored with its apostrophes doubled (as the batch dialog and an import store
// it) prints with single ones, as the grids show it; one stored as typed prints as it is.
TEST_F(Informes, TextsPrintWithSingleApostrophesBarsAndAccents)
{
    // The two batches differ in how their apostrophe is stored: this one has it doubled, the next
    // one single. Both have to print one apostrophe, so undoubling must leave a lone apostrophe as
    // it is.
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("L''Oréal | Año"));
    const qint64 renombrada = fixture::remesa(db(), QStringLiteral("D'Artagnan"));
    for (const qint64 id : {remesa, renombrada}) {
        fixture::Orden orden{id};
        orden.beneficiario = fixture::beneficiario(db(), QStringLiteral("X"), QStringLiteral("O'Brien & Peña | Ñandú"));
        fixture::orden(db(), orden);
    }
    documentos({QString::number(remesa), QString::number(renombrada)});
    ASSERT_EQ(previa.ultimo().pageCount(), 2);
    // D'Artagnan was inserted second but prints first, because batches are ordered by description.
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Remesa")).last(), QStringLiteral("D'Artagnan"));
    EXPECT_EQ(lineaQueEmpieza(1, QStringLiteral("Remesa")).last(), QStringLiteral("L'Oréal | Año"));
    EXPECT_EQ(entre(0, QStringLiteral("Nombre Beneficiario")).first().first(), QStringLiteral("O'Brien & Peña | Ñandú"));
}

// The batch description and the document count print as values (Arial 8), not as captions.
TEST_F(Informes, TheBatchAndItsCountPrintAsValues)
{
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("Lote de marzo"));
    fixture::orden(db(), {remesa});
    documentos({QString::number(remesa)});
    const ReportDocument& documento = previa.ultimo();
    // The text item of page 0 with that text, beside a caption when one is given.
    const auto item = [&documento](const QString& texto, const PageItem* junto = nullptr) {
        // Returns a copy of the first match in page order. Two items count as being on the same
        // line when the tops of their boxes are equal.
        for (const PageItem& i : documento.page(0).items) {
            if (i.kind == PageItem::Kind::Text && i.text == texto && (!junto || i.rect.top() == junto->rect.top()))
                return i;
        }
        // A lambda that returns a value cannot use ASSERT, so a missing text is recorded as a
        // failure and a default item is returned.
        ADD_FAILURE() << "no item " << texto.toStdString();
        return PageItem{};
    };
    const PageItem caption = item(QStringLiteral("Nº de Documentos de la remesa:"));
    EXPECT_EQ(documento.style(caption.style).points, 10);
    EXPECT_TRUE(documento.style(caption.style).bold);
    // The count "1" is looked for at the height of its caption because the page number and the
    // page total of this one-page report are also "1".
    for (const PageItem& valor : {item(QStringLiteral("Lote de marzo")), item(QStringLiteral("1"), &caption)}) {
        // The style is used as an index just below, so a negative one has to end the test here.
        ASSERT_GE(valor.style, 0);
        EXPECT_EQ(documento.style(valor.style).points, 8) << valor.text.toStdString();
        EXPECT_FALSE(documento.style(valor.style).bold) << valor.text.toStdString();
    }
}

// Batches and names print in the grids' alphabetical order: accented letters beside their plain
// ones, Ñ after N, case ignored.
TEST_F(Informes, BatchesAndNamesPrintInTheGridsAlphabeticalOrder)
{
    QList<QVariant> ids;
    // Inserted out of order, with a mix of accents and cases. A comparison by character code would
    // give Zona, nube, Ágata, Ñu, since capitals come before small letters and accented ones after
    // both; the expected order is Ágata, nube, Ñu, Zona.
    for (const QString& descripcion : {QStringLiteral("Zona"), QStringLiteral("Ñu"), QStringLiteral("Ágata"), QStringLiteral("nube")}) {
        const qint64 remesa = fixture::remesa(db(), descripcion);
        ids.append(QString::number(remesa));
        for (const QString& nombre : {QStringLiteral("Zoe"), QStringLiteral("ñandú"), QStringLiteral("Ángel"), QStringLiteral("Nuria")}) {
            fixture::Orden orden{remesa};
            orden.beneficiario = fixture::beneficiario(db(), nombre.left(1), nombre);
            fixture::orden(db(), orden);
        }
    }
    documentos(ids);
    ASSERT_EQ(previa.ultimo().pageCount(), 4);
    QStringList remesas;
    for (int p = 0; p < 4; ++p) {
        remesas.append(lineaQueEmpieza(p, QStringLiteral("Remesa")).last());
        QStringList nombres;
        // The count caption closes the range, so only order lines lie between the two markers and
        // the first cell of each is a name.
        for (const QStringList& linea : entre(p, QStringLiteral("Nombre Beneficiario"), QStringLiteral("Nº de Documentos de la remesa:")))
            nombres.append(linea.first());
        // The same rule within a batch: by character code the names would come out as Nuria, Zoe,
        // Ángel, ñandú.
        EXPECT_EQ(nombres, (QStringList{QStringLiteral("Ángel"), QStringLiteral("Nuria"), QStringLiteral("ñandú"), QStringLiteral("Zoe")}));
    }
    EXPECT_EQ(remesas, (QStringList{QStringLiteral("Ágata"), QStringLiteral("nube"), QStringLiteral("Ñu"), QStringLiteral("Zona")}));
}

TEST_F(Informes, BeneficiariesPrintInTheGridsAlphabeticalOrderByCodeAndByName)
{
    // Codes and names are paired so that the two orders differ: by code the names run Zoe, nube,
    // Ángel, ñandú, and by name the codes run ÑA, NC, ZA, áB. A report that ignored the requested
    // order could pass one of the checks below but not both.
    for (const auto& [codigo, nombre] : {std::pair{"ZA", "ñandú"}, std::pair{"ÑA", "Ángel"}, std::pair{"áB", "Zoe"}, std::pair{"NC", "nube"}})
        fixture::beneficiario(db(), QString::fromUtf8(codigo), QString::fromUtf8(nombre));
    // Reads the last recorded report, so it gives the result of the latest beneficiarios call.
    // Cell 0 is the code and cell 1 the name.
    const auto columna = [this](int indice) {
        QStringList resultado;
        for (const QStringList& l : entre(0, QStringLiteral("Clave/C.I.F")))
            resultado.append(l.at(indice));
        return resultado;
    };
    beneficiarios(0);
    EXPECT_EQ(columna(0), (QStringList{QStringLiteral("áB"), QStringLiteral("NC"), QStringLiteral("ÑA"), QStringLiteral("ZA")}));
    beneficiarios(1);
    EXPECT_EQ(columna(1), (QStringList{QStringLiteral("Ángel"), QStringLiteral("nube"), QStringLiteral("ñandú"), QStringLiteral("Zoe")}));
}

TEST_F(Informes, OnlyTheChosenBatchesArePrintedAndIdsThatAreNoNumbersNameNone)
{
    const qint64 elegida = fixture::remesa(db(), QStringLiteral("Elegida"));
    const qint64 otra = fixture::remesa(db(), QStringLiteral("Otra"));
    fixture::orden(db(), {elegida});
    fixture::orden(db(), {otra});
    // Two of the three ids are not numbers and have to be dropped without an error. If "1 OR 1=1"
    // reached the query as a condition, the order of the other batch would be listed too and add a
    // second page.
    documentos({QString::number(elegida), QStringLiteral("1 OR 1=1"), QStringLiteral("x")});
    ASSERT_EQ(previa.ultimo().pageCount(), 1);
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Remesa")).last(), QStringLiteral("Elegida"));
}

TEST_F(Informes, NoBatchAtAllIsAnInvalidArgument)
{
    const AppError error = errorOf([&] { documentos({}); });
    EXPECT_EQ(error.number(), 5);
    // The blanks at both ends belong to the source text, so the comparison includes them.
    EXPECT_EQ(error.source(), QStringLiteral(" CInforme.intGetInfOrdenesRemesasActRpt "));
    // The error comes before anything is handed to the preview, so the user is not left with an
    // empty report.
    EXPECT_TRUE(previa.documentos.empty());
}

TEST_F(Informes, NoMatchingOrdersGiveOnePageWithACountOfZero)
{
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("Vacía"));
    documentos({QString::number(remesa)});
    ASSERT_EQ(previa.ultimo().pageCount(), 1);
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Nº de Documentos de la remesa:")).last(), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// Documents: what each column prints

struct CasoConversion
{
    // One change to an otherwise complete order, with the cells that its line should then print.
    const char* nombre;
    std::function<void(fixture::Orden&, platform::Database&)> cambio;
    QStringList linea;
};

class Conversiones : public Informes, public ::testing::WithParamInterface<CasoConversion>
{
};

TEST_P(Conversiones, EachColumnPrintsItsWords)
{
    // The starting order has all that a line can show: a currency with a description, a named
    // beneficiary and an account. USD is the currency that fixture::Orden takes by default, so
    // this row is what turns the code into "DOLAR USA".
    fixture::divisa(db(), QStringLiteral("USD"), QStringLiteral("DOLAR USA"));
    fixture::Orden orden{fixture::remesa(db(), QStringLiteral("Lote"))};
    orden.beneficiario = fixture::beneficiario(db(), QStringLiteral("B1"), QStringLiteral("Ana"));
    orden.cuenta = fixture::cuenta(db(), orden.beneficiario.toLongLong(), kCuentaIban);
    // Runs after the order is complete and before it is stored, so a case can overwrite or empty
    // any field, including the references to beneficiary and account.
    GetParam().cambio(orden, db());
    fixture::orden(db(), orden);
    documentos({QString::number(orden.remesa)});
    // The whole list is compared, so an order that printed twice or took a second line would fail
    // as well.
    EXPECT_EQ(entre(0, QStringLiteral("Nombre Beneficiario"), QStringLiteral("Nº de Documentos de la remesa:")),
              QList<QStringList>{GetParam().linea});
}

// Builds the expected line from the cells that differ from the starting order. The parameters
// stand in the order that keeps the calls below short, not in column order: the cells printed are
// name, account, form of payment, expenses, currency, amount and state.
QStringList linea(const char* gastos = "Ordenante", const char* estado = "Activa", const char* forma = "TRANSFERENCIA",
                  const char* divisa = "DOLAR USA", const char* cuenta = "ES91·2100·0418·4502·0005·1332",
                  const char* importe = "100,00")
{
    return {QStringLiteral("Ana"), QString::fromUtf8(cuenta), QString::fromUtf8(forma), QString::fromUtf8(gastos),
            QString::fromUtf8(divisa), QString::fromUtf8(importe), QString::fromUtf8(estado)};
}

// Codes become words: expenses 1, 2 and 3 print Ordenante, Beneficiario and Compartido, and empty
// or null prints "-"; products 1 and 2 print TRANSFERENCIA and CHEQUE, and 7 prints "-"; states 1
// and 2 print Activa and Desactiva, and 0 and 3 Erronea. A missing currency or account prints
// "---". Amounts take a dot for thousands and two decimals after a comma, so 1234567.891 prints
// 1.234.567,89.
INSTANTIATE_TEST_SUITE_P(
    Informes, Conversiones,
    ::testing::Values(
        CasoConversion{"tal_cual", [](fixture::Orden&, platform::Database&) {}, linea()},
        CasoConversion{"gastosVacio", [](fixture::Orden& o, platform::Database&) { o.gastos = QString(); }, linea("-")},
        CasoConversion{"gastosNulo", [](fixture::Orden& o, platform::Database&) { o.gastos = QVariant(); }, linea("-")},
        CasoConversion{"gastosBeneficiario", [](fixture::Orden& o, platform::Database&) { o.gastos = QStringLiteral("2"); }, linea("Beneficiario")},
        CasoConversion{"gastosCompartidos", [](fixture::Orden& o, platform::Database&) { o.gastos = QStringLiteral("3"); }, linea("Compartido")},
        CasoConversion{"desactivada", [](fixture::Orden& o, platform::Database&) { o.estado = 2; }, linea("Ordenante", "Desactiva")},
        CasoConversion{"estadoCero", [](fixture::Orden& o, platform::Database&) { o.estado = 0; }, linea("Ordenante", "Erronea")},
        CasoConversion{"erronea", [](fixture::Orden& o, platform::Database&) { o.estado = 3; }, linea("Ordenante", "Erronea")},
        CasoConversion{"cheque", [](fixture::Orden& o, platform::Database&) { o.producto = QStringLiteral("2"); }, linea("Ordenante", "Activa", "CHEQUE")},
        CasoConversion{"productoAjeno", [](fixture::Orden& o, platform::Database&) { o.producto = QStringLiteral("7"); }, linea("Ordenante", "Activa", "-")},
        CasoConversion{"sinDivisa", [](fixture::Orden& o, platform::Database&) { o.divisa = QVariant(); }, linea("Ordenante", "Activa", "TRANSFERENCIA", "---")},
        CasoConversion{"sinCuenta", [](fixture::Orden& o, platform::Database&) { o.cuenta = QVariant(); },
                       linea("Ordenante", "Activa", "TRANSFERENCIA", "DOLAR USA", "---")},
        CasoConversion{"importeConMiles", [](fixture::Orden& o, platform::Database&) { o.importe = 1234.5; },
                       linea("Ordenante", "Activa", "TRANSFERENCIA", "DOLAR USA", "ES91·2100·0418·4502·0005·1332", "1.234,50")},
        CasoConversion{"importeMillones", [](fixture::Orden& o, platform::Database&) { o.importe = 1234567.891; },
                       linea("Ordenante", "Activa", "TRANSFERENCIA", "DOLAR USA", "ES91·2100·0418·4502·0005·1332", "1.234.567,89")},
        CasoConversion{"sinBeneficiario",
                       [](fixture::Orden& o, platform::Database&) {
                           // The account goes too, since it belongs to a beneficiary. The line
                           // then has six cells instead of seven: a single "---" takes the place
                           // of name and account.
                           o.beneficiario = QVariant();
                           o.cuenta = QVariant();
                       },
                       QStringList{QStringLiteral("---"), QStringLiteral("TRANSFERENCIA"), QStringLiteral("Ordenante"),
                                   QStringLiteral("DOLAR USA"), QStringLiteral("100,00"), QStringLiteral("Activa")}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Beneficiaries

TEST_F(Informes, BeneficiariesPrintByCodeOrByName)
{
    // The code order A1, B2, C3 and the name order Alfa, Beta, Zeta put the rows in different
    // sequences, so reading the codes alone is enough to tell which order was used. By name they
    // run B2, C3, A1.
    fixture::beneficiario(db(), QStringLiteral("B2"), QStringLiteral("Alfa"));
    fixture::beneficiario(db(), QStringLiteral("A1"), QStringLiteral("Zeta"));
    fixture::beneficiario(db(), QStringLiteral("C3"), QStringLiteral("Beta"));
    const auto codigos = [this] {
        QStringList resultado;
        for (const QStringList& l : entre(0, QStringLiteral("Clave/C.I.F")))
            resultado.append(l.first());
        return resultado;
    };
    beneficiarios(0);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    beneficiarios(1);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("A1")}));
    EXPECT_EQ(previa.titulos.last(), QStringLiteral("Quelmar: Informe de Beneficiarios"));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Clave/C.I.F")),
              (QStringList{QStringLiteral("Clave/C.I.F"), QStringLiteral("Nombre Beneficiario"), QStringLiteral("Domicilio"),
                           QStringLiteral("Cuenta")}));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Página:")),
              (QStringList{QStringLiteral("Página:"), QStringLiteral("1"), QStringLiteral("de"), QStringLiteral("1")}));
}

TEST_F(Informes, ABeneficiaryPrintsItsIdentityOnceAndThenOnlyItsFurtherAccounts)
{
    // The country here and the town below are stored with blanks around them, as a check that both
    // are trimmed before being joined into "MADRID - ESPAÑA".
    db().execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES ('ES', ' ESPAÑA ')");
    const qint64 conCuentas = fixture::beneficiario(db(), QStringLiteral("X1"), QStringLiteral("Madrileña SA"),
                                                    QStringLiteral(" MADRID "), QStringLiteral("ES"));
    fixture::cuenta(db(), conCuentas, kCuentaIban);
    fixture::cuenta(db(), conCuentas, QStringLiteral("GB29NWBK60161331926819"));
    // Shorter than an IBAN and with no country letters, yet it is grouped in fours like the
    // others: "1234·5".
    fixture::cuenta(db(), conCuentas, QStringLiteral("12345"));
    fixture::beneficiario(db(), QStringLiteral("Y2"), QStringLiteral("Sin Cuenta"), QStringLiteral("LIMA"));
    beneficiarios(0);
    // The first account shares the line with code, name and town; the next ones print alone on
    // their lines, so those have a single cell. A beneficiary without accounts prints "-" in that
    // column. Without a country the town is followed by one blank and no dash, which is why "LIMA
    // " ends in a blank.
    EXPECT_EQ(entre(0, QStringLiteral("Clave/C.I.F")),
              (QList<QStringList>{
                  {QStringLiteral("X1"), QStringLiteral("Madrileña SA"), QStringLiteral("MADRID - ESPAÑA"),
                   QStringLiteral("ES91·2100·0418·4502·0005·1332")},
                  {QStringLiteral("GB29·NWBK·6016·1331·9268·19")},
                  {QStringLiteral("1234·5")},
                  {QStringLiteral("Y2"), QStringLiteral("Sin Cuenta"), QStringLiteral("LIMA "), QStringLiteral("-")},
              }));
}

TEST_F(Informes, NoBeneficiariesGiveOnePageWithItsHeaders)
{
    beneficiarios(0);
    ASSERT_EQ(previa.ultimo().pageCount(), 1);
    // Empty because no row follows the headers; the header line itself has to be there, as the
    // page count and the date line show that the page was laid out.
    EXPECT_TRUE(entre(0, QStringLiteral("Clave/C.I.F")).isEmpty());
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Fecha:")).size(), 2);
}

TEST_F(Informes, AFailingQueryIsRaisedWithTheSourceOfTheRequest)
{
    // Taking a table away makes the beneficiaries query fail inside the database, so the error
    // raised is not one of the program's own argument checks.
    db().execute("DROP TABLE Paises");
    AppError error = errorOf([&] { beneficiarios(0); });
    // The number and description come from the database layer, so the test asks only that they are
    // not empty; the source is fixed by the report call and is compared exactly.
    EXPECT_NE(error.number(), 0);
    EXPECT_EQ(error.source(), QStringLiteral(" CInformes.InfBeneficiariosActRpt "));
    EXPECT_FALSE(error.description().isEmpty());

    db().execute("DROP TABLE Divisas");
    // The batch does not need to exist: the query fails because of the missing table before any
    // row is looked at.
    error = errorOf([&] { documentos({QStringLiteral("1")}); });
    EXPECT_EQ(error.source(), QStringLiteral(" CInforme.intGetInfOrdenesRemesasActRpt "));
    // Covers both calls: neither of the failed requests handed a report to the preview.
    EXPECT_TRUE(previa.documentos.empty());
}

// ---------------------------------------------------------------------------------------------
// Import log

class LogImportacion : public Informes
{
protected:
    // Stores one log line. A run is identified by its date and its Orden, and Posicion places the
    // line within the run. Inside this fixture the name hides the free function linea that builds
    // the expected cells for the documents report.
    void linea(const char* fecha, int orden, int posicion, const QVariant& remesa, const QVariant& idOrden, const QString& texto)
    {
        db().execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion)"
                     " VALUES (?, ?, ?, ?, ?, ?)",
                     {QString::fromLatin1(fecha), orden, posicion, remesa, idOrden, texto});
    }
};

TEST_F(LogImportacion, PrintsOneRunInPositionOrder)
{
    const qint64 lote = fixture::remesa(db(), QStringLiteral("Lote A"));
    // An empty description, to see what the batch column prints when the batch exists but has no
    // text.
    const qint64 sinDescripcion = fixture::remesa(db(), QString());
    fixture::Orden orden{lote};
    orden.beneficiario = fixture::beneficiario(db(), QStringLiteral("B"), QStringLiteral("Ana"));
    orden.importe = 1500.25;
    const qint64 idOrden = fixture::orden(db(), orden);

    // The run to print is Orden 2 of 5 March, and its lines are inserted as positions 3, 1, 2. The
    // two others differ from it in one part only, the Orden or the date, so a query that forgot
    // either condition would print one line too many.
    linea("2026-03-05", 2, 3, sinDescripcion, QVariant(), QStringLiteral("Fichero sin órdenes"));
    linea("2026-03-05", 2, 1, lote, idOrden, QStringLiteral("Cuenta errónea"));
    linea("2026-03-05", 1, 1, lote, idOrden, QStringLiteral("De otra ejecución"));
    linea("2026-03-06", 2, 1, lote, idOrden, QStringLiteral("De otro día"));
    linea("2026-03-05", 2, 2, lote, idOrden, QStringLiteral("Divisa desconocida"));

    // The date is given as the program shows it, day first, and has to find the lines stored under
    // 2026-03-05.
    CInformes().InfLogImportaciones(QStringLiteral("05/03/2026"), 2);

    ASSERT_EQ(previa.documentos.size(), 1u);
    EXPECT_EQ(previa.titulos.last(), QStringLiteral("Quelmar: Informe de documentos de Pago"));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Fecha Log:")), (QStringList{QStringLiteral("Fecha Log:"), QStringLiteral("05/03/2026")}));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Orden de Importación:")),
              (QStringList{QStringLiteral("Orden de Importación:"), QStringLiteral("2")}));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Remesa")),
              (QStringList{QStringLiteral("Remesa"), QStringLiteral("Tipo"), QStringLiteral("Documento"), QStringLiteral("Importe"),
                           QStringLiteral("Descripción del Error")}));
    // Positions 1 and 2 refer to the same order, so its batch, type, beneficiary and amount print
    // once with both messages below. Position 3 names another batch and no order and starts a new
    // heading: "-" for the empty description, "-" for type and document, and no cell for the
    // amount. A message is a line of its own, with one cell.
    EXPECT_EQ(entre(0, QStringLiteral("Remesa")),
              (QList<QStringList>{
                  {QStringLiteral("Lote A"), QStringLiteral("TRANSFERENCIA"), QStringLiteral("Ana"), QStringLiteral("1.500,25")},
                  {QStringLiteral("Cuenta errónea")},
                  {QStringLiteral("Divisa desconocida")},
                  {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")},
                  {QStringLiteral("Fichero sin órdenes")},
              }));
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Página:")),
              (QStringList{QStringLiteral("Página:"), QStringLiteral("1"), QStringLiteral("de"), QStringLiteral("1")}));
    // The day of printing is a different date from that of the log, and it is looked for among all
    // the texts of the page.
    EXPECT_TRUE(previa.ultimo().texts(0).contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

// A batch stored with its apostrophes doubled prints with single ones, as the log window shows it.
TEST_F(LogImportacion, ABatchPrintsWithItsApostrophesSingle)
{
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("ABRIL D''OR/2"));
    linea("2026-03-05", 1, 1, remesa, QVariant(), QStringLiteral("Se ha creado la remesa ABRIL D'OR/2"));
    // The batch has no order, so this also shows that its description is read through the log line
    // and not through an order.
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 1);
    EXPECT_EQ(entre(0, QStringLiteral("Remesa")).first().first(), QStringLiteral("ABRIL D'OR/2"));
}

TEST_F(LogImportacion, TakesAnIsoDateAndShowsItInTheProgramsFormat)
{
    // Month first, so that 5 March reads 03/05/2026 and a date still written day first is noticed.
    // The fixture clears the global when the test ends.
    gstrFormatoFecha = QStringLiteral("mm/dd/yyyy");
    linea("2026-03-05", 1, 1, 1, QVariant(), QStringLiteral("Una"));
    // An ISO date is understood whatever the program's format is; only the way it is shown follows
    // the format.
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 1);
    EXPECT_EQ(lineaQueEmpieza(0, QStringLiteral("Fecha Log:")).last(), QStringLiteral("03/05/2026"));
    // The program's format writes the month as mm, while Qt's date format needs MM.
    EXPECT_TRUE(previa.ultimo().texts(0).contains(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))));
    // No batch with id 1 was inserted, yet the message prints: a log line does not depend on its
    // batch being there.
    EXPECT_EQ(entre(0, QStringLiteral("Remesa")).last(), QStringList{QStringLiteral("Una")});
}

TEST_F(LogImportacion, ADeletedRunPrintsAnEmptyPageAndATextThatIsNoDateRaises)
{
    // The run has no lines, which is what remains when its log was deleted. It is not an error:
    // one page is made, with the headers and nothing below them.
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 9);
    EXPECT_EQ(previa.ultimo().pageCount(), 1);
    EXPECT_TRUE(entre(0, QStringLiteral("Remesa")).isEmpty());

    // Unlike a run without lines, a text that cannot be read as a date raises, and the source
    // names the log report.
    const AppError error = errorOf([] { CInformes().InfLogImportaciones(QStringLiteral("ayer"), 1); });
    EXPECT_EQ(error.number(), 13);
    EXPECT_EQ(error.source(), QStringLiteral(" CInformes.InfLogImportaciones "));
}

// Every word of a text item shows whole inside its box on a device of that resolution: a wrapped
// text in the lines it fits whole, any other on its one line.
bool laidOutWhole(const ReportDocument& documento, const PageItem& item, int dpi)
{
    const TextStyle& estilo = documento.style(item.style);
    // Serves only to give the font metrics a resolution; nothing is painted on it.
    QImage dispositivo(1, 1, QImage::Format_Mono);
    // QImage takes its resolution in dots per metre and an inch is 0.0254 m, so 300 dpi becomes
    // 11811.
    dispositivo.setDotsPerMeterX(qRound(dpi / 0.0254));
    dispositivo.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Boxes are in twips, 1440 to the inch: a height of 240 twips is 50 pixels at 300 dpi.
    const QSizeF caja = QSizeF(item.rect.size()) * (dpi / 1440.0);
    // Without wrapping the text has one line, so it is whole exactly when its advance is no more
    // than the width of the box.
    if (!estilo.wrap)
        return QFontMetricsF(fontOf(estilo), &dispositivo).horizontalAdvance(item.text) <= caja.width();
    WrappedTextCache textos;
    const WrappedText& lineas = textos.wrapped(fontOf(estilo), &dispositivo, item.style, caja, item.text, estilo.alignment);
    // whole is the number of lines that fit in the height of the box; when the layout has more,
    // the end of the text would not show.
    if (lineas.whole != lineas.layout.lineCount())
        return false;
    for (int i = 0; i < lineas.whole; ++i) {
        // A line can still be wider than the box when a piece of it could not be broken, so each
        // width is checked too.
        if (lineas.layout.lineAt(i).naturalTextWidth() > caja.width())
            return false;
    }
    return true;
}

// A message longer than its column wraps inside its box, which grows with its row: at every
// resolution the report is printed or written at, all of it shows, and the next message starts
// below it.
TEST_F(LogImportacion, ALongMessageWrapsWithinItsColumnAndItsRowGrows)
{
    const QString larga = QStringLiteral("La cuenta del beneficiario no corresponde al tipo de cuenta de su país, o su entidad no "
                                         "admite transferencias en la divisa de la orden, y la orden queda marcada como errónea "
                                         "hasta que se corrija: DESCRIPCION MUY LARGA WWW");
    linea("2026-03-05", 1, 1, 1, QVariant(), larga);
    // Same batch and no order either, so nothing but the height of the first message decides where
    // this one starts.
    linea("2026-03-05", 1, 2, 1, QVariant(), QStringLiteral("Siguiente"));
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 1);

    const ReportDocument& documento = previa.ultimo();
    // Both pointers refer to items of the report held in previa, so no other report may be
    // recorded while they are in use: a growing vector can move its documents.
    const PageItem* mensaje = nullptr;
    const PageItem* siguiente = nullptr;
    for (const PageItem& item : documento.page(0).items) {
        // The item keeps the text as one piece, whatever number of lines it is drawn on, so it can
        // be found by the whole message.
        if (item.text == larga)
            mensaje = &item;
        else if (item.text == QStringLiteral("Siguiente"))
            siguiente = &item;
    }
    ASSERT_TRUE(mensaje && siguiente);
    // Font metrics are rounded differently at each resolution, so a text that just fits at one may
    // need another line at the next. At 1440 dpi a pixel is exactly one twip.
    for (const int dpi : {300, 600, 1200, 1440})
        EXPECT_TRUE(laidOutWhole(documento, *mensaje, dpi)) << dpi << " dpi";
    // 240 twips are 12 points. The box has to be higher than that for the message to take more
    // than one line.
    EXPECT_GT(mensaje->rect.height(), 240);
    EXPECT_EQ(siguiente->rect.left(), mensaje->rect.left());
    // QRect::bottom() is top + height - 1, so a box that begins right where the other ends passes.
    EXPECT_GT(siguiente->rect.top(), mensaje->rect.bottom());
}

// ---------------------------------------------------------------------------------------------
// No field cuts a letter

const QString kLibras = QStringLiteral("LIBRA ESTERLINA");
// Made of several words, so it can break between them; used as the beneficiary's name.
const QString kVinos = QStringLiteral("SOCIETE GENERALE DES VINS DE BORDEAUX");
const QString kLote = QStringLiteral("PAGOS A PROVEEDORES EXTRANJEROS DEL PRIMER TRIMESTRE DE 2026 POR IMPORTACIONES");

// A batch of one order whose every value is longer than its column.
qint64 ordenLarga(platform::Database& db)
{
    // The currency and the country go in first, because order and beneficiary refer to them by
    // code and the report prints their descriptions.
    fixture::divisa(db, QStringLiteral("GBP"), kLibras);
    db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES ('FR', 'FRANCIA METROPOLITANA Y DEPARTAMENTOS DE ULTRAMAR')");
    fixture::Orden orden{fixture::remesa(db, kLote)};
    orden.divisa = QStringLiteral("GBP");
    orden.importe = 123456789012.34;
    orden.beneficiario = fixture::beneficiario(db, QStringLiteral("FR12345678901234567890"), kVinos,
                                               QStringLiteral("12 QUAI DES CHARTRONS, 33000 BORDEAUX, GIRONDE, NOUVELLE AQUITAINE"),
                                               QStringLiteral("FR"));
    orden.cuenta = fixture::cuenta(db, orden.beneficiario.toLongLong(), QStringLiteral("FR1420041010050500013M02606FR1420041010"));
    // The order's id is handed back so that a log line can point to it and bring the same long
    // values into the import log.
    return fixture::orden(db, orden);
}

// ---------------------------------------------------------------------------------------------
// Every value whole

// The currency names of the catalogue file the installation delivers, by code.
std::vector<std::pair<QString, QString>> divisasDelCatalogo()
{
    std::vector<std::pair<QString, QString>> divisas;
    // The path is put together at compile time from the source folder, so the test reads the
    // delivered file whatever folder it is run from.
    const QByteArray bytes = TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/Divisas.ini"));
    for (const QByteArray& linea : bytes.split('\n')) {
        // trimmed() also removes the carriage return that splitting at '\n' leaves in a file with
        // Windows line ends. Each byte of Windows-1252 gives one character, so the column
        // positions below hold for accented names too.
        const QString registro = CodePage::fromWindows1252(linea.trimmed());
        // Records have fixed columns: the code takes characters 0 to 2 and the name the 15
        // characters from 6 to 20, padded with blanks that are trimmed off. Empty lines, such as
        // the one after the last line break, are skipped.
        if (!registro.isEmpty())
            divisas.emplace_back(registro.left(3), registro.mid(6, 15).trimmed());
    }
    return divisas;
}

// Three kinds of long name: ordinary words with accents, one unbroken run of 36 wide letters that
// can only wrap inside the word, and wide letters in groups that can wrap at the blanks.
const QStringList kNombresLargos = {QStringLiteral("SOCIÉTÉ GÉNÉRALE DES VINS DE BORDEAUX"), QString(36, u'W'),
                                    QStringLiteral("MMMMMMMMM MMMMMMMMM MMMMMMMMM MMMMMM")};
// Stored without separators; the reports print them through strFormatoIBAN, which makes them
// longer by a dot for each group of four after the first. The last one is made almost entirely of
// wide letters.
const QStringList kCuentasLargas = {QStringLiteral("MT84MALT011000012345MTLCAST001S"), QStringLiteral("KW81CBKU0000000000001234560101"),
                                    QStringLiteral("MW00MWMWMWMWMWMWMWMWMWMWMWMWMWMWMW")};

// Where a value is not printed whole: the lines its first text item shows in the PDF file and on
// the preview's printer, when they reach past the item's box or are not the whole text.
QStringList noEstanEnteros(const ReportDocument& documento, const QStringList& valores)
{
    // Wrapping drops the blank where a line ends, so "PAGOS DE" and "ENERO" join as "PAGOS
    // DEENERO". Without blanks on either side this equals the value "PAGOS DE ENERO".
    const auto sinBlancos = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QStringList fallos;
    for (const QString& valor : valores) {
        const PageItem* item = nullptr;
        // The search ends at the first item with this text, on whatever page it is. A value
        // printed in several rows is therefore checked once.
        for (int p = 0; p < documento.pageCount() && !item; ++p) {
            for (const PageItem& i : documento.page(p).items) {
                if (i.kind == PageItem::Kind::Text && i.text == valor) {
                    item = &i;
                    break;
                }
            }
        }
        if (!item) {
            // The value is compared with the item's full text, so this also reports a value that
            // was shortened or changed before it was laid out.
            fallos.append(QStringLiteral("\"%1\" is not printed").arg(valor));
            continue;
        }
        QStringList enPdf;
        QStringList pintadas;
        // Each call returns the lines that leave the box and fills the list with all the lines
        // drawn, so the text can be compared separately below.
        fallos += fallosEnPdf(documento, *item, &enPdf);
        fallos += fallosPintados(documento, *item, 1200, &pintadas);
        for (const QStringList& lineas : {enPdf, pintadas}) {
            // Stricter than fallosDeTexto: a start followed by "…" is accepted there but is a
            // failure here.
            if (sinBlancos(lineas.join(QString())) != sinBlancos(valor))
                fallos.append(QStringLiteral("\"%1\" shows \"%2\"").arg(valor, lineas.join(u'|')));
        }
    }
    return fallos;
}

// Texts whose boxes overlap on a page, or reach past its bottom margin: a row that did not grow
// with its tallest value, or one split over two pages.
QStringList solapados(const ReportDocument& documento)
{
    QStringList fallos;
    // The margin is 500 twips, a little over a third of an inch, measured from the lower edge of
    // the page.
    const int fondo = documento.pageSize().height() - 500;
    for (int p = 0; p < documento.pageCount(); ++p) {
        const std::vector<PageItem>& items = documento.page(p).items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != PageItem::Kind::Text || items[i].text.isEmpty())
                continue;
            // bottom() is the last twip inside the box, so a box may end at fondo - 1 at the
            // latest.
            if (items[i].rect.bottom() >= fondo)
                fallos.append(QStringLiteral("\"%1\" reaches past the page").arg(items[i].text));
            // Starting at i + 1 compares each pair once and no item with itself. Items on
            // different pages are not compared, since their positions are counted from their own
            // page.
            for (size_t j = i + 1; j < items.size(); ++j) {
                // Boxes that only touch do not intersect: one from 500 with height 255 ends at
                // 754, and the next may start at 755.
                if (items[j].kind == PageItem::Kind::Text && !items[j].text.isEmpty() && items[i].rect.intersects(items[j].rect))
                    fallos.append(QStringLiteral("\"%1\" overlaps \"%2\"").arg(items[i].text, items[j].text));
            }
        }
    }
    return fallos;
}

// What keeps a report of several pages from showing each of the values whole, in rows that grow
// with them.
QStringList valoresNoEnteros(const ReportDocument& documento, QStringList valores)
{
    QStringList fallos = solapados(documento);
    // The values have to run past the first page; otherwise the passage of a row from one page to
    // the next would go untested.
    if (documento.pageCount() < 2)
        fallos.append(QStringLiteral("one page only"));
    // The callers add the same names and accounts many times over. Each check writes a PDF and
    // paints at 1200 dpi, so a value is checked once. The list is taken by value to allow this.
    valores.removeDuplicates();
    return fallos + noEstanEnteros(documento, valores);
}

// The longest value each column of the documents report holds prints whole, its row growing to
// hold it, over more than one page.
TEST_F(Informes, TheDocumentsReportPrintsTheLongestValuesWhole)
{
    const qint64 remesa = fixture::remesa(db(), QStringLiteral("REMESA DE PAGOS A PROVEEDORES EXTRANJEROS DE MARZO"));
    QStringList valores;
    const auto divisas = divisasDelCatalogo();
    // An ASSERT, so that a file that could not be read ends the test here; with no currencies the
    // loop below would insert nothing.
    ASSERT_EQ(divisas.size(), 32u);
    // Groups the many inserts into one transaction, which is committed before the report is asked
    // for.
    platform::Transaction tx(db());
    for (size_t i = 0; i < divisas.size(); ++i) {
        const auto& [codigo, descripcion] = divisas[i];
        fixture::divisa(db(), codigo, descripcion);
        fixture::Orden orden{remesa};
        orden.divisa = codigo;
        orden.importe = 9999999999.99;
        // Code 2 prints "Beneficiario", the longest of the three words for expenses, and state 2
        // below prints "Desactiva", the longest of the states.
        orden.gastos = QStringLiteral("2");
        orden.estado = 2;
        // The index goes round the list: order 4 takes name 1, the run of Ws. Names and accounts
        // both have three entries, so a given name comes with the same account each time.
        const QString& nombre = kNombresLargos[static_cast<qsizetype>(i) % kNombresLargos.size()];
        const QString& cuenta = kCuentasLargas[static_cast<qsizetype>(i) % kCuentasLargas.size()];
        orden.beneficiario = fixture::beneficiario(db(), QStringLiteral("B%1").arg(i), nombre);
        orden.cuenta = fixture::cuenta(db(), orden.beneficiario.toLongLong(), cuenta);
        fixture::orden(db(), orden);
        // The account is expected as strFormatoIBAN writes it. The test is about the layout, so it
        // takes the grouping from the program instead of repeating it.
        valores << descripcion << nombre << strFormatoIBAN(cuenta).toString();
    }
    valores << QStringLiteral("9.999.999.999,99") << QStringLiteral("Beneficiario") << QStringLiteral("Desactiva")
            << QStringLiteral("TRANSFERENCIA");
    tx.commit();
    documentos({QString::number(remesa)});

    EXPECT_EQ(valoresNoEnteros(previa.ultimo(), valores), QStringList());
}

// The same in the beneficiaries report: the longest code, name, town with its country and account.
TEST_F(Informes, TheBeneficiariesReportPrintsTheLongestValuesWhole)
{
    db().execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES ('IO', 'TERRITORIO BRITÁNICO OCÉANO ÍNDICO'), ('DE', 'ALEMANIA')");
    const QString plaza = QStringLiteral("SANTA CRUZ DE TENERIFE, ISLAS CANARIAS, ESPAÑA 38001, AVENIDA DE ANAGA 3");
    // Guards the length that the test is meant to cover, should the text be edited.
    ASSERT_EQ(plaza.size(), 72);
    QStringList valores;
    platform::Transaction tx(db());
    for (int i = 0; i < 30; ++i) {
        // Eleven Ws and a digit make twelve characters. With i % 10 there are ten different codes,
        // each used by three of the thirty beneficiaries; that is why only the first ten are added
        // to the expected values.
        const QString codigo = QString(11, u'W') + QString::number(i % 10);
        const QString& nombre = kNombresLargos[i % kNombresLargos.size()];
        const QString& cuenta = kCuentasLargas[i % kCuentasLargas.size()];
        // The countries alternate, a long name and a short one, so neighbouring rows can need
        // different numbers of lines for the same town.
        const char* pais = i % 2 == 0 ? "IO" : "DE";
        const qint64 id = fixture::beneficiario(db(), codigo, nombre, plaza, QString::fromLatin1(pais));
        fixture::cuenta(db(), id, cuenta);
        valores << nombre << strFormatoIBAN(cuenta).toString();
        if (i < 10)
            valores << codigo;
    }
    // Town and country print as one text joined by " - ", so the two countries give two different
    // values to look for.
    valores << plaza + QStringLiteral(" - TERRITORIO BRITÁNICO OCÉANO ÍNDICO") << plaza + QStringLiteral(" - ALEMANIA");
    tx.commit();
    // Ordered by name, which brings the rows with equal names together, although their codes and
    // countries differ.
    beneficiarios(1);

    EXPECT_EQ(valoresNoEnteros(previa.ultimo(), valores), QStringList());
}

// The import log's batch and beneficiary columns: the longest batch description (50 characters
// as stored, an apostrophe doubled among them) and the longest name print whole, their row
// growing below its two lines, over more than one page.
TEST_F(LogImportacion, TheLongestBatchesAndNamesPrintWhole)
{
    // The four descriptions cover an unbroken word, ordinary words, wide letters with blanks, and
    // a doubled apostrophe.
    const QStringList lotes = {QString(50, u'W'), QStringLiteral("REMESA DE PAGOS A PROVEEDORES EXTRANJEROS DE MARZO"),
                               QStringLiteral("MMMMMMMMM MMMMMMMMM MMMMMMMMM MMMMMMMMM MMMMMMMMMM"),
                               QStringLiteral("PAGOS DE L''ALQUERIA DEL SUR A PROVEEDORES DE MAYO")};
    QStringList valores;
    platform::Transaction tx(db());
    // Runs on through all the batches, so the 32 lines have different positions within the one run
    // and the beneficiaries get codes B1 to B32.
    int posicion = 0;
    for (const QString& lote : lotes) {
        // Counted as stored: the description with the doubled apostrophe has 50 characters here
        // and prints 49.
        ASSERT_EQ(lote.size(), 50);
        const qint64 remesa = fixture::remesa(db(), lote);
        // The report shows the description with single apostrophes, so that is the text to look
        // for, not the stored one.
        valores << strRestauraComillas(lote);
        for (qsizetype i = 0; i < 8; ++i) {
            const QString& nombre = kNombresLargos[i % kNombresLargos.size()];
            fixture::Orden orden{remesa};
            orden.beneficiario = fixture::beneficiario(db(), QStringLiteral("B%1").arg(++posicion), nombre);
            // Each line gets an order of its own, so the log has a different beneficiary to name
            // each time. The message is short, which leaves the batch and the name as the columns
            // that make the row grow.
            linea("2026-03-05", 1, posicion, remesa, fixture::orden(db(), orden), QStringLiteral("Divisa desconocida"));
            valores << nombre;
        }
    }
    tx.commit();
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 1);

    EXPECT_EQ(valoresNoEnteros(previa.ultimo(), valores), QStringList());
}

// Every field of the three reports, given values longer than their columns: no line drawn reaches
// past its box, and each shows its whole text or its start followed by "…".
TEST_F(LogImportacion, EveryFieldOfEveryReportShowsInsideItsBox)
{
    const qint64 idOrden = ordenLarga(db());
    // The batch inserted by ordenLarga is the first one in this database, so it is referred to as
    // 1 here and in the documents call below. Repeating the sentence three times makes a message
    // that needs several lines.
    linea("2026-03-05", 1, 1, 1, idOrden, QStringLiteral("La cuenta del beneficiario no corresponde al tipo de cuenta de su país ").repeated(3));
    documentos({QStringLiteral("1")});
    beneficiarios(0);
    CInformes().InfLogImportaciones(QStringLiteral("2026-03-05"), 1);
    // The three calls above left one report each; without this check a report that was not
    // produced would simply be left out of the loop.
    ASSERT_EQ(previa.documentos.size(), 3u);
    for (const ReportDocument& documento : previa.documentos)
        EXPECT_EQ(fallosDeTexto(documento), QStringList());
}

// ---------------------------------------------------------------------------------------------
// Output

TEST_F(Informes, AReportWritesAValidPdf)
{
    // The codes are padded to three digits, C000 to C039, and a name repeats its phrase eight
    // times, so that the report is long in rows as well as in lines per row.
    for (int i = 0; i < 40; ++i)
        fixture::beneficiario(db(), QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Nombre muy largo %1 ").arg(i).repeated(8));
    beneficiarios(0);
    // The names print whole, over several lines each.
    ASSERT_GT(previa.ultimo().pageCount(), 2);
    TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("beneficiarios.pdf"));
    // Written to a real file in a temporary folder and read back from disk, with the title that
    // the report gave to the preview.
    previa.ultimo().writePdf(ruta, previa.titulos.last());
    const QByteArray pdf = TempFolder::read(ruta);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // A PDF ends with the %%EOF marker, which may be followed by a line break; hence the trim.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_GT(pdf.size(), 2000);
}

// Uses no fixture, so no PreviaGrabada is installed and the real dialog opens. The dialog is modal
// and the report call does not return until it is closed, so a timer has to do the closing from
// inside the dialog's own event loop.
TEST(VistaPrevia, ThePreviewDialogOpensAndTheCallReturnsWhenItIsClosed)
{
    TestDatabase base;
    fixture::beneficiario(base.db(), QStringLiteral("A1"), QStringLiteral("Ana"));
    bool visto = false;
    QTimer cierre;
    // The timer keeps firing, as the dialog may not be up yet at the first tick; ticks that find
    // no preview dialog as the active modal window do nothing.
    cierre.setInterval(20);
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        if (auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            // The title is read before the dialog is closed, while it is certain to exist.
            visto = dialogo->windowTitle() == QStringLiteral("Quelmar: Informe de Beneficiarios");
            dialogo->reject();
        }
    });
    // Must be started before the report call, because nothing after that call runs while the
    // dialog is open.
    cierre.start();
    qint16 orden = 0;
    CInformes().InfBeneficiariosActRpt(orden);
    // Reaching this line shows that the call returned; visto shows that the dialog was really
    // there, with the right title.
    EXPECT_TRUE(visto);
}

} // namespace
