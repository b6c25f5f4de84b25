/*
 * Describes a database's tables with DAO's type codes. tableDefs lists the table names first, then
 * asks SQLite for the columns of one table after another and passes their declared types to
 * daoField, which works on the text alone.
 */
#include "platform/TableDefs.h"

#include "platform/Database.h"

namespace platform {

FieldDef daoField(const QString& name, const QString& declaredType)
{
    FieldDef field;
    field.name = name;
    // Parts the type's name from its size: " varchar( 50 )" gives the base "VARCHAR" and the size
    // 50. A size that is not one whole number, as in "VARCHAR(10,2)", leaves sized false.
    const QString type = declaredType.trimmed().toUpper();
    const int open = type.indexOf(u'(');
    const QString base = (open < 0 ? type : type.left(open)).trimmed();
    bool sized = false;
    int size = 0;
    if (open >= 0) {
        const int close = type.indexOf(u')', open);
        size = type.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed().toInt(&sized);
    }
    struct Kind { const char* name; int type; int size; };
    static constexpr Kind kinds[] = {
        {"INTEGER", 4, 4}, {"INT", 4, 4}, {"BIGINT", 4, 4}, {"SMALLINT", 3, 2}, {"TINYINT", 2, 1},
        {"BYTE", 2, 1}, {"BOOLEAN", 1, 1}, {"BIT", 1, 1}, {"CURRENCY", 5, 8}, {"MONEY", 5, 8},
        {"SINGLE", 6, 4}, {"DOUBLE", 7, 8}, {"REAL", 7, 8}, {"FLOAT", 7, 8}, {"DATE", 8, 8},
        {"DATETIME", 8, 8}, {"TIMESTAMP", 8, 8}, {"BLOB", 11, 0}};
    // These types have a fixed size, and a declared one is ignored: "INT(11)" gives type 4 of size
    // 4.
    for (const Kind& kind : kinds) {
        if (base == QLatin1String(kind.name)) {
            field.type = kind.type;
            field.size = kind.size;
            return field;
        }
    }
    const bool text = base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") || base == QLatin1String("TEXT")
        || base == QLatin1String("NVARCHAR");
    if (text && sized && size > 0) {
        field.type = 10;
        field.size = size;
    } else {
        field.type = 12;
        field.size = 0;
    }
    return field;
}

std::vector<TableDef> tableDefs(Database& db)
{
    std::vector<TableDef> tables;
    {
        Recordset names = db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE");
        for (; !names.eof(); names.moveNext())
            tables.push_back({names.text(std::string_view("name")), {}});
    }
    for (TableDef& table : tables) {
        // A pragma takes no parameters: the name, read from the file itself, goes in as a quoted
        // identifier.
        QString quoted = table.name;
        // A quote inside a quoted identifier is written twice: a"b goes in as "a""b".
        quoted.replace(u'"', QStringLiteral("\"\""));
        const QByteArray sql = "PRAGMA table_info(\"" + quoted.toUtf8() + "\")";
        for (Recordset columns = db.query(std::string_view(sql.constData(), static_cast<std::size_t>(sql.size())));
             !columns.eof(); columns.moveNext())
            table.fields.push_back(daoField(columns.text(std::string_view("name")), columns.text(std::string_view("type"))));
    }
    return tables;
}

} // namespace platform
