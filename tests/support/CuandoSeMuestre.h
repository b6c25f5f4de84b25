#pragma once

// Acts on a modal window once it is shown, from the event loop, as a user would: a run lets
// events through before it asks, so the window is looked for until it appears.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Calls `accion` with the active modal windows of kind T as they are shown: the first one, or
// with `blnCadaVez` every one, once each, for as long as `contexto` lives. The search belongs to
// `contexto`.
template <typename T>
void alMostrarse(QObject* contexto, bool blnCadaVez, const std::function<void(T*)>& accion)
{
    auto* reloj = new QTimer(contexto);
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, contexto, [reloj, blnCadaVez, accion, vista = QPointer<T>()]() mutable {
        auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!ventana || ventana == vista)
            return;
        if (!blnCadaVez) {
            reloj->stop();
            reloj->deleteLater();
        }
        vista = ventana;
        accion(ventana);
    });
    reloj->start();
}

// Calls `accion` with the first active modal window of kind T; the search belongs to `contexto`.
template <typename T>
void cuandoSeMuestre(QObject* contexto, const std::function<void(T*)>& accion)
{
    alMostrarse<T>(contexto, false, accion);
}

// Calls `accion` with every active modal window of kind T shown while `contexto` lives: a run that
// asks again is answered again.
template <typename T>
void cadaVezQueSeMuestre(QObject* contexto, const std::function<void(T*)>& accion)
{
    alMostrarse<T>(contexto, true, accion);
}
