/*
 * Turns the database's batch rows into what the window shows (tree, grid, pick list, totals),
 * stores the batch dialog's input and deletes batches with everything that hangs from them.
 * Methods create their database objects per call, and most re-raise an AppError under a source of
 * their own, by which callers tell where it came from. Deletion has two stages: DeleteRemesaDatos
 * changes the tables in a transaction and gives the archived files concerned, then
 * BorrarArchivosHistorico removes those files. That order matters, because a rollback restores
 * rows but not files. GetActivos builds on the count that GetTotalesRemesa left in the window, so
 * it comes second.
 */
#include "orders/CRemesasCtrl.h"

#include "core/Clock.h"
#include "core/Crc32.h"
#include "core/SpreadModel.h"
#include "core/VentanaPrincipal.h"
#include "orders/ValoresOrdenes.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CExportacionesPendientesDB.h"
#include "orders/CHistoricosDB.h"
#include "orders/CLogDb.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Test seam: called with a file's name once it was found to be its record's, before it is removed.
std::function<void(const QString&)>& ganchoComprobado()
{
    // Built on first use and shared by the setter and BorrarArchivosHistorico. It starts empty,
    // and calling an empty std::function throws, hence the test before each call.
    static std::function<void(const QString&)> gancho;
    return gancho;
}

} // namespace

std::vector<NodoArbolRemesa> CRemesasCtrl::LoadArbolRemesas()
{
    return conFuente(QStringLiteral(" CRemesasCtrl.LoadArbolRemesas "), [] {
        std::vector<NodoArbolRemesa> nodos{{QStringLiteral("R"), QStringLiteral("REMESAS"), 11}};
        // The end is tested before the first read, so a table without batches still gives a tree
        // holding the root alone.
        for (platform::Recordset rs = CRemesasDB().GetRemesas(); !rs.eof(); rs.moveNext()) {
            nodos.push_back({QStringLiteral("R%1").arg(rs.integer("IdRemesa")),
                             strRestauraComillas(rs.text("Descripcion")), 10});
        }
        return nodos;
    });
}

qint32 CRemesasCtrl::LoadSprRemesas(SpreadModel& listaRemesas)
{
    // Declared outside the try so that the catch can still hand over the rows read before a
    // failure. Either path calls setRows once, and the grid never keeps rows of an earlier load.
    std::vector<SpreadRow> filas;
    try {
        const bool mesPrimero = valores_ordenes::blnMesPrimeroLocal();
        platform::Recordset rs = CRemesasDB().GetRemesasSpr();
        for (; !rs.eof(); rs.moveNext()) {
            const bool historico = rs.integer("Historico") != 0;
            // Both a Null date and one that fechaDe cannot read end as an empty optional, which
            // becomes an empty cell; neither stops the load.
            const std::optional<QDate> emision = rs.isNull("FEmision")
                                                     ? std::nullopt
                                                     : valores_ordenes::fechaDe(rs.field("FEmision"), mesPrimero);
            const qlonglong id = rs.integer("IdRemesa");
            SpreadRow fila;
            fila.id = id;
            fila.estado = static_cast<int>(historico ? EstadoRemesa::ConHistorico : EstadoRemesa::SinHistorico);
            // The order of the cells is the order of the grid's columns. Date and sum keep their
            // own types, while the count and the id go in as text. A Null sum, as for a batch
            // without orders, shows as 0.
            fila.cells = {historico ? 1 : 2,
                          strRestauraComillas(rs.text("Descripcion")),
                          emision ? QVariant(*emision) : QVariant(),
                          rs.isNull("SumaImporte") ? 0.0 : rs.field("SumaImporte").toDouble(),
                          QString::number(rs.integer("NumOrdenes")),
                          QString::number(id)};
            filas.push_back(std::move(fila));
        }
    } catch (const AppError& error) {
        listaRemesas.setRows(std::move(filas));
        throw error.withSource(QStringLiteral(" CRemesasCtrl.LoadListaRemesas "));
    }
    listaRemesas.setRows(std::move(filas));
    return 0;
}

void CRemesasCtrl::LoadSpreadRemesasOrdenesInf(SpreadModel& sprSpread)
{
    std::vector<SpreadRow> filas;
    try {
        for (platform::Recordset rs = CRemesasDB().GetRemesaOpcion(); !rs.eof(); rs.moveNext()) {
            SpreadRow fila;
            fila.id = rs.field("IdRemesa");
            fila.cells = {rs.integer("CuentaCheques") > 0 ? QStringLiteral("CHEQUES") : QStringLiteral("TRANSFERENCIAS"),
                          strRestauraComillas(rs.text("Descripcion")), rs.text("IdRemesa").trimmed()};
            filas.push_back(std::move(fila));
        }
    } catch (const AppError& error) {
        sprSpread.setRows(std::move(filas));
        throw error.withSource(QStringLiteral(" CRemesasCtrl.LoadSpreadRemesasOrdenes "));
    }
    sprSpread.setRows(std::move(filas));
    // Decided by the rows just set: an empty list ends unlocked. After a failure this line is not
    // reached, so the lock stays as it was.
    sprSpread.setLocked(sprSpread.rowCount() > 0);
}

void CRemesasCtrl::GetTotalesRemesa(VentanaPrincipal& frmAux, qint32 lngremesa)
{
    conFuente(QStringLiteral("CRemesasCtrl.GetTotalesRemesa"), [&] {
        platform::Recordset rs = CRemesasDB().rsGetTotales(lngremesa);
        // Starts from the totals already shown and changes the count alone; the active and
        // inactive figures remain those of the previous display until GetActivos runs.
        TotalesRemesa totales = frmAux.Totales();
        totales.NumOrdenes = rs.eof() ? 0 : static_cast<qint32>(rs.integer("NumOrdenes"));
        frmAux.MostrarTotales(totales);
    });
}

void CRemesasCtrl::GetActivos(VentanaPrincipal& frmAux, qint32 lngremesa)
{
    conFuente(QStringLiteral("CRemesasCtrl.GetActivos"), [&] {
        platform::Recordset rs = CRemesasDB().rsGetActivos(lngremesa);
        TotalesRemesa totales = frmAux.Totales();
        totales.Activos = rs.eof() ? 0 : static_cast<qint32>(rs.integer("NumOrdenesActivas"));
        // Uses the count on display, not one read here, so GetTotalesRemesa must have run for the
        // same batch first. With 10 orders shown and 7 active, this gives 3; a count left from
        // another batch would give a wrong difference.
        totales.Desactivos = totales.NumOrdenes - totales.Activos;
        frmAux.MostrarTotales(totales);
    });
}

bool CRemesasCtrl::Comprobar_Remesa_Export(const QString& strRemesas)
{
    if (strTrim(strRemesas).isEmpty())
        return false;
    try {
        // "12~15~" becomes "12~15" and then the ids 12 and 15. The closing "~" is required:
        // "12~15" without it would be cut to "12~1" and test batch 1 instead of 15.
        const QStringList ids = strRemesas.left(strRemesas.size() - 1).split(u'~');
        CRemesasDB db;
        bool blnCorrecto = true;
        for (const QString& id : ids) {
            if (!db.Comprobar_Remesa_Export(id))
                blnCorrecto = false;
        }
        return blnCorrecto;
    } catch (const AppError& error) {
        // Unlike the other methods, a failure ends here as a message, so the caller cannot tell it
        // from a batch that did not pass.
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10835));
        return false;
    }
}

bool CRemesasCtrl::UpdateRemesa(const FormularioRemesa& frm, qint32* lngIdRemesa)
{
    try {
        const qint32 id = CRemesasDB().UpdateRemesa(ConstruirCol(frm));
        if (lngIdRemesa)
            *lngIdRemesa = id;
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CRemesasCtrl.UpdateRemesa"));
    }
}

QStringList CRemesasCtrl::DeleteRemesa(qint32 IdRemesa, bool blnSobreescribir, QStringList* conservados)
{
    const QList<ArchivoRegistrado> archivos = DeleteRemesaDatos(IdRemesa, blnSobreescribir);
    // The entries are gone: their archived copies go too.
    return BorrarArchivosHistorico(archivos, conservados);
}

QStringList CRemesasCtrl::DeleteRemesas(const QList<qint32>& ids, QStringList* conservados)
{
    // Outlives the block below on purpose: the files may be touched only after the commit. If any
    // batch throws, the transaction is left uncommitted, the list is lost with the exception and
    // no file is removed.
    QList<ArchivoRegistrado> archivos;
    {
        platform::Transaction tx(gobjConexion->database());
        for (const qint32 id : ids)
            archivos << DeleteRemesaDatos(id, false);
        tx.commit();
    }
    return BorrarArchivosHistorico(archivos, conservados);
}

QList<ArchivoRegistrado> CRemesasCtrl::DeleteRemesaDatos(qint32 IdRemesa, bool blnSobreescribir)
{
    QList<ArchivoRegistrado> archivos;
    try {
        CRemesasDB remesas;
        // Opened before the pending-file test, so that the test and the deletions belong to the
        // same transaction. Leaving by an exception skips the commit.
        platform::Transaction tx(gobjConexion->database());
        // Its send file's recovery would find the entry gone: it waits until the file is settled.
        if (const QString envio = CExportacionesPendientesDB().FicheroPendienteDeRemesa(IdRemesa); !envio.isEmpty())
            throw AppError(ErrorNumber::PendingExport, QString(),
                           QStringLiteral("No se puede eliminar la remesa: su fichero de envío\r\n'") + envio
                               + QStringLiteral("'\r\nestá pendiente de completar. Se completará al volver a iniciar la "
                                                "aplicación o al pulsar Generar en la exportación; si no puede completarse, "
                                                "elimine antes su entrada del histórico de la remesa."));
        CLogDb().DeleteLogRemesa(IdRemesa);
        COrdenesDB().DeleteOrdenesRemesa(IdRemesa);

        // The ids are collected first, so the recordset is finished with before the next loop
        // deletes the links it was read from.
        std::vector<qint32> historicos;
        for (platform::Recordset rs = remesas.GetRemesaHist(IdRemesa); !rs.eof(); rs.moveNext())
            historicos.push_back(static_cast<qint32>(rs.integer("IdHistorico")));

        CHistoricosDB historicosDb;
        for (const qint32 IdHistorico : historicos) {
            // Counts the batches linked to the entry, this one included, so it must be asked
            // before the link is deleted. For an entry shared by batches 4 and 9, deleting 4 finds
            // 2 and drops only the link; deleting 9 afterwards finds 1 and drops the entry too.
            if (remesas.GetRemesasHist(IdHistorico) == 1) {
                remesas.DeleteRemesasHist(IdRemesa, IdHistorico);
                // Read while the entry still exists: after DeleteHist its file's name and recorded
                // bytes could no longer be looked up.
                archivos << historicosDb.GetCopiaHistorico(IdHistorico);
                remesas.DeleteHist(IdHistorico);
            } else {
                remesas.DeleteRemesasHist(IdRemesa, IdHistorico);
            }
        }
        if (!blnSobreescribir)
            remesas.DeleteRemesa(IdRemesa);
        tx.commit();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" CRemesasCtrl.DeleteRemesa "));
    }
    return archivos;
}

void CRemesasCtrl::setGanchoComprobadoParaPruebas(std::function<void(const QString&)> gancho)
{
    ganchoComprobado() = std::move(gancho);
}

QStringList CRemesasCtrl::BorrarArchivosHistorico(const QList<ArchivoRegistrado>& archivos, QStringList* conservados)
{
    QStringList noBorrados;
    for (const ArchivoRegistrado& archivo : archivos) {
        if (archivo.Ruta.isEmpty())
            continue;
        // Checked and removed through one descriptor: the file removed is the file checked, never
        // one that another database sharing the folders put at the name meanwhile.
        const auto esSuyo = [&](int fd) {
            // What does not hold the recorded bytes is not the record's and stays.
            const bool suyo = !archivo.Bytes || blnDescriptorConBytes(fd, *archivo.Bytes, archivo.Crc);
            // Runs between the check and the removal, and only for a file that passed, which lets
            // a test change what lies at the name in that interval.
            if (suyo && ganchoComprobado())
                ganchoComprobado()(archivo.Ruta);
            return suyo;
        };
        switch (platform::removeFileIf(QFile::encodeName(archivo.Ruta), esSuyo)) {
        case platform::FileRemoval::Removed:
        // A file already gone counts as done: the aim was that it not be there.
        case platform::FileRemoval::Missing:
            break;
        case platform::FileRemoval::NotAFile:
            // A folder or a link at a record's name is another's, told as such when the record
            // knows its bytes; one from before is passed over.
            if (archivo.Bytes && conservados)
                *conservados << archivo.Ruta;
            break;
        // Reached only for records with known bytes, since esSuyo accepts a file when there are
        // none to compare.
        case platform::FileRemoval::NotAccepted:
            if (conservados)
                *conservados << archivo.Ruta;
            break;
        case platform::FileRemoval::Failed:
            // Reported whether or not the caller passed conservados, as the entry is already
            // deleted and nothing else would name the file left behind.
            noBorrados << archivo.Ruta;
            break;
        }
    }
    return noBorrados;
}

QString CRemesasCtrl::strArchivoConservado(const QString& strArchivo)
{
    return QStringLiteral("No se ha borrado el fichero ") + strArchivo
           + QStringLiteral(", que está con el nombre de una entrada eliminada del histórico pero no es el que generó esa "
                            "entrada: puede ser de otra base de datos que comparte las carpetas.");
}

bool CRemesasCtrl::GetRemesa(qint32 IdRemesa, FormularioRemesa& frm)
{
    try {
        platform::Recordset rs = CRemesasDB().GetRemesa(IdRemesa);
        if (rs.eof()) {
            // Closed before the message, so that no recordset stays open while the user has yet to
            // answer it.
            rs.close();
            MsgBox(LoadResString(10049), Msg::OkOnly | Msg::Information, LoadResString(10047));
            return false;
        }
        const QString strDescripcion = strRestauraComillas(rs.text("strDescripcion"));
        rs.close();
        // The dialog is written only after the row was read and closed; a missing batch or a
        // failed read leaves its fields as they were.
        frm.setLblIdRemesa(QString::number(IdRemesa));
        frm.setTxtDescRemesa(strDescripcion);
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CRemesasCtrl.GetRemesa"));
    }
}

RemesaRecord CRemesasCtrl::ConstruirCol(const FormularioRemesa& frm)
{
    try {
        RemesaRecord registro;
        // The label is read with the decimal separator of the current locale. A result of 0 is
        // what makes the save create a batch instead of changing one.
        registro.add(QStringLiteral("IdRemesa"),
                     static_cast<qlonglong>(vntParteEntera(frm.lblIdRemesa(), QString(QLocale().decimalPoint()))));
        registro.add(QStringLiteral("Descripcion"), strTrim(strEscapaComillas(frm.TxtDescRemesa())));
        // Fixed month-first text whatever the locale: the 5th of March starts "03-05". Set on
        // every save, so editing only the description also moves the issue date.
        registro.add(QStringLiteral("FEmision"), Clock::today().toString(QStringLiteral("MM-dd-yyyy")));
        return registro;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" CRemesasCtrl.ContruirCol "));
    }
}

void CRemesasCtrl::SaveDescRemesa(const QString& strDesc, qint32 lngremesa)
{
    try {
        // The text goes on exactly as received; the trimming and quoting that ConstruirCol does
        // for the dialog are not done here.
        CRemesasDB().SaveDescRemesa(strDesc, lngremesa);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("SaveDescRemesa"));
    }
}

qint32 CRemesasCtrl::lngBuscarDescripcion(const QString& strDescripcion)
{
    try {
        return CRemesasDB().lngBuscarDescripcion(strDescripcion);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" CRemesasCtrl.lngBuscarDescripcion "));
    }
}

RemesaExistente CRemesasCtrl::BuscarRemesaExistente(const QString& strDescripcion)
{
    try {
        RemesaExistente remesa;
        CRemesasDB remesas;
        // The id is stored before the row is read. Should the row be gone by then, the result
        // carries the id with an empty description and no date, so a nonzero id does not promise
        // the rest.
        remesa.lngIdRemesa = remesas.lngBuscarDescripcion(strDescripcion);
        if (remesa.lngIdRemesa == 0)
            return remesa;
        platform::Recordset rs = remesas.GetRemesa(remesa.lngIdRemesa);
        if (rs.eof())
            return remesa;
        remesa.strDescripcion = strRestauraComillas(rs.text("strDescripcion"));
        // A Null or unreadable date leaves an invalid QDate, which callers must test before
        // showing it.
        if (!rs.isNull("fecFEmision"))
            remesa.fecEmision = valores_ordenes::fechaDe(rs.field("fecFEmision"), valores_ordenes::blnMesPrimeroLocal())
                                    .value_or(QDate());
        return remesa;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" CRemesasCtrl.BuscarRemesaExistente "));
    }
}
