#pragma once

#include "bankfile/export/ExportacionSink.h"
#include "bankfile/export/RemesasExportacion.h"
#include "core/Busqueda.h"
#include "core/FiltroCaracteres.h"
#include "core/ui/ControlesFwd.h"
#include "payers/FormularioExportacionOrdenante.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class AppError;

// "Generar ficheros de envío": the user picks batches, the payer account to charge, the
// processing date, the charge detail and, for cheques, the bank office that collects them; the
// generation checks all of it, asks before it writes a batch that is in a send file already
// (default No), remembers the account (registry value "Ordenante"), writes the send file with its
// history copy (CExportImport) and offers to send it now.
//
// Three states: browsing; picking a payer (the picker panel over the whole window); generating
// (Cancel shown, Generate, Exit and the payer button disabled; the window cannot be closed).
class FrmExportacion : public QDialog, public FormularioExportacionOrdenante
{
    Q_OBJECT

public:
    // The columns of SprRemesas, sprOrdenantes and sprCuenta.
    enum ColRemesa { ColTipo = 1, ColDescripcion, ColIdRemesa };

    explicit FrmExportacion(QWidget* parent = nullptr);
    ~FrmExportacion() override;

    // The lookup of the bank's offices and the payer maintenance window, replaceable by tests.
    static void setBuscador(AbrirBusqueda buscador);
    static void setMantenimientoOrdenantes(std::function<void(QWidget*)> abrir);

    // Shows the office frame while a cheque batch is among the selected ones, and moves the frames
    // below it; hiding it clears the office.
    void ComprobarSeleccion();

    // "1" when the last send dialog chose to send now; "0" once the page was opened.
    QString strEleccion = QStringLiteral("0");

    // The payer kept for the generation: its tax identifier and name.
    const QString& IdOrdenante() const { return m_strIdOrdenante; }

    // FormularioExportacionOrdenante
    void setTexto(Caja caja, const QString& texto) override;
    void setIdOrdenante(const QString& strIdOrdenante) override;

public Q_SLOTS:
    // Ignored while a file is being generated: Cancel is the way out then.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Sink;

    void Form_Load();
    void CargaSprRemesas();
    void SprRemesas_Click(int col, int row);
    void SprRemesas_HeaderClick(int col);
    void CmdBuscar_Click(bool blnRecortar);
    void CmdBuscarFichero_Click();
    void chkOficina_Click();
    void cmdSelOficina_Click();
    void CmdSelOrdenante_Click();
    // The accounts of the payer the user is on (none for an invalid id).
    void sprOrdenantes_Click(const QVariant& idOrdenante);
    void cmdxAceptarEleccion_Click();
    void cmdxCancelarEleccion_Click();
    void CommandButtonX1_Click();
    void CmdGenera_Click();
    void Generar();
    // The one message of a generation ended by an error: none of its send file was made.
    void MostrarFalloGeneracion(const AppError& fallo);
    void cmdCancelar_Click();
    bool Form_KeyDown(QKeyEvent* event);
    void HabilitarGenera();
    void EstadoGenerando(bool blnGenerando);
    void colocarMarcos(bool blnOficina);

    std::unique_ptr<Sink> m_sink;
    FiltroCaracteres m_filtro;
    bool m_blnFiltro = false;
    bool m_blnGenerando = false;
    bool mblnCambiarNb = false;
    QString m_strIdOrdenante;
    QString m_strNbOrdenante;
    // The listed batches and their send history, read in one snapshot at load and updated by
    // each generation: a batch sent before is written again only after a question, and one sent
    // since by another program is refused.
    RemesasExportacion m_remesas;

    QLineEdit* m_TxtRutaExport;
    QLineEdit* m_TxtRutaHist;
    SpreadGrid* m_SprRemesas;
    QLineEdit* m_txtBuscar;
    QPushButton* m_CmdBuscar;
    QLineEdit* m_TxtOrdenes;
    QGroupBox* m_FraCargo;
    QRadioButton* m_OptDetalleCargo0;
    QRadioButton* m_OptDetalleCargo1;
    QLabel* m_lblDetCargo;
    QGroupBox* m_fraoficinaHv;
    QCheckBox* m_chkOficina;
    QLineEdit* m_txtOficinaHv;
    QPushButton* m_cmdSelOficina;
    QGroupBox* m_frmFechaProc;
    QDateEdit* m_dtpFecha;
    QGroupBox* m_fraCuenta;
    QPushButton* m_CmdSelOrdenante;
    QLineEdit* m_txtOrdenante;
    QLineEdit* m_txtIban;
    QLineEdit* m_txtEntidad;
    QLineEdit* m_txtOficina;
    QLineEdit* m_txtDC;
    QLineEdit* m_txtCuenta;
    QPlainTextEdit* m_txtIncidencias;
    QProgressBar* m_ProgressBar1;
    QPushButton* m_cmdCancelar;
    QPushButton* m_CmdGenera;
    QPushButton* m_CmdSalir;
    QWidget* m_SSTabOrdenantes;
    SpreadGrid* m_sprOrdenantes;
    SpreadGrid* m_sprCuenta;
};

// Shows the export window modally over the parent (the main window's send-file command, which
// refuses first while the character filter is not loaded). A failure while the window loads is
// shown titled with the parent's caption.
void AbrirExportacion(QWidget* parent);
