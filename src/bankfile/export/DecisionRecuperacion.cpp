#include "bankfile/export/DecisionRecuperacion.h"

namespace {

using E = EstadoFichero;
using D = DesenlaceRecuperacion;

DecisionRecuperacion pendiente(MotivoPendiente motivo, bool anotar)
{
    DecisionRecuperacion d;
    d.motivo = motivo;
    d.anotarEnvioColocado = anotar;
    return d;
}

DecisionRecuperacion acabada(D desenlace, bool anotar)
{
    DecisionRecuperacion d;
    d.desenlace = desenlace;
    d.anotarEnvioColocado = anotar;
    d.olvidar = true;
    return d;
}

} // namespace

DecisionRecuperacion decidirRecuperacion(const ObservacionRecuperacion& o)
{
    const VistaFichero& envio = o.envio;
    const VistaFichero& historico = o.historico;
    // Seen in place now: recorded before any file is written, so that a recovery that dies
    // rebuilding the history copy never takes the send file for one that was never placed.
    const bool anotar = envio.estado == E::Colocado && !o.envioVistoColocado;

    // A file missing from a folder that is not the one it was written into (a disk not mounted,
    // a folder moved) may still exist there.
    if (historico.estado == E::Perdido && !historico.mismaCarpeta)
        return pendiente(MotivoPendiente::CarpetaHistorico, anotar);
    if (envio.estado == E::Perdido && !envio.mismaCarpeta)
        return pendiente(MotivoPendiente::CarpetaEnvio, anotar);

    const bool envioColocadoAlgunaVez = o.envioVistoColocado || envio.estado == E::Colocado;
    if (!envioColocadoAlgunaVez && historico.estado != E::Colocado) {
        // Neither file was ever placed: nothing of it can have been sent.
        if (envio.destinoOcupado)
            return pendiente(MotivoPendiente::OcupadoEnvio, anotar);
        if (historico.destinoOcupado)
            return pendiente(MotivoPendiente::OcupadoHistorico, anotar);
        if (envio.estado == E::Perdido && historico.estado == E::Perdido) {
            DecisionRecuperacion d;
            d.desenlace = D::InterrumpidaYDeshecha;
            d.deshacer = true;
            d.sigueExportacion = true;
            return d;
        }
        DecisionRecuperacion d = acabada(D::InterrumpidaYCompletada, anotar);
        d.reescribirHistorico = historico.estado == E::Perdido;
        d.reescribirEnvio = envio.estado == E::Perdido;
        d.colocarHistorico = true;
        d.colocarEnvio = true;
        return d;
    }

    if (!envioColocadoAlgunaVez) {
        // The history copy is in place; the send file goes after it.
        if (envio.estado == E::Temporal) {
            if (envio.destinoOcupado)
                return pendiente(MotivoPendiente::OcupadoEnvio, anotar);
            DecisionRecuperacion d = acabada(D::InterrumpidaYCompletada, anotar);
            d.colocarEnvio = true;
            return d;
        }
        // Gone from the very folder it was placed into, or changed there.
        return acabada(envio.destinoOcupado ? D::CambiadaTrasColocarse : D::RetiradaTrasColocarse, anotar);
    }

    // The send file was placed: it is never written or placed again. Only its history copy is
    // finished, when there is something to finish it from.
    D desenlace = D::HabiaTerminado;
    if (envio.estado != E::Colocado)
        desenlace = envio.estado == E::Perdido && envio.destinoOcupado ? D::CambiadaTrasColocarse : D::RetiradaTrasColocarse;
    const bool reescribir = historico.estado == E::Perdido && envio.estado == E::Colocado;
    const bool colocar = historico.estado == E::Temporal || reescribir;
    if (colocar && historico.destinoOcupado)
        return pendiente(MotivoPendiente::OcupadoHistorico, anotar);
    DecisionRecuperacion d = acabada(desenlace, anotar);
    d.reescribirHistorico = reescribir;
    d.colocarHistorico = colocar;
    return d;
}
