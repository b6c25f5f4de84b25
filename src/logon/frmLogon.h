#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

#include <functional>

// The logon window, the program's first. Its load runs the start-up sequence (configuration,
// database file, connection, catalogue files, user list, texts); then a user logs on: an
// administrator reaches user management only, any other active user the main window, which
// replaces this one. It owns the first idle timer and the exits that close the connection and
// compact the database.
//
// There is one window program-wide: Cargar() creates and loads it, Descargar() unloads and
// releases it, so the next Cargar() builds a new one and runs the start-up sequence again.
class frmLogon : public QDialog
{
    Q_OBJECT

public:
    // Shows user management for the administrator who logged on, modally over `parent`, and
    // returns when it closes.
    using AbrirUsuarios = std::function<void(QWidget* parent, qint32 idAdministrador)>;
    // The main window, which a user's logon shows and the idle close-down unloads. The program
    // installs it (frmQMR::InstalarEnLogon); with none installed a logon only closes this window.
    struct VentanaPrincipal
    {
        std::function<void()> mostrar;
        std::function<void()> descargar;
    };

    explicit frmLogon(QWidget* parent = nullptr);

    // The loaded window, or null.
    static frmLogon* instancia();
    // The loaded window; when there is none, a new one whose load has run. A failed start-up
    // sequence sets gblnErrorInicio and leaves that window hidden. Null when the idle close-down
    // ended the program during the start-up sequence (gblnErrorInicio is then set too).
    static frmLogon* Cargar();
    // Cargar(), then shows the window unless its start-up sequence failed.
    static frmLogon* Mostrar();
    // Unloads the window as the program does (no question, no compaction) and releases it.
    // Harmless when none is loaded.
    static void Descargar();

    // How user management is opened: abrirUsuariosPorDefecto() unless replaced (tests). An empty
    // one leaves the logon window as it was after an administrator's logon.
    static void setAbrirUsuarios(AbrirUsuarios abrir);
    // Opens frmUsuarios modally and, when it was closed with its Close button, fills the user
    // list of the logon window again.
    static AbrirUsuarios abrirUsuariosPorDefecto();
    static void setVentanaPrincipal(VentanaPrincipal ventana);
    // What runs once the start-up sequence has opened the database, before anything reads it:
    // the program installs the settling of send files a killed program left pending
    // (frmQMR::InstalarEnLogon). It tells the user itself and never stops the start-up.
    static void setAlAbrirBase(std::function<void()> alAbrir);

    // The help topic that F1 opens: 1200 at program start, 8000 after a change of user.
    int HelpContextID() const { return m_helpContextId; }
    void setHelpContextID(int topic) { m_helpContextId = topic; }
    // The program's help file, set by the start-up sequence.
    QString strHelpFile() const { return m_strHelpFile; }

    // Refills the user list with every user's code, sorted, the first selected. Errors are
    // swallowed: the list stays as the error left it.
    void CargarUsuarios();

    // The start-up import found a catalogue file missing while its table was empty: the next
    // activation offers the download page, once.
    void MarcarFaltanFicheros() { mblnFaltanFicheros = true; }

public Q_SLOTS:
    // One tick of TmrInactividad (the idle watch of this window).
    void TmrInactividad_Timer();
    void reject() override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdImportar_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool Form_Load();
    bool blnInicializar();
    bool blnExisteBBDD();
    void Form_Activate();
    void SeleccionarUsuario(const QString& strCodigo);
    bool blnPedirPasswordNueva(qint32 idUsuario);
    void GuardarUltimoUsuario(const QString& strCodigo);
    void DescargarFormularios();
    void ImportarFicherosInicio();
    void ImportarUsuarios();
    void CierreInactividad();
    void HabilitarBotones(bool blnHabilitar);

    QFrame* m_fraInicial;
    QComboBox* m_cboUsuario;
    QLineEdit* m_txtPassword;
    QFrame* m_fraBotones;
    QPushButton* m_cmdAceptar;
    QFrame* m_fraImportar;
    QPushButton* m_cmdImportar;
    QTimer* m_TmrInactividad;

    bool mblnFaltanFicheros = false;
    bool m_descargando = false;
    int m_helpContextId = 1200;
    QString m_strHelpFile;
};
