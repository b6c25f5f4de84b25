#include "seqimport/LecturaSecuencial.h"

#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "seqimport/SinkImportSecuencial.h"

#include <QFile>
#include <QScopeGuard>

#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr std::size_t kPrimerasSinPlantilla = 5;

} // namespace

void LecturaSecuencial::LineasSinPlantilla::anotar(qint64 lngNumero)
{
    ++lngLineas;
    if (primeras.size() < kPrimerasSinPlantilla)
        primeras.push_back(lngNumero);
}

QString LecturaSecuencial::LineasSinPlantilla::strAviso() const
{
    QString numeros; // "2, 5 y 9"
    for (std::size_t i = 0; i < primeras.size(); ++i) {
        if (i > 0)
            numeros += i + 1 == primeras.size() ? QStringLiteral(" y ") : QStringLiteral(", ");
        numeros += QString::number(primeras[i]);
    }
    if (lngLineas == 1)
        return QStringLiteral("Aviso: la línea ") + numeros
               + QStringLiteral(" del fichero no coincide con ninguna línea de la plantilla y no se ha leído");
    return QStringLiteral("Aviso: ") + QString::number(lngLineas)
           + QStringLiteral(" líneas del fichero no coinciden con ninguna línea de la plantilla y no se han leído")
           + (lngLineas > qint64(primeras.size()) ? QStringLiteral("; las primeras: ") : QStringLiteral(": ")) + numeros;
}

LecturaSecuencial::LecturaSecuencial(MotorLectura& motor, QFile& fichero, const QString& strFichero, const Ajustes& ajustes)
    : m_motor(motor)
    , m_strFichero(strFichero)
    , m_ajustes(ajustes)
    , m_lector(fichero, motor.alcance())
{
    m_ritmoRefresco.setIntervalo(m_ajustes.lngIntervaloRefresco);
}

LecturaSecuencial::~LecturaSecuencial() = default;

bool LecturaSecuencial::Importar()
{
    std::optional<LectorLineas::Codificacion> codificacion;
    try {
        codificacion = ElegirCodificacion();
    } catch (const LectorLineas::FicheroCambiado&) {
        // Nothing was read, nor stored: the change is told alone.
        const ParadaPrevista parada = errorFicheroCambiado(m_strFichero, QStringLiteral("cImportSecuencial.ImportacionSecuencial"),
                                                           std::nullopt, false);
        m_motor.InformarParada(parada, true);
        throw parada;
    } catch (const AppError& error) {
        m_motor.InformarParada(error, true);
        throw;
    }
    if (!codificacion)
        return false;

    std::optional<LoteImportacion> lote;
    if (m_motor.db())
        lote.emplace(*m_motor.db());
    DocumentosImportacion& documentos = m_motor.documentos();
    documentos.setLote(lote ? &*lote : nullptr);
    auto soltar = qScopeGuard([&documentos] { documentos.setLote(nullptr); });

    m_lector.setCodificacion(*codificacion);
    m_lector.setAntesDeBloque(m_ajustes.antesDeBloque);
    m_ritmoRefresco.reiniciar();
    gblnContinuarProceso = true;

    // A group undone is read again from where it began.
    LecturaPorGrupos<LecturaGuardada> lectura(lote ? &*lote : nullptr, [this] { return guardarLectura(); },
                                              [this](const LecturaGuardada& inicio) { volverALectura(inicio); });
    try {
        lectura.leer([&] {
            LeerLineas(lectura);
            m_motor.TerminarLectura(gblnContinuarProceso);
            if (lote)
                lote->terminar();
        });
    } catch (const LectorLineas::FicheroCambiado&) {
        // The documents finished before the change are kept; the pending ones were read, or would
        // be completed, from the changed file.
        m_motor.TerminarLectura(false);
        DetenerEscritura(lote ? &*lote : nullptr, nullptr);
    } catch (const AppError& error) {
        DetenerEscritura(lote ? &*lote : nullptr, &error);
    }
    // Said only of a file read to its end: a stopped or cancelled run did not read it all.
    if (*codificacion == LectorLineas::Codificacion::Utf8 && gblnContinuarProceso)
        m_motor.AnadirIncidencia(QStringLiteral("El fichero está escrito en UTF-8 y se ha leído como tal."));
    if (m_avance.sinPlantilla.lngLineas > 0)
        m_motor.AnadirIncidencia(m_avance.sinPlantilla.strAviso());
    refrescar(true);
    return true;
}

std::optional<LectorLineas::Codificacion> LecturaSecuencial::ElegirCodificacion()
{
    // The whole file is looked at before anything is stored; the UTF-8 detector leaves a
    // Windows-1252 file at its first accent.
    m_lector.vigilar();
    CodePage::Utf8Detector detector;
    m_lngTamano = m_lector.primeraMirada([&detector](const char* datos, qsizetype n) {
        if (detector.mayBeUtf8())
            detector.feed(datos, n);
    });
    if (!detector.isUtf8WithMultibyte())
        return LectorLineas::Codificacion::Windows1252;
    SinkImportSecuencial& sink = m_motor.sink();
    const QString strPregunta =
        QStringLiteral("El fichero ") + m_strFichero
        + QStringLiteral(" está escrito en UTF-8: cada letra acentuada ocupa en él más de un carácter, y los campos "
                         "que la siguen no estarían en las posiciones de la plantilla.")
        + kCrLf + QStringLiteral("¿Desea leerlo como UTF-8? Si responde No, no se importará nada.");
    // The decision holds for the file looked at.
    if (m_lector.preguntar([&] { return sink.Preguntar(strPregunta, Msg::YesNo | Msg::Question, LoadResString(11000)); })
        != Msg::Yes) {
        // Nothing is read: the run ends as a cancelled one, without the closing message.
        gblnContinuarProceso = false;
        sink.AnadirIncidencia(kCrLf + QStringLiteral("El fichero está escrito en UTF-8 y no se ha importado."));
        return std::nullopt;
    }
    return LectorLineas::Codificacion::Utf8;
}

QString LecturaSecuencial::Preguntar(const std::function<QString()>& pregunta)
{
    return m_lector.preguntar(pregunta);
}

void LecturaSecuencial::LeerLineas(LecturaPorGrupos<LecturaGuardada>& lectura)
{
    QString linea;
    qint64 lngLongitud = 0;
    while (gblnContinuarProceso) {
        lectura.confirmarGrupoSiToca();
        if (!m_lector.leer(linea, lngLongitud))
            break;
        m_avance.lngLeidos = qMin(m_avance.lngLeidos + lngLongitud + 1, m_lngTamano); // the line and (at least) its end
        ++m_avance.lngNumeroLinea;
        // A line that holds only blanks holds nothing to miss.
        if (!m_motor.LeerLinea(linea, m_avance.lngNumeroLinea, m_lector.fueraDelBmp())
            && (m_lector.textoTrasLimite() || !LectorLineas::enBlanco(linea)))
            m_avance.sinPlantilla.anotar(m_avance.lngNumeroLinea);
        refrescar(false);
    }
}

LecturaSecuencial::LecturaGuardada LecturaSecuencial::guardarLectura()
{
    return {m_lector.marcar(), m_avance, m_motor.copiaLectura(), m_motor.documentos().documentosDados()};
}

void LecturaSecuencial::volverALectura(const LecturaGuardada& guardada)
{
    if (m_ajustes.antesDeReleer)
        m_ajustes.antesDeReleer();
    // The state first: a file found changed then stops the run with what was stored before.
    m_avance = guardada.avance;
    m_motor.restaurarLectura(guardada.motor);
    m_motor.documentos().volverADocumentos(guardada.lngDocumentos);
    m_lector.volverA(guardada.posicion);
}

void LecturaSecuencial::refrescar(bool blnForzar)
{
    if (!blnForzar && !m_ritmoRefresco.toca())
        return;
    const qint64 lngLeidos = blnForzar ? m_lngTamano : m_avance.lngLeidos;
    int valor = 1000;
    if (m_lngTamano > 0 && lngLeidos < m_lngTamano)
        valor = static_cast<int>(lngLeidos * 1000 / m_lngTamano);
    m_motor.sink().Progreso(valor);
    if (!blnForzar)
        m_motor.sink().Refrescar();
    m_ritmoRefresco.hecho();
}

void LecturaSecuencial::DetenerEscritura(LoteImportacion* lote, const AppError* error)
{
    // What the finished documents wrote is kept, unless their group is what failed: then the run
    // shows what the groups committed before it stored.
    bool blnGrupoPerdido = lote && lote->fallido();
    std::optional<AppError> falloAlConfirmar;
    if (lote && !blnGrupoPerdido) {
        try {
            lote->terminar();
        } catch (const FalloDelGrupo& fallo) {
            blnGrupoPerdido = true;
            falloAlConfirmar = fallo;
        }
    }
    if (blnGrupoPerdido)
        m_motor.documentos().volverALoConfirmado();
    AppError parada = error ? *error
                            : errorFicheroCambiado(m_strFichero, QStringLiteral("cImportSecuencial.ImportacionSecuencial"),
                                                   m_motor.lngDocumentosGuardados());
    if (falloAlConfirmar)
        parada = errorAlConfirmarLaParada(*falloAlConfirmar, parada);
    // The lines read before the stop that no template line recognised are told as at the end.
    if (m_avance.sinPlantilla.lngLineas > 0)
        m_motor.sink().AnadirIncidencia(kCrLf + m_avance.sinPlantilla.strAviso());
    m_motor.InformarParada(parada, false);
    throw parada;
}

