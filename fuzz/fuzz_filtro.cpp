// The character filter file: loading never fails, and filtering never changes a text's length.

#include "FuzzSupport.h"

#include "core/FiltroCaracteres.h"
#include "core/Globales.h"

// Loads the input as the character filter file and runs one fixed sample through it, whatever the
// load answered, since the length must hold with or without a filter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gstrFicheroFiltro = fuzz::escribir(QStringLiteral("filtro_caracteres.ini"), fuzz::entrada(data, size));
    FiltroCaracteres filtro;
    filtro.blnCargarFiltroCaracteres();
    static const QString muestra = [] {
        QString texto = QStringLiteral("PEÑA Ç € “x” ");
        // Together with the characters above, each code from 32 to 255 meets the filter.
        for (char16_t c = 32; c < 256; ++c)
            texto += QChar(c);
        return texto;
    }();
    QString texto = muestra;
    filtro.strFiltrarCaracteres(texto);
    fuzz::exigir(texto.size() == muestra.size(), "filtering keeps the length of the text");
    return 0;
}
