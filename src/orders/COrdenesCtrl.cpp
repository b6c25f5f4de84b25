/*
 * Serves the order grid and the order editor, standing between the screens and the database
 * classes. The grid is filled from one batch into a compact row store, and edits to remarks,
 * amounts, states and deletions go straight to the database, with a transaction where several
 * writes or a later check must stand or fall together. In the editor, GetOrden fills the form from
 * a stored order, ValidaOrden looks for the first fault in it, and GrabarOrden writes beneficiary,
 * account and order in that order, passing the new ids along through labels of the form.
 * GrabarOrden does not call ValidaOrden itself. GetOrden also copies the foreign payment data into
 * gstr globals.
 */
#include "orders/COrdenesCtrl.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CBeneficiariosDB.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/cDivisasDB.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "orders/CLogDb.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasDB.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QLocale>
#include "core/IdFila.h"
#include "core/SpreadModel.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

qint16 COrdenesCtrl::GetTipoOrden(qint32 lngIdOrden)
{
    return COrdenesDB().GetTipoOrden(lngIdOrden);
}

namespace {

// An amount as an order stores it, however it was entered: rounded to cents, "." before them.
QString strImporteGuardado(double dblImporte)
{
    // QString::number ignores the system locale, so 1234.5 gives "1234.50" on every machine,
    // without group separators.
    return QString::number(dblImporte, 'f', 2);
}

// The rows of the order grid in a few bytes each: numbers as numbers, and the beneficiary's name
// and the currency's description as indexes into texts that every row showing them shares. A
// batch can hold a million orders.
class FilasOrdenes : public SpreadRowStore
{
public:
    // These are the column numbers of the grid itself: cell and setCell receive them, and
    // m_cambios uses them in its keys. Changing their order moves the columns on screen.
    enum Columna { Imagen, Beneficiario, Importe, Divisa, Operacion, IdOrden };
    // The values index m_operaciones, so both lists must keep the same order.
    enum Producto : quint8 { SinProducto, Transferencia, Cheque };

    struct Fila
    {
        qint64 id = 0;
        double importe = 0;
        quint32 nombre = 0;   // in m_nombres; 0: none
        quint32 divisa = 0;   // in m_divisas; 0: none
        qint32 estado = 0;
        Producto producto = SinProducto;
        // Keeps an order without amount apart from one of 0: importe is 0 in both, but the cell of
        // the first stays blank.
        bool sinImporte = false;
        qint8 imagen = 0;     // the picture set after loading (activated, deactivated); 0: from estado
    };

    FilasOrdenes()
    {
        m_filas.reserve(1024);
    }

    void agregar(const Fila& fila) { m_filas.push_back(fila); }
    // Texts are added once; the index is what rows keep.
    quint32 agregarNombre(QString nombre)
    {
        // No search for an equal text is made here; LoadSprOrdenes remembers which index each
        // beneficiary got. Index 0 is already taken by the empty text, so the first name added
        // gets 1.
        m_nombres.append(QVariant(std::move(nombre)));
        return static_cast<quint32>(m_nombres.size() - 1);
    }
    quint32 agregarDivisa(QString descripcion)
    {
        m_divisas.append(QVariant(std::move(descripcion)));
        return static_cast<quint32>(m_divisas.size() - 1);
    }

    size_t size() const override { return m_filas.size(); }
    QVariant id(size_t r) const override { return QVariant(qlonglong(m_filas[r].id)); }
    QVariant estado(size_t r) const override { return QVariant(int(m_filas[r].estado)); }

    QVariant cell(size_t r, int col) const override
    {
        const Fila& fila = m_filas[r];
        // Changes kept beside the rows win over the row's own data, so they are looked up first.
        // While there are none, the hash lookup is skipped for every cell painted or sorted.
        if (!m_cambios.isEmpty()) {
            const auto cambio = m_cambios.constFind({fila.id, col});
            if (cambio != m_cambios.constEnd())
                return *cambio;
        }
        switch (col) {
        case Imagen:
            // A picture set after loading hides the one derived from estado, which itself stays as
            // it was read.
            if (fila.imagen != 0)
                return QVariant(int(fila.imagen));
            // State 1 shows picture 7, state 2 shows 8, and any other state shows 9.
            return QVariant(fila.estado == 1 ? 7 : (fila.estado == 2 ? 8 : 9));
        case Beneficiario:
            return m_nombres.at(fila.nombre);
        case Importe:
            // An invalid value leaves the cell blank, where 0 would read as a real amount.
            return fila.sinImporte ? QVariant() : QVariant(fila.importe);
        case Divisa:
            return m_divisas.at(fila.divisa);
        case Operacion:
            return m_operaciones[fila.producto];
        case IdOrden:
            return QVariant(qlonglong(fila.id));
        default:
            return {};
        }
    }

    void setCell(size_t r, int col, const QVariant& value) override
    {
        Fila& fila = m_filas[r];
        // An amount edited in its cell, and the picture of an order activated or deactivated,
        // stay in the row; any other change is kept beside it, by order and column (an order's
        // id names one row, wherever sorting puts it).
        if (col == Importe && (!value.isValid() || value.typeId() == QMetaType::Double)) {
            fila.sinImporte = !value.isValid();
            fila.importe = value.toDouble();
            // cell reads m_cambios before the row, so an older entry left there would hide the
            // amount just stored.
            m_cambios.remove({fila.id, col});
            return;
        }
        // The picture must fit a qint8 and 0 is taken for "derive it from estado", hence the range
        // 1 to 127. A picture number of 200 is kept in m_cambios instead.
        if (col == Imagen && value.typeId() == QMetaType::Int && value.toInt() > 0 && value.toInt() <= 127) {
            fila.imagen = static_cast<qint8>(value.toInt());
            m_cambios.remove({fila.id, col});
            return;
        }
        m_cambios.insert({fila.id, col}, value);
    }

    // Each element of orden is the old index of the row that goes to that place: {2, 0, 1} puts
    // the former third row first. Rows whose index is not listed would be lost, so orden must be a
    // full permutation. m_cambios needs no change, because its keys are order ids and not
    // positions.
    void reorder(const std::vector<size_t>& orden) override
    {
        std::vector<Fila> filas;
        filas.reserve(orden.size());
        for (const size_t antigua : orden)
            filas.push_back(m_filas[antigua]);
        m_filas = std::move(filas);
    }

private:
    std::vector<Fila> m_filas;
    // The empty text at index 0 is what a row shows while its nombre is still the default 0;
    // m_divisas starts the same way for divisa.
    QList<QVariant> m_nombres{QVariant(QString())};
    QList<QVariant> m_divisas{QVariant(QString())};
    const QVariant m_operaciones[3] = {QVariant(QString()), QVariant(QStringLiteral("TRANSFERENCIA")),
                                       QVariant(QStringLiteral("CHEQUE"))};
    QHash<QPair<qint64, int>, QVariant> m_cambios;
};

} // namespace

qint32 COrdenesCtrl::LoadSprOrdenes(SpreadModel& ListaOrdenes, qint32 IdRemesa, const QString& strTipo,
                                    std::optional<AppError>* fallo)
{
    Q_UNUSED(strTipo);
    // Rows are gathered in a store of their own and handed to the model in one step at the end, so
    // the grid does not change while the query is being read.
    auto filas = std::make_unique<FilasOrdenes>();
    try {
        cDivisasDB divisas;
        // A batch has few currencies and beneficiaries repeat: each description and name is read
        // once per call.
        std::vector<std::pair<std::string, quint32>> descripciones;
        // Maps IdBeneficiario to the index of its name in the store. A beneficiary with 5,000
        // orders has its name decoded once and the other 4,999 rows reuse the index.
        QHash<qlonglong, quint32> nombres;
        // Columns by position, in the order the query gives them.
        enum { CodOrden, Estado, Beneficiario, Importe, Divisa, TipoPago, IdBenef };
        // The store keeps the rows in the order the query delivers them. Adding or moving a column
        // in GetOrdenesSpr calls for the same change in the enum above, since nothing here goes by
        // column name.
        for (platform::Recordset rs = COrdenesDB().GetOrdenesSpr(IdRemesa); !rs.eof(); rs.moveNext()) {
            FilasOrdenes::Fila fila;
            fila.id = rs.integer(CodOrden);
            fila.estado = static_cast<qint32>(rs.integer(Estado));
            fila.sinImporte = rs.isNull(Importe);
            fila.importe = fila.sinImporte ? 0.0 : rs.real(Importe);

            if (!rs.isNull(Divisa)) {
                // The code is compared as raw bytes, so no QString is built for a currency already
                // seen. A string_view owns nothing, which is why the list keeps a std::string
                // copy. With a handful of currencies a linear search is enough.
                const std::string_view codigo = rs.utf8(Divisa);
                auto encontrada = std::find_if(descripciones.begin(), descripciones.end(),
                                               [&](const auto& entrada) { return entrada.first == codigo; });
                if (encontrada == descripciones.end()) {
                    const QString texto = QString::fromUtf8(codigo.data(), static_cast<qsizetype>(codigo.size()));
                    encontrada = descripciones.emplace(descripciones.end(), std::string(codigo),
                                                       filas->agregarDivisa(divisas.strGetDescDivisa(texto)));
                }
                fila.divisa = encontrada->second;
            }

            // The name comes with its beneficiary: the same id gives the same name in one read.
            if (!rs.isNull(Beneficiario)) {
                const qlonglong idBeneficiario = rs.integer(IdBenef);
                auto encontrado = nombres.constFind(idBeneficiario);
                if (encontrado == nombres.constEnd()) {
                    const std::string_view bytes = rs.utf8(Beneficiario);
                    QString nombre = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
                    // The test spares names without a doubled quote the call to
                    // strRestauraComillas.
                    if (nombre.contains(QLatin1String("''")))
                        nombre = strRestauraComillas(nombre);
                    encontrado = nombres.insert(idBeneficiario, filas->agregarNombre(std::move(nombre)));
                }
                fila.nombre = *encontrado;
            }

            const std::string_view producto = rs.utf8(TipoPago);
            // An empty type gives no product and "1" a transfer; whatever other text is stored
            // counts as a cheque.
            fila.producto = producto.empty() ? FilasOrdenes::SinProducto
                                             : (producto == "1" ? FilasOrdenes::Transferencia : FilasOrdenes::Cheque);
            filas->agregar(fila);
        }
    } catch (const AppError& error) {
        // The rows read before the error are shown too, replacing what the grid held. A caller
        // that ignores the result would take a partial list for the whole batch.
        ListaOrdenes.setRowStore(std::move(filas));
        if (fallo)
            *fallo = error;
        // The error number is the failure signal, against 0 for success. On success fallo is not
        // touched, so an older error left in it by the caller stays there.
        return static_cast<qint32>(error.number());
    }
    ListaOrdenes.setRowStore(std::move(filas));
    return 0;
}

void COrdenesCtrl::UpdateCampoOrden(qint16 intCampo, const QString& strValor, const QList<QVariant>& idsOrdenes,
                                    qint32 lngremesa)
{
    Q_UNUSED(lngremesa);
    // Field 3, the remarks, is the one this method writes; any other number returns without
    // opening a transaction.
    if (intCampo != 3)
        return;
    COrdenesDB ordenes;
    // All the orders of the list share one transaction: an update that throws leaves before the
    // commit, so no order gets the new remark alone.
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
    // The log lines go before the order they name, and in the same transaction, so a failure in
    // the second delete also keeps the lines.
    CLogDb().DeleteLogOrden(lngOrden);
    COrdenesDB().DeleteOrden(lngOrden);
    tx.commit();
    return 0;
}

void COrdenesCtrl::DeleteOrdenes(const QList<qint32>& ids)
{
    // DeleteOrden opens its own transaction inside this one. The outer one spans the whole list,
    // so a failure on the third id also brings back the first two orders.
    platform::Transaction tx(gobjConexion->database());
    for (const qint32 id : ids)
        DeleteOrden(id);
    tx.commit();
}

bool COrdenesCtrl::UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden, std::optional<AppError>& fallo)
{
    // Clears an error left from an earlier call. The result false has two readings: with fallo
    // empty the update itself answered false, with fallo set it failed.
    fallo.reset();
    try {
        return COrdenesDB().UpdateEstadoOrden(IntEstado, lngCodOrden);
    } catch (const AppError& error) {
        // The caller leaves the row's picture as it was.
        fallo = error;
        return false;
    }
}

// The new amount is written first and the batch is then checked with it in place, inside the same
// transaction. The commit depends on that check; without it the amount is undone when tx goes out
// of scope.
COrdenesCtrl::ResultadoImporte COrdenesCtrl::SaveImporteOrdenes(double dblImporte, qint32 lngOrden, qint32 lngremesa)
{
    bool blnGuardado = false;
    bool blnCorrecto = false;
    try {
        platform::Transaction tx(gobjConexion->database());
        // Passing through the stored text rounds to cents before writing: 10.456 becomes "10.46"
        // and then 10.46.
        blnGuardado = COrdenesDB().SaveImporteOrdenes(strImporteGuardado(dblImporte).toDouble(), lngOrden);
        blnCorrecto = Comprobar_cambios(lngremesa);
        if (blnCorrecto)
            tx.commit();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("SaveImporteOrdenes"));
    }
    // By now the try block has closed the transaction, so the database is not held while the user
    // reads the message.
    if (!blnCorrecto)
        MsgBox(QStringLiteral("Los cambios no se realizarán porque se generarían Pagos con importe inferior o igual a 0 €."),
               Msg::OkOnly | Msg::Information, LoadResString(10780));
    // Tested before the check's result: when the update answered false there was no amount to save
    // or undo, whatever the check said.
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
        // Each pair holds the code first and the description second. The editor shows the
        // description, and GetCodigoDivisa leads back from it to the code.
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
    // If several currencies shared a description, the first row read would give the code. No match
    // gives "", which ObtenerCambio then finds no rate for.
    platform::Recordset rs = cDivisasDB().GetCodDivisa(strDescDivisa);
    return rs.eof() ? QString(QLatin1String("")) : rs.text("IdDivisa");
}

double COrdenesCtrl::ObtenerCambio(const QString& strCodDivisa, const QString& strImporte)
{
    platform::Recordset rs = cDivisasDB().GetCambioDivisa(strCodDivisa);
    // The end of the recordset is tested first because the other tests need a row. A missing rate,
    // a NULL one or a text that is no number gives 0, so a caller cannot tell them from a real 0.
    if (rs.eof() || rs.isNull("CambioDivisa") || !blnEsNumerico(strImporte))
        return 0;
    // The stored rate multiplies the amount: a rate of 1.1 and an amount of 200 give 220.
    return rs.field(std::string_view("CambioDivisa")).toDouble() * dblValorNumerico(strImporte);
}

bool COrdenesCtrl::blnExistenDivisas()
{
    return cDivisasDB().blnExistenDivisas();
}

double COrdenesCtrl::dblValorMinimoIndicador()
{
    bool blnOk = false;
    // The setting is read with "." as decimal sign, whatever the locale of the machine. A text
    // that is no number raises an error; read as 0 it would make every payment of 0 or more ask
    // for the foreign payment data.
    const double dblMinimo = QLocale::c().toDouble(strTrim(gstrValorMinimoIndicador), &blnOk);
    if (!blnOk)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("COrdenesCtrl.dblValorMinimoIndicador"),
                       strDescripcionError(ErrorNumber::TypeMismatch));
    return dblMinimo;
}

bool COrdenesCtrl::blnRequiereDatosIE(const QString& strDescDivisa, const QString& strImporte)
{
    if (strImporte.isEmpty() || !blnEsNumerico(strImporte))
        return false;
    const double dblContravalor = ObtenerCambio(GetCodigoDivisa(strDescDivisa), strImporte);
    // Reaching the minimum is enough: with a minimum of 100, a value of 100 requires the data and
    // 99.99 does not. A currency without a rate is worth 0 here, so under a positive minimum it
    // requires nothing.
    return !(dblValorMinimoIndicador() > dblContravalor);
}

bool COrdenesCtrl::blnTieneDatosIE(const QString& strIdOrden)
{
    return COrdenesDB().blnTieneDatosIE(strIdOrden);
}

// ---------------------------------------------------------------------------------------------
// The order editor: checks, save and load

namespace {

using C = ControlOrden;

bool blnBlanco(const QString& texto)
{
    return strTrim(texto).isEmpty();
}

// Blanks around the digits are accepted, as ConstruirColBeneficiario trims the postal code before
// it is saved.
bool blnCincoDigitos(const QString& texto)
{
    const QString limpio = strTrim(texto);
    return limpio.size() == 5 && blnSoloDigitos(limpio);
}

// No trimming here, unlike blnCincoDigitos: ConstruirColCuenta joins the account parts as they
// stand, so a blank in "1234 " would end up inside the stored account.
bool blnDigitos(const QString& texto, qsizetype largo)
{
    return texto.size() == largo && blnSoloDigitos(texto);
}

// The amount as the box shows it: empty is 0; any other text must read as a number.
double dblImporte(const QString& texto)
{
    // The 0 lets ValidaOrden answer an empty box with its own message about the missing amount,
    // where other unreadable text raises an error.
    if (texto.isEmpty())
        return 0;
    if (!blnEsNumerico(texto))
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("COrdenesCtrl.ValidaOrden"),
                       strDescripcionError(ErrorNumber::TypeMismatch));
    return dblValorNumerico(texto);
}

const QString kConCheques = QStringLiteral("porque tiene pagos del tipo Cheque asignados.");

} // namespace

// Stops at the first fault and returns its message with the control to focus, or no control when
// no single box is to blame; an empty result means the form passed. Screen 1 is the transfer and 2
// the cheque. On any other screen the beneficiary's code and name, the amount and the currency are
// all that is checked. Database errors and an unreadable amount come out as exceptions, not as
// results.
std::optional<FalloValidacionOrden> COrdenesCtrl::ValidaOrden(const FormularioOrden& frm)
{
    const auto t = [&frm](C control) { return frm.strTexto(control); };
    const auto falla = [](const QString& strMensaje, std::optional<C> foco) {
        return std::optional<FalloValidacionOrden>(FalloValidacionOrden{strMensaje, foco});
    };
    const bool blnTransferencia = frm.intPantalla() == 1;
    const bool blnCheque = frm.intPantalla() == 2;

    if (blnBlanco(t(C::txtCodBen)))
        return falla(QStringLiteral("Falta especificar el Código del Beneficiario."), C::txtCodBen);
    if (blnBlanco(t(C::txtNombre)))
        return falla(QStringLiteral("Falta especificar el Nombre del Beneficiario."), C::txtNombre);
    CBeneficiariosCtrl beneficiarios;
    // GrabarOrden rewrites the beneficiary from these boxes on a transfer too. Someone who also
    // has cheque payments must therefore keep the address that a cheque demands, or saving a
    // transfer would blank it.
    const bool blnConCheques = beneficiarios.blnTieneCheques(strTrim(t(C::txtCodBen)));
    const bool blnBeneficiarioES = strTrim(t(C::txtCodPaisBenef)).toUpper() == QLatin1String("ES");
    const QString strCP = QStringLiteral("El Código Postal del Beneficiario debe ser numérico y tener una longitud de 5 caracteres.");
    const QString strEmail = QStringLiteral("La dirección de Correo Electrónico no es correcta.");

    if (blnTransferencia) {
        if (blnConCheques && blnBlanco(t(C::txtPlaza)))
            return falla(QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco\r") + kConCheques, C::txtPlaza);
        // The five-digit postal code is demanded for the country ES alone; elsewhere a blank or
        // differently shaped code passes.
        if (blnConCheques && blnBeneficiarioES) {
            if (blnBlanco(t(C::txtCP)))
                return falla(QStringLiteral("El campo Código Postal del Beneficiario no puede estar en blanco\r") + kConCheques, C::txtCP);
            if (!blnCincoDigitos(t(C::txtCP)))
                return falla(strCP, C::txtCP);
        }
        if (blnConCheques && blnBlanco(t(C::txtLocalidad)))
            return falla(QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco\r") + kConCheques, C::txtLocalidad);
        if (!blnBlanco(t(C::txtEmail)) && !blnValidaEmail(t(C::txtEmail)))
            return falla(strEmail, C::txtEmail);
    }
    if (blnCheque) {
        if (blnBlanco(t(C::txtPlaza)))
            return falla(QStringLiteral("Falta especificar el Domicilio del Beneficiario."), C::txtPlaza);
        // A blank code has no five digits, so it gets this same message.
        if (blnBeneficiarioES && !blnCincoDigitos(t(C::txtCP)))
            return falla(strCP, C::txtCP);
        if (blnBlanco(t(C::txtLocalidad)))
            return falla(QStringLiteral("Falta especificar la Localidad del Beneficiario."), C::txtLocalidad);
        if (!blnBlanco(t(C::txtEmail)) && !blnValidaEmail(t(C::txtEmail)))
            return falla(strEmail, C::txtEmail);
        const QString strPais = strTrim(t(C::txtCodPaisBenef));
        if (strPais.isEmpty())
            return falla(QStringLiteral("Falta especificar el País del Beneficiario."), C::txtCodPaisBenef);
        if (strPais.size() < 2 || !CPaisesDb().blnExistePais(t(C::txtCodPaisBenef)))
            return falla(QStringLiteral("El País del Beneficiario especificado no es válido."), C::txtCodPaisBenef);
    }
    if (blnTransferencia) {
        const QString strPais = strTrim(t(C::txtCodPais));
        if (strPais.isEmpty())
            return falla(QStringLiteral("Falta especificar el País de la Cuenta."), C::txtCodPais);
        // The first two characters of the country decide the kind of account, and with it which
        // boxes are checked: separate parts for a national one, a single text for the others.
        const qint16 intTipo = beneficiarios.ObtenerTipoCuenta(strPais.left(2));
        if (intTipo == TipoCuenta::Invalida)
            return falla(QStringLiteral("El código de País no es válido."), C::txtCodPais);
        const QString strIncorrecta = QStringLiteral("La Cuenta especificada no es correcta.");
        if (intTipo == TipoCuenta::Nacional) {
            // Short parts could pass the check digits and be stored without their prefix.
            if (!blnDigitos(t(C::txtEntidad), 4) || !blnDigitos(t(C::txtOficina), 4) || !blnDigitos(t(C::txtCuenta), 10))
                return falla(strIncorrecta, C::txtEntidad);
            // The check digits are worked out again from the eight digits of bank and branch and
            // the ten of the account, and must equal the box once trimmed.
            if (blnBlanco(t(C::txtDC)) || strCalculaDC(t(C::txtEntidad) + t(C::txtOficina), t(C::txtCuenta)) != strTrim(t(C::txtDC)))
                return falla(strIncorrecta, C::txtEntidad);
        } else if (intTipo == TipoCuenta::UE) {
            if (t(C::txtDescCuenta).isEmpty())
                return falla(strIncorrecta, C::txtDescCuenta);
            const QString strIBAN = strTrim(t(C::txtDescCuenta));
            // The first four characters, country and check digits, must equal those strCalculaIBAN
            // works out: in a text starting with DE89, "DE89" is compared.
            if (strIBAN.left(4) != strCalculaIBAN(strIBAN, false))
                return falla(QStringLiteral("La Cuenta no es correcta."), C::txtDescCuenta);
        } else if (t(C::txtDescCuenta).isEmpty()) {
            return falla(strIncorrecta, C::txtDescCuenta);
        }
        const QString strSwift = strTrim(t(C::txtDirSwift));
        // The fifth and sixth characters of a Swift address are its country: "AAAAFRPP" gives
        // "FR", which must match the account's country, in either case. The length is checked
        // first, and an empty address passes here.
        if (!strSwift.isEmpty()
            && (strSwift.size() < 8 || strSwift.mid(4, 2).toUpper() != strPais.toUpper()))
            return falla(QStringLiteral("La Dirección Swift no es correcta."), C::txtDirSwift);
        // An address is compulsory only for accounts outside the national and UE kinds; for those
        // two it may stay blank.
        if (intTipo == TipoCuenta::NoUE && strSwift.isEmpty())
            return falla(QStringLiteral("Falta especificar la Dirección Swift."), C::txtDirSwift);
    }

    const double dblImporteOrden = dblImporte(t(C::txtImporte));
    // Comes before the currency checks, so an empty amount is reported first. Negative amounts are
    // dealt with further down.
    if (dblImporteOrden == 0)
        return falla(QStringLiteral("Falta especificar el importe del pago."), C::txtImporte);
    // With an empty currency table the user would have nothing to pick, so this message comes
    // before the one about the missing currency and names no box to focus.
    if (!blnExistenDivisas())
        return falla(QStringLiteral("La tabla de divisas está vacía. Por favor, importe los datos de las divisas."), std::nullopt);
    if (blnBlanco(t(C::cboDivPago)))
        return falla(QStringLiteral("Falta especificar la divisa del pago."), C::cboDivPago);
    // The sign of the amount and the foreign payment data concern transfers and cheques; any other
    // screen is done here.
    if (!blnTransferencia && !blnCheque)
        return std::nullopt;
    if (dblImporteOrden < 0)
        return falla(QStringLiteral("El importe del pago no puede ser negativo."), C::txtImporte);
    // Below the configured minimum the form is valid at this point, and whatever the foreign
    // payment boxes hold is not looked at.
    if (!blnRequiereDatosIE(t(C::cboDivPago), t(C::txtImporte)))
        return std::nullopt;
    if (!frm.blnMarcada(C::optMercancias) && !frm.blnMarcada(C::optNoMercancias))
        return falla(QStringLiteral("Falta especificar el tipo de Pago Exterior."), std::nullopt);
    if (blnBlanco(t(C::txtCodEstadistico)))
        return falla(QStringLiteral("Falta especificar el Código Estadístico."), C::txtCodEstadistico);
    // Dots do not count, since GetOrden shows the code with them: "12.34.56" has the six
    // characters required.
    if (QString(t(C::txtCodEstadistico)).remove(u'.').size() != 6)
        return falla(QStringLiteral("El Código Estadístico no es correcto."), C::txtCodEstadistico);
    if (blnBlanco(t(C::txtPaisIE)))
        return falla(QStringLiteral("Falta especificar el País del Pago Exterior."), C::txtPaisIE);
    CPaisesDb paises;
    // With an empty country table any code that is not blank is accepted, so payments can be
    // entered before the countries are loaded.
    if (paises.lngCount_Paises() > 0 && !paises.blnExistePais(strTrim(t(C::txtPaisIE))))
        return falla(QStringLiteral("El código de País Pago Exterior no es válido."), C::txtPaisIE);
    if (blnBlanco(t(C::txtConceptoIE)))
        return falla(QStringLiteral("Falta especificar el Concepto del Pago Exterior."), C::txtConceptoIE);
    return std::nullopt;
}

BeneficiarioRecord COrdenesCtrl::ConstruirColBeneficiario(const FormularioOrden& frm)
{
    BeneficiarioRecord col;
    // The beneficiary is identified by the code the user types. The internal id in lblCodBen is
    // not part of this record; GrabarOrden looks it up after saving.
    col.CifBeneficiario = strTrim(frm.strTexto(C::txtCodBen));
    col.Nombre = strTrim(frm.strTexto(C::txtNombre));
    col.Plaza = strTrim(frm.strTexto(C::txtPlaza));
    col.CP = strTrim(frm.strTexto(C::txtCP));
    col.Localidad = strTrim(frm.strTexto(C::txtLocalidad));
    col.Email = strTrim(frm.strTexto(C::txtEmail));
    col.Pais = strTrim(frm.strTexto(C::txtCodPaisBenef));
    return col;
}

CuentaBeneficiarioRecord COrdenesCtrl::ConstruirColCuenta(const FormularioOrden& frm)
{
    CuentaBeneficiarioRecord col;
    // Needs the internal id already in the label, so GrabarOrden fills lblCodBen before it calls
    // this.
    col.CodBeneficiario = strTrim(frm.strTexto(C::lblCodBen));
    // A Spanish account is joined from its boxes: prefix label, bank (4), branch (4), check digits
    // (2) and account (10). With a prefix of 4 characters that makes 24, the layout GetOrden cuts
    // apart again. Other countries use the single text box.
    if (frm.strTexto(C::txtCodPais).toUpper() == QLatin1String("ES"))
        col.Cuenta = frm.strTexto(C::lblIBAN) + frm.strTexto(C::txtEntidad) + frm.strTexto(C::txtOficina) + frm.strTexto(C::txtDC)
                     + frm.strTexto(C::txtCuenta);
    else
        col.Cuenta = frm.strTexto(C::txtDescCuenta);
    col.DirSwift = strTrim(frm.strTexto(C::txtDirSwift));
    col.Pais = strTrim(frm.strTexto(C::txtCodPais));
    // Starts as "0", for an account not looked up yet; GrabarOrden replaces it with the id it
    // finds.
    col.IdCuenta = QStringLiteral("0");
    return col;
}

OrdenRecord COrdenesCtrl::ContruirColOrden(const FormularioOrden& frm)
{
    const auto t = [&frm](C control) { return frm.strTexto(control); };
    OrdenRecord col;
    // The ids come from labels, not from what the user typed. lblCodBen and lblCuenta must be up
    // to date, or the order would point to the previous beneficiary or account.
    col.add(QStringLiteral("IdOrden"), t(C::lblCodOrden));
    col.add(QStringLiteral("IdRemesa"), t(C::lblRemesa));
    col.add(QStringLiteral("IdBeneficiario"), t(C::lblCodBen));
    col.add(QStringLiteral("IdCuenta"), frm.intPantalla() == 1 ? t(C::lblCuenta) : QString());
    // The box uses the decimal sign of the machine and the record "." with two decimals: where the
    // sign is a comma, "1234,50" is stored as "1234.50".
    const double dblImporteOrden = vntConvertirNumero(t(C::txtImporte), QString(chrSeparadorDecimal()));
    col.add(QStringLiteral("Importe"), strImporteGuardado(dblImporteOrden));
    // The codes "1", "2" and "3" are the ones GetOrden turns back into the same three options;
    // with none marked the text stays empty.
    QString strGastos;
    if (frm.blnMarcada(C::optOrdenante))
        strGastos = QStringLiteral("1");
    else if (frm.blnMarcada(C::optBeneficiario))
        strGastos = QStringLiteral("2");
    else if (frm.blnMarcada(C::optComxOrdeBene))
        strGastos = QStringLiteral("3");
    col.add(QStringLiteral("Gastos"), strGastos);
    QString strIndicador;
    if (frm.blnMarcada(C::optMercancias))
        strIndicador = QStringLiteral("01");
    else if (frm.blnMarcada(C::optNoMercancias))
        strIndicador = QStringLiteral("02");
    col.add(QStringLiteral("IndEstado"), strIndicador);
    // Stored without the dots of the screen: "12.34.56" becomes "123456".
    col.add(QStringLiteral("CodEstadistico"), strTrim(QString(t(C::txtCodEstadistico)).remove(u'.')));
    col.add(QStringLiteral("PaisCodEstadistico"), strTrim(t(C::txtPaisIE)));
    col.add(QStringLiteral("ConceptoPagoExterior"), strTrim(t(C::txtConceptoIE)));
    col.add(QStringLiteral("Observaciones"), strTrim(t(C::txtObservaciones)));
    // The box holds the description, the order keeps the code. A description that is not found
    // gives an empty code.
    col.add(QStringLiteral("Divisa"), GetCodigoDivisa(strTrim(t(C::cboDivPago))));
    // On any other screen the key is not added at all. GrabarOrden refuses a new order in that
    // case, so this concerns orders that already exist.
    if (frm.intPantalla() == 1)
        col.add(QStringLiteral("TipoProducto"), QString::fromLatin1(TipoProducto::Transferencia));
    else if (frm.intPantalla() == 2)
        col.add(QStringLiteral("TipoProducto"), QString::fromLatin1(TipoProducto::Cheque));
    // The record carries the active state on every save, also for an order that had another state
    // when it was opened.
    col.add(QStringLiteral("Estado"), QString::number(EstadoOrden::Activa));
    return col;
}

bool COrdenesCtrl::GrabarOrden(FormularioOrden& frm)
{
    try {
        // A label of "0" marks an order not saved yet. It takes its product from the screen, hence
        // the test below; an existing order is let through on any screen.
        const bool blnNueva = strTrim(frm.strTexto(C::lblCodOrden)) == QLatin1String("0");
        if (blnNueva && frm.intPantalla() != 1 && frm.intPantalla() != 2)
            throw AppError(ErrorRegistro::ArgumentoNoValido, QString(),
                           QStringLiteral("La orden no tiene producto (transferencia o cheque)."));
        CBeneficiariosDB beneficiarios;
        // Beneficiary, account and order are written in one transaction, each needing the id of
        // the one before. An error in the last step leaves neither a new beneficiary nor a new
        // account behind.
        platform::Transaction tx(gobjConexion->database());
        beneficiarios.UpdateBeneficiario(ConstruirColBeneficiario(frm), false);
        // Looked up after the save, because a new beneficiary has no id until then. The account
        // and the order read it from this label.
        frm.setTexto(C::lblCodBen, beneficiarios.ObtieneIdBeneficiario(strTrim(frm.strTexto(C::txtCodBen))));
        if (frm.intPantalla() == 1) {
            CuentaBeneficiarioRecord colCuenta = ConstruirColCuenta(frm);
            const QString strIdBeneficiario = strTrim(frm.strTexto(C::lblCodBen));
            const QString strCuenta = colCuenta.Cuenta.toString();
            // Looks for the account before writing it, so that the record carries the id of an
            // existing one and UpdateCuenta can tell which it is.
            frm.setTexto(C::lblCuenta, QString::number(beneficiarios.ObtieneIdCuenta(strIdBeneficiario, strCuenta)));
            if (!strTrim(frm.strTexto(C::lblCuenta)).isEmpty())
                colCuenta.IdCuenta = strTrim(frm.strTexto(C::lblCuenta));
            beneficiarios.UpdateCuenta(colCuenta);
            // Asked again after the save: a new account has its id only now, and the order below
            // takes it from this label.
            frm.setTexto(C::lblCuenta, QString::number(beneficiarios.ObtieneIdCuenta(strIdBeneficiario, strCuenta)));
        }
        // Comes last because ContruirColOrden reads the two labels filled above.
        COrdenesDB().UpdateOrden(ContruirColOrden(frm));
        tx.commit();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("COrdenesCtrl.GrabarOrden"));
    }
}

qint32 COrdenesCtrl::GetOrden(qint32 IdOrden, FormularioOrden& frm)
{
    CBeneficiariosDB beneficiarios;
    platform::Recordset rs = COrdenesDB().GetOrden(IdOrden);
    // An unknown order leaves the form as it was and gives the same 0 as a successful load.
    if (rs.eof())
        return 0;
    const auto campo = [](const platform::Recordset& r, const char* nombre) { return strTrim(r.text(nombre)); };

    const QStringList pestanas = frm.strClavesPestanas();
    // Tabs are settled for a saved order while both are still there. The caller must have put the
    // order's id in lblCodOrden before; with "0" or an empty label the tabs stay.
    if (strTrim(frm.strTexto(C::lblCodOrden)).toLongLong() != 0 && pestanas.size() == 2) {
        const QString strProducto = campo(rs, "TipoProducto");
        if (strProducto == QLatin1String(TipoProducto::Transferencia)) {
            frm.QuitarPestana(QStringLiteral("Cheque"));
        } else if (strProducto == QLatin1String(TipoProducto::Cheque)) {
            // The Cheque tab is removed before its key is given to the Transferencia tab, so that
            // two tabs do not carry the same key.
            frm.QuitarPestana(QStringLiteral("Cheque"));
            frm.CambiarPestana(QStringLiteral("Transferencia"), QStringLiteral("Cheque"), QStringLiteral("Cheque"));
        }
    }

    // The loading record.
    RegistroOrdenante col;
    // Takes the internal id from CodBeneficiario in the record, so both branches below add that
    // key before calling this. It reads twice: the id gives the visible code, and the code gives
    // the full beneficiary.
    auto datosBeneficiario = [&]() {
        const QString strCodigo = col.text(QStringLiteral("CodBeneficiario"));
        const char* const claves[] = {"CifBeneficiario", "NombreBeneficiario", "PlazaBeneficiario", "CPBeneficiario",
                                      "LocalidadBeneficiario", "EMailBeneficiario", "PaisBeneficiario"};
        // An order without beneficiary gets blank texts for all seven keys, which empties the
        // boxes further down.
        if (strCodigo.isEmpty()) {
            for (const char* clave : claves)
                col.add(QString::fromLatin1(clave), QString());
            return;
        }
        platform::Recordset rsCif = beneficiarios.rsGetCifBeneficiario(strCodigo);
        if (rsCif.eof())
            return;
        col.add(QStringLiteral("CifBeneficiario"), campo(rsCif, "CifBeneficiario"));
        BeneficiarioRecord colBeneficiario;
        colBeneficiario.CifBeneficiario = col.text(QStringLiteral("CifBeneficiario"));
        platform::Recordset rsBen = beneficiarios.rsGetBeneficiarios(colBeneficiario);
        // A recordset that was not opened differs from one without rows: it is raised as an error,
        // while no rows simply ends the loading of the beneficiary.
        if (!rsBen.isOpen())
            throw AppError(ErrorNumber::ObjectNotSet, QString(), QStringLiteral("El beneficiario de la orden no tiene código."));
        if (rsBen.eof())
            return;
        col.add(QStringLiteral("NombreBeneficiario"), campo(rsBen, "strnombre"));
        col.add(QStringLiteral("PlazaBeneficiario"), campo(rsBen, "strPlaza"));
        col.add(QStringLiteral("CPBeneficiario"), campo(rsBen, "CP"));
        col.add(QStringLiteral("LocalidadBeneficiario"), campo(rsBen, "strLocalidad"));
        col.add(QStringLiteral("EMailBeneficiario"), campo(rsBen, "strEmail"));
        col.add(QStringLiteral("PaisBeneficiario"), campo(rsBen, "strPais"));
    };
    const auto comunes = [&]() {
        // Kept as the field's value rather than as text, so that an order without amount can still
        // be told from one of 0 when the box is filled.
        col.add(QStringLiteral("ImporteOrden"), rs.field("importe"));
        col.add(QStringLiteral("GastosOrden"), campo(rs, "gastos"));
        col.add(QStringLiteral("ObservacionesOrden"), campo(rs, "observaciones"));
    };
    const auto indicador = [&]() {
        col.add(QStringLiteral("IndicadorEstadoOrden"), campo(rs, "IndEstado"));
        col.add(QStringLiteral("CodigoEstadisticoOrden"), campo(rs, "CodEstadistico"));
        col.add(QStringLiteral("PaisIndicadorEstadoOrden"), campo(rs, "PaisIndEstado"));
        col.add(QStringLiteral("ConceptoIndicadorEstadoOrden"), campo(rs, "ConceptoPagoExterior"));
    };
    // Read after the tabs have been settled above, since the order's product may have changed
    // them.
    const qint16 intPantalla = frm.intPantalla();
    if (intPantalla == 2) {
        comunes();
        col.add(QStringLiteral("PaisCuenta"), QString());
        col.add(QStringLiteral("Cuenta"), QString());
        col.add(QStringLiteral("DirSwiftCuenta"), QString());
        indicador();
        col.add(QStringLiteral("CodBeneficiario"), campo(rs, "CodBeneficiario"));
        col.add(QStringLiteral("DescDivisaPago"), campo(rs, "DescDivisa"));
        datosBeneficiario();
    } else if (intPantalla == 1) {
        comunes();
        // For a transfer this key holds the account's id, with "0" for none; the number itself
        // goes under NumeroCuenta.
        col.add(QStringLiteral("Cuenta"), rs.isNull("IdCuenta") ? QStringLiteral("0") : campo(rs, "IdCuenta"));
        indicador();
        col.add(QStringLiteral("DescDivisaPago"), campo(rs, "DescDivisa"));
        CuentaBeneficiarioRecord colCuenta;
        colCuenta.Cuenta = col.text(QStringLiteral("Cuenta"));
        platform::Recordset rsCuenta = beneficiarios.rsGetDatosCuenta(colCuenta);
        const bool blnSinCuenta = rsCuenta.eof();
        // The account's owner comes first, and the order's own beneficiary serves when the account
        // is not found. Either way the key is in place for datosBeneficiario on the next line.
        col.add(QStringLiteral("CodBeneficiario"), blnSinCuenta ? campo(rs, "CodBeneficiario") : campo(rsCuenta, "CodBeneficiario"));
        datosBeneficiario();
        col.add(QStringLiteral("PaisCuenta"), blnSinCuenta ? QString() : campo(rsCuenta, "PaisCuentaBeneficiario"));
        col.add(QStringLiteral("NumeroCuenta"), blnSinCuenta ? QString() : campo(rsCuenta, "CuentaBeneficiario"));
        col.add(QStringLiteral("DirSwiftCuenta"), blnSinCuenta ? QString() : campo(rsCuenta, "DirSwift"));
    }

    // The boxes, in the order the change handling relies on.
    const auto v = [&col](const char* clave) { return col.text(QString::fromLatin1(clave)); };
    frm.setTexto(C::txtCodBen, v("CifBeneficiario"));
    frm.setTexto(C::lblCodBen, beneficiarios.ObtieneIdBeneficiario(v("CifBeneficiario")));
    frm.setTexto(C::txtNombre, v("NombreBeneficiario"));
    frm.setTexto(C::txtPlaza, v("PlazaBeneficiario"));
    frm.setTexto(C::txtCP, v("CPBeneficiario"));
    frm.setTexto(C::txtLocalidad, v("LocalidadBeneficiario"));
    frm.setTexto(C::txtEmail, v("EMailBeneficiario"));
    frm.setTexto(C::txtCodPaisBenef, v("PaisBeneficiario").toUpper());
    frm.setTexto(C::txtCodPais, v("PaisCuenta").toUpper());

    const QString strPaisCuenta = strTrim(frm.strTexto(C::txtCodPais));
    // An order without account country is handled as NoUE, which leads to the single account box
    // rather than to the national parts.
    const qint16 intTipo = strPaisCuenta.isEmpty() ? TipoCuenta::NoUE : CBeneficiariosCtrl().ObtenerTipoCuenta(strPaisCuenta.left(2));
    if (intPantalla != 2) {
        const QString strNumero = v("NumeroCuenta");
        if (intTipo == TipoCuenta::Nacional) {
            if (!strNumero.isEmpty()) {
                frm.setTexto(C::lblTipoCuenta, QStringLiteral("NACIONAL"));
                // Drops the four-character prefix and cuts the rest: for "ES00" +
                // "11112222334444444444", the bank is 1111, the branch 2222, the check digits 33
                // and the account 4444444444. A number of four characters or fewer leaves every
                // part empty.
                const QString strResto = strNumero.size() > 4 ? strNumero.mid(4) : QString();
                frm.setTexto(C::txtCodPais, v("PaisCuenta").toUpper());
                frm.setTexto(C::txtEntidad, strResto.mid(0, 4));
                frm.setTexto(C::txtOficina, strResto.mid(4, 4));
                frm.setTexto(C::txtCuenta, strResto.mid(10));
                frm.setTexto(C::txtDC, strResto.mid(8, 2));
            } else {
                // Without a number the country box is emptied together with the parts, undoing the
                // value set before the kind was worked out.
                for (C control : {C::txtCodPais, C::txtEntidad, C::txtOficina, C::txtDC, C::txtCuenta})
                    frm.setTexto(control, QString());
            }
            frm.setTexto(C::txtDirSwift, v("DirSwiftCuenta").toUpper());
        } else if (intTipo == TipoCuenta::UE || intTipo == TipoCuenta::NoUE) {
            if (!strNumero.isEmpty()) {
                frm.setTexto(C::lblTipoCuenta, intTipo == TipoCuenta::UE ? QStringLiteral("UE") : QStringLiteral("NOUE"));
                frm.setTexto(C::txtDescCuenta, strNumero);
            } else {
                frm.setTexto(C::txtDescCuenta, QString());
            }
            frm.setTexto(C::txtDirSwift, v("DirSwiftCuenta").toUpper());
        }
    }

    frm.setTexto(C::cboDivPago, v("DescDivisaPago"));
    const QString strGastos = v("GastosOrden");
    if (strGastos == QLatin1String("1")) {
        frm.setMarcada(C::optOrdenante, true);
    } else if (strGastos == QLatin1String("2")) {
        frm.setMarcada(C::optBeneficiario, true);
    } else if (strGastos == QLatin1String("3")) {
        frm.setMarcada(C::optComxOrdeBene, true);
    } else {
        // An order without one of the three codes is shown with optOrdenante marked, and the other
        // two are cleared explicitly.
        frm.setMarcada(C::optOrdenante, true);
        frm.setMarcada(C::optBeneficiario, false);
        frm.setMarcada(C::optComxOrdeBene, false);
    }
    const QString strIndicador = v("IndicadorEstadoOrden");
    if (strIndicador == QLatin1String("01")) {
        frm.setMarcada(C::optMercancias, true);
        // The global follows the option just marked, as the other gstr globals below follow their
        // boxes.
        gstrIndicadorEstado = strIndicador;
    } else if (strIndicador == QLatin1String("02")) {
        frm.setMarcada(C::optNoMercancias, true);
        gstrIndicadorEstado = strIndicador;
    }
    QString strCodigo;
    const QString strEstadistico = v("CodigoEstadisticoOrden");
    for (qsizetype i = 0; i < strEstadistico.size(); ++i) {
        strCodigo += strEstadistico[i];
        // Dots go after the second and the fourth character, so "123456" is shown as "12.34.56";
        // ContruirColOrden takes them out again on saving.
        if (i == 1 || i == 3)
            strCodigo += u'.';
    }
    frm.setTexto(C::txtCodEstadistico, strCodigo);
    // The global keeps the code with its dots, as the box shows it.
    gstrCodigoEstadistico = strCodigo;
    frm.setTexto(C::txtPaisIE, v("PaisIndicadorEstadoOrden").toUpper());
    // The box shows the country in capitals, while the global keeps it as it was stored.
    gstrPaisMercancia = v("PaisIndicadorEstadoOrden");
    frm.setTexto(C::txtConceptoIE, v("ConceptoIndicadorEstadoOrden"));
    gstrConceptoPagoExterior = v("ConceptoIndicadorEstadoOrden");
    frm.setTexto(C::txtObservaciones, v("ObservacionesOrden"));
    const QVariant importe = col.item(QStringLiteral("ImporteOrden"));
    // An order without amount leaves the box empty, which ValidaOrden reports as missing;
    // otherwise the amount is shown with two decimals.
    const bool blnSinImporte = !importe.isValid() || importe.isNull() || strTrim(importe.toString()).isEmpty();
    frm.setTexto(C::txtImporte, blnSinImporte ? QString() : strFormatoNumero(importe.toDouble(), 2, true));
    return 0;
}
