#pragma once

#include "reports/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <array>
#include <map>
#include <memory>
#include <tuple>

class QPaintDevice;

// How a report's texts are set: the face of a style, and the wrapped texts laid out into their
// boxes. Shared by the painter (preview, printer) and the PDF file, so both break lines alike.

// Arial where it is installed, else the face made to the same measures; without either, the
// system's sans serif face, narrowed so that the texts keep about Arial's widths.
QFont fontOf(const TextStyle& style);

// No text is drawn cut through its letters: what does not fit its box wraps (a wrapped style) or
// ends with "…". The painter (preview, printer) and the PDF file both take from here what a box
// shows, each measured on its own device.

// The text a one-line box `width` wide shows: the whole text when it fits, else as much of it as
// fits followed by "…". Line breaks show as spaces.
QString fittedLine(const QFontMetricsF& metrics, const QString& text, qreal width);

// A text whose words flow onto further lines inside its box, laid out once for every page that
// shows it: laying out costs more than drawing, and page headers repeat their captions. A word
// wider than the box breaks where the box ends.
struct WrappedText
{
    WrappedText(const QString& text, const QFont& font, QPaintDevice* device)
        : layout(text, font, device)
    {
    }

    // How far below the box's top the lines start, by the style's vertical alignment.
    qreal top(qreal boxHeight, Qt::Alignment alignment) const
    {
        if (alignment & Qt::AlignBottom)
            return boxHeight - height;
        if (alignment & Qt::AlignVCenter)
            return (boxHeight - height) / 2;
        return 0;
    }

    QTextLayout layout;
    int whole = 0;           // the lines drawn
    qreal height = 0;        // down to the last line drawn
    QString cut;             // the last line drawn, ended with "…", when the text goes on below it
    qreal cutLeft = 0;       // where that line starts in its box, by the style's alignment
};

// A device of one pixel a twip (1,440 dpi), where every size in half points is a whole number of
// pixels: texts measured there measure what the faces' widths in a PDF file say.
QPaintDevice* twipDevice();

// How high the box of a growing text must be, for one style: its box's own height holds the
// lines that fit in it (the first at least), and each further line adds its step, with room to
// spare for devices whose steps round up. The lines are counted at one pixel a twip in a box a
// little narrower than this one, so that no printer, whose face may be a little wider, breaks the
// text onto more lines. Kept for a whole run: a report may count the lines of thousands of texts.
class GrowingText
{
public:
    explicit GrowingText(const TextStyle& style);

    struct Measure
    {
        int lines = 1;  // the lines the text takes at the box's width
        int height = 0; // in twips; the box's own when its lines fit in it
    };
    Measure measure(QSize box, const QString& text) const;

private:
    // How far below the box's top line `line` (from 1) starts, as a layout sets the lines: each a
    // whole number of twips below the one before.
    qreal lineTop(int line) const;

    // The lines the text takes at that width, counted from the advances of its letters alone:
    // never fewer than a layout makes, which adds no more than those advances (the PDF file sets
    // letters so; the painter may kern them closer) and breaks at blanks too, or within a word
    // too wide for a line. 0 when they do not tell: a letter beyond Latin-1, or a line break.
    int linesByItsLetters(const QString& text, qreal width) const;

    Qt::Alignment m_alignment;
    QFont m_font;
    std::array<qreal, 256> m_advances{}; // of the Latin-1 letters, where most texts' letters lie
    qreal m_lineHeight = 0;
    qreal m_leading = 0;
};

// Where a picture stands in its box: scaled to fit, proportions kept, at the box's left, centred
// from top to bottom.
QRectF pictureBox(const QRectF& box, const QSizeF& picture);

// The wrapped texts laid out for one device, by style, box size and text. Texts that differ on
// every line (a batch description in each row) would fill it: it starts afresh when it grows past
// a few pages' worth.
class WrappedTextCache
{
public:
    // `box` in the device's units. Only the lines that fit whole are kept: a line the box's bottom
    // would cut through its letters is left out with those after it, and the last line kept ends
    // with "…". The first line is kept even in a box too low for it.
    const WrappedText& wrapped(const QFont& font, QPaintDevice* device, int style, const QSizeF& box,
                               const QString& text, Qt::Alignment alignment);

private:
    std::map<std::tuple<int, qreal, qreal, QString>, std::unique_ptr<WrappedText>> m_wrapped;
};
