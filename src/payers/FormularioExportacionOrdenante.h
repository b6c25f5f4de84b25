#pragma once

#include <QString>

// The payer boxes of the export window, which the payer rules fill by control name: the payer's
// name and the parts of its charge account. The export window implements it; tests use a fake.
class FormularioExportacionOrdenante
{
public:
    enum class Caja { txtOrdenante, txtIban, txtEntidad, txtOficina, txtDC, txtCuenta };

    virtual ~FormularioExportacionOrdenante() = default;

    virtual void setTexto(Caja caja, const QString& texto) = 0;
    // The tax identifier of the payer whose account was proposed (kept by the window, not shown).
    virtual void setIdOrdenante(const QString& strIdOrdenante) { Q_UNUSED(strIdOrdenante) }
};
