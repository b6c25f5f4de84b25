#pragma once

#include <QString>

// Passwords of the users.
//
// The transform is a fixed substitution of characters that is its own inverse: passwords were
// stored transformed, and a database from before may still hold such values. Today's stored
// form is an Argon2id hash string of the password as typed (strHashPassword); Null or "" in the
// users table means no password.

// The transformed text: every character of the mapped set (digits, unaccented letters of both
// cases, some punctuation and a few characters above 127 onto which some of those go) becomes
// its pair; any other character stays. Applying it twice gives the text back; the blank and "|"
// are never produced nor changed.
QString strTransformaPassword(const QString& strPassword);
// The same transform with every failure ignored (a failure gives "").
QString strTransformaPasswordSeguro(const QString& strPassword) noexcept;

// The text that is hashed and compared for a password given transformed (as the user window and
// the logon hand it over): the typed text as the store has always kept it, trimmed, "|" as "/".
QString strPasswordComparable(const QString& strTransformada);

// An Argon2id hash string of the password (libsodium, interactive limits). Raises AppError when
// the hash cannot be computed (out of memory).
QString strHashPassword(const QString& strPassword);
// Whether a stored value is a hash string rather than a password stored as a word.
bool blnEsHashPassword(const QString& strGuardada);
// Whether the password matches the hash string; false for anything that is no hash.
bool blnVerificaHashPassword(const QString& strHash, const QString& strPassword);
