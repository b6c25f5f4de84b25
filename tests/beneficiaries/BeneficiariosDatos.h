/*
 * The row writers insert through the shared connection gobjConexion with bound parameters, so a
 * test database must be open before any of them is called. Those that return an id take it from
 * the connection right after their insert, and that id feeds the next call: beneficiary, then
 * account, then order. cuantos and fila read rows back with plain SQL, so a test can check what
 * was stored without going through the class that stored it. FormularioFalso needs no database: it
 * keeps in memory what is written to the form.
 */
#pragma once

// Rows for the beneficiary tests, written straight into the test database, and the few reads
// the tests check the stored rows with.

#include "beneficiaries/FormularioBeneficiario.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace datos {

// The id belongs to the latest insert on the connection, whoever made it, so read it before
// anything else inserts a row.
inline qint32 ultimoId()
{
    return static_cast<qint32>(gobjConexion->lastInsertId());
}

// UE: -1 member, 0 not, a null QVariant for Null.
inline void pais(const QString& codigo, const QVariant& ue, const QString& descripcion = QStringLiteral("PAIS"))
{
    gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES (?, ?, '000', ?)", {codigo, descripcion, ue});
}

// The code goes in exactly as given, which lets a test store an empty or Null one. Columns not
// named here keep the table's defaults.
inline qint32 beneficiario(const QVariant& codigo, const QString& nombre = QStringLiteral("NOMBRE"),
                           const QString& plaza = QStringLiteral("CALLE"))
{
    gobjConexion->Execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza) VALUES (?, ?, ?)", {codigo, nombre, plaza});
    return ultimoId();
}

inline qint32 cuenta(qint32 idBeneficiario, const QVariant& numero, const QVariant& paisCuenta, const QVariant& swift = QVariant())
{
    gobjConexion->Execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Pais, Swift) VALUES (?, ?, ?, ?)",
                          {idBeneficiario, numero, paisCuenta, swift});
    return ultimoId();
}

// Product "1" transfer, "2" cheque; state 1 active, 2 deactivated, 3 erroneous.
inline qint32 orden(qint32 idBeneficiario, const QVariant& idCuenta, const QString& producto = QStringLiteral("1"), int estado = 1)
{
    gobjConexion->Execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, IdTipoProducto, Estado) VALUES (1, ?, ?, ?, ?)",
                          {idBeneficiario, idCuenta, producto, estado});
    return ultimoId();
}

inline void lineaLog(qint32 idOrden)
{
    gobjConexion->Execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, IdOrden, Descripcion) VALUES ('2024-01-01', 1, ?, 'x')",
                          {idOrden});
}

// Reads the first field without testing for a row, so the query must return one, as count(*) does
// even over an empty table.
inline qlonglong cuantos(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.field(0).toLongLong();
}

// The columns of one row, in the order selected.
inline QVariantList fila(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    QVariantList values;
    // With no matching row the list stays empty, so a comparison with expected values fails
    // instead of reading past the end.
    if (!rs.eof())
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.field(i);
    return values;
}

// Tests compare this list by position, so a change in the column order means changing their
// expected lists too.
inline QVariantList beneficiarioGuardado(qint32 id)
{
    return fila("SELECT CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Email, Pais, TipoPersona FROM Beneficiarios "
                "WHERE IdBeneficiario = ?",
                {id});
}

inline QVariantList cuentaGuardada(qint32 idCuenta)
{
    return fila("SELECT IdBeneficiario, Cuenta, Swift, Pais FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {idCuenta});
}

inline QVariant nulo()
{
    return QVariant();
}

// Decodes UTF-8, so literals such as PEÑA survive. An empty literal gives an empty text, which is
// distinct from the Null of nulo().
inline QVariant txt(const char* text)
{
    return QVariant(QString::fromUtf8(text));
}

} // namespace datos

// A window for the fillers: remembers every text written, in order, and what was disabled.
class FormularioFalso : public FormularioBeneficiario
{
public:
    explicit FormularioFalso(QString nombre = strFrmMtoBeneficiarios())
        : m_nombre(std::move(nombre))
    {
    }

    QString strNombre() const override { return m_nombre; }
    bool blnVisible() const override { return visible; }
    QString strTexto(ControlBeneficiario control) const override { return textos.value(control); }
    // textos keeps the last text of a control, while escritos gains an entry on every call, even
    // when the same control or text is repeated.
    void setTexto(ControlBeneficiario control, const QString& texto) override
    {
        textos[control] = texto;
        escritos << std::make_pair(control, texto);
    }
    // Stored inverted: setHabilitado(control, false) records true. A control that was never set
    // has no entry, and value() then reads false.
    void setHabilitado(ControlBeneficiario control, bool habilitado) override { deshabilitados[control] = !habilitado; }

    // The controls written, by name, in the order written.
    QStringList orden() const
    {
        QStringList names;
        for (const auto& escrito : escritos)
            names << strNombreControl(escrito.first);
        return names;
    }

    bool visible = true;
    QMap<ControlBeneficiario, QString> textos;
    QMap<ControlBeneficiario, bool> deshabilitados;
    QList<std::pair<ControlBeneficiario, QString>> escritos;

private:
    QString m_nombre;
};
