#include "bankfile/export/DecisionRecuperacion.h"

namespace {

using E = EstadoFichero;
using D = DesenlaceRecuperacion;

DecisionRecuperacion pendiente(MotivoPendiente motivo)
{
    DecisionRecuperacion d;
    d.motivo = motivo;
    return d;
}

DecisionRecuperacion acabada(D desenlace)
{
    DecisionRecuperacion d;
    d.desenlace = desenlace;
    d.olvidar = true;
    return d;
}

// Another file stands where the file goes, and its name is the user's own: it cannot be placed.
bool sinNombreLibre(const VistaFichero& f)
{
    return f.destinoOcupado && !f.nombreAutomatico;
}

// The table without the work that every row shares.
DecisionRecuperacion decidir(const ObservacionRecuperacion& o)
{
    const VistaFichero& envio = o.envio;
    const VistaFichero& historico = o.historico;

    // A file missing from a folder that is not the one it was written into (a disk not mounted,
    // a folder moved) may still exist there.
    if (historico.estado == E::Perdido && !historico.mismaCarpeta)
        return pendiente(MotivoPendiente::CarpetaHistorico);
    if (envio.estado == E::Perdido && !envio.mismaCarpeta)
        return pendiente(MotivoPendiente::CarpetaEnvio);

    const bool envioColocadoAlgunaVez = o.envioVistoColocado || envio.estado == E::Colocado;
    // Once the send file was being linked at its target it may have been placed and sent, even
    // while its temporary name still holds it (a death before that name was removed): it is
    // never placed, written or undone again. Gone from both names, it was placed, as the rows
    // below take it; a history copy still temporary says nothing against that.
    if (o.enlaceEnvioIniciado && !envioColocadoAlgunaVez
        && (envio.estado == E::Temporal || historico.estado == E::Temporal))
        return pendiente(MotivoPendiente::QuizaColocado);
    const bool iniciada = o.colocacionIniciada || o.enlaceEnvioIniciado;

    if (!envioColocadoAlgunaVez && historico.estado != E::Colocado) {
        if (!iniciada || historico.estado == E::Temporal) {
            // Nothing of it was placed: a file at a target is another's, and a file lost is a
            // temporary one. Without both, or with a target taken, it is undone.
            if ((envio.estado == E::Perdido && historico.estado == E::Perdido) || envio.destinoOcupado
                || historico.destinoOcupado) {
                DecisionRecuperacion d;
                d.desenlace = D::InterrumpidaYDeshecha;
                d.deshacer = true;
                d.sigueExportacion = true;
                return d;
            }
        } else if (envio.estado == E::Perdido) {
            // The history copy may have been placed and lost since, and the send file placed
            // after it and sent.
            return pendiente(MotivoPendiente::QuizaEnviado);
        }
        // The send file was never placed: the send file or its copy is still under its temporary name.
        if (sinNombreLibre(envio))
            return pendiente(MotivoPendiente::OcupadoEnvio);
        if (sinNombreLibre(historico))
            return pendiente(MotivoPendiente::OcupadoHistorico);
        DecisionRecuperacion d = acabada(D::InterrumpidaYCompletada);
        d.reescribirHistorico = historico.estado == E::Perdido;
        d.reescribirEnvio = envio.estado == E::Perdido;
        d.renombrarHistorico = historico.destinoOcupado;
        d.renombrarEnvio = envio.destinoOcupado;
        d.colocarHistorico = true;
        d.colocarEnvio = true;
        return d;
    }

    if (!envioColocadoAlgunaVez) {
        // The history copy is in place; the send file goes after it.
        if (envio.estado == E::Temporal) {
            if (sinNombreLibre(envio))
                return pendiente(MotivoPendiente::OcupadoEnvio);
            DecisionRecuperacion d = acabada(D::InterrumpidaYCompletada);
            d.renombrarEnvio = envio.destinoOcupado;
            d.colocarEnvio = true;
            return d;
        }
        // Gone from the very folder it was placed into, or changed there.
        return acabada(envio.destinoOcupado ? D::CambiadaTrasColocarse : D::RetiradaTrasColocarse);
    }

    // The send file was placed: it is never written or placed again. Only its history copy is
    // finished, when there is something to finish it from.
    D desenlace = D::HabiaTerminado;
    if (envio.estado != E::Colocado)
        desenlace = envio.estado == E::Perdido && envio.destinoOcupado ? D::CambiadaTrasColocarse : D::RetiradaTrasColocarse;
    const bool reescribir = historico.estado == E::Perdido && envio.estado == E::Colocado;
    const bool colocar = historico.estado == E::Temporal || reescribir;
    if (colocar && sinNombreLibre(historico))
        return pendiente(MotivoPendiente::OcupadoHistorico);
    DecisionRecuperacion d = acabada(desenlace);
    d.reescribirHistorico = reescribir;
    d.renombrarHistorico = colocar && historico.destinoOcupado;
    d.colocarHistorico = colocar;
    return d;
}

} // namespace

DecisionRecuperacion decidirRecuperacion(const ObservacionRecuperacion& o)
{
    DecisionRecuperacion d = decidir(o);
    // Seen in place now: recorded before any file is written, so that a recovery that dies
    // rebuilding the history copy never takes the send file for one that was never placed.
    d.anotarEnvioColocado = o.envio.estado == E::Colocado && !o.envioVistoColocado;
    // A file in place under a second name, its temporary one, would be sent twice by a bank
    // client that sends every file of its folder: that name goes however the rest ends.
    d.quitarSegundoNombreEnvio = o.envio.estado == E::Colocado && o.envio.segundoNombre;
    d.quitarSegundoNombreHistorico = o.historico.estado == E::Colocado && o.historico.segundoNombre;
    return d;
}
