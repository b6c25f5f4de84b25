#pragma once

#include "core/ImportacionSink.h"
#include "core/FiltroCaracteres.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QPointer>

// The window that accompanies every catalogue import: it says which import runs, collects the
// incidence lines of the imports and stays on screen afterwards until the user has read them.
// It also holds the character filter for bank texts that the imports apply: loading the window
// loads the filter and sets gblnFiltroCaracteres, which the send-file export checks.
//
// One window serves the whole program: instancia() loads it when there is none, and closing it
// (Aceptar, Esc, the close box) or Descargar() unloads it, so the next use starts afresh.
//
// Callers follow one protocol: set Label1, append the caption and two line breaks, show it
// without modality and let it paint once; run the import (which appends its lines); append a
// line break, the closing line and two line breaks; show fraImpFinalizada and hide the window;
// finally MostrarModal() so the user reads the log.
class frmImportando : public QDialog, public ImportacionSink
{
    Q_OBJECT

public:
    // The loaded window; loads it first when none is (shows the filter message when the filter
    // file is missing).
    static frmImportando* instancia();
    // The loaded window, or nullptr.
    static frmImportando* cargado();

    ~frmImportando() override;

    QLabel* Label1() const { return m_Label1; }
    QGroupBox* fraImportando() const { return m_fraImportando; }
    QGroupBox* fraImpFinalizada() const { return m_fraImpFinalizada; }
    QPlainTextEdit* txtIncidencias() const { return m_txtIncidencias; }
    const FiltroCaracteres& filtro() const { return m_filtro; }

    // The incidence log exactly as it was appended to (line breaks CR LF).
    const QString& strIncidencias() const { return m_strIncidencias; }

    // Hides the window when it is visible and shows it modally, sized for the whole log (within
    // the screen), with the finished heading alone when fraImpFinalizada is shown; returns once
    // the user closed it.
    void MostrarModal();
    // Unloads the window: the next instancia() loads a new one.
    void Descargar();

    // Appends to the log and to the box, which keeps what it shows and is never refilled.
    void AnadirIncidencia(const QString& texto) override;
    QString FiltrarCaracteres(const QString& texto) override;
    void Refrescar() override;
    void Avisar(const QString& texto, int estilo, const QString& titulo) override;

public Q_SLOTS:
    // Every way the window closes comes here and unloads it.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit frmImportando(QWidget* parent = nullptr);
    void ajustarAlContenido();

    QGroupBox* m_fraImportando;
    QLabel* m_Label1;
    QLabel* m_Gif89a1;
    QMovie* m_movie;
    QGroupBox* m_fraImpFinalizada;
    QPlainTextEdit* m_txtIncidencias;
    QPushButton* m_cmdAceptar;

    FiltroCaracteres m_filtro;
    QString m_strIncidencias;
    bool m_crPendiente = false;
};
