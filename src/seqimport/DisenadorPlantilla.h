#pragma once

#include "seqimport/ClavesPlantilla.h"

#include <QString>

class AppError;

// The template designer as its line and field dialogs see it: the data frame they start from and
// write back to, the lines and fields of the template, and the selected template field. The add
// and modify operations refuse a key that another node holds, with their message, and give false.
class DisenadorPlantilla
{
public:
    virtual ~DisenadorPlantilla() = default;

    virtual QString strLinea() const = 0;
    virtual QString strDesde() const = 0;
    virtual QString strTamano() const = 0;
    virtual void MostrarDatos(const QString& strDescripcion, const QString& strValor, const QString& strDesde,
                              const QString& strTamano) = 0;
    virtual void MostrarDatosCampo(const DatosCampo& datos) = 0;

    virtual bool AnadirLineaArbol(const DatosLinea& datos) = 0;
    virtual bool ModificarLineaArbol(const DatosLinea& datos) = 0;
    virtual bool AnadirCampoArbol(const QString& strClaveLinea, const DatosCampo& datos) = 0;

    // The selected template field: modified, its association (empty with no field selected), shown
    // again in the data frame as the tree holds it, and associated with the selected catalogue
    // field (nothing changes where the nodes do not fit).
    virtual bool ModificarCampoSeleccionado(const DatosCampo& datos) = 0;
    virtual QString strAsociadoCampoSeleccionado() const = 0;
    virtual void MostrarCampoSeleccionado() = 0;
    virtual void AsociarCampoSeleccionado() = 0;

    // The working options file, kept in "tmp.opc" of the installation folder while a template is
    // being designed.
    static QString strRutaOpcionesTrabajo();

    // The designer's message for an unexpected error: 11066, the number, 11007 and the description.
    // Cancel pressed shows nothing.
    static void MostrarErrorSecuencial(const AppError& error);
};
