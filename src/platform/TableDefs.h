#pragma once

#include <QString>

#include <vector>

namespace platform {

class Database;

// A table as DAO's TableDefs listed it: its name and its columns in stored order, each with DAO's
// type code and size, taken from the declared column type: INTEGER (and INT, BIGINT) Long 4 of
// size 4; SMALLINT Integer 3 of size 2; TINYINT/BYTE Byte 2; BOOLEAN/BIT Boolean 1; CURRENCY/MONEY
// Currency 5; SINGLE Single 6; DOUBLE/REAL/FLOAT Double 7 of size 8; DATE/DATETIME/TIMESTAMP Date 8;
// VARCHAR(n)/CHAR(n)/TEXT(n) Text 10 of size n; BLOB LongBinary 11; TEXT without a size and
// anything else Memo 12 of size 0.
struct FieldDef
{
    QString name;
    int type = 0;
    int size = 0;
};

struct TableDef
{
    QString name;
    std::vector<FieldDef> fields;
};

// DAO's type code and size of a declared column type (the rule above).
FieldDef daoField(const QString& name, const QString& declaredType);

// Every table of the file, system tables included, by name ignoring case, with its columns. A
// failed read throws AppError as the database's statements do.
std::vector<TableDef> tableDefs(Database& db);

}
