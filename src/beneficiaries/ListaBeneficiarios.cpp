/*
 * Fills the beneficiaries grid from the controller's rows and sets the search controls to match.
 * The rows are gathered first, then loaded and optionally sorted in one grid load, and the row
 * count left decides whether searching is offered.
 */
#include "beneficiaries/ListaBeneficiarios.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"

#include <QLineEdit>
#include <QPushButton>

#include <vector>

void CargarListaBeneficiarios(SpreadGrid* lista, QLineEdit* txtBuscar, QPushButton* cmdBuscar, bool blnOrdenar)
{
    // Built in full before the grid is touched, so a failed read changes nothing on screen.
    std::vector<SpreadRow> filas;
    for (const FilaBeneficiario& fila : CBeneficiariosCtrl().GetBeneficiarios(false))
        filas.push_back({fila.IdBeneficiario, {fila.CifBeneficiario, fila.Nombre, fila.Plaza, fila.IdBeneficiario}});
    lista->load(
        [lista, &filas, blnOrdenar] {
            // The move empties filas, so this step can fill the model once per call; sorting has
            // to follow it.
            lista->spreadModel()->setRows(std::move(filas));
            if (blnOrdenar)
                OrdenarSpread(lista, 1, true);
        },
        SpreadGrid::LoadChoice::NoRow);
    txtBuscar->setText(QString());
    const bool blnConFilas = lista->maxRows() > 0;
    txtBuscar->setEnabled(blnConFilas);
    cmdBuscar->setEnabled(blnConFilas);
}
