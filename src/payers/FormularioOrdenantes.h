#pragma once

#include <QString>

// What the payer rules read and write of the payer maintenance window, by the window's control
// names. The window implements it over its widgets; tests use a fake. Texts set through it are
// the program's, so they mark no edit.
class FormularioOrdenantes
{
public:
    enum class Caja {
        txtIdOrdenante,
        txtNombre,
        txtPlaza,
        txtNumero,
        txtLocalidad,
        txtRepresentante,
        txtDomicilio,
        TxtSufijo,
        txtEntidad,
        txtOficina,
        txtDC,
        txtCuenta,
        txtalias,
        txtDescCta,
    };

    virtual ~FormularioOrdenantes() = default;

    // A question of the save (its text, MsgBox style and title) and the answer, Msg::Yes or
    // Msg::No. The window asks the user with a message box; a caller without a user (an import)
    // answers as it was told. The rules never ask by themselves.
    virtual int Preguntar(const QString& texto, int estilo, const QString& titulo) = 0;

    // The window's caption, the title of some of its questions.
    virtual QString caption() const = 0;
    virtual QString texto(Caja caja) const = 0;
    virtual void setTexto(Caja caja, const QString& texto) = 0;
    virtual void setFoco(Caja caja) = 0;
    // ChkImportado: 1 ticked, 0 clear.
    virtual void setChkImportado(int valor) = 0;

    // The payer boxes were edited, or a new payer is being saved.
    virtual bool mblnHayCambioOrdenante() const = 0;
    // The account boxes were edited.
    virtual bool mblnHayCambioCuenta() const = 0;
    // The account panel FraContrato is shown.
    virtual bool FraContratoVisible() const = 0;
    // "Alta" while a new payer is being entered.
    virtual QString cmdAltaOrdenanteTag() const = 0;

    // The accounts grid sprCuenta: rows 1 to MaxRows; column 1 the account in display form,
    // column 2 its IdCuenta. ActiveRow 0 or less: no row selected.
    virtual int sprCuentaMaxRows() const = 0;
    virtual int sprCuentaActiveRow() const = 0;
    virtual QString sprCuentaTexto(int col, int row) const = 0;
};
