// Quelmar: prepares payments abroad and hands them to the bank as a send file.

#include "bankfile/export/FrmDetalleHistorico.h"
#include "bankfile/import/FrmElecRemImport.h"
#include "bankfile/import/FrmImportacion.h"
#include "logon/Main.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "seqimport/frmImportar.h"
#include "mainwindow/frmQMR.h"
#include "core/ui/Aplicacion.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtMessages.h"

#include <QLockFile>

int main(int argc, char* argv[])
{
    Aplicacion app(argc, argv);
    // Every way out of the program ends it explicitly (after closing and compacting the
    // database); hiding the logon window on the way to the main window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslations();

    QtMessages messages;
    Messages::install(&messages);
    QtFileChooser chooser;
    FileChooser::install(&chooser);
    frmQMR::InstalarEnLogon();
    // The windows that open one another across the layers meet here.
    frmQMR::setAbridorEditorOrdenes([](QWidget* parent, const PeticionEditorOrden& peticion) {
        if (peticion.IdOrden == 0)
            AbrirNuevaOrden(parent, peticion.IdRemesa);
        else
            AbrirModificarOrden(parent, peticion.IdRemesa, peticion.IdOrden);
    });
    FrmImportacion::setAbridorVisor(MostrarVisorImportacion);
    setElectorRemesa(strElegirRemesaExistente);

    QLockFile bloqueo(strRutaBloqueoInstancia());
    if (!Main(bloqueo))
        return 0;
    return QApplication::exec();
}
