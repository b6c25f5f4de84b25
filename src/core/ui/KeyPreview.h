#pragma once

#include "core/ui/ControlesFwd.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Lets a window see every key pressed in it before its controls do (a window with key preview).
// The handler runs once per key press aimed at the window or any of its controls, and gives true
// to consume the key (the control never sees it). It lives as a child of the window.
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(QKeyEvent*)>;

    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
    // The event and widget last handled: a key that a control ignores travels on to its parents
    // as the same event, and must not run the handler again.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    int m_lastKey = 0;
};
