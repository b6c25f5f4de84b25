// The valid account types file: read, or refused with the program's error; what it gives is a
// list of three-character types, each followed by "~".

#include "FuzzSupport.h"

#include "core/Globales.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/ScriptedMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::iniciar();
    gstrFicheroCuentasValidas = fuzz::escribir(QStringLiteral("cuentas_validas.ini"), fuzz::entrada(data, size));
    try {
        const QString tipos = COrdenantesCtrl::Rellenar_strcuentas();
        fuzz::exigir(tipos.size() % 4 == 0, "each type is three characters and a \"~\"");
        for (qsizetype i = 3; i < tipos.size(); i += 4)
            fuzz::exigir(tipos.at(i) == u'~', "each type is three characters and a \"~\"");
    } catch (const AppError&) {
    }
    fuzz::mensajes().clear();
    return 0;
}
