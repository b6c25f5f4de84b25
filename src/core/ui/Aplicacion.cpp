#include "core/ui/Aplicacion.h"

#include "core/ui/MostrarError.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QScopedValueRollback>

namespace {

// The user acting: what may bring the same error back as a new one.
bool blnEntradaDelUsuario(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

Aplicacion::Aplicacion(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

Aplicacion::~Aplicacion() = default;

bool Aplicacion::notify(QObject* receiver, QEvent* event)
{
    if (!m_mostrando && blnEntradaDelUsuario(event))
        m_ultimoError.clear();
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& error) {
        // The event is dealt with: its error is told, once.
        const QString texto = QString::number(error.number()) + u' ' + error.source() + u' ' + error.description();
        if (m_mostrando || texto == m_ultimoError)
            return true;
        m_ultimoError = texto;
        const QScopedValueRollback<bool> mostrando(m_mostrando, true);
        MostrarFalloOTexto(error, programTitle(), error.description(), Msg::OkOnly | Msg::Exclamation);
        return true;
    }
}
