/*
 * Writes one payer's selected batches into a bank send file, with a copy in the history folder and
 * an entry in the database. Exportacion_global takes the export lock, settles what an earlier
 * export left pending, stops if a batch was sent meanwhile and chooses both names. Then generar
 * writes the records, and registrarYColocar commits the entry before colocar puts the files at
 * their names. The loaders fill tOrdenante, tRemesa, tOrden and tBenef, from which the records are
 * built, so loading comes before writing. Amounts are added in whole cents. A cancel arrives
 * through gblnContinuarProceso while the sink handles events.
 */
#include "bankfile/export/CExportImport.h"

#include "orders/CExportacionesPendientesDB.h"
#include "bankfile/export/ExportacionSink.h"
#include "bankfile/export/FormatoAEB.h"
#include "bankfile/export/RecuperacionExportaciones.h"
#include "core/BloqueoExportaciones.h"
#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CatalogoPaises.h"
#include "core/Clock.h"
#include "core/IdFila.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CHistoricosDB.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"
#include "orders/ValoresOrdenes.h"
#include "payers/COrdenantesDB.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloExportacion = QStringLiteral("Exportación");
// How long an export waits for another program's to finish before it says so.
constexpr int kEsperaOtraExportacionMs = 3000;

// One hook for the whole process, kept in a function's static so that it exists from the first
// call on, whichever CExportImport object asks.
std::function<void(PasoFinalExportacion)>& ganchoPaso()
{
    static std::function<void(PasoFinalExportacion)> gancho;
    return gancho;
}

// Called between the last steps of an export. An exception thrown by the hook travels like a
// failure of the step it stands at, so it meets the same undo code.
void paso(PasoFinalExportacion p)
{
    if (ganchoPaso())
        ganchoPaso()(p);
}

bool esSeparador(QChar ch)
{
    return ch == u'/' || ch == u'\\';
}

// A blank path counts as no folder. The path is trimmed only for the test; callers go on using it
// as it was given.
bool existeCarpeta(const QString& carpeta)
{
    const QString limpia = strTrim(carpeta);
    return !limpia.isEmpty() && QFileInfo(limpia).isDir();
}

// The payer's name as part of a file name: without path separators, the characters a file name
// cannot hold and control characters, so the name stays inside its folder.
QString nombreParaFichero(const QString& nombre)
{
    QString limpio = nombre;
    strQuitaCaracteresFichero(limpio);
    // The two comparisons cover the ASCII control characters; the category test adds those from
    // 0x80 to 0x9F.
    limpio.removeIf([](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.category() == QChar::Other_Control; });
    return limpio;
}

QString mensajeRutaNoValida(const QString& linea1, const QString& linea2)
{
    return QStringList{linea1, linea2, QString(), QStringLiteral("Si desea modificar el directorio de destino de estos ficheros"),
                       QStringLiteral("consulte con su administrador o reinstale la aplicación.")}
        .join(kCrLf);
}

QString carpetaPrograma()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

// A configured folder that is empty or does not exist is replaced, until the program ends, by
// the program's folder, after telling the user.
void carpetaOPrograma(QString& carpeta, ExportacionSink& sink, const QString& linea1, const QString& linea2)
{
    // The parameter is a reference to the caller's global, so a replacement made below is what
    // later exports find here, and the message is not shown again while that folder exists.
    if (existeCarpeta(carpeta))
        return;
    sink.MsgBox(mensajeRutaNoValida(linea1, linea2), Msg::OkOnly | Msg::Information, programTitle());
    carpeta = carpetaPrograma();
}

void carpetaExportacionOPrograma(ExportacionSink& sink)
{
    carpetaOPrograma(gstrRutaExportacion, sink, QStringLiteral("No se ha definido una ruta valida para la Exportación en el INI."),
                     QStringLiteral("El fichero de exportación se generará en el directorio raiz de su aplicación."));
}

void carpetaHistoricoOPrograma(ExportacionSink& sink)
{
    carpetaOPrograma(gstrRutaHistorico, sink, QStringLiteral("No se ha definido una ruta valida para el Historico en el INI."),
                     QStringLiteral("El fichero de historico se generará en el directorio raiz de su aplicación."));
}

// The processing date as the export window gives it (the locale's date order, or ISO); a null
// date when it is none.
QDate leerFecha(const QString& texto)
{
    // A null date is not an error at this point: generar puts today's date in its place for the
    // payer's header.
    return valores_ordenes::fechaDe(texto, valores_ordenes::blnMesPrimeroLocal()).value_or(QDate());
}

// An amount as the export query writes it ("1234.50", "-0.75", "" for none) in cents.
// Raises AppError 13 for a text that is not such an amount.
qint64 centimos(const QString& texto, qint32 idOrden)
{
    // The integer and decimal digits are gathered apart and joined as cents at the end, so no
    // floating point value takes part. "1234.50" gives 1234 and 50, that is 123450. A blank text
    // counts as 0, while a lone sign or a lone "." has no digits and is refused.
    const QString t = strTrim(texto);
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    // The sign is kept apart because the integer part cannot carry it: in "-0.75" that part is 0,
    // and the result -75 comes from negating at the end.
    bool negativo = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negativo = t[0] == u'-';
        ++i;
    }
    qint64 enteros = 0;
    qsizetype cifras = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++cifras) {
        if (enteros > 99'999'999'999'999LL)
            cifras = -1000;
        enteros = enteros * 10 + t[i].digitValue();
    }
    qint64 decimales = 0;
    qsizetype cifrasDecimales = 0;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        // Two decimals are kept and the third rounds; later ones are passed over. "0.125" gives
        // 12, then 13. "0.999" gives 99, then 100, which the final sum turns into one whole unit
        // without a separate carry.
        for (++i; i < t.size() && t[i].isDigit(); ++i, ++cifrasDecimales) {
            if (cifrasDecimales < 2)
                decimales = decimales * 10 + t[i].digitValue();
            else if (cifrasDecimales == 2 && t[i].digitValue() >= 5)
                ++decimales;
        }
    }
    // A single decimal stands for tenths: "1.5" has 5 here and needs 50 to give 150 cents.
    if (cifrasDecimales == 1)
        decimales *= 10;
    // Text left over after the number, such as a second separator or a currency name, leaves i
    // short of the end and is refused.
    if (i != t.size() || cifras < 0 || (cifras == 0 && cifrasDecimales == 0))
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("CExportImport.Rellenar_TypeOrden_Remesa_Export"),
                       QStringLiteral("El importe \"%1\" del documento %2 no es válido.").arg(t).arg(idOrden));
    const qint64 valor = enteros * 100 + decimales;
    return negativo ? -valor : valor;
}

} // namespace

CExportImport::CExportImport(ExportacionSink& sink, const FiltroCaracteres& filtro)
    : m_sink(sink)
    , m_filtro(filtro)
{
}

// Replaces the hook for every exporter of the process; an empty function switches it off.
void CExportImport::setGanchoPasoParaPruebas(std::function<void(PasoFinalExportacion)> gancho)
{
    ganchoPaso() = std::move(gancho);
}

// ---------------------------------------------------------------------------------------------
// Names

bool CExportImport::bBuscarArchivos(const QString& str6Ordenante, const QString& strRutaExport, bool& blnCambiarNb)
{
    // Settles both file names in one of two modes. With blnCambiarNb the user's path is taken, and
    // a missing folder refuses the export; without it the names are built from payer and date, and
    // a missing folder is replaced by the program's. The flag is also an answer: it comes back
    // false when the user declines to replace an existing file.
    bool resultado = true;
    QString carpetaElegida;
    QString nombreElegido;

    if (blnCambiarNb) {
        // Cuts the path after its last separator of either kind: "C:/envios/pago.txt" has it at 9,
        // which gives "C:/envios/" and "pago.txt". With no separator corte ends at -1, so the
        // folder is empty and the whole text is the name.
        qsizetype corte = strRutaExport.size() - 1;
        while (corte >= 0 && !esSeparador(strRutaExport[corte]))
            --corte;
        carpetaElegida = strRutaExport.left(corte + 1);
        nombreElegido = strRutaExport.mid(corte + 1);
        const bool nombreValido = !nombreElegido.isEmpty() && nombreElegido != QLatin1String(".")
                                  && nombreElegido != QLatin1String("..");
        // An empty folder is tested as ".", because a bare file name refers to the current folder
        // and existeCarpeta refuses a blank path.
        if (!nombreValido || !existeCarpeta(carpetaElegida.isEmpty() ? QStringLiteral(".") : carpetaElegida)) {
            m_sink.MsgBox(LoadResString(10748), Msg::OkOnly | Msg::Exclamation, programTitle());
            resultado = false;
        } else if (!existeCarpeta(gstrRutaHistorico)) {
            m_sink.MsgBox(LoadResString(10749), Msg::OkOnly | Msg::Exclamation, programTitle());
            resultado = false;
        }
    } else {
        // Both folders are settled before any name is built, since the names below are looked for
        // in these globals.
        carpetaExportacionOPrograma(m_sink);
        carpetaHistoricoOPrograma(m_sink);
    }
    if (!resultado)
        return false;

    QString rutaElegida;
    bool reemplazar = false;
    if (blnCambiarNb) {
        rutaElegida = NombreLibre::Unir(carpetaElegida, nombreElegido);
        // A taken name needs the user's consent. Yes is carried in reemplazar down to the final
        // placing; any other answer drops the chosen name and goes on with the automatic one
        // instead of ending the export.
        if (NombreLibre::Ocupado(rutaElegida)) {
            const QString pregunta = LoadResString(11082) + kCrLf + rutaElegida + kCrLf + LoadResString(11083) + kCrLf
                                     + LoadResString(11084);
            reemplazar = m_sink.MsgBox(pregunta, Msg::YesNo | Msg::Question, LoadResString(11085)) == Msg::Yes;
            if (!reemplazar) {
                blnCambiarNb = false;
                // The automatic name needs a folder as well: without one it would land wherever
                // the program happens to run.
                carpetaExportacionOPrograma(m_sink);
            }
        }
    }

    const QString fecha = FormatoAEB::strFechaAEB(Clock::today());
    const QString ordenante = nombreParaFichero(str6Ordenante);
    if (blnCambiarNb) {
        mstrFicheroExport = rutaElegida;
        // The chosen name is kept whole, with no separate extension, and the consent to replace
        // goes with it.
        m_nombreEnvio = {carpetaElegida, nombreElegido, QString(), false, reemplazar};
        // The history copy takes the chosen name in the history folder, split at the last dot:
        // "pago.v2.txt" gives "pago.v2" and ".txt". A dot in first place does not start an
        // extension, so ".pago" stays whole.
        const qsizetype punto = nombreElegido.lastIndexOf(u'.');
        const bool conExtension = punto > 0;
        m_nombreHistorico = {gstrRutaHistorico, conExtension ? nombreElegido.left(punto) : nombreElegido,
                             conExtension ? nombreElegido.mid(punto) : QString()};
    } else {
        m_nombreEnvio = {gstrRutaExportacion, ordenante + u'_' + fecha, QStringLiteral(".txt")};
        m_nombreHistorico = {gstrRutaHistorico, QStringLiteral("hist") + ordenante + u'_' + fecha, QStringLiteral(".txt")};
        mstrFicheroExport = m_nombreEnvio.Libre();
    }
    // The history folder may be the chosen folder itself: the copy is never the send file.
    mstrFicheroHistorico = m_nombreHistorico.Libre(mstrFicheroExport);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loaders

void CExportImport::Rellena_Type_Ordenante(const platform::Recordset& rs)
{
    // Emptied first because the account's parts are filled only under a condition below; otherwise
    // those of the payer loaded before would remain.
    VaciaTypeOrdenante();
    TypeOrdenante& o = tOrdenante;
    o.strIdOrdenante = FormatoAEB::strMayusculasSiValido(rs.text("strIdOrdenante"));
    o.strNombre = rs.text("strNombre");
    o.strPlaza = rs.text("strPlaza");
    o.strNumero = rs.text("strNumero");
    o.strLocalidad = rs.text("strLocalidad");
    o.strNombreRepresentante = rs.text("strNombreRepresentante");
    o.strDomicilioRepresentante = rs.text("strDomicilioRepresentante");
    o.strDescCuenta = rs.text("strDescCuenta");
    o.strAliasCuenta = rs.text("strAliasCuenta");
    const QString sufijo = rs.text("strSufijo");
    // Short suffixes are filled with zeros on the left to three characters: "7" becomes "007" and
    // an empty one "000". Longer ones are left as they are.
    o.strSufijo = sufijo.size() < 3 ? QString(3 - sufijo.size(), u'0') + sufijo : sufijo;
    const QString cuenta = rs.text("strCuenta");
    // The account is cut by position: "12345678901234567890" gives entity 1234, office 5678, check
    // digits 90 and number 1234567890. A Null id or a shorter account leaves the four parts empty,
    // and generar recognises that by the empty strEntidad.
    if (!rs.isNull("strIdCuenta") && cuenta.size() >= 20) {
        o.strEntidad = cuenta.mid(0, 4);
        o.strOficina = cuenta.mid(4, 4);
        o.strDC = cuenta.mid(8, 2);
        o.strNumCuenta = cuenta.right(10);
    }
}

void CExportImport::Rellena_Type_Remesa(const platform::Recordset& rs)
{
    VaciaTypeRemesa();
    // Shown in messages only; the send file never carries it.
    tRemesa.Descripcion = strRestauraComillas(rs.text("strDescripcion"));
    // The first ten characters are the date of an ISO text with or without a time; "2024-03-05
    // 10:20:00" is read as 2024-03-05. A text that is no such date gives a null date.
    tRemesa.FEmision = QDate::fromString(rs.text("fecFEmision").left(10), Qt::ISODate);
}

// The columns of the export query that the order loader reads, found by name once per recordset.
struct CExportImport::ColumnasOrden
{
    // The values are positions in the list of names below and in indices, so both lists must keep
    // the same order. Total has to stay last, as it gives the size of both arrays.
    enum Columna {
        Remesa, intIdBenef, importe, codOrden, strGastos, strObservaciones, Estado, strIndicadorEstado, strCodEstad,
        strPaisMercancia, strConceptoPagoExterior, strDivisa, strTipoProducto, strCifBenef, strNBBenef, strDirBenef,
        strCPBenef, strEmail, strPlazaBenef, strPais, strIso, strSwift, strCuenta, Total
    };

    explicit ColumnasOrden(const platform::Recordset& rs)
    {
        static constexpr std::array<std::string_view, Total> nombres = {
            "Remesa", "intIdBenef", "importe", "codOrden", "strGastos", "strObservaciones", "Estado", "strIndicadorEstado",
            "strCodEstad", "strPaisMercancia", "strConceptoPagoExterior", "strDivisa", "strTipoProducto", "strCifBenef",
            "strNBBenef", "strDirBenef", "strCPBenef", "strEmail", "strPlazaBenef", "strPais", "strIso", "strSwift", "strCuenta"};
        const int n = rs.fieldCount();
        for (std::size_t c = 0; c < nombres.size(); ++c) {
            indices[c] = -1;
            for (int i = 0; i < n; ++i) {
                // Names are compared without regard to case, and the first match wins if the query
                // gives two columns of the same name.
                if (rs.fieldName(i).compare(QLatin1String(nombres[c].data(), static_cast<qsizetype>(nombres[c].size())),
                                            Qt::CaseInsensitive) == 0) {
                    indices[c] = i;
                    break;
                }
            }
            // A column missing from the query stops the export when the recordset is opened,
            // before any of its rows is read, instead of giving empty values in the records.
            if (indices[c] < 0)
                throw AppError(ErrorNumber::ItemNotFound, QStringLiteral("CExportImport.Rellenar_TypeOrden_Remesa_Export"),
                               QStringLiteral("Elemento no encontrado en esta colección: ") + QLatin1String(nombres[c].data()));
        }
    }

    QVariant valor(const platform::Recordset& rs, Columna c) const { return rs.field(indices[c]); }
    QString texto(const platform::Recordset& rs, Columna c) const
    {
        const QVariant v = valor(rs, c);
        return v.isNull() ? QString(QLatin1String("")) : v.toString();
    }
    // A Null or a text that is not a number gives 0. For Estado that means the order is not
    // exported, since generar takes only 1.
    qint32 numero(const platform::Recordset& rs, Columna c) const { return static_cast<qint32>(valor(rs, c).toLongLong()); }

    std::array<int, Total> indices{};
};

qint64 CExportImport::Rellenar_TypeOrden_Remesa_Export(const platform::Recordset& rsOrdenes)
{
    // Looks the columns up again on each call. The loop in generar builds them once per recordset
    // and calls rellenarOrden directly.
    return rellenarOrden(rsOrdenes, ColumnasOrden(rsOrdenes));
}

qint64 CExportImport::rellenarOrden(const platform::Recordset& rs, const ColumnasOrden& c)
{
    using C = ColumnasOrden;
    // Both structures are emptied for each row, so that a beneficiary without an account does not
    // inherit the IBAN of the one before.
    VaciaTypeOrden();
    VaciaTypeBenef();
    TypeOrden& o = tOrden;
    TypeBenef& b = tBenef;

    o.CodRemesa = c.numero(rs, C::Remesa);
    o.IdBenef = c.numero(rs, C::intIdBenef);
    b.IdBeneficiario = o.IdBenef;
    // The exact amount is this integer, which is returned and used for the sums and the detail
    // record; o.Importe is only its value as a double. An unreadable amount throws here, with the
    // document's number in the message.
    const qint64 lngCentimos = centimos(c.texto(rs, C::importe), c.numero(rs, C::codOrden));
    o.Importe = static_cast<double>(lngCentimos) / 100.0;
    o.Estado = static_cast<qint16>(c.numero(rs, C::Estado));
    b.CifBeneficiario = FormatoAEB::strIdentificador(c.texto(rs, C::strCifBenef));

    // The texts taken as the query gives them (Null as "").
    const std::pair<QString*, C::Columna> textos[] = {
        {&o.Gastos, C::strGastos},
        {&o.Observaciones, C::strObservaciones},
        {&o.IndicadorEstado, C::strIndicadorEstado},
        {&o.CodigoEstadistico, C::strCodEstad},
        {&o.PaisMercancia, C::strPaisMercancia},
        {&o.ConceptoPagoExterior, C::strConceptoPagoExterior},
        {&o.IdDivisa, C::strDivisa},
        {&o.TipoProducto, C::strTipoProducto},
        {&b.Nombre, C::strNBBenef},
        {&b.Plaza, C::strDirBenef},
        {&b.CP, C::strCPBenef},
        {&b.Email, C::strEmail},
        {&b.Localidad, C::strPlazaBenef},
        {&b.Pais, C::strPais},
        {&b.Iso, C::strIso},
        {&b.Swift, C::strSwift},
    };
    for (const auto& [campo, columna] : textos)
        *campo = c.texto(rs, columna);
    // The first four characters are the prefix and the rest the BBAN: "ES12345678" gives "ES12"
    // and "345678". With a Null both stay as VaciaTypeBenef left them.
    const QVariant cuenta = c.valor(rs, C::strCuenta);
    if (!cuenta.isNull()) {
        const QString texto = cuenta.toString();
        b.PrefijoIBAN = texto.left(4);
        b.BBAN = texto.mid(4);
    }
    return lngCentimos;
}

// ---------------------------------------------------------------------------------------------
// Writer

struct CExportImport::Generacion
{
    OrdenanteExportacion ordenante;
    QStringList remesas;         // the ids as listed
    // Used in two ways: read as a date for the payer's header, and passed on as text for the issue
    // date of each batch.
    QString strFecha;
    QString strdetcargo;
    // The expected number of orders, used only as the divisor of the progress bar; with 0 or less
    // no progress is shown during the loop.
    qint32 lngContSumaOrdenes = 0;
    QString strOficina;
};

void CExportImport::escribir(const QString& strRegistro)
{
    // Counts after writing, so a record whose writing throws is not counted. The two closing
    // records do not pass through here, because each must include itself in the count it carries.
    m_fichero.EscribirRegistro(strRegistro);
    ++mlngRegistros;
    ++mlngRegistrosRemesa;
}

void CExportImport::escribir(const QStringList& registros)
{
    for (const QString& registro : registros)
        escribir(registro);
}

ResultadoExportacion CExportImport::Exportacion_global(const OrdenanteExportacion& mColOrdenante, const QString& strRemesas,
                                                       const QString& strFecha, const QString& strdetcargo,
                                                       const QString& strRutaExport, bool& blnCambiarNb,
                                                       qint32 lngContSumaOrdenes, const QString& strOficina,
                                                       const EnviosRemesas& enviosLeidos)
{
    // Cleared from outside to cancel, for instance while DoEvents runs, so a cancel of an earlier
    // export has to be undone before this one starts.
    gblnContinuarProceso = true;
    mlngTotalOrdenes = 0;
    // Without the character filter no record can be prepared. This refusal shows no message of its
    // own.
    if (!m_filtro.blnCargado())
        return {EstadoExportacion::Rechazada, 0, {}};

    Generacion g;
    g.ordenante = mColOrdenante;
    // The list must end in "~", as its last character is cut whatever it is: "12~15~" gives 12 and
    // 15. Empty parts are dropped.
    g.remesas = strRemesas.left(strRemesas.size() - 1).split(u'~', Qt::SkipEmptyParts);
    g.strFecha = strFecha;
    g.strdetcargo = strdetcargo;
    g.lngContSumaOrdenes = lngContSumaOrdenes;
    g.strOficina = strOficina;
    // The ids in numeric form for the checks before and after the export; a text that IdFila does
    // not read is left out, and generar passes over it too.
    QList<qint32> ids;
    for (const QString& texto : std::as_const(g.remesas))
        if (const std::optional<qlonglong> id = IdFila(texto))
            ids.append(static_cast<qint32>(*id));

    // Held until the send file is in place and its mark cleared: another program's recovery or
    // sweep never touches this export's files, nor this one another program's.
    std::optional<BloqueoExportaciones> bloqueo;
    try {
        bloqueo = BloqueoExportaciones::Tomar(kEsperaOtraExportacionMs);
    } catch (const AppError& error) {
        // Only the failure to use the lock is explained to the user and ends in a refusal; any
        // other error goes up to the caller.
        if (error.number() != ErrorNumber::LockUnavailable)
            throw;
        m_sink.MsgBox(QStringLiteral("No se genera el fichero de envío: ") + error.description() + kCrLf + kCrLf
                          + QStringLiteral("Ese bloqueo impide que dos programas generen a la vez ficheros de envío con esta "
                                           "base de datos. No se ha escrito nada."),
                      Msg::OkOnly | Msg::Critical, kTituloExportacion);
        return {EstadoExportacion::Rechazada, 0, {}};
    }
    // An empty answer is a different case from the error above: the lock works, but another export
    // still held it when the wait ended.
    if (!bloqueo) {
        m_sink.MsgBox(QStringLiteral("Otro programa está generando un fichero de envío con esta misma base de datos. "
                                     "Espere a que termine y vuelva a pulsar Generar."),
                      Msg::OkOnly | Msg::Information, kTituloExportacion);
        return {EstadoExportacion::Rechazada, 0, {}};
    }
    bool blnYaEnviadas = false;
    // Has to run before the history is read and the names are chosen, because settling a pending
    // export can change both the entries and the files in the folders.
    if (!recuperarPendientes(*bloqueo, ids, blnYaEnviadas))
        return {EstadoExportacion::Rechazada, 0, {}};
    // What the listed batches' send history is now, read once under the lock.
    EnviosRemesas envios = CHistoricosDB().GetEnviosRemesas(ids);
    // Each of the two cases has already told the user why. The test stops at the first, so the
    // comparison does not add a second message about the same send file. The history just read
    // goes back with the answer.
    if (blnYaEnviadas || enviadasDesdeLaLectura(enviosLeidos, envios))
        return {EstadoExportacion::YaEnviadas, 0, std::move(envios)};
    if (!bBuscarArchivos(mColOrdenante.NbOrdenante, strRutaExport, blnCambiarNb))
        return {EstadoExportacion::Rechazada, 0, {}};
    // What a killed generation left half written; no pending entry names a file any more, a
    // live writer's temporary file, of this database or another, is locked and stays, and the
    // kept files of other databases' entries are never swept.
    FicheroBanco::BorrarTemporales(QFileInfo(mstrFicheroExport).absolutePath());
    FicheroBanco::BorrarTemporales(QFileInfo(mstrFicheroHistorico).absolutePath());
    // These are the names as chosen so far; colocar shows them again if another file takes one of
    // them before the end.
    m_sink.TxtRutaExport(mstrFicheroExport);
    m_sink.TxtRutaHist(mstrFicheroHistorico);

    try {
        ResultadoExportacion resultado = generar(g);
        // Read again after the entry is committed, so that the caller gets a history that includes
        // this export. The other states are returned as generar gave them.
        if (resultado.estado == EstadoExportacion::Completa)
            resultado.Envios = CHistoricosDB().GetEnviosRemesas(ids);
        return resultado;
    } catch (const AppError& error) {
        // Done before any message, so the unfinished file is not held while a box waits for the
        // user.
        m_fichero.Descartar_Fichero();
        if (error.number() == ErrorNumber::FileAlreadyExists) {
            m_sink.MsgBox(QStringLiteral("Mientras se generaba el fichero de envío, otro programa ha creado un fichero con "
                                         "el nombre elegido:")
                              + kCrLf + u'\'' + mstrFicheroExport + u'\'' + kCrLf
                              + QStringLiteral("No se ha generado el fichero de envío y ese fichero no se ha sustituido. "
                                               "Vuelva a pulsar Generar."),
                          Msg::OkOnly | Msg::Exclamation, kTituloExportacion);
            return {EstadoExportacion::Fallida, 0, {}};
        }
        // Only these two numbers are told as a file in use or protected. The rest, such as a payer
        // without a row or a negative amount, go up to the caller.
        if (error.number() != ErrorNumber::PermissionDenied && error.number() != 52)
            throw;
        m_sink.MsgBox(QStringLiteral("El fichero seleccionado para la exportación está en uso o protegido para escritura."),
                      Msg::OkOnly | Msg::Information, kTituloExportacion);
        return {EstadoExportacion::Fallida, 0, {}};
    }
}

void CExportImport::avisoImporte(const QString& strTexto, bool blnCaja)
{
    // Both callers stop the export right after this, so the file is discarded here, before the
    // user is told.
    m_fichero.Descartar_Fichero();
    // The text comes with two spaces in "el  tamaño". The box shows it with one, while the line in
    // the incident list keeps it as it came.
    if (blnCaja)
        m_sink.MsgBox(QString(strTexto).replace(QStringLiteral("el  tamaño"), QStringLiteral("el tamaño")),
                      Msg::OkOnly | Msg::Information, kTituloExportacion);
    m_sink.txtIncidencias(strTexto + kCrLf);
}

ResultadoExportacion CExportImport::generar(Generacion& g)
{
    // Writes the whole file: the payer's header, then for each batch a header, its orders and a
    // closing record, then the global closing record. Nothing touches the history or the final
    // names until registrarYColocar, so leaving earlier by return or exception needs no undo in
    // the database.
    m_fichero.Abrir_Fichero_log(mstrFicheroExport);

    platform::Recordset rsOrdenante = COrdenantesDB().GetOrdenante(g.ordenante.idOrdenante, g.ordenante.idCuenta);
    if (rsOrdenante.eof())
        throw AppError(ErrorNumber::NoCurrentRecord, QStringLiteral("CExportImport.Exportacion_global"),
                       QStringLiteral("No existe la cuenta de cargo %1 del ordenante %2.").arg(g.ordenante.idCuenta, g.ordenante.idOrdenante));
    Rellena_Type_Ordenante(rsOrdenante);
    // Kept before the recordset is closed, because the error message below quotes the account.
    const QString cuentaCargo = rsOrdenante.text("strCuenta");
    rsOrdenante.close();
    // An empty entity means Rellena_Type_Ordenante could not cut the account into its parts, and
    // the records cannot be made without them.
    if (tOrdenante.strEntidad.isEmpty())
        throw AppError(ErrorRegistro::ArgumentoNoValido, QStringLiteral("CExportImport.Exportacion_global"),
                       QStringLiteral("La cuenta de cargo %1 del ordenante %2 no tiene 20 dígitos.").arg(cuentaCargo, g.ordenante.idOrdenante));

    // Built only now because it is given tOrdenante, which has to be filled first.
    const FormatoAEB formato(m_filtro, tOrdenante);
    // This only adds a line to the incident list; the export goes on.
    if (!formato.blnEntidadHalvern())
        m_sink.txtIncidencias(LoadResString(11357) + kCrLf);

    const QDate hoy = Clock::today();
    // A date that cannot be read is replaced by today's in the header alone; g.strFecha itself
    // stays as it was.
    const QDate fecProceso = leerFecha(g.strFecha);
    escribir(formato.RegistroCabeceraOrdenante(hoy, fecProceso.isValid() ? fecProceso : hoy, g.strdetcargo));

    const CatalogoPaises paises = CatalogoPaises::cargar();
    CBeneficiariosCtrl beneficiarios(paises);
    QHash<QString, QString> descripciones;
    const auto descripcionPais = [&](const QString& codigo) {
        if (codigo.isEmpty())
            return QString();
        // Each country code is looked up once per export and its description kept for the orders
        // that follow, an empty description included.
        auto it = descripciones.constFind(codigo);
        if (it == descripciones.cend())
            it = descripciones.insert(codigo, beneficiarios.strGetDescPais(codigo));
        return it.value();
    };
    CRemesasDB remesasDB;
    COrdenesDB ordenesDB;
    QElapsedTimer reloj;
    reloj.start();
    QStringList detalle;
    qint64 sumaTotal = 0;
    QList<qint32> ids;

    for (const QString& texto : std::as_const(g.remesas)) {
        const std::optional<qlonglong> idLeido = IdFila(texto);
        const qint32 id = static_cast<qint32>(idLeido.value_or(0));
        // Starts again for each batch, because its closing record carries the number of records of
        // that batch alone.
        mlngRegistrosRemesa = 0;
        if (idLeido) {
            ids.append(id);
            platform::Recordset rsRemesa = remesasDB.GetRemesa(id);
            if (!rsRemesa.eof()) {
                Rellena_Type_Remesa(rsRemesa);
                rsRemesa.close();
                // The office goes into the batch's header only when the batch has cheques;
                // otherwise the field is given empty.
                const bool cheques = remesasDB.blnRemTieneCheques(QString::number(id));
                escribir(formato.RegistroCabeceraTipo(cheques ? g.strOficina : QString()));

                qint64 sumaRemesa = 0;
                platform::Recordset rsOrdenes = ordenesDB.GetOrdenesBenefRemesaExport(id);
                const ColumnasOrden columnas(rsOrdenes);
                // The cancel flag is tested between orders, so an order's records are written
                // complete or not at all.
                while (!rsOrdenes.eof() && gblnContinuarProceso) {
                    // Rows in any other state are passed over and count neither in the sums nor in
                    // the number of orders.
                    if (columnas.numero(rsOrdenes, ColumnasOrden::Estado) == 1) {
                        const qint64 lngCentimos = rellenarOrden(rsOrdenes, columnas);
                        // A negative amount ends the whole export, not just this order. An amount
                        // of 0 is accepted.
                        if (lngCentimos < 0)
                            throw AppError(ErrorRegistro::ArgumentoNoValido, QStringLiteral("CExportImport.Exportacion_global"),
                                           QStringLiteral("El documento %1 de la remesa %2 tiene un importe negativo.")
                                               .arg(columnas.numero(rsOrdenes, ColumnasOrden::codOrden))
                                               .arg(tRemesa.Descripcion));
                        ++mlngOrdenesRemesa;
                        sumaRemesa += lngCentimos;
                        sumaTotal += lngCentimos;
                        // The list is reused for all orders, so it is emptied before
                        // RegistroDetalle adds this order's records.
                        detalle.clear();
                        formato.RegistroDetalle(tOrden, lngCentimos, tBenef, descripcionPais(tBenef.Pais), detalle);
                        escribir(detalle);
                    }
                    rsOrdenes.moveNext();
                    // Events are handled by elapsed time, not per order. Progress runs to 1000:
                    // with 30 orders in this batch, 20 in earlier ones and 200 expected, it is 50
                    // * 1000 / 200 = 250. The minimum keeps it at 1000 if more orders turn up than
                    // expected.
                    if (reloj.elapsed() >= m_intervaloEventos) {
                        if (g.lngContSumaOrdenes > 0)
                            m_sink.ProgressBar1(static_cast<int>(std::min<qint64>(
                                1000, (static_cast<qint64>(mlngOrdenesRemesa) + mlngTotalOrdenes) * 1000 / g.lngContSumaOrdenes)));
                        m_sink.DoEvents();
                        reloj.restart();
                    }
                }
                rsOrdenes.close();
                // Added after the batch's loop, since the progress sum above adds the two counters
                // and would otherwise count these orders twice.
                mlngTotalOrdenes += mlngOrdenesRemesa;

                // Tested before the closing record, which carries this sum. The warning goes to
                // the incident list without a box.
                if (sumaRemesa > FormatoAEB::kImporteMaximo) {
                    avisoImporte(QStringLiteral("El importe total de la remesa ") + tRemesa.Descripcion
                                     + QStringLiteral(" supera el  tamaño establecido para dicho valor en el formato AEB."),
                                 false);
                    return {EstadoExportacion::Fallida, 0, {}};
                }
                // The closing record counts itself, so the counter goes up first: a header, three
                // orders of two records each and this one give 8. It is written directly because
                // escribir would count it again.
                ++mlngRegistrosRemesa;
                m_fichero.EscribirRegistro(formato.RegistroPie(sumaRemesa, mlngOrdenesRemesa, mlngRegistrosRemesa));
                ++mlngRegistros;
            }
        }
        // Back to 0 only after the closing record and the total have used it.
        mlngOrdenesRemesa = 0;
        // Gives a cancel the chance to arrive between batches too, even when they are too short to
        // reach the interval above.
        m_sink.DoEvents();
        if (!gblnContinuarProceso)
            break;
    }

    // A cancel within a batch still lets its closing record be written, which does no harm as the
    // whole file is discarded here. This is the last test of the flag: from here on the export
    // runs to its end.
    if (!gblnContinuarProceso) {
        m_fichero.Descartar_Fichero();
        m_sink.txtIncidencias(QStringLiteral("Exportación Interrumpida por el Usuario.") + kCrLf);
        return {EstadoExportacion::Cancelada, 0, {}};
    }
    // Each batch may be within the limit and their sum above it, so the total needs its own test
    // before the global closing record.
    if (sumaTotal > FormatoAEB::kImporteMaximo) {
        avisoImporte(QStringLiteral("El importe total de las remesas supera el  tamaño establecido para dicho valor en el formato AEB."),
                     true);
        return {EstadoExportacion::Fallida, 0, {}};
    }
    // This record counts itself as well: the payer's header, one batch of 8 records and this one
    // make 10.
    ++mlngRegistros;
    m_fichero.EscribirRegistro(formato.RegistroPieGlobal(sumaTotal, mlngTotalOrdenes, mlngRegistros));

    // The send file and its copy are finished beside their names, then recorded, then put in place.
    m_fichero.Terminar_Fichero();
    FicheroBanco historico;
    if (!historico.Abrir_Fichero_log(mstrFicheroHistorico))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Exportacion_global"),
                       strDescripcionError(ErrorNumber::PermissionDenied));
    // The copy is taken from the finished temporary file, so it must follow Terminar_Fichero of
    // the send file; both then have the same bytes, and the entry's size and CRC describe either.
    historico.CopiarDe(m_fichero.rutaTemporal());
    historico.Terminar_Fichero();
    paso(PasoFinalExportacion::CopiasTerminadas);
    registrarYColocar(historico, ids, g.strFecha, hoy);

    // Told only after placing, because colocar may have given mstrFicheroExport another name.
    m_sink.txtIncidencias(LoadResString(10736) + kCrLf + LoadResString(10737) + QStringLiteral(" en ") + kCrLf + u'\''
                          + mstrFicheroExport + u'\'' + kCrLf);
    m_sink.ProgressBar1(1000);
    return {EstadoExportacion::Completa, mlngTotalOrdenes, {}};
}

bool CExportImport::recuperarPendientes(const BloqueoExportaciones& bloqueo, const QList<qint32>& ids, bool& blnYaEnviadas)
{
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar(bloqueo);
    // Each settled export is reported, whether or not it lets this one go on.
    for (const ExportacionRecuperada& recuperada : recuperadas)
        m_sink.MsgBox(RecuperacionExportaciones::strMensaje(recuperada),
                      Msg::OkOnly | RecuperacionExportaciones::intIcono(recuperada), kTituloExportacion);
    // False makes the caller refuse: while an earlier export is unsettled no new one is written.
    if (RecuperacionExportaciones::blnQuedanPendientes(recuperadas))
        return false;
    // Two answers are given: the return value says that nothing is left pending, and blnYaEnviadas
    // that the caller must stop all the same, because a send file was settled that may hold the
    // selected batches.
    blnYaEnviadas = !RecuperacionExportaciones::blnSigueExportacion(recuperadas);
    if (!blnYaEnviadas)
        return true;

    // The send file settled may be the very one this click was to write again.
    CHistoricosDB historicos;
    QStringList lineas;
    for (const ExportacionRecuperada& recuperada : recuperadas) {
        if (recuperada.SigueExportacion)
            continue;
        QStringList suyas;
        // Of the batches in the settled file only those selected now are named. If none is, the
        // file adds no line, and the message says so when the list stays empty.
        for (const auto& [id, descripcion] : historicos.GetRemesasHistorico(recuperada.IdHistorico))
            if (ids.contains(id))
                suyas << u'\'' + strRestauraComillas(descripcion) + u'\'';
        if (!suyas.isEmpty())
            lineas << (suyas.size() == 1 ? QStringLiteral("La remesa ") : QStringLiteral("Las remesas "))
                          + suyas.join(QStringLiteral(", "))
                          + (suyas.size() == 1 ? QStringLiteral(" está") : QStringLiteral(" están"))
                          + QStringLiteral(" en el fichero de envío") + kCrLf + u'\'' + recuperada.FicheroExport + u'\'';
    }
    const QString cabecera = QStringLiteral("No se ha generado ningún fichero de envío nuevo: antes se ha resuelto el que "
                                            "había quedado pendiente.");
    const QString detalle = lineas.isEmpty()
                                ? QStringLiteral("Ninguna de las remesas seleccionadas está en ese fichero.")
                                : lineas.join(kCrLf + kCrLf);
    m_sink.MsgBox(cabecera + kCrLf + kCrLf + detalle + kCrLf + kCrLf
                      + QStringLiteral("Si desea generar un fichero de envío, vuelva a seleccionar las remesas y pulse Generar."),
                  Msg::OkOnly | Msg::Exclamation, kTituloExportacion);
    return true;
}

// Whether a listed batch was sent, by this program or another, since the window read it; the
// user is told which send file has it.
bool CExportImport::enviadasDesdeLaLectura(const EnviosRemesas& enviosLeidos, const EnviosRemesas& ahora)
{
    CHistoricosDB historicos;
    const QList<qint32> enviadas = RemesasEnviadasDesde(enviosLeidos, ahora);
    // No difference between the two readings means that the export may go on, without any message.
    if (enviadas.isEmpty())
        return false;
    CRemesasDB remesasDB;
    QStringList lineas;
    for (const qint32 id : enviadas) {
        platform::Recordset rs = remesasDB.GetRemesa(id);
        // A batch that no longer exists is named by its number.
        const QString remesa = u'\'' + (rs.eof() ? QString::number(id) : strRestauraComillas(rs.text("strDescripcion"))) + u'\'';
        rs.close();
        const QList<qint32> nuevos = HistoricosNuevos(enviosLeidos.value(id), ahora.value(id));
        // The batch differs between the readings but has no new history entry, so there is no send
        // file to name and the line speaks of its changed issue date.
        if (nuevos.isEmpty()) {
            lineas << QStringLiteral("La fecha de emisión de la remesa ") + remesa
                          + QStringLiteral(" ha cambiado: otro programa la ha enviado o modificado.");
            continue;
        }
        for (const qint32 idHistorico : nuevos)
            lineas << QStringLiteral("La remesa ") + remesa
                          + QStringLiteral(" está en el fichero de envío cuya copia en el histórico es") + kCrLf + u'\''
                          + historicos.GetArchivoHistorico(idHistorico) + u'\'';
    }
    // Chooses the wording: several sent, one among several listed, or the only one listed.
    QString enviadasDesde;
    if (enviadas.size() > 1)
        enviadasDesde = QStringLiteral("se han enviado remesas de las seleccionadas.");
    else if (ahora.size() > 1)
        enviadasDesde = QStringLiteral("se ha enviado una de las remesas seleccionadas.");
    else
        enviadasDesde = QStringLiteral("se ha enviado la remesa seleccionada.");
    m_sink.MsgBox(QStringLiteral("No se ha generado el fichero de envío: desde que se abrió esta ventana ") + enviadasDesde
                      + kCrLf + kCrLf + lineas.join(kCrLf + kCrLf) + kCrLf + kCrLf
                      + (enviadas.size() == 1 ? QStringLiteral("Si desea enviarla de nuevo, vuelva a seleccionarla y pulse Generar.")
                                              : QStringLiteral("Si desea enviarlas de nuevo, vuelva a seleccionarlas y pulse Generar.")),
                  Msg::OkOnly | Msg::Exclamation, kTituloExportacion);
    return true;
}

// The two temporary files take their kept names, which no sweep of any program removes, each
// recorded first in this database, so that a death in between leaves nothing it does not know.
// Then the history entry, its links, the issue dates and the pending mark that names both kept
// files are committed together; from then on only this database's recovery, or the delete of
// the entry, removes them. The mark then records that placing begins, and only then are the
// files renamed into place and the mark cleared. A program that dies in between leaves the mark
// for RecuperacionExportaciones; a rename that fails here undoes the entry before its files are
// removed.
void CExportImport::registrarYColocar(FicheroBanco& historico, const QList<qint32>& ids, const QString& strFecha,
                                      const QDate& hoy)
{
    CExportacionesPendientesDB pendientes;
    const auto carpetaDe = [](const QString& ruta) { return FicheroBanco::IdentidadCarpeta(QFileInfo(ruta).absolutePath()); };
    // The names are recorded before the files take them, so a program that ends between the two
    // steps leaves a record without a file rather than a file without a record.
    pendientes.ReservarTemporales({{m_fichero.rutaGuardada(), carpetaDe(m_fichero.rutaGuardada())},
                                   {historico.rutaGuardada(), carpetaDe(historico.rutaGuardada())}});
    paso(PasoFinalExportacion::TemporalesReservados);
    m_fichero.Guardar_Fichero();
    historico.Guardar_Fichero();
    paso(PasoFinalExportacion::TemporalesGuardados);
    // Filled after Guardar_Fichero so that rutaTemporal() gives the kept names. The id starts at 0
    // and is set once UpdateHistorico has created the entry.
    ExportacionPendiente pendiente{0,
                                   mstrFicheroExport,
                                   m_fichero.rutaTemporal(),
                                   mstrFicheroHistorico,
                                   historico.rutaTemporal(),
                                   m_fichero.bytesEscritos(),
                                   m_fichero.crcEscrito(),
                                   carpetaDe(m_fichero.rutaTemporal()),
                                   carpetaDe(historico.rutaTemporal()),
                                   false,  // EnvioColocado
                                   false,  // ColocacionIniciada
                                   m_nombreEnvio.Anotado(),
                                   m_nombreHistorico.Anotado()};
    {
        // Entry, links, dates and mark stand or fall together: an exception before commit leaves
        // none of them.
        platform::Transaction transaccion(gobjConexion->database());
        CRemesasDB remesasDB;
        QStringList idsTexto;
        QList<FechaAnteriorRemesa> fechas;
        QSet<qint32> vistas;
        for (const qint32 id : ids) {
            // A batch may be listed twice. Its earlier issue date must be read once, before
            // UpdateFechaRemesa changes it: on the second pass of "12~12~" FechaEmision would give
            // the new date, and an undo could not restore the old one.
            if (!vistas.contains(id)) {
                vistas.insert(id);
                fechas.append({id, pendientes.FechaEmision(id)});
            }
            remesasDB.UpdateFechaRemesa(strFecha, id);
            idsTexto.append(QString::number(id));
        }
        const HistoricoRecord colHistorico(hoy, mstrFicheroHistorico, pendiente.Bytes, pendiente.Crc);
        qlonglong idHistorico = 0;
        CHistoricosDB().UpdateHistorico(colHistorico, idsTexto, &idHistorico);
        // The mark points to its entry by this id, so it must be set before Anotar.
        pendiente.IdHistorico = static_cast<qint32>(idHistorico);
        pendientes.Anotar(pendiente, fechas);
        paso(PasoFinalExportacion::Anotada);
        transaccion.commit();
    }

    // Tells the undo code below whether the history copy already stands at its final name and has
    // to be deleted there.
    bool blnHistoricoColocado = false;
    try {
        paso(PasoFinalExportacion::Confirmada);
        // From here on the send file may be in place: a recovery never undoes it.
        pendientes.AnotarColocacionIniciada(pendiente.IdHistorico);
        paso(PasoFinalExportacion::ColocacionIniciada);
        // The history copy goes first and the send file last, so a send file at its name has its
        // copy in place already. Each call is given the other file's name as taken, so the two
        // never end up at the same one.
        colocar(historico, mstrFicheroHistorico, m_nombreHistorico, pendiente.IdHistorico, false, mstrFicheroExport);
        blnHistoricoColocado = true;
        paso(PasoFinalExportacion::HistoricoColocado);
        colocar(m_fichero, mstrFicheroExport, m_nombreEnvio, pendiente.IdHistorico, true, mstrFicheroHistorico);
    } catch (...) {
        bool blnDeshecho = false;
        try {
            // The transaction is already committed, so the entry has to be undone by a step of its
            // own, which may fail as well; blnDeshecho tells the two outcomes apart.
            pendientes.Deshacer(pendiente.IdHistorico);
            blnDeshecho = true;
        } catch (const AppError&) {
            // The entry stays pending; the next start or export settles it from the temporary
            // files its mark names, which stay. The rename's own error is the one reported.
        }
        // With the entry still pending, the files its mark names are needed for a later recovery,
        // so both objects let go of them instead of deleting them.
        if (!blnDeshecho) {
            // Under their kept names, which no sweep removes.
            historico.Soltar();
            m_fichero.Soltar();
        } else if (blnHistoricoColocado) {
            // The entry is gone, so nothing would refer to the copy any longer.
            QFile::remove(mstrFicheroHistorico);
        }
        // The error that stopped the placing goes on to the caller, also when the undo failed.
        throw;
    }
    paso(PasoFinalExportacion::EnvioColocado);
    try {
        pendientes.Olvidar(pendiente.IdHistorico);
    } catch (const AppError&) {
        // Both files are in place and recorded: the mark left behind is settled, as a generation
        // that ended complete, at the next start or export.
    }
}

// Puts a finished file at its name (NombreLibre::Colocar): another file that took an automatic
// name since it was chosen is never replaced, the file takes the next free name, recorded first;
// the user's own name is refused instead, unless the user agreed to replace the file that stood
// there. Where the send file goes in place by a hard link, its mark first records that it is
// being linked: from then on it may be in place, though its kept name still holds it.
void CExportImport::colocar(FicheroBanco& fichero, QString& strDestino, const NombreLibre& nombre, qint32 IdHistorico,
                            bool blnEnvio, const QString& strOcupado)
{
    // Stays empty for the history copy, which has no link step to record.
    std::function<void()> antesDeEnlazar;
    if (blnEnvio)
        antesDeEnlazar = [IdHistorico] { CExportacionesPendientesDB().AnotarEnlaceEnvio(IdHistorico); };
    // Kept to see afterwards whether Colocar changed strDestino, which is one of the two member
    // names passed by reference.
    const QString elegido = strDestino;
    nombre.Colocar(
        [&](const QString& destino) {
            // Run for each name tried, so the file has to be pointed at that name before it is
            // placed.
            fichero.CambiarDestino(destino);
            fichero.Colocar_Fichero(nombre.reemplazar, antesDeEnlazar);
        },
        strDestino, IdHistorico, blnEnvio, strOcupado);
    if (strDestino == elegido)
        return;
    if (blnEnvio)
        m_sink.TxtRutaExport(strDestino);
    else
        m_sink.TxtRutaHist(strDestino);
}
