#pragma once

struct sqlite3;

namespace platform {

// Registers on a connection the collation NOCASE_U and the two- and three-argument LIKE, which
// compare without regard to case, accented letters included, and the collation ORDEN_U, the
// lists' alphabetical order (OrdenTextos.h), for ORDER BY. Gives SQLite's result code.
int registerTextFunctions(sqlite3* db);

} // namespace platform
