#pragma once

#include "payers/OrdenanteRecord.h"

// A batch as the batch dialog and the imports hand it to CRemesasDB, a keyed collection of three
// items added in this order:
//   "IdRemesa"     0 for a batch to create, else the IdRemesa of an existing batch (number or text)
//   "Descripcion"  the description; the dialog's builder has already doubled its apostrophes,
//                  the imports' builders have not
//   "FEmision"     the issue date: month first ("mm-dd-yyyy") from the dialog, in the locale's
//                  day and month order (gstrFormatoFecha) or ISO from the imports, or a QDate
// Keys compare without regard to case; reading a missing key raises AppError 5.
using RemesaRecord = RegistroOrdenante;
