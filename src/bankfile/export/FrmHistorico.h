#pragma once

#include "core/ui/ControlesFwd.h"
#include "core/ui/SpreadGrid.h"

#include <QDialog>

// "Relación de Históricos": the send files generated for one batch, all of them or those of a
// range of days; entries can be removed from the batch's history and a file opened in the
// payment viewer.
class FrmHistorico : public QDialog
{
    Q_OBJECT

public:
    // The columns of sprHistorico.
    enum Columna { ColArchivo = 1, ColFecha, ColIdHistorico };

    // lngremesa: the batch whose history is listed (0: none, an empty list).
    explicit FrmHistorico(qint32 lngremesa, QWidget* parent = nullptr);

    qint32 lngremesa() const { return m_lngremesa; }

private:
    void Form_Load();
    // The entries again, with the one the load says current; false after a failure, told.
    bool blnCargaHistorico(SpreadGrid::LoadChoice eleccion);
    bool blnValidaFechas();
    void OptCriterio_Click();
    void dtpFecha_Change(bool blnInicio);
    void cmdActualizar_Click();
    void CmdEliminar_Click();
    void AbrirFichero(int intFila);
    bool sprHistorico_KeyPress(int intTecla);

    qint32 m_lngremesa;
    SpreadGrid* m_sprHistorico;
    QRadioButton* m_OptTodos;
    QRadioButton* m_OptEntre;
    QDateEdit* m_dtpFechaIni;
    QDateEdit* m_dtpFechaFin;
    QPushButton* m_CmdAceptar;
    QPushButton* m_CmdEliminar;
    bool m_blnCorrigiendo = false;
};

// Shows the send history of the batch modally over the parent (a double click on a batch with
// history in the main window's batch grid).
void AbrirHistorico(QWidget* parent, qint32 lngremesa);

// The main window's history command: the history of the first selected row of its batch grid
// (the batch id in column 6), or of no batch (0) when no row is selected.
void AbrirHistoricoRemesas(QWidget* parent, const SpreadGrid* sprRemesas);
