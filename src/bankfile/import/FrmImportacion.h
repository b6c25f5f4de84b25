#pragma once

#include "bankfile/import/SinkImportacionBanco.h"
#include "core/FiltroCaracteres.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CajaIncidenciasLimitada;

// The import window "Importar AEB": the user picks a bank send file, names the batches it
// becomes, may look at it in the payment viewer, imports it as orders ("Global") or as
// beneficiaries only ("Beneficiarios"), follows the run in the incidence box, may cancel it, reads
// the counters and opens the import log on the run just made. The main window sets the mode
// before showing it. It also holds the character filter that the imports apply.
//
// The incidence box shows the run's lines as they come; the incidence file beside the imported
// file gets them all.
//
// While a run goes on the inputs are disabled and the window cannot be closed; Cancel stops the
// run, which then ends as a cancelled run does. Salir and the close box reload the main window's
// batch tree; Esc closes without reloading it.
class FrmImportacion : public QDialog, public SinkImportacionBanco
{
    Q_OBJECT

public:
    enum Modo { Global = 0, Beneficiarios = 1 };

    // Shows the file in the payment viewer over the window: the trimmed path, the path as typed
    // (for the viewer's path box) and whether to show the beneficiaries only. A file the viewer
    // cannot find raises AppError 52. The payment viewer installs it; without one, Preview does
    // nothing.
    using AbridorVisor = std::function<void(QWidget* parent, const QString& strRuta, const QString& strRutaTecleada,
                                            bool blnSoloBeneficiarios)>;
    static void setAbridorVisor(AbridorVisor abridor);

    // The incidence box keeps at most the last 100,000 lines of a run under a first line that
    // names the incidence file, which holds them all. Test seam:
    // another number of lines.
    static void setMaximoLineasIncidencias(int lineas);

    explicit FrmImportacion(QWidget* parent = nullptr);
    ~FrmImportacion() override;

    // The mode, as the hidden option buttons optImportacion_0 / optImportacion_1 hold it.
    void setModo(Modo modo);
    Modo modo() const;
    int HelpContextID() const { return m_intHelpContext; }

    // The run number of the import log under which the last run logged its lines; 0 when none.
    qint16 intOrdenLog() const { return m_intOrdenLog; }
    bool blnEnCurso() const { return m_blnEnCurso; }
    const FiltroCaracteres& filtro() const { return m_filtro; }

    // What the engine tells the window.
    void AnadirIncidencia(const QString& texto) override;
    QString FiltrarCaracteres(const QString& texto) override;
    // Lets the window repaint and handle Cancel while a run goes on.
    void Refrescar() override;
    void Avisar(const QString& texto, int estilo, const QString& titulo) override;
    void EstablecerIncidencias(const QString& texto) override;
    void Progreso(int valor) override;
    void OrdenLog(qint16 intOrdenLog) override;
    QString TextoRemesa() override;
    QString ElegirRemesaExistente(const RemesaExistente& remesa) override;
    void MostrarContadores(const ContadoresImportacion& contadores) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void InicializarResultados();
    void CmdBuscarFichero_Click();
    void cmdPreview_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdLog_Click();
    void CmdSalir_Click();

private:
    void CambiarModo();
    void Ejecutar(const QString& strRuta);
    void PrepararEjecucion();
    // The counters and the progress bar at zero.
    void VaciarResultados();
    void RestaurarEjecucion();
    bool TeclaPulsada(QKeyEvent* event);
    void RecargarArbol();

    QLineEdit* m_TxtFichero;
    QPushButton* m_CmdBuscarFichero;
    QGroupBox* m_FraRemesa;
    QLineEdit* m_txtRemesa;
    QGroupBox* m_FraImportacion;
    QRadioButton* m_optImportacion[2];
    QPlainTextEdit* m_txtIncidencias;
    QProgressBar* m_prbProgreso;
    QPushButton* m_cmdPreview;
    QPushButton* m_cmdAceptar;
    QPushButton* m_cmdLog;
    QPushButton* m_cmdCancelar;
    QPushButton* m_CmdSalir;
    QList<QWidget*> m_filasOrdenes;  // the rows "Empresas" and "Documentos", hidden for beneficiaries
    QLabel* m_LblOrdenanteImp;
    QLabel* m_LblOrdenanteRepetido;
    QLabel* m_LblOrdenanteError;
    QLabel* m_LblBeneficiariosImp;
    QLabel* m_LblBeneficiariosRepetidos;
    QLabel* m_LblBeneficiariosErroneos;
    QLabel* m_LblOrdenesImp;
    QLabel* m_LblOrdenesRepe;
    QLabel* m_LblOrdenesErroneas;

    FiltroCaracteres m_filtro;
    qint16 m_intOrdenLog = 0;
    int m_intHelpContext = 5000;
    bool m_blnEnCurso = false;
    std::unique_ptr<CajaIncidenciasLimitada> m_cajaIncidencias;
    // The box's first line once it drops lines: it names the run's incidence file.
    QString m_strAvisoIncidencias;
    bool m_blnCierrePorTecla = false;
    // The batch name as typed when the run started.
    QString m_strRemesaEjecucion;
};

// Opens the import window modally over the main window in the mode given.
void AbrirImportacion(QWidget* parent, FrmImportacion::Modo modo);
// Opens the import log window modally.
void AbrirConsultaLog(QWidget* parent);
