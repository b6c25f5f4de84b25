#pragma once

#include "core/SpreadModel.h"
#include "core/ui/ControlesFwd.h"
#include "platform/AppError.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// The batch tree and the list grids of batches and orders as the windows show them. The columns
// are those the batch and order rules fill; headers are text codes ("0042") for the translator.

// Where a tree node keeps its key ("R", "R17") and its picture number (11 root, 10 batch).
inline constexpr int kRolClaveNodo = Qt::UserRole + 1;
inline constexpr int kRolImagenNodo = Qt::UserRole + 2;

// The batch grid: history picture, description, issue date, sum, count (hidden), IdRemesa (hidden).
QList<SpreadColumn> ColumnasRejillaRemesas();
// The order grid: state picture, beneficiary, amount, currency, product, IdOrden (hidden).
QList<SpreadColumn> ColumnasRejillaOrdenes();
// The batch pick list: kind ("CHEQUES"/"TRANSFERENCIAS"), description, IdRemesa (hidden).
QList<SpreadColumn> ColumnasListaRemesas();

// Empties the tree and builds the root and one node per batch, neither expanded nor selected.
// Raises the error of CRemesasCtrl::LoadArbolRemesas; the nodes built before it stay.
void LlenarArbolRemesas(QTreeWidget* tvw, const QHash<int, QIcon>& imagenes);
// The node with that key; null when the tree has none.
QTreeWidgetItem* NodoDeClave(QTreeWidget* tvw, const QString& strClave);

// Fill a grid's model in one pass, as a load's fill; the row it is on is the load's choice. The
// batch grid gives 0 or raises; the order grid gives 0 or the error number, with the error in
// `fallo` when given, and never raises (the rows read before a failure stay).
qint32 CargarRejillaRemesas(SpreadGrid* spr);
qint32 CargarRejillaOrdenes(SpreadGrid* spr, qint32 IdRemesa, const QString& strTipo,
                            std::optional<AppError>* fallo = nullptr);
// Fills and locks a batch pick list; nothing selected. Raises as CRemesasCtrl does.
void CargarListaRemesas(SpreadGrid* spr);
