#include "core/ui/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {
QString startPath(const FileRequest& request)
{
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}
} // namespace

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
