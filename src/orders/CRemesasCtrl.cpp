#include "orders/CRemesasCtrl.h"

#include "core/Clock.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CHistoricosDB.h"
#include "orders/CLogDb.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <vector>

namespace {



} // namespace

bool CRemesasCtrl::Comprobar_Remesa_Export(const QString& strRemesas)
{
    if (strTrim(strRemesas).isEmpty())
        return false;
    try {
        const QStringList ids = strRemesas.left(strRemesas.size() - 1).split(u'~');
        CRemesasDB db;
        bool blnCorrecto = true;
        for (const QString& id : ids) {
            if (!db.Comprobar_Remesa_Export(id))
                blnCorrecto = false;
        }
        return blnCorrecto;
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10835));
        return false;
    }
}

bool CRemesasCtrl::UpdateRemesa(const FormularioRemesa& frm)
{
    try {
        CRemesasDB().UpdateRemesa(ConstruirCol(frm));
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CRemesasCtrl.UpdateRemesa"));
    }
}

void CRemesasCtrl::DeleteRemesa(qint32 IdRemesa, bool blnSobreescribir)
{
    const QStringList archivos = DeleteRemesaDatos(IdRemesa, blnSobreescribir);
    // The entries are gone: their archived copies go too.
    BorrarArchivosHistorico(archivos);
}

QStringList CRemesasCtrl::DeleteRemesaDatos(qint32 IdRemesa, bool blnSobreescribir)
{
    QStringList archivos;
    try {
        CRemesasDB remesas;
        platform::Transaction tx(gobjConexion->database());
        CLogDb().DeleteLogRemesa(IdRemesa);
        COrdenesDB().DeleteOrdenesRemesa(IdRemesa);

        std::vector<qint32> historicos;
        for (platform::Recordset rs = remesas.GetRemesaHist(IdRemesa); !rs.eof(); rs.moveNext())
            historicos.push_back(static_cast<qint32>(rs.integer("IdHistorico")));

        CHistoricosDB historicosDb;
        for (const qint32 IdHistorico : historicos) {
            if (remesas.GetRemesasHist(IdHistorico) == 1) {
                remesas.DeleteRemesasHist(IdRemesa, IdHistorico);
                archivos << historicosDb.GetArchivoHistorico(IdHistorico);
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

void CRemesasCtrl::BorrarArchivosHistorico(const QStringList& archivos)
{
    // A path naming a folder (or nothing) is left alone.
    for (const QString& archivo : archivos) {
        if (!archivo.isEmpty() && QFileInfo(archivo).isFile())
            QFile::remove(archivo);
    }
}

bool CRemesasCtrl::GetRemesa(qint32 IdRemesa, FormularioRemesa& frm)
{
    try {
        platform::Recordset rs = CRemesasDB().GetRemesa(IdRemesa);
        if (rs.eof()) {
            rs.close();
            MsgBox(LoadResString(10049), Msg::OkOnly | Msg::Information, LoadResString(10047));
            return false;
        }
        const QString strDescripcion = strRestauraComillas(rs.text("strDescripcion"));
        rs.close();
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
        registro.add(QStringLiteral("IdRemesa"),
                     static_cast<qlonglong>(vntParteEntera(frm.lblIdRemesa(), QString(QLocale().decimalPoint()))));
        registro.add(QStringLiteral("Descripcion"), strTrim(strEscapaComillas(frm.TxtDescRemesa())));
        registro.add(QStringLiteral("FEmision"), Clock::today().toString(QStringLiteral("MM-dd-yyyy")));
        return registro;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral(" CRemesasCtrl.ContruirCol "));
    }
}

void CRemesasCtrl::SaveDescRemesa(const QString& strDesc, qint32 lngremesa)
{
    try {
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
