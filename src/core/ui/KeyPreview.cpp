/*
 * Filters key presses application-wide and hands those landing in one window to its handler, whose
 * result decides whether the event stops there.
 */
#include "core/ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver != m_window && !m_window->isAncestorOf(receiver))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The same address alone proves little, as a later event may reuse it; the key and the step to
    // the parent must match too.
    const bool travelling = event == m_lastEvent && m_lastReceiver && key->key() == m_lastKey
                            && m_lastReceiver->parentWidget() == receiver;
    m_lastEvent = event;
    m_lastReceiver = receiver;
    m_lastKey = key->key();
    if (travelling)
        return false;
    return m_handler(key);
}
