#include "core/ui/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <QXmlStreamReader>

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

// The Spanish comment of a MIME type ("documento de texto sencillo"), read from the type's own
// file in the shared MIME database, where Qt finds its comments too; empty when none is there.
QString comentarioEspanol(const QString& tipo)
{
    static QHash<QString, QString> leidos;
    const auto leido = leidos.constFind(tipo);
    if (leido != leidos.constEnd())
        return *leido;
    QString comentario;
    QFile fichero(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                         QStringLiteral("mime/") + tipo + QStringLiteral(".xml")));
    if (fichero.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&fichero);
        while (comentario.isEmpty() && !xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("comment")
                && xml.attributes().value(QLatin1String("http://www.w3.org/XML/1998/namespace"), QLatin1String("lang"))
                       == QLatin1String("es"))
                comentario = xml.readElementText();
        }
    }
    leidos.insert(tipo, comentario);
    return comentario;
}

// The file list of Qt's file dialog with a file's type, size and date in Spanish. Qt writes sizes
// and dates in the machine's locale and types in the program's, both English on a machine
// without a Spanish locale; changing either would change how the program writes its own amounts
// and dates.
class ListaFicherosEspanol : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* ficheros = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !ficheros)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex origen = mapToSource(index);
        const QLocale espanol(QLocale::Spanish, QLocale::Spain);
        switch (index.column()) {
        case ColumnaTamano:
            if (!ficheros->isDir(origen))
                return espanol.formattedDataSize(ficheros->size(origen));
            break;
        case ColumnaTipo:
            if (const QFileInfo info = ficheros->fileInfo(origen); info.isFile())
                return tipoDe(info);
            break;
        case ColumnaFecha:
            return espanol.toString(ficheros->lastModified(origen), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of Qt's file list.
    enum Columna { ColumnaTamano = 1, ColumnaTipo = 2, ColumnaFecha = 3 };

    // By path: the list asks at every paint, and the type may take a look into the file.
    QString tipoDe(const QFileInfo& info) const
    {
        const QString ruta = info.absoluteFilePath();
        auto tipo = m_tipos.constFind(ruta);
        if (tipo == m_tipos.constEnd()) {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
            QString texto = comentarioEspanol(mime.name());
            if (texto.isEmpty())
                texto = mime.comment().isEmpty() ? mime.name() : mime.comment();
            tipo = m_tipos.insert(ruta, texto);
        }
        return *tipo;
    }

    mutable QHash<QString, QString> m_tipos;
};

// Qt's own dialog, never the desktop's: only Qt's speaks Spanish on every machine.
QString elegir(const FileRequest& request, QFileDialog::FileMode modo, QFileDialog::AcceptMode aceptar)
{
    const QString inicio = modo == QFileDialog::Directory ? request.folder : startPath(request);
    QPointer<QFileDialog> dialogo = new QFileDialog(QApplication::activeWindow(), request.title, inicio,
                                                    modo == QFileDialog::Directory ? QString() : request.filter);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setOption(QFileDialog::ShowDirsOnly, modo == QFileDialog::Directory);
    dialogo->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialogo->setFileMode(modo);
    dialogo->setAcceptMode(aceptar);
    dialogo->setProxyModel(new ListaFicherosEspanol(dialogo));
    const bool elegido = dialogo->exec() == QDialog::Accepted;
    // The idle close-down may have closed the parent, and the dialog with it.
    if (!dialogo)
        return {};
    const QString ruta = elegido ? dialogo->selectedFiles().value(0) : QString();
    delete dialogo.data();
    return ruta;
}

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
    return elegir(request, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString QtFileChooser::askSaveFileName(const FileRequest& request)
{
    return elegir(request, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString QtFileChooser::askFolderName(const FileRequest& request)
{
    return elegir(request, QFileDialog::Directory, QFileDialog::AcceptOpen);
}
