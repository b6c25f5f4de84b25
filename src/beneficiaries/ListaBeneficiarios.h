#pragma once

class QLineEdit;
class QPushButton;
class SpreadGrid;

// The beneficiaries list of the beneficiary window and of the order editor's chooser, read again
// from the store in its order (key, name, town and id in columns 1 to 4; a row's id is the
// beneficiary's), sorted by key when `blnOrdenar` (that header marked, the order memory started
// again), with no row current: the window chooses the beneficiary it shows. The search box is
// emptied and, with its button, offered while the list has rows. Raises the store's error with the
// list, the box and the button as they were.
void CargarListaBeneficiarios(SpreadGrid* lista, QLineEdit* txtBuscar, QPushButton* cmdBuscar, bool blnOrdenar);
