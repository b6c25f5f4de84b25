// A report written as a PDF file: its structure, its texts and where they stand.

#include "TextoDibujado.h"

#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

int addText(ReportDocument& document, ReportPage& page, const QRect& rect, const QString& text,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    TextStyle style;
    style.family = QStringLiteral("Arial");
    style.alignment = alignment;
    PageItem item;
    item.rect = rect;
    item.text = text;
    item.style = document.addStyle(style);
    page.items.push_back(item);
    return item.style;
}

// A device that takes the first `room` bytes and refuses the rest.
class FullDevice : public QBuffer
{
public:
    explicit FullDevice(qint64 room)
        : m_room(room)
    {
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (pos() + size > m_room)
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    qint64 m_room;
};

constexpr double kPointsPerTwip = 1.0 / 20;
const QRect kBox(1440, 2880, 2880, 300); // two inches wide, an inch from the left and two from the top

} // namespace

// Every object the cross-reference table names starts where it says, and the table where the
// trailer says: a viewer finds each page without reading the file from the start.
TEST(InformePdf, EveryCrossReferencePointsAtItsObject)
{
    ReportDocument document(ReportDocument::a4(false));
    // A picture of noise, which no compression shrinks: the file is written in several blocks.
    QImage logo(400, 300, QImage::Format_ARGB32);
    quint32 seed = 1;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            logo.setPixel(x, y, seed);
        }
    }
    const int picture = document.addPicture(logo);
    for (int i = 0; i < 3; ++i) {
        ReportPage& page = document.addPage();
        addText(document, page, kBox, QStringLiteral("Página %1").arg(i + 1));
        PageItem image;
        image.kind = PageItem::Kind::Picture;
        image.rect = QRect(0, 0, 1440, 720);
        image.picture = picture;
        page.items.push_back(image);
    }
    const QByteArray pdf = written(document);

    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    const qsizetype table = pdf.mid(startxref + 10).split('\n').first().toLongLong();
    ASSERT_TRUE(pdf.mid(table).startsWith("xref\n0 "));
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const int entries = lines.at(1).split(' ').at(1).toInt();
    for (int number = 1; number < entries; ++number) {
        const qsizetype offset = lines.at(2 + number).left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(number) + " 0 obj\n")) << number;
    }
    EXPECT_TRUE(pdf.contains("/Size " + QByteArray::number(entries) + " "));
    EXPECT_TRUE(pdf.contains("/Type /Pages /Count 3 "));
    EXPECT_TRUE(pdf.contains("/SMask "));
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    const std::vector<QByteArray> pages = contents(pdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(shown(pages[2]).at(0).text, QStringLiteral("Página 3"));
}

// Texts keep every character Windows Latin 1 has; the string delimiters and the escape character
// are escaped, control characters show as spaces, a soft hyphen inside a line shows nothing.
TEST(InformePdf, TextsKeepTheirCharacters)
{
    const QStringList texts = {QStringLiteral("Peña (S.A.) Müller"), QStringLiteral("C:\\pagos\\(1)"),
                               QStringLiteral("100,00 € – «Œ»"), QStringLiteral("a\tb\nc"),
                               QStringLiteral("Ana\u00ADbel")};
    ReportDocument document(ReportDocument::a4(true));
    ReportPage& page = document.addPage();
    for (const QString& text : texts)
        addText(document, page, kBox, text);
    ASSERT_TRUE(ReportPdf::canWrite(document));

    const std::vector<Shown> found = shown(contents(written(document)).at(0));
    ASSERT_EQ(found.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(found[static_cast<size_t>(i)].text, texts.at(i));
    EXPECT_EQ(found[3].text, QStringLiteral("a b c"));
    EXPECT_EQ(found[4].text, QStringLiteral("Anabel"));
}

// A text starts at its box's left edge, ends at its right edge or stands in its middle, as aligned;
// its first line sits at the top of the box, its baseline a face's ascent below.
TEST(InformePdf, TextsStandWhereTheirAlignmentPutsThem)
{
    const struct
    {
        Qt::Alignment alignment;
        double expectedEnd;     // where the text ends, in points from the left
    } cases[] = {
        {Qt::AlignLeft, -1},
        {Qt::AlignRight, (kBox.left() + kBox.width()) * kPointsPerTwip},
        {Qt::AlignHCenter, (kBox.left() + kBox.width() / 2.0) * kPointsPerTwip},
    };
    const QString text = QStringLiteral("1.234.567,89");
    for (const auto& c : cases) {
        ReportDocument document(ReportDocument::a4(false));
        addText(document, document.addPage(), kBox, text, c.alignment | Qt::AlignTop);
        const QByteArray pdf = written(document);
        const Shown found = shown(contents(pdf).at(0)).at(0);
        const double width = widthOf(pdf, text, 8);
        if (c.alignment == Qt::AlignLeft)
            EXPECT_NEAR(found.x, kBox.left() * kPointsPerTwip, 0.01);
        else if (c.alignment == Qt::AlignRight)
            EXPECT_NEAR(found.x + width, c.expectedEnd, 0.02);
        else
            EXPECT_NEAR(found.x + width / 2, c.expectedEnd, 0.02);
        const double boxTop = document.pageSize().height() * kPointsPerTwip - kBox.top() * kPointsPerTwip;
        EXPECT_LT(found.y, boxTop - 5);
        EXPECT_GT(found.y, boxTop - 8);
    }
}

// A document without pages is one blank page, and a picture that did not load shows nothing, as
// when painted: a viewer gets no empty image.
TEST(InformePdf, NoPagesMakeOneBlankPageAndAPictureNotLoadedShowsNothing)
{
    ReportDocument empty(ReportDocument::a4(false));
    const QByteArray blank = written(empty);
    EXPECT_TRUE(blank.contains("/Type /Pages /Count 1 "));
    EXPECT_EQ(contents(blank).size(), 1u);

    ReportDocument document(ReportDocument::a4(false));
    PageItem image;
    image.kind = PageItem::Kind::Picture;
    image.rect = QRect(0, 0, 1440, 720);
    image.picture = document.addPicture(QImage());
    document.addPage().items.push_back(image);
    const QByteArray pdf = written(document);
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    EXPECT_FALSE(contents(pdf).at(0).contains(" Do"));
}

// A text wider than its box shows as far as it fits, then "…", inside the box: like a text that
// fits, it needs no clip.
TEST(InformePdf, ATextWiderThanItsBoxEndsWithAnEllipsisInsideItUnclipped)
{
    const QString wide = QStringLiteral("Un nombre de beneficiario mucho más ancho que su columna");
    ReportDocument document(ReportDocument::a4(false));
    ReportPage& page = document.addPage();
    addText(document, page, kBox, QStringLiteral("Corto"));
    addText(document, page, kBox.translated(0, 400), wide);
    const QByteArray pdf = written(document);
    const QByteArray content = contents(pdf).at(0);
    EXPECT_EQ(content.count("re W n"), 0);
    const std::vector<Shown> lines = shown(content);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Corto"));
    EXPECT_TRUE(lines[1].text.endsWith(QChar(0x2026))) << lines[1].text.toStdString();
    EXPECT_TRUE(wide.startsWith(lines[1].text.chopped(1))) << lines[1].text.toStdString();
    EXPECT_GT(lines[1].text.size(), 20);
    EXPECT_LE(lines[1].x + widthOf(pdf, lines[1].text, 8), (kBox.left() + kBox.width()) * kPointsPerTwip + 0.01);
}

// A wrapped caption is laid out once for all the pages that repeat it, and a caption that changes
// from page to page in the same box is laid out for each: every page of the file shows its own.
TEST(InformePdf, EveryPageShowsItsOwnWrappedCaptions)
{
    ReportDocument document(ReportDocument::a4(true));
    TextStyle style;
    style.wrap = true;
    const int index = document.addStyle(style);
    const QStringList captions = {QStringLiteral("ENERO"), QStringLiteral("FEBRERO"), QStringLiteral("ENERO"),
                                  QStringLiteral("MARZO Y ABRIL")};
    for (const QString& text : captions) {
        PageItem caption;
        caption.rect = kBox;
        caption.text = text;
        caption.style = index;
        document.addPage().items.push_back(caption);
    }
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("titulos.pdf"));
    document.writePdf(path, QStringLiteral("Prueba"));
    QStringList pages;
    for (const QByteArray& content : contents(TempFolder::read(path))) {
        QStringList lines;
        for (const Shown& line : shown(content))
            lines.append(line.text);
        pages.append(lines.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(pages, captions);
}

// A wrapped text too long for its box shows the lines that fit whole, one text each, the last one
// ending with "…".
TEST(InformePdf, AWrappedTextShowsTheLinesThatFitWhole)
{
    ReportDocument document(ReportDocument::a4(true));
    TextStyle style;
    style.wrap = true;
    PageItem caption;
    caption.rect = QRect(500, 500, 2268, 425); // two lines of 8 points
    caption.text = QStringLiteral("TRANSFERENCIAS DE ENERO A LOS PROVEEDORES DE ULTRAMAR Y OTROS PAGOS DEL MES");
    caption.style = document.addStyle(style);
    document.addPage().items.push_back(caption);
    const std::vector<Shown> lines = shown(contents(written(document)).at(0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].text.endsWith(QChar(0x2026))) << lines[1].text.toStdString();
    EXPECT_TRUE(caption.text.startsWith(lines[0].text + QLatin1Char(' ') + lines[1].text.chopped(1)));
    EXPECT_GT(lines[0].y, lines[1].y);
}

// Every line of a wrapped text fits its box at the widths the file gives its face, at sizes whose
// pixels at a printer's resolution are not whole and in boxes that lines nearly fill: no line
// ends under the clip.
TEST(InformePdf, EveryWrappedLineFitsItsBoxAtTheFilesWidths)
{
    const QString text = QStringLiteral("CONSTRUCCIONES Y SERVICIOS INTEGRALES DEL MEDITERRANEO SOCIEDAD LIMITADA, "
                                        "AVENIDA DE LA CONSTITUCION NUMERO CIENTO VEINTITRES, ESCALERA IZQUIERDA");
    for (const double points : {7.0, 7.5, 8.0, 9.0, 10.0}) {
        for (int boxWidth = 2300; boxWidth < 4300; boxWidth += 23) {
            ReportDocument document(ReportDocument::a4(true));
            TextStyle style;
            style.points = points;
            style.wrap = true;
            PageItem caption;
            caption.rect = QRect(500, 500, boxWidth, 4000);
            caption.text = text;
            caption.style = document.addStyle(style);
            document.addPage().items.push_back(caption);
            const QByteArray pdf = written(document);
            const std::vector<Shown> lines = shown(contents(pdf).at(0));
            ASSERT_GT(lines.size(), 2u);
            for (const Shown& line : lines)
                EXPECT_LE(line.x + widthOf(pdf, line.text, points), (500 + boxWidth) * kPointsPerTwip + 0.01)
                    << points << " points, box " << boxWidth << ": " << line.text.toStdString();
        }
    }
}

// A text Windows Latin 1 cannot hold is painted by Qt's engine with its face embedded, so that no
// character is lost.
TEST(InformePdf, ATextOutsideWindowsLatin1IsWrittenWithItsFaceEmbedded)
{
    ReportDocument document(ReportDocument::a4(false));
    addText(document, document.addPage(), kBox, QStringLiteral("Łódź"));
    EXPECT_FALSE(ReportPdf::canWrite(document));
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("lodz.pdf"));
    document.writePdf(path, QStringLiteral("Prueba"));
    const QByteArray pdf = TempFolder::read(path);
    EXPECT_TRUE(pdf.contains("/FontFile2"));
    EXPECT_FALSE(pdf.contains("/BaseFont /Helvetica"));
}

// A device that refuses a write makes the whole write fail, wherever it happens.
TEST(InformePdf, ARefusedWriteFails)
{
    ReportDocument document(ReportDocument::a4(false));
    for (int i = 0; i < 200; ++i)
        addText(document, document.addPage(), kBox, QStringLiteral("Página %1").arg(i));
    const qint64 whole = written(document).size();
    for (const qint64 room : {qint64{0}, whole / 2, whole - 1}) {
        FullDevice device(room);
        device.open(QIODevice::WriteOnly);
        EXPECT_FALSE(ReportPdf::write(document, device, QStringLiteral("Prueba"))) << room;
    }
}
