// The imports of the bank's catalogue files on the process's scratch database. The first byte
// of an input chooses the import ("D" currencies, "P" countries, "O" offices, "F" favourites,
// "U" users; any other by its value), the rest is the file.

#include "FuzzSupport.h"

#include "imports/ImportacionTestSupport.h"

#include <cstring>

namespace {

struct Entorno
{
    Entorno()
    {
        ResetGlobales();
        instalacion = std::make_unique<Instalacion>();
        bd = std::make_unique<TestDatabase>();
        fuzz::exigir(sink.filtro.blnCargarFiltroCaracteres(), "the delivered character filter loads");
    }
    std::unique_ptr<Instalacion> instalacion;
    std::unique_ptr<TestDatabase> bd;
    FakeSink sink;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Entorno* entorno = &fuzz::entorno<Entorno>();
    static const char kImportaciones[] = "DPOFU";
    const void* hallada = std::memchr(kImportaciones, data[0], 5);
    const char* elegida = hallada ? static_cast<const char*>(hallada) : kImportaciones + data[0] % 5;
    const QString fichero = entorno->instalacion->escribir(QStringLiteral("catalogo.ini"), fuzz::entrada(data + 1, size - 1));
    fuzz::RondaBaseDeDatos ronda(entorno->bd->db());
    entorno->sink.incidencias.clear();
    entorno->sink.avisos.clear();
    CImportacionOrdenantes importacion(entorno->sink);
    try {
        switch (*elegida) {
        case 'D': importacion.Importacion_Divisas(fichero); break;
        case 'P': importacion.Importacion_Paises(fichero); break;
        case 'O': importacion.Importacion_OficinasHV(fichero); break;
        case 'F': importacion.Importacion_Favoritos(fichero); break;
        default: importacion.Importacion(fichero); break;
        }
    } catch (const AppError&) {
    }
    return 0;
}
