#pragma once

#include "beneficiaries/BeneficiarioImportRecord.h"
#include "beneficiaries/CatalogoPaises.h"
#include "orders/OrdenRecord.h"
#include "seqimport/RegistroSecuencial.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

class cImportSecuencial;

// A field name as its record compares it: in capitals, against names in plain ASCII capitals
// ("CODIGO POSTAL"). Every field of every line is compared so, and most names are plain ASCII:
// those are compared as they are, letter by letter, and only other names are copied in capitals.
class NombreCampo
{
public:
    explicit NombreCampo(const QString& strCampo);
    bool operator==(QLatin1String strNombre) const;

private:
    QString m_strMayusculas;
    QStringView m_campo;
};

// The number of a field name in a record's list of names and numbers; -1 when it is not there.
int numeroDeCampo(const QString& strCampo, std::initializer_list<std::pair<const char*, int>> campos);

// The catalogues an order and its beneficiary are checked against, read once per run: countries,
// currencies with their rates, the bank's offices, and DGA codes as they are looked up.
struct CatalogosSecuencial
{
    CatalogoPaises paises;
    QHash<QString, double> cambios; // currency code → rate
    QSet<QString> oficinas;
    QHash<QString, QString> isoPorDga;
    // The countervalue from which an order needs its balance-of-payments data (0 when the
    // setting is not a number).
    double dblMinimoIndicador = 0.0;

    static std::shared_ptr<CatalogosSecuencial> cargar();
    QString IsoDeDga(const QString& strDga);
};

// The data of an order record.
struct DatosOrdenSecuencial
{
    qint32 IdBeneficiario = 0;
    qint64 Centimos = 0;
    bool blnDemasiado = false; // flagged too large when it was read
    QString Gastos, Observaciones, IndicadorEstado, CodigoEstadistico, PaisMercancia, ConceptoPagoExterior;
    qint32 IdCuenta = 0;
    QString IdDivisa, TipoProducto, ConceptoOrden, DGAMercancia;

    // Every member, for the packed copy of the record (a member left out here is lost when a
    // document is run again); equality compares them all.
    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.IdBeneficiario, d.Centimos, d.blnDemasiado, d.Gastos, d.Observaciones, d.IndicadorEstado, d.CodigoEstadistico,
                        d.PaisMercancia, d.ConceptoPagoExterior, d.IdCuenta, d.IdDivisa, d.TipoProducto, d.ConceptoOrden, d.DGAMercancia);
    }
    bool operator==(const DatosOrdenSecuencial&) const = default;
};

// The order of a document. Amounts are held in integer cents: with the separator "." or "," the
// field is read with that separator, with the blank separator as an integer with the options'
// implied decimals, with none by the locale. An amount above 9,999,999,999.99 is written as
// several orders, each stored erroneous and counted.
class OrdenSecuencial : public RegistroConDatos<DatosOrdenSecuencial>
{
public:
    OrdenSecuencial(cImportSecuencial& motor, std::shared_ptr<CatalogosSecuencial> catalogos);

    void Anadir(const QString& strCampo, const QString& strValor) override;
    void AnadirSinTipo(const QString& strCampo, const QString& strValor) override;
    int NumeroCampo(const QString& strCampo) const override;
    void AnadirNumero(int intCampo, const QString& strValor) override;
    // The observations and the balance-of-payments concept join their pieces; the concept of the
    // order takes the last value, a blank one too; the other fields keep the first.
    Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const override;
    // While the run's batch is not saved.
    bool blnNecesitaRemesa() const override;
    bool Relleno() const override;
    bool Comprobar() override { return true; }
    // Checks (every problem a line, the order still written), then writes one or several rows.
    void Grabar() override;

    Datos& datos() { return m_d; }
    // The document is a cheque by its product type and its concept (the address rules).
    bool blnCheque() const;
    // The concept alone says cheque (no account is written).
    bool blnConceptoCheque() const;

private:
    // An amount as read, in cents; none when the text is no amount.
    struct Importe
    {
        qint64 lngCentimos = 0;
        bool blnDemasiado = false; // too large for one order
    };
    std::optional<Importe> importeDe(const QString& strValor) const;
    void tomarValor(int intCampo, const QString& strValor, Procedencia procedencia);
    void ComprobarTypeOrdenes(bool& blnDividir);
    OrdenImportRecord construir() const;

    cImportSecuencial& m_motor;
    std::shared_ptr<CatalogosSecuencial> m_catalogos;
};

// The data of a beneficiary record.
struct DatosBeneficiarioSecuencial
{
    qint32 IdBeneficiario = 0;
    QString CifBeneficiario, Nombre, Plaza, CodPostal, Email, Localidad, Pais;
    qint32 IdCuenta = 0;
    QString Entidad, Oficina, DC, Cuenta, BBAN, Swift, IBAN, ISO, DGA;

    // Every member, for the packed copy of the record (a member left out here is lost when a
    // document is run again); equality compares them all.
    template <typename TSelf>
    static auto miembros(TSelf& d)
    {
        return std::tie(d.IdBeneficiario, d.CifBeneficiario, d.Nombre, d.Plaza, d.CodPostal, d.Email, d.Localidad, d.Pais, d.IdCuenta,
                        d.Entidad, d.Oficina, d.DC, d.Cuenta, d.BBAN, d.Swift, d.IBAN, d.ISO, d.DGA);
    }
    bool operator==(const DatosBeneficiarioSecuencial&) const = default;
};

// The beneficiary of a document with its account.
class BeneficiarioSecuencial : public RegistroConDatos<DatosBeneficiarioSecuencial>
{
public:
    BeneficiarioSecuencial(cImportSecuencial& motor, OrdenSecuencial& orden, std::shared_ptr<CatalogosSecuencial> catalogos);

    void Anadir(const QString& strCampo, const QString& strValor) override;
    void AnadirSinTipo(const QString& strCampo, const QString& strValor) override;
    int NumeroCampo(const QString& strCampo) const override;
    void AnadirNumero(int intCampo, const QString& strValor) override;
    // The e-mail address joins its pieces; the account's parts take the last value that is not
    // blank; the other fields keep the first.
    Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const override;
    bool Relleno() const override;
    bool Comprobar() override { return true; }
    // Checks and writes the beneficiary and, for a transfer, its account; hands the ids to the order.
    void Grabar() override;

    // The account check: true when the account may be written.
    bool ComprobarCuentaBenef();
    BeneficiarioImportRecord& ModificarColBeneficiarioCuenta(BeneficiarioImportRecord& colBeneficiario) const;
    Datos& datos() { return m_d; }

private:
    bool ComprobarTypeBenef();
    QString ConvertirPais(const QString& strPais);
    BeneficiarioImportRecord ConstruirColBeneficiario() const;
    // 'N' for a valid NIF, 'C' for a valid CIF, else 'O'. The check and the save of a beneficiary
    // both ask it of the same key, so the last answer is kept.
    QChar TipoPersona(const QString& strCif) const;

    cImportSecuencial& m_motor;
    OrdenSecuencial& m_orden;
    std::shared_ptr<CatalogosSecuencial> m_catalogos;
    mutable QString m_strCifTipo;
    mutable QChar m_chrTipo;
};

// Adds the order and beneficiary records of a run over the open database.
void AnadirRegistrosOrden(cImportSecuencial& motor, RegistrosSecuencial& registros);
