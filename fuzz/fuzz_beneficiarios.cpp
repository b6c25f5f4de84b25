// The beneficiaries-only import of a bank send file, on the process's scratch database.

#include "FuzzSupport.h"

#include "bankfile_import/ImportacionBancoSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::rondaConFichero<EntornoImportacion>(QStringLiteral("benef.txt"), data, size, [](EntornoImportacion&, const QString& fichero) {
        FakeSinkBanco sink;
        CImportacionBanco motor(sink);
        motor.setIntervaloRefresco(1000000);
        try {
            fuzz::exigir(!motor.Importacion_Benef(fichero), "the beneficiaries-only import answers false");
        } catch (const AppError&) {
        }
    });
    return 0;
}
