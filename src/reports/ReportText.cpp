#include "reports/ReportText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// True when Arial or a face made to its measures is installed.
bool faceWithArialMeasures()
{
    static const bool found = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
            if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
                return true;
        }
        return false;
    }();
    return found;
}

constexpr QChar kEllipsis(0x2026);

bool isLineBreak(QChar ch)
{
    return ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
}

// The text on one line: its line breaks as spaces.
QString oneLine(QString text)
{
    std::replace_if(text.begin(), text.end(), isLineBreak, QChar(u' '));
    return text;
}

// The last line drawn of a text that goes on below its box: the text from where that line starts,
// as far as it fits with "…" after it.
QString cutLine(const QFontMetricsF& metrics, const QString& text, qsizetype start, qreal width)
{
    QString rest = oneLine(text.mid(start));
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    return metrics.elidedText(rest + kEllipsis, Qt::ElideRight, width);
}

std::unique_ptr<WrappedText> layOutWrapped(const QFont& font, QPaintDevice* device, const QSizeF& box,
                                           const QString& text, Qt::Alignment alignment)
{
    auto wrapped = std::make_unique<WrappedText>(text, font, device);
    QTextLayout& layout = wrapped->layout;
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, device);
    const qreal leading = metrics.leading();
    bool more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        const qreal top = std::ceil(wrapped->height + leading);
        line.setPosition(QPointF(0, top));
        if (wrapped->whole > 0 && top + line.height() > box.height()) {
            more = !QStringView(text).mid(line.textStart()).trimmed().isEmpty();
            break;
        }
        wrapped->height = top + line.height();
        ++wrapped->whole;
    }
    layout.endLayout();
    if (more) {
        const QTextLine last = layout.lineAt(wrapped->whole - 1);
        wrapped->cut = cutLine(metrics, text, last.textStart(), box.width());
        const qreal room = box.width() - metrics.horizontalAdvance(wrapped->cut);
        if (alignment & Qt::AlignRight)
            wrapped->cutLeft = room;
        else if (alignment & Qt::AlignHCenter)
            wrapped->cutLeft = room / 2;
    }
    return wrapped;
}

} // namespace

QString fittedLine(const QFontMetricsF& metrics, const QString& text, qreal width)
{
    if (std::any_of(text.begin(), text.end(), isLineBreak))
        return fittedLine(metrics, oneLine(text), width);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QFont fontOf(const TextStyle& style)
{
    QFont font;
    // A style without a face is Arial, as the PDF writer takes it.
    const QString family = style.family.isEmpty() ? QStringLiteral("Arial") : style.family;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    if (!faceWithArialMeasures())
        font.setStretch(QFont::SemiCondensed);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    return font;
}

QPaintDevice* twipDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(1440 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

namespace {
constexpr double kNarrower = 0.97;
constexpr double kStepsToSpare = 1.08;
}

namespace {

// The face the lines of growing texts are counted in: its letters unkerned and unshaped, as wide
// as they may be set.
QFont countingFont(const TextStyle& style)
{
    QFont font = fontOf(style);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

GrowingText::GrowingText(const TextStyle& style)
    : m_alignment(style.alignment)
    , m_font(countingFont(style))
{
    const QFontMetricsF metrics(m_font, twipDevice());
    for (char16_t code = 0; code < m_advances.size(); ++code)
        m_advances[code] = metrics.horizontalAdvance(QChar(code));
    m_leading = metrics.leading();
    m_lineHeight = layOutWrapped(m_font, twipDevice(), QSizeF(1e6, 1e6), QStringLiteral("X"), m_alignment)->layout.lineAt(0).height();
}

int GrowingText::linesByItsLetters(const QString& text, qreal width) const
{
    int lines = 1;
    qreal line = 0;   // the current line, up to the end of its last word
    qreal blanks = 0; // the blanks after it, which a word that follows on the same line keeps
    bool empty = true;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u' ') {
            blanks += m_advances[u' '];
            ++i;
            continue;
        }
        qreal word = 0;
        qsizetype end = i;
        for (; end < text.size() && text.at(end) != u' '; ++end) {
            const QChar ch = text.at(end);
            // A tab goes to a tab stop, which only a layout places.
            if (ch.unicode() >= m_advances.size() || isLineBreak(ch) || ch == u'\t')
                return 0;
            word += m_advances[ch.unicode()];
        }
        if (!empty && line + blanks + word > width) {
            // The word starts the next line; the blanks before it end this one.
            ++lines;
            line = 0;
            empty = true;
        } else if (!empty || lines == 1) {
            line += blanks;
        }
        if (line + word <= width) {
            line += word;
        } else {
            // A word wider than a line is broken wherever the line ends.
            for (qsizetype c = i; c < end; ++c) {
                const qreal advance = m_advances[text.at(c).unicode()];
                if (line > 0 && line + advance > width) {
                    ++lines;
                    line = 0;
                }
                line += advance;
            }
        }
        empty = false;
        blanks = 0;
        i = end;
    }
    return lines;
}

qreal GrowingText::lineTop(int line) const
{
    qreal top = std::ceil(m_leading);
    for (int i = 1; i < line; ++i)
        top = std::ceil(top + m_lineHeight + m_leading);
    return top;
}

GrowingText::Measure GrowingText::measure(QSize box, const QString& text) const
{
    const qreal width = box.width() * kNarrower;
    int lines = linesByItsLetters(text, width);
    if (lines == 0)
        lines = layOutWrapped(m_font, twipDevice(), QSizeF(width, std::numeric_limits<qreal>::max()), text, m_alignment)->whole;
    lines = std::max(lines, 1);
    // The lines the box holds whole, with room to spare, the first one always.
    int held = 1;
    while (held < lines && (lineTop(held + 1) + m_lineHeight) * kStepsToSpare <= box.height())
        ++held;
    if (lines <= held)
        return {lines, box.height()};
    const qreal further = lineTop(lines) - lineTop(held) + std::ceil(m_leading);
    return {lines, box.height() + static_cast<int>(std::ceil(further * kStepsToSpare))};
}

QRectF pictureBox(const QRectF& box, const QSizeF& picture)
{
    const QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(QPointF(box.left(), box.center().y() - size.height() / 2), size);
}

const WrappedText& WrappedTextCache::wrapped(const QFont& font, QPaintDevice* device, int style, const QSizeF& box,
                                             const QString& text, Qt::Alignment alignment)
{
    constexpr size_t kMostTexts = 1000;
    auto key = std::make_tuple(style, box.width(), box.height(), text);
    auto found = m_wrapped.find(key);
    if (found == m_wrapped.end()) {
        if (m_wrapped.size() >= kMostTexts)
            m_wrapped.clear();
        found = m_wrapped.emplace(std::move(key), layOutWrapped(font, device, box, text, alignment)).first;
    }
    return *found->second;
}
