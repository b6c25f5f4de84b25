// The beneficiaries-only import of a bank send file: the beneficiaries that the orders name, with
// their accounts, and nothing else.

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/CImportacionBancoComun.h"
#include "bankfile/import/CamposLinea.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QScopeGuard>

#include <optional>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString mayusculasSinBlancos(const QString& texto)
{
    return sinBlancos(texto).toUpper();
}

// The leading digits of a trailer's count field; 0 when there are none.
qint64 cuentaPie(const QString& linea, int a, int b)
{
    // A field that campoLinea does not give counts as empty text, and reading stops at the first
    // character that is not a digit: "00000012" gives 12, "12A4" gives 12 and "A4" gives 0.
    const QString texto = campoLinea(linea, a, b).value_or(QString());
    qsizetype digitos = 0;
    while (digitos < texto.size() && texto.at(digitos).isDigit())
        ++digitos;
    return texto.left(digitos).toLongLong();
}

// The detail records whose data the beneficiary takes.
bool esDatoBeneficiario(const QString& dato)
{
    static const QSet<QString> datos = {
        QStringLiteral("043"), QStringLiteral("044"), QStringLiteral("045"), QStringLiteral("046"), QStringLiteral("047"),
        QStringLiteral("048"), QStringLiteral("049"), QStringLiteral("020"), QStringLiteral("021"),
    };
    return datos.contains(dato);
}

} // namespace

// Runs the import in a fixed order: open, start the incidences, read, close the file, end the
// incidences, show the counters. A failure while reading is kept in `fallo` and thrown only at the
// end, so the incidence file is finished and the counters are shown on that path too.
bool CImportacionBanco::Importacion_Benef(const QString& strFichero)
{
    mlngBeneficiariosImp = mlngBeneficiariosErroneos = mlngBeneficiariosRepetidos = 0;
    mstrBenefLeidos.vaciar();

    std::optional<AppError> fallo;
    if (AbrirImportado(strFichero, Guardados::Beneficiarios, fallo)) {
        // Covers an exception that leaves this block before the explicit close below, for example
        // from ComenzarIncidencias.
        auto cerrar = qScopeGuard([this] { m_fichero.Descartar_Fichero(); });
        ComenzarIncidencias(strFichero);
        try {
            LeerImportacion_benef(strFichero);
        } catch (...) {
            // The exception is converted while it is still being handled. The lines still pending
            // are then shown before Detenida adds the reason, so the incidences keep the order in
            // which things happened.
            fallo = ErrorDeEjecucion(QStringLiteral("CExportImport.Importacion_Benef"));
            MostrarErroresPendientes();
            Detenida(*fallo, Guardados::Beneficiarios);
        }
        m_fichero.Descartar_Fichero();
        TerminarIncidencias();
    }
    m_sink.MostrarContadores(contadores());
    if (fallo)
        throw *fallo;
    return false;
}

void CImportacionBanco::LeerImportacion_benef(const QString& strFichero)
{
    catalogos();
    LoteImportacion lote(gobjConexion->database());
    m_documentos.setLote(&lote);
    // `lote` is local while m_documentos belongs to the object. The guard is declared after
    // `lote`, so it runs first and m_documentos never keeps a pointer to a destroyed batch.
    auto soltar = qScopeGuard([this] { m_documentos.setLote(nullptr); });
    try {
        LeerLineasBenef(strFichero, lote);
    } catch (...) {
        // The beneficiaries finished before the failure stay. When their commit fails, its
        // failure is the run's, with the first reason in it.
        const AppError motivo = ErrorDeEjecucion(QStringLiteral("CExportImport.LeerImportacion_benef"));
        // The reason was taken before this try because, inside the inner handlers, the exception
        // being handled is the one from terminar().
        try {
            lote.terminar();
        } catch (const FalloDelGrupo& fallo) {
            throw errorAlConfirmarLaParada(fallo, motivo);
        } catch (...) {
            // The failure that stopped the reading is the one reported.
        }
        // The inner handler has ended here, so this raises the original reading failure again, not
        // the one from terminar().
        throw;
    }
    lote.terminar();
}

// Collects the 06 records of one beneficiary in tBenef and writes it when something shows that it
// is complete: a new 043, a data code already seen, or the 08 trailer.
void CImportacionBanco::LeerLineasBenef(const QString& strFichero, LoteImportacion& lote)
{
    mlngRegistros = 0;
    // A Cancel left over from an earlier run would otherwise end this one before its first line.
    gblnContinuarProceso = true;
    // What the reading keeps in its own variables, beside the run's (LecturaGuardada).
    struct Estado
    {
        LecturaGuardada lectura;
        qint64 lngCaracteres = 0;
        importacion_banco::DatosDocumento datosDocumento;
        bool blnSaltarRemesa = false;
    };
    Estado estado;
    // These are references into `estado`, not copies: when a group is undone, `estado` is assigned
    // as a whole and the loop must see the restored values.
    qint64& lngCaracteres = estado.lngCaracteres;
    importacion_banco::DatosDocumento& datosDocumento = estado.datosDocumento;
    bool& blnSaltarRemesa = estado.blnSaltarRemesa;
    LecturaPorGrupos<Estado> lectura = lecturaPorGrupos(lote, estado);
    const qint64 lngTamano = lngTamanoFichero(strFichero);
    m_ritmoRefresco.reiniciar();

    QString linea;
    qint64 lngLongitud = 0;
    lectura.leer([&] {
        for (;;) {
            lectura.confirmarGrupoSiToca();
            // A Cancel seen while a group is read again waits until its documents have run again.
            if (!gblnContinuarProceso && !lectura.releyendo()) {
                // Leaving the loop here does not write the beneficiary still being collected in
                // tBenef.
                AnadirIncidencia(QStringLiteral("Importación interrumpida por el usuario") + kCrLf);
                break;
            }
            if (!m_fichero.LeerLinea(linea, &lngLongitud))
                break;
            ++mlngRegistros;
            lngCaracteres += lngLongitud;

            const QString tipo = linea.left(2);
            if (tipo == QLatin1String("04")) {
                // The length test guards the dereference below. A shorter 04 line leaves the flag
                // as the previous batch set it.
                if (linea.size() >= 32)
                    blnSaltarRemesa = campoLinea(linea, 32, 43)->toUpper() != QLatin1String("DIVISA");
                // The 04 line has already been counted but belongs to the new batch. If it is the
                // 11th line since the last reset, 10 go to the previous total and the new count
                // starts at 1.
                mlngRegistrosPrevios += mlngRegistros - 1;
                mlngRegistros = 1;
            } else if (tipo == QLatin1String("06")) {
                const QString dato = linea.mid(28, 3);
                const bool blnEmail = dato == QLatin1String("020") || dato == QLatin1String("021");
                // Codes 020 and 021 count as e-mail data only when characters 3 and 4 of the line
                // are 61; otherwise the line is counted and nothing else is taken from it.
                if (esDatoBeneficiario(dato) && (!blnEmail || strTrim(linea.mid(2, 2)) == QLatin1String("61"))) {
                    if (dato == QLatin1String("043")) {
                        // Orders of skipped batches are counted as well, because the trailer is
                        // checked against this number in every case.
                        ++mlngOrdenesRemesa;
                        // Must run before any field of the new order is stored, since both use the
                        // same tBenef.
                        GrabarBeneficiarioPendiente();
                        datosDocumento.vaciar();
                    } else if (datosDocumento.contiene(dato)) {
                        GrabarBeneficiarioPendiente();
                        datosDocumento.vaciar();
                    }
                    if (!blnSaltarRemesa) {
                        TypeBenef& b = tBenef;
                        if (dato == QLatin1String("043")) {
                            if (const auto v = campoLinea(linea, 32, 35))
                                b.PrefijoIBAN = mayusculasSinBlancos(*v);
                            if (const auto v = campoLinea(linea, 36, 65))
                                b.BBAN = v->toUpper();
                            if (const auto v = campoLinea(linea, 67, 72))
                                tOrden.TipoProducto = *v;
                        } else if (dato == QLatin1String("044")) {
                            if (const auto v = campoLinea(linea, 45, 46)) {
                                // The product type comes from the 043 record, so the destination
                                // of this country code depends on 043 having been read before 044.
                                if (tOrden.TipoProducto == QLatin1String("TRANSF"))
                                    b.Iso = mayusculasSinBlancos(*v);
                                else
                                    b.PaisCheque = mayusculasSinBlancos(*v);
                            }
                            if (const auto v = campoLinea(linea, 53, 63))
                                b.Swift = mayusculasSinBlancos(*v);
                        } else if (const auto v = campoLinea(linea, 32, 67)) {
                            if (dato == QLatin1String("045"))
                                b.Nombre = *v;
                            else if (dato == QLatin1String("046"))
                                b.Plaza = *v;
                            else if (dato == QLatin1String("047"))
                                b.Plaza = strTrim(b.Plaza) + *v;
                            else if (dato == QLatin1String("048")) {
                                // The enclosing test has already found a field starting at 32,
                                // which this dereference relies on. The locality starts further on
                                // and is tested separately, as the line may end before it.
                                b.CP = *campoLinea(linea, 32, 36);
                                if (const auto localidad = campoLinea(linea, 37, 67))
                                    b.Localidad = *localidad;
                            } else if (dato == QLatin1String("049"))
                                b.Pais = *v;
                            else if (dato == QLatin1String("020"))
                                b.Email = *v;
                            else
                                b.Email = strTrim(b.Email) + *v;
                        }
                        // A 043 record supplies the identifier; a later record does so only while
                        // it is still empty. Once filled, the beneficiary is not noted again by
                        // its remaining records.
                        if (dato == QLatin1String("043") || b.CifBeneficiario.isEmpty()) {
                            if (const auto v = campoLinea(linea, 17, 28))
                                b.CifBeneficiario = *v;
                            AnotarBeneficiarioLeido(b.CifBeneficiario);
                        }
                    }
                    datosDocumento.anadir(dato);
                }
            } else if (tipo == QLatin1String("08")) {
                mlngRegistrosPrevios += mlngRegistros;
                // No further 043 follows the last beneficiary of a batch, so the trailer writes
                // it.
                GrabarBeneficiarioPendiente();
                // The count includes the 04 and 08 lines themselves: 04, three 06 lines with a
                // single 043, and 08 must be declared as 5 records and 1 order. A difference only
                // adds an incidence; the beneficiaries are kept.
                if (cuentaPie(linea, 52, 61) != mlngRegistros || cuentaPie(linea, 44, 51) != mlngOrdenesRemesa)
                    AnadirIncidencia(LoadResString(10740) + kCrLf);
                mlngRegistros = 0;
                mlngOrdenesRemesa = 0;
            }
            MostrarErroresPendientes();
            refrescar(lngCaracteres, lngTamano, false);
        }
    });
    refrescar(lngCaracteres, lngTamano, true);
}

// Writes the beneficiary collected in tBenef, if it holds enough data, and empties it on every way
// out, failure included. The emptying stays outside the unit, so the step still finds its data
// while it runs.
void CImportacionBanco::GrabarBeneficiarioPendiente()
{
    auto vaciar = qScopeGuard([this] { VaciaTypeBenef(); });
    Unidad([this] {
        if (TypeBenefRellenoImportBenef())
            GrabarBeneficiario(true);
    });
}

void CImportacionBanco::MostrarErroresPendientes()
{
    if (mstrErrores.isEmpty())
        return;
    // The pending text is taken and cleared before anything is shown, so no line appears twice.
    // Codes are separated by "~" and empty pieces are dropped: "~A~B" gives the two lines A and B.
    const QStringList piezas = std::exchange(mstrErrores, QString()).split(QLatin1Char('~'), Qt::SkipEmptyParts);
    for (const QString& pieza : piezas)
        AnadirIncidencia(pieza + kCrLf);
}
