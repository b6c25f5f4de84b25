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
// into, "ocupado" when another file stands at its target.
VistaFichero temporal(bool ocupado = false)
{
    return {E::Temporal, true, ocupado};
}
VistaFichero colocado()
{
    return {E::Colocado, true, false};
}
VistaFichero perdido(bool ocupado = false)
{
    return {E::Perdido, true, ocupado};
}
VistaFichero perdidoFuera()
{
    return {E::Perdido, false, false};
}

// The work of a decision, in a few letters: A anotar, X deshacer, h/e reescribir historico/envio,
// H/E colocar historico/envio, O olvidar, S sigue la exportación.
std::string trabajo(const DecisionRecuperacion& d)
{
    std::string t;
    for (const auto& [hecho, letra] : {std::pair{d.anotarEnvioColocado, 'A'}, {d.deshacer, 'X'}, {d.reescribirHistorico, 'h'},
                                        {d.reescribirEnvio, 'e'}, {d.colocarHistorico, 'H'}, {d.colocarEnvio, 'E'},
                                        {d.olvidar, 'O'}, {d.sigueExportacion, 'S'}})
        if (hecho)
            t += letra;
    return t;
}

struct Fila
{
    const char* caso;
    VistaFichero envio;
    VistaFichero historico;
    bool vistoColocado;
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
    const DecisionRecuperacion d = decidirRecuperacion({f.envio, f.historico, f.vistoColocado});
    EXPECT_EQ(d.desenlace, f.desenlace);
    EXPECT_EQ(d.motivo, f.motivo);
    EXPECT_EQ(trabajo(d), std::string(f.trabajo));
}

// Every row a pending send file can show. The export places the history copy first, then the
// send file; a send file once seen in place (vistoColocado) may have been sent.
INSTANTIATE_TEST_SUITE_P(
    Filas, TablaRecuperacion,
    ::testing::Values(
        // Interrupted before anything was placed.
        Fila{"BothTemporary", temporal(), temporal(), false, D::InterrumpidaYCompletada, M::Ninguno, "HEO"},
        Fila{"SendTemporaryCopyLost", temporal(), perdido(), false, D::InterrumpidaYCompletada, M::Ninguno, "hHEO"},
        Fila{"CopyTemporarySendLost", perdido(), temporal(), false, D::InterrumpidaYCompletada, M::Ninguno, "eHEO"},
        Fila{"BothLost", perdido(), perdido(), false, D::InterrumpidaYDeshecha, M::Ninguno, "XS"},
        Fila{"BothLostAnotherFileAtTheSendName", perdido(true), perdido(), false, D::Pendiente, M::OcupadoEnvio, ""},
        Fila{"BothLostAnotherFileAtTheCopyName", perdido(), perdido(true), false, D::Pendiente, M::OcupadoHistorico, ""},
        Fila{"AnotherFileAtTheSendName", temporal(true), temporal(), false, D::Pendiente, M::OcupadoEnvio, ""},
        Fila{"AnotherFileAtTheCopyName", temporal(), temporal(true), false, D::Pendiente, M::OcupadoHistorico, ""},
        Fila{"CopyLostFromAFolderAway", temporal(), perdidoFuera(), false, D::Pendiente, M::CarpetaHistorico, ""},
        Fila{"SendLostFromAFolderAway", perdidoFuera(), temporal(), false, D::Pendiente, M::CarpetaEnvio, ""},
        Fila{"BothLostFromFoldersAway", perdidoFuera(), perdidoFuera(), false, D::Pendiente, M::CarpetaHistorico, ""},
        // The history copy placed: the send file was next.
        Fila{"CopyPlacedSendTemporary", temporal(), colocado(), false, D::InterrumpidaYCompletada, M::Ninguno, "EO"},
        Fila{"CopyPlacedAnotherFileAtTheSendName", temporal(true), colocado(), false, D::Pendiente, M::OcupadoEnvio, ""},
        Fila{"CopyPlacedSendTakenAway", perdido(), colocado(), false, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"CopyPlacedSendChangedInPlace", perdido(true), colocado(), false, D::CambiadaTrasColocarse, M::Ninguno, "O"},
        Fila{"CopyPlacedSendFolderAway", perdidoFuera(), colocado(), false, D::Pendiente, M::CarpetaEnvio, ""},
        // The send file in place: the generation had ended.
        Fila{"BothPlaced", colocado(), colocado(), false, D::HabiaTerminado, M::Ninguno, "AO"},
        Fila{"SendPlacedCopyTemporary", colocado(), temporal(), false, D::HabiaTerminado, M::Ninguno, "AHO"},
        Fila{"SendPlacedCopyLost", colocado(), perdido(), false, D::HabiaTerminado, M::Ninguno, "AhHO"},
        Fila{"SendPlacedAnotherFileAtTheCopyName", colocado(), perdido(true), false, D::Pendiente, M::OcupadoHistorico, "A"},
        Fila{"SendPlacedCopyFolderAway", colocado(), perdidoFuera(), false, D::Pendiente, M::CarpetaHistorico, "A"},
        Fila{"SendPlacedAgainSeen", colocado(), colocado(), true, D::HabiaTerminado, M::Ninguno, "O"},
        // Seen in place by an earlier recovery and gone since: never written again.
        Fila{"SeenPlacedThenTakenCopyTemporary", perdido(), temporal(), true, D::RetiradaTrasColocarse, M::Ninguno, "HO"},
        Fila{"SeenPlacedThenTakenCopyPlaced", perdido(), colocado(), true, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"SeenPlacedThenTakenCopyLost", perdido(), perdido(), true, D::RetiradaTrasColocarse, M::Ninguno, "O"},
        Fila{"SeenPlacedThenChanged", perdido(true), temporal(), true, D::CambiadaTrasColocarse, M::Ninguno, "HO"},
        Fila{"SeenPlacedFolderAway", perdidoFuera(), temporal(), true, D::Pendiente, M::CarpetaEnvio, ""},
        Fila{"SeenPlacedAnotherFileAtTheCopyName", perdido(), temporal(true), true, D::Pendiente, M::OcupadoHistorico, ""}),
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
                            for (const bool visto : {true, false}) {
                                if ((e == E::Colocado && eOcupado) || (h == E::Colocado && hOcupado))
                                    continue; // a placed file is what stands at its name
                                const ObservacionRecuperacion o{{e, eMisma, eOcupado}, {h, hMisma, hOcupado}, visto};
                                const DecisionRecuperacion d = decidirRecuperacion(o);
                                SCOPED_TRACE(::testing::Message() << "envio " << static_cast<int>(e) << eMisma << eOcupado
                                                                  << " historico " << static_cast<int>(h) << hMisma
                                                                  << hOcupado << " visto " << visto);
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
                                // Undone only when nothing was ever placed and both files are gone
                                // from the very folders written into.
                                if (d.deshacer) {
                                    EXPECT_TRUE(!visto && e == E::Perdido && h == E::Perdido && eMisma && hMisma && !eOcupado
                                                && !hOcupado);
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
                                EXPECT_EQ(d.olvidar, !pendiente && !d.deshacer);
                            }
    EXPECT_EQ(filas, 9 * 4 * 4 * 2 - 3 * 4 * 2 * 2 - 3 * 4 * 2 * 2 + 1 * 4 * 2);
}

} // namespace
