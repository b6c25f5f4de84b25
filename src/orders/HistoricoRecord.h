#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A generated send file as the send history records it.
struct HistoricoRecord
{
    HistoricoRecord() = default;
    HistoricoRecord(const QDate& fecha, const QString& descripcion, std::optional<qint64> bytes = std::nullopt,
                    const QString& crc = {})
        : FechaGeneracion(fecha)
        , Descripcion(descripcion)
        , Bytes(bytes)
        , Crc(crc)
    {
    }

    QDate FechaGeneracion;  // the day the file was generated
    QString Descripcion;    // the full path of its history copy
    // The size and CRC text of the copy's bytes: a delete of the entry removes the file at
    // Descripcion only while it holds them. None for an entry recorded without them.
    std::optional<qint64> Bytes;
    QString Crc;
};

// A file at a name that a deleted record gave, and the bytes it held when it was recorded: it is
// that record's own only while it still holds them. Without bytes (a record from before they
// were kept), any regular file at the name counts as its own.
struct ArchivoRegistrado
{
    QString Ruta;
    std::optional<qint64> Bytes;
    QString Crc;
};
