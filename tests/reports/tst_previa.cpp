// The report preview as the user meets it: the PDF file that printing to a file proposes, and
// Qt's print and file dialogs in Spanish.

#include "core/Globales.h"
#include "core/ui/QtFileChooser.h"
#include "platform/AppError.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

namespace {

// Asked after every other translator: notes each text that none of them had.
class TextosSinTraducir : public QTranslator
{
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // The layout direction is no text the user reads.
        if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") != 0)
            faltan.insert(QString::fromLatin1(context) + QStringLiteral(": ") + QString::fromUtf8(sourceText));
        return {};
    }

    mutable QSet<QString> faltan;
};

} // namespace

class TstPrevia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::installTranslator(&m_sinTraducir);
        QVERIFY(installQtTranslations());
    }

    void init()
    {
        ResetGlobales();
        QVERIFY(m_carpetas.isValid());
        qputenv("QUELMAR_HOME", m_carpetas.filePath(QStringLiteral("programa")).toUtf8());
        QDir(m_carpetas.path()).mkpath(QStringLiteral("exportacion"));
    }

    void cleanup() { qunsetenv("QUELMAR_HOME"); }

    void theProposedPdf_data()
    {
        QTest::addColumn<QString>("exportacion");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("in the export folder") << QStringLiteral("exportacion") << QStringLiteral("Quelmar: Informe de Beneficiarios")
                                              << QStringLiteral("exportacion/Quelmar Informe de Beneficiarios.pdf");
        QTest::newRow("export folder missing") << QStringLiteral("no-existe") << QStringLiteral("Quelmar: Informe de documentos de Pago")
                                               << QStringLiteral("programa/Quelmar Informe de documentos de Pago.pdf");
        QTest::newRow("export folder not set") << QString() << QStringLiteral("A/B\\C?*<>|\"D")
                                               << QStringLiteral("programa/ABCD.pdf");
        QTest::newRow("nothing left of the title") << QStringLiteral("exportacion") << QStringLiteral(" : ")
                                                   << QStringLiteral("exportacion/Informe.pdf");
    }

    void theProposedPdf()
    {
        QFETCH(QString, exportacion);
        QFETCH(QString, titulo);
        QFETCH(QString, esperado);
        gstrRutaExportacion = exportacion.isEmpty() ? QString() : m_carpetas.filePath(exportacion);
        QCOMPARE(strFicheroPdfPropuesto(titulo), m_carpetas.filePath(esperado));
    }

    // The preview's printer carries that name, so the print dialog and the PDF export offer it.
    void thePreviewProposesTheFile()
    {
        gstrRutaExportacion = m_carpetas.filePath(QStringLiteral("exportacion"));
        ReportDocument documento(ReportDocument::a4(false));
        documento.addPage();
        QString propuesto;
        QTimer::singleShot(0, this, [&propuesto] {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!previa)
                return;
            propuesto = previa->printer()->outputFileName();
            previa->reject();
        });
        ShowReportPreview(documento, QStringLiteral("Quelmar: Informe de Beneficiarios"));
        QCOMPARE(propuesto, m_carpetas.filePath(QStringLiteral("exportacion/Quelmar Informe de Beneficiarios.pdf")));
    }

    // Printing the preview to a PDF file writes the whole report there, in the program's own
    // writer; showing the preview writes no file.
    void printingToAFileWritesTheWholeReport()
    {
        gstrRutaExportacion = m_carpetas.filePath(QStringLiteral("exportacion"));
        ReportDocument documento(ReportDocument::a4(false));
        for (int i = 0; i < 3; ++i)
            documento.addPage();
        const QString fichero = m_carpetas.filePath(QStringLiteral("exportacion/Informe de prueba.pdf"));
        QFile::remove(fichero);
        bool existiaTrasLaVista = true;
        QTimer::singleShot(0, this, [&] {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* vista = previa ? previa->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!vista)
                return;
            existiaTrasLaVista = QFile::exists(fichero);
            previa->printer()->setOutputFormat(QPrinter::PdfFormat);
            previa->printer()->setOutputFileName(fichero);
            vista->print();
            previa->accept();
        });
        ShowReportPreview(documento, QStringLiteral("Informe de prueba"));
        QVERIFY(!existiaTrasLaVista);
        QFile pdf(fichero);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.contains("/BaseFont /Helvetica"));
        QVERIFY(bytes.contains("/Type /Pages /Count 3 "));
    }

    // A report that cannot be printed says why in Spanish: a PDF file named with the system's
    // reason, a printer that cannot start in the program's words.
    void aReportThatCannotBePrintedIsToldInSpanish_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("a PDF file in a folder that is not there")
            << QStringLiteral("no-existe/informe.pdf") << QStringLiteral("No se puede escribir el informe en el fichero %1: No existe.");
        QTest::newRow("a printer that cannot start") << QString() << QStringLiteral("No se ha podido imprimir el informe.");
    }

    void aReportThatCannotBePrintedIsToldInSpanish()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, motivo);
        const QString ruta = fichero.isEmpty() ? QString() : m_carpetas.filePath(fichero);
        ReportDocument documento(ReportDocument::a4(false));
        documento.addPage();
        QTimer::singleShot(0, this, [&] {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* vista = previa ? previa->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!vista)
                return;
            previa->printer()->setOutputFormat(QPrinter::PdfFormat);
            previa->printer()->setOutputFileName(ruta);
            vista->print();
            previa->accept();
        });
        const AppError error = errorOf([&] { ShowReportPreview(documento, QStringLiteral("Informe de prueba")); });
        QCOMPARE(error.number(), 482L);
        QCOMPARE(error.description(), motivo.contains(QStringLiteral("%1")) ? motivo.arg(ruta) : motivo);
    }

    // The preview opens wide enough for its whole toolbar, print button included, without the
    // overflow arrow, and fits a 1024 × 768 screen.
    void thePreviewShowsItsWholeToolbar()
    {
        ReportDocument documento(ReportDocument::a4(true));
        documento.addPage();
        QSize tamano;
        bool desbordado = true;
        bool imprimirVisible = false;
        QTimer::singleShot(0, this, [&] {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!previa)
                return;
            tamano = previa->frameGeometry().size();
            auto* barra = previa->findChild<QToolBar*>();
            auto* desborde = barra ? barra->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")) : nullptr;
            desbordado = !desborde || desborde->isVisible();
            for (QAction* accion : barra->actions()) {
                if (accion->text() == QStringLiteral("Imprimir"))
                    imprimirVisible = barra->widgetForAction(accion) && barra->widgetForAction(accion)->isVisible();
            }
            previa->reject();
        });
        ShowReportPreview(documento, QStringLiteral("Informe de prueba"));
        QVERIFY(!desbordado);
        QVERIFY(imprimirVisible);
        QVERIFY(tamano.width() <= 1024 && tamano.height() <= 768);
    }

    // Ctrl+P prints: with no printer the report goes whole to the PDF file the file dialog
    // gives, and the preview closes; a cancelled file dialog writes nothing and keeps it open.
    void ctrlPPrints()
    {
        ScopedScriptedUi dialogos;
        gstrRutaExportacion = m_carpetas.filePath(QStringLiteral("exportacion"));
        ReportDocument documento(ReportDocument::a4(false));
        for (int i = 0; i < 2; ++i)
            documento.addPage();
        const QString fichero = m_carpetas.filePath(QStringLiteral("exportacion/elegido.pdf"));
        QFile::remove(fichero);
        dialogos.files.queueAnswer(QString());
        dialogos.files.queueAnswer(m_carpetas.filePath(QStringLiteral("exportacion/elegido")));
        bool abiertaTrasCancelar = false;
        QTimer::singleShot(0, this, [&] {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!previa)
                return;
            // The machine's printers play no part: the report goes to a PDF file.
            previa->printer()->setOutputFormat(QPrinter::PdfFormat);
            previa->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(previa));
            QTest::keyClick(previa, Qt::Key_P, Qt::ControlModifier);
            abiertaTrasCancelar = previa->isVisible() && !QFile::exists(fichero);
            QTest::keyClick(previa, Qt::Key_P, Qt::ControlModifier);
            if (previa->isVisible())
                previa->reject();
        });
        ShowReportPreview(documento, QStringLiteral("Quelmar: Informe de Beneficiarios"));
        QVERIFY(abiertaTrasCancelar);
        QCOMPARE(dialogos.files.requests().size(), 2);
        QCOMPARE(dialogos.files.requests().first().fileName,
                 m_carpetas.filePath(QStringLiteral("exportacion/Quelmar Informe de Beneficiarios.pdf")));
        // The file dialog's question is the only one before a PDF file is replaced.
        QVERIFY(dialogos.files.requests().first().confirmOverwrite);
        QFile pdf(fichero);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().contains("/Type /Pages /Count 2 "));
    }

    // Every text that the file dialog, the print dialog with its options and the preview ask for
    // has its Spanish; a folder's type in the file list reads "Carpeta".
    void theStandardDialogsSpeakSpanish()
    {
        QDir(m_carpetas.path()).mkpath(QStringLiteral("lista/carpeta"));
        QFileDialog ficheros(nullptr, QStringLiteral("Guardar"), m_carpetas.filePath(QStringLiteral("lista")));
        ficheros.setOption(QFileDialog::DontUseNativeDialog);
        ficheros.setAcceptMode(QFileDialog::AcceptSave);
        ficheros.setViewMode(QFileDialog::Detail);
        ficheros.show();
        auto* lista = ficheros.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(lista);
        QTRY_VERIFY(lista->model()->rowCount(lista->rootIndex()) == 1);
        QTRY_COMPARE(lista->model()->index(0, 2, lista->rootIndex()).data().toString(), QStringLiteral("Carpeta"));

        QPrinter impresora;
        impresora.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog impresion(&impresora);
        impresion.show();
        for (QPushButton* boton : impresion.findChildren<QPushButton*>()) {
            if (boton->text().contains(QStringLiteral(">>")))
                boton->click();
        }
        QPrintPreviewDialog previa(&impresora);
        previa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&previa));

        QStringList faltan(m_sinTraducir.faltan.cbegin(), m_sinTraducir.faltan.cend());
        faltan.sort();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QStringLiteral("\n"))));
    }

private:
    TextosSinTraducir m_sinTraducir;
    QTemporaryDir m_carpetas;
};

QTEST_MAIN(TstPrevia)
#include "tst_previa.moc"
