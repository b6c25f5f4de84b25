// The sequential import: a data file read through a template into the process's scratch
// database. An input holds the template, a line "%%", then the data file; without that line it
// is a template with no data.

#include "FuzzSupport.h"

#include "seqimport/RegistrosImportacion.h"
#include "seqimport/SecuencialSupport.h"

namespace {

struct Entorno
{
    Entorno()
    {
        GuardarOpciones(opciones, OpcionesHabituales());
    }
    TempFolder carpeta;
    EntornoSecuencial secuencial{carpeta};
    QString opciones = fuzz::ruta(QStringLiteral("plantilla.opc"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Entorno* entorno = &fuzz::entorno<Entorno>();
    const QByteArray bytes = fuzz::entrada(data, size);
    qsizetype corte = bytes.indexOf("\n%%\n");
    qsizetype inicioDatos = corte + 4;
    if (const qsizetype crlf = bytes.indexOf("\n%%\r\n"); crlf >= 0 && (corte < 0 || crlf < corte)) {
        corte = crlf;
        inicioDatos = crlf + 5;
    }
    const QString plantilla = fuzz::escribir(QStringLiteral("plantilla.sec"), corte < 0 ? bytes : bytes.left(corte + 1));
    const QString datos = fuzz::escribir(QStringLiteral("pagos.txt"), corte < 0 ? QByteArray() : bytes.mid(inicioDatos));

    fuzz::RondaBaseDeDatos ronda(entorno->secuencial.db());
    FakeSinkSecuencial sink;
    // A data file in UTF-8 is read as such for inputs of odd length and refused for the others:
    // both ways are walked.
    sink.respuestasSiNo = {size % 2 == 1 ? int(Msg::Yes) : int(Msg::No)};
    cImportSecuencial motor(sink, FabricaRegistrosImportacion());
    motor.setIntervaloRefresco(1000000);
    try {
        motor.ImportacionSecuencial(plantilla, datos, entorno->opciones);
    } catch (const AppError&) {
    }
    return 0;
}
