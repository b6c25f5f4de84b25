#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPagedPaintDevice;
class WrappedTextCache;

// The laid-out pages of a report: every text, line, frame and picture at its place on its page,
// in twips (1/1440 inch) from the top left corner of the paper. A document is built once by the
// report's run and painted as often as needed: on the preview, a printer or a PDF file.
struct TextStyle
{
    QString family;          // the first choice (Arial when empty); a metric-compatible face stands in when absent
    double points = 8;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor background;       // invalid: no background
    bool wrap = false;       // words flow onto further lines inside the box; only whole lines show, the last
                             // one ending with "…" when the text goes on; unwrapped, a text too wide ends
                             // with "…"

    bool operator==(const TextStyle&) const = default;
};

struct PageItem
{
    enum class Kind { Text, Line, Frame, Picture };
    Kind kind = Kind::Text;
    QRect rect;              // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    int style = -1;          // Text: index into the document's styles
    int picture = -1;        // Picture: index into the document's pictures
};

struct ReportPage
{
    std::vector<PageItem> items;
};

class ReportDocument
{
public:
    // A4, in twips, upright or turned on its side.
    static QSize a4(bool landscape);

    ReportDocument() = default;
    explicit ReportDocument(QSize pageTwips);

    QSize pageSize() const { return m_pageSize; }
    bool landscape() const { return m_pageSize.width() > m_pageSize.height(); }

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const ReportPage& page(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    ReportPage& addPage();
    ReportPage& page(int index) { return m_pages.at(static_cast<size_t>(index)); }

    // Index of the style (an equal style is shared).
    int addStyle(const TextStyle& style);
    const TextStyle& style(int index) const { return m_styles.at(static_cast<size_t>(index)); }
    int styleCount() const { return static_cast<int>(m_styles.size()); }
    int addPicture(const QImage& picture);
    const QImage& picture(int index) const { return m_pictures.at(static_cast<size_t>(index)); }
    int pictureCount() const { return static_cast<int>(m_pictures.size()); }

    // The texts of one page as lines: the texts that share a top edge, left to right, top to
    // bottom. Empty texts are left out. What a reader of the page sees, for checks.
    QList<QStringList> textLines(int page) const;
    // Every text of one page, in the order it was laid out.
    QStringList texts(int page) const;

    // Paints one page; `pixelsPerTwip` maps twips to the painter's device units. Texts show inside
    // their boxes (see TextStyle::wrap), measured on the painter's device.
    void paintPage(QPainter& painter, int page, double pixelsPerTwip) const;
    // Every page on a printer or PDF writer already set up for the paper; false when the device
    // refuses to paint.
    bool paintAll(QPagedPaintDevice& device) const;
    // Writes the whole document as a PDF file, whole or not at all: in the viewer's standard faces
    // where they have every character, else painted through Qt's PDF engine with the face
    // embedded. Throws AppError (482, source "ReportDocument.writePdf") when the file cannot be
    // written.
    void writePdf(const QString& path, const QString& title) const;
    // One page as a picture at the given resolution (dots per inch).
    QImage renderPage(int page, int dpi) const;

private:
    void paintPage(QPainter& painter, int page, double pixelsPerTwip, WrappedTextCache& texts) const;

    QSize m_pageSize;
    std::vector<ReportPage> m_pages;
    std::vector<TextStyle> m_styles;
    std::vector<QImage> m_pictures;
};
