// The template designer: a sample file and a template opened through its buttons. A template
// it loaded is written out as the designer writes it, loaded again, and gives the same lines.

#include "FuzzSupport.h"

#include "platform/ScriptedMessages.h"
#include "seqimport/FicheroDisenador.h"
#include "seqimport/frmCrearPlantilla.h"

#include <QPushButton>

namespace {

void abrir(frmCrearPlantilla& ventana, const char* boton, const QString& ruta)
{
    auto* b = ventana.findChild<QPushButton*>(QString::fromLatin1(boton));
    fuzz::exigir(b && b->isEnabled(), "the designer's open buttons are there and enabled");
    fuzz::responderDialogos(ruta);
    b->click();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::iniciar();
    static frmCrearPlantilla* ventana = [] {
        qputenv("QUELMAR_HOME", fuzz::ruta(QString()).toUtf8());
        return new frmCrearPlantilla;
    }();
    const QString fichero = fuzz::escribir(QStringLiteral("plantilla.sec"), fuzz::entrada(data, size));
    fuzz::mensajes().clear();
    abrir(*ventana, "cmdAbrirFichero", fichero);
    abrir(*ventana, "cmdAbrirPlantilla", fichero);
    if (fuzz::mensajes().shown().isEmpty()) {
        const QStringList lineas = ventana->RellenarFichero();
        const QString copia = fuzz::ruta(QStringLiteral("copia.sec"));
        EscribirLineasPlantilla(copia, lineas, QStringLiteral("fuzz"));
        abrir(*ventana, "cmdAbrirPlantilla", copia);
        fuzz::exigir(fuzz::mensajes().shown().isEmpty(), "a template the designer wrote opens without a message");
        fuzz::exigir(ventana->RellenarFichero() == lineas, "a template the designer wrote loads to the same lines");
    }
    fuzz::mensajes().clear();
    return 0;
}
