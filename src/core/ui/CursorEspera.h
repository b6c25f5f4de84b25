#pragma once

#include <QGuiApplication>

// The hourglass pointer over the whole program for the life of the object; the normal pointer
// comes back when it ends, on the error path too.
class CursorEspera
{
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};
