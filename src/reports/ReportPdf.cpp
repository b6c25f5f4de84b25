#include "reports/ReportPdf.h"

#include "platform/CodePage.h"
#include "reports/ReportDocument.h"
#include "reports/ReportText.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Wrapped texts are laid out at one pixel a twip (1,440 dpi). There every size in half points is a
// whole number of pixels, so the lines measure what the face's widths in the file say; at a
// printer's 300 dpi the engine rounds an 8-point face to 33 pixels and a line that fits there
// could end under the box's clip here.
constexpr double kPixelsPerTwip = 1.0;
constexpr double kPointsPerTwip = 1.0 / 20.0;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;

// The fixed objects; pictures and pages follow.
enum FixedObject { kCatalog = 1, kPages, kResources, kInfo, kRegularFace, kBoldFace, kFirstFree };

// The byte of a character in the file's strings, or -1 when Windows Latin 1 has none. Control
// characters show as spaces, as on a painted line.
int codeOf(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return ' ';
    return CodePage::charToWindows1252(ch);
}

// The byte written for a character; one canWrite() refused shows as '?'.
unsigned char byteOf(QChar ch)
{
    const int code = codeOf(ch);
    return static_cast<unsigned char>(code < 0 ? '?' : code);
}

bool isArialFace(const QString& family)
{
    return family.isEmpty() || family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
}

void appendNumber(std::string& out, double value)
{
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    out.append(digits, end);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
}

void appendNumbers(std::string& out, std::initializer_list<double> values, const char* op)
{
    for (const double value : values) {
        appendNumber(out, value);
        out += ' ';
    }
    out += op;
    out += '\n';
}

// The measures of one face in thousandths of its size: the advance of every code, taken from the
// face that paints the preview, and written into the file so that any viewer keeps them.
struct Face
{
    explicit Face(bool bold)
    {
        TextStyle style;
        style.family = QStringLiteral("Arial");
        style.bold = bold;
        QFont font = fontOf(style);
        font.setPixelSize(1000);
        const QFontMetricsF metrics(font);
        for (int code = kFirstCode; code <= kLastCode; ++code)
            widths[static_cast<size_t>(code - kFirstCode)] = metrics.horizontalAdvance(CodePage::windows1252ToChar(
                static_cast<unsigned char>(code)));
        ascent = metrics.ascent();
        descent = metrics.descent();
    }

    std::array<double, kLastCode - kFirstCode + 1> widths{};
    double ascent = 0;
    double descent = 0;
};

// The file as it is written: objects numbered in order of reservation, their offsets kept for the
// cross-reference table, the bytes handed to the device in large blocks.
class PdfFile
{
public:
    explicit PdfFile(QIODevice& out)
        : m_out(out)
    {
        m_offsets.resize(kFirstFree);
        m_buffer += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }

    int reserve()
    {
        m_offsets.push_back(-1);
        return static_cast<int>(m_offsets.size()) - 1;
    }

    // Opens object `number`; what follows in text() is its body, up to end().
    std::string& begin(int number)
    {
        m_offsets[static_cast<size_t>(number)] = m_written + static_cast<qint64>(m_buffer.size());
        m_buffer += std::to_string(number);
        m_buffer += " 0 obj\n";
        return m_buffer;
    }

    bool end()
    {
        m_buffer += "\nendobj\n";
        return m_buffer.size() < kBlock || flush();
    }

    bool stream(int number, const std::string& dictionary, std::span<const unsigned char> bytes)
    {
        std::string& out = begin(number);
        out += "<< ";
        out += dictionary;
        out += " /Length ";
        out += std::to_string(bytes.size());
        out += " >>\nstream\n";
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        out += "\nendstream";
        return end();
    }

    bool finish()
    {
        const qint64 table = m_written + static_cast<qint64>(m_buffer.size());
        m_buffer += "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
        char entry[32];
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
            m_buffer += entry;
        }
        m_buffer += "trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root " + std::to_string(kCatalog)
            + " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        return flush();
    }

private:
    static constexpr size_t kBlock = 256 * 1024;

    bool flush()
    {
        if (m_out.write(m_buffer.data(), static_cast<qint64>(m_buffer.size())) != static_cast<qint64>(m_buffer.size()))
            return false;
        m_written += static_cast<qint64>(m_buffer.size());
        m_buffer.clear();
        return true;
    }

    QIODevice& m_out;
    std::string m_buffer;
    qint64 m_written = 0;
    std::vector<qint64> m_offsets;
};

// Compresses one stream after another through the same buffers.
class Deflater
{
public:
    Deflater()
    {
        if (deflateInit(&m_stream, Z_BEST_SPEED) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const char* data, size_t size)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        run(Z_NO_FLUSH);
    }

    // The stream compressed since the last one, valid until the next add(), which starts another.
    std::span<const unsigned char> finish()
    {
        run(Z_FINISH);
        deflateReset(&m_stream);
        return {m_out.data(), std::exchange(m_used, 0)};
    }

private:
    void run(int flush)
    {
        for (;;) {
            // The buffer only grows, and is kept from one stream to the next.
            if (m_out.size() - m_used < kStep)
                m_out.resize(m_used + kStep);
            m_stream.next_out = m_out.data() + m_used;
            m_stream.avail_out = static_cast<uInt>(m_out.size() - m_used);
            const int result = deflate(&m_stream, flush);
            m_used = m_out.size() - m_stream.avail_out;
            if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && m_stream.avail_in == 0 && m_stream.avail_out > 0))
                return;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw std::bad_alloc();
        }
    }

    static constexpr size_t kStep = 64 * 1024;
    z_stream m_stream{};
    std::vector<unsigned char> m_out;
    size_t m_used = 0;
};

// A picture as an image object, with its transparency as a mask of its own.
bool writePicture(PdfFile& file, Deflater& deflater, int number, const QImage& picture)
{
    const QImage argb = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                          : QImage::Format_RGB32);
    const int width = argb.width();
    const int height = argb.height();
    const std::string size = "/Width " + std::to_string(width) + " /Height " + std::to_string(height);
    std::string dictionary = "/Type /XObject /Subtype /Image " + size
        + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
    std::string row;
    if (picture.hasAlphaChannel()) {
        for (int y = 0; y < height; ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            row.clear();
            for (int x = 0; x < width; ++x)
                row += static_cast<char>(qAlpha(pixels[x]));
            deflater.add(row.data(), row.size());
        }
        const int maskNumber = file.reserve();
        if (!file.stream(maskNumber, "/Type /XObject /Subtype /Image " + size
                                         + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                         deflater.finish()))
            return false;
        dictionary += " /SMask " + std::to_string(maskNumber) + " 0 R";
    }
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        row.clear();
        for (int x = 0; x < width; ++x) {
            row += static_cast<char>(qRed(pixels[x]));
            row += static_cast<char>(qGreen(pixels[x]));
            row += static_cast<char>(qBlue(pixels[x]));
        }
        deflater.add(row.data(), row.size());
    }
    return file.stream(number, dictionary, deflater.finish());
}

// The content of one page, in points from the bottom left corner as the file wants them; the
// document's own measures are twips from the top left.
class PageContent
{
public:
    PageContent(const ReportDocument& document, const std::array<Face, 2>& faces)
        : m_document(document)
        , m_faces(faces)
        , m_pageHeight(document.pageSize().height() * kPointsPerTwip)
    {
        // The file places the letters of a line by their widths alone, so its lines are laid
        // out without kerning.
        for (int i = 0; i < document.styleCount(); ++i) {
            QFont font = fontOf(document.style(i));
            font.setKerning(false);
            m_fonts.push_back(font);
            m_metrics.emplace_back(font, twipDevice());
        }
    }

    // The content of page `index`, made again in the same buffer.
    const std::string& make(int index)
    {
        m_out.clear();
        m_out += "0.75 w 2 J 2 j\n";
        m_face = -1;
        m_points = 0;
        if (index >= m_document.pageCount())
            return m_out;
        for (const PageItem& item : m_document.page(index).items) {
            const double left = item.rect.x() * kPointsPerTwip;
            const double top = item.rect.y() * kPointsPerTwip;
            const double width = item.rect.width() * kPointsPerTwip;
            const double height = item.rect.height() * kPointsPerTwip;
            switch (item.kind) {
            case PageItem::Kind::Text:
                text(item, left, top, width, height);
                break;
            case PageItem::Kind::Line:
                appendNumbers(m_out, {left, y(top)}, "m");
                appendNumbers(m_out, {left + width, y(top + height)}, "l S");
                break;
            case PageItem::Kind::Frame:
                appendNumbers(m_out, {left, y(top + height), width, height}, "re S");
                break;
            case PageItem::Kind::Picture:
                picture(item, left, top, width, height);
                break;
            }
        }
        return m_out;
    }

private:
    double y(double top) const { return m_pageHeight - top; }

    // The text's bytes into m_bytes; its width in thousandths of the face's size. A soft hyphen
    // shows only where a wrapped line breaks, so it is left out, as on a painted line.
    double encode(const Face& face, QStringView text)
    {
        m_bytes.clear();
        double width = 0;
        for (const QChar ch : text) {
            if (ch.unicode() == 0xAD)
                continue;
            const unsigned char byte = byteOf(ch);
            m_bytes += static_cast<char>(byte);
            width += face.widths[byte - kFirstCode];
        }
        return width;
    }

    void text(const PageItem& item, double left, double top, double width, double height)
    {
        const TextStyle& style = m_document.style(item.style);
        if (style.background.isValid()) {
            appendNumbers(m_out, {style.background.redF(), style.background.greenF(), style.background.blueF()}, "rg");
            appendNumbers(m_out, {left, y(top + height), width, height}, "re f 0 g");
        }
        if (item.text.isEmpty())
            return;
        const Face& face = m_faces[style.bold ? 1 : 0];
        const double em = style.points / 1000;
        if (style.wrap) {
            // Clipped to its box, as painted.
            clipTo(left, top, width, height);
            const WrappedText& wrapped = m_wrapped.wrapped(m_fonts[static_cast<size_t>(item.style)], twipDevice(),
                                                           item.style, QSizeF(item.rect.size()) * kPixelsPerTwip,
                                                           item.text, style.alignment);
            const double pointsPerPixel = kPointsPerTwip / kPixelsPerTwip;
            const double originTop = top + wrapped.top(height / pointsPerPixel, style.alignment) * pointsPerPixel;
            for (int i = 0; i < wrapped.whole; ++i) {
                const QTextLine line = wrapped.layout.lineAt(i);
                QStringView words = i == wrapped.whole - 1 && !wrapped.cut.isEmpty()
                    ? QStringView(wrapped.cut)
                    : QStringView(item.text).mid(line.textStart(), line.textLength());
                while (!words.isEmpty() && words.back().isSpace())
                    words.chop(1);
                const double lineWidth = encode(face, words) * em;
                show(style, left, width, originTop + (line.y() + line.ascent()) * pointsPerPixel, lineWidth);
            }
            unclip();
            return;
        }
        double textWidth = encode(face, item.text) * em;
        if (textWidth > width)
            textWidth = encode(face, fittedLine(m_metrics[static_cast<size_t>(item.style)], item.text,
                                                item.rect.width() * kPixelsPerTwip)) * em;
        const double ascent = face.ascent * em;
        const double lineHeight = (face.ascent + face.descent) * em;
        double baseline = top + ascent;
        if (style.alignment & Qt::AlignBottom)
            baseline = top + height - face.descent * em;
        else if (style.alignment & Qt::AlignVCenter)
            baseline = top + (height - lineHeight) / 2 + ascent;
        // Only a text that does not fit its box is clipped (a line taller than its box): every clip
        // costs a state of its own.
        const bool clip = textWidth > width || lineHeight > height;
        if (clip)
            clipTo(left, top, width, height);
        show(style, left, width, baseline, textWidth);
        if (clip)
            unclip();
    }

    // Shows the text encode() left in m_bytes, `textWidth` points wide, aligned in its box.
    void show(const TextStyle& style, double left, double width, double baseline, double textWidth)
    {
        double x = left;
        if (style.alignment & Qt::AlignRight)
            x = left + width - textWidth;
        else if (style.alignment & Qt::AlignHCenter)
            x = left + (width - textWidth) / 2;
        m_out += "BT ";
        const int faceNumber = style.bold ? 2 : 1;
        if (faceNumber != m_face || style.points != m_points) {
            m_out += faceNumber == 2 ? "/F2 " : "/F1 ";
            appendNumbers(m_out, {style.points}, "Tf");
            m_face = faceNumber;
            m_points = style.points;
        }
        appendNumbers(m_out, {x, y(baseline)}, "Td (");
        m_out.pop_back();
        for (const char byte : m_bytes) {
            if (byte == '(' || byte == ')' || byte == '\\')
                m_out += '\\';
            m_out += byte;
        }
        m_out += ") Tj ET\n";
    }

    // A font set inside a clip is forgotten when the clip ends.
    void clipTo(double left, double top, double width, double height)
    {
        m_out += "q ";
        appendNumbers(m_out, {left, y(top + height), width, height}, "re W n");
        m_faceOutside = m_face;
        m_pointsOutside = m_points;
    }

    void unclip()
    {
        m_out += "Q\n";
        m_face = m_faceOutside;
        m_points = m_pointsOutside;
    }

    void picture(const PageItem& item, double left, double top, double width, double height)
    {
        // A picture that did not load shows nothing, as painted.
        if (m_document.picture(item.picture).isNull())
            return;
        const QRectF placed = pictureBox(QRectF(left, top, width, height), m_document.picture(item.picture).size());
        m_out += "q ";
        appendNumbers(m_out, {placed.width(), 0, 0, placed.height(), placed.left(), y(placed.bottom())}, "cm");
        m_out += "/Im" + std::to_string(item.picture) + " Do Q\n";
    }

    const ReportDocument& m_document;
    const std::array<Face, 2>& m_faces;
    const double m_pageHeight;
    std::vector<QFont> m_fonts;
    std::vector<QFontMetricsF> m_metrics; // of m_fonts, at one pixel a twip
    WrappedTextCache m_wrapped;
    std::string m_out;
    std::string m_bytes;
    int m_face = -1;
    double m_points = 0;
    int m_faceOutside = -1;
    double m_pointsOutside = 0;
};

std::string fontDictionary(const char* name, const Face& face)
{
    std::string out = "<< /Type /Font /Subtype /Type1 /BaseFont /";
    out += name;
    out += " /Encoding /WinAnsiEncoding /FirstChar " + std::to_string(kFirstCode) + " /LastChar "
        + std::to_string(kLastCode) + " /Widths [";
    for (const double width : face.widths) {
        out += std::to_string(std::lround(width));
        out += ' ';
    }
    out.back() = ']';
    out += " >>";
    return out;
}

// A text string the viewer reads in any language: UTF-16 with its byte order mark, in hex.
std::string unicodeString(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(code >> shift) & 0xF];
    }
    out += '>';
    return out;
}

} // namespace

namespace ReportPdf {

bool canWrite(const ReportDocument& document)
{
    for (int index = 0; index < document.styleCount(); ++index) {
        if (!isArialFace(document.style(index).family))
            return false;
    }
    for (int index = 0; index < document.pageCount(); ++index) {
        for (const PageItem& item : document.page(index).items) {
            for (const QChar ch : item.text) {
                if (codeOf(ch) < 0)
                    return false;
            }
        }
    }
    return true;
}

bool write(const ReportDocument& document, QIODevice& out, const QString& title)
{
    PdfFile file(out);
    const std::array<Face, 2> faces{Face(false), Face(true)};

    std::string& info = file.begin(kInfo);
    info += "<< /Title " + unicodeString(title) + " /Creator (Quelmar) /Producer (Quelmar) >>";
    if (!file.end())
        return false;
    file.begin(kRegularFace) += fontDictionary("Helvetica", faces[0]);
    if (!file.end())
        return false;
    file.begin(kBoldFace) += fontDictionary("Helvetica-Bold", faces[1]);
    if (!file.end())
        return false;

    std::string pictures;
    Deflater deflater;
    for (int index = 0; index < document.pictureCount(); ++index) {
        if (document.picture(index).isNull())
            continue;
        const int number = file.reserve();
        if (!writePicture(file, deflater, number, document.picture(index)))
            return false;
        pictures += " /Im" + std::to_string(index) + ' ' + std::to_string(number) + " 0 R";
    }
    file.begin(kResources) += "<< /Font << /F1 " + std::to_string(kRegularFace) + " 0 R /F2 "
        + std::to_string(kBoldFace) + " 0 R >> /XObject <<" + pictures + " >> /ProcSet [/PDF /Text /ImageC] >>";
    if (!file.end())
        return false;

    PageContent content(document, faces);
    std::string kids;
    // A document without pages still has one, blank, as a painted one does.
    const int pageCount = std::max(1, document.pageCount());
    for (int index = 0; index < pageCount; ++index) {
        const std::string& page = content.make(index);
        const int contentNumber = file.reserve();
        deflater.add(page.data(), page.size());
        if (!file.stream(contentNumber, "/Filter /FlateDecode", deflater.finish()))
            return false;
        const int pageNumber = file.reserve();
        file.begin(pageNumber) += "<< /Type /Page /Parent " + std::to_string(kPages) + " 0 R /Contents "
            + std::to_string(contentNumber) + " 0 R >>";
        if (!file.end())
            return false;
        kids += std::to_string(pageNumber) + " 0 R ";
    }

    std::string& pages = file.begin(kPages);
    pages += "<< /Type /Pages /Count " + std::to_string(pageCount) + " /Kids [" + kids
        + "] /Resources " + std::to_string(kResources) + " 0 R /MediaBox [0 0 ";
    appendNumber(pages, document.pageSize().width() * kPointsPerTwip);
    pages += ' ';
    appendNumber(pages, document.pageSize().height() * kPointsPerTwip);
    pages += "] >>";
    if (!file.end())
        return false;
    file.begin(kCatalog) += "<< /Type /Catalog /Pages " + std::to_string(kPages) + " 0 R >>";
    return file.end() && file.finish();
}

}
