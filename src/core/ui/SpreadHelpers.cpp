/*
 * Sorts a SpreadGrid by column and searches its cells, working mostly through the grid's members
 * that count from 1. The state of a sort is split between the marks in the header texts and one
 * flag shared by all grids. A search hit goes through setCurrentRow(), so the grid itself
 * highlights the row and tells its record.
 */
#include "core/ui/SpreadHelpers.h"

#include "core/Tools.h"

#include "core/ui/SpreadGrid.h"
#include "core/StringTable.h"
#include "platform/Messages.h"

#include <QLocale>

#include <optional>

namespace {

// The program-wide order memory: true when the next sort of a marked column is descending.
bool g_ordenDescendente = false;

// The mark is part of the header text and is also how OrdenarSpread() knows which column was
// sorted last.
const QString kMarcaAsc = QStringLiteral(" - ASC");
const QString kMarcaDesc = QStringLiteral(" - DESC");

void avisoSinResultados(qint32 intFilaInicio)
{
    MsgBox(LoadResString(intFilaInicio <= 1 ? 10751 : 10836), Msg::OkOnly | Msg::Information, LoadResString(10752));
}

// An amount as the user types it, with the locale's decimal separator; 0 for a text that is no number.
double leerImporte(const QString& texto)
{
    return vntConvertirNumero(texto, QString(QLocale().decimalPoint()));
}

QString aCentimos(double valor)
{
    // Amounts are compared as these texts, which rounds both sides to two decimals: 12.5 and
    // 12.499 both give "12.50".
    return QString::number(valor, 'f', 2);
}

bool celdaContiene(const SpreadGrid* spr, int col, int fila, const QString& buscado)
{
    // The text searched for must already be in capitals, as only the cell's text is converted
    // here.
    return !spr->colHidden(col) && spr->text(col, fila).toUpper().contains(buscado);
}

} // namespace

void OrdenarSpread(SpreadGrid* spr, qint32 lngCol, bool blnReset)
{
    const int columnas = spr->maxCols();
    if (spr->maxRows() <= 0)
        return;
    if (lngCol >= 0) {
        const bool columnaValida = lngCol >= 1 && lngCol <= columnas;
        if (blnReset)
            g_ordenDescendente = false;
        // Read before the loop below strips the marks. First click on a column: no mark, so the
        // flag goes to false, the sort is ascending and the flag turns true. Second click: the
        // mark is found, the flag stays true and the sort is descending.
        const QString cabecera = columnaValida ? spr->headerText(lngCol) : QString();
        if (!cabecera.contains(kMarcaAsc) && !cabecera.contains(kMarcaDesc))
            g_ordenDescendente = false;
        for (int col = 1; col <= columnas; ++col) {
            QString texto = spr->headerText(col);
            if (texto.contains(kMarcaAsc) || texto.contains(kMarcaDesc))
                spr->setHeaderText(col, texto.remove(kMarcaAsc).remove(kMarcaDesc));
        }
        if (columnaValida)
            spr->setHeaderText(lngCol, spr->headerText(lngCol) + (g_ordenDescendente ? kMarcaDesc : kMarcaAsc));
        // For column 0 the marks are gone and the stored key is 0, so resortRows() leaves the rows
        // in their order.
        spr->setSortKey(lngCol, g_ordenDescendente ? Qt::DescendingOrder : Qt::AscendingOrder);
        g_ordenDescendente = !g_ordenDescendente;
    }
    spr->resortRows();
}

void BuscarEnSpread(SpreadGrid* spr, const QString& strTexto, qint32& intCol, qint32& intFila)
{
    const QString buscado = strTexto.toUpper();
    const int filas = spr->maxRows();
    const int columnas = spr->maxCols();

    int encontrada = 0;
    // Only the starting row begins at intCol: from column 3 of row 5, row 5 is read from column 3
    // and row 6 from column 1.
    for (int fila = qMax<int>(intFila, 1); fila <= filas && encontrada == 0; ++fila) {
        for (int col = fila == intFila ? qMax<int>(intCol, 1) : 1; col <= columnas; ++col) {
            if (celdaContiene(spr, col, fila, buscado)) {
                encontrada = fila;
                break;
            }
        }
        if (encontrada == 0)
            intCol = 1;
    }
    // The second pass looks at the whole grid again, rows already seen included.
    for (int fila = 1; fila <= filas && encontrada == 0; ++fila) {
        for (int col = 1; col <= columnas; ++col) {
            if (celdaContiene(spr, col, fila, buscado)) {
                encontrada = fila;
                break;
            }
        }
    }

    if (encontrada == 0) {
        avisoSinResultados(intFila);
        return;
    }
    // Column 1 of the row found becomes the active cell: a window that takes the next start from
    // the active cell starts at the beginning of the next row.
    spr->setCurrentRow(encontrada, 1);
    intCol = 1;
    // The next search starts below the hit, so further matches in the same row are passed over. In
    // a grid of 8 rows, a hit on row 3 gives 4 and one on row 8 gives 1.
    intFila = encontrada == filas ? 1 : encontrada + 1;
}

qint32 lngBuscarEnColumna(SpreadGrid* spr, const QString& strTexto, qint32 intCol, qint32 intFila)
{
    if (intCol == 0 || strTexto.trimmed().isEmpty()) {
        avisoSinResultados(intFila);
        return 0;
    }
    const bool numero = spr->isNumberCell(intCol);
    const QString buscado = numero ? aCentimos(leerImporte(strTexto)) : strTexto.toUpper();
    // Goes down to the last row and does not wrap to the top, unlike BuscarEnSpread().
    for (int fila = qMax<int>(intFila, 1); fila <= spr->maxRows(); ++fila) {
        bool acierto = false;
        if (numero) {
            // The model counts from 0. A cell without a number gives no value and does not match,
            // not even a search for 0.
            const std::optional<double> importe = spr->spreadModel()->cellNumber(fila - 1, intCol - 1);
            acierto = importe && aCentimos(*importe) == buscado;
        } else {
            acierto = spr->text(intCol, fila).toUpper().contains(buscado);
        }
        if (acierto) {
            spr->setCurrentRow(fila);
            return fila;
        }
    }
    avisoSinResultados(intFila);
    return 0;
}
