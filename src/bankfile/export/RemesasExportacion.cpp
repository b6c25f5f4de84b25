/*
 * Holds in memory the batches offered for export and the earlier sends known for them, and builds
 * from both the question asked before a batch is sent again. Cargar fills the two lists together,
 * and Anotar adds later sends without another read. The question is answered from these lists
 * alone, so it is as recent as the last of those calls. Seleccion, in contrast, counts the orders
 * through COrdenesDB each time it is called.
 */
#include "bankfile/export/RemesasExportacion.h"

#include "core/Globals.h"
#include "core/cConexion.h"
#include "orders/CHistoricosDB.h"
#include "orders/COrdenesDB.h"
#include "orders/ValoresOrdenes.h"
#include "platform/Database.h"
#include "reports/FormatoInforme.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The hook lives in a function-local static, built on first use, and is returned by reference so
// that the setter can replace it. While it is empty, Cargar skips it.
std::function<void()>& ganchoEntreLecturas()
{
    static std::function<void()> gancho;
    return gancho;
}

// The day as the history window shows it; the stored text when it is no day.
QString dia(const QVariant& fecha)
{
    const std::optional<QDate> leida = valores_ordenes::fechaDe(fecha, valores_ordenes::blnMesPrimeroLocal());
    return leida ? strFormatoFechaPrograma(*leida) : fecha.toString();
}

// "el <day> en el fichero de envío cuya copia en el histórico es" and the copy's path.
QString dondeYCuando(const EnvioAnterior& envio)
{
    // The result is the middle of a sentence: callers put the batch before it and add the full
    // stop.
    const QString cuando = QStringLiteral("el ") + dia(envio.Fecha);
    if (envio.Fichero.isEmpty())
        return cuando + QStringLiteral(" en un fichero de envío cuya copia no consta en el histórico");
    return cuando + QStringLiteral(" en el fichero de envío cuya copia en el histórico es") + kCrLf + u'\'' + envio.Fichero
           + u'\'';
}

} // namespace

void RemesasExportacion::setGanchoEntreLecturasParaPruebas(std::function<void()> gancho)
{
    ganchoEntreLecturas() = std::move(gancho);
}

void RemesasExportacion::Cargar()
{
    std::vector<RemesaInformeRecord> remesas;
    EnviosRemesas envios;
    {
        // Both lists are read within one read transaction, so that batches and sends describe the
        // same state of the database. The hook runs between the two reads, where a test can
        // interfere.
        platform::Transaction lectura(gobjConexion->database(), platform::Transaction::Kind::Read);
        remesas = CInformesDB().LoadRemesasOrdenesInf();
        if (ganchoEntreLecturas())
            ganchoEntreLecturas()();
        envios = CHistoricosDB().GetEnviosRemesas();
        lectura.commit();
    }
    // The members change only after both reads and the commit have succeeded; an exception before
    // this point leaves the previous lists whole.
    m_remesas = std::move(remesas);
    m_envios = std::move(envios);
}

void RemesasExportacion::Anotar(const EnviosRemesas& envios)
{
    // A batch already noted gets the new value in place of its old one; batches not named in
    // envios keep theirs.
    for (auto it = envios.cbegin(); it != envios.cend(); ++it)
        m_envios.insert(it.key(), it.value());
}

QList<EnvioAnterior> RemesasExportacion::EnviadasAntes(const QList<qint32>& seleccion) const
{
    return RemesasEnviadasAntes(m_envios, seleccion);
}

QString RemesasExportacion::descripcion(qint32 IdRemesa) const
{
    const auto remesa = std::find_if(m_remesas.cbegin(), m_remesas.cend(),
                                     [IdRemesa](const RemesaInformeRecord& r) { return r.IdRemesa == IdRemesa; });
    // A batch missing from the loaded list is named by its id, so id 7 reads '7' and the question
    // can still be asked.
    return u'\'' + (remesa == m_remesas.cend() ? QString::number(IdRemesa) : strRestauraComillas(remesa->Descripcion)) + u'\'';
}

QString RemesasExportacion::PreguntaReenvio(const QList<qint32>& seleccion) const
{
    const QList<EnvioAnterior> enviadas = EnviadasAntes(seleccion);
    // An empty text means that nothing selected was sent before and there is nothing to ask.
    if (enviadas.isEmpty())
        return {};
    QString pregunta;
    if (enviadas.size() == 1) {
        pregunta = QStringLiteral("La remesa ") + descripcion(enviadas.first().IdRemesa) + QStringLiteral(" ya se envió ")
                   + dondeYCuando(enviadas.first()) + u'.' + kCrLf + kCrLf + QStringLiteral("¿Desea generarla de nuevo?");
    } else {
        QStringList lineas;
        for (const EnvioAnterior& envio : enviadas)
            lineas << descripcion(envio.IdRemesa) + QStringLiteral(": ") + dondeYCuando(envio) + u'.';
        pregunta = QStringLiteral("Estas remesas ya se enviaron:") + kCrLf + kCrLf + lineas.join(kCrLf + kCrLf) + kCrLf + kCrLf
                   + QStringLiteral("¿Desea generarlas de nuevo?");
    }
    // With a batch not sent in the selection too, No could be taken for leaving out only those
    // named: the send file is one, and No writes none.
    const bool otras = std::any_of(seleccion.cbegin(), seleccion.cend(), [&enviadas](qint32 id) {
        return std::none_of(enviadas.cbegin(), enviadas.cend(), [id](const EnvioAnterior& envio) { return envio.IdRemesa == id; });
    });
    // With 3 and 5 selected and only 3 sent before, the sentence is added; with 3 alone it is not.
    if (otras)
        pregunta += QStringLiteral(" Si responde No, no se generará ningún fichero de envío.");
    return pregunta;
}

SeleccionExportacion RemesasExportacion::Seleccion(const QList<qint32>& seleccion)
{
    SeleccionExportacion resultado;
    COrdenesDB ordenes;
    for (const qint32 id : seleccion) {
        // The separator follows every id, the last one too: 4 and 9 give "4~9~", and an empty
        // selection gives "". An id listed twice is written twice and its orders are counted
        // twice.
        resultado.strRemesas += QString::number(id) + u'~';
        resultado.lngContSumaOrdenes += ordenes.CountOrdenes_remesa(QString::number(id), true);
    }
    return resultado;
}
