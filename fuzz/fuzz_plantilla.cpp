// The template file (".sec") of the sequential import: read, or refused with the program's error;
// a template read is written, read and written again to the same bytes.

#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "seqimport/PlantillaSecuencial.h"

namespace {

// Whether the file can hold the template's texts: its delimiters are not escaped, so a text that
// holds one, or starts a section, is read back as something else.
bool textoRepresentable(const QString& texto)
{
    static const QString kDelimitadores = QStringLiteral("=,@#/\\<>(|");
    for (const QChar c : texto)
        if (kDelimitadores.contains(c))
            return false;
    return !texto.startsWith(u'[');
}

bool representable(const PlantillaSecuencial& plantilla)
{
    for (qsizetype i = 0; i < plantilla.lineas.size(); ++i) {
        const LineaPlantilla& linea = plantilla.lineas.at(i);
        // A section header is not repeated for the next line of the same description: its
        // fields are read back into the first.
        if (i > 0 && !linea.campos.isEmpty() && plantilla.lineas.at(i - 1).strDescripcion == linea.strDescripcion)
            return false;
        for (const QString& texto : {linea.strDescripcion, linea.strValor, linea.strValor2})
            if (!textoRepresentable(texto))
                return false;
        for (const CampoPlantilla& campo : linea.campos) {
            // An entry is associated only when it holds a "."; a field description with one
            // would make a field without association read back as associated.
            if (!textoRepresentable(campo.strDescripcion) || campo.strDescripcion.contains(u'.') || !textoRepresentable(campo.strTipo))
                return false;
            if (!campo.strAsociacion.isEmpty() && (!campo.strAsociacion.contains(u'.') || campo.strAsociacion.contains(u',')))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fichero = fuzz::escribir(QStringLiteral("plantilla.sec"), fuzz::entrada(data, size));
    PlantillaSecuencial plantilla;
    try {
        plantilla = LeerPlantilla(fichero);
    } catch (const AppError&) {
        return 0;
    }
    if (!representable(plantilla))
        return 0;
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
