#include "platform/FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
FileChooser* g_chooser = nullptr;

QString startPath(const FileRequest& request)
{
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}
} // namespace

bool installQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

FileChooser& FileChooser::current()
{
    if (!g_chooser)
        qFatal("No FileChooser object installed");
    return *g_chooser;
}

void FileChooser::install(FileChooser* chooser)
{
    g_chooser = chooser;
}

QString QtFileChooser::openFileName(const FileRequest& request)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, startPath(request), request.filter);
}

QString QtFileChooser::saveFileName(const FileRequest& request)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, startPath(request), request.filter);
}

QString QtFileChooser::folderName(const FileRequest& request)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.folder);
}

QString ScriptedFileChooser::answer(const FileRequest& request)
{
    m_requests.append(request);
    if (m_answers.empty()) {
        m_unanswered = true;
        return {};
    }
    QString path = m_answers.front();
    m_answers.pop_front();
    return path;
}
