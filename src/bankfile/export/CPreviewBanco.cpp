/*
 * Turns the fixed-width lines of a send file into the nodes, payer labels and rows of a
 * ContenidoPreview. Importacion_global opens the file and LeerImportacionPreview walks its lines,
 * gathering fields in the inherited tOrdenante, tRemesa, tBenef and tOrden. An order spans several
 * lines, so it is written out only when a later line shows that it has ended; cerrarOrden then
 * writes whatever is filled and empties all four records for the next. The reading methods write
 * through m_contenido, which must be set before they are called.
 */
#include "bankfile/export/CPreviewBanco.h"

#include "catalogs/cDivisasDB.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "platform/Messages.h"

namespace {

// The characters of a record from a 1-based position; fewer (or none) when the line is short.
QString campo(const QString& linea, int posicion, int longitud)
{
    // Record positions count from 1 and QString from 0, hence the minus one.
    return linea.mid(posicion - 1, longitud);
}

QString campoLimpio(const QString& linea, int posicion, int longitud)
{
    return campo(linea, posicion, longitud).trimmed();
}

// The issue date "ddmmyy" at 38-43; null when the line is shorter or it is no real day.
QDate fechaDDMMAA(const QString& linea)
{
    // Positions 38 to 43 hold the date, so a shorter line would give only part of it.
    if (linea.size() < 43)
        return {};
    return fecFechaDDMMAA(campo(linea, 38, 6));
}

// The amount field in cents, as a number when it holds only digits (blanks around allowed); 0 else.
double importe(const QString& texto)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return 0;
    for (const QChar c : limpio) {
        // A sign, a decimal point or an inner blank makes the whole amount 0. isDigit also accepts
        // the digits of other scripts, so the code limit keeps only 0 to 9.
        if (!c.isDigit() || c.unicode() > 127)
            return 0;
    }
    // The last two digits are cents: "000000012345" gives 123.45.
    return static_cast<double>(limpio.toLongLong()) / 100.0;
}

} // namespace

CPreviewBanco::CPreviewBanco() = default;
CPreviewBanco::~CPreviewBanco() = default;

// The content is added to, not emptied first: with nodes left from an earlier call, numbering and
// rows go on after them. When the file cannot be opened it stays untouched.
bool CPreviewBanco::Importacion_global(const QString& strFichero, ContenidoPreview& contenido)
{
    if (!m_fichero.Abrir_Fichero(strFichero)) {
        MsgBox(LoadResString(11261) + QStringLiteral("\r\n") + LoadResString(11262), Msg::Information,
               LoadResString(10561));
        return false;
    }
    m_contenido = &contenido;
    try {
        LeerImportacionPreview();
    } catch (...) {
        // A failed read drops the file and the pointer to the caller's content before the error
        // goes on to the caller.
        m_fichero.Descartar_Fichero();
        m_contenido = nullptr;
        throw;
    }
    m_fichero.Cerrar_Fichero();
    m_contenido = nullptr;
    return true;
}

void CPreviewBanco::LeerImportacionPreview()
{
    QString strRemesaAct;
    QString strLeidos;   // "043~044~…": the data numbers already read for the pending order
    // Detail lines are skipped until a "04" line announces a DIVISA batch.
    bool blnSaltar = true;
    QString linea;
    while (m_fichero.LeerLinea(linea)) {
        if (linea.startsWith(QLatin1String("0362")) && campo(linea, 29, 3) == QLatin1String("001")) {
            if (TypeRemesaRelleno())
                strRemesaAct = add_Remesa_trw();
            cerrarOrden(strRemesaAct);
            tOrdenante.strIdOrdenante = campoLimpio(linea, 5, 9);
            tOrdenante.strEntidad = campoLimpio(linea, 44, 4);
            tOrdenante.strOficina = campoLimpio(linea, 48, 4);
            tOrdenante.strDC = campoLimpio(linea, 52, 2);
            tOrdenante.strNumCuenta = campoLimpio(linea, 54, 10);
            tRemesa.FEmision = fechaDDMMAA(linea);
            strLeidos.clear();
        }
        if (linea.startsWith(QLatin1String("04"))) {
            // Closed before the new batch is looked at, so that the pending order keeps the node
            // it was read under.
            cerrarOrden(strRemesaAct);
            strLeidos.clear();
            if (linea.size() >= 32) {
                const QString strTipoRemesa = campoLimpio(linea, 32, 12).toUpper();
                if (strTipoRemesa != QLatin1String("DIVISA")) {
                    blnSaltar = true;
                } else {
                    blnSaltar = false;
                    if (TypeRemesaRelleno())
                        strRemesaAct = add_Remesa_trw();
                }
            }
        }
        if (linea.startsWith(QLatin1String("06")) && !blnSaltar) {
            const QString dato = campo(linea, 29, 3);
            if (dato == QLatin1String("043") || dato == QLatin1String("044") || dato == QLatin1String("045")) {
                const QString marca = dato + u'~';
                // No line marks the start of an order; a data number seen twice does. With 043,
                // 044, 045, 043, the fourth line closes the first order and starts the second. The
                // three may come in any order, and one may be missing.
                if (strLeidos.contains(marca)) {
                    cerrarOrden(strRemesaAct);
                    strLeidos.clear();
                }
                if (dato == QLatin1String("043")) {
                    tBenef.CifBeneficiario = campoLimpio(linea, 17, 12);
                    tBenef.NumCuenta = campoLimpio(linea, 32, 34);
                    tOrden.TipoProducto = campoLimpio(linea, 67, 6);
                } else {
                    // The beneficiary code is taken from whichever line of the order comes first
                    // with one, though a 043 line always sets it.
                    if (tBenef.CifBeneficiario.trimmed().isEmpty())
                        tBenef.CifBeneficiario = campoLimpio(linea, 17, 12);
                    if (dato == QLatin1String("044")) {
                        tOrden.Importe = importe(campo(linea, 32, 12));
                        tOrden.IdDivisa = campo(linea, 64, 3);
                    } else {
                        tBenef.Nombre = campoLimpio(linea, 32, 36);
                    }
                }
                strLeidos += marca;
            }
        }
        // The trailers close the last order of a batch, which has no following detail line to do
        // so.
        if (linea.startsWith(QLatin1String("08")) || linea.startsWith(QLatin1String("09"))) {
            cerrarOrden(strRemesaAct);
            strLeidos.clear();
        }
    }
}

void CPreviewBanco::cerrarOrden(const QString& strRemesaAct)
{
    // The labels take their date from tRemesa, so they are written before the records are emptied
    // below.
    if (TypeOrdenanteRelleno())
        Rellena_ordenante_preview();
    const bool blnBenef = TypeBenefRelleno(true);
    // Either half is enough for a row: an order missing some of its lines is still listed, with
    // the other fields empty or 0.
    if (blnBenef || TypeOrdenRelleno())
        add_Orden_spr(strRemesaAct);
    VaciaTypeRemesa();
    VaciaTypeOrdenante();
    VaciaTypeBenef();
    VaciaTypeOrden();
}

QString CPreviewBanco::add_Remesa_trw()
{
    // The number comes from the nodes already present: the first is "R1", and after two the next
    // is "R3".
    QString texto = QStringLiteral("R") + QString::number(m_contenido->nodos.size() + 1);
    m_contenido->nodos << texto;
    return texto;
}

void CPreviewBanco::Rellena_ordenante_preview()
{
    m_contenido->blnOrdenante = true;
    // remove changes the string it is called on, so it works on a copy and tOrdenante keeps its
    // dashes.
    m_contenido->LblOrdenante = QString(tOrdenante.strIdOrdenante).remove(u'-');
    const QChar punto(0x00B7);
    m_contenido->LblcccOrdenante = tOrdenante.strEntidad + punto + tOrdenante.strOficina + punto + tOrdenante.strDC +
                                   punto + tOrdenante.strNumCuenta;
    m_contenido->LblFechaGeneracion = tRemesa.FEmision;
}

void CPreviewBanco::add_Orden_spr(const QString& strRemesaAct)
{
    FilaPreview fila;
    fila.CifBeneficiario = tBenef.CifBeneficiario;
    fila.Nombre = tBenef.Nombre;
    fila.Importe = tOrden.Importe;
    fila.Divisa = descripcionDivisa(tOrden.IdDivisa);
    // Any product type but "CHEQUE", in either case, counts as a transfer, an empty one included.
    fila.Tipo = tOrden.TipoProducto.toUpper() == QLatin1String("CHEQUE") ? QStringLiteral("CHEQUE")
                                                                         : QStringLiteral("TRANSFERENCIA");
    fila.Remesa = strRemesaAct;
    m_contenido->filas.push_back(std::move(fila));
}

QString CPreviewBanco::descripcionDivisa(const QString& strIdDivisa)
{
    const auto encontrada = m_divisas.constFind(strIdDivisa);
    if (encontrada != m_divisas.constEnd())
        return *encontrada;
    const QString descripcion = cDivisasDB().strGetDescDivisa(strIdDivisa);
    // An empty description is kept too, so an unknown code is not looked up again for every row.
    // The cache lasts as long as the object, across files.
    m_divisas.insert(strIdDivisa, descripcion);
    return descripcion;
}
