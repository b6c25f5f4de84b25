#pragma once

#include <QString>

#include <functional>

class ReportDocument;

// The modal preview of a finished report, from which the user prints it or saves it as PDF.
// The program's preview is Qt's print preview dialog on A4 paper, opened wide enough for its
// whole toolbar; its print button (or Ctrl+P) prints through the print dialog, or, when no
// printer is installed, saves a PDF file named through the FileChooser. Printing to a file
// proposes strFicheroPdfPropuesto. A printer that fails to paint is reported after the preview
// closes as AppError 482 (source "ReportPreview").
using ReportPreviewFunction = std::function<void(const ReportDocument& document, const QString& title)>;

// Shows the document and returns when the preview is closed.
void ShowReportPreview(const ReportDocument& document, const QString& title);

// Replaces the preview (tests record the document instead); an empty function puts the dialog back.
void setReportPreview(ReportPreviewFunction preview);

// The PDF file that printing to a file proposes: the report's title without the characters a
// file name cannot hold (":" among them), in the export folder ("Fichero Exportacion") when it
// exists, else in the program's installation folder.
QString strFicheroPdfPropuesto(const QString& title);
