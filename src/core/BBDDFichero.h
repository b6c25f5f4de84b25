#pragma once

#include <QString>

// The database file between runs: the first run, the compaction at every exit, and the
// compaction, repair and backup of the tools menu.
//
// The database is the file FicheroBBDD() resolved gstrRutaBBDD to, whatever name leads to it: it is
// compacted into itself, so it stays one file under every name, with its owner and permissions. A
// new file (the first run's, a backup, the move to the storage name) is written whole under a
// scratch name of its own and then put in place, so a failure (a full disk, a file in use) leaves
// everything as it was; an operation deletes only the scratch files it made. The database is
// changed only while no other program has it open (the lock on the file that every connection of
// the program holds). A database file with a second hard link is left as it is, and said so.

// The scratch name that exits of before left beside `strRuta`: "/datos/base.mcr" gives
// "/datos/basetemp.mcr". Only the first run looks for it.
QString strRutaTemporalDe(const QString& strRuta);

// First run: when neither gstrRutaBBDD nor its storage name exists, the storage name is made from
// a complete scratch file a previous exit left, else from the template "inicio.mcr" beside it;
// a template still present is deleted. No file is put at a name that has a "-journal" beside it
// (the database moved away after a change of it was cut short): that is told, and the template
// and the journal stay. When only the storage name exists, gstrRutaBBDD becomes it,
// so a configured ".mdb" name works on the ".mcr" file. A failure shows its description. Then
// what killed compactions and backups left is removed, each name under the lock of its own file:
// the scratch copies beside the database while no other program has it open, those of its storage
// name (another file) while no other program has that one open, and the copies that a backup to
// another disk left beside the backup while no live backup holds them.
// Every operation below removes the scratch copies too, before it makes its own.
void PrepararBBDDInicio();

// Exit: closes the database if it is still open, compacts gstrRutaBBDD, encrypted, into its
// storage name (gstrRutaTemporal becomes the scratch file it used) and removes a configured ".mdb"
// file once the ".mcr" one is complete; a configured name that is a link, or has another hard
// link, is compacted where it is instead. A full disk, a file with a second hard link (with a
// warning) and other failures are told to the user and leave the database as it was; a file in
// use, or a file or folder that cannot be written, is passed over in silence.
void CompactarAlSalir();

// Tools menu: compacts ("") or repairs ("R") the database, closing and reopening the connection,
// and tells the outcome. A database file with a second hard link is refused before the connection
// closes, so the session keeps it; when the reopening after a failure fails as well, that is told
// and the program goes on without an open database. A database file no longer at its name is
// told in one box that names it, and the program goes on without an open database.
void CompactarBBDD(const QString& strModo);

// Tools menu: writes a compacted backup to gstrRutaCopiaBBDD (asking before replacing one), makes
// the live database the compacted copy as well and moves the backup to its storage name. Success is
// told only once the backup is there and opens; anything else is told as a failure, a backup path
// that leads to the database itself, or to its storage name, included; those, and a database file
// with a second hard link, are refused before the connection closes; a database file no longer at
// its name is told as the compaction tells it. The backup is never more open to others than the
// database file. It takes the place of an older one by a rename, so other names of the older one
// (a hard link kept in another folder) keep it whole.
void CopiaSeguridadBBDD();

// Moves the backup to its storage name, over an older backup there. Failures other than a file in
// use are shown; the backup then keeps its configured name.
void RenombrarCopiaSeguridad();
