// The template file (".sec") of the sequential import: read, or refused with the program's error;
// a template read is written, read and written again to the same bytes.

#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "seqimport/PlantillaSecuencial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fichero = fuzz::escribir(QStringLiteral("plantilla.sec"), fuzz::entrada(data, size));
    PlantillaSecuencial plantilla;
    try {
        plantilla = LeerPlantilla(fichero);
    } catch (const AppError&) {
        return 0;
    }
    const QString copia = fuzz::ruta(QStringLiteral("copia.sec"));
    GuardarPlantilla(copia, plantilla);
    const QByteArray escrita = BytesPlantilla(plantilla);
    PlantillaSecuencial releida;
    try {
        releida = LeerPlantilla(copia);
    } catch (const AppError&) {
        fuzz::exigir(false, "a template the program wrote can be read");
    }
    fuzz::exigir(BytesPlantilla(releida) == escrita, "a template written and read back is written to the same bytes");
    return 0;
}
