#pragma once

#include "core/Busqueda.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

// The pick list of the reference catalogues. The caller sets ibusqueda (1 countries, 2 the bank's
// offices, 5 banks), runs exec() and reads strValorSel: the trimmed key of the accepted row
// (PaisSwf, ClaveOficina or the bank's Codigo), or "" when the user left without accepting.
// Every showing loads the list anew; a failure of the catalogue query is raised by exec() before
// the dialog shows. The list can be sorted by a header click and searched for a text.
class FrmBusquedas : public QDialog
{
    Q_OBJECT

public:
    explicit FrmBusquedas(QWidget* parent = nullptr);

    qint16 ibusqueda = 0;
    QString strValorSel;

    // The load, then the modal showing.
    int exec() override;
    // The load: empties strValorSel, resets the search position to row 1, column 1, sets the
    // caption, the columns and the rows of the kind asked for. exec() runs it.
    void Cargar();

    void CargarPaises();
    void CargarOficinasHV();
    void CargarBancos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void CmdBuscar_Click();
    void sprBusqueda_HeaderClick(int col);
    void sprBusqueda_CellClick(int col, int row);

private:
    bool teclaVentana(QKeyEvent* event);
    void buscar(const QString& texto);

    SpreadGrid* m_sprBusqueda;
    QLineEdit* m_txtBuscar;
    QPushButton* m_CmdBuscar;
    QPushButton* m_cmdAceptar;
    QPushButton* m_cmdCancelar;
};

// The lookup hook of the windows: shows the lookup dialog of the kind modally over
// parent and gives the chosen code, or "" when nothing was chosen or the dialog was closed.
QString strElegirEnBusquedas(QWidget* parent, TipoBusqueda tipo);
