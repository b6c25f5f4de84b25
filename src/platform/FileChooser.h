#pragma once

#include <QString>
#include <QStringList>
#include <deque>

// File dialogs. Windows ask the installed FileChooser; the program installs one over
// QFileDialog, tests a ScriptedFileChooser. Every call gives the chosen path, or an empty text
// when the user cancelled.
struct FileRequest
{
    QString title;
    QString filter;    // "Ficheros INI (*.ini);;Todos (*.*)"
    QString fileName;  // proposed name or full path
    QString folder;    // initial folder
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    virtual QString folderName(const FileRequest& request) = 0;

    // The installed object (not owned); none installed is a programming error and aborts.
    static FileChooser& current();
    static void install(FileChooser* chooser);
};

// For tests: answers from a queue (an empty text = Cancel) and records every request.
class ScriptedFileChooser : public FileChooser
{
public:
    QString openFileName(const FileRequest& request) override { return answer(request); }
    QString saveFileName(const FileRequest& request) override { return answer(request); }
    QString folderName(const FileRequest& request) override { return answer(request); }

    void queueAnswer(const QString& path) { m_answers.push_back(path); }
    const QList<FileRequest>& requests() const { return m_requests; }
    bool hasUnanswered() const { return m_unanswered; }

private:
    QString answer(const FileRequest& request);

    std::deque<QString> m_answers;
    QList<FileRequest> m_requests;
    bool m_unanswered = false;
};
