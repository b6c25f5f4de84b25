#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>
#include <vector>

// A payer, or a payer account, as the window and the imports hand it to the payer store: a keyed
// collection of items. Keys compare without regard to case ("strIdOrdenante", "strNombre", …);
// an item is a text or Null (an invalid QVariant); items keep the order they were added in.
// The same collection often travels on: the window and the imports add the account items to
// their payer record and pass it as the account record.
class RegistroOrdenante
{
public:
    // Which payer statement the store runs. The short form is the users-file import's: exactly
    // strIdOrdenante, strNombre, strTipoPersona and strSufijo. The full form holds the ten payer
    // items (strIdOrdenante, strTipoPersona, strNombre, strPlaza, strNumero, strLocalidad,
    // strNombreRepresentante, strDomicilioRepresentante, intImportada, strSufijo) and may carry
    // further items (the account ones) that the payer writer does not read.
    enum class Forma { Corta, Completa };

    RegistroOrdenante() = default;
    RegistroOrdenante(std::initializer_list<std::pair<QString, QVariant>> items);

    // Adds an item at the end. A key already present raises AppError 457 and changes nothing.
    void add(const QString& key, const QVariant& value);
    // Removes an item. A missing key raises AppError 5.
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // The item of that key. A missing key raises AppError 5, so a record that lacks an item the
    // reader needs is an error, never an empty value.
    QVariant item(const QString& key) const;
    // The item as text; Null gives "".
    QString text(const QString& key) const;
    int count() const { return static_cast<int>(m_items.size()); }
    QStringList keys() const;

    // The form of the record as a payer. Any other shape (a count other than 4 or 6 and more, or
    // a short or full record that lacks one of its items) raises AppError 5: the store has no
    // statement for it.
    Forma formaOrdenante() const;

private:
    std::vector<std::pair<QString, QVariant>>::const_iterator find(const QString& key) const;

    std::vector<std::pair<QString, QVariant>> m_items;
};

using OrdenanteRecord = RegistroOrdenante;
using CuentaOrdenanteRecord = RegistroOrdenante;

// Error numbers of keyed collections.
namespace ErrorRegistro {
constexpr long ArgumentoNoValido = 5;   // a missing item, a record of no known form
constexpr long ClaveRepetida = 457;     // an item added twice under the same key
}
