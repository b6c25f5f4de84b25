// The rule for lines of kind "Nula", walked row by row; and the records' answer to what a value
// would change, checked against what taking the value does, from a line with a kind or without.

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

using LineasNulas::Accion;
using LineasNulas::Tipo;

// A value of the order's remarks (field 5), of the batch's issue date, or of the payer's name.
LineasNulas::Valor valor(Registro registro, Cambio cambio, bool blnBlanco = false)
{
    return {registro, 5, 0, blnBlanco, cambio};
}

// A rule that has read, at line 1, a value of the field of `held` as a line of kind `tipoHeld`
// gave it; the letters then say what else it knows: O the payer was saved, N values of a line of
// no kind wait for their document's line (given at line 1).
LineasNulas::Regla regla(std::optional<Tipo> tipoHeld, Registro held = Registro::Orden, const char* letras = "")
{
    LineasNulas::Regla r;
    const QString l = QString::fromLatin1(letras);
    r.setPlantillaConDocumentos(true);
    if (tipoHeld) {
        r.Leida(1, 0, *tipoHeld);
        r.Dada({}, valor(held, Cambio::Da), false);
    }
    if (l.contains(u'N')) {
        r.Leida(1, 0, Tipo::SinTipo);
        r.Dada({}, {Registro::Beneficiario, 9, 0, false, Cambio::Da}, false);
    }
    if (l.contains(u'O')) {
        r.Leida(1, 0, Tipo::Documento);
        r.Cerrado(Registro::Ordenante, true);
    }
    return r;
}

struct CasoRegla
{
    const char* nombre;
    std::optional<Tipo> tipoHeld; // the kind of line that gave the field its value; none: it holds none
    const char* letras;           // see regla(); and R the batch was saved, D the document's line was read, X the template has no document line
    Tipo tipo;                    // the kind of the line read now, at line 2
    LineasNulas::Valor valor;
    Accion accion;
    Parada parada;
};

void PrintTo(const CasoRegla& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class ReglaLineasNulas : public ::testing::TestWithParam<CasoRegla>
{
};

TEST_P(ReglaLineasNulas, JudgesEveryValueOnceALineOfNoKindIsInvolved)
{
    const CasoRegla& c = GetParam();
    const QString letras = QString::fromLatin1(c.letras);
    LineasNulas::Regla r = regla(c.tipoHeld, c.valor.registro, c.letras);
    r.setPlantillaConDocumentos(!letras.contains(u'X'));
    r.Leida(2, 1, c.tipo);
    r.Colocada();
    LineasNulas::Situacion s;
    s.blnRemesaGuardada = letras.contains(u'R');
    s.blnLineaDelDocumento = letras.contains(u'D');
    const LineasNulas::Decision decision = r.Decidir(s, c.valor);
    EXPECT_EQ(decision.accion, c.accion);
    EXPECT_EQ(decision.parada, c.parada);
}

constexpr Tipo kConTipo = Tipo::Documento;
constexpr Tipo kSinTipo = Tipo::SinTipo;

const CasoRegla kRegla[] = {
    // Between lines with a kind, each field's own rule: every value is handed.
    {"a_first_value", std::nullopt, "", kConTipo, valor(Registro::Orden, Cambio::Da), Accion::Anadir, Parada::Ninguna},
    {"another_value_of_a_line_with_a_kind", kConTipo, "", kConTipo, valor(Registro::Orden, Cambio::Otro), Accion::Anadir, Parada::Ninguna},
    {"a_blank_of_a_line_with_a_kind", kConTipo, "", kConTipo, valor(Registro::Orden, Cambio::Nada, true), Accion::Anadir, Parada::Ninguna},
    {"a_batch_value_of_a_line_with_a_kind_after_the_batch_was_saved", std::nullopt, "R", kConTipo,
     valor(Registro::Remesa, Cambio::Da), Accion::Anadir, Parada::Ninguna},
    // A value a line of no kind gave is judged against what every line gives.
    {"another_value_after_a_note", kSinTipo, "", kConTipo, valor(Registro::Orden, Cambio::Otro), Accion::Dejar, Parada::CambiaValor},
    {"a_blank_after_a_note", kSinTipo, "", kConTipo, valor(Registro::Orden, Cambio::Nada, true), Accion::Dejar, Parada::Ninguna},
    {"the_same_value_after_a_note", kSinTipo, "", kConTipo, valor(Registro::Orden, Cambio::Nada), Accion::Dejar, Parada::Ninguna},
    {"a_piece_after_a_note", kSinTipo, "", kConTipo, valor(Registro::Orden, Cambio::Trozo), Accion::Anadir, Parada::Ninguna},
    // A value of a line of no kind.
    {"a_note_for_an_empty_field", std::nullopt, "", kSinTipo, valor(Registro::Orden, Cambio::Da), Accion::AnadirSinTipo, Parada::Ninguna},
    {"a_note_changing_a_value", kConTipo, "", kSinTipo, valor(Registro::Orden, Cambio::Otro), Accion::Dejar, Parada::CambiaValor},
    {"a_note_giving_the_value_held", kConTipo, "", kSinTipo, valor(Registro::Orden, Cambio::Nada), Accion::Dejar, Parada::Ninguna},
    {"a_note_giving_a_piece", kConTipo, "", kSinTipo, valor(Registro::Orden, Cambio::Trozo), Accion::AnadirSinTipo, Parada::Ninguna},
    {"a_blank_note", kConTipo, "R", kSinTipo, valor(Registro::Remesa, Cambio::Nada, true), Accion::Dejar, Parada::Ninguna},
    {"a_batch_value_while_the_batch_is_open", std::nullopt, "", kSinTipo, valor(Registro::Remesa, Cambio::Da),
     Accion::AnadirSinTipo, Parada::Ninguna},
    {"a_batch_value_after_the_batch_was_saved", std::nullopt, "R", kSinTipo, valor(Registro::Remesa, Cambio::Da), Accion::Dejar,
     Parada::RemesaGuardada},
    {"a_payer_value_after_the_payer_was_saved", std::nullopt, "O", kSinTipo, valor(Registro::Ordenante, Cambio::Da), Accion::Dejar,
     Parada::OrdenanteGuardado},
    {"a_payer_value_while_the_payer_is_open", std::nullopt, "", kSinTipo, valor(Registro::Ordenante, Cambio::Da),
     Accion::AnadirSinTipo, Parada::Ninguna},
    {"a_second_line_for_a_document_no_line_closes", std::nullopt, "NX", kSinTipo, valor(Registro::Orden, Cambio::Da), Accion::Dejar,
     Parada::SinLineaDeDocumento},
    {"a_second_note_before_a_document_line", std::nullopt, "N", kSinTipo, valor(Registro::Orden, Cambio::Da), Accion::AnadirSinTipo,
     Parada::Ninguna},
};
INSTANTIATE_TEST_SUITE_P(Casos, ReglaLineasNulas, ::testing::ValuesIn(kRegla),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A payer line begins the next payer, as does a payer value of a line with a kind: a value of a
// line of no kind then goes to it.
TEST(ReglaLineasNulasOrdenante, APayerLineOrValueBeginsTheNextPayer)
{
    for (const bool blnLinea : {true, false}) {
        LineasNulas::Regla r = regla(std::nullopt, Registro::Orden, "O");
        if (blnLinea) {
            r.Leida(2, 1, Tipo::Ordenante);
            r.Colocada();
        } else {
            r.Leida(2, 1, Tipo::Documento);
            r.Dada({}, valor(Registro::Ordenante, Cambio::Da), false);
        }
        r.Leida(3, 2, Tipo::SinTipo);
        EXPECT_EQ(r.Decidir({}, valor(Registro::Ordenante, Cambio::Da)).parada, Parada::Ninguna) << blnLinea;
    }
}

// Values of lines of no kind that wait for their document's line are closed, as an order of
// their own, by a batch line that begins another batch, when they were read in a batch.
TEST(ReglaLineasNulasNota, ABatchLineClosesTheValuesWaitingInTheBatchBefore)
{
    const auto nota = [](bool blnRemesaAntes) {
        LineasNulas::Regla r;
        r.setPlantillaConDocumentos(true);
        if (blnRemesaAntes) {
            r.Leida(1, 0, Tipo::Remesa);
            r.Colocada();
        }
        r.Leida(2, 1, Tipo::SinTipo);
        r.Dada({}, valor(Registro::Orden, Cambio::Da), false);
        r.Leida(3, 0, Tipo::Remesa);
        return r;
    };
    EXPECT_TRUE(nota(true).blnCerrarDocumentoAntes(true));
    EXPECT_FALSE(nota(true).blnCerrarDocumentoAntes(false));  // a line of the same batch
    EXPECT_FALSE(nota(false).blnCerrarDocumentoAntes(true)); // read before any batch: it waits for its line

    // Their document's line ends the wait; closing the document forgets what it held.
    LineasNulas::Regla r = nota(true);
    r.Leida(3, 2, Tipo::Documento);
    r.Colocada();
    EXPECT_EQ(r.nota().lngLinea, 0);
    r.Leida(4, 2, Tipo::Documento);
    EXPECT_EQ(r.Decidir({}, valor(Registro::Orden, Cambio::Otro)).parada, Parada::CambiaValor);
    r.Cerrado(Registro::Beneficiario, true);
    EXPECT_EQ(r.Decidir({}, valor(Registro::Orden, Cambio::Otro)).parada, Parada::Ninguna);
}

// A group read again starts from the rule's state as it was.
TEST(ReglaLineasNulasCopia, GivesBackWhatTheRuleKnew)
{
    LineasNulas::Regla r = regla(Tipo::SinTipo, Registro::Orden, "O");
    QByteArray bloque;
    r.Copiar(bloque);
    LineasNulas::Regla vuelta;
    const char* origen = bloque.constData();
    vuelta.Restaurar(origen);
    EXPECT_EQ(origen, bloque.constData() + bloque.size());
    QByteArray otra;
    vuelta.Copiar(otra);
    EXPECT_EQ(otra, bloque);
    vuelta.Leida(2, 1, Tipo::Documento);
    EXPECT_EQ(vuelta.Decidir({}, valor(Registro::Orden, Cambio::Otro)).parada, Parada::CambiaValor);
    vuelta.Leida(2, 1, Tipo::SinTipo);
    EXPECT_EQ(vuelta.Decidir({}, valor(Registro::Ordenante, Cambio::Da)).parada, Parada::OrdenanteGuardado);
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

// Takes the value as a line of that provenance gives it.
void tomarPor(RegistroSecuencial& r, const QString& campo, const QString& valor, Procedencia procedencia)
{
    if (procedencia == Procedencia::SinTipo)
        r.AnadirSinTipo(campo, valor);
    else
        r.Anadir(campo, valor);
}

// For a field holding nothing, a blank, one value, or that value with blanks about it, and a value
// of a line with a kind or of a line of no kind: what the record answers of a value is what taking
// it does. "Nada" leaves the record as it was; "Da" leaves it as the value alone would; "Trozo"
// gives another value than either; "Otro" is a value other than the one held, which replaces it
// or is dropped. A line of no kind never replaces a value: a field holding only blanks holds none.
TEST_P(CambioDeLosRegistros, TheAnswerIsWhatTakingTheValueDoes)
{
    const CampoRegistro& c = GetParam();
    RegistroSecuencial& r = registro(c.registro);
    const QString campo = QString::fromLatin1(c.campo);
    const QString uno = QString::fromLatin1(c.uno);
    const QString otro = QString::fromLatin1(c.otro);
    const QString rodeado = QStringLiteral("  ") + uno + QStringLiteral(" ");
    const std::vector<std::optional<QString>> guardados = {std::nullopt, QStringLiteral("   "), uno};
    for (const Procedencia procedencia : {Procedencia::Linea, Procedencia::SinTipo}) {
        for (const std::optional<QString>& guardado : guardados) {
            for (const QString& valor : {uno, rodeado, otro}) {
                SCOPED_TRACE(QStringLiteral("%1 = \"%2\", then \"%3\"%4")
                                 .arg(campo, guardado.value_or(QStringLiteral("<nothing>")), valor,
                                      procedencia == Procedencia::SinTipo ? QStringLiteral(" of a line of no kind") : QString())
                                 .toStdString());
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
                const Cambio cambio = r.QueCambiaria(campo, valor, procedencia);
                tomarPor(r, campo, valor, procedencia);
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
                    if (procedencia == Procedencia::SinTipo) {
                        EXPECT_EQ(despues, antes);
                    }
                    break;
                }
                // The record keeps the field: a value that differs from the one held never changes nothing.
                if (guardado == uno && valor == otro && campo != QLatin1String("Otro")) {
                    EXPECT_NE(cambio, Cambio::Nada);
                }
                if (procedencia == Procedencia::SinTipo && guardado == QStringLiteral("   ") && campo != QLatin1String("Otro")) {
                    EXPECT_EQ(cambio, Cambio::Da);
                }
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
