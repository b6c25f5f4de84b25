#pragma once

#include <QString>
#include <QStringList>
#include <deque>

// File dialogs. Windows ask the installed FileChooser; the program installs one over
// QFileDialog, tests a ScriptedFileChooser. Every call gives the chosen path, or an empty text
// when the user cancelled. A file name whose last part holds a wildcard ("*", "?") names no file
// but the dialog's pattern (Enter on the proposed "*.sec" returns it, joined to the folder):
// it counts as cancelled, so no file of that name is ever opened or written. A chosen folder is
// given as it is.
struct FileRequest
{
    QString title;
    QString filter;    // "Ficheros INI (*.ini);;Todos (*.*)"
    QString fileName;  // proposed name or full path
    QString folder;    // initial folder
    // A save dialog asks before it names an existing file; false for a caller that asks itself,
    // so that the user is asked once.
    bool confirmOverwrite = true;
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    QString openFileName(const FileRequest& request) { return fileNameOnly(askOpenFileName(request)); }
    QString saveFileName(const FileRequest& request) { return fileNameOnly(askSaveFileName(request)); }
    QString folderName(const FileRequest& request) { return askFolderName(request); }

    // The installed object (not owned); none installed is a programming error and aborts.
    static FileChooser& current();
    static void install(FileChooser* chooser);

protected:
    virtual QString askOpenFileName(const FileRequest& request) = 0;
    virtual QString askSaveFileName(const FileRequest& request) = 0;
    virtual QString askFolderName(const FileRequest& request) = 0;

private:
    // True when the last part of the path holds "*" or "?".
    static bool isPattern(const QString& path);
    static QString fileNameOnly(const QString& path) { return isPattern(path) ? QString() : path; }
};

// For tests: answers from a queue (an empty text = Cancel) and records every request.
class ScriptedFileChooser : public FileChooser
{
public:
    void queueAnswer(const QString& path) { m_answers.push_back(path); }
    const QList<FileRequest>& requests() const { return m_requests; }
    bool hasUnanswered() const { return m_unanswered; }

protected:
    QString askOpenFileName(const FileRequest& request) override { return answer(request); }
    QString askSaveFileName(const FileRequest& request) override { return answer(request); }
    QString askFolderName(const FileRequest& request) override { return answer(request); }

private:
    QString answer(const FileRequest& request);

    std::deque<QString> m_answers;
    QList<FileRequest> m_requests;
    bool m_unanswered = false;
};
