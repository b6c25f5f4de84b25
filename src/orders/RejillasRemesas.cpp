/*
 * Defines the columns of the batch and order grids and fills those grids and the batch tree. The
 * grid fills create a controller for the one call and pass it the grid's own model, so the rows go
 * straight from the controller into the grid. The tree is built here instead: the controller
 * returns a flat list of nodes, which becomes one root with children, each keeping its key and
 * picture number in item data. NodoDeClave later finds a node by that stored key.
 */
#include "orders/RejillasRemesas.h"

#include "core/ui/SpreadGrid.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QList<SpreadColumn> ColumnasRejillaRemesas()
{
    return {
        {QString(), SpreadCellType::Picture},
        {QStringLiteral("0042")},
        {QStringLiteral("0600"), SpreadCellType::Date},
        {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true},
        {QString(), SpreadCellType::Text, true},
        {QStringLiteral("0030"), SpreadCellType::Text, true},
    };
}

QList<SpreadColumn> ColumnasRejillaOrdenes()
{
    return {
        {QString(), SpreadCellType::Picture},
        {QStringLiteral("0016")},
        {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true},
        {QStringLiteral("Divisa")},
        {QStringLiteral("Operación")},
        {QString(), SpreadCellType::Text, true},
    };
}

QList<SpreadColumn> ColumnasListaRemesas()
{
    return {
        {QStringLiteral("Tipo")},
        {QStringLiteral("0042")},
        {QString(), SpreadCellType::Text, true},
    };
}

void LlenarArbolRemesas(QTreeWidget* tvw, const QHash<int, QIcon>& imagenes)
{
    // The tree is emptied before the read, so an error raised by LoadArbolRemesas leaves it empty.
    tvw->clear();
    const std::vector<NodoArbolRemesa> nodos = CRemesasCtrl().LoadArbolRemesas();
    QTreeWidgetItem* raiz = nullptr;
    QList<QTreeWidgetItem*> hijos;
    hijos.reserve(static_cast<qsizetype>(nodos.size()));
    for (const NodoArbolRemesa& nodo : nodos) {
        auto* item = new QTreeWidgetItem(QStringList{nodo.texto});
        item->setData(0, kRolClaveNodo, nodo.clave);
        item->setData(0, kRolImagenNodo, nodo.imagen);
        item->setIcon(0, imagenes.value(nodo.imagen));
        // Position decides the level: the first node returned becomes the root and each later one
        // its child.
        if (!raiz)
            raiz = item;
        else
            hijos.append(item);
    }
    tvw->addTopLevelItem(raiz);
    raiz->addChildren(hijos);
}

QTreeWidgetItem* NodoDeClave(QTreeWidget* tvw, const QString& strClave)
{
    for (QTreeWidgetItemIterator it(tvw); *it; ++it) {
        // The comparison is exact, case included: "r17" does not find "R17".
        if ((*it)->data(0, kRolClaveNodo).toString() == strClave)
            return *it;
    }
    return nullptr;
}

qint32 CargarRejillaRemesas(SpreadGrid* spr)
{
    return CRemesasCtrl().LoadSprRemesas(*spr->spreadModel());
}

qint32 CargarRejillaOrdenes(SpreadGrid* spr, qint32 IdRemesa, const QString& strTipo, std::optional<AppError>* fallo)
{
    return COrdenesCtrl().LoadSprOrdenes(*spr->spreadModel(), IdRemesa, strTipo, fallo);
}

void CargarListaRemesas(SpreadGrid* spr)
{
    CRemesasCtrl().LoadSpreadRemesasOrdenesInf(*spr->spreadModel());
}
