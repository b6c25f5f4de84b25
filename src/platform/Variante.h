#pragma once

#include <QVariant>

// QVariant's isNull() and typeId() are calls into QtCore; the imports ask them of every field of
// every document they store, so these read the same answers inline.
namespace variante {

// The type id of the value; QMetaType::UnknownType for an empty one.
inline int tipo(const QVariant& v)
{
    return v.data_ptr().typeId();
}

// Whether the value is Null: empty, or made Null. (The program keeps no pointers in its values,
// the one other kind QVariant::isNull() counts as Null.)
inline bool nulo(const QVariant& v)
{
    return v.data_ptr().is_null || v.data_ptr().typeInterface() == nullptr;
}

} // namespace variante
