/*
 * Swallows the space key for a window's push buttons through one shared event filter, leaving
 * other keys and events alone.
 */
#include "core/ui/SinEspacio.h"

#include <QKeyEvent>
#include <QPushButton>

SinEspacio::SinEspacio(QObject* parent)
    : QObject(parent)
{
}

void SinEspacio::instalar(QWidget* ventana)
{
    auto* filtro = new SinEspacio(ventana);
    for (QPushButton* boton : ventana->findChildren<QPushButton*>())
        boton->installEventFilter(filtro);
}

bool SinEspacio::eventFilter(QObject* watched, QEvent* event)
{
    // The release is dropped too, because a Qt button clicks when space is released.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Space)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
