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
// under its temporary name too.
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

// The work of a decision, in a few letters: A anotar, n/N quitar el segundo nombre del envío/del
// histórico, X deshacer, h/e reescribir historico/envio, H/E colocar historico/envio, O olvidar,
// S sigue la exportación.
std::string trabajo(const DecisionRecuperacion& d)
{
    std::string t;
    for (const auto& [hecho, letra] :
         {std::pair{d.anotarEnvioColocado, 'A'}, {d.quitarSegundoNombreEnvio, 'n'}, {d.quitarSegundoNombreHistorico, 'N'},
          {d.deshacer, 'X'}, {d.reescribirHistorico, 'h'}, {d.reescribirEnvio, 'e'}, {d.colocarHistorico, 'H'},
          {d.colocarEnvio, 'E'}, {d.olvidar, 'O'}, {d.sigueExportacion, 'S'}})
        if (hecho)
            t += letra;
    return t;
}

// Whether the export had begun to place the files when it stopped.
constexpr bool SinEmpezar = false;
constexpr bool Empezada = true;

struct Fila
{
    const char* caso;
    VistaFichero envio;
    VistaFichero historico;
    bool vistoColocado;
    bool colocacionIniciada;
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
    const DecisionRecuperacion d = decidirRecuperacion({f.envio, f.historico, f.vistoColocado, f.colocacionIniciada});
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
             M::OcupadoHistorico, ""}),
    [](const ::testing::TestParamInfo<Fila>& info) { return std::string(info.param.caso); });

// What holds in every row of the table, over every observation there can be.
TEST(TablaRecuperacion, NoRowEverWritesASendFileTwiceOrReplacesAnotherFile)
{
    const std::vector<E> estados = {E::Temporal, E::Colocado, E::Perdido};
    int filas = 0;
    for (const E e : estados)
        for (const E h : estados)
            for (const bool eMisma : {true, false})
                for (const bool hMisma : {true, false})
                    for (const bool eOcupado : {true, false})
                        for (const bool hOcupado : {true, false})
                            for (const bool eDos : {true, false})
                                for (const bool hDos : {true, false})
                                    for (const bool visto : {true, false})
                                        for (const bool empezada : {true, false}) {
                                            // A placed file is what stands at its name; only a placed file has two.
                                            if ((e == E::Colocado && eOcupado) || (h == E::Colocado && hOcupado)
                                                || (e != E::Colocado && eDos) || (h != E::Colocado && hDos))
                                                continue;
                                            const ObservacionRecuperacion o{{e, eMisma, eOcupado, eDos},
                                                                            {h, hMisma, hOcupado, hDos}, visto, empezada};
                                            const DecisionRecuperacion d = decidirRecuperacion(o);
                                            SCOPED_TRACE(::testing::Message()
                                                         << "envio " << static_cast<int>(e) << eMisma << eOcupado << eDos
                                                         << " historico " << static_cast<int>(h) << hMisma << hOcupado << hDos
                                                         << " visto " << visto << " empezada " << empezada);
                                            ++filas;
                                            const bool pendiente = d.desenlace == D::Pendiente;
                                            EXPECT_EQ(pendiente, d.motivo != M::Ninguno);
                                            // A send file once placed is never written or placed again.
                                            if (visto || e == E::Colocado) {
                                                EXPECT_FALSE(d.reescribirEnvio || d.colocarEnvio);
                                            }
                                            // Nothing goes in place over another file.
                                            if (eOcupado) {
                                                EXPECT_FALSE(d.colocarEnvio);
                                            }
                                            if (hOcupado) {
                                                EXPECT_FALSE(d.colocarHistorico);
                                            }
                                            // A file written again is written from its twin's bytes.
                                            if (d.reescribirEnvio) {
                                                EXPECT_NE(h, E::Perdido);
                                            }
                                            if (d.reescribirHistorico) {
                                                EXPECT_NE(e, E::Perdido);
                                            }
                                            // Undone only when nothing of it was ever placed (placing never
                                            // began, or the history copy, which goes first, is still
                                            // temporary), and then only without both files or with a
                                            // target taken by another file, seen in the very folders.
                                            if (d.deshacer) {
                                                EXPECT_TRUE(!visto && e != E::Colocado && h != E::Colocado
                                                            && (!empezada || h == E::Temporal));
                                                EXPECT_TRUE((e == E::Perdido && h == E::Perdido) || eOcupado || hOcupado);
                                            }
                                            // Both files missing from their own folders once placing began,
                                            // never seen in place: it may have been sent, and stays pending.
                                            if (empezada && !visto && e == E::Perdido && h == E::Perdido && eMisma
                                                && hMisma) {
                                                EXPECT_EQ(d.motivo, M::QuizaEnviado);
                                            }
                                            // A missing file in a folder that is not the one written into
                                            // settles nothing.
                                            if ((e == E::Perdido && !eMisma) || (h == E::Perdido && !hMisma)) {
                                                EXPECT_TRUE(pendiente);
                                            }
                                            // Only an undone send file lets the Generar that settled it go on.
                                            EXPECT_EQ(d.sigueExportacion, d.desenlace == D::InterrumpidaYDeshecha);
                                            // A send file in place now is recorded as such before anything else.
                                            EXPECT_EQ(d.anotarEnvioColocado, e == E::Colocado && !visto);
                                            // The second name of a file in place always goes, and only that.
                                            EXPECT_EQ(d.quitarSegundoNombreEnvio, e == E::Colocado && eDos);
                                            EXPECT_EQ(d.quitarSegundoNombreHistorico, h == E::Colocado && hDos);
                                            EXPECT_EQ(d.olvidar, !pendiente && !d.deshacer);
                                        }
    // Of each file: temporary or lost, in its folder or not, with its target taken or not; or
    // placed, in its folder or not, under one name or two. Seen placed before or not; placing
    // begun or not.
    EXPECT_EQ(filas, 12 * 12 * 2 * 2);
}

} // namespace
