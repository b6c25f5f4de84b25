#include "reports/ReportDocument.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "reports/ReportPdf.h"
#include "reports/ReportText.h"

#include <QDir>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr long kPrinterError = 482;

// The PDF file of a report not written, and why, in Spanish.
AppError pdfNotWritten(const QString& path, const QString& reason)
{
    return AppError(kPrinterError, QStringLiteral("ReportDocument.writePdf"),
                    QStringLiteral("No se puede escribir el informe en el fichero ") + QDir::toNativeSeparators(path)
                        + QStringLiteral(": ") + reason);
}

QRectF scaled(const QRect& rect, double factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

void drawWrapped(QPainter& painter, const QRectF& box, const WrappedText& wrapped, Qt::Alignment alignment)
{
    const QPointF origin(box.left(), box.top() + wrapped.top(box.height(), alignment));
    const int whole = wrapped.cut.isEmpty() ? wrapped.whole : wrapped.whole - 1;
    for (int i = 0; i < whole; ++i)
        wrapped.layout.lineAt(i).draw(&painter, origin);
    if (whole < wrapped.whole) {
        const QTextLine last = wrapped.layout.lineAt(whole);
        painter.drawText(origin + QPointF(wrapped.cutLeft, last.y() + last.ascent()), wrapped.cut);
    }
}

// Qt's PDF writer compresses every page through two fresh 10 MB buffers (16 MB once rounded up).
// With the C library's default settings these come from the system and go back to it on every
// page, so a report of thousands of pages spent most of its time mapping, zeroing and unmapping
// memory. From the first document painted on, the heap keeps such blocks for the next page; they
// are only resident where a page's content touched them, and what is free when a document is done
// goes back to the system then.
class HeapKeptAcrossPages
{
public:
    HeapKeptAcrossPages()
    {
#if defined(__GLIBC__)
        constexpr int kMB = 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, 32 * kMB);
        mallopt(M_TRIM_THRESHOLD, 64 * kMB);
#endif
    }
    ~HeapKeptAcrossPages()
    {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    HeapKeptAcrossPages(const HeapKeptAcrossPages&) = delete;
    HeapKeptAcrossPages& operator=(const HeapKeptAcrossPages&) = delete;
};

} // namespace

QSize ReportDocument::a4(bool landscape)
{
    // 210 × 297 mm
    const QSize upright(11906, 16838);
    return landscape ? upright.transposed() : upright;
}

ReportDocument::ReportDocument(QSize pageTwips)
    : m_pageSize(pageTwips)
{
}

ReportPage& ReportDocument::addPage()
{
    m_pages.emplace_back();
    return m_pages.back();
}

int ReportDocument::addStyle(const TextStyle& style)
{
    const auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found != m_styles.end())
        return static_cast<int>(found - m_styles.begin());
    m_styles.push_back(style);
    return static_cast<int>(m_styles.size()) - 1;
}

int ReportDocument::addPicture(const QImage& picture)
{
    m_pictures.push_back(picture);
    return static_cast<int>(m_pictures.size()) - 1;
}

QList<QStringList> ReportDocument::textLines(int pageIndex) const
{
    QMap<int, QList<std::pair<int, QString>>> byTop;
    for (const PageItem& item : page(pageIndex).items) {
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            byTop[item.rect.top()].append({item.rect.left(), item.text});
    }
    QList<QStringList> lines;
    for (auto& line : byTop) {
        std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList texts;
        for (const auto& [left, text] : line)
            texts.append(text);
        lines.append(texts);
    }
    return lines;
}

QStringList ReportDocument::texts(int pageIndex) const
{
    QStringList result;
    for (const PageItem& item : page(pageIndex).items) {
        if (item.kind == PageItem::Kind::Text)
            result.append(item.text);
    }
    return result;
}

void ReportDocument::paintPage(QPainter& painter, int pageIndex, double pixelsPerTwip) const
{
    WrappedTextCache texts;
    paintPage(painter, pageIndex, pixelsPerTwip, texts);
}

void ReportDocument::paintPage(QPainter& painter, int pageIndex, double pixelsPerTwip, WrappedTextCache& texts) const
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 15 * pixelsPerTwip));
    painter.setPen(pen);
    int currentStyle = -1;
    std::optional<QFontMetricsF> metrics;
    for (const PageItem& item : page(pageIndex).items) {
        const QRectF box = scaled(item.rect, pixelsPerTwip);
        switch (item.kind) {
        case PageItem::Kind::Text: {
            const TextStyle& style = m_styles.at(static_cast<size_t>(item.style));
            if (style.background.isValid())
                painter.fillRect(box, style.background);
            if (item.text.isEmpty())
                break;
            if (item.style != currentStyle) {
                painter.setFont(fontOf(style));
                metrics.emplace(painter.font(), painter.device());
                currentStyle = item.style;
            }
            if (style.wrap) {
                painter.save();
                painter.setClipRect(box);
                drawWrapped(painter, box, texts.wrapped(painter.font(), painter.device(), item.style, box.size(), item.text, style.alignment),
                            style.alignment);
                painter.restore();
            } else {
                // A text wider than its box ends with "…" inside it. drawText clips by itself, and
                // only a line that does not fit (one taller than its box): on a PDF page every clip
                // costs a graphics state of its own, written and compressed.
                painter.drawText(box, style.alignment.toInt() | Qt::TextSingleLine, fittedLine(*metrics, item.text, box.width()));
            }
            break;
        }
        case PageItem::Kind::Line:
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case PageItem::Kind::Frame:
            painter.drawRect(box);
            break;
        case PageItem::Kind::Picture: {
            const QImage& picture = m_pictures.at(static_cast<size_t>(item.picture));
            painter.drawImage(pictureBox(box, picture.size()), picture);
            break;
        }
        }
    }
    painter.restore();
}

bool ReportDocument::paintAll(QPagedPaintDevice& device) const
{
    const HeapKeptAcrossPages heap;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double factor = device.logicalDpiX() / kTwipsPerInch;
    WrappedTextCache texts;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, i, factor, texts);
    }
    return painter.end();
}

void ReportDocument::writePdf(const QString& path, const QString& title) const
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw pdfNotWritten(path, platform::fileErrorText(file, errno));
    bool painted = false;
    errno = 0;
    if (ReportPdf::canWrite(*this)) {
        painted = ReportPdf::write(*this, file, title);
    } else {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quelmar"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        painted = paintAll(writer);
    }
    int error = errno;
    if (painted) {
        errno = 0;
        if (file.commit())
            return;
        error = errno;
    }
    // A painting that failed with the file still sound is no fault of the file.
    const bool fileFailed = file.error() != QFileDevice::NoError;
    file.cancelWriting();
    throw pdfNotWritten(path, fileFailed ? platform::fileErrorText(file, error)
                                         : QStringLiteral("No se ha podido componer el informe."));
}

QImage ReportDocument::renderPage(int pageIndex, int dpi) const
{
    const double factor = dpi / kTwipsPerInch;
    QImage image(qRound(m_pageSize.width() * factor), qRound(m_pageSize.height() * factor), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, pageIndex, factor);
    return image;
}
