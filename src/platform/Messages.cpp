/*
 * Holds the one pointer through which MsgBox reaches whichever Messages object was installed last.
 */
#include "platform/Messages.h"

#include <QtGlobal>

namespace {
Messages* g_messages = nullptr;
}

Messages& Messages::current()
{
    if (!g_messages)
        qFatal("No Messages object installed");
    return *g_messages;
}

void Messages::install(Messages* messages)
{
    // Passing null uninstalls, so the next current() aborts.
    g_messages = messages;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return Messages::current().show(text, style, title.isEmpty() ? programTitle() : title);
}
