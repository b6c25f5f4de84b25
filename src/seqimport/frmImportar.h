#pragma once

#include "core/FiltroCaracteres.h"
#include "core/ui/ControlesFwd.h"
#include "seqimport/RegistroSecuencial.h"
#include "seqimport/SinkImportSecuencial.h"

#include <QDialog>
#include <QMap>

#include <functional>

class VentanaPrincipal;

// The question about a batch whose description exists already, asked by the window during a run:
// "1" overwrite, "2" add the orders, "3" create another; "" when closed without an answer. The
// bank-file import's dialog is connected here by whoever links both.
using ElectorRemesa = std::function<QString(QWidget* parent, const RemesaExistente& remesa)>;
void setElectorRemesa(ElectorRemesa elector);

// The sequential import window: the data file, the template and the batch name; a run of the
// engine with its progress, incidences and counters. The engine writes into the window through
// its sink interface.
//
// While a run goes on, the inputs, the "..." buttons, Importar, Salir and the close box are
// refused; Cancelar asks the engine to stop after the line it reads. Salir and the close box
// rebuild the main window's batch tree before the window closes; Esc closes it without, and only
// while the window itself holds the focus: Esc in a box or on a button closes nothing.
class frmImportar : public QDialog, public SinkImportSecuencial
{
    Q_OBJECT

public:
    // fabrica makes the records of each run (the database's when none is given).
    explicit frmImportar(VentanaPrincipal* ventana, FabricaRegistros fabrica = {}, QWidget* parent = nullptr);
    ~frmImportar() override;

    // Checks the data file and the batch box again and runs the engine on the template.
    void ComenzarImportacion(const QString& strPlantilla);
    bool blnImportando() const { return m_blnImportando; }

    // The sink of the engine.
    void AnadirIncidencia(const QString& texto) override;
    QString FiltrarCaracteres(const QString& texto) override;
    void Refrescar() override;
    void Avisar(const QString& texto, int estilo, const QString& titulo) override;
    QString TextoRemesa() override;
    void Progreso(int valor) override;
    QString Incidencias() override;
    void MostrarContadores(const ContadoresSecuencial& contadores) override;
    QString ElegirRemesaExistente(const RemesaExistente& remesa) override;
    int Preguntar(const QString& texto, int estilo, const QString& titulo) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdSalir_Click();
    void CmdBuscarFichero_Click();
    void cmdElegirPlantilla_Click();
    void ReglaImportar();
    void CambioEntrada();

private:
    void ponerEnMarcha(bool blnImportando);

    VentanaPrincipal* m_ventana;
    FabricaRegistros m_fabrica;
    FiltroCaracteres m_filtro;

    QGroupBox* m_LblRemesas;
    QLineEdit* m_TxtFichero;
    QPushButton* m_CmdBuscarFichero;
    QLineEdit* m_txtPlantilla;
    QPushButton* m_cmdElegirPlantilla;
    QLineEdit* m_txtRemesa;
    QPlainTextEdit* m_txtIncidencias;
    QProgressBar* m_prbProgreso;
    QPushButton* m_cmdCancelar;
    QPushButton* m_cmdAceptar;
    QPushButton* m_CmdSalir;
    QGroupBox* m_fraInforme;
    QMap<QString, QLabel*> m_contadores;
    QComboBox* m_cboCaracteres;
    QLabel* m_lblConversion;
    QLabel* m_lblInvalidos;

    QString m_strIncidencias;
    bool m_crPendiente = false;
    bool m_blnImportando = false;
    bool m_blnSalir = false;
};

// The main window's command: shows the window modally, then selects again the batch that was
// selected and reloads the grids.
void AbrirImportacionSecuencial(VentanaPrincipal& ventana);
