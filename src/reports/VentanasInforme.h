#pragma once

#include "core/ui/ControlesFwd.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

// What the report choice windows share.

// The frame at the top of a choice window: the logo, a bold title and a description, with the
// control names and text codes given.
QFrame* crearMarcoCabecera(QWidget* parent, const QString& nombreTitulo, const char* tagTitulo, const char* tagDescripcion);

// Fixes the size of a choice window once its texts are in place: its designed size, wider where
// a text that does not wrap needs it and higher where the wrapped ones need more lines.
void fijarTamanoVentana(QWidget* ventana, QSize diseno);

// Runs a report request under the hourglass pointer. A failure is shown with the critical icon
// and the window's caption as "Error de Impresión.", a line break, "Nº: ", its number, ". " and its
// description, followed by ". " and its source when conFuente; the pointer is normal again after.
void ejecutarInforme(QWidget* ventana, bool conFuente, const std::function<void()>& informe);

// Opens a new window of the kind modally over the parent and releases it when it closes (the
// parent may be closed meanwhile).
template <typename Ventana>
void MostrarModal(QWidget* parent)
{
    QPointer<Ventana> frm = new Ventana(parent);
    frm->exec();
    delete frm;
}
