// The recovery's whole decision, row by row: what it observed of a pending send file's two files
// and what it does about them.

#include "bankfile/export/DecisionRecuperacion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using E = EstadoFichero;
using D = DesenlaceRecuperacion;
using M = MotivoPendiente;

// A file as it is seen: where its bytes are, "fuera" when its folder is not the one written
// into, "ocupado" when another file stands at its target, "dosNombres" when a file in place is
// under its temporary name too. Its name is the user's own, or one a mark from before did not
// record; "automatico" gives one that gives way to the next free name.
VistaFichero temporal(bool ocupado = false)
{
    return {E::Temporal, true, ocupado, false};
}
VistaFichero colocado(bool dosNombres = false)
{
    return {E::Colocado, true, false, dosNombres};
}
VistaFichero perdido(bool ocupado = false)
{
    return {E::Perdido, true, ocupado, false};
}
VistaFichero perdidoFuera()
{
    return {E::Perdido, false, false, false};
}
VistaFichero automatico(VistaFichero vista)
{
    vista.nombreAutomatico = true;
    return vista;
}

// The work of a decision, in a few letters: A anotar, n/N quitar el segundo nombre del envío/del
// histórico, X deshacer, h/e reescribir historico/envio, R/r dar otro nombre al histórico/al
// envío, H/E colocar historico/envio, O olvidar, S sigue la exportación.
std::string trabajo(const DecisionRecuperacion& d)
{
    std::string t;
    for (const auto& [hecho, letra] :
         {std::pair{d.anotarEnvioColocado, 'A'}, {d.quitarSegundoNombreEnvio, 'n'}, {d.quitarSegundoNombreHistorico, 'N'},
          {d.deshacer, 'X'}, {d.reescribirHistorico, 'h'}, {d.reescribirEnvio, 'e'}, {d.renombrarHistorico, 'R'},
          {d.renombrarEnvio, 'r'}, {d.colocarHistorico, 'H'}, {d.colocarEnvio, 'E'}, {d.olvidar, 'O'},
          {d.sigueExportacion, 'S'}})
        if (hecho)
            t += letra;
    return t;
}

// How far the export had gone in placing the files when it stopped: not begun, begun, or linking
// the send file at its target (where the file system cannot rename without replacing).
enum Colocacion { SinEmpezar, Empezada, EnlazandoEnvio };

struct Fila
{
    const char* caso;
    VistaFichero envio;
    VistaFichero historico;
    bool vistoColocado;
    Colocacion colocacion;
    D desenlace;
    M motivo;
    const char* trabajo;
};

class TablaRecuperacion : public ::testing::TestWithParam<Fila>
{
};

TEST_P(TablaRecuperacion, DecidesWhatItsRowSays)
{
    const Fila& f = GetParam();
    const DecisionRecuperacion d = decidirRecuperacion(
        {f.envio, f.historico, f.vistoColocado, f.colocacion != SinEmpezar, f.colocacion == EnlazandoEnvio});
    EXPECT_EQ(d.desenlace, f.desenlace);
    EXPECT_EQ(d.motivo, f.motivo);
    EXPECT_EQ(trabajo(d), std::string(f.trabajo));
}

// Every row a pending send file can show. The export records that placing begins, then places
// the history copy, then the send file; a send file once seen in place (vistoColocado) may have
// been sent.
INSTANTIATE_TEST_SUITE_P(
    Filas, TablaRecuperacion,
    ::testing::Values(
        // Interrupted before placing began: nothing of it was ever placed.
        Fila{"BothTemporary", temporal(), temporal(), false, SinEmpezar, D::InterrumpidaYCompletada, M::Ninguno, "HEO"},
        Fila{"SendTemporaryCopyLost", temporal(), perdido(), false, SinEmpezar, D::InterrumpidaYCompletada, M::Ninguno, "hHEO"},
        Fila{"CopyTemporarySendLost", perdido(), temporal(), false, SinEmpezar, D::InterrumpidaYCompletada, M::Ninguno, "eHEO"},
        Fila{"BothLost", perdido(), perdido(), false, SinEmpezar, D::InterrumpidaYDeshecha, M::Ninguno, "XS"},
        Fila{"BothLostAnotherFileAtTheSendName", perdido(true), perdido(), false, SinEmpezar, D::InterrumpidaYDeshecha,
             M::Ninguno, "XS"},
        Fila{"BothLostAnotherFileAtTheCopyName", perdido(), perdido(true), false, SinEmpezar, D::InterrumpidaYDeshecha,
             M::Ninguno, "XS"},
        Fila{"AnotherFileAtTheSendName", temporal(true), temporal(), false, SinEmpezar, D::InterrumpidaYDeshecha, M::Ninguno,
             "XS"},
        Fila{"AnotherFileAtTheCopyName", temporal(), temporal(true), false, SinEmpezar, D::InterrumpidaYDeshecha, M::Ninguno,
             "XS"},
        Fila{"CopyLostFromAFolderAway", temporal(), perdidoFuera(), false, SinEmpezar, D::Pendiente, M::CarpetaHistorico, ""},
        Fila{"SendLostFromAFolderAway", perdidoFuera(), temporal(), false, SinEmpezar, D::Pendiente, M::CarpetaEnvio, ""},
        Fila{"BothLostFromFoldersAway", perdidoFuera(), perdidoFuera(), false, SinEmpezar, D::Pendiente, M::CarpetaHistorico,
             ""},
        // Placing began while the history copy, which goes first, is still temporary: nothing placed.
        Fila{"BegunBothTemporary", temporal(), temporal(), false, Empezada, D::InterrumpidaYCompletada, M::Ninguno, "HEO"},
        Fila{"BegunCopyTemporarySendLost", perdido(), temporal(), false, Empezada, D::InterrumpidaYCompletada, M::Ninguno,
             "eHEO"},
        Fila{"BegunAnotherFileAtTheSendName", temporal(true), temporal(), false, Empezada, D::InterrumpidaYDeshecha,
             M::Ninguno, "XS"},
        // Placing began and the history copy is gone: it may have been placed, and the send file after it.
        Fila{"BegunBothLost", perdido(), perdido(), false, Empezada, D::Pendiente, M::QuizaEnviado, ""},
        Fila{"BegunBothLostAnotherFileAtTheSendName", perdido(true), perdido(), false, Empezada, D::Pendiente,
             M::QuizaEnviado, ""},
        Fila{"BegunSendTemporaryCopyLost", temporal(), perdido(), false, Empezada, D::InterrumpidaYCompletada, M::Ninguno,
             "hHEO"},
        Fila{"BegunSendTemporaryCopyLostAnotherFileAtTheSendName", temporal(true), perdido(), false, Empezada, D::Pendiente,
             M::OcupadoEnvio, ""},
        Fila{"BegunSendTemporaryAnotherFileAtTheCopyName", temporal(), perdido(true), false, Empezada, D::Pendiente,
             M::OcupadoHistorico, ""},
        // The history copy placed: the send file was next.
        Fila{"CopyPlacedSendTemporary", temporal(), colocado(), false, Empezada, D::InterrumpidaYCompletada, M::Ninguno, "EO"},
        Fila{"CopyPlacedUnderTwoNamesSendTemporary", temporal(), colocado(true), false, Empezada, D::InterrumpidaYCompletada,
             M::Ninguno, "NEO"},
        Fila{"CopyPlacedAnotherFileAtTheSendName", temporal(true), colocado(), false, Empezada, D::Pendiente, M::OcupadoEnvio,
             ""},
        Fila{"CopyPlacedSendTakenAway", perdido(), colocado(), false, Empezada, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"CopyPlacedSendChangedInPlace", perdido(true), colocado(), false, Empezada, D::CambiadaTrasColocarse, M::Ninguno,
             "O"},
        Fila{"CopyPlacedSendFolderAway", perdidoFuera(), colocado(), false, Empezada, D::Pendiente, M::CarpetaEnvio, ""},
        // The send file in place: the generation had ended.
        Fila{"BothPlaced", colocado(), colocado(), false, Empezada, D::HabiaTerminado, M::Ninguno, "AO"},
        Fila{"BothPlacedUnderTwoNames", colocado(true), colocado(true), false, Empezada, D::HabiaTerminado, M::Ninguno, "AnNO"},
        Fila{"SendPlacedCopyTemporary", colocado(), temporal(), false, Empezada, D::HabiaTerminado, M::Ninguno, "AHO"},
        Fila{"SendPlacedCopyLost", colocado(), perdido(), false, Empezada, D::HabiaTerminado, M::Ninguno, "AhHO"},
        Fila{"SendPlacedAnotherFileAtTheCopyName", colocado(), perdido(true), false, Empezada, D::Pendiente,
             M::OcupadoHistorico, "A"},
        Fila{"SendPlacedCopyFolderAway", colocado(), perdidoFuera(), false, Empezada, D::Pendiente, M::CarpetaHistorico, "A"},
        Fila{"SendPlacedUnderTwoNamesCopyFolderAway", colocado(true), perdidoFuera(), false, Empezada, D::Pendiente,
             M::CarpetaHistorico, "An"},
        Fila{"SendPlacedAgainSeen", colocado(), colocado(), true, Empezada, D::HabiaTerminado, M::Ninguno, "O"},
        // Seen in place by an earlier recovery and gone since: never written again.
        Fila{"SeenPlacedThenTakenCopyTemporary", perdido(), temporal(), true, Empezada, D::RetiradaTrasColocarse, M::Ninguno,
             "HO"},
        Fila{"SeenPlacedThenTakenCopyPlaced", perdido(), colocado(), true, Empezada, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"SeenPlacedThenTakenCopyLost", perdido(), perdido(), true, Empezada, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"SeenPlacedThenChanged", perdido(true), temporal(), true, Empezada, D::CambiadaTrasColocarse, M::Ninguno, "HO"},
        Fila{"SeenPlacedFolderAway", perdidoFuera(), temporal(), true, Empezada, D::Pendiente, M::CarpetaEnvio, ""},
        Fila{"SeenPlacedAnotherFileAtTheCopyName", perdido(), temporal(true), true, Empezada, D::Pendiente,
             M::OcupadoHistorico, ""},
        // Another file took an automatic name: the file not yet placed takes the next free one.
        Fila{"CopyPlacedAnotherFileAtTheAutomaticSendName", automatico(temporal(true)), colocado(), false, Empezada,
             D::InterrumpidaYCompletada, M::Ninguno, "rEO"},
        Fila{"BegunCopyLostAnotherFileAtTheAutomaticSendName", automatico(temporal(true)), perdido(), false, Empezada,
             D::InterrumpidaYCompletada, M::Ninguno, "hrHEO"},
        Fila{"BegunCopyLostAnotherFileAtItsAutomaticName", temporal(), automatico(perdido(true)), false, Empezada,
             D::InterrumpidaYCompletada, M::Ninguno, "hRHEO"},
        Fila{"BegunCopyLostAnotherFileAtItsAndTheSendsName", automatico(temporal(true)), automatico(perdido(true)), false,
             Empezada, D::InterrumpidaYCompletada, M::Ninguno, "hRrHEO"},
        Fila{"SendPlacedAnotherFileAtTheAutomaticCopyName", colocado(), automatico(perdido(true)), false, Empezada,
             D::HabiaTerminado, M::Ninguno, "AhRHO"},
        Fila{"SeenPlacedAnotherFileAtTheAutomaticCopyName", perdido(), automatico(temporal(true)), true, Empezada,
             D::RetiradaTrasColocarse, M::Ninguno, "RHO"},
        // Nothing placed yet: undone as before, automatic names or not.
        Fila{"AnotherFileAtTheAutomaticSendNameNothingPlaced", automatico(temporal(true)), automatico(temporal()), false,
             Empezada, D::InterrumpidaYDeshecha, M::Ninguno, "XS"},
        // The send file was being linked at its target: it may have been placed, and taken away since.
        Fila{"LinkingSendTargetGone", temporal(), colocado(), false, EnlazandoEnvio, D::Pendiente, M::QuizaColocado, ""},
        Fila{"LinkingSendAnotherFileAtItsAutomaticName", automatico(temporal(true)), colocado(), false, EnlazandoEnvio,
             D::Pendiente, M::QuizaColocado, ""},
        Fila{"LinkingSendCopyTemporary", perdido(), temporal(), false, EnlazandoEnvio, D::Pendiente, M::QuizaColocado, ""},
        Fila{"LinkingSendUnderBothNames", colocado(true), colocado(), false, EnlazandoEnvio, D::HabiaTerminado, M::Ninguno,
             "AnO"},
        Fila{"LinkedSendTakenAway", perdido(), colocado(), false, EnlazandoEnvio, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"LinkingSendBothLost", perdido(), perdido(), false, EnlazandoEnvio, D::Pendiente, M::QuizaEnviado, ""}),
    [](const ::testing::TestParamInfo<Fila>& info) { return std::string(info.param.caso); });

// Every way one file can be seen. A placed file is what stands at its name; only a placed file
// has two.
std::vector<VistaFichero> vistas()
{
    std::vector<VistaFichero> todas;
    for (const E estado : {E::Temporal, E::Colocado, E::Perdido})
        for (const bool misma : {true, false})
            for (const bool ocupado : {true, false})
                for (const bool dos : {true, false})
                    for (const bool automaticoNombre : {true, false})
                        if (!(estado == E::Colocado && ocupado) && (estado == E::Colocado || !dos))
                            todas.push_back({estado, misma, ocupado, dos, automaticoNombre});
    return todas;
}

// What holds in every row of the table, over every observation there can be.
TEST(TablaRecuperacion, NoRowEverWritesASendFileTwiceOrReplacesAnotherFile)
{
    int filas = 0;
    for (const VistaFichero& envio : vistas())
        for (const VistaFichero& historico : vistas())
            for (const bool visto : {true, false})
                for (const bool empezada : {true, false})
                    for (const bool enlace : {true, false}) {
                        const E e = envio.estado;
                        const E h = historico.estado;
                        const bool eOcupado = envio.destinoOcupado;
                        const bool hOcupado = historico.destinoOcupado;
                        const DecisionRecuperacion d = decidirRecuperacion({envio, historico, visto, empezada, enlace});
                        SCOPED_TRACE(::testing::Message()
                                     << "envio " << static_cast<int>(e) << envio.mismaCarpeta << eOcupado << envio.segundoNombre
                                     << envio.nombreAutomatico << " historico " << static_cast<int>(h)
                                     << historico.mismaCarpeta << hOcupado << historico.segundoNombre
                                     << historico.nombreAutomatico << " visto " << visto << " empezada " << empezada
                                     << " enlace " << enlace);
                        ++filas;
                        const bool pendiente = d.desenlace == D::Pendiente;
                        EXPECT_EQ(pendiente, d.motivo != M::Ninguno);
                        // A send file once placed is never written or placed again.
                        if (visto || e == E::Colocado) {
                            EXPECT_FALSE(d.reescribirEnvio || d.colocarEnvio);
                        }
                        // Nor one that was being linked at its target, which may have been placed.
                        if (enlace) {
                            EXPECT_FALSE(d.reescribirEnvio || d.colocarEnvio || d.deshacer);
                        }
                        if (enlace && !visto && e == E::Temporal && !(h == E::Perdido && !historico.mismaCarpeta)) {
                            EXPECT_EQ(d.motivo, M::QuizaColocado);
                        }
                        // Nothing goes in place over another file: a file whose target is taken goes
                        // to another name, and only an automatic name gives way.
                        EXPECT_EQ(d.renombrarEnvio, d.colocarEnvio && eOcupado);
                        EXPECT_EQ(d.renombrarHistorico, d.colocarHistorico && hOcupado);
                        if (d.renombrarEnvio) {
                            EXPECT_TRUE(envio.nombreAutomatico);
                        }
                        if (d.renombrarHistorico) {
                            EXPECT_TRUE(historico.nombreAutomatico);
                        }
                        // A taken target keeps a file pending only when its name is the user's own.
                        if (d.motivo == M::OcupadoEnvio) {
                            EXPECT_FALSE(envio.nombreAutomatico);
                        }
                        if (d.motivo == M::OcupadoHistorico) {
                            EXPECT_FALSE(historico.nombreAutomatico);
                        }
                        // A file written again is written from its twin's bytes.
                        if (d.reescribirEnvio) {
                            EXPECT_NE(h, E::Perdido);
                        }
                        if (d.reescribirHistorico) {
                            EXPECT_NE(e, E::Perdido);
                        }
                        // Undone only when nothing of it was ever placed (placing never began, or
                        // the history copy, which goes first, is still temporary), and then only
                        // without both files or with a target taken by another file, seen in the
                        // very folders.
                        if (d.deshacer) {
                            EXPECT_TRUE(!visto && !enlace && e != E::Colocado && h != E::Colocado
                                        && (!empezada || h == E::Temporal));
                            EXPECT_TRUE((e == E::Perdido && h == E::Perdido) || eOcupado || hOcupado);
                        }
                        // Both files missing from their own folders once placing began, never seen
                        // in place: it may have been sent, and stays pending.
                        if ((empezada || enlace) && !visto && e == E::Perdido && h == E::Perdido && envio.mismaCarpeta
                            && historico.mismaCarpeta) {
                            EXPECT_EQ(d.motivo, M::QuizaEnviado);
                        }
                        // A missing file in a folder that is not the one written into settles nothing.
                        if ((e == E::Perdido && !envio.mismaCarpeta) || (h == E::Perdido && !historico.mismaCarpeta)) {
                            EXPECT_TRUE(pendiente);
                        }
                        // Only an undone send file lets the Generar that settled it go on.
                        EXPECT_EQ(d.sigueExportacion, d.desenlace == D::InterrumpidaYDeshecha);
                        // A send file in place now is recorded as such before anything else.
                        EXPECT_EQ(d.anotarEnvioColocado, e == E::Colocado && !visto);
                        // The second name of a file in place always goes, and only that.
                        EXPECT_EQ(d.quitarSegundoNombreEnvio, e == E::Colocado && envio.segundoNombre);
                        EXPECT_EQ(d.quitarSegundoNombreHistorico, h == E::Colocado && historico.segundoNombre);
                        EXPECT_EQ(d.olvidar, !pendiente && !d.deshacer);
                    }
    // Of each file: temporary or lost, in its folder or not, with its target taken or not; or
    // placed, in its folder or not, under one name or two; its name automatic or not. Seen placed
    // before or not; placing begun or not; the send file being linked or not.
    EXPECT_EQ(filas, 24 * 24 * 2 * 2 * 2);
}

} // namespace
