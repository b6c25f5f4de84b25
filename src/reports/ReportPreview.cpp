#include "reports/ReportPreview.h"

#include "core/CarpetaInstalacion.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "platform/AppError.h"
#include "reports/ReportDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
