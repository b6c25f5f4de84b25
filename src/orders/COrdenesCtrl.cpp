#include "orders/COrdenesCtrl.h"

#include "catalogs/cDivisasDB.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CLogDb.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include "core/IdFila.h"
#include "core/SpreadModel.h"

#include <QHash>

#include <optional>
#include <vector>

qint16 COrdenesCtrl::GetTipoOrden(qint32 lngIdOrden)
{
    return COrdenesDB().GetTipoOrden(lngIdOrden);
}

qint32 COrdenesCtrl::LoadSprOrdenes(SpreadModel& ListaOrdenes, qint32 IdRemesa, const QString& strTipo)
{
    Q_UNUSED(strTipo);
    std::vector<SpreadRow> filas;
    filas.reserve(1024);
    try {
        cDivisasDB divisas;
        QHash<QString, QString> descripciones;
        const QString transferencia = QStringLiteral("TRANSFERENCIA");
        const QString cheque = QStringLiteral("CHEQUE");
        // Columns by position, in the order the query gives them.
        enum { CodOrden, Estado, Beneficiario, Importe, Divisa, TipoPago };
        for (platform::Recordset rs = COrdenesDB().GetOrdenesSpr(IdRemesa); !rs.eof(); rs.moveNext()) {
            const QVariant estado = rs.field(Estado);
            const qlonglong codigoEstado = estado.isNull() ? 0 : estado.toLongLong();
            const int imagen = codigoEstado == 1 ? 7 : (codigoEstado == 2 ? 8 : 9);
            QString divisa;
            const QVariant codigoDivisa = rs.field(Divisa);
            if (!codigoDivisa.isNull()) {
                const QString codigo = codigoDivisa.toString();
                auto encontrada = descripciones.constFind(codigo);
                if (encontrada == descripciones.constEnd())
                    encontrada = descripciones.insert(codigo, divisas.strGetDescDivisa(codigo));
                divisa = *encontrada;
            }
            QString beneficiario = rs.field(Beneficiario).toString();
            if (beneficiario.contains(QLatin1String("''")))
                beneficiario = strRestauraComillas(beneficiario);
            const QVariant importe = rs.field(Importe);
            const QString producto = rs.field(TipoPago).toString();
            const qlonglong id = rs.field(CodOrden).toLongLong();
            SpreadRow fila;
            fila.id = id;
            fila.estado = static_cast<int>(codigoEstado);
            fila.cells = {imagen,
                          beneficiario,
                          importe.isNull() ? QVariant() : QVariant(importe.toDouble()),
                          divisa,
                          producto.isEmpty() ? QString() : (producto == u"1" ? transferencia : cheque),
                          QString::number(id)};
            filas.push_back(std::move(fila));
        }
    } catch (const AppError& error) {
        ListaOrdenes.setRows(std::move(filas));
        return static_cast<qint32>(error.number());
    }
    ListaOrdenes.setRows(std::move(filas));
    return 0;
}

void COrdenesCtrl::UpdateCampoOrden(qint16 intCampo, const QString& strValor, const QList<QVariant>& idsOrdenes,
                                    qint32 lngremesa)
{
    Q_UNUSED(lngremesa);
    if (intCampo != 3)
        return;
    COrdenesDB ordenes;
    platform::Transaction tx(gobjConexion->database());
    for (const QVariant& id : idsOrdenes) {
        // A row whose id is no number names no order.
        if (const std::optional<qlonglong> idOrden = IdFila(id))
            ordenes.UpdateObservacionesOrden(strValor, static_cast<qint32>(*idOrden));
    }
    tx.commit();
}

qint32 COrdenesCtrl::DeleteOrden(qint32 lngOrden)
{
    platform::Transaction tx(gobjConexion->database());
    CLogDb().DeleteLogOrden(lngOrden);
    COrdenesDB().DeleteOrden(lngOrden);
    tx.commit();
    return 0;
}

void COrdenesCtrl::DeleteOrdenes(const QList<qint32>& ids)
{
    platform::Transaction tx(gobjConexion->database());
    for (const qint32 id : ids)
        DeleteOrden(id);
    tx.commit();
}

bool COrdenesCtrl::UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden)
{
    try {
        return COrdenesDB().UpdateEstadoOrden(IntEstado, lngCodOrden);
    } catch (const AppError&) {
        // The caller leaves the row's picture as it was.
        return false;
    }
}

COrdenesCtrl::ResultadoImporte COrdenesCtrl::SaveImporteOrdenes(double dblImporte, qint32 lngOrden, qint32 lngremesa)
{
    bool blnGuardado = false;
    bool blnCorrecto = false;
    try {
        platform::Transaction tx(gobjConexion->database());
        blnGuardado = COrdenesDB().SaveImporteOrdenes(dblImporte, lngOrden);
        blnCorrecto = Comprobar_cambios(lngremesa);
        if (blnCorrecto)
            tx.commit();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("SaveImporteOrdenes"));
    }
    if (!blnCorrecto)
        MsgBox(QStringLiteral("Los cambios no se realizarán porque se generarían Pagos con importe inferior o igual a 0 €."),
               Msg::OkOnly | Msg::Information, LoadResString(10780));
    if (!blnGuardado)
        return ResultadoImporte::SinCambios;
    return blnCorrecto ? ResultadoImporte::Guardado : ResultadoImporte::Deshecho;
}

double COrdenesCtrl::GetImporteOrdenes(const QVariant& lngOrden)
{
    try {
        const QVariant importe = COrdenesDB().GetImporteOrdenes(lngOrden);
        if (!importe.isValid())
            throw AppError(ErrorNumber::ObjectNotSet, QString(),
                           QStringLiteral("La orden %1 no existe.").arg(strTextoValor(lngOrden)));
        return importe.toDouble();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("GetImporteOrdenes"));
    }
}

bool COrdenesCtrl::Comprobar_cambios(qint32 lngremesa)
{
    try {
        return CRemesasDB().Comprobar_Remesa_Update_Importe(QString::number(lngremesa));
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("Comprobar_cambios"));
    }
}

QList<QPair<QString, QString>> COrdenesCtrl::GetDivisas()
{
    try {
        QList<QPair<QString, QString>> divisas;
        for (platform::Recordset rs = cDivisasDB().GetDivisas(); !rs.eof(); rs.moveNext())
            divisas.append({rs.text("IdDivisa"), rs.text("Descripcion")});
        return divisas;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" COrdenesCtrl.GetDivisas "));
    }
}

QString COrdenesCtrl::GetCodigoDivisa(const QString& strDescDivisa)
{
    // Descriptions are stored trimmed, so a text with blanks around it names none.
    if (strTrim(strDescDivisa) != strDescDivisa)
        return QString(QLatin1String(""));
    platform::Recordset rs = cDivisasDB().GetCodDivisa(strDescDivisa);
    return rs.eof() ? QString(QLatin1String("")) : rs.text("IdDivisa");
}

double COrdenesCtrl::ObtenerCambio(const QString& strCodDivisa, const QString& strImporte)
{
    platform::Recordset rs = cDivisasDB().GetCambioDivisa(strCodDivisa);
    if (rs.eof() || rs.isNull("CambioDivisa") || !blnEsNumerico(strImporte))
        return 0;
    return rs.field(std::string_view("CambioDivisa")).toDouble() * dblValorNumerico(strImporte);
}

bool COrdenesCtrl::blnExistenDivisas()
{
    return cDivisasDB().blnExistenDivisas();
}

bool COrdenesCtrl::blnTieneDatosIE(const QString& strIdOrden)
{
    return COrdenesDB().blnTieneDatosIE(strIdOrden);
}
