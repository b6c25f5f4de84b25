#include "core/ui/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
QString startPath(const FileRequest& request)
{
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

// The texts of Qt's standard dialogs that its Spanish catalogue does not hold: they came with Qt 6
// or moved to another context.
class TextosQtAnadidos : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        struct Texto
        {
            const char* contexto;
            const char* original;
            const char* espanol;
        };
        static const Texto textos[] = {
            {"QAbstractFileIconProvider", "Folder", "Carpeta"},
            {"QAbstractFileIconProvider", "Drive", "Unidad"},
            {"QAbstractFileIconProvider", "File", "Archivo"},
            {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
            {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
            {"QPrintSettingsOutput", "Pages", "Páginas"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
            {"QPrintSettingsOutput", "Off", "No"},
            {"QPrintSettingsOutput", "Long side binding", "Encuadernación por el lado largo"},
            {"QPrintSettingsOutput", "Short side binding", "Encuadernación por el lado corto"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
             "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Indique páginas o intervalos separados por comas; un intervalo son dos números unidos por un guion. "
             "Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
        };
        if (!context || !sourceText)
            return {};
        for (const Texto& texto : textos) {
            if (qstrcmp(context, texto.contexto) == 0 && qstrcmp(sourceText, texto.original) == 0)
                return QString::fromUtf8(texto.espanol);
        }
        return {};
    }
};

} // namespace

bool installQtTranslations()
{
    QCoreApplication::installTranslator(new TextosQtAnadidos(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

QString QtFileChooser::askOpenFileName(const FileRequest& request)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, startPath(request), request.filter);
}

QString QtFileChooser::askSaveFileName(const FileRequest& request)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, startPath(request), request.filter);
}

QString QtFileChooser::askFolderName(const FileRequest& request)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.folder);
}
