#include "reports/ReportPreview.h"

#include "platform/AppError.h"
#include "reports/ReportDocument.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

ReportPreviewFunction& installed()
{
    static ReportPreviewFunction preview;
    return preview;
}

void previewDialog(const ReportDocument& document, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the print button writes a PDF file.
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      document.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));

    bool failed = false;
    QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer, QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&document, &failed](QPrinter* target) {
        if (!document.paintAll(*target))
            failed = true;
    });
    dialog->exec();
    delete dialog;
    if (failed)
        throw AppError(482, QStringLiteral("ReportPreview"), QStringLiteral("Printer error"));
}

} // namespace

void ShowReportPreview(const ReportDocument& document, const QString& title)
{
    if (installed())
        installed()(document, title);
    else
        previewDialog(document, title);
}

void setReportPreview(ReportPreviewFunction preview)
{
    installed() = std::move(preview);
}
