// Quelmar: prepares payments abroad and hands them to the bank as a send file.

#include "logon/Main.h"
#include "mainwindow/frmQMR.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtMessages.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Every way out of the program ends it explicitly (after closing and compacting the
    // database); hiding the logon window on the way to the main window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtMessages messages;
    Messages::install(&messages);
    QtFileChooser chooser;
    FileChooser::install(&chooser);
    frmQMR::InstalarEnLogon();

    QLockFile bloqueo(strRutaBloqueoInstancia());
    if (!Main(bloqueo))
        return 0;
    return QApplication::exec();
}
