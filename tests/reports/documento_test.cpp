// How a laid-out page paints its texts.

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
