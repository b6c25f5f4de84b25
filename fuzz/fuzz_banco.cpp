// The import of a bank send file into the database, on the process's scratch database: any
// input ends in an import or in the program's error, with no transaction left open.

#include "FuzzSupport.h"

#include "bankfile_import/ImportacionBancoSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::rondaConFichero<EntornoImportacion>(QStringLiteral("envio.txt"), data, size, [](EntornoImportacion&, const QString& fichero) {
        FakeSinkBanco sink;
        CImportacionBanco motor(sink);
        motor.setIntervaloRefresco(1000000);
        try {
            motor.Importacion_global(fichero, QStringLiteral("ABC"));
        } catch (const AppError&) {
        }
    });
    return 0;
}
