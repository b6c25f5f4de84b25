#pragma once

#include "core/SpreadModel.h"

#include <vector>

// The rows of the lookup lists: the whole catalogue in the order of its query, five cells a row.
// Cell 1 is always empty (the hidden first column); cell 2 holds the key that the lookup gives
// back, and is also the row's id. A Null field gives an empty cell. Failures of the catalogue
// queries reach the caller unchanged.
class CBusquedasCtrl
{
public:
    // Countries by code: PaisSwf, PaisDescripcion, PaisDGA and the EU flag as "1" or "0".
    std::vector<SpreadRow> GetPaisesExistentes();
    // The bank's offices by town: ClaveOfi, DomicilioOfi, PlazaOfi; the fifth cell empty.
    std::vector<SpreadRow> GetOficinasHVExistentes();
    // Banks by entity code: CodBanco, DescBanco; the last two cells empty.
    std::vector<SpreadRow> GetBancosExistentes();
};
