#pragma once

// What the recovery of a send file left pending does, decided from what it observed of its two
// files, in one table (decidirRecuperacion). The export records that it begins to place the
// files, then puts the history copy in place before the send file: before placing began, or
// while the history copy is still under its temporary name, nothing of it was placed and nothing
// can have been sent. Once placing began, a send file missing from its folder may have been
// placed and sent, and the entry is never undone; once the send file has been seen in place, it
// is never written again. A file whose automatic name another file took meanwhile takes the next
// free one, as the export would have; the user's own name is never given up.

// Where one of the two files stands: its temporary file holds its bytes, its target holds them,
// or neither does.
enum class EstadoFichero { Temporal, Colocado, Perdido };

struct VistaFichero
{
    EstadoFichero estado = EstadoFichero::Perdido;
    bool mismaCarpeta = true;     // its folder is the very folder the export wrote into
    bool destinoOcupado = false;  // another file stands at its target (it is not Colocado)
    // Colocado, and its temporary name still holds it too: a placement by link that died before
    // it removed that name.
    bool segundoNombre = false;
    // Its name is automatic, and its mark says how it is numbered: when another file stands at
    // its target, it gives way to the next free name. The user's own name never does.
    bool nombreAutomatico = false;
};

struct ObservacionRecuperacion
{
    VistaFichero envio;
    VistaFichero historico;
    bool envioVistoColocado = false;  // an earlier recovery found the send file in place
    bool colocacionIniciada = false;  // the export had begun to place the files
    // The send file was being linked at its target, its temporary name to be removed after (a
    // file system that cannot rename without replacing): it may have been placed, and its target
    // taken away since, though its temporary name still holds it.
    bool enlaceEnvioIniciado = false;
};

// How a send file left pending ended, named by what happened to it.
enum class DesenlaceRecuperacion {
    InterrumpidaYCompletada,  // interrupted after its record; both files are in place now
    HabiaTerminado,           // the send file was in place already; only its history copy or mark was left
    RetiradaTrasColocarse,    // placed, then taken away (sent, most likely): not written again
    CambiadaTrasColocarse,    // placed, then changed or replaced in its folder: not written again
    InterrumpidaYDeshecha,    // interrupted before any of its files was placed: undone
    Pendiente,                // nothing can be established or done: it stays pending
};

// Why a send file stays pending.
enum class MotivoPendiente {
    Ninguno,
    CarpetaEnvio,       // the send file is missing from a folder that is not the one it was written into
    CarpetaHistorico,   // the same, for the history copy
    OcupadoEnvio,       // another file stands where the send file goes
    OcupadoHistorico,   // another file stands where the history copy goes
    QuizaEnviado,       // both files are missing once placing had begun: the send file may have been sent
    QuizaColocado,      // the send file is not at its target though it was being linked there: it may have been sent
};

// The work that settles it, in this order.
struct DecisionRecuperacion
{
    DesenlaceRecuperacion desenlace = DesenlaceRecuperacion::Pendiente;
    MotivoPendiente motivo = MotivoPendiente::Ninguno;
    bool anotarEnvioColocado = false;  // recorded first: the send file was found in place
    // The temporary name of a file in place goes (its target keeps the file), pending or not.
    bool quitarSegundoNombreEnvio = false;
    bool quitarSegundoNombreHistorico = false;
    bool deshacer = false;             // the history entry, its links and the issue dates are undone
    bool reescribirHistorico = false;  // the history copy's temporary file is written again from the send file
    bool reescribirEnvio = false;      // the send file's temporary file is written again from the history copy
    // Another file took its automatic name: it takes the next free one, recorded before it is placed.
    bool renombrarHistorico = false;
    bool renombrarEnvio = false;
    bool colocarHistorico = false;
    bool colocarEnvio = false;
    bool olvidar = false;              // the mark is cleared at the end
    // A Generar whose recovery ended so goes on to write the batches it was asked for; after
    // any other ending it writes nothing: the batches may be in that send file.
    bool sigueExportacion = false;

    bool operator==(const DecisionRecuperacion&) const = default;
};

DecisionRecuperacion decidirRecuperacion(const ObservacionRecuperacion& observado);
