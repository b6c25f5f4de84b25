// The rule for lines of kind "Nula", walked row by row; and the records' answer to what a value
// would change, checked against what taking the value does.

#include "SecuencialSupport.h"

#include "platform/AppError.h"
#include "seqimport/LineasNulas.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/RegistrosOrden.h"
#include "seqimport/cImportSecuencial.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using LineasNulas::Parada;
using LineasNulas::Registro;

// --- The rule -----------------------------------------------------------------------------------

// What the engine holds, by letter: L the open document's own line was read, V the document holds
// values, N it took a note before its line, P the template has document lines, R the batch was
// saved, O the payer was saved.
LineasNulas::Situacion situacion(const char* letras)
{
    const QString l = QString::fromLatin1(letras);
    LineasNulas::Situacion s;
    s.blnLineaDelDocumento = l.contains(u'L');
    s.blnDocumentoConValores = l.contains(u'V') || s.blnLineaDelDocumento;
    s.blnNotaDelante = l.contains(u'N');
    s.blnPlantillaConDocumentos = l.contains(u'P');
    s.blnRemesaGuardada = l.contains(u'R');
    s.blnOrdenanteGuardado = l.contains(u'O');
    return s;
}

struct CasoRegla
{
    const char* nombre;
    const char* situacion;
    std::vector<LineasNulas::Valor> valores;
    Parada parada;
    bool blnDaDocumento;
};

void PrintTo(const CasoRegla& caso, std::ostream* os)
{
    *os << caso.nombre;
}

LineasNulas::Valor documento(Cambio cambio)
{
    return {Registro::Documento, cambio, false};
}

LineasNulas::Valor remesa(Cambio cambio, bool blnAbre = false)
{
    return {Registro::Remesa, cambio, blnAbre};
}

LineasNulas::Valor ordenante(Cambio cambio, bool blnAbre = false)
{
    return {Registro::Ordenante, cambio, blnAbre};
}

class ReglaLineasNulas : public ::testing::TestWithParam<CasoRegla>
{
};

TEST_P(ReglaLineasNulas, StopsOnlyWhereAValueCouldBeOfAnotherDocumentOrWouldBeLost)
{
    const CasoRegla& c = GetParam();
    const LineasNulas::Apertura apertura = LineasNulas::Abre(c.valores);
    const LineasNulas::Decision decision = LineasNulas::Decidir(situacion(c.situacion), apertura, c.valores);
    EXPECT_EQ(decision.parada, c.parada);
    EXPECT_EQ(decision.blnDaDocumento, c.blnDaDocumento);
}

const CasoRegla kRegla[] = {
    {"a_note_after_its_order", "PL", {documento(Cambio::Da)}, Parada::Ninguna, true},
    {"a_piece_after_its_order", "PL", {documento(Cambio::Trozo)}, Parada::Ninguna, true},
    {"a_note_before_its_order", "P", {documento(Cambio::Da)}, Parada::Ninguna, true},
    {"a_second_note_before_its_order", "PVN", {documento(Cambio::Trozo)}, Parada::Ninguna, true},
    {"a_note_after_an_order_that_took_one_before", "PLN", {documento(Cambio::Da)}, Parada::NotaDelanteYDetras, true},
    {"a_value_the_document_holds_otherwise", "PL", {documento(Cambio::Otro)}, Parada::CambiaValor, true},
    {"a_second_line_for_a_document_no_line_closes", "VN", {documento(Cambio::Trozo)}, Parada::SinLineaDeDocumento, true},
    {"values_that_change_nothing_never_stop", "PLNRO", {documento(Cambio::Nada), remesa(Cambio::Nada), ordenante(Cambio::Nada)},
     Parada::Ninguna, false},
    {"a_batch_value_while_the_batch_is_open", "PL", {remesa(Cambio::Da)}, Parada::Ninguna, false},
    {"a_batch_value_the_open_batch_holds_otherwise", "P", {remesa(Cambio::Otro)}, Parada::CambiaValor, false},
    {"a_batch_value_after_the_batch_was_saved", "PLR", {remesa(Cambio::Da)}, Parada::RemesaGuardada, false},
    {"a_batch_value_after_the_batch_was_saved_with_a_note_waiting", "PVNR", {remesa(Cambio::Da)}, Parada::RemesaGuardada, false},
    {"a_batch_value_between_documents", "PR", {remesa(Cambio::Da)}, Parada::Ninguna, false},
    {"a_batch_description_after_the_batch_was_saved_opens_one", "PLR", {remesa(Cambio::Da, true), remesa(Cambio::Da)},
     Parada::Ninguna, false},
    {"a_payer_value_after_the_payer_was_saved", "PLO", {ordenante(Cambio::Da)}, Parada::OrdenanteGuardado, false},
    {"a_payer_value_between_documents", "PO", {ordenante(Cambio::Da)}, Parada::Ninguna, false},
    {"a_payer_key_after_the_payer_was_saved_opens_one", "PLO", {ordenante(Cambio::Da, true), ordenante(Cambio::Da)},
     Parada::Ninguna, false},
    {"a_payer_value_the_open_payer_holds_otherwise", "P", {ordenante(Cambio::Otro)}, Parada::CambiaValor, false},
    // The first value that stops the run names why.
    {"the_first_value_that_stops_names_why", "PLR", {documento(Cambio::Da), remesa(Cambio::Da), documento(Cambio::Otro)},
     Parada::RemesaGuardada, true},
};
INSTANTIATE_TEST_SUITE_P(Casos, ReglaLineasNulas, ::testing::ValuesIn(kRegla),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(ReglaLineasNulasApertura, ABatchDescriptionOrAPayerKeyThatChangesSomethingOpensItsRecord)
{
    EXPECT_TRUE(LineasNulas::Abre({remesa(Cambio::Da, true)}).blnRemesa);
    EXPECT_TRUE(LineasNulas::Abre({remesa(Cambio::Otro, true)}).blnRemesa);
    EXPECT_FALSE(LineasNulas::Abre({remesa(Cambio::Nada, true)}).blnRemesa);
    EXPECT_FALSE(LineasNulas::Abre({remesa(Cambio::Da)}).blnRemesa);
    EXPECT_TRUE(LineasNulas::Abre({documento(Cambio::Da), ordenante(Cambio::Da, true)}).blnOrdenante);
    EXPECT_FALSE(LineasNulas::Abre({ordenante(Cambio::Nada, true)}).blnOrdenante);
}

TEST(ReglaLineasNulasAlTerminar, ANoteWhoseDocumentLineNeverCameWouldBeLost)
{
    EXPECT_EQ(LineasNulas::AlTerminar(situacion("PVN")), Parada::NotaSinDocumento);
    EXPECT_EQ(LineasNulas::AlTerminar(situacion("PLN")), Parada::Ninguna);
    EXPECT_EQ(LineasNulas::AlTerminar(situacion("VN")), Parada::Ninguna); // no document line: the values are the document
    EXPECT_EQ(LineasNulas::AlTerminar(situacion("PV")), Parada::Ninguna);
}

// --- The records' answer ------------------------------------------------------------------------

// Every field of the four records, with two values of it that differ.
struct CampoRegistro
{
    const char* registro; // "remesa", "ordenante", "orden", "beneficiario"
    const char* campo;
    const char* uno;
    const char* otro;
};

const CampoRegistro kCampos[] = {
    {"remesa", "Descripcion", "ENERO", "FEBRERO"},
    {"remesa", "Tipo_Producto", "T", "C"},
    {"remesa", "FEmision", "15/03/2026", "16/03/2026"},
    {"remesa", "Otro", "A", "B"},
    {"ordenante", "Clave Ordenante", "B12345674", "12345678Z"},
    {"ordenante", "Nombre", "EMPRESA UNO", "EMPRESA DOS"},
    {"ordenante", "Cuenta", "0200051332", "0200051333"},
    {"orden", "IdTipoProducto", "1", "2"},
    {"orden", "Concepto_Orden", "CHQ", "TRF"},
    {"orden", "IdDivisa", "840", "826"},
    {"orden", "Importe", "100", "200"},
    {"orden", "Gastos", "SHA", "OUR"},
    {"orden", "Observaciones", "FACT 1", "FACT 2"},
    {"orden", "IndicadorEstado", "M", "N"},
    {"orden", "CodigoEstadistico", "123456", "654321"},
    {"orden", "PaisMercancia", "U S", "F R"},
    {"orden", "ConceptoPagoExterior", "COMP", "SERV"},
    {"orden", "DGA_Mercancia", "400", "001"},
    {"beneficiario", "CifBeneficiario", "12345678Z", "B12345674"},
    {"beneficiario", "Nombre", "PROVEEDOR UNO", "PROVEEDOR DOS"},
    {"beneficiario", "Codigo Postal", "28001", "08001"},
    {"beneficiario", "Email", "uno@", "dos.es"},
    {"beneficiario", "Entidad", "2100", "0049"},
    {"beneficiario", "Cuenta", "0200051332", "0200051333"},
    {"beneficiario", "IBAN", "es91", "ES12"},
    {"beneficiario", "BBAN", "abc", "DEF"},
    {"beneficiario", "Swift", "caix es bb", "BSCHESMM"},
    {"beneficiario", "DGA", "abc", "DEF"},
};

class CambioDeLosRegistros : public ::testing::TestWithParam<CampoRegistro>
{
protected:
    RegistroSecuencial& registro(const char* nombre)
    {
        if (!m_registros.tOrden) {
            m_registros.tRemesa = std::make_unique<RemesaSecuencial>(m_motor);
            m_registros.tOrdenante = std::make_unique<OrdenanteSecuencial>(m_motor);
            auto orden = std::make_unique<OrdenSecuencial>(m_motor, nullptr);
            m_registros.tBeneficiario = std::make_unique<BeneficiarioSecuencial>(m_motor, *orden, nullptr);
            m_registros.tOrden = std::move(orden);
        }
        const QString r = QString::fromLatin1(nombre);
        if (r == QLatin1String("remesa"))
            return *m_registros.tRemesa;
        if (r == QLatin1String("ordenante"))
            return *m_registros.tOrdenante;
        if (r == QLatin1String("orden"))
            return *m_registros.tOrden;
        return *m_registros.tBeneficiario;
    }

    FakeSinkSecuencial m_sink;
    cImportSecuencial m_motor{m_sink, FabricaRegistros()};
    RegistrosSecuencial m_registros;
};

QByteArray estado(const RegistroSecuencial& registro)
{
    QByteArray bloque;
    registro.Copiar(bloque);
    return bloque;
}

// For a field holding nothing, a blank, one value, or that value with blanks about it: what the
// record answers of a value is what taking it does. "Nada" leaves the record as it was; "Da"
// leaves it as the value alone would; "Trozo" gives another value than either; "Otro" is a value
// other than the one held, which replaces it or is dropped.
TEST_P(CambioDeLosRegistros, TheAnswerIsWhatTakingTheValueDoes)
{
    const CampoRegistro& c = GetParam();
    RegistroSecuencial& r = registro(c.registro);
    const QString campo = QString::fromLatin1(c.campo);
    const QString uno = QString::fromLatin1(c.uno);
    const QString otro = QString::fromLatin1(c.otro);
    const QString rodeado = QStringLiteral("  ") + uno + QStringLiteral(" ");
    const std::vector<std::optional<QString>> guardados = {std::nullopt, QStringLiteral("   "), uno};
    for (const std::optional<QString>& guardado : guardados) {
        for (const QString& valor : {uno, rodeado, otro}) {
            SCOPED_TRACE(QStringLiteral("%1 = \"%2\", then \"%3\"").arg(campo, guardado.value_or(QStringLiteral("<nothing>")), valor).toStdString());
            r.Vaciar();
            r.Anadir(campo, valor);
            const QByteArray solo = estado(r);
            r.Vaciar();
            try {
                if (guardado)
                    r.Anadir(campo, *guardado);
            } catch (const AppError&) {
                continue; // the issue date refuses a blank, from any line
            }
            const QByteArray antes = estado(r);
            const Cambio cambio = r.QueCambiaria(campo, valor);
            r.Anadir(campo, valor);
            const QByteArray despues = estado(r);
            switch (cambio) {
            case Cambio::Nada: EXPECT_EQ(despues, antes); break;
            case Cambio::Da: EXPECT_EQ(despues, solo); break;
            case Cambio::Trozo:
                EXPECT_NE(despues, antes);
                EXPECT_NE(despues, solo);
                break;
            case Cambio::Otro:
                // Another value than the one held, which replaces it or is dropped.
                EXPECT_NE(solo, antes);
                EXPECT_TRUE(despues == antes || despues == solo);
                break;
            }
            // The record keeps the field: a value that differs from the one held never changes nothing.
            if (guardado == uno && valor == otro && campo != QLatin1String("Otro")) {
                EXPECT_NE(cambio, Cambio::Nada);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Campos, CambioDeLosRegistros, ::testing::ValuesIn(kCampos), [](const auto& info) {
    QString nombre = QString::fromLatin1(info.param.registro) + u'_' + QString::fromLatin1(info.param.campo);
    nombre.replace(u' ', u'_');
    return nombre.toStdString();
});

} // namespace
