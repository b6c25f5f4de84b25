/*
 * Catches an AppError that leaves an event handler and hands it to MostrarUnaVez, so that it does
 * not unwind into Qt's event loop.
 */
#include "core/ui/Aplicacion.h"

#include "core/ui/MostrarError.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

Aplicacion::Aplicacion(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

Aplicacion::~Aplicacion() = default;

bool Aplicacion::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& error) {
        // The event is dealt with: its error is told, once.
        const QString titulo = programTitle();
        // Error and title are captured by value, so the box can be shown after this catch block
        // has ended.
        MostrarUnaVez(error, [error, titulo] {
            MostrarFalloOTexto(error, titulo, error.description(), Msg::OkOnly | Msg::Exclamation);
        });
        return true;
    }
}
