// The report engine on its own: sections, groups, counts, page numbers, the page document and
// its PDF output, with rows held in memory.

#include "TextoDibujado.h"

#include "reports/ActiveReport.h"
#include "reports/ReportDocument.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A landscape page holds the 1000-twip page header and four 2000-twip detail lines.
class InformePrueba : public ActiveReport
{
public:
    // With conGrupo the report gains a group on column g, whose header and footer take 500 twips
    // each. Without it only the page header and the detail remain, so page breaks come from lack
    // of room alone.
    explicit InformePrueba(bool conGrupo)
    {
        Landscape = true;
        PageMargins = {500, 500, 500, 500};
        ReportSection* cabecera = addSection(ReportSection::Kind::PageHeader, QStringLiteral("PageHeader"), 1000);
        cabecera->addLabel(QStringLiteral("lblPagina"), QRect(0, 0, 1000, 300), QStringLiteral("Página:"));
        cabecera->addSummary(QStringLiteral("fldX"), QRect(1000, 0, 400, 300), ReportControl::Summary::PageNumber);
        cabecera->addLabel(QStringLiteral("lblde"), QRect(1400, 0, 400, 300), QStringLiteral("de"));
        // The total is known only once the last page is laid out, yet each page has to show it:
        // the tests read "3" on page 1 of 3.
        cabecera->addSummary(QStringLiteral("fldY"), QRect(1800, 0, 400, 300), ReportControl::Summary::PageCount);
        if (conGrupo) {
            auto [grupo, pie] = addGroup(QStringLiteral("GroupHeader1"), 500, QStringLiteral("GroupFooter1"), 500,
                                         QStringLiteral("g"));
            grupo->addField(QStringLiteral("fldGrupo"), QRect(0, 0, 3000, 300), QStringLiteral("g"));
            pie->addLabel(QStringLiteral("lblCuenta"), QRect(0, 0, 2000, 300), QStringLiteral("Total:"));
            // Counts the values of v within one GroupHeader1 group. It restarts with each group
            // and skips nulls, so b1 followed by a null gives 1.
            pie->addSummary(QStringLiteral("fldCuenta"), QRect(2000, 0, 500, 300), ReportControl::Summary::GroupCount,
                            QStringLiteral("v"), QStringLiteral("GroupHeader1"));
            pie->NewPageMode = ReportSection::After;
            // Decides the break each time the footer is formatted. m_fin is already true when the
            // last group's footer comes, because the engine has to fetch past the last record to
            // know that the group ended. The init-capture gives the lambda its own copy of the
            // pointer, and the captured this ties the handler to this object, so a report must not
            // be copied or moved.
            pie->Format = [this, seccion = pie] { seccion->NewPageMode = m_fin ? ReportSection::None : ReportSection::After; };
        }
        ReportSection* detalle = addSection(ReportSection::Kind::Detail, QStringLiteral("Detail"), 2000);
        detalle->addField(QStringLiteral("fldValor"), QRect(0, 0, 3000, 300), QStringLiteral("v"));
        // Bound to a column that filas does not supply. FetchData creates it for each record, so
        // this also tests fields that exist only through code.
        detalle->addField(QStringLiteral("fldCalculado"), QRect(3000, 0, 3000, 300), QStringLiteral("calculado"));
        detalle->addLine(QStringLiteral("Linea"), 1900, 15000);
    }

    // Never cleared, so a second Run on the same report appends to the events of the first.
    QList<bool> eventos;   // the end-of-data argument of every FetchData
    int inicios = 0;

protected:
    void DataInitialize() override
    {
        ++inicios;
        // Without this reset a second Run would start with m_fin left true by the first, and its
        // group footers would stop breaking the page.
        m_fin = false;
    }
    void FetchData(bool eof) override
    {
        eventos.append(eof);
        // The end call brings no record, so it only sets the flag that the group footer's Format
        // reads, and leaves the fields alone.
        if (eof) {
            m_fin = true;
            return;
        }
        // Rewrites a column and adds one before the record prints.
        if (!Fields().isNull(QStringLiteral("v")))
            Fields().setValue(QStringLiteral("V"), Fields().value(QStringLiteral("v")).toString().toUpper());
        // Reads v after it was rewritten, hence "cR1" and not "cr1" for r1. The rewrite above
        // names the column V while the rows call it v, so the tests also rely on column names
        // ignoring case. A null v stays null, which keeps it out of the group count, and gives
        // just "c" here.
        Fields().setValue(QStringLiteral("calculado"), QStringLiteral("c") + Fields().value(QStringLiteral("v")).toString());
    }

private:
    bool m_fin = false;
};

// Builds the in-memory source with two columns, g for the group and v for the value. The caller
// passes the result to setRows before Run. Records must come already ordered by g, since groups
// break where its value changes.
std::unique_ptr<MemoryRows> filas(const std::vector<std::pair<QString, QVariant>>& datos)
{
    std::vector<QVariantList> rows;
    // Each row's values follow the order of the column names given below, g and then v.
    for (const auto& [grupo, valor] : datos)
        rows.push_back({grupo, valor});
    return std::make_unique<MemoryRows>(QStringList{QStringLiteral("g"), QStringLiteral("v")}, std::move(rows));
}

// Gives the leftmost text of each line on a page. The first entry is the page header's "Página:",
// which is why callers drop it with mid(1). first() needs a line with at least one text.
QStringList primeraColumna(const ReportDocument& documento, int pagina)
{
    QStringList textos;
    for (const QStringList& linea : documento.textLines(pagina))
        textos.append(linea.first());
    return textos;
}

// Nine records at four to a page make 4 + 4 + 1, so the third page holds only R9.
TEST(MotorInformes, DetailsFlowOntoNewPagesAndEveryPageCountsThemAll)
{
    InformePrueba informe(false);
    std::vector<std::pair<QString, QVariant>> datos;
    for (int i = 1; i <= 9; ++i)
        datos.push_back({QStringLiteral("A"), QStringLiteral("r%1").arg(i)});
    informe.dataControl().setRows(filas(datos));
    informe.Run();

    const ReportDocument& documento = informe.document();
    // An assertion that stops the test, because the checks below index pages 0 to 2.
    ASSERT_EQ(documento.pageCount(), 3);
    EXPECT_TRUE(documento.landscape());
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(documento.textLines(p).first(),
                  (QStringList{QStringLiteral("Página:"), QString::number(p + 1), QStringLiteral("de"), QStringLiteral("3")}));
    EXPECT_EQ(documento.textLines(0).at(1), (QStringList{QStringLiteral("R1"), QStringLiteral("cR1")}));
    EXPECT_EQ(primeraColumna(documento, 2).mid(1), (QStringList{QStringLiteral("R9")}));
    // Once per record and once more at the end.
    EXPECT_EQ(informe.eventos.size(), 10);
    EXPECT_TRUE(informe.eventos.last());
    // Together with the size and the last value, this fixes the sequence: nine false calls, then a
    // single true.
    EXPECT_EQ(informe.eventos.count(true), 1);
    // Everything sits inside the margins.
    for (int p = 0; p < documento.pageCount(); ++p) {
        // Item rectangles are in page coordinates, with the margin already added, so they compare
        // directly with the page size.
        for (const PageItem& item : documento.page(p).items) {
            EXPECT_GE(item.rect.top(), 500);
            EXPECT_LE(item.rect.bottom(), documento.pageSize().height() - 500);
        }
    }
}

TEST(MotorInformes, GroupsBreakOnTheirColumnCountTheirRowsAndLeaveNoBlankPage)
{
    InformePrueba informe(true);
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("a1")},
                                         {QStringLiteral("A"), QStringLiteral("a2")},
                                         {QStringLiteral("B"), QStringLiteral("b1")},
                                         {QStringLiteral("B"), QVariant()},
                                         {QStringLiteral("C"), QStringLiteral("c1")}}));
    informe.Run();
    const ReportDocument& documento = informe.document();
    // The footers of A and B each start a new page. C's footer comes after the end of the data, so
    // it adds no fourth one.
    ASSERT_EQ(documento.pageCount(), 3);
    EXPECT_EQ(primeraColumna(documento, 0).mid(1),
              (QStringList{QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("Total:")}));
    EXPECT_EQ(documento.textLines(0).last(), (QStringList{QStringLiteral("Total:"), QStringLiteral("2")}));
    // The empty value of the second row is not counted.
    EXPECT_EQ(documento.textLines(1).last(), (QStringList{QStringLiteral("Total:"), QStringLiteral("1")}));
    // C's single row gives 1, so the count did not carry on from B.
    EXPECT_EQ(documento.textLines(2).last(), (QStringList{QStringLiteral("Total:"), QStringLiteral("1")}));
    EXPECT_EQ(documento.textLines(2).first().last(), QStringLiteral("3"));
}

TEST(MotorInformes, WithoutItsFormatEventTheLastGroupsPageBreakLeavesABlankPage)
{
    // The page break after a group footer takes effect when something follows, here the report
    // footer: what the documents report's footer event avoids.
    class SinEvento : public InformePrueba
    {
    public:
        SinEvento()
            : InformePrueba(true)
        {
            // Removes the handler but keeps the After mode that the base constructor set on the
            // footer, so the break now applies to the last group too.
            section(QStringLiteral("GroupFooter1"))->Format = nullptr;
            addSection(ReportSection::Kind::ReportFooter, QStringLiteral("ReportFooter"), 75);
        }
    } informe;
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("a1")}}));
    informe.Run();
    EXPECT_EQ(informe.document().pageCount(), 2);
    // The report footer has no controls, so the page header is the only line on the second page.
    EXPECT_EQ(informe.document().textLines(1).size(), 1);
}

TEST(MotorInformes, NoRowsGiveOnePageWithItsHeadersAndCountsAtZero)
{
    InformePrueba informe(true);
    informe.dataControl().setRows(filas({}));
    informe.Run();
    const ReportDocument& documento = informe.document();
    ASSERT_EQ(documento.pageCount(), 1);
    EXPECT_EQ(documento.textLines(0).first(),
              (QStringList{QStringLiteral("Página:"), QStringLiteral("1"), QStringLiteral("de"), QStringLiteral("1")}));
    // The group's header and footer print even without records, and the count shows "0" rather
    // than an empty text.
    EXPECT_EQ(documento.textLines(0).last(), (QStringList{QStringLiteral("Total:"), QStringLiteral("0")}));
    EXPECT_EQ(informe.eventos, QList<bool>{true});
}

TEST(MotorInformes, EveryRunStartsAfreshFromItsDataInitialize)
{
    InformePrueba informe(false);
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("x")}}));
    informe.Run();
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("y")}, {QStringLiteral("A"), QStringLiteral("z")}}));
    informe.Run();
    EXPECT_EQ(informe.inicios, 2);
    // X from the first run must be gone: Run builds a new document instead of adding to the
    // earlier one.
    EXPECT_EQ(primeraColumna(informe.document(), 0).mid(1), (QStringList{QStringLiteral("Y"), QStringLiteral("Z")}));
}

TEST(MotorInformes, TextsAreClippedToTheirBoxWhenPainted)
{
    InformePrueba informe(false);
    // The letters are already upper case and far wider than 3000 twips. The calculated column gets
    // the same text after a "c", so both boxes have to clip.
    const QString largo = QString(400, QLatin1Char('W'));
    informe.dataControl().setRows(filas({{QStringLiteral("A"), largo}}));
    informe.Run();
    const QImage pagina = informe.document().renderPage(0, 96);
    // The value's box ends at 500 + 3000 twips; the calculated column beside it starts there, and
    // nothing of the long value reaches past the calculated text into the empty right half.
    const int desde = qRound((500 + 6000 + 200) * 96 / 1440.0);
    // At 96 pixels per inch a pixel is 15 twips. The row is 500 of margin, 1000 of header and 100
    // into the 300-twip text box: 1600 twips, pixel 107. The scan starts 200 twips past the
    // calculated box, at 6700 twips, pixel 447.
    const int fila = qRound((500 + 1000 + 100) * 96 / 1440.0);
    for (int x = desde; x < pagina.width() - 10; ++x)
        ASSERT_EQ(pagina.pixelColor(x, fila), QColor(Qt::white)) << "at x " << x;
}

// A growing field takes the room its lines need and its row grows with it: a row that no longer
// fits starts the next page, the rows after it follow below it, and a text longer than a page
// stops at the page's bottom margin.
TEST(MotorInformes, AGrowingFieldPushesItsRowOntoTheNextPageAndStopsAtTheMargin)
{
    InformePrueba informe(false);
    // The control is changed in place, which has to happen before Run lays the rows out.
    ReportControl* valor = informe.control(QStringLiteral("fldValor"));
    valor->style.wrap = true;
    valor->canGrow = true;
    const QString largo = QStringLiteral("palabra ").repeated(60).trimmed();
    const QString enorme = QStringLiteral("palabra ").repeated(2000).trimmed();
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("r1")},
                                         {QStringLiteral("A"), QStringLiteral("r2")},
                                         {QStringLiteral("A"), QStringLiteral("r3")},
                                         {QStringLiteral("A"), largo},
                                         {QStringLiteral("A"), QStringLiteral("r5")},
                                         {QStringLiteral("A"), enorme}}));
    informe.Run();

    const ReportDocument& documento = informe.document();
    ASSERT_EQ(documento.pageCount(), 3);
    // A fourth row of the usual 2000 twips would still fit on this page, so the long text moves on
    // only because its row has grown.
    EXPECT_EQ(primeraColumna(documento, 0).mid(1), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(primeraColumna(documento, 1).mid(1), (QStringList{largo.toUpper(), QStringLiteral("R5")}));
    // Returns a copy of the first item with exactly this text. If there is none, the default
    // item's rectangle has its top at 0, so the checks for 1500 fail instead of passing unnoticed.
    const auto item = [&documento](int pagina, const QString& texto) {
        for (const PageItem& i : documento.page(pagina).items) {
            if (i.text == texto)
                return i;
        }
        return PageItem{};
    };
    const PageItem crecido = item(1, largo.toUpper());
    // 500 of margin plus 1000 of page header: the grown row is the first one on its page.
    EXPECT_EQ(crecido.rect.top(), 1500);
    EXPECT_GT(crecido.rect.height(), 1900);
    // The next row keeps the section's own space below the grown box.
    EXPECT_EQ(item(1, QStringLiteral("R5")).rect.top(), crecido.rect.bottom() + 1 + 1700);
    // Found by its full text: the item keeps the whole string, and only its box is cut at the
    // margin.
    const PageItem cortado = item(2, enorme.toUpper());
    EXPECT_EQ(cortado.rect.top(), 1500);
    EXPECT_LE(cortado.rect.bottom() + 1, documento.pageSize().height() - 500);
}

// A growing field is given lines enough for its whole text however its words break: a word wider
// than its column, blanks in a row or before the text, hyphens, letters beyond Latin-1. The PDF
// file and the printer show all of it.
class CampoCreciente : public ::testing::TestWithParam<const char*>
{
};

TEST_P(CampoCreciente, ShowsItsWholeTextInThePdfAndOnThePrinter)
{
    InformePrueba informe(false);
    informe.control(QStringLiteral("fldValor"))->canGrow = true;
    // FetchData turns the value into upper case, so the search for texto below works only with
    // parameters that are upper case already.
    const QString texto = QString::fromUtf8(GetParam());
    informe.dataControl().setRows(filas({{QStringLiteral("A"), texto}, {QStringLiteral("A"), QStringLiteral("r2")}}));
    informe.Run();

    const ReportDocument& documento = informe.document();
    const auto item = [&documento](const QString& buscado) {
        for (const PageItem& i : documento.page(0).items) {
            if (i.text == buscado)
                return i;
        }
        ADD_FAILURE() << "no item " << buscado.toStdString();
        return PageItem{};
    };
    const PageItem crecido = item(texto);
    // 300 is the field's designed height, so a larger box proves that the text needed more than
    // that.
    EXPECT_GT(crecido.rect.height(), 300);
    // A line break may swallow the blanks around it, so both sides are compared without white
    // space. Any lost letter, hyphen or symbol still shows.
    const auto sinBlancos = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QStringList& lineas : {lineasEnPdf(documento, crecido), lineasPintadas(documento, crecido, 1200),
                                      lineasPintadas(documento, crecido, 300)})
        EXPECT_EQ(sinBlancos(lineas.join(QString())), sinBlancos(texto)) << lineas.join(u'|').toStdString();
    EXPECT_GT(item(QStringLiteral("R2")).rect.top(), crecido.rect.bottom());
}

// A new value must be too wide for one line of the 3000-twip column, and short enough to leave R2
// on the first page, the only one searched.
INSTANTIATE_TEST_SUITE_P(MotorInformes, CampoCreciente,
                         ::testing::Values("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                                           "UNA PALABRA      CON     BLANCOS   SEGUIDOS     ENTRE    LAS     PALABRAS     DEL    TEXTO",
                                           "   BLANCOS DELANTE DE UN TEXTO QUE OCUPA MÁS DE UNA LÍNEA EN SU COLUMNA",
                                           "SAINT-JEAN-DE-LUZ-ET-CIBOURE, PYRÉNÉES-ATLANTIQUES, NOUVELLE-AQUITAINE",
                                           "PAGO EN € DE LAS FACTURAS DE ENERO… Y DE FEBRERO, CON SU RECARGO ‰"));

TEST(MotorInformes, WritesAWholePdfFile)
{
    TempFolder carpeta;
    InformePrueba informe(true);
    informe.dataControl().setRows(filas({{QStringLiteral("A"), QStringLiteral("Peña 'Ñ' | Müller")},
                                         {QStringLiteral("B"), QStringLiteral("b")}}));
    informe.Run();
    const QString ruta = carpeta.path(QStringLiteral("informe.pdf"));
    informe.document().writePdf(ruta, QStringLiteral("Prueba"));

    const QByteArray pdf = TempFolder::read(ruta);
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // The lookahead skips the /Type /Pages node, which would otherwise add one to the count.
    const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Latin-1 maps each byte to one character, so binary streams cannot upset the search. Groups A
    // and B take a page each, hence 2.
    EXPECT_EQ(QString::fromLatin1(pdf).count(pagina), 2);
}

TEST(MotorInformes, APdfThatCannotBeWrittenRaisesAndLeavesNoFile)
{
    TempFolder carpeta;
    InformePrueba informe(false);
    informe.dataControl().setRows(filas({}));
    informe.Run();
    // The folder no-existe is never created, so the file cannot be opened for writing.
    const QString ruta = carpeta.path(QStringLiteral("no-existe/informe.pdf"));
    const AppError error = errorOf([&] { informe.document().writePdf(ruta, QStringLiteral("Prueba")); });
    EXPECT_EQ(error.number(), 482);
    // Named, with the system's reason in Spanish.
    EXPECT_EQ(error.description(),
              QStringLiteral("No se puede escribir el informe en el fichero ") + ruta + QStringLiteral(": No existe."));
    EXPECT_FALSE(QFile::exists(ruta));
}

} // namespace
