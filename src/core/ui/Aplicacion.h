#pragma once

#include <QApplication>

// The program's application object. A run-time error (AppError) that escapes the handler of an
// event (a click, a timer, a refresh that finds no open database) is shown to the user in a box
// with the program's title, through the installed Messages, and the program goes on: no error of
// the database ends it.
class Aplicacion : public QApplication
{
    Q_OBJECT

public:
    Aplicacion(int& argc, char** argv);
    ~Aplicacion() override;

    bool notify(QObject* receiver, QEvent* event) override;
};
