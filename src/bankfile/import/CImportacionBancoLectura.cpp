// The reading of a bank send file: its lines, their sequence and the fields they hand to the records.

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/CImportacionBancoComun.h"
#include "bankfile/import/CamposLinea.h"

#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/cConexion.h"
#include "orders/CRemesasCtrl.h"

#include <QScopeGuard>

#include <initializer_list>
#include <optional>
#include <utility>

using namespace importacion_banco;

namespace {

// A field the line does not bring leaves the earlier value in place, so an incomplete line never
// blanks what is already there.
void tomar(QString& destino, const std::optional<QString>& valor)
{
    if (valor)
        destino = *valor;
}

// For continuation records: the text so far is trimmed before the new part joins it, so "ABC  "
// and "DE" give "ABCDE".
void anadir(QString& destino, const std::optional<QString>& valor)
{
    if (valor)
        destino = strTrim(destino) + *valor;
}

// The number a data code of three digits gives ("043" is 43); -1 for any other text.
int numeroDato(QStringView dato)
{
    // A line that ends before its 31st character yields a shorter code here, and so has no data
    // number.
    if (dato.size() != 3)
        return -1;
    int n = 0;
    for (const QChar c : dato) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The least number of characters of a line, by its data number first and then by its kind;
// -1 for a line the reader does not know.
int longitudMinima(QStringView dato, QStringView tipo)
{
    // The figure for 43 is 66, although the reader also asks for the product in columns 67 to 72:
    // a line without the product is not too short.
    switch (numeroDato(dato)) {
    case 1: return 64;
    case 43: return 66;
    case 44: return 53;
    case 48: return 37;
    case 52: return 41;
    case 55: return 40;
    case 2: case 3: case 4: case 7: case 8: case 20: case 21: case 45: case 46: case 47: case 49: case 50: case 51:
    case 53: case 54:
        return 32;
    default: break;
    }
    // A "09" line is known here but has no branch in LeerLineas, so it is counted and otherwise
    // passed over.
    if (tipo == QLatin1String("08") || tipo == QLatin1String("09"))
        return 52;
    if (tipo == QLatin1String("04"))
        return 43;
    return -1;
}

// Keeps the code of the last record read, in the room the one before it left.
void recordar(QString& ultimo, QStringView dato)
{
    ultimo.resize(0);
    ultimo.append(dato);
}

// The records after which a detail record is in sequence.
bool enSecuencia(int n, QStringView anterior)
{
    // Both ends are included. The marks "04" and "08" have two characters, give -1 and so never
    // fall within a range.
    auto entre = [&](int desde, int hasta) {
        const int numero = numeroDato(anterior);
        return anterior.startsWith(u'0') && numero >= desde && numero <= hasta;
    };
    auto es = [&](const char* valor) { return anterior == QLatin1String(valor); };
    switch (n) {
    // A new document may follow the batch header or a previous document that got at least as far
    // as 45; after 43 or 44 it is out of sequence.
    case 43: return es("04") || entre(45, 55) || es("020") || es("021");
    case 44: return es("043");
    case 45: return es("044");
    case 46: return es("045");
    case 47: return entre(45, 46);
    // From here to 53 records may be left out but not go back: 50 may follow 45 directly, while 48
    // after 50 is out of order.
    case 48: return entre(45, 47);
    case 49: return entre(45, 48);
    case 50: return entre(45, 49);
    case 51: return entre(45, 50);
    case 52: return entre(45, 51);
    case 53: return entre(45, 52);
    case 54: return es("053");
    case 55: return es("054");
    case 20: return es("054") || es("055");
    case 21: return es("054") || es("055") || es("020");
    default: return true;
    }
}

} // namespace

// Runs the whole import of one file inside a group of writes. LeerLineas does the reading, and
// this method makes sure that the last group is closed on success as well as on failure.
void CImportacionBanco::LeerImportacion(const QString& strFichero, const QString& strRemesa)
{
    // Loads the catalogues before the first group opens.
    catalogos();
    LoteImportacion lote(gobjConexion->database());
    m_documentos.setLote(&lote);
    // m_documentos holds a pointer to a local object. The guard is declared after lote, so it is
    // destroyed first and the pointer is dropped while lote still exists.
    auto soltar = qScopeGuard([this] { m_documentos.setLote(nullptr); });
    try {
        LeerLineas(strFichero, strRemesa, lote);
    } catch (...) {
        // The finished documents stay: their group is committed, and then the archived files of
        // the batches they overwrote go. When that commit fails, its failure is the run's, with
        // the first reason in it.
        const AppError motivo = ErrorDeEjecucion(QStringLiteral("CExportImport.LeerImportacion"));
        // The reason was taken above because, inside the inner handlers, the current exception is
        // a different one.
        try {
            lote.terminar();
        } catch (const FalloDelGrupo& fallo) {
            throw errorAlConfirmarLaParada(fallo, motivo);
        } catch (...) {
            // A failure in what the committed group tells or deletes is not why the run stopped.
        }
        // The inner handlers have ended by now, so this rethrows the failure that stopped the
        // reading, with its own type.
        throw;
    }
    // Outside the try block, so a failure of this last commit goes straight to the caller and
    // terminar is not tried again.
    lote.terminar();
}

// Runs after the commit, from the step that ConstruirColRemesa leaves with m_documentos. Files
// that could not be deleted and files that were kept become incidents of the run, each with its
// own text.
void CImportacionBanco::BorrarCopiasHistorico(const QList<ArchivoRegistrado>& archivos)
{
    QStringList conservados;
    for (const QString& archivo : CRemesasCtrl::BorrarArchivosHistorico(archivos, &conservados))
        AnadirIncidencia(QStringLiteral("No se ha podido borrar el fichero del histórico: ") + archivo + kCrLf);
    for (const QString& archivo : std::as_const(conservados))
        AnadirIncidencia(CRemesasCtrl::strArchivoConservado(archivo) + kCrLf);
}

// Reads the file line by line and keeps one open document in the record fields. A document has no
// closing line of its own: it is written when a 43 or a repeated data number starts the next, at
// an "08" line, or at the end of the file. Faults in a line are noted, and the line is used all
// the same unless it is blank or unknown.
void CImportacionBanco::LeerLineas(const QString& strFichero, const QString& strRemesa, LoteImportacion& lote)
{
    mlngRegistros = 0;
    // A Cancel left over from an earlier run must not stop this one.
    gblnContinuarProceso = true;
    // What the reading keeps in its own variables, beside the run's (LecturaGuardada).
    struct Estado
    {
        LecturaGuardada lectura;
        // True until a "04" line names the expected kind, so detail lines found before any batch
        // header are not stored.
        bool blnSaltarRemesa = true;
        QString strUltimoDato;
        DatosDocumento datosDocumento;
        qint64 lngCaracteres = 0;
        qint64 lngLineas = 0;
    };
    Estado estado;
    // References and not copies, so the loop works on the very state that was handed to
    // lecturaPorGrupos. A new variable that must go back when a group is read again belongs in
    // Estado.
    bool& blnSaltarRemesa = estado.blnSaltarRemesa;
    QString& strUltimoDato = estado.strUltimoDato;
    DatosDocumento& datosDocumento = estado.datosDocumento;
    qint64& lngCaracteres = estado.lngCaracteres;
    // A Cancel stops the reading at the line where it was first seen, also when its group is read
    // again; one seen while a group is read again waits until its documents have run again.
    std::optional<qint64> lngParada;
    LecturaPorGrupos<Estado> lectura = lecturaPorGrupos(lote, estado);
    const qint64 lngTamano = lngTamanoFichero(strFichero);
    m_ritmoRefresco.reiniciar();

    // Logs faults that belong to no order, hence the zero ids: blank and unknown lines, a Cancel
    // and the end of the file.
    auto pendientes = [this] {
        if (!mstrErrores.isEmpty())
            Unidad([this] { GrabarLogImportacion(0, 0, QString()); });
    };

    QString linea;
    qint64 lngLongitud = 0;
    lectura.leer([&] {
        for (;;) {
            lectura.confirmarGrupoSiToca();
            // Suppose a Cancel is first seen after 120 lines: lngParada becomes 120, and a
            // repeated reading runs up to that same line before it stops.
            if (lngParada ? estado.lngLineas >= *lngParada : !gblnContinuarProceso && !lectura.releyendo()) {
                lngParada = estado.lngLineas;
                Rellena_strErrores(39);
                pendientes();
                break;
            }
            if (!m_fichero.LeerLinea(linea, &lngLongitud)) {
                // A file that does not end in "08" still has its last document written. Code 35 is
                // noted afterwards, so it is not mixed with that document's own faults.
                if (strUltimoDato != QLatin1String("08")) {
                    GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                    datosDocumento.vaciar();
                    Rellena_strErrores(35);
                }
                pendientes();
                break;
            }
            lngCaracteres += lngLongitud;
            ++estado.lngLineas;
            // Blank and unknown lines count as well, since this total is compared with the one in
            // the "08" line.
            ++mlngRegistros;

            if (linea.isEmpty()) {
                Rellena_strErrores(19);
                pendientes();
            } else {
                const QStringView tipo = QStringView(linea).left(2);
                // Columns 29 to 31 hold the data number. On a short line the view is shorter or
                // empty, which is no error in itself.
                const QStringView dato = QStringView(linea).mid(28, 3);
                const int minimo = longitudMinima(dato, tipo);
                // An unknown line is logged and leaves strUltimoDato as it was, so the next line
                // is judged against the last known record.
                if (minimo < 0) {
                    Rellena_strErrores(20);
                    pendientes();
                } else {
                    if (linea.size() < minimo)
                        Rellena_strErrores(18);
                    // Notes 21 when the previous record is none of those listed. It does not
                    // reject the line, whose fields are read next.
                    auto secuencia = [&](std::initializer_list<const char*> anteriores) {
                        for (const char* anterior : anteriores)
                            if (strUltimoDato == QLatin1String(anterior))
                                return;
                        Rellena_strErrores(21);
                    };

                    if (tipo == QLatin1String("03")) {
                        bool blnConocido = true;
                        if (dato == QLatin1String("001")) {
                            tomar(tOrdenante.strIdOrdenante, campoLinea(linea, 5, 13));
                            tomar(tOrdenante.strSufijo, campoLinea(linea, 14, 16));
                            tomar(tOrdenante.strEntidad, campoLinea(linea, 44, 47));
                            tomar(tOrdenante.strOficina, campoLinea(linea, 48, 51));
                            tomar(tOrdenante.strDC, campoLinea(linea, 52, 53));
                            tomar(tOrdenante.strNumCuenta, campoLinea(linea, 54, 63));
                            // Columns 38 to 43. A line that ends earlier gives an invalid date,
                            // which ComprobarTypeRemesa reports later.
                            tRemesa.FEmision = linea.size() >= 43 ? fecFechaDDMMAA(linea.mid(37, 6)) : QDate();
                            if (Buscar_Ordenante(tOrdenante.strIdOrdenante))
                                ++mlngOrdenanteRepetido;
                            else
                                mstrOrdenantesLeidos.anadir(tOrdenante.strIdOrdenante);
                        } else if (dato == QLatin1String("002")) {
                            secuencia({"001"});
                            tomar(tOrdenante.strNombre, campoLinea(linea, 32, 67));
                        } else if (dato == QLatin1String("003")) {
                            secuencia({"002"});
                            const std::optional<QString> numero = campoLinea(linea, 63, 67);
                            // When columns 63 to 67 are numeric they are the street number and the
                            // address ends at 62; otherwise the address runs on to 67.
                            if (linea.size() >= 63 && numero && blnEsNumerico(*numero)) {
                                tomar(tOrdenante.strPlaza, campoLinea(linea, 32, 62));
                                tOrdenante.strNumero = *numero;
                            } else {
                                tomar(tOrdenante.strPlaza, campoLinea(linea, 32, 67));
                            }
                        } else if (dato == QLatin1String("004")) {
                            secuencia({"003"});
                            tomar(tOrdenante.strLocalidad, campoLinea(linea, 32, 67));
                        } else if (dato == QLatin1String("007")) {
                            secuencia({"004"});
                            tomar(tOrdenante.strNombreRepresentante, campoLinea(linea, 32, 67));
                        } else if (dato == QLatin1String("008")) {
                            secuencia({"004", "007"});
                            tomar(tOrdenante.strDomicilioRepresentante, campoLinea(linea, 32, 67));
                        } else {
                            blnConocido = false;
                        }
                        if (blnConocido)
                            recordar(strUltimoDato, dato);
                    } else if (tipo == QLatin1String("04")) {
                        secuencia({"004", "007", "008", "08"});
                        strUltimoDato = QStringLiteral("04");
                        // Columns 32 to 37 tell the kind of batch. Anything but "DIVISA" makes the
                        // reader pass over its detail lines until another header changes this.
                        if (linea.size() >= 32)
                            blnSaltarRemesa = strTrim(linea.mid(31, 6)).toUpper() != QLatin1String("DIVISA");
                        mlngRegistrosPrevios += mlngRegistros - 1;
                        mlngRegistros = 1;
                        // With no batch id, the orders that follow are not tied to the previous
                        // batch.
                        tOrden.CodRemesa = 0;
                    } else if (tipo == QLatin1String("06")) {
                        // A known length made it a code of three digits.
                        const int n = numeroDato(dato);
                        const bool blnDetalle = (n >= 43 && n <= 55) || n == 20 || n == 21;
                        // Records 20 and 21 are taken only when columns 3 and 4 hold "61".
                        const bool blnIgnorar = !blnDetalle
                            || ((n == 20 || n == 21) && strTrim(linea.mid(2, 2)) != QLatin1String("61"));
                        if (!blnIgnorar) {
                            if (n == 43) {
                                // The previous document must be written before any field of this
                                // line is taken, as both use the same tOrden and tBenef.
                                GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                                datosDocumento.vaciar();
                                // Counted in skipped batches too. A document started by a repeated
                                // number is not counted here, only one started by a 43.
                                ++mlngOrdenesRemesa;
                            } else if (datosDocumento.contiene(dato)) {
                                GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                                datosDocumento.vaciar();
                            }
                            if (!blnSaltarRemesa) {
                                if (!enSecuencia(n, strUltimoDato)) {
                                    // The count is 1 only when this is the first line after an
                                    // "08", that is, a document with no batch header before it.
                                    if (n == 43 && mlngRegistros == 1)
                                        Rellena_strErrores(17);
                                    Rellena_strErrores(21);
                                }
                                // Only after the sequence check, which needs the code of the line
                                // before.
                                recordar(strUltimoDato, dato);
                                switch (n) {
                                case 43:
                                    if (const auto v = campoLinea(linea, 32, 35))
                                        tBenef.PrefijoIBAN = sinBlancos(*v).toUpper();
                                    if (const auto v = campoLinea(linea, 36, 65))
                                        tBenef.BBAN = v->toUpper();
                                    tomar(tOrden.TipoProducto, campoLinea(linea, 67, 72));
                                    break;
                                case 44: {
                                    // The amount comes in cents without a decimal point:
                                    // "000000012345" is 123.45. Text that is not numeric becomes
                                    // 0, which ComprobarTypeOrdenes reports as an error.
                                    if (const auto v = campoLinea(linea, 32, 43))
                                        tOrden.Importe = blnEsNumerico(*v) ? dblValorNumerico(*v) / 100.0 : 0.0;
                                    if (const auto v = campoLinea(linea, 44, 44))
                                        tOrden.Gastos = (*v == QLatin1String("1") || *v == QLatin1String("2")) ? *v : QStringLiteral("3");
                                    // The same two columns mean the country of the account for a
                                    // transfer and the country of the cheque otherwise, so the
                                    // product from record 43 must have been read before.
                                    if (const auto v = campoLinea(linea, 45, 46)) {
                                        if (tOrden.TipoProducto.toUpper() == QLatin1String("TRANSF"))
                                            tBenef.Iso = sinBlancos(*v).toUpper();
                                        else
                                            tBenef.PaisCheque = sinBlancos(*v).toUpper();
                                    }
                                    if (const auto v = campoLinea(linea, 53, 63))
                                        tBenef.Swift = sinBlancos(*v).toUpper();
                                    if (const auto v = campoLinea(linea, 64, 66))
                                        tOrden.IdDivisa = sinBlancos(*v).toUpper();
                                    break;
                                }
                                case 45: tomar(tBenef.Nombre, campoLinea(linea, 32, 67)); break;
                                case 46: tomar(tBenef.Plaza, campoLinea(linea, 32, 67)); break;
                                case 47: anadir(tBenef.Plaza, campoLinea(linea, 32, 67)); break;
                                case 48:
                                    tomar(tBenef.CP, campoLinea(linea, 32, 36));
                                    tomar(tBenef.Localidad, campoLinea(linea, 37, 67));
                                    break;
                                case 49: tomar(tBenef.Pais, campoLinea(linea, 32, 67)); break;
                                case 50: tomar(tOrden.Observaciones, campoLinea(linea, 32, 67)); break;
                                case 51: anadir(tOrden.Observaciones, campoLinea(linea, 32, 67)); break;
                                case 53: tomar(tOrden.ConceptoPagoExterior, campoLinea(linea, 32, 66)); break;
                                case 54: anadir(tOrden.ConceptoPagoExterior, campoLinea(linea, 32, 66)); break;
                                case 55:
                                    tomar(tOrden.IndicadorEstado, campoLinea(linea, 32, 33));
                                    tomar(tOrden.CodigoEstadistico, campoLinea(linea, 34, 39));
                                    if (const auto v = campoLinea(linea, 40, 41))
                                        tOrden.PaisMercancia = sinBlancos(*v);
                                    break;
                                case 20: tomar(tBenef.Email, campoLinea(linea, 32, 67)); break;
                                case 21: anadir(tBenef.Email, campoLinea(linea, 32, 67)); break;
                                // Record 52 ends up here: it takes part in the sequence, but none
                                // of its fields is kept.
                                default: break;
                                }
                                // Record 43 sets the key of the new document. Later records supply
                                // it only while it is still empty.
                                if (n == 43 || tBenef.CifBeneficiario.isEmpty()) {
                                    tomar(tBenef.CifBeneficiario, campoLinea(linea, 17, 28));
                                    AnotarBeneficiarioLeido(tBenef.CifBeneficiario);
                                }
                            }
                            // Outside the test for skipped batches, so that a repeated number is
                            // noticed in those too.
                            datosDocumento.anadir(dato);
                        }
                    } else if (tipo == QLatin1String("08")) {
                        strUltimoDato = QStringLiteral("08");
                        // The last document of the batch is written before the totals are compared
                        // and the counters go back to 0.
                        GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                        mlngRegistrosPrevios += mlngRegistros;
                        auto numero = [&](int a, int b) {
                            const QString texto = campoLinea(linea, a, b).value_or(QString());
                            qsizetype digitos = 0;
                            // Only the leading digits are read, so "12 " gives 12 and a field
                            // without digits gives 0.
                            while (digitos < texto.size() && texto.at(digitos).isDigit())
                                ++digitos;
                            return texto.left(digitos).toLongLong();
                        };
                        // The total includes the "04" and "08" lines: a header, twelve detail
                        // lines and this one make 14. The else keeps 16 from being noted twice
                        // when both totals differ.
                        if (numero(52, 61) != mlngRegistros)
                            Rellena_strErrores(16);
                        else if (numero(44, 51) != mlngOrdenesRemesa)
                            Rellena_strErrores(16);
                        mlngRegistros = 0;
                        mlngOrdenesRemesa = 0;
                    }
                }
            }
            refrescar(lngCaracteres, lngTamano, false);
        }
    });
    // Reached after a Cancel as well as at the end of the file, so the progress gets a last update
    // either way.
    refrescar(lngCaracteres, lngTamano, true);
}
