#pragma once

class QIODevice;
class QString;
class ReportDocument;

// A report written as a PDF file by the program itself: the texts in the viewer's standard faces,
// Helvetica and Helvetica-Bold (Arial's measures), in Windows Latin 1, one text operator per text,
// and every page's content compressed as soon as it is made. Qt's PDF engine, which embeds the face
// and places every glyph on its own, took five times as long as laying the report out.
namespace ReportPdf {

// True when every text of the document has a character in Windows Latin 1 and every style is in
// Arial's face; other documents are painted through Qt's PDF engine.
bool canWrite(const ReportDocument& document);

// Writes the whole document to `out`; false as soon as a write fails.
bool write(const ReportDocument& document, QIODevice& out, const QString& title);

}
