#pragma once

#include <QVariant>

#include <optional>

// Stored ids (IdOrdenante, IdBeneficiario, IdRemesa…) as they come from a grid, a box or a
// caller: parsed as an integer before they reach a statement, so that a value that is not a
// number is "no such row" and never an SQL error.

// The id a value names: a whole number (an integer, a double without fraction, or a text of
// decimal digits with blanks around it); nothing for Null, "" or anything else.
std::optional<qlonglong> IdFila(const QVariant& valor);

// The id to bind: the integer IdFila gives, or NULL, which no row matches.
QVariant IdFilaParam(const QVariant& valor);
