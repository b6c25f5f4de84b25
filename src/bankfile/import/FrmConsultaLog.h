#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

#include <functional>

class AppError;

// The import log window "Consulta Log Importaciones": the user picks a day and a run of that
// day, reads the run's incident lines, deletes the run or prints it.
//
// intOrdenLog, set by the import window before showing it, preselects today's run of that
// number when the window is shown and again when a print returns to it; a run or day the lists
// do not hold leaves both lists unselected.
class FrmConsultaLog : public QDialog
{
    Q_OBJECT

public:
    // Prints the log of one run: the day as the list shows it and the run number. Raises AppError
    // on failure. The program's prints through the reports (CInformes); tests install their own.
    using Impresion = std::function<void(const QString& strFecha, qint16 intOrden)>;
    static void setImpresion(Impresion impresion);

    explicit FrmConsultaLog(QWidget* parent = nullptr);

    qint16 intOrdenLog() const { return m_intOrdenLog; }
    void setIntOrdenLog(qint16 intOrdenLog) { m_intOrdenLog = intOrdenLog; }

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void cboFecha_Click();
    void cboOrden_Click();
    void CmdEliminar_Click();
    void cmdImprimir_Click();

private:
    void CargarFechas();
    void Preseleccionar();
    void VaciarLineas();
    void Avisar(int intTexto, const AppError& error);

    QComboBox* m_cboFecha;
    QComboBox* m_cboOrden;
    QPushButton* m_CmdEliminar;
    QPushButton* m_cmdImprimir;
    QPushButton* m_CmdSalir;
    SpreadGrid* m_sprImporLog;
    qint16 m_intOrdenLog = 0;
};
