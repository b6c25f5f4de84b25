#pragma once

#include "seqimport/RegistroSecuencial.h"

#include <QDate>
#include <QString>

class cImportSecuencial;

// The records of the sequential import that write to the open database: the batch and the payer
// with its charge account. Field names compare without regard to case.

// The batch: the first non-blank description, the first issue date of the run (kept by the engine
// across batches), and the choice for a description that exists already. It also keeps what its
// own lines gave it of the product type and the issue date, for what a later value would change. Saved batches are
// numbered from the second on (ENERO, FEBRERO1, MARZO2).
class RemesaSecuencial : public RegistroSecuencial
{
public:
    explicit RemesaSecuencial(cImportSecuencial& motor) : m_motor(motor) {}

    void Anadir(const QString& strCampo, const QString& strValor) override;
    void AnadirSinTipo(const QString& strCampo, const QString& strValor) override;
    int NumeroCampo(const QString& strCampo) const override;
    void AnadirNumero(int intCampo, const QString& strValor) override;
    // The description and the issue date keep the first value; the product type takes the last.
    Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const override;
    // The description.
    bool blnCampoQueAbre(const QString& strCampo) const override;
    bool Relleno() const override;
    // The description as read, trimmed.
    QString strNombre() const override;
    // Completes a blank description with the window's batch name; always true.
    bool Comprobar() override;
    // Asks about an existing description; "1" empties the old batch (its archived files go once
    // the document is committed), "2" or no answer adds to it, "3" makes another.
    void Grabar() override;
    void Vaciar() override;
    void Copiar(QByteArray& bloque) const override
    {
        empaquetado::anadirMiembros(bloque, std::tie(m_strDescripcion, m_strTipoProducto, m_fecEmision));
    }
    void Restaurar(const char*& origen) override
    {
        empaquetado::leerMiembros(origen, std::tie(m_strDescripcion, m_strTipoProducto, m_fecEmision));
    }

    const QString& Descripcion() const { return m_strDescripcion; }

private:
    void tomarValor(int intCampo, const QString& strValor, Procedencia procedencia);

    cImportSecuencial& m_motor;
    QString m_strDescripcion;
    QString m_strTipoProducto; // as this batch's lines gave it
    QDate m_fecEmision;        // the first issue date this batch's lines gave
};

// The data of a payer record.
struct DatosOrdenanteSecuencial
{
    QString IdOrdenante, Nombre, Plaza, Numero, Localidad, NombreRepresentante, DomicilioRepresentante, Sufijo,
        Entidad, Oficina, DC, Cuenta, DescCuenta, AliasCuenta;

    // Every member, for the packed copy of the record (a member left out here is lost when a
    // document is run again); equality compares them all.
    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.IdOrdenante, d.Nombre, d.Plaza, d.Numero, d.Localidad, d.NombreRepresentante, d.DomicilioRepresentante, d.Sufijo,
                        d.Entidad, d.Oficina, d.DC, d.Cuenta, d.DescCuenta, d.AliasCuenta);
    }
    bool operator==(const DatosOrdenanteSecuencial&) const = default;
};

// The payer with its charge account: the first non-blank value of each field wins.
class OrdenanteSecuencial : public RegistroConDatos<DatosOrdenanteSecuencial>
{
public:
    explicit OrdenanteSecuencial(cImportSecuencial& motor) : m_motor(motor) {}

    void Anadir(const QString& strCampo, const QString& strValor) override;
    void AnadirSinTipo(const QString& strCampo, const QString& strValor) override;
    int NumeroCampo(const QString& strCampo) const override;
    void AnadirNumero(int intCampo, const QString& strValor) override;
    Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const override;
    // The payer's key.
    bool blnCampoQueAbre(const QString& strCampo) const override;
    bool Relleno() const override;
    // Account, account type, required data, tax key and suffix; a refusal is counted and told.
    bool Comprobar() override;
    // Checks the check digits and the key again, then stores the payer (inserted or updated), its
    // account and the current user's link to it.
    void Grabar() override;

    const Datos& datos() const { return m_d; }

private:
    void linea(const QString& strPrefijo, qint32 lngNumero, const QString& strMensaje);
    cImportSecuencial& m_motor;
};

// The records of a run over the open database.
FabricaRegistros FabricaRegistrosImportacion();
