/*
 * Runs the three reports in one pattern: build the report as a local object, give it an open
 * recordset, put the translated captions on its labels and show it. Show runs the report and
 * returns once the preview is closed, so the local object and its rows live as long as they are
 * needed. Each request runs inside conFuenteInforme, which lets the code within throw errors with
 * an empty source and fills it in on the way out.
 */
#include "reports/CInformes.h"

#include "core/Clock.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "reports/ActRptBeneficiarios.h"
#include "reports/ActRptOrdenes.h"
#include "reports/ActiveReport1.h"
#include "reports/FormatoInforme.h"

#include "core/Globales.h"

namespace {

const QString kFuenteDocumentos = QStringLiteral(" CInforme.intGetInfOrdenesRemesasActRpt ");
const QString kFuenteBeneficiarios = QStringLiteral(" CInformes.InfBeneficiariosActRpt ");
const QString kFuenteLog = QStringLiteral(" CInformes.InfLogImportaciones ");

constexpr long kArgumentoNoValido = 5;

// Runs one report request; any failure, not only an AppError, leaves with the request's source.
template <typename Action>
void conFuenteInforme(const QString& fuente, Action action)
{
    // An AppError keeps its own number and description and changes just its source. Other standard
    // exceptions carry no number, so they leave as DatabaseGeneric with their what() text.
    try {
        action();
    } catch (const AppError& error) {
        throw error.withSource(fuente);
    } catch (const std::exception& error) {
        throw AppError(ErrorNumber::DatabaseGeneric, fuente, QString::fromLocal8Bit(error.what()));
    }
}

// Puts the captions on the report's labels, by name.
void ponerTextos(ActiveReport& informe, std::initializer_list<std::pair<const char*, QString>> textos)
{
    // The control found is used without a check, so each name given here must be that of a control
    // the report's constructor has created.
    for (const auto& [nombre, texto] : textos)
        informe.control(QString::fromLatin1(nombre))->text = texto;
}

// Reads a date in up to three tries: ISO, the program's format, then that format with one-digit
// day and month. A text that fits none, the empty one included, raises TypeMismatch.
QDate fechaDeTexto(const QString& texto)
{
    const QString limpio = texto.trimmed();
    // Ten characters are enough for an ISO date and drop a time after it: "2024-03-05 10:20:00" is
    // read as "2024-03-05".
    QDate fecha = QDate::fromString(limpio.left(10), Qt::ISODate);
    if (!fecha.isValid()) {
        QString formato = gstrFormatoFecha.isEmpty() ? QStringLiteral("dd/mm/yyyy") : gstrFormatoFecha;
        // Qt reads "MM" as the month and "mm" as minutes, so the program's lower-case month has to
        // be changed first.
        formato.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        fecha = QDate::fromString(limpio, formato);
        // The two-digit patterns do not take a single digit, so "dd/MM/yyyy" becomes "d/M/yyyy"
        // here, and "5/3/2024" is read as 5 March 2024.
        if (!fecha.isValid())
            fecha = QDate::fromString(limpio, formato.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M")));
    }
    if (!fecha.isValid())
        throw AppError(ErrorNumber::TypeMismatch, {}, QStringLiteral("Type mismatch"));
    return fecha;
}

} // namespace

FiltroEstados CInformes::filtroEstados(qint16 iActivos, qint16 iDesactivados, qint16 iErroneos)
{
    // The flags must be 0 or 1 before they are combined; without this test 0, 0, 4 would add up to
    // 4 and pass for "active only".
    const auto binario = [](qint16 valor) { return valor == 0 || valor == 1; };
    if (!binario(iActivos) || !binario(iDesactivados) || !binario(iErroneos))
        return FiltroEstados::Todos;
    // Each flag takes one bit: active 4, deactivated 2, erroneous 1. Active and erroneous ticked
    // give 4 + 0 + 1 = 5. The sums 0 (none) and 7 (all) fall to the default.
    switch (iActivos * 4 + iDesactivados * 2 + iErroneos) {
    case 6: return FiltroEstados::ActivosYDesactivados;
    case 5: return FiltroEstados::ActivosYErroneos;
    case 4: return FiltroEstados::Activos;
    case 3: return FiltroEstados::DesactivadosYErroneos;
    case 2: return FiltroEstados::Desactivados;
    case 1: return FiltroEstados::Erroneos;
    default: return FiltroEstados::Todos;
    }
}

qint16 CInformes::intGetInfOrdenesRemesasActRpt(qint16& iTodas, qint16& iActivos, qint16& iDesactivados,
                                                qint16& iErroneos, const QList<QVariant>& SprRemesas)
{
    Q_UNUSED(iTodas)
    conFuenteInforme(kFuenteDocumentos, [&] {
        // Tests the list as it was given, before the conversion. Texts that are all non-numeric
        // get past it and lead to a report without rows, not to error 5.
        if (SprRemesas.isEmpty())
            throw AppError(kArgumentoNoValido, {}, QStringLiteral("Invalid procedure call or argument"));
        QList<qint32> remesas;
        for (const QVariant& texto : SprRemesas) {
            bool ok = false;
            // The whole trimmed text must be a number: " 12 " gives 12, while "12a" is skipped.
            const qint32 id = texto.toString().trimmed().toInt(&ok);
            if (ok)
                remesas.append(id);
        }

        ActRptOrdenes informe;
        informe.Landscape = true;
        informe.DAODataControl1.DatabaseName = gstrRutaBBDD;
        informe.DAODataControl1.setRecordset(
            CInformesDB().GetDocumentosRemesas(remesas, filtroEstados(iActivos, iDesactivados, iErroneos)));
        // Must be the query's alias for the batch id and must be set before Show, which runs the
        // report.
        informe.GroupHeader1->DataField = QStringLiteral("IdRemesa");

        ponerTextos(informe, {{"lblTitulo", TextoIdioma(1237)},
                              {"lblRemesas", TextoIdioma(640)},
                              {"lblNombreBeneficiario", TextoIdioma(74) + QLatin1Char(' ') + TextoIdioma(38)},
                              {"lblImporte", TextoIdioma(590)},
                              {"lblNDocPts", TextoIdioma(592)},
                              {"lblFormaPago", TextoIdioma(789)},
                              {"lblDivisa", TextoIdioma(700)},
                              {"lblEstado", TextoIdioma(1147)},
                              {"lblGastos", TextoIdioma(588)},
                              {"lblCuentaBenef", TextoIdioma(809)},
                              {"lblFecha", TextoIdioma(662)},
                              {"lblPagina", TextoIdioma(663)},
                              {"Lblde", TextoIdioma(819)}});
        // The window title is read back from the label, so the captions have to be in place by
        // now.
        informe.Show(informe.lblTitulo->text);
    });
    return 0;
}

void CInformes::InfBeneficiariosActRpt(qint16& strOrden)
{
    conFuenteInforme(kFuenteBeneficiarios, [&] {
        ActRptBeneficiarios informe;
        informe.DAODataControl1.DatabaseName = gstrRutaBBDD;
        informe.Landscape = true;
        // strOrden is a flag despite its name: 0 sorts by code, and 1 or -1 alike sort by name.
        informe.DAODataControl1.setRecordset(CInformesDB().GetBeneficiariosCuentas(strOrden != 0));

        ponerTextos(informe, {{"lblTitulo", TextoIdioma(631)},
                              {"lblIdBeneficiario", TextoIdioma(632)},
                              {"lblNombre", TextoIdioma(74) + QLatin1Char(' ') + TextoIdioma(38)},
                              {"lblDireccion", TextoIdioma(17)},
                              {"lblProvincia", QStringLiteral("Cuenta")},
                              {"lblFecha", TextoIdioma(662)},
                              {"lblPagina", TextoIdioma(663)},
                              {"lblde", TextoIdioma(819)}});
        informe.Show(informe.lblTitulo->text);
    });
}

void CInformes::InfLogImportaciones(const QString& strFecha, qint16 intOrden)
{
    conFuenteInforme(kFuenteLog, [&] {
        // Converted first, so a bad date raises its error before a report is built or a query
        // opened.
        const QDate fecha = fechaDeTexto(strFecha);
        ActiveReport1 informe;
        informe.DAODCLogImportaciones.DatabaseName = gstrRutaBBDD;
        informe.DAODCLogImportaciones.setRecordset(CInformesDB().GetLogImportacion(fecha, intOrden));
        informe.Landscape = true;

        // The run's date is printed from the parsed value, so it looks the same whichever format
        // it arrived in. Label1 is not listed and keeps the text from its constructor.
        ponerTextos(informe, {{"lblCaptionFecha", TextoIdioma(757) + QLatin1Char(':')},
                              {"lblCaptionOrdenImp", TextoIdioma(758) + QLatin1Char(':')},
                              {"lblFecha", strFormatoFechaPrograma(fecha)},
                              {"lblOrden", QString::number(intOrden)},
                              {"lblCaptionInforme", TextoIdioma(1240)},
                              {"lblCaptionRemesa", TextoIdioma(640)},
                              {"lblCaptionOrden", TextoIdioma(1241)},
                              {"lblCaptionImporte", TextoIdioma(590)},
                              {"lblCaptionDescripcion", TextoIdioma(806)},
                              {"lblDe", TextoIdioma(819)},
                              {"lblPagina", TextoIdioma(663)},
                              {"lblFechaImpresion", strFormatoFechaPrograma(Clock::today())}});
        informe.Show(informe.lblCaptionInforme->text);
    });
}
