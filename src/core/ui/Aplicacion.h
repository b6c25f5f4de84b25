#pragma once

#include <QApplication>

// The program's application object. A run-time error (AppError) that escapes the handler of an
// event is shown to the user in a box with the program's title, through the installed Messages,
// and the program goes on: no error of the database ends it. It is a last resort, for failures the
// windows do not expect; they tell their own.
//
// One box for one error, never one per event, as every window tells an error it meets again and
// again (MostrarUnaVez): the same error escaping again before the user has pressed a key or a
// mouse button outside a box (a timer, the window's activation that closing the box brings) is not
// shown again; another error, of an event handled while the box is up, is shown after it closes.
// A change refused because the database file has another name or moved comes in the box every
// window shows that refusal in (MostrarRechazoDelFichero).
class Aplicacion : public QApplication
{
    Q_OBJECT

public:
    Aplicacion(int& argc, char** argv);
    ~Aplicacion() override;

    bool notify(QObject* receiver, QEvent* event) override;
};
