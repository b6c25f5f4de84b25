#include "reports/ReportPreview.h"

#include "core/CarpetaInstalacion.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "reports/ReportDocument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>

#include <exception>

namespace {

ReportPreviewFunction& installed()
{
    static ReportPreviewFunction preview;
    return preview;
}

// True when the printer prints to a PDF file: not on paper, and not the preview's own pages.
bool printsToPdfFile(QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
           && printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
}

// The preview's print command: on the printer through the print dialog, or, with no printer
// installed, into the PDF file the program's file dialog gives (Cancel writes nothing). The
// preview closes once the report is printed.
void printFromPreview(QPrintPreviewDialog& dialog, QPrinter& printer)
{
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        FileRequest request;
        request.title = QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF");
        request.filter = QStringLiteral("PDF (*.pdf)");
        request.fileName = printer.outputFileName();
        QString file = FileChooser::current().saveFileName(request);
        if (file.isEmpty())
            return;
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        printer.setOutputFileName(file);
    } else {
        QPointer<QPrintDialog> printDialog = new QPrintDialog(&printer, &dialog);
        const bool accepted = printDialog->exec() == QDialog::Accepted;
        delete printDialog.data();
        if (!accepted)
            return;
    }
    preview->print();
    dialog.accept();
}

// The whole toolbar shows, its print button too, within a 1024 × 768 screen; Ctrl+P prints.
void setUpPreviewWindow(QPrintPreviewDialog& dialog, QPrinter& printer)
{
    auto* toolbar = dialog.findChild<QToolBar*>();
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : toolbar->actions()) {
        if (action->text() != print)
            continue;
        action->setShortcut(QKeySequence::Print);
        action->disconnect(&dialog);
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printer] { printFromPreview(dialog, printer); });
    }
    QSize size = QSize(960, 700).expandedTo(QSize(toolbar->sizeHint().width(), 0)).boundedTo(QSize(1024, 700));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

void previewDialog(const ReportDocument& document, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    // A file name makes the printer write a PDF file; with a printer installed the dialog still
    // starts on the printer and proposes the name only when the user picks printing to a file.
    printer.setOutputFileName(strFicheroPdfPropuesto(title));
    if (!QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      document.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));

    QString failure;
    // Nothing may leave a Qt slot by an exception: any other failure is kept and raised after.
    std::exception_ptr otherFailure;
    QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer, QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    setUpPreviewWindow(*dialog, printer);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [&document, &failure, &otherFailure, &title](QPrinter* target) {
        try {
            if (printsToPdfFile(*target)) {
                // The program writes the file itself, many times faster than painting it page by page.
                document.writePdf(target->outputFileName(), title);
                return;
            }
            if (!document.paintAll(*target))
                failure = QStringLiteral("No se ha podido imprimir el informe.");
        } catch (const AppError& error) {
            failure = error.description();
        } catch (...) {
            otherFailure = std::current_exception();
        }
    });
    dialog->exec();
    delete dialog;
    if (otherFailure)
        std::rethrow_exception(otherFailure);
    if (!failure.isEmpty())
        throw AppError(482, QStringLiteral("ReportPreview"), failure);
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

QString strFicheroPdfPropuesto(const QString& title)
{
    QString nombre = title;
    strQuitaCaracteresFichero(nombre);
    nombre = nombre.simplified();
    if (nombre.isEmpty())
        nombre = QStringLiteral("Informe");
    const QString exportacion = gstrRutaExportacion.trimmed();
    const QString carpeta = !exportacion.isEmpty() && QFileInfo(exportacion).isDir() ? exportacion : strCarpetaInstalacion();
    return QDir(carpeta).filePath(nombre + QStringLiteral(".pdf"));
}
