/*
 * Keeps the installed chooser, recognizes wildcard names and plays back the test answers in order.
 */
#include "platform/FileChooser.h"

#include <algorithm>

namespace {
FileChooser* g_chooser = nullptr;
} // namespace

FileChooser& FileChooser::current()
{
    if (!g_chooser)
        qFatal("No FileChooser object installed");
    return *g_chooser;
}

bool FileChooser::isPattern(const QString& path)
{
    // "/" and "\" both end a folder, as in every path the program splits.
    const qsizetype start = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const QStringView name = QStringView(path).mid(start);
    return name.contains(u'*') || name.contains(u'?');
}

void FileChooser::install(FileChooser* chooser)
{
    g_chooser = chooser;
}

QString ScriptedFileChooser::answer(const FileRequest& request)
{
    m_requests.append(request);
    if (m_answers.empty()) {
        // An empty queue answers as Cancel, and the flag lets a test notice it.
        m_unanswered = true;
        return {};
    }
    QString path = m_answers.front();
    m_answers.pop_front();
    return path;
}
