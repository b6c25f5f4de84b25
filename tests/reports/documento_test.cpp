// How a laid-out page paints its texts.

#include "TextoDibujado.h"

#include "reports/ReportDocument.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kDpi = 300;
const QRect kCaja(500, 500, 2268, 425);

int pixels(int twips)
{
    return qRound(twips * kDpi / 1440.0);
}

// The rows of the box that hold ink, grouped into runs of neighbouring rows: one run per line of
// capitals.
std::vector<std::pair<int, int>> inkedRuns(const QImage& page, const QRect& boxTwips)
{
    std::vector<std::pair<int, int>> runs;
    const int left = pixels(boxTwips.left());
    const int right = pixels(boxTwips.left() + boxTwips.width());
    for (int y = pixels(boxTwips.top()); y < pixels(boxTwips.top() + boxTwips.height()); ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 160;
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

// The ink runs of a text painted in the import log's box for a batch description: two lines of
// 8 points high, words wrapped.
std::vector<std::pair<int, int>> paintedInTheBox(const QString& text)
{
    ReportDocument documento(ReportDocument::a4(true));
    TextStyle estilo;
    estilo.points = 8;
    estilo.wrap = true;
    PageItem texto;
    texto.rect = kCaja;
    texto.text = text;
    texto.style = documento.addStyle(estilo);
    documento.addPage().items.push_back(texto);
    return inkedRuns(documento.renderPage(0, kDpi), kCaja);
}

} // namespace

// The import log's batch description and beneficiary: a box two lines high shows two whole lines
// of a longer text and nothing of the third, which would be cut through its letters.
TEST(DocumentoInforme, AWrappedTextShowsWholeLinesOnly)
{
    const std::vector<std::pair<int, int>> lineas =
        paintedInTheBox(QStringLiteral("TRANSFERENCIAS DE ENERO A LOS PROVEEDORES DE ULTRAMAR Y OTROS PAGOS DEL MES"));
    ASSERT_EQ(lineas.size(), 2u);
    // The second line ends clear of the box's bottom edge.
    EXPECT_LT(lineas.back().second, pixels(kCaja.top() + kCaja.height()) - 2);
}

// A short text in the same box is one line at the top of the box.
TEST(DocumentoInforme, AShortWrappedTextIsOneLineAtTheTop)
{
    const std::vector<std::pair<int, int>> lineas = paintedInTheBox(QStringLiteral("ENERO"));
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_LT(lineas.front().first, pixels(kCaja.top()) + pixels(160));
}

// ---------------------------------------------------------------------------------------------
// No text is cut through its letters

namespace {

struct CasoCaja
{
    const char* nombre;
    const char* texto;
    QRect caja;
    bool envuelve;
    Qt::Alignment alineacion;
    int lineas;       // drawn; 0: more than one
    bool puntos;      // the last one ends with "…"
};

class TextoEnSuCaja : public ::testing::TestWithParam<CasoCaja>
{
};

} // namespace

// Painted at any resolution and written in the PDF file, every line lies inside the box, and a
// text that does not fit wraps inside it or ends with "…".
TEST_P(TextoEnSuCaja, ShowsWholeOrEndsWithAnEllipsisInsideItsBox)
{
    const CasoCaja& caso = GetParam();
    ReportDocument documento(ReportDocument::a4(true));
    TextStyle estilo;
    estilo.family = QStringLiteral("Arial");
    estilo.wrap = caso.envuelve;
    estilo.alignment = caso.alineacion | Qt::AlignTop;
    PageItem texto;
    texto.rect = caso.caja;
    texto.text = QString::fromUtf8(caso.texto);
    texto.style = documento.addStyle(estilo);
    documento.addPage().items.push_back(texto);

    EXPECT_EQ(fallosDeTexto(documento), QStringList());
    for (const QStringList& lineas : {lineasPintadas(documento, texto), lineasPintadas(documento, texto, 96), lineasEnPdf(documento, texto)}) {
        if (caso.lineas > 0)
            ASSERT_EQ(lineas.size(), caso.lineas) << lineas.join(u'|').toStdString();
        else
            ASSERT_GT(lineas.size(), 1) << lineas.join(u'|').toStdString();
        EXPECT_EQ(lineas.last().endsWith(QChar(0x2026)), caso.puntos) << lineas.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentoInforme, TextoEnSuCaja,
    ::testing::Values(
        CasoCaja{"fits", "DOLAR USA", QRect(500, 500, 1215, 255), false, Qt::AlignLeft, 1, false},
        CasoCaja{"tooWide", "LIBRA ESTERLINA", QRect(500, 500, 1215, 255), false, Qt::AlignLeft, 1, true},
        CasoCaja{"tooWideRight", "1.234.567.890.123,45", QRect(500, 500, 900, 255), false, Qt::AlignRight, 1, true},
        CasoCaja{"tooWideCentred", "SOCIETE GENERALE DES VINS DE BORDEAUX", QRect(500, 500, 1500, 255), false, Qt::AlignHCenter, 1, true},
        CasoCaja{"tooWideWithBreaks", "PRIMERA LINEA\nSEGUNDA LINEA", QRect(500, 500, 1500, 255), false, Qt::AlignLeft, 1, true},
        CasoCaja{"wrappedFits", "TRANSFERENCIAS", QRect(500, 500, 2268, 425), true, Qt::AlignLeft, 1, false},
        CasoCaja{"wrappedTooLong", "TRANSFERENCIAS DE ENERO A LOS PROVEEDORES DE ULTRAMAR Y OTROS PAGOS DEL MES",
                 QRect(500, 500, 2268, 425), true, Qt::AlignLeft, 2, true},
        CasoCaja{"wrappedTooLongRight", "TRANSFERENCIAS DE ENERO A LOS PROVEEDORES DE ULTRAMAR Y OTROS PAGOS DEL MES",
                 QRect(500, 500, 2268, 425), true, Qt::AlignRight, 2, true},
        CasoCaja{"wrappedBreaksAreBlanks", "ENERO\nFEBRERO\nMARZO", QRect(500, 500, 2268, 425), true, Qt::AlignLeft, 1, false},
        CasoCaja{"wrappedBreaksAreBlanksCut", "PAGOS DE ENERO A PROVEEDORES\nPAGOS DE FEBRERO A PROVEEDORES\nMARZO",
                 QRect(500, 500, 2268, 425), true, Qt::AlignLeft, 2, true},
        CasoCaja{"wrappedLongWord", "SUPERCALIFRAGILISTICOESPIALIDOSOYMASALLADELOQUECABE", QRect(500, 500, 1200, 2000), true,
                 Qt::AlignLeft, 0, false},
        CasoCaja{"wrappedLongWordCut", "SUPERCALIFRAGILISTICOESPIALIDOSOYMASALLADELOQUECABE", QRect(500, 500, 1200, 425), true,
                 Qt::AlignLeft, 2, true}),
    [](const auto& info) { return std::string(info.param.nombre); });
