// The registry store from outside: reading never fails, and what is written is read back.

#include "FuzzSupport.h"

#include "platform/Registry.h"

// Opens the input as a registry store and reads from it, then writes, reads back and deletes a key
// through a second object on the same path. The values that the input itself holds are not
// checked, only that reading them ends normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Registry registro(fuzz::escribir(QStringLiteral("registry.ini"), fuzz::entrada(data, size)));
    const QString clave = QStringLiteral("SOFTWARE\\QMR");
    registro.keyExists(clave);
    for (const QString& nombre : {QStringLiteral("PathINI"), QStringLiteral("PasswordBD"), QStringLiteral("Inactividad")})
        registro.value(clave, nombre);

    Registry escritura(registro.filePath());
    const QString nueva = QStringLiteral("Software\\QMR\\Prueba");
    const QString texto = QStringLiteral("C:\\Quelmar=ñ");
    fuzz::exigir(escritura.setValue(nueva, QStringLiteral("Ruta"), texto), "the store can be written");
    fuzz::exigir(escritura.setNumber(nueva, QStringLiteral("Minutos"), 15), "the store can be written");
    // Key and name are asked for in another letter case than they were written in, so this holds
    // the lookup to ignoring case as well.
    fuzz::exigir(escritura.value(QStringLiteral("SOFTWARE\\QMR\\PRUEBA"), QStringLiteral("ruta")) == QVariant(texto),
                 "a text written is read back");
    fuzz::exigir(escritura.value(nueva, QStringLiteral("Minutos")) == QVariant(quint32(15)), "a number written is read back");
    fuzz::exigir(escritura.deleteKey(nueva) && !escritura.keyExists(nueva), "a deleted key is gone");
    return 0;
}
