#pragma once

// Acts on a modal window once it is shown, from the event loop, as a user would: a run lets
// events through before it asks, so the window is looked for until it appears.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Calls `accion` with the first active modal window of kind T; the search belongs to `contexto`.
template <typename T>
void cuandoSeMuestre(QObject* contexto, const std::function<void(T*)>& accion)
{
    auto* reloj = new QTimer(contexto);
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, contexto, [reloj, accion] {
        if (auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget())) {
            reloj->stop();
            reloj->deleteLater();
            accion(ventana);
        }
    });
    reloj->start();
}
