#pragma once

#include "core/Validadores.h"

#include <QString>

#include <initializer_list>
#include <utility>

// Send-file lines for the import benchmarks: 72-character records with CR LF.

// A record of blanks with each text placed at its 1-based position.
inline QString registroMedida(std::initializer_list<std::pair<int, QString>> campos)
{
    QString linea(72, QLatin1Char(' '));
    for (const auto& [posicion, texto] : campos)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea.left(72) + QStringLiteral("\r\n");
}

// Appends one "DIVISA" batch (header, nine records per order, trailer) of that many transfers,
// numbered from primeraOrden, each to a beneficiary of its own with a Spanish account.
inline void anadirRemesaDivisaMedida(QString& texto, int primeraOrden, int ordenes)
{
    texto += registroMedida({{1, QStringLiteral("046112345678Z000")}, {32, QStringLiteral("DIVISA")}});
    for (int orden = primeraOrden; orden < primeraOrden + ordenes; ++orden) {
        const QString numero = QStringLiteral("%1").arg(orden, 10, 10, QLatin1Char('0'));
        const QString bban = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), numero) + numero;
        const QString cif = QStringLiteral("B%1").arg(orden, 8, 10, QLatin1Char('0'));
        auto detalle = [&](const char* dato, std::initializer_list<std::pair<int, QString>> campos) {
            QString linea = registroMedida({{1, QStringLiteral("066112345678Z000")}, {17, cif}, {29, QLatin1String(dato)}});
            for (const auto& [posicion, valor] : campos)
                linea.replace(posicion - 1, valor.size(), valor);
            texto += linea;
        };
        detalle("043", {{32, strCalculaIBAN(bban, true)}, {36, bban}, {66, QStringLiteral("7TRANSF")}});
        detalle("044", {{32, QStringLiteral("000000012345")}, {44, QStringLiteral("3ES")}, {64, QStringLiteral("840")}});
        detalle("045", {{32, QStringLiteral("PROVEEDOR %1").arg(orden)}});
        detalle("046", {{32, QStringLiteral("CALLE MAYOR %1").arg(orden)}});
        detalle("048", {{32, QStringLiteral("28001MADRID")}});
        detalle("049", {{32, QStringLiteral("ESPAÑA")}});
        detalle("053", {{32, QStringLiteral("PAGO FACTURAS")}});
        detalle("054", {});
        detalle("055", {{32, QStringLiteral("01123456US")}});
    }
    texto += registroMedida({{1, QStringLiteral("086112345678Z000")}, {32, QStringLiteral("000000000000")},
                             {44, QStringLiteral("%1").arg(ordenes, 8, 10, QLatin1Char('0'))},
                             {52, QStringLiteral("%1").arg(ordenes * 9 + 2, 10, 10, QLatin1Char('0'))}});
}
