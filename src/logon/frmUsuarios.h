#pragma once

#include "core/ui/ControlesFwd.h"
#include "core/ui/SpreadGrid.h"

#include <QDialog>
#include <QPixmap>

class AppError;

// User management: the users in a grid, a search over it, and adding, deleting, changing and
// (double-click on the picture) switching users between active and inactive. The last
// administrator cannot be deleted, and no administrator is switched off here.
//
// Shown modally: exec() gives Accepted when the window was closed with its Close button (the
// caller then reloads its list of users) and Rejected for Esc or the close box.
class frmUsuarios : public QDialog
{
    Q_OBJECT

public:
    explicit frmUsuarios(QWidget* parent = nullptr);

    // The administrator who logged on; set by the logon window, not read here.
    qint32 mlngIdAdministrador = 0;

    // The pictures of the grid's first column: 1 inactive user (red lamp), 2 active (green lamp).
    const QPixmap& imagen(int intIndice) const;

private Q_SLOTS:
    void cmdAlta_Click();
    void cmdBaja_Click();
    void cmdModificar_Click();
    void cmdCancelar_Click();
    void CmdBuscar_Click();
    void sprUsuarios_Click(int intCol, int intRow);
    void sprUsuarios_DblClick(int intCol, int intRow);

private:
    void RefrescarLista();
    // The users again, in the store's order, or sorted by code when blnOrdenar (its header marked);
    // `eleccion` says who is current in the new list.
    void rellenarLista(SpreadGrid::LoadChoice eleccion, bool blnOrdenar);
    void habilitarBusqueda();
    // Delete and Modify act on the highlighted user, and only with one.
    void usuarioActual(const QVariant& id);
    // The highlighted user; 0 when there is none.
    qint32 idSeleccionado() const;
    // F3 and Enter in the search box.
    void buscarConTecla();
    void despuesDeBuscar();
    bool Form_KeyDown(QKeyEvent* event);
    // Opens the edit window for a new user (0) or the given one; the grid is filled again after.
    void abrirMantenimiento(qint32 lngUsuario, bool blnAlta);

    SpreadGrid* m_sprUsuarios;
    QLineEdit* m_txtBuscar;
    QPushButton* m_CmdBuscar;
    QPushButton* m_cmdAlta;
    QPushButton* m_cmdBaja;
    QPushButton* m_cmdModificar;
    QPushButton* m_cmdCancelar;
    QPixmap m_ilsImagenes[2];
};
