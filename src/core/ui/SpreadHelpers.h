#pragma once

#include <QString>
#include <QtGlobal>

class SpreadGrid;

// Sort and search of the list grids. Rows and columns count from 1, as SpreadGrid's grid-terms
// members do.

// Sorts the grid's rows by a column and marks its header with " - ASC" or " - DESC". One order
// memory serves the whole program: a click on the header already marked alternates the order, any
// other column (or blnReset) starts ascending. A negative column sorts again by the grid's own
// key and leaves the marks. A grid without rows is left alone.
void OrdenarSpread(SpreadGrid* spr, qint32 lngCol, bool blnReset);

// Selects the first row holding the text (ignoring case, in any column shown) from the cell
// (intCol, intFila) on, wrapping once to the top. On a hit, that row becomes current, highlighted
// alone and shown, with its column 1 (the first shown) as the active cell, and the next search
// starts at column 1 of the following row (row 1 after the last);
// otherwise a message says there is none (text 10751 when the search began at row 1, else 10836)
// and the start, the highlight and the current row stay.
// Callers pass gintColBusqueda and gintFilaBusqueda.
void BuscarEnSpread(SpreadGrid* spr, const QString& strTexto, qint32& intCol, qint32& intFila);

// The first row from intFila down whose cell in column intCol holds the text (ignoring case); in a
// number column, whose value equals the text read as an amount in the user's notation, to the
// cent. The row becomes current, highlighted alone and shown. 0 (after the message, nothing else
// changed) when none is found, when intCol is 0 or the text is blank.
qint32 lngBuscarEnColumna(SpreadGrid* spr, const QString& strTexto, qint32 intCol, qint32 intFila);

