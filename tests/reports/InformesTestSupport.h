/*
 * Gives the report tests their two ends: rows to report on and a place to catch the result. The
 * functions in fixture insert a row and, except for currencies, return its id, which the next
 * insert takes as a reference: batch and beneficiary first, then account, then order. While a
 * PreviaGrabada exists, reports sent to the preview are copied into it instead of being shown, and
 * tests read them back as lines of cells.
 */
#pragma once

#include "platform/Database.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Keeps every report that would have been shown in the preview, for the life of the object.
class PreviaGrabada
{
public:
    PreviaGrabada()
    {
        // The hook captures this, so the object must keep its address while installed: copying is
        // deleted, and the destructor replaces the hook with an empty one.
        setReportPreview([this](const ReportDocument& documento, const QString& titulo) {
            documentos.push_back(documento);
            titulos.append(titulo);
        });
    }
    ~PreviaGrabada() { setReportPreview({}); }
    PreviaGrabada(const PreviaGrabada&) = delete;
    PreviaGrabada& operator=(const PreviaGrabada&) = delete;

    // Needs at least one recorded report; back() on an empty vector is undefined.
    const ReportDocument& ultimo() const { return documentos.back(); }

    // Every line of every page of the last report, pages one after the other.
    QList<QStringList> lineas() const
    {
        QList<QStringList> todas;
        for (int p = 0; p < ultimo().pageCount(); ++p)
            todas += ultimo().textLines(p);
        return todas;
    }

    std::vector<ReportDocument> documentos;
    QStringList titulos;
};

// Rows of the fixtures, written as the program's stores write them.
namespace fixture {

inline qint64 remesa(platform::Database& db, const QString& descripcion)
{
    db.execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, '2026-01-15')", {descripcion});
    return db.lastInsertId();
}

inline qint64 beneficiario(platform::Database& db, const QString& cif, const QVariant& nombre,
                           const QVariant& plaza = {}, const QVariant& pais = {})
{
    db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, Pais) VALUES (?, ?, ?, ?)",
               {cif, nombre, plaza, pais});
    return db.lastInsertId();
}

inline qint64 cuenta(platform::Database& db, qint64 beneficiario, const QString& numero)
{
    db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta) VALUES (?, ?)", {beneficiario, numero});
    return db.lastInsertId();
}

// An aggregate, so {remesa} alone gives an order of 100.00 USD in state 1, with product 1 and null
// beneficiary and account.
struct Orden
{
    qint64 remesa = 0;
    QVariant beneficiario = QVariant();
    QVariant cuenta = QVariant();
    QVariant importe = 100.0;
    QVariant gastos = QStringLiteral("1");
    QVariant estado = 1;
    QVariant divisa = QStringLiteral("USD");
    QVariant producto = QStringLiteral("1");
};

inline qint64 orden(platform::Database& db, const Orden& o)
{
    db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, Estado, IdDivisa, IdTipoProducto)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {o.remesa, o.beneficiario, o.cuenta, o.importe, o.gastos, o.estado, o.divisa, o.producto});
    return db.lastInsertId();
}

inline void divisa(platform::Database& db, const QString& codigo, const QString& descripcion)
{
    db.execute("INSERT INTO Divisas (IdDivisa, Descripcion, Cambio) VALUES (?, ?, 1)", {codigo, descripcion});
}

} // namespace fixture
