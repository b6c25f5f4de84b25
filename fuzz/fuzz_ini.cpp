// The INI files of the installation, as the program reads and writes them: reading never fails,
// and a value written is read back as written.

#include "FuzzSupport.h"

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fichero = fuzz::escribir(QStringLiteral("quelmar.ini"), fuzz::entrada(data, size));
    const QString seccion = QStringLiteral("Datos QMR");
    for (const QString& clave : {QStringLiteral("CRC"), QStringLiteral("Ruta BBDD"), QStringLiteral("crc divisas")})
        IniFile::read(fichero, seccion, clave, QStringLiteral("-"));
    IniFile::read(fichero, QStringLiteral("Configuracion"), QStringLiteral("Formato Fecha"), {}, 4);

    const QString valor = QStringLiteral("C:\\Quelmar\\Importación 1");
    fuzz::exigir(IniFile::write(fichero, seccion, QStringLiteral("CRC Paises"), valor), "the INI file can be written");
    fuzz::exigir(IniFile::read(fichero, seccion, QStringLiteral("crc paises")) == valor, "a value written is read back");
    return 0;
}
