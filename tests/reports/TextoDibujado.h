#pragma once

// What a report's texts draw, read back from what the painter hands its device and from the PDF
// file, so that checks look at what the reader sees: every drawn line inside its box, and the
// whole text or its start followed by "…".

#include "platform/CodePage.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPdf.h"
#include "reports/ReportText.h"
#include "support/DispositivoGrabador.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Texts shown readably when an expectation fails.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

// ---------------------------------------------------------------------------------------------
// The PDF file

// A page's content streams, inflated, in the order of the file: the streams that are not images.
inline std::vector<QByteArray> contents(const QByteArray& pdf)
{
    std::vector<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        const qsizetype dictionary = pdf.lastIndexOf("<<", at);
        const bool image = pdf.mid(dictionary, at - dictionary).contains("/Image");
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        QByteArray sized(4, '\0');
        sized[1] = '\x10'; // a size to start from; the buffer grows as needed
        if (!image)
            streams.push_back(qUncompress(sized + pdf.mid(at, end - at)));
        at = end + 9;
    }
    return streams;
}

struct Shown
{
    double x = 0;
    double y = 0;
    QString text;
};

// The texts a content stream shows, with where each starts.
inline std::vector<Shown> shown(const QByteArray& content)
{
    std::vector<Shown> texts;
    static const QRegularExpression operators(QStringLiteral("(-?[\\d.]+) (-?[\\d.]+) Td \\("));
    const QString latin1 = QString::fromLatin1(content);
    for (auto match = operators.globalMatch(latin1); match.hasNext();) {
        const auto found = match.next();
        QByteArray bytes;
        qsizetype at = found.capturedEnd();
        for (; content.at(at) != ')'; ++at) {
            if (content.at(at) == '\\')
                ++at;
            bytes += content.at(at);
        }
        texts.push_back({found.captured(1).toDouble(), found.captured(2).toDouble(), CodePage::fromWindows1252(bytes)});
    }
    return texts;
}

// The advances, in thousandths of the size, the file gives a face ("Helvetica", "Helvetica-Bold").
inline std::vector<int> faceWidths(const QByteArray& pdf, const char* face = "Helvetica")
{
    const qsizetype at = pdf.indexOf("/BaseFont /" + QByteArray(face) + " ");
    const qsizetype start = pdf.indexOf("/Widths [", at) + 9;
    std::vector<int> widths;
    for (const QByteArray& width : pdf.mid(start, pdf.indexOf(']', start) - start).split(' '))
        widths.push_back(width.toInt());
    return widths;
}

inline double widthOf(const QByteArray& pdf, const QString& text, double points, bool bold = false)
{
    const std::vector<int> widths = faceWidths(pdf, bold ? "Helvetica-Bold" : "Helvetica");
    double width = 0;
    for (const QChar ch : text)
        width += widths.at(static_cast<size_t>(CodePage::charToWindows1252(ch) - 32));
    return width * points / 1000;
}

inline QByteArray written(const ReportDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ReportPdf::write(document, buffer, QStringLiteral("Prueba")));
    return buffer.data();
}

// ---------------------------------------------------------------------------------------------
// The check

// A document with one text item of another, its styles at the same indexes.
inline ReportDocument conUnTexto(const ReportDocument& documento, const PageItem& item)
{
    ReportDocument uno(documento.pageSize());
    for (int s = 0; s < documento.styleCount(); ++s)
        uno.addStyle(documento.style(s));
    uno.addPage().items.push_back(item);
    return uno;
}

// Whether the lines drawn show the whole text, or its start followed by "…"; blanks and line
// breaks do not count.
inline bool completoOAcabadoEnPuntos(const QString& texto, const QStringList& lineas)
{
    const auto sinBlancos = [](QString s) {
        s.remove(QRegularExpression(QStringLiteral("[\\s\\x{00AD}]")));
        return s;
    };
    const QString esperado = sinBlancos(texto);
    const QString dibujado = sinBlancos(lineas.join(QString()));
    if (dibujado == esperado)
        return true;
    return dibujado.endsWith(QChar(0x2026)) && dibujado.size() > 1 && esperado.startsWith(dibujado.chopped(1));
}

// What the painter draws of one text item at `dpi`: the lines, each checked against the box.
inline QStringList fallosPintados(const ReportDocument& documento, const PageItem& item, int dpi, QStringList* lineas)
{
    const ReportDocument uno = conUnTexto(documento, item);
    DispositivoGrabador dispositivo(dpi);
    QPainter pintor(&dispositivo);
    const double factor = dpi / 1440.0;
    uno.paintPage(pintor, 0, factor);
    pintor.end();
    const QRectF caja(item.rect.x() * factor, item.rect.y() * factor, item.rect.width() * factor, item.rect.height() * factor);
    // Text positions are held in 64ths of a pixel.
    constexpr double kHolgura = 1.0 / 32;
    QStringList fallos;
    for (const TrazoTexto& trazo : dispositivo.trazos()) {
        lineas->append(trazo.texto);
        // A blank at the end of a wrapped line reaches past the box and cuts nothing.
        QString letras = trazo.texto;
        qreal ancho = trazo.ancho;
        if (letras.endsWith(u' ')) {
            const QFontMetricsF metricas(fontOf(documento.style(item.style)), &dispositivo);
            while (letras.endsWith(u' ')) {
                letras.chop(1);
                ancho -= metricas.horizontalAdvance(u' ');
            }
        }
        const QRectF tinta(trazo.origen.x(), trazo.origen.y() - trazo.ascenso, ancho, trazo.ascenso + trazo.descenso);
        if (tinta.left() < caja.left() - kHolgura || tinta.right() > caja.right() + kHolgura || tinta.top() < caja.top() - kHolgura
            || tinta.bottom() > caja.bottom() + kHolgura)
            fallos.append(QStringLiteral("%1 ppp: \"%2\" reaches past its box: %3,%4 %5x%6 in %7,%8 %9x%10")
                              .arg(dpi)
                              .arg(trazo.texto)
                              .arg(tinta.x())
                              .arg(tinta.y())
                              .arg(tinta.width())
                              .arg(tinta.height())
                              .arg(caja.x())
                              .arg(caja.y())
                              .arg(caja.width())
                              .arg(caja.height()));
    }
    return fallos;
}

// What the PDF file shows of one text item: the lines, each checked against the box at the widths
// the file gives its face.
inline QStringList fallosEnPdf(const ReportDocument& documento, const PageItem& item, QStringList* lineas)
{
    const ReportDocument uno = conUnTexto(documento, item);
    const QByteArray pdf = written(uno);
    const TextStyle& estilo = documento.style(item.style);
    constexpr double kPuntosPorTwip = 1.0 / 20;
    const double izquierda = item.rect.x() * kPuntosPorTwip;
    const double derecha = (item.rect.x() + item.rect.width()) * kPuntosPorTwip;
    const double alto = documento.pageSize().height() * kPuntosPorTwip;
    const double arriba = alto - item.rect.y() * kPuntosPorTwip;
    const double abajo = alto - (item.rect.y() + item.rect.height()) * kPuntosPorTwip;
    QStringList fallos;
    for (const Shown& linea : shown(contents(pdf).at(0))) {
        lineas->append(linea.text);
        const double fin = linea.x + widthOf(pdf, linea.text, estilo.points, estilo.bold);
        if (linea.x < izquierda - 0.01 || fin > derecha + 0.01 || linea.y > arriba || linea.y < abajo)
            fallos.append(QStringLiteral("PDF: \"%1\" reaches past its box").arg(linea.text));
    }
    return fallos;
}

// Every text item of every page, painted at the resolutions of a screen, the PDF writer of Qt and
// the preview's printer, and written by the program's PDF writer: each line drawn lies inside its
// item's box, and the lines show the whole text or its start followed by "…". The answer lists
// what does not.
inline QStringList fallosDeTexto(const ReportDocument& documento)
{
    QStringList fallos;
    for (int p = 0; p < documento.pageCount(); ++p) {
        for (const PageItem& item : documento.page(p).items) {
            if (item.kind != PageItem::Kind::Text || item.text.isEmpty())
                continue;
            const auto comprobar = [&](const QString& donde, const QStringList& lineas, const QStringList& fuera) {
                fallos += fuera;
                if (!completoOAcabadoEnPuntos(item.text, lineas))
                    fallos.append(QStringLiteral("%1: \"%2\" shows \"%3\"").arg(donde, item.text, lineas.join(u'|')));
            };
            for (const int dpi : {96, 300, 1200}) {
                QStringList lineas;
                const QStringList fuera = fallosPintados(documento, item, dpi, &lineas);
                comprobar(QStringLiteral("%1 ppp").arg(dpi), lineas, fuera);
            }
            QStringList lineas;
            const QStringList fuera = fallosEnPdf(documento, item, &lineas);
            comprobar(QStringLiteral("PDF"), lineas, fuera);
        }
    }
    return fallos;
}

// The lines one text item draws, on the preview's printer and in the PDF file.
inline QStringList lineasPintadas(const ReportDocument& documento, const PageItem& item, int dpi = 1200)
{
    QStringList lineas;
    fallosPintados(documento, item, dpi, &lineas);
    return lineas;
}

inline QStringList lineasEnPdf(const ReportDocument& documento, const PageItem& item)
{
    QStringList lineas;
    fallosEnPdf(documento, item, &lineas);
    return lineas;
}
