#pragma once

#include "platform/Database.h"

// The Spanish banks (table Bancos), delivered with the database and only read.
class CBancosDB
{
public:
    // Every bank ordered by code: CodBanco, DescBanco. Failures keep the connection's source.
    platform::Recordset GetBancosExistentes();
};
