#pragma once

// Acts on a modal window once it is shown, from the event loop, as a user would: a run lets
// events through before it asks, so the window is looked for until it appears. Closes it each way
// a window is closed, by the user or by the program.

#include <QApplication>
#include <QCloseEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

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

// The user's own close box: the close that the window system delivers to the window, a
// spontaneous event. Closes by the program (close(), a quit) are not spontaneous.
inline void cerrarConLaCruz(QWidget* ventana)
{
    QCloseEvent cierre;
    QSpontaneKeyEvent::setSpontaneous(&cierre);
    QCoreApplication::sendEvent(ventana->windowHandle(), &cierre);
}

// Runs `accion` from the application's own event loop, as the program runs everything, so that
// QCoreApplication::quit() acts as it does there (it closes the windows, and ends the loops when
// every one closed); the loop ends once `accion` returns.
inline void enElBuclePrincipal(const std::function<void()>& accion)
{
    QTimer::singleShot(0, qApp, [&accion] {
        accion();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

// The ways a window is closed: Esc; the user's own close box (cerrarConLaCruz); close() called by
// the program; a quit of the application, as a session's end asks too, which acts as in the
// program only from its own event loop (enElBuclePrincipal).
enum class Cierre { Esc, Cruz, Programa, Salida };

inline void cerrar(QWidget* ventana, Cierre cierre)
{
    switch (cierre) {
    case Cierre::Esc: QTest::keyClick(ventana, Qt::Key_Escape); break;
    case Cierre::Cruz: cerrarConLaCruz(ventana); break;
    case Cierre::Programa: ventana->close(); break;
    case Cierre::Salida: QCoreApplication::quit(); break;
    }
}

Q_DECLARE_METATYPE(Cierre)

// The rows, in a Qt Test table of column "cierre", of the closes that leave a question without an
// answer: Esc, close() from the program, a quit.
inline void filasCierresSinRespuesta()
{
    QTest::addColumn<Cierre>("cierre");
    QTest::newRow("Esc") << Cierre::Esc;
    QTest::newRow("close() from the program") << Cierre::Programa;
    QTest::newRow("quit") << Cierre::Salida;
}
