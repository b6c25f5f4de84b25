#pragma once

#include "core/Validadores.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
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

// Writes the file from the blocks that `bloque` gives until it gives an empty one.
inline void escribirPorBloques(const QString& ruta, const std::function<QByteArray()>& bloque)
{
    QFile file(ruta);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(ruta));
    for (QByteArray datos = bloque(); !datos.isEmpty(); datos = bloque()) {
        if (file.write(datos) != datos.size())
            qFatal("cannot write %s", qPrintable(ruta));
    }
}

// A send file of one payer and "DIVISA" batches of up to 2,500 good transfers (the last batch
// takes what is left), each order to a beneficiary of its own; written batch by batch, so that
// neither the file nor the writer's memory follows the number of orders.
inline void ficheroOrdenesMedida(const QString& ruta, int ordenes)
{
    constexpr int kOrdenesPorRemesa = 2500;
    const QString cuentaPagador = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), QStringLiteral("0200051332"))
        + QStringLiteral("0200051332");
    int orden = 0;
    int total = 0;
    bool fin = false;
    escribirPorBloques(ruta, [&] {
        QString texto;
        if (orden == 0 && total == 0) {
            texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("001")},
                                     {32, QStringLiteral("150324150324")}, {44, cuentaPagador}, {64, QStringLiteral("0")}});
            texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("002")}, {32, QStringLiteral("EMPRESA SA")}});
            texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("003")},
                                     {32, QStringLiteral("CALLE SOL")}, {63, QStringLiteral("12")}});
            texto += registroMedida({{1, QStringLiteral("036212345678Z000")}, {29, QStringLiteral("004")}, {32, QStringLiteral("MADRID")}});
            total = 4;
        }
        if (orden < ordenes) {
            const int enRemesa = std::min(kOrdenesPorRemesa, ordenes - orden);
            anadirRemesaDivisaMedida(texto, orden, enRemesa);
            orden += enRemesa;
            total += enRemesa * 9 + 2;
        } else if (!fin) {
            texto += registroMedida({{1, QStringLiteral("096212345678Z000")}, {32, QStringLiteral("000000000000")},
                                     {44, QStringLiteral("%1").arg(orden, 8, 10, QLatin1Char('0'))},
                                     {52, QStringLiteral("%1").arg(total + 1, 10, 10, QLatin1Char('0'))}});
            fin = true;
        }
        return CodePage::toWindows1252(texto);
    });
}
