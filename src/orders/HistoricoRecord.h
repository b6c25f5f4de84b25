#pragma once

#include <QDate>
#include <QString>

// A generated send file as the send history records it.
struct HistoricoRecord
{
    QDate FechaGeneracion;  // the day the file was generated
    QString Descripcion;    // the full path of its history copy
};
