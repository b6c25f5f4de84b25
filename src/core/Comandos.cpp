/*
 * Keeps the commands in a function-local static map, built on first use, so registering works
 * however early it is called.
 */
#include "core/Comandos.h"

#include <QHash>

namespace {

QHash<QString, Comando>& comandos()
{
    static QHash<QString, Comando> registrados;
    return registrados;
}

} // namespace

void RegistrarComando(const QString& strNombre, Comando comando)
{
    // An empty function is never stored, because calling one throws std::bad_function_call; a name
    // found in the map can therefore be run.
    if (comando)
        comandos().insert(strNombre, std::move(comando));
    else
        comandos().remove(strNombre);
}

bool blnComandoRegistrado(const QString& strNombre)
{
    return comandos().contains(strNombre);
}

bool EjecutarComandoRegistrado(const QString& strNombre, VentanaPrincipal& ventana)
{
    const auto comando = comandos().constFind(strNombre);
    if (comando == comandos().constEnd())
        return false;
    // A copy: the command may register or remove commands while it runs.
    const Comando copia = *comando;
    copia(ventana);
    return true;
}
