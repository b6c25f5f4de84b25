#include "platform/FileChooser.h"

namespace {
FileChooser* g_chooser = nullptr;
} // namespace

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
