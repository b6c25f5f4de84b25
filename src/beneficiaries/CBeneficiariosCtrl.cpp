/*
 * Turns stored beneficiaries and accounts into grid rows and box texts, and runs the saves and
 * deletes that take several steps. Each method works through a CBeneficiariosDB of its own, so the
 * optional countries catalogue is the only thing this object keeps between calls. Accounts go
 * through ObtenerTipoCuenta: the kind it gives decides, by blnTipoListado, whether an account is
 * listed or counted, and which boxes it fills. The delete cascades and the window save hold one
 * transaction on gobjConexion and commit it as their last step, so leaving earlier keeps the
 * stored data as it was.
 */
#include "beneficiaries/CBeneficiariosCtrl.h"

#include "beneficiaries/CBeneficiariosDB.h"
#include "beneficiaries/CatalogoPaises.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "core/Globals.h"
#include "core/MostrarError.h"
#include "core/StringTable.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QStringList>

namespace {

// Shared by GetCuentasBeneficiario and lngTieneCuentas, so that the grid and the count apply the
// same rule to a kind. blnTodas wins over blnNacionales: with both true, a UE account is still
// taken.
bool blnTipoListado(qint16 intTipo, bool blnNacionales, bool blnTodas)
{
    // Tested before blnTodas, so that an account whose country has no valid kind stays out even
    // when all kinds are asked for.
    if (intTipo == TipoCuenta::Invalida)
        return false;
    if (blnTodas)
        return true;
    if (blnNacionales)
        return intTipo == TipoCuenta::Nacional;
    // Both flags false, the default of the callers, means foreign accounts only and not "no
    // filter": a Nacional account gives false here.
    return intTipo == TipoCuenta::UE || intTipo == TipoCuenta::NoUE;
}

} // namespace

CBeneficiariosCtrl::CBeneficiariosCtrl(const CatalogoPaises& catalogo)
    : m_catalogo(&catalogo)
{
}

// ---------------------------------------------------------------------------------------------
// Grids and boxes

std::vector<FilaBeneficiario> CBeneficiariosCtrl::GetBeneficiarios(bool blnCifNif)
{
    std::vector<FilaBeneficiario> filas;
    CBeneficiariosDB db;
    for (platform::Recordset rs = db.rsGetBeneficiariosLista(); !rs.eof(); rs.moveNext()) {
        FilaBeneficiario fila;
        fila.CifBeneficiario = rs.text("CifBeneficiario");
        if (blnCifNif) {
            // The NIF check gets a copy, so nothing it does to its argument can reach the code
            // shown in the row. It runs only when the CIF check has failed; a code that passes
            // either one is kept.
            QString strNif = fila.CifBeneficiario;
            if (!blnValidaCIF(fila.CifBeneficiario) && !blnValidaNIF(strNif))
                continue;
        }
        fila.IdBeneficiario = rs.text("codbeneficiario");
        fila.Nombre = rs.text("strnombre");
        fila.Plaza = rs.text("strPlaza");
        filas.push_back(fila);
    }
    return filas;
}

void CBeneficiariosCtrl::GetDatosBeneficiarioElegido(FormularioBeneficiario& frm)
{
    // This id only tells whether a stored beneficiary is shown and picks among repeated codes; the
    // search itself goes by the code in lblCifBenef.
    const QString strIdBeneficiario = strTrim(frm.strTexto(ControlBeneficiario::lblCodBen));
    if (strIdBeneficiario.isEmpty())
        return;
    BeneficiarioRecord colBeneficiario;
    colBeneficiario.CifBeneficiario = frm.strTexto(ControlBeneficiario::lblCifBenef);
    CBeneficiariosDB db;
    platform::Recordset rs = db.rsGetBeneficiarios(colBeneficiario);

    // A code stored twice: the row with the window's id, else the first.
    const char* const campos[] = {"CifBeneficiario", "strnombre", "strPlaza", "CP", "strLocalidad", "strEmail", "strPais"};
    QStringList valores;
    for (; !rs.eof(); rs.moveNext()) {
        const bool blnElegido = rs.text("CodBeneficiario") == strIdBeneficiario;
        // The first row is kept as a fallback until the wanted id turns up. With rows 3, 7 and 9
        // under one code and "7" in the window, row 3 is read, then replaced by row 7, and the
        // loop ends; with "12" in the window, row 3 stays. "First" means lowest id, because the
        // store orders the rows by IdBeneficiario.
        if (valores.isEmpty() || blnElegido) {
            valores.clear();
            for (const char* campo : campos)
                valores << rs.text(campo);
        }
        if (blnElegido)
            break;
    }
    if (valores.isEmpty())
        return;
    // Paired by position with campos above: a field added, removed or moved in one list needs the
    // same change in the other, or texts land in the wrong boxes.
    const ControlBeneficiario cajas[] = {ControlBeneficiario::txtCodBen, ControlBeneficiario::txtNombre,
                                         ControlBeneficiario::txtPlaza, ControlBeneficiario::txtCP,
                                         ControlBeneficiario::txtLocalidad, ControlBeneficiario::txtEmail,
                                         ControlBeneficiario::txtCodPaisBenef};
    for (qsizetype i = 0; i < valores.size(); ++i)
        frm.setTexto(cajas[i], valores[i]);
}

std::optional<std::vector<FilaCuentaBeneficiario>> CBeneficiariosCtrl::GetCuentasBeneficiario(const QString& strCodBeneficiario,
                                                                                              bool blnNacionales, bool blnTodas)
{
    CBeneficiariosDB db;
    platform::Recordset rs = db.rsGetCuentasBeneficiario(strCodBeneficiario);
    // An open recordset without rows goes on and gives an empty vector, which empties the grid;
    // only the unopened one means "leave it alone".
    if (!rs.isOpen())
        return std::nullopt;
    std::vector<FilaCuentaBeneficiario> filas;
    for (; !rs.eof(); rs.moveNext()) {
        const QString strPais = rs.text("PaisCuentaBeneficiario");
        // A blank country is settled here without a lookup. Sent to ObtenerTipoCuenta it could
        // come back as Invalida, and the account would disappear from the grid.
        const qint16 intTipo = strTrim(strPais).isEmpty() ? TipoCuenta::NoUE : ObtenerTipoCuenta(strPais);
        if (!blnTipoListado(intTipo, blnNacionales, blnTodas))
            continue;
        FilaCuentaBeneficiario fila;
        fila.IdCuenta = rs.text("CodCuentaBeneficiario");
        fila.Cuenta = strFormatoIBAN(rs.field("CuentaBeneficiario")).toString();
        filas.push_back(fila);
    }
    return filas;
}

void CBeneficiariosCtrl::GetDatosCuentaElegida(FormularioBeneficiario& frm)
{
    const QString strIdCuenta = strTrim(frm.strTexto(ControlBeneficiario::lblCuenta));
    if (strIdCuenta.isEmpty())
        return;
    CuentaBeneficiarioRecord colCuenta;
    // In this lookup the Cuenta item carries the IdCuenta, not the account number:
    // rsGetDatosCuenta uses it as the row key.
    colCuenta.Cuenta = strIdCuenta;
    CBeneficiariosDB db;
    platform::Recordset rs = db.rsGetDatosCuenta(colCuenta);
    if (rs.eof())
        return;

    const QString strPais = rs.text("PaisCuentaBeneficiario");
    const qint16 intTipo = strTrim(strPais).isEmpty() ? TipoCuenta::NoUE : ObtenerTipoCuenta(strPais);
    // Leaves before any box is written, so an account with no valid kind never fills the window
    // halfway.
    if (intTipo == TipoCuenta::Invalida)
        return;
    // NULL is told apart from a blank number. Only NULL clears the number boxes and leaves
    // txtCodPais untouched; a blank number, which the store writes as one space, takes the normal
    // path, and for a Spanish account the cuts below then give empty parts.
    const bool blnSinNumero = rs.isNull("CuentaBeneficiario");
    const QString strCuenta = rs.text("CuentaBeneficiario");

    // The country first: writing it lays the account boxes out for the kind, which may empty them.
    if (intTipo == TipoCuenta::Nacional) {
        if (blnSinNumero) {
            frm.setTexto(ControlBeneficiario::txtEntidad, QString());
            frm.setTexto(ControlBeneficiario::txtOficina, QString());
            frm.setTexto(ControlBeneficiario::txtDC, QString());
            frm.setTexto(ControlBeneficiario::txtCuenta, QString());
        } else {
            // "ES" and the IBAN check digits, then entity, office, check digits and number; a
            // shorter text leaves the missing parts empty.
            const QString strResto = strCuenta.mid(4);
            frm.setTexto(ControlBeneficiario::txtCodPais, strPais);
            // Positions count from after the first four characters. "ES0011112222334444444444"
            // leaves "11112222334444444444": entity "1111" from 0, office "2222" from 4, check
            // digits "33" from 8 and number "4444444444" from 10 to the end.
            frm.setTexto(ControlBeneficiario::txtEntidad, strResto.mid(0, 4));
            frm.setTexto(ControlBeneficiario::txtOficina, strResto.mid(4, 4));
            frm.setTexto(ControlBeneficiario::txtCuenta, strResto.mid(10));
            frm.setTexto(ControlBeneficiario::txtDC, strResto.mid(8, 2));
        }
    } else if (blnSinNumero) {
        frm.setTexto(ControlBeneficiario::txtDescCuenta, QString());
    } else {
        frm.setTexto(ControlBeneficiario::txtCodPais, strPais);
        // A foreign number is shown whole in a single box, without cutting it into parts.
        frm.setTexto(ControlBeneficiario::txtDescCuenta, strCuenta);
    }
    // Written for each valid kind, also when the account has no number, and after the country,
    // whose change may empty the account boxes.
    frm.setTexto(ControlBeneficiario::txtDirSwift, rs.text("DirSwift"));
    if (intTipo == TipoCuenta::NoUE)
        frm.setTexto(ControlBeneficiario::lblEntidad, QStringLiteral("Cuenta"));

    // The country, and with it the kind, of a Spanish account that orders use cannot change in
    // the beneficiary window.
    if (intTipo == TipoCuenta::Nacional && frm.strNombre().toUpper() == QLatin1String("FRMMTOBENEFICIARIOS")
        && db.blnTieneOrdenesCuenta(rs.field("CodCuentaBeneficiario"))) {
        // This method only disables the two controls; it does not enable them again when an
        // account without orders is chosen next.
        frm.setHabilitado(ControlBeneficiario::txtCodPais, false);
        frm.setHabilitado(ControlBeneficiario::cmdSelPais, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Countries and offices

QString CBeneficiariosCtrl::strGetDescPais(const QString& strCodPais)
{
    if (m_catalogo)
        return m_catalogo->strGetDescPais(strCodPais);
    CPaisesDb paises;
    platform::Recordset rs = paises.GetPais(strCodPais);
    return rs.eof() ? QString(QLatin1String("")) : rs.text("DescPais");
}

bool CBeneficiariosCtrl::blnPaisUE(const QString& strCodPais)
{
    if (m_catalogo)
        return m_catalogo->blnPaisUE(strCodPais);
    CPaisesDb paises;
    platform::Recordset rs = paises.GetPais(strCodPais);
    // A NULL flag counts as outside the UE, and any number but 0 counts as inside. An unknown
    // country also gives false, so this answer alone cannot tell "not in the UE" from "no such
    // country"; ObtenerTipoCuenta asks blnExistePais for that.
    return !rs.eof() && !rs.isNull("UE") && rs.field("UE").toDouble() != 0;
}

qint16 CBeneficiariosCtrl::ObtenerTipoCuenta(const QString& strCodPaisCta)
{
    // Spain is decided before any lookup and in either letter case, so Spanish accounts keep their
    // kind even when the countries table is empty or cannot be read. The code is not trimmed: "es"
    // matches, "ES " does not.
    if (strCodPaisCta.toUpper() == QLatin1String("ES"))
        return TipoCuenta::Nacional;
    if (m_catalogo)
        return m_catalogo->ObtenerTipoCuenta(strCodPaisCta);
    try {
        if (blnPaisUE(strCodPaisCta))
            return TipoCuenta::UE;
        CPaisesDb paises;
        // With no countries stored, no code can be checked, so a foreign one is taken as NoUE;
        // answering Invalida would hide those accounts from the grid and the count.
        if (paises.lngCount_Paises() <= 0)
            return TipoCuenta::NoUE;
        // With FR (UE 1) and US (UE 0) stored, "FR" has already left as UE, "US" gives NoUE and
        // "ZZ" gives Invalida. With an empty table "ZZ" would have given NoUE above.
        return paises.blnExistePais(strCodPaisCta) ? TipoCuenta::NoUE : TipoCuenta::Invalida;
    } catch (const AppError& error) {
        MostrarError(error, TextoIdioma(1202));
        return TipoCuenta::Invalida;
    }
}

bool CBeneficiariosCtrl::blnExisteOficinaHV(const QString& strClaveOficina)
{
    COficinasHVDB oficinas;
    return oficinas.blnExisteOficinaHV(strClaveOficina);
}

// ---------------------------------------------------------------------------------------------
// Beneficiaries

bool CBeneficiariosCtrl::ExisteBeneficiario(const QVariant& strBeneficiario)
{
    return CBeneficiariosDB().blnExisteBeneficiario(strBeneficiario);
}

bool CBeneficiariosCtrl::UpdateBeneficiario(const BeneficiarioRecord& colBeneficiario)
{
    return CBeneficiariosDB().UpdateBeneficiario(colBeneficiario, false);
}

bool CBeneficiariosCtrl::blnTieneOrdenesBen(const QVariant& strBeneficiario)
{
    return CBeneficiariosDB().blnTieneOrdenesBen(strBeneficiario);
}

bool CBeneficiariosCtrl::DeleteBeneficiario(const QString& strBeneficiario)
{
    // The store answers 1 once its statement has run, whether or not a row had that id. Only the
    // beneficiary's own row is deleted here; blnBorraBeneficiario also removes its orders and
    // accounts.
    return CBeneficiariosDB().DeleteBeneficiario(strBeneficiario) != 0;
}

bool CBeneficiariosCtrl::DeleteLogOrdenBenef(const QString& strBeneficiario)
{
    CBeneficiariosDB db;
    // The code is turned into the lowest id stored under it, so with a repeated code the other
    // beneficiaries keep their lines. Call this before blnDeleteOrdenes: the lines are found
    // through the orders, and cannot be once those are gone.
    return db.blnDeleteLogOrdenes(db.ObtieneIdBeneficiario(strBeneficiario));
}

QString CBeneficiariosCtrl::strGetIdBeneficiario(const QString& strCifBeneficiario)
{
    return CBeneficiariosDB().ObtieneIdBeneficiario(strCifBeneficiario);
}

bool CBeneficiariosCtrl::blnDeleteCuentas(const QString& strBeneficiario)
{
    CBeneficiariosDB db;
    return db.blnDeleteCuentas(db.ObtieneIdBeneficiario(strBeneficiario));
}

bool CBeneficiariosCtrl::blnDeleteOrdenes(const QString& strBeneficiario)
{
    CBeneficiariosDB db;
    return db.blnDeleteOrdenes(db.ObtieneIdBeneficiario(strBeneficiario));
}

bool CBeneficiariosCtrl::blnTieneCheques(const QString& strBeneficiario)
{
    try {
        CBeneficiariosDB db;
        platform::Recordset rs = db.rsGetChequesBeneficiario(db.ObtieneIdBeneficiario(strBeneficiario));
        // Count(*) gives one row even when nothing matches, so the number has to be tested; having
        // a row proves nothing.
        return !rs.eof() && rs.integer("NumReg") > 0;
    } catch (const AppError& error) {
        MostrarError(error, TextoIdioma(1202));
        return false;
    }
}

qint32 CBeneficiariosCtrl::lngTieneCuentas(const QString& strBeneficiario, bool blnNacionales, bool blnTodas,
                                           bool blnDesdeMtoOrdenes, FormularioBeneficiario* frmMtoOrdenes)
{
    CBeneficiariosDB db;
    platform::Recordset rs = db.rsGetCuentasBeneficiario(db.ObtieneIdBeneficiario(strBeneficiario));
    qint32 lngCuentas = 0;
    bool blnPreseleccionada = false;
    for (; !rs.eof(); rs.moveNext()) {
        const qint16 intTipo = rs.isNull("PaisCuentaBeneficiario") ? TipoCuenta::NoUE
                                                                   : ObtenerTipoCuenta(rs.text("PaisCuentaBeneficiario"));
        if (!blnTipoListado(intTipo, blnNacionales, blnTodas))
            continue;
        ++lngCuentas;
        // Writes an IdCuenta, the value GetDatosCuentaElegida later expects in lblCuenta. With
        // blnNacionales and accounts 4 (FR), 6 (ES) and 9 (ES), account 4 is skipped, "6" is
        // written and the count returned is 2.
        if (blnDesdeMtoOrdenes && lngCuentas == 1 && !blnPreseleccionada && frmMtoOrdenes && frmMtoOrdenes->blnVisible()) {
            frmMtoOrdenes->setTexto(ControlBeneficiario::lblCuenta, rs.text("CodCuentaBeneficiario"));
            blnPreseleccionada = true;
        }
    }
    return lngCuentas;
}

// ---------------------------------------------------------------------------------------------
// Accounts

bool CBeneficiariosCtrl::blnExisteCuenta(const QString& strcuenta)
{
    return CBeneficiariosDB().blnExisteCuenta(strcuenta);
}

bool CBeneficiariosCtrl::blnExisteCuentaBeneficiario(const QString& strcuenta, const QString& strIdBeneficiario)
{
    return CBeneficiariosDB().blnExisteCuentaBeneficiario(strcuenta, strIdBeneficiario);
}

qint32 CBeneficiariosCtrl::GetIdCuenta(const QString& strBeneficiario, const QString& strcuenta)
{
    return CBeneficiariosDB().ObtieneIdCuenta(strBeneficiario, strcuenta);
}

bool CBeneficiariosCtrl::UpdateCuenta(const CuentaBeneficiarioRecord& colCuenta)
{
    return CBeneficiariosDB().UpdateCuenta(colCuenta);
}

bool CBeneficiariosCtrl::blnTieneOrdenesCuenta(const QVariant& strcuenta)
{
    return CBeneficiariosDB().blnTieneOrdenesCuenta(strcuenta);
}

bool CBeneficiariosCtrl::DeleteCuenta(const QString& strcuenta)
{
    return CBeneficiariosDB().DeleteCuenta(strcuenta) != 0;
}

bool CBeneficiariosCtrl::DeleteLogOrdenesCuenta(const QString& strcuenta)
{
    return CBeneficiariosDB().DeleteLogOrdenesCuenta(strcuenta) != 0;
}

bool CBeneficiariosCtrl::DeleteOrdenesCuenta(const QString& strcuenta)
{
    return CBeneficiariosDB().DeleteOrdenesCuenta(strcuenta) != 0;
}

// ---------------------------------------------------------------------------------------------
// Delete cascades

bool CBeneficiariosCtrl::blnBorraBeneficiario(const QString& strIdBeneficiario)
{
    // Every step by id: codes may repeat, and each step acts only on this beneficiary.
    CBeneficiariosDB db;
    // Returning false or raising before the commit leaves the transaction uncommitted, which is
    // what makes the cascade all or nothing.
    platform::Transaction tx(gobjConexion->database());
    bool blnBorrado = true;
    // The log lines go before the orders, because their DELETE finds them through the orders'
    // rows. The && keeps a later step from running once one has failed.
    if (db.blnTieneOrdenesBen(strIdBeneficiario))
        blnBorrado = db.blnDeleteLogOrdenes(strIdBeneficiario) && db.blnDeleteOrdenes(strIdBeneficiario);
    // The beneficiary's row goes last, after all that refers to its id.
    blnBorrado = blnBorrado && db.blnDeleteCuentas(strIdBeneficiario) && db.DeleteBeneficiario(strIdBeneficiario) != 0;
    if (blnBorrado)
        tx.commit();
    return blnBorrado;
}

bool CBeneficiariosCtrl::blnBorraCuenta(const QString& strIdCuenta)
{
    CBeneficiariosDB db;
    platform::Transaction tx(gobjConexion->database());
    bool blnBorrado = true;
    // Same order as in the beneficiary cascade: log lines, then the orders that lead to them, then
    // the account itself.
    if (db.blnTieneOrdenesCuenta(strIdCuenta))
        blnBorrado = db.DeleteLogOrdenesCuenta(strIdCuenta) != 0 && db.DeleteOrdenesCuenta(strIdCuenta) != 0;
    blnBorrado = blnBorrado && db.DeleteCuenta(strIdCuenta) != 0;
    if (blnBorrado)
        tx.commit();
    return blnBorrado;
}

// ---------------------------------------------------------------------------------------------
// The window save

QString CBeneficiariosCtrl::GrabaBeneficiarioYCuenta(const BeneficiarioRecord* colBeneficiario, CuentaBeneficiarioRecord* colCuenta)
{
    CBeneficiariosDB db;
    // One transaction for both records, so that a new beneficiary is not left stored without its
    // account when saving the account raises.
    platform::Transaction tx(gobjConexion->database());
    QString strIdBeneficiario;
    if (colBeneficiario) {
        qint32 lngIdBeneficiario = 0;
        // The answer needs no check, since UpdateBeneficiario returns true or raises, and raising
        // skips the commit. The id comes back through the pointer for a new row and for a stored
        // one alike.
        db.UpdateBeneficiario(*colBeneficiario, false, &lngIdBeneficiario);
        strIdBeneficiario = QString::number(lngIdBeneficiario);
    }
    if (colCuenta) {
        // Only a blank owner is filled in, and it is written into the caller's own record. Without
        // colBeneficiario there is no id to give, so a new account must then bring its owner with
        // it.
        if (strTrim(colCuenta->CodBeneficiario.toString()).isEmpty())
            colCuenta->CodBeneficiario = strIdBeneficiario;
        db.UpdateCuenta(*colCuenta);
    }
    tx.commit();
    // Empty when only an account was saved.
    return strIdBeneficiario;
}
