#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/CamposLinea.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CBeneficiariosDB.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/COficinasHVDB.h"
#include "core/LoteImportacion.h"
#include "catalogs/cDivisasDB.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "orders/CLogDb.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasCtrl.h"
#include "orders/CRemesasDB.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/COrdenantesDB.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEntidadHalvern = QStringLiteral("9912");

void tomar(QString& destino, const std::optional<QString>& valor)
{
    if (valor)
        destino = *valor;
}

void anadir(QString& destino, const std::optional<QString>& valor)
{
    if (valor)
        destino = strTrim(destino) + *valor;
}

bool esNIF(const QString& texto)
{
    QString copia = texto;
    return blnValidaNIF(copia);
}

bool soloDigitos(const QString& texto)
{
    return !texto.isEmpty() && blnSoloDigitos(texto);
}

// The least number of characters of a line, by its data number first and then by its kind;
// -1 for a line the reader does not know.
int longitudMinima(const QString& dato, const QString& tipo)
{
    static const QHash<QString, int> porDato = {
        {QStringLiteral("001"), 64}, {QStringLiteral("002"), 32}, {QStringLiteral("003"), 32},
        {QStringLiteral("004"), 32}, {QStringLiteral("007"), 32}, {QStringLiteral("008"), 32},
        {QStringLiteral("020"), 32}, {QStringLiteral("021"), 32}, {QStringLiteral("043"), 66},
        {QStringLiteral("044"), 53}, {QStringLiteral("045"), 32}, {QStringLiteral("046"), 32},
        {QStringLiteral("047"), 32}, {QStringLiteral("049"), 32}, {QStringLiteral("050"), 32},
        {QStringLiteral("051"), 32}, {QStringLiteral("053"), 32}, {QStringLiteral("054"), 32},
        {QStringLiteral("048"), 37}, {QStringLiteral("052"), 41}, {QStringLiteral("055"), 40},
    };
    const auto encontrado = porDato.constFind(dato);
    if (encontrado != porDato.constEnd())
        return encontrado.value();
    if (tipo == QLatin1String("08") || tipo == QLatin1String("09"))
        return 52;
    if (tipo == QLatin1String("04"))
        return 43;
    return -1;
}

// The records after which a detail record is in sequence.
bool enSecuencia(const QString& dato, const QString& anterior)
{
    auto entre = [&](int desde, int hasta) {
        bool ok = false;
        const int n = anterior.toInt(&ok);
        return ok && anterior.size() == 3 && anterior.startsWith(QLatin1Char('0')) && n >= desde && n <= hasta;
    };
    auto es = [&](const char* valor) { return anterior == QLatin1String(valor); };
    const int n = dato.toInt();
    switch (n) {
    case 43: return es("04") || entre(45, 55) || es("020") || es("021");
    case 44: return es("043");
    case 45: return es("044");
    case 46: return es("045");
    case 47: return entre(45, 46);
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

// The catalogues that the checks ask per record, read once per run.
struct CImportacionBanco::Catalogos
{
    CatalogoPaises paises;
    QHash<QString, double> cambios; // currency code (as matched) → rate; Null rate is 0
    QSet<QString> oficinas;         // office keys (as matched)

    static QString clave(const QString& codigo) { return strNormalizaSQL(codigo).toCaseFolded(); }

    static std::unique_ptr<Catalogos> cargar()
    {
        auto catalogos = std::make_unique<Catalogos>();
        catalogos->paises = CatalogoPaises::cargar();
        cDivisasDB divisas;
        for (platform::Recordset rs = divisas.GetDivisasCambio(); !rs.eof(); rs.moveNext())
            catalogos->cambios.insert(clave(rs.text("IdDivisa")), rs.isNull("Cambio") ? 0.0 : rs.field("Cambio").toDouble());
        COficinasHVDB oficinas;
        for (platform::Recordset rs = oficinas.GetOficinasHVExistentes(); !rs.eof(); rs.moveNext())
            catalogos->oficinas.insert(clave(rs.text("ClaveOfi")));
        return catalogos;
    }
};

struct CImportacionBanco::Instantanea
{
    TypeRemesa tRemesa;
    TypeOrdenante tOrdenante;
    TypeBenef tBenef;
    TypeOrden tOrden;
    ContadoresImportacion contadores;
    qint32 lngIdRemesa = 0;
    qint32 lngIdOrden = 0;
    qint32 lngContRemesas = 0;
    qint16 intOrdenLog = 0;
    QDate fecLog;
    qint32 lngPosicionLog = 0;
    QString strErrores;
    QString strAvisoRem;
    QString strOpcRemImport;
    qsizetype lngArchivos = 0;
};

CImportacionBanco::CImportacionBanco(SinkImportacionBanco& sink)
    : m_sink(sink)
    , mstrBenefLeidos{QString()}
    , mstrOrdenantesLeidos{QString()}
{
    ComprobarBenefSinClave = [this](bool blnImportBenef) { ComprobarTypeBenef(blnImportBenef); };
}

CImportacionBanco::~CImportacionBanco() = default;

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

bool CImportacionBanco::Importacion_global(const QString& strFichero, const QString& strRemesa)
{
    mlngOrdenanteError = mlngOrdenanteImp = mlngOrdenanteRepetido = 0;
    mlngBeneficiariosImp = mlngBeneficiariosErroneos = mlngBeneficiariosRepetidos = 0;
    mlngOrdenesImp = mlngOrdenesErroneas = 0;
    mstrBenefLeidos = {QString()};
    mstrOrdenantesLeidos = {QString()};
    mlngContRemesas = -1;
    mlngIdRemesa = mlngIdOrden = 0;
    mintOrdenLog = 0;

    std::optional<AppError> fallo;
    if (!m_fichero.Abrir_Fichero(strFichero)) {
        m_sink.Avisar(LoadResString(11087), Msg::Information, LoadResString(11067));
    } else {
        auto cerrar = qScopeGuard([this] { m_fichero.Descartar_Fichero(); });
        mstrAuxCuentas = COrdenantesCtrl::Rellenar_strcuentas();
        if (!mstrAuxCuentas.isEmpty()) {
            ComenzarIncidencias(strFichero);
            try {
                catalogos();
                LeerImportacion(strFichero, strRemesa);
            } catch (...) {
                fallo = ErrorDeEjecucion(QStringLiteral("CExportImport.Importacion_global"));
                AnadirIncidencia(fallo->description() + kCrLf);
                ContarSoloLoConfirmado();
            }
            m_fichero.Descartar_Fichero();
            TerminarIncidencias();
        }
    }
    m_sink.MostrarContadores(contadores());
    mintOrdenLog = 0;
    if (fallo)
        throw *fallo;
    return true;
}

AppError CImportacionBanco::ErrorDeEjecucion(const QString& strOrigen)
{
    try {
        throw;
    } catch (const AppError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return AppError(7, strOrigen, QStringLiteral("Memoria insuficiente"));
    } catch (const std::exception& error) {
        const QString strDescripcion = QString::fromLocal8Bit(error.what());
        return AppError(51, strOrigen, strDescripcion.isEmpty() ? QStringLiteral("Error interno") : strDescripcion);
    } catch (...) {
        return AppError(51, strOrigen, QStringLiteral("Error interno"));
    }
}

void CImportacionBanco::ContarSoloLoConfirmado()
{
    // The repeated keys are counted as the file is read, not by the documents.
    ContadoresImportacion c = m_contadoresConfirmados;
    c.lngOrdenanteRepetido = mlngOrdenanteRepetido;
    c.lngBeneficiariosRepetidos = mlngBeneficiariosRepetidos;
    EstablecerContadores(c);
}

void CImportacionBanco::EstablecerContadores(const ContadoresImportacion& c)
{
    mlngOrdenanteImp = c.lngOrdenanteImp;
    mlngOrdenanteError = c.lngOrdenanteError;
    mlngOrdenanteRepetido = c.lngOrdenanteRepetido;
    mlngBeneficiariosImp = c.lngBeneficiariosImp;
    mlngBeneficiariosErroneos = c.lngBeneficiariosErroneos;
    mlngBeneficiariosRepetidos = c.lngBeneficiariosRepetidos;
    mlngOrdenesImp = c.lngOrdenesImp;
    mlngOrdenesErroneas = c.lngOrdenesErroneas;
}

void CImportacionBanco::ComenzarIncidencias(const QString& strFichero)
{
    const QString strInicio = QStringLiteral("** COMENZANDO LA IMPORTACIÓN **") + kCrLf + kCrLf;
    m_sink.EstablecerIncidencias(strInicio);
    if (m_ficheroIncidencias.Abrir_Fichero_log(strFicheroIncidencias(strFichero)))
        EscribirFicheroIncidencias(strInicio);
}

void CImportacionBanco::TerminarIncidencias()
{
    AnadirIncidencia(kCrLf + kCrLf + QStringLiteral("** IMPORTACIÓN FINALIZADA **") + kCrLf);
    RellenaFicheroLog();
}

void CImportacionBanco::RellenaFicheroLog()
{
    EscribirFicheroIncidencias(kCrLf);
    if (m_ficheroIncidencias.mintNumFichero() == 0)
        return;
    try {
        m_ficheroIncidencias.Cerrar_Fichero();
    } catch (const AppError&) {
        // An incidence file that cannot be put in place is left out; the import itself is done.
        m_ficheroIncidencias.Descartar_Fichero();
    }
}

void CImportacionBanco::EscribirFicheroIncidencias(const QString& strTexto)
{
    if (m_ficheroIncidencias.mintNumFichero() == 0)
        return;
    try {
        m_ficheroIncidencias.EscribirTexto(strTexto);
    } catch (const AppError&) {
        // A full disk drops the incidence file (the writer has removed what it wrote); the run
        // goes on and every line still reaches the log and the box.
        m_ficheroIncidencias.Descartar_Fichero();
    }
}

ContadoresImportacion CImportacionBanco::contadores() const
{
    ContadoresImportacion c;
    c.lngOrdenanteImp = mlngOrdenanteImp;
    c.lngOrdenanteError = mlngOrdenanteError;
    c.lngOrdenanteRepetido = mlngOrdenanteRepetido;
    c.lngBeneficiariosImp = mlngBeneficiariosImp;
    c.lngBeneficiariosErroneos = mlngBeneficiariosErroneos;
    c.lngBeneficiariosRepetidos = mlngBeneficiariosRepetidos;
    c.lngOrdenesImp = mlngOrdenesImp;
    c.lngOrdenesErroneas = mlngOrdenesErroneas;
    return c;
}

void CImportacionBanco::refrescar(qint64 lngCaracteres, qint64 lngTamano, bool blnForzar)
{
    if (!blnForzar && m_relojRefresco.isValid() && m_relojRefresco.elapsed() < m_intervaloRefresco)
        return;
    int valor = 1000;
    if (!blnForzar && lngTamano > 0) {
        const double cociente = static_cast<double>(lngCaracteres) * 1000.0 / static_cast<double>(lngTamano);
        valor = cociente >= 1000.0 ? 1000 : static_cast<int>(cociente);
    }
    m_sink.Progreso(valor);
    m_sink.Refrescar();
    m_relojRefresco.start();
}

// ---------------------------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------------------------

void CImportacionBanco::LeerImportacion(const QString& strFichero, const QString& strRemesa)
{
    catalogos();
    LoteImportacion lote(gobjConexion->database());
    m_lote = &lote;
    auto soltar = qScopeGuard([this] { m_lote = nullptr; });
    try {
        LeerLineas(strFichero, strRemesa);
    } catch (...) {
        // The finished documents stay: their group is committed, and only then do the archived
        // files of an overwritten batch go.
        try {
            lote.terminar();
            BorrarArchivosPendientes();
        } catch (...) {
            m_archivosPendientes.clear();
        }
        throw;
    }
    lote.terminar();
    BorrarArchivosPendientes();
}

// The archived copies of the batches the run overwrote; one that stays is named in the incidences.
void CImportacionBanco::BorrarArchivosPendientes()
{
    for (const QString& archivo : CRemesasCtrl::BorrarArchivosHistorico(std::exchange(m_archivosPendientes, {})))
        AnadirIncidencia(QStringLiteral("No se ha podido borrar el fichero del histórico: ") + archivo + kCrLf);
}

void CImportacionBanco::LeerLineas(const QString& strFichero, const QString& strRemesa)
{

    mlngRegistros = 0;
    bool blnSaltarRemesa = true;
    gblnContinuarProceso = true;
    QString strUltimoDato;
    QString strDatosDocumento;
    qint64 lngCaracteres = 0;
    const qint64 lngTamano = lngTamanoFichero(strFichero);
    m_relojRefresco.invalidate();

    auto pendientes = [this] {
        if (!mstrErrores.isEmpty())
            Unidad([this] { GrabarLogImportacion(0, 0, QString()); });
    };

    QString linea;
    qint64 lngLongitud = 0;
    for (;;) {
        if (!gblnContinuarProceso) {
            Rellena_strErrores(39);
            pendientes();
            break;
        }
        if (!m_fichero.LeerLinea(linea, &lngLongitud)) {
            if (strUltimoDato != QLatin1String("08")) {
                GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                strDatosDocumento.clear();
                Rellena_strErrores(35);
            }
            pendientes();
            break;
        }
        lngCaracteres += lngLongitud;
        ++mlngRegistros;

        if (linea.isEmpty()) {
            Rellena_strErrores(19);
            pendientes();
        } else {
            const QString tipo = linea.left(2);
            const QString dato = linea.mid(28, 3);
            const int minimo = longitudMinima(dato, tipo);
            if (minimo < 0) {
                Rellena_strErrores(20);
                pendientes();
            } else {
                if (linea.size() < minimo)
                    Rellena_strErrores(18);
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
                        tRemesa.FEmision = linea.size() >= 43 ? fecFechaDDMMAA(linea.mid(37, 6)) : QDate();
                        if (Buscar_Ordenante(tOrdenante.strIdOrdenante))
                            ++mlngOrdenanteRepetido;
                        else
                            mstrOrdenantesLeidos.insert(tOrdenante.strIdOrdenante);
                    } else if (dato == QLatin1String("002")) {
                        secuencia({"001"});
                        tomar(tOrdenante.strNombre, campoLinea(linea, 32, 67));
                    } else if (dato == QLatin1String("003")) {
                        secuencia({"002"});
                        const std::optional<QString> numero = campoLinea(linea, 63, 67);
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
                        strUltimoDato = dato;
                } else if (tipo == QLatin1String("04")) {
                    secuencia({"004", "007", "008", "08"});
                    strUltimoDato = QStringLiteral("04");
                    if (linea.size() >= 32)
                        blnSaltarRemesa = strTrim(linea.mid(31, 6)).toUpper() != QLatin1String("DIVISA");
                    mlngRegistrosPrevios += mlngRegistros - 1;
                    mlngRegistros = 1;
                    tOrden.CodRemesa = 0;
                } else if (tipo == QLatin1String("06")) {
                    bool ok = false;
                    const int n = dato.toInt(&ok);
                    const bool blnDetalle = ok && dato.size() == 3 && ((n >= 43 && n <= 55) || n == 20 || n == 21);
                    const bool blnIgnorar = !blnDetalle
                        || ((n == 20 || n == 21) && strTrim(linea.mid(2, 2)) != QLatin1String("61"));
                    if (!blnIgnorar) {
                        if (n == 43) {
                            GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                            strDatosDocumento.clear();
                            ++mlngOrdenesRemesa;
                        } else if (strDatosDocumento.contains(dato + QLatin1Char('~'))) {
                            GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                            strDatosDocumento.clear();
                        }
                        if (!blnSaltarRemesa) {
                            if (!enSecuencia(dato, strUltimoDato)) {
                                if (n == 43 && mlngRegistros == 1)
                                    Rellena_strErrores(17);
                                Rellena_strErrores(21);
                            }
                            strUltimoDato = dato;
                            switch (n) {
                            case 43:
                                if (const auto v = campoLinea(linea, 32, 35))
                                    tBenef.PrefijoIBAN = sinBlancos(*v).toUpper();
                                if (const auto v = campoLinea(linea, 36, 65))
                                    tBenef.BBAN = v->toUpper();
                                tomar(tOrden.TipoProducto, campoLinea(linea, 67, 72));
                                break;
                            case 44: {
                                if (const auto v = campoLinea(linea, 32, 43))
                                    tOrden.Importe = blnEsNumerico(*v) ? dblValorNumerico(*v) / 100.0 : 0.0;
                                if (const auto v = campoLinea(linea, 44, 44))
                                    tOrden.Gastos = (*v == QLatin1String("1") || *v == QLatin1String("2")) ? *v : QStringLiteral("3");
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
                            default: break;
                            }
                            if (n == 43 || tBenef.CifBeneficiario.isEmpty()) {
                                tomar(tBenef.CifBeneficiario, campoLinea(linea, 17, 28));
                                if (Buscar_Beneficiario(tBenef.CifBeneficiario))
                                    ++mlngBeneficiariosRepetidos;
                                else
                                    mstrBenefLeidos.insert(tBenef.CifBeneficiario);
                            }
                        }
                        strDatosDocumento += dato + QLatin1Char('~');
                    }
                } else if (tipo == QLatin1String("08")) {
                    strUltimoDato = QStringLiteral("08");
                    GrabarDocumentoImportado(strRemesa, blnSaltarRemesa);
                    mlngRegistrosPrevios += mlngRegistros;
                    auto numero = [&](int a, int b) {
                        const QString texto = campoLinea(linea, a, b).value_or(QString());
                        qsizetype digitos = 0;
                        while (digitos < texto.size() && texto.at(digitos).isDigit())
                            ++digitos;
                        return texto.left(digitos).toLongLong();
                    };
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
    refrescar(lngCaracteres, lngTamano, true);
}

// ---------------------------------------------------------------------------------------------
// The document save
// ---------------------------------------------------------------------------------------------

CImportacionBanco::Instantanea CImportacionBanco::instantanea() const
{
    Instantanea estado;
    estado.tRemesa = tRemesa;
    estado.tOrdenante = tOrdenante;
    estado.tBenef = tBenef;
    estado.tOrden = tOrden;
    estado.contadores = contadores();
    estado.lngIdRemesa = mlngIdRemesa;
    estado.lngIdOrden = mlngIdOrden;
    estado.lngContRemesas = mlngContRemesas;
    estado.intOrdenLog = mintOrdenLog;
    estado.fecLog = m_fecLog;
    estado.lngPosicionLog = m_lngPosicionLog;
    estado.strErrores = mstrErrores;
    estado.strAvisoRem = strAvisoRem;
    estado.strOpcRemImport = mintOpcRemImport;
    estado.lngArchivos = m_archivosPendientes.size();
    return estado;
}

void CImportacionBanco::restaurar(const Instantanea& estado)
{
    tRemesa = estado.tRemesa;
    tOrdenante = estado.tOrdenante;
    tBenef = estado.tBenef;
    tOrden = estado.tOrden;
    EstablecerContadores(estado.contadores);
    mlngIdRemesa = estado.lngIdRemesa;
    mlngIdOrden = estado.lngIdOrden;
    mlngContRemesas = estado.lngContRemesas;
    mintOrdenLog = estado.intOrdenLog;
    m_fecLog = estado.fecLog;
    m_lngPosicionLog = estado.lngPosicionLog;
    mstrErrores = estado.strErrores;
    strAvisoRem = estado.strAvisoRem;
    mintOpcRemImport = estado.strOpcRemImport;
    m_archivosPendientes.resize(estado.lngArchivos);
}

void CImportacionBanco::Unidad(const std::function<void()>& cuerpo)
{
    const qint64 lngUnidad = ++m_lngUnidades;
    // One copy of the state the unit began with, shared by every run of it. Its first run starts
    // from that state as it stands; a run again after a failure of its group puts it back.
    const auto inicio = std::make_shared<const Instantanea>(instantanea());
    auto ejecutar = [this, lngUnidad, cuerpo, inicio, primera = true]() mutable {
        if (!std::exchange(primera, false))
            restaurar(*inicio);
        m_lngUnidadActual = lngUnidad;
        m_blnEnDocumento = true;
        m_blnOrdenLogDocumento = false;
        m_strIncidenciasDocumento.clear();
        auto fin = qScopeGuard([this] { m_blnEnDocumento = false; });
        cuerpo();
        fin.dismiss();
        m_blnEnDocumento = false;
        const QString strTexto = std::exchange(m_strIncidenciasDocumento, QString());
        const qint16 intOrdenLog = m_blnOrdenLogDocumento ? mintOrdenLog : qint16(0);
        m_lote->alConfirmar([this, strTexto, intOrdenLog, contadoresUnidad = contadores()] {
            m_contadoresConfirmados = contadoresUnidad;
            AnadirIncidencia(strTexto);
            if (intOrdenLog != 0)
                m_sink.OrdenLog(intOrdenLog);
        });
    };
    if (!m_lote) {
        ejecutar();
        return;
    }
    try {
        m_lote->documento(std::move(ejecutar));
    } catch (...) {
        // The unit left no row: the run goes on from the state it began with.
        restaurar(*inicio);
        throw;
    }
}

void CImportacionBanco::GrabarDocumentoImportado(const QString& strRemesa, bool blnSaltarRemesa)
{
    try {
        Unidad([this, strRemesa, blnSaltarRemesa] { GrabarDocumento(strRemesa, blnSaltarRemesa); });
    } catch (...) {
        VaciaTypeRemesa();
        VaciaTypeOrdenante();
        VaciaTypeBenef();
        VaciaTypeOrden();
        throw;
    }
}

void CImportacionBanco::GrabarDocumento(const QString& strRemesa, bool blnSaltarRemesa)
{
    if (TypeOrdenanteRelleno()) {
        UpdateOrdenante();
        if (!mstrErrores.isEmpty())
            GrabarLogImportacion(mlngIdRemesa, mlngIdOrden, QString());
    }
    if (!blnSaltarRemesa) {
        // Every batch header resets CodRemesa: the first document after it writes the batch.
        if (tOrden.CodRemesa == 0) {
            Rellena_tRemesa_Generales(strRemesa);
            GrabarRemesa();
            if (!strAvisoRem.isEmpty()) {
                GrabarLogImportacion(mlngIdRemesa, 0, strAvisoRem);
                strAvisoRem.clear();
            }
        }
        if (TypeBenefRelleno(false))
            GrabarBeneficiario(false);
        if (TypeOrdenRelleno()) {
            if (tOrden.CodRemesa == 0) {
                AnadirIncidencia(QStringLiteral("No se pudieron importar las ordenes porque la remesa es errónea") + kCrLf);
            } else {
                mlngIdOrden = GrabarOrden();
                if (!mstrErrores.isEmpty())
                    GrabarLogImportacion(mlngIdRemesa, mlngIdOrden, QString());
            }
        }
    }
    VaciaTypeRemesa();
    VaciaTypeOrdenante();
    VaciaTypeBenef();
    VaciaTypeOrden();
}

// ---------------------------------------------------------------------------------------------
// Payers
// ---------------------------------------------------------------------------------------------

bool CImportacionBanco::UpdateOrdenante()
{
    if (!ComprobarTypeOrdenante())
        return false;
    if (!ComprobarNifOrdenante())
        return false;
    OrdenanteRecord colOrdenante = ConstruirColOrdenante();
    COrdenantesDB ordenantes;
    const bool blnGrabado = ordenantes.UpdateOrdenante(colOrdenante, true);
    const QString strCuenta = colOrdenante.text(QStringLiteral("strCuenta"));
    const QString strIdOrdenante = colOrdenante.text(QStringLiteral("strIdOrdenante"));
    if (!ordenantes.Existe_Cuenta_Ordenante(strCuenta, strIdOrdenante)) {
        ordenantes.blninsertarCuenta(colOrdenante, QString());
    } else {
        const QString strIdCuenta = COrdenantesCtrl().GetIdCuentaOrdenante(strCuenta, strIdOrdenante);
        if (!strIdCuenta.isEmpty())
            ordenantes.UpdateAsociacion(glngIdUsuario, strIdOrdenante, strIdCuenta);
    }
    return blnGrabado;
}

bool CImportacionBanco::ComprobarTypeOrdenante()
{
    TypeOrdenante& o = tOrdenante;
    auto fallo = [this](int intCodigo) {
        ++mlngOrdenanteError;
        mintError = static_cast<qint16>(intCodigo);
        Rellena_strErrores(mintError);
        return false;
    };
    o.strIdOrdenante.remove(QLatin1Char('-'));

    const QString strEntidad = strTrim(o.strEntidad);
    const QString strOficina = strTrim(o.strOficina);
    const QString strNumCuenta = strTrim(o.strNumCuenta);
    const QString strDC = strTrim(o.strDC);
    if (strEntidad.isEmpty() || strOficina.isEmpty() || strNumCuenta.isEmpty() || strDC.isEmpty())
        return fallo(28);
    if (strCalculaDC(strEntidad + strOficina, strNumCuenta) != strDC)
        return fallo(28);
    if (!COrdenantesCtrl::Comprobar_cuenta_halvern(o.strEntidad, o.strNumCuenta, mstrAuxCuentas))
        return fallo(49);
    if (strEntidad == kEntidadHalvern && !blnExisteOficinaHV(strOficina)) {
        mintError = 48;
        Rellena_strErrores(mintError);
    }

    const QString strClave = strTrim(o.strIdOrdenante);
    if (strClave.isEmpty())
        return fallo(27);
    if (o.strNombre.isEmpty())
        return fallo(26);
    if (o.strPlaza.isEmpty())
        return fallo(25);
    if (o.strLocalidad.isEmpty())
        return fallo(24);
    const bool blnClave = blnValidaCIF(strClave) || esNIF(strClave)
        || (strClave.startsWith(QLatin1Char('X'), Qt::CaseInsensitive) && esNIF(strClave.mid(1)));
    if (!blnClave)
        return fallo(23);
    if (!bComprobarSufijo(strTrim(o.strSufijo))) {
        ++mlngOrdenanteError;
        mintError = 33;
        Rellena_strErrores(mintError);
        o.strSufijo.clear();
        return true;
    }
    o.strIdOrdenante = o.strIdOrdenante.toUpper();
    ++mlngOrdenanteImp;
    return true;
}

bool CImportacionBanco::ComprobarNifOrdenante()
{
    const QString strClave = strTrim(tOrdenante.strIdOrdenante);
    const bool blnValida = esNIF(strClave) || blnValidaCIF(strClave)
        || (strClave.toUpper().startsWith(QLatin1Char('X')) && esNIF(strClave.mid(1)));
    if (blnValida)
        tOrdenante.strIdOrdenante = tOrdenante.strIdOrdenante.toUpper();
    return blnValida;
}

bool CImportacionBanco::bComprobarSufijo(const QString& strsufijo)
{
    const QString texto = strTrim(strsufijo);
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "N" for a NIF, "C" for a CIF (the key then upper-cased), else strOtro with the key as it is.
static QString strTipoPersonaDeClave(QString& strClave, const QString& strOtro)
{
    if (!esNIF(strClave) && !blnValidaCIF(strClave))
        return strOtro;
    const QString strTipo = esNIF(strClave) ? QStringLiteral("N") : QStringLiteral("C");
    strClave = strClave.toUpper();
    return strTipo;
}

OrdenanteRecord CImportacionBanco::ConstruirColOrdenante()
{
    const TypeOrdenante& o = tOrdenante;
    QString strClave = o.strIdOrdenante;
    const QString strTipoPersona = strTipoPersonaDeClave(strClave, QString());
    auto nuloSiPuntos = [this](const QString& texto) {
        const QString limpio = strTrim(texto);
        return limpio == QLatin1String("..") ? QVariant() : QVariant(Filtrar(limpio));
    };
    OrdenanteRecord col;
    col.add(QStringLiteral("strIdOrdenante"), Filtrar(strClave));
    col.add(QStringLiteral("strTipoPersona"), strTipoPersona);
    col.add(QStringLiteral("strCuenta"), strTrim(o.strEntidad) + strTrim(o.strOficina) + strTrim(o.strDC) + strTrim(o.strNumCuenta));
    col.add(QStringLiteral("strNombre"), Filtrar(strTrim(o.strNombre)));
    col.add(QStringLiteral("strPlaza"), nuloSiPuntos(o.strPlaza));
    col.add(QStringLiteral("strLocalidad"), nuloSiPuntos(o.strLocalidad));
    col.add(QStringLiteral("strAliasCuenta"), Filtrar(strTrim(o.strAliasCuenta)));
    col.add(QStringLiteral("strNombreRepresentante"), Filtrar(strTrim(o.strNombreRepresentante)));
    col.add(QStringLiteral("strDomicilioRepresentante"), Filtrar(strTrim(o.strDomicilioRepresentante)));
    col.add(QStringLiteral("strNumero"), strTrim(o.strNumero));
    col.add(QStringLiteral("strSufijo"), strTrim(o.strSufijo));
    col.add(QStringLiteral("intImportada"), QStringLiteral("1"));
    col.add(QStringLiteral("strDescCuenta"), Filtrar(strTrim(o.strDescCuenta)));
    col.add(QStringLiteral("strIdDivisa"), QStringLiteral("001"));
    return col;
}

// ---------------------------------------------------------------------------------------------
// Batches
// ---------------------------------------------------------------------------------------------

qint32 CImportacionBanco::GrabarRemesa()
{
    ++mlngContRemesas;
    if (!ComprobarTypeRemesa())
        return mlngIdRemesa;
    qint32 lngIdRemesa = 0;
    QString strDescripcion;
    QDate fecFEmision;
    ConstruirColRemesa(lngIdRemesa, strDescripcion, fecFEmision);
    RemesaRecord colRemesa;
    colRemesa.add(QStringLiteral("IdRemesa"), lngIdRemesa);
    colRemesa.add(QStringLiteral("Descripcion"), strDescripcion);
    colRemesa.add(QStringLiteral("FEmision"), fecFEmision);
    mlngIdRemesa = CRemesasDB().UpdateRemesaImportacion(colRemesa);
    if (mlngIdRemesa != 0) {
        if (mintOpcRemImport == QLatin1String("1"))
            strAvisoRem = QStringLiteral("Se ha sobreescrito la remesa ") + strDescripcion;
        else if (mintOpcRemImport == QLatin1String("2"))
            strAvisoRem = QStringLiteral("Se van a añadir ordenes a la remesa ") + strDescripcion;
        else
            strAvisoRem = QStringLiteral("Se ha creado la remesa ") + strDescripcion;
        tOrden.CodRemesa = mlngIdRemesa;
        mintOpcRemImport.clear();
        VaciaTypeRemesa();
    }
    return mlngIdRemesa;
}

bool CImportacionBanco::ComprobarTypeRemesa()
{
    if (strTrim(tRemesa.Descripcion).isEmpty()) {
        const QString strCaja = m_sink.TextoRemesa();
        if (!strCaja.isEmpty())
            tRemesa.Descripcion = strCaja;
    }
    if (!tRemesa.FEmision.isValid()) {
        mintError = 22;
        Rellena_strErrores(mintError);
    }
    return true;
}

void CImportacionBanco::ConstruirColRemesa(qint32& lngIdRemesa, QString& strDescripcion, QDate& fecFEmision)
{
    QString strNombre = tRemesa.Descripcion;
    if (mlngContRemesas != 0)
        strNombre += QString::number(mlngContRemesas);
    strDescripcion = Filtrar(strTrim(strNombre));
    lngIdRemesa = CRemesasCtrl().lngBuscarDescripcion(strDescripcion);
    if (lngIdRemesa != 0) {
        const auto respuesta = m_respuestas.constFind(m_lngUnidadActual);
        QString strEleccion = respuesta != m_respuestas.constEnd() ? respuesta.value() : m_sink.ElegirRemesaExistente(strDescripcion);
        m_respuestas.insert(m_lngUnidadActual, strEleccion);
        // Closing the question without an answer adds the orders, as "2" does.
        if (strEleccion.isEmpty())
            strEleccion = QStringLiteral("2");
        mintOpcRemImport = strEleccion;
        if (strEleccion == QLatin1String("1"))
            m_archivosPendientes += CRemesasCtrl().DeleteRemesaDatos(lngIdRemesa, true);
        else if (strEleccion == QLatin1String("3"))
            lngIdRemesa = 0;
    }
    fecFEmision = tRemesa.FEmision.isValid() ? tRemesa.FEmision : Clock::today();
}

// ---------------------------------------------------------------------------------------------
// Beneficiaries and their accounts
// ---------------------------------------------------------------------------------------------

void CImportacionBanco::GrabarBeneficiario(bool blnImportBenef)
{
    if (!ComprobarTypeBenef(blnImportBenef)) {
        ++mlngBeneficiariosErroneos;
        tOrden.IdBenef = 0;
        return;
    }
    BeneficiarioImportRecord colBeneficiario = ConstruirColBeneficiario();
    CBeneficiariosDB beneficiarios;
    const qint32 lngIdBenef = beneficiarios.UpdateBeneficiarioImport(colBeneficiario);
    tBenef.IdBeneficiario = lngIdBenef;
    tOrden.IdBenef = lngIdBenef;
    if (lngIdBenef <= 0) {
        ++mlngBeneficiariosErroneos;
        return;
    }
    if (tOrden.TipoProducto.toUpper() == QLatin1String("CHEQUE")) {
        ++mlngBeneficiariosImp;
        return;
    }
    if (!ComprobarCuentaBenef(blnImportBenef)) {
        ++mlngBeneficiariosErroneos;
        tOrden.IdCuenta = 0;
        return;
    }
    ModificarColBeneficiarioCuenta(colBeneficiario);
    colBeneficiario.AbonoDirecto = QVariant();
    tOrden.IdCuenta = beneficiarios.UpdateCuentaImport(colBeneficiario, lngIdBenef);
    ++mlngBeneficiariosImp;
}

bool CImportacionBanco::ComprobarTypeBenef(bool blnImportBenef)
{
    TypeBenef& b = tBenef;
    bool blnResultado = true;
    auto error = [&](int intCodigo) { Error(intCodigo, blnImportBenef); };
    auto aviso = [&](int intCodigo) { Aviso(intCodigo, blnImportBenef); };
    auto cpIncorrecto = [&] {
        const QString strCP = strTrim(b.CP);
        return strCP.size() != 5 || !blnEsNumerico(strCP);
    };

    tOrden.Estado = 1;
    if (blnValidaCIF(b.CifBeneficiario) || esNIF(b.CifBeneficiario))
        b.CifBeneficiario = b.CifBeneficiario.toUpper();
    if (strTrim(b.CifBeneficiario).isEmpty()) {
        error(12);
        blnResultado = false;
    }
    if (strTrim(b.Nombre).isEmpty()) {
        error(13);
        blnResultado = false;
    }
    if (tOrden.TipoProducto.toUpper() == QLatin1String("CHEQUE")) {
        if (strTrim(b.Plaza).isEmpty())
            error(14);
        if (b.PaisCheque.isEmpty()) {
            if (b.Pais.isEmpty())
                error(40);
            else
                b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        } else if (catalogos().paises.blnExistePais(b.PaisCheque)) {
            b.Pais = b.PaisCheque;
        } else {
            b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        }
        if (b.Pais.isEmpty()) {
            error(41);
        } else if (b.Pais.toUpper() == QLatin1String("ES") && cpIncorrecto()) {
            error(29);
            b.CP.clear();
        }
        if (strTrim(b.Localidad).isEmpty())
            error(15);
    } else {
        b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        if (b.Pais.toUpper() == QLatin1String("ES") && cpIncorrecto()
            && CBeneficiariosCtrl(catalogos().paises).blnTieneCheques(b.CifBeneficiario)) {
            aviso(29);
            b.CP.clear();
            if (!COrdenesDB().blnComprobarCambioPais(b.CifBeneficiario)) {
                aviso(47);
                b.Pais.clear();
            }
        }
    }
    if (!strTrim(b.Email).isEmpty() && !blnValidaEmail(strTrim(b.Email))) {
        aviso(30);
        b.Email.clear();
    }
    return blnResultado;
}

bool CImportacionBanco::ComprobarCuentaBenef(bool blnImportBenef)
{
    TypeBenef& b = tBenef;
    bool blnResultado = true;
    auto error = [&](int intCodigo) {
        Error(intCodigo, blnImportBenef);
        blnResultado = false;
    };
    auto aviso = [&](int intCodigo) { Aviso(intCodigo, blnImportBenef); };
    // The SWIFT address of an account abroad: required for kind 3, refused when malformed.
    auto swiftExtranjero = [&] {
        const QString strSwift = strTrim(b.Swift);
        if (strSwift.size() < 8)
            error(31);
        else if (strSwift.mid(4, 2) != b.Iso)
            error(32);
        else if (strSwift.at(7) == QLatin1Char('1'))
            aviso(34);
    };

    const QString strIso = strTrim(b.Iso);
    if (strIso.isEmpty()) {
        error(7);
        return false;
    }
    const qint16 intTipo = ObtenerTipoCuenta(strIso.left(2));
    if (intTipo == TipoCuenta::Invalida) {
        error(8);
        return false;
    }
    const QString strBBAN = strTrim(b.BBAN);
    if (intTipo == TipoCuenta::Nacional) {
        if (strBBAN.size() != 20)
            error(9);
        else if (strCalculaIBAN(strBBAN, true) != b.PrefijoIBAN.toUpper())
            error(10);
        if (strCalculaDC(strBBAN.left(8), strBBAN.right(10)) != strBBAN.mid(8, 2))
            error(9);
        if (strBBAN.left(4) == kEntidadHalvern && !blnExisteOficinaHV(strTrim(strBBAN.mid(4, 4))))
            aviso(42);
        if (!strTrim(b.Swift).isEmpty()) {
            // A Spanish account is written all the same, without the malformed address.
            const QString strSwift = strTrim(b.Swift);
            const bool blnAntes = blnResultado;
            if (strSwift.size() < 8) {
                error(31);
                b.Swift.clear();
            } else if (strSwift.mid(4, 2) != b.Iso) {
                error(32);
                b.Swift.clear();
            }
            blnResultado = blnAntes;
            if (!b.Swift.isEmpty() && strTrim(b.Swift).at(7) == QLatin1Char('1'))
                aviso(34);
        }
    } else if (intTipo == TipoCuenta::UE) {
        if (!b.PrefijoIBAN.isEmpty() || !b.BBAN.isEmpty()) {
            if (strCalculaIBAN(strTrim(b.PrefijoIBAN) + b.BBAN, false) != b.PrefijoIBAN.toUpper())
                error(10);
        } else {
            error(9);
        }
        if (!strTrim(b.Swift).isEmpty())
            swiftExtranjero();
    } else {
        if ((strTrim(b.PrefijoIBAN) + b.BBAN).isEmpty())
            error(9);
        if (strTrim(b.Swift).isEmpty())
            error(11);
        else
            swiftExtranjero();
    }
    return blnResultado;
}

BeneficiarioImportRecord CImportacionBanco::ConstruirColBeneficiario()
{
    const TypeBenef& b = tBenef;
    QString strClave = b.CifBeneficiario;
    const QString strTipoPersona = strTipoPersonaDeClave(strClave, QStringLiteral("O"));
    BeneficiarioImportRecord col;
    col.CifBeneficiario = Filtrar(strClave);
    col.TipoPersona = strTipoPersona;
    col.Nombre = Filtrar(b.Nombre);
    col.Plaza = Filtrar(b.Plaza);
    col.CP = b.CP;
    col.Localidad = Filtrar(b.Localidad);
    col.Iso = b.Iso;
    col.Cuenta = b.PrefijoIBAN + b.BBAN;
    col.Email = Filtrar(b.Email);
    col.Pais = Filtrar(b.Pais);
    col.Swift = b.Swift.toUpper();
    return col;
}

BeneficiarioImportRecord& CImportacionBanco::ModificarColBeneficiarioCuenta(BeneficiarioImportRecord& colBeneficiario)
{
    colBeneficiario.Iso = tBenef.Iso;
    colBeneficiario.Cuenta = tBenef.PrefijoIBAN + tBenef.BBAN;
    colBeneficiario.Swift = tBenef.Swift.toUpper();
    return colBeneficiario;
}

// ---------------------------------------------------------------------------------------------
// Orders
// ---------------------------------------------------------------------------------------------

qint32 CImportacionBanco::GrabarOrden()
{
    if (!ComprobarTypeOrdenes()) {
        ++mlngOrdenesErroneas;
        return 0;
    }
    const TypeOrden& o = tOrden;
    auto filtrado = [this](const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(Filtrar(strTrim(texto))); };
    OrdenImportRecord colOrden;
    colOrden.add(QStringLiteral("CodOrden"), QStringLiteral("0"));
    colOrden.add(QStringLiteral("CodRemesa"), o.CodRemesa);
    colOrden.add(QStringLiteral("IdBenef"), o.IdBenef == 0 ? QVariant() : QVariant(o.IdBenef));
    colOrden.add(QStringLiteral("Importe"), std::round(o.Importe * 100.0) / 100.0);
    colOrden.add(QStringLiteral("Gastos"), o.Gastos);
    colOrden.add(QStringLiteral("Observaciones"), filtrado(o.Observaciones));
    colOrden.add(QStringLiteral("Estado"), o.Estado);
    colOrden.add(QStringLiteral("IndicadorEstado"), filtrado(o.IndicadorEstado));
    colOrden.add(QStringLiteral("CodigoEstadistico"), filtrado(o.CodigoEstadistico));
    colOrden.add(QStringLiteral("PaisMercancia"), filtrado(o.PaisMercancia));
    colOrden.add(QStringLiteral("ConceptoPagoExterior"), filtrado(o.ConceptoPagoExterior));
    colOrden.add(QStringLiteral("IdCuenta"), o.IdCuenta == 0 ? QVariant() : QVariant(Filtrar(QString::number(o.IdCuenta))));
    colOrden.add(QStringLiteral("IdTipoProducto"),
                 o.TipoProducto.toUpper() == QLatin1String("CHEQUE") ? QStringLiteral("2") : QStringLiteral("1"));
    colOrden.add(QStringLiteral("IdDivisa"), o.IdDivisa.isEmpty() ? QVariant() : QVariant(strTrim(o.IdDivisa)));
    const qint32 lngIdOrden = COrdenesDB().UpdateOrdenImport(colOrden);
    if (lngIdOrden <= 0) {
        ++mlngOrdenesErroneas;
    } else {
        ++mlngOrdenesImp;
        if (o.Estado == 0)
            ++mlngOrdenesErroneas;
    }
    return lngIdOrden;
}

bool CImportacionBanco::ComprobarTypeOrdenes()
{
    TypeOrden& o = tOrden;
    if (o.Importe == 0)
        Error(1);
    else if (o.Importe < 0)
        Error(2);

    double dblCambio = 0;
    if (!catalogos().cambios.isEmpty()) {
        const QString strDivisa = strTrim(o.IdDivisa);
        if (strDivisa.isEmpty()) {
            Error(43);
        } else if (strDivisa == QLatin1String("001")) {
            Error(45);
            o.IdDivisa.clear();
        } else if (!catalogos().cambios.contains(Catalogos::clave(strDivisa))) {
            Error(46);
            o.IdDivisa.clear();
        }
        if (!o.IdDivisa.isEmpty())
            dblCambio = catalogos().cambios.value(Catalogos::clave(o.IdDivisa), 0.0) * o.Importe;
    } else {
        Error(44);
        o.IdDivisa.clear();
    }

    if (dblCambio >= dblValorInicial(gstrValorMinimoIndicador)) {
        if (o.ConceptoPagoExterior.isEmpty())
            Error(3);
        QString strCodigo = strTrim(o.CodigoEstadistico);
        strCodigo.remove(QLatin1Char('.'));
        if (strCodigo.size() != 6 || !soloDigitos(strCodigo))
            Error(4);
        const QString strPais = strTrim(o.PaisMercancia);
        if (strPais.isEmpty())
            Error(5);
        else if (ObtenerTipoCuenta(strPais.left(2)) == TipoCuenta::Invalida)
            Error(36);
        const QString strIndicador = strTrim(o.IndicadorEstado);
        if (strIndicador.isEmpty())
            Error(6);
        else if (strIndicador != QLatin1String("01") && strIndicador != QLatin1String("02"))
            Error(37);
    }

    if (o.Gastos != QLatin1String("1") && o.Gastos != QLatin1String("2") && o.Gastos != QLatin1String("3")) {
        Error(38);
        o.Gastos = QStringLiteral("3");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Catalogues of the run
// ---------------------------------------------------------------------------------------------

CImportacionBanco::Catalogos& CImportacionBanco::catalogos()
{
    if (!m_catalogos)
        m_catalogos = Catalogos::cargar();
    return *m_catalogos;
}

qint16 CImportacionBanco::ObtenerTipoCuenta(const QString& strCodPais)
{
    return catalogos().paises.ObtenerTipoCuenta(strCodPais);
}

bool CImportacionBanco::blnExisteOficinaHV(const QString& strClaveOficina)
{
    return catalogos().oficinas.contains(Catalogos::clave(strClaveOficina));
}

QString CImportacionBanco::Filtrar(const QString& strTexto)
{
    return m_sink.FiltrarCaracteres(strTexto);
}

// ---------------------------------------------------------------------------------------------
// Incidence lines, the import log and the key lists
// ---------------------------------------------------------------------------------------------

void CImportacionBanco::Aviso(int intCodigo, bool blnBenefImp)
{
    mintError = static_cast<qint16>(intCodigo);
    Rellena_strErrores(mintError, blnBenefImp);
}

void CImportacionBanco::Error(int intCodigo, bool blnBenefImp)
{
    tOrden.Estado = 0;
    Aviso(intCodigo, blnBenefImp);
}

void CImportacionBanco::Rellena_strErrores(int intError, bool blnBenefImp)
{
    enum class Prefijo { Ninguno, Documento, Ordenante };
    struct Codigo
    {
        Prefijo prefijo;
        const char* texto;   // UTF-8; the rest of the line
        int recurso = 0;     // a string-table text instead, after texto
    };
    static const QHash<int, Codigo> codigos = {
        {1, {Prefijo::Documento, " - El importe debe ser numerico y distinto de 0 "}},
        {2, {Prefijo::Documento, " - El importe del pago no puede ser negativo."}},
        {3, {Prefijo::Documento, " - Falta especificar el concepto de Pago Exterior."}},
        {4, {Prefijo::Documento, " - El Código Estadístico no es correcto."}},
        {5, {Prefijo::Documento, " - Falta especificar el País del Pago Exterior."}},
        {6, {Prefijo::Documento, " - Falta especificar el Indicador de Estado del Pago Exterior."}},
        {7, {Prefijo::Documento, " - Falta especificar el País de la cuenta del Beneficiario."}},
        {8, {Prefijo::Documento, " - El código de País de la cuenta del Beneficiario no es válido."}},
        {9, {Prefijo::Documento, " - La Cuenta del Beneficiario no es válida."}},
        {10, {Prefijo::Documento, " - El Código IBAN de la cuenta del Beneficiario no es correcto."}},
        {11, {Prefijo::Documento, " - Falta especificar Dirección Swift de la cuenta del Beneficiario."}},
        {12, {Prefijo::Documento, " - Cif de Beneficiario incorrecto "}},
        {13, {Prefijo::Documento, " - ", 10111}},
        {14, {Prefijo::Documento, " - El campo Domicilio del Beneficiario no puede estar en blanco porque el Pago es del tipo Cheque."}},
        {15, {Prefijo::Documento, " - El campo Localidad del Beneficiario no puede estar en blanco porque el Pago es del tipo Cheque."}},
        {16, {Prefijo::Ninguno, "", 10740}},
        {17, {Prefijo::Ninguno, "Falta la cabecera, Se grabará la remesa con valores por defecto "}},
        {18, {Prefijo::Ninguno, "", 10742}},
        {22, {Prefijo::Ninguno, "La fecha de Proceso es incorrecta."}},
        {23, {Prefijo::Ordenante, " La Clave del ordenante debe ser un NIF/CIF"}},
        {24, {Prefijo::Ordenante, " Falta la Localidad del ordenante"}},
        {25, {Prefijo::Ordenante, " Falta el Domicilio del ordenante"}},
        {26, {Prefijo::Ordenante, " Falta el Nombre de Ordenante"}},
        {27, {Prefijo::Ordenante, " Falta el IdOrdenante "}},
        {28, {Prefijo::Ordenante, " Cuenta Incorrecta"}},
        {29, {Prefijo::Documento, " - El Código Postal del Beneficiario, si el país es España, es obligatorio y debe ser numérico y tener una longitud de 5 caracteres."}},
        {30, {Prefijo::Documento, " - Email del Beneficiario incorrecto, no se actualizará este campo "}},
        {31, {Prefijo::Documento, " - La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres."}},
        {32, {Prefijo::Documento, " - Los caracteres 5 y 6 de Dirección Swift de la cuenta del Beneficiario deben coincidir con la Iso del país."}},
        {33, {Prefijo::Ordenante, " El Sufijo del Ordenante debe ser un numero entre 000 y 999 "}},
        {34, {Prefijo::Documento, " - La Direccion swift de la cuenta del Beneficiario está inactiva por tener un 1 en la posición 8."}},
        {36, {Prefijo::Documento, " - El código de País del País del Pago Exterior no es válido."}},
        {37, {Prefijo::Documento, " - El Indicador de Estado del Pago Exterior no es válido."}},
        {38, {Prefijo::Documento, " - El valor de Gasto es erróneo, se ha modificado por 'Gastos Compartidos'."}},
        {39, {Prefijo::Ninguno, "La importación ha sido interrumpida por el usuario"}},
        {40, {Prefijo::Documento, " - El campo País del Beneficiario no puede estar en blanco porque la orden es del tipo Cheque."}},
        {41, {Prefijo::Documento, " - El País del Beneficiario no existe en la Base de datos."}},
        {43, {Prefijo::Documento, " - Falta especificar la divisa del pago."}},
        {44, {Prefijo::Documento, " - La tabla de divisas está vacía. Por favor, importe los datos de las divisas."}},
        {45, {Prefijo::Documento, " - La divisa de pago no puede ser Euro."}},
        {46, {Prefijo::Documento, " - La divisa del pago no existe en la base de datos."}},
        {47, {Prefijo::Documento, " - El Pais del Beneficiario no se modificará por que el código postal actual del Beneficiario es erróneo si el pais es España."}},
    };

    const QString strNumeroDocumento = QString::number(mlngOrdenesImp + 1);
    const QString strNumeroBeneficiario = QString::number(mlngBeneficiariosImp + mlngBeneficiariosErroneos + 1);
    const QString strNumeroOrdenante = QString::number(mlngOrdenanteError + mlngOrdenanteImp);
    const QString strNumeroLinea = QString::number(mlngRegistrosPrevios + mlngRegistros);
    QString strLinea;
    bool blnLinea = true;
    switch (intError) {
    case 19:
        strLinea = QStringLiteral("La linea ") + strNumeroLinea + QStringLiteral(" es una linea en blanco");
        break;
    case 20:
        strLinea = QStringLiteral("Error en Linea Nº : ") + strNumeroLinea + QStringLiteral(" ") + LoadResString(11335);
        break;
    case 21:
        strLinea = QStringLiteral("Error en secuencia en la linea Nº : ") + strNumeroLinea;
        break;
    case 35:
        strLinea = QStringLiteral(" Falta Linea de Totales ");
        break;
    case 42:
        strLinea = (blnBenefImp ? QStringLiteral("Aviso en el Beneficiario nº ") + strNumeroBeneficiario
                                : QStringLiteral("Aviso en el documento nº ") + strNumeroDocumento)
            + QStringLiteral(" - La oficina ") + strTrim(tBenef.BBAN.mid(4, 4))
            + QStringLiteral(" no se encuentra disponible en el listado por defecto de Oficinas Halvern.");
        break;
    case 48:
        strLinea = QStringLiteral("Aviso en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ")
            + QStringLiteral(" La oficina ") + strTrim(tOrdenante.strOficina)
            + QStringLiteral(" de la cuenta de ordenante no se encuentra disponible en el listado por defecto de Oficinas Halvern.");
        break;
    case 49:
        strLinea = QStringLiteral("Aviso en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ")
            + QStringLiteral(" El Tipo de cuenta no es un tipo válido.");
        break;
    default: {
        const auto encontrado = codigos.constFind(intError);
        if (encontrado == codigos.constEnd()) {
            blnLinea = false;
            break;
        }
        const Codigo& codigo = encontrado.value();
        switch (codigo.prefijo) {
        case Prefijo::Documento:
            strLinea = blnBenefImp ? QStringLiteral("Error en el Beneficiario nº ") + strNumeroBeneficiario
                                   : QStringLiteral("Error en el documento nº ") + strNumeroDocumento;
            break;
        case Prefijo::Ordenante:
            strLinea = QStringLiteral("Error en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ");
            break;
        case Prefijo::Ninguno:
            break;
        }
        strLinea += QString::fromUtf8(codigo.texto);
        if (codigo.recurso != 0)
            strLinea += LoadResString(codigo.recurso);
        break;
    }
    }
    if (blnLinea)
        mstrErrores += QLatin1Char('~') + strLinea;
    mintError = 0;
}

void CImportacionBanco::GrabarLogImportacion(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje)
{
    if (!strMensaje.isEmpty()) {
        InsertarLinea(lngIdRemesa, lngIdOrden, strMensaje);
        return;
    }
    if (mstrErrores.isEmpty())
        return;
    const QStringList piezas = mstrErrores.split(QLatin1Char('~'));
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        if (piezas.at(i).isEmpty())
            continue;
        InsertarLinea(lngIdRemesa, lngIdOrden, piezas.at(i));
        // What is logged leaves the pending list, so a failure keeps only the lines not yet handled.
        QStringList resto = piezas.mid(i + 1);
        mstrErrores = resto.isEmpty() ? QString() : QLatin1Char('~') + resto.join(QLatin1Char('~'));
    }
    mstrErrores.clear();
}

void CImportacionBanco::InsertarLinea(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje)
{
    CLogDb log;
    if (mintOrdenLog == 0) {
        // The run's day is fixed with its number: every line of the run takes it.
        m_fecLog = Clock::today();
        mintOrdenLog = log.GetUltimoOrden(m_fecLog);
        m_lngPosicionLog = log.GetUltimaPosicion(m_fecLog, mintOrdenLog);
    }
    LogImportacionRecord colImporLog;
    colImporLog.idOrden = lngIdOrden;
    colImporLog.Orden = mintOrdenLog;
    colImporLog.idRemesa = lngIdRemesa;
    colImporLog.Descripcion = strMensaje;
    log.InsertLog(colImporLog, m_fecLog, m_lngPosicionLog);
    ++m_lngPosicionLog;
    InformarOrdenLog();
    AnadirIncidencia(strMensaje + kCrLf);
}

void CImportacionBanco::InformarOrdenLog()
{
    if (m_blnEnDocumento)
        m_blnOrdenLogDocumento = true;
    else
        m_sink.OrdenLog(mintOrdenLog);
}

void CImportacionBanco::AnadirIncidencia(const QString& strTexto)
{
    if (strTexto.isEmpty())
        return;
    if (m_blnEnDocumento) {
        m_strIncidenciasDocumento += strTexto;
        return;
    }
    m_sink.AnadirIncidencia(strTexto);
    EscribirFicheroIncidencias(strTexto);
}

bool CImportacionBanco::Buscar_Beneficiario(const QString& strIdBenef) const
{
    return mstrBenefLeidos.contains(strIdBenef);
}

bool CImportacionBanco::Buscar_Ordenante(const QString& strIdOrdenante) const
{
    return mstrOrdenantesLeidos.contains(strIdOrdenante);
}
