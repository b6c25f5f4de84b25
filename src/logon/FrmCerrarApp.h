#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// The countdown of the idle close-down: 30 seconds on top of every other window, then the
// program closes unless the user presses Cancel (or Esc). Its texts are its own, not translated.
//
// When its showing returns, glngMinutosInactivo says how it ended: -1 the countdown ran out, 0 the
// user pressed Cancel, unchanged (with activity marked) Esc or a close by the program.
class FrmCerrarApp : public QDialog
{
    Q_OBJECT

public:
    explicit FrmCerrarApp(QWidget* parent = nullptr);

    // The loaded window, or null.
    static FrmCerrarApp* instancia();
    // Unloads a countdown still loaded, shows a new one modally over `parent` and gives
    // glngMinutosInactivo once it has closed.
    static qint32 Mostrar(QWidget* parent);
    // Unloads the loaded countdown, if any, without touching the idle count.
    static void Descargar();

    // Ticks of TmrFin since the window was loaded.
    qint16 mintSegundos() const { return m_mintSegundos; }

public Q_SLOTS:
    // One second of the countdown (TmrFin, every 1000 ms).
    void TmrFin_Timer();

private Q_SLOTS:
    void cmdCancelar_Click();

private:
    QLabel* m_Label3;
    QPushButton* m_cmdCancelar;
    QTimer* m_TmrFin;
    qint16 m_mintSegundos = 0;
};
