#pragma once

#include "core/ui/ControlesFwd.h"

#include <QObject>

// The space bar does not press the command buttons of a window: installed on a window, it drops
// the space key aimed at any of its push buttons (present when it is installed). It lives as a
// child of the window.
class SinEspacio : public QObject
{
    Q_OBJECT

public:
    static void instalar(QWidget* ventana);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SinEspacio(QObject* parent);
};
