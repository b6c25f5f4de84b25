// The options file (".opc") of the sequential import: read whatever it holds; the options read
// are written, read and written again to the same bytes.

#include "FuzzSupport.h"

#include "seqimport/PlantillaSecuencial.h"

namespace {

ValoresOpciones valores(const OpcionesSecuencial& opciones)
{
    ValoresOpciones v;
    for (int i = 0; i < kLineasOpciones; ++i)
        v[static_cast<size_t>(i)] = opciones[static_cast<size_t>(i)];
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const OpcionesSecuencial leidas = LeerFicheroOpciones(fuzz::escribir(QStringLiteral("plantilla.opc"), fuzz::entrada(data, size)));
    // A value holding "=" is read back from its last "=" on: the file has no way to keep it.
    for (const QString& valor : leidas)
        if (valor.contains(u'='))
            return 0;
    const QString copia = fuzz::ruta(QStringLiteral("copia.opc"));
    const auto aGuardar = valores(leidas);
    GuardarOpciones(copia, aGuardar);
    const QByteArray escritas = BytesOpciones(aGuardar);
    fuzz::exigir(BytesOpciones(valores(LeerFicheroOpciones(copia))) == escritas,
                 "options written and read back are written to the same bytes");
    return 0;
}
