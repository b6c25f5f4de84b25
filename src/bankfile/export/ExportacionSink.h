#pragma once

#include <QString>

// What the send-file writer tells the export window while it works. The window implements it;
// tests record it. The writer never touches a widget.
class ExportacionSink
{
public:
    virtual ~ExportacionSink() = default;

    // The paths chosen for the send file and its history copy (boxes TxtRutaExport, TxtRutaHist).
    virtual void TxtRutaExport(const QString& strRuta) = 0;
    virtual void TxtRutaHist(const QString& strRuta) = 0;
    // Appends to the incidence box txtIncidencias; line ends are part of the text.
    virtual void txtIncidencias(const QString& strTexto) = 0;
    // The progress bar ProgressBar1, 0 to 1000.
    virtual void ProgressBar1(int intValor) = 0;
    // A message box (Msg styles); gives the answer (Msg::Answer).
    virtual int MsgBox(const QString& strTexto, int intEstilo, const QString& strTitulo) = 0;
    // Lets the window process pending events, so that it repaints and its Cancel button, which
    // clears gblnContinuarProceso, is handled.
    virtual void DoEvents() = 0;
};
