// The payment viewer's reading of a send file (which only looks currencies up).

#include "FuzzSupport.h"

#include "bankfile/export/CPreviewBanco.h"
#include "bankfile_import/ImportacionBancoSupport.h"

// Reads the input as a send file through the payment viewer, inside a database round, and checks
// that the rows agree with the batches shown.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::rondaConFichero<EntornoImportacion>(QStringLiteral("historico.txt"), data, size, [](EntornoImportacion&, const QString& fichero) {
        CPreviewBanco preview;
        ContenidoPreview contenido;
        try {
            fuzz::exigir(preview.Importacion_global(fichero, contenido), "a file that exists is shown");
        } catch (const AppError&) {
            return;
        }
        // Reached only after a reading that ended without AppError; a row whose Remesa is empty
        // belongs to no batch and passes.
        for (const FilaPreview& fila : contenido.filas)
            fuzz::exigir(fila.Remesa.isEmpty() || contenido.nodos.contains(fila.Remesa), "each order is listed under a batch shown");
    });
    return 0;
}
