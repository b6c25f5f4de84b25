#pragma once

#include <QString>

// The batch dialog (FrmMantenimientoRemesas) as the batch rules see it: the hidden label
// lblIdRemesa (the batch's IdRemesa, "0" for a batch not created yet) and the description box
// TxtDescRemesa (at most 50 characters).
class FormularioRemesa
{
public:
    virtual ~FormularioRemesa() = default;

    virtual QString lblIdRemesa() const = 0;
    virtual void setLblIdRemesa(const QString& caption) = 0;
    virtual QString TxtDescRemesa() const = 0;
    virtual void setTxtDescRemesa(const QString& text) = 0;
};
