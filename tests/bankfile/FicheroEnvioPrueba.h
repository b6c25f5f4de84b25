#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Send files for the readers' tests, built record by record: each record is 72 blanks with the
// given texts placed at their 1-based positions, ended by CR LF unless another end is asked for.
namespace envio {

inline QString registro(const QList<QPair<int, QString>>& campos)
{
    QString linea(72, u' ');
    for (const auto& [posicion, texto] : campos)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea;
}

// Payer header 001: payer code (5-13), processing date "ddmmyy" (38-43), charge account (44-63).
inline QString cabeceraOrdenante(const QString& codigo, const QString& fecha,
                                 const QString& cuenta = QStringLiteral("21000418450200051332"))
{
    return registro({{1, QStringLiteral("0362")}, {5, codigo}, {29, QStringLiteral("001")}, {38, fecha}, {44, cuenta}});
}

// Batch header of a kind ("DIVISA").
inline QString cabeceraRemesa(const QString& tipo)
{
    return registro({{1, QStringLiteral("0462")}, {32, tipo}});
}

// The three detail records the viewer reads of one order.
inline QStringList orden(const QString& clave, const QString& nombre, const QString& centimos,
                         const QString& divisa = QStringLiteral("978"), const QString& producto = QStringLiteral("TRANSF"))
{
    return {registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("043")},
                      {32, QStringLiteral("FR7630006000011234567890189")}, {67, producto}}),
            registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("044")},
                      {32, centimos.rightJustified(12, u'0')}, {64, divisa}}),
            registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("045")}, {32, nombre}})};
}

inline QString pieRemesa()
{
    return registro({{1, QStringLiteral("0862")}});
}

inline QString pieGlobal()
{
    return registro({{1, QStringLiteral("0962")}});
}

// The file's bytes: Windows-1252 would only matter for accented names, which these have none of.
inline QByteArray bytes(const QStringList& lineas, const QByteArray& fin = "\r\n")
{
    QByteArray todo;
    for (const QString& linea : lineas)
        todo += linea.toLatin1() + fin;
    return todo;
}

// One payer (B-1234567, date 05/03/08), two "DIVISA" batches of two orders each, the trailers.
inline QStringList dosRemesas()
{
    QStringList lineas{cabeceraOrdenante(QStringLiteral("B-1234567"), QStringLiteral("050308")),
                       cabeceraRemesa(QStringLiteral("DIVISA"))};
    lineas << orden(QStringLiteral("BEN1"), QStringLiteral("Uno"), QStringLiteral("123456"));
    lineas << orden(QStringLiteral("BEN2"), QStringLiteral("Dos"), QStringLiteral("100"), QStringLiteral("XYZ"),
                    QStringLiteral("cheque"));
    lineas << pieRemesa() << cabeceraRemesa(QStringLiteral("DIVISA"));
    lineas << orden(QStringLiteral("BEN3"), QStringLiteral("Tres"), QStringLiteral("1"));
    lineas << orden(QStringLiteral("BEN4"), QStringLiteral("Cuatro"), QStringLiteral("2"));
    lineas << pieRemesa() << pieGlobal();
    return lineas;
}

} // namespace envio
