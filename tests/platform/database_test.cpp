#include "DatabaseTest.h"

#include "platform/DatabaseFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <utility>

using platform::Database;
using platform::DatabaseFileLock;
using platform::Recordset;
using platform::Transaction;

namespace {

TEST_F(DatabaseTest, FileIsEncryptedAndNeedsItsKey)
{
    db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)", {QStringLiteral("0049"), QStringLiteral("Banco Santander")});
    db.reset();

    const QByteArray bytes = TempFolder::read(path);
    ASSERT_GT(bytes.size(), 1024);
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Santander"));
    EXPECT_FALSE(bytes.contains("CREATE TABLE"));

    EXPECT_EQ(errorNumberOf([&] { Database::open(path, QStringLiteral("otra clave")); }), ErrorNumber::NotADatabase);
    EXPECT_EQ(errorNumberOf([&] { Database::open(path, QString()); }), ErrorNumber::NotADatabase);

    db = Database::open(path, TestDatabase::key());
    EXPECT_EQ(count("SELECT count(*) FROM Bancos"), 1);
}

TEST_F(DatabaseTest, OpeningAMissingFileNeverCreatesIt)
{
    const QString missing = folder.path(QStringLiteral("no-existe.mcr"));
    EXPECT_EQ(errorNumberOf([&] { Database::open(missing, TestDatabase::key()); }), ErrorNumber::DatabaseNotFound);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(errorNumberOf([&] { Database::open(folder.path(QStringLiteral("no/hay/carpeta.mcr")), TestDatabase::key()); }),
              ErrorNumber::DatabaseNotFound);
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseIsRefused)
{
    const QString text = folder.write(QStringLiteral("texto.mcr"), QByteArray(4096, 'x'));
    EXPECT_EQ(errorNumberOf([&] { Database::open(text, TestDatabase::key()); }), ErrorNumber::NotADatabase);
}

// The engine's refusals about the file, the disk or a key are told in Spanish, with the number
// the callers test, where the engine would say "file is not a database", "UNIQUE constraint
// failed: …" or "database or disk is full".
TEST_F(DatabaseTest, TheEnginesRefusalsOfTheFileOrAKeyAreToldInSpanish)
{
    const QString text = folder.write(QStringLiteral("texto.mcr"), QByteArray(4096, 'x'));
    {
        Transaction tx(*db);
        for (int i = 0; i < 200; ++i)
            db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(300, u'y')});
        tx.commit();
    }
    db->execute("INSERT INTO Bancos (Codigo) VALUES ('0049')");
    struct Caso
    {
        const char* nombre;
        std::function<void()> accion;
        long numero;
        const char* texto;
    };
    const Caso casos[] = {
        {"another key", [&] { Database::open(path, QStringLiteral("otra clave")); }, ErrorNumber::NotADatabase,
         "El fichero no es una base de datos válida: está dañado o su clave no es la de Quelmar."},
        {"not a database", [&] { Database::open(text, TestDatabase::key()); }, ErrorNumber::NotADatabase,
         "El fichero no es una base de datos válida: está dañado o su clave no es la de Quelmar."},
        {"a key taken", [&] { db->execute("INSERT INTO Bancos (Codigo) VALUES ('0049')"); }, ErrorNumber::DuplicateKey,
         "Ya existe un registro con la misma clave."},
        {"a full disk",
         [&] {
             Database::setExportPageLimitForTests(20);
             const auto sinLimite = qScopeGuard([] { Database::setExportPageLimitForTests(0); });
             db->exportTo(folder.path(QStringLiteral("copia.mcr")));
         },
         ErrorNumber::DatabaseDiskFull, "No queda espacio en el disco para la base de datos."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const AppError error = errorOf(caso.accion);
        EXPECT_EQ(error.number(), caso.numero);
        EXPECT_EQ(error.description().toStdString(), caso.texto);
    }
}

// The system's VFS, but for the locks of its files, which fail as a broken locking protocol makes
// them fail while failing() is set. It is the default VFS while it lives, so that the connections
// opened meanwhile use it; they must be closed before it goes.
class LocksThatFail
{
public:
    LocksThatFail()
        : m_vfs(*system())
    {
        m_vfs.zName = "quelmar_cerrojos_que_fallan";
        m_vfs.xOpen = &LocksThatFail::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~LocksThatFail()
    {
        sqlite3_vfs_register(system(), 1);
        sqlite3_vfs_unregister(&m_vfs);
        failing() = false;
    }
    LocksThatFail(const LocksThatFail&) = delete;
    LocksThatFail& operator=(const LocksThatFail&) = delete;

    static bool& failing()
    {
        static bool value = false;
        return value;
    }

private:
    // The methods of the system's files with their lock replaced, and the system's own, kept for
    // the life of the program as open files point at them.
    struct Methods
    {
        sqlite3_io_methods replaced;
        const sqlite3_io_methods* system;
    };

    static sqlite3_vfs* system()
    {
        static sqlite3_vfs* const vfs = sqlite3_vfs_find(nullptr);
        return vfs;
    }

    static int lock(sqlite3_file* file, int level)
    {
        return failing() ? SQLITE_PROTOCOL : reinterpret_cast<const Methods*>(file->pMethods)->system->xLock(file, level);
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        static std::vector<std::unique_ptr<Methods>> known;
        const int rc = system()->xOpen(system(), name, file, flags, outFlags);
        if (file->pMethods) {
            auto found = std::find_if(known.begin(), known.end(), [&](const auto& m) { return m->system == file->pMethods; });
            if (found == known.end()) {
                known.push_back(std::make_unique<Methods>(Methods{*file->pMethods, file->pMethods}));
                known.back()->replaced.xLock = &LocksThatFail::lock;
                found = std::prev(known.end());
            }
            file->pMethods = &(*found)->replaced;
        }
        return rc;
    }

    sqlite3_vfs m_vfs;
};

struct StatementRefusal
{
    const char* name;
    const char* tables; // what the statement meets, made before it runs
    const char* statement;
    bool locksFail;
    const char* text;
};

void PrintTo(const StatementRefusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

// A statement refused for a value missing where its table needs one, or for the locks failing,
// is told in Spanish, where the engine would say "NOT NULL constraint failed: Tabla.Columna" or
// "locking protocol"; the number stays the generic one.
class StatementRefusalTest : public DatabaseTest, public ::testing::WithParamInterface<StatementRefusal>
{
protected:
    void TearDown() override { db.reset(); }
    LocksThatFail locks;
};

TEST_P(StatementRefusalTest, IsToldInSpanish)
{
    const StatementRefusal& refusal = GetParam();
    db->executeScript(QString::fromUtf8(refusal.tables));
    LocksThatFail::failing() = refusal.locksFail;
    const AppError error = errorOf([&] { db->execute(refusal.statement); });
    LocksThatFail::failing() = false;
    EXPECT_EQ(error.number(), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(error.description().toStdString(), refusal.text);
}

const StatementRefusal kStatementRefusals[] = {
    {"MissingOnInsert", "CREATE TABLE Prueba (Nombre TEXT NOT NULL, Importe REAL NOT NULL)",
     "INSERT INTO Prueba (Nombre) VALUES ('a')", false, "Falta un dato obligatorio: Prueba.Importe."},
    {"ClearedOnUpdate",
     "CREATE TABLE Prueba (Nombre TEXT NOT NULL, Importe REAL NOT NULL); INSERT INTO Prueba VALUES ('a', 1)",
     "UPDATE Prueba SET Nombre = NULL", false, "Falta un dato obligatorio: Prueba.Nombre."},
    {"MissingInTheSchema", "", "INSERT INTO Usuarios (CodUsuario) VALUES (NULL)", false,
     "Falta un dato obligatorio: Usuarios.CodUsuario."},
    {"LocksFail", "", "SELECT count(*) FROM Remesas", true,
     "Ha fallado el bloqueo de la base de datos entre los programas que la usan. Vuelva a intentarlo en unos momentos."},
};

INSTANTIATE_TEST_SUITE_P(Database, StatementRefusalTest, ::testing::ValuesIn(kStatementRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, CreateRefusesAnExistingFile)
{
    EXPECT_NE(errorNumberOf([&] { Database::create(path, TestDatabase::key()); }), 0);
    db.reset();
    db = Database::open(path, TestDatabase::key());
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'Usuarios'"), 1);
}

TEST_F(DatabaseTest, TextKeysIgnoreCaseInEveryAlphabet)
{
    db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)", {QStringLiteral("Peña"), QStringLiteral("uno")});
    EXPECT_EQ(errorNumberOf([&] { db->execute("INSERT INTO Bancos (Codigo) VALUES (?)", {QStringLiteral("PEÑA")}); }),
              ErrorNumber::DuplicateKey);
    EXPECT_EQ(count("SELECT count(*) FROM Bancos WHERE Codigo = ?", {QStringLiteral("pEÑa")}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Bancos WHERE Codigo = ?", {QStringLiteral("Pena")}), 0);

    db->execute("INSERT INTO Bancos (Codigo) VALUES (?)", {QStringLiteral("ÉLAN")});
    db->execute("INSERT INTO Bancos (Codigo) VALUES (?)", {QStringLiteral("abc")});
    db->execute("INSERT INTO Bancos (Codigo) VALUES (?)", {QStringLiteral("ABD")});
    QStringList order;
    for (Recordset rs = db->query("SELECT Codigo FROM Bancos ORDER BY Codigo"); !rs.eof(); rs.moveNext())
        order << rs.text("codigo");
    EXPECT_EQ(order, (QStringList{QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("Peña"), QStringLiteral("ÉLAN")}));
    EXPECT_EQ(count("SELECT count(*) FROM Bancos WHERE Codigo = ?", {QStringLiteral("élan")}), 1);
}

// The collation orders as QString does without case, whatever prefix two texts share.
TEST_F(DatabaseTest, TextKeysOrderAsTextIgnoringCase)
{
    const char16_t* const pairs[][2] = {
        {u"PROVEEDOR NÚMERO 10", u"proveedor número 9"}, {u"NÚMERO", u"NÙMERO"}, {u"ÑANDÚ", u"ñandú"},
        {u"ÑANDÚ", u"ñandu"}, {u"Peña", u"PEÑAS"}, {u"éa", u"Éb"}, {u"aé", u"AÉ"}, {u"Ωmega", u"ωMEGA"},
        {u"Ωa", u"ωb"}, {u"€1", u"€2"}, {u"a_", u"A^"}, {u"ÿ", u"Ÿ"}, {u"", u"é"},
    };
    const auto sign = [](int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); };
    for (const auto& pair : pairs) {
        const QString a = QString::fromUtf16(pair[0]);
        const QString b = QString::fromUtf16(pair[1]);
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            const int expected = sign(QString::compare(x, y, Qt::CaseInsensitive));
            EXPECT_EQ(count("SELECT CASE WHEN ? < ? COLLATE NOCASE_U THEN -1 WHEN ? = ? COLLATE NOCASE_U THEN 0 ELSE 1 END",
                            {x, y, x, y}),
                      expected)
                << x.toStdString() << " | " << y.toStdString();
        }
    }
}

struct LikeCase
{
    const char* text;
    const char* pattern;
    bool matches;
};

TEST_F(DatabaseTest, LikeIgnoresCaseOverUnicodeWithItsWildcards)
{
    const LikeCase cases[] = {
        {"Peñarroya", "PEÑA%", true},    {"PEÑARROYA", "peña%", true},  {"Peña", "Pe_a", true},
        {"Pena", "PEÑA", false},         {"Ávila", "á%", true},         {"Ávila", "%VIL_", true},
        {"Ávila", "%vil", false},        {"abc", "a%c%", true},         {"", "%", true},
        {"ab", "a_c", false},            {"Ωμέγα", "ωΜΈΓΑ", true},      {"100%", "100\\%", true},
        {"1000", "100\\%", false},
    };
    for (const LikeCase& c : cases) {
        const bool escape = QByteArray(c.pattern).contains('\\');
        const qlonglong result = escape
            ? count("SELECT ? LIKE ? ESCAPE '\\'", {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)})
            : count("SELECT ? LIKE ?", {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
        EXPECT_EQ(result != 0, c.matches) << c.text << " LIKE " << c.pattern;
    }
    Recordset nullLike = db->query("SELECT NULL LIKE 'a'");
    EXPECT_TRUE(nullLike.field(0).isNull());
    EXPECT_EQ(errorNumberOf([&] { db->query("SELECT 'a' LIKE 'a' ESCAPE 'xy'"); }), ErrorNumber::DatabaseGeneric);
}

TEST_F(DatabaseTest, ValuesAreBoundAsTheyAre)
{
    const QString awkward = QStringLiteral("O'Neill | \"Peña\" ; DROP TABLE Bancos; --");
    db->execute("INSERT INTO Ordenes (Observaciones, Gastos, Importe, Estado, IdDivisa, ConceptoPagoExterior) VALUES (?, ?, ?, ?, ?, ?)",
                {awkward, QString(), 1234.56, true, QVariant(), QDate(2024, 2, 29)});
    Recordset rs = db->query("SELECT * FROM Ordenes");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("observaciones"), awkward);
    EXPECT_FALSE(rs.isNull("Gastos")); // an empty text stays a text
    EXPECT_EQ(rs.text("Gastos"), QString());
    EXPECT_TRUE(rs.isNull("IdDivisa"));
    EXPECT_EQ(rs.text("IdDivisa"), QString());
    EXPECT_EQ(rs.integer("IdDivisa"), 0);
    EXPECT_DOUBLE_EQ(rs.field("Importe").toDouble(), 1234.56);
    EXPECT_EQ(rs.integer("ESTADO"), -1);
    EXPECT_EQ(rs.text("ConceptoPagoExterior"), QStringLiteral("2024-02-29"));
    EXPECT_EQ(errorNumberOf([&] { rs.field("NoExiste"); }), ErrorNumber::ItemNotFound);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorNumberOf([&] { rs.moveNext(); }), ErrorNumber::NoCurrentRecord);
    EXPECT_EQ(count("SELECT count(*) FROM Bancos"), 0);
}

// Texts are stored as the UTF-8 of QString::toUtf8(), whatever characters they hold and however
// long they are, and a statement finds them again with the same bytes.
TEST_F(DatabaseTest, TextsAreStoredAsTheirUtf8)
{
    const QString loneSurrogate(QChar(0xD800));
    const QList<QString> texts = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("Halvern 72"),
        QStringLiteral("Peña Ibáñez, Ñ ü ç €"),
        QStringLiteral("Ωμέγα и кириллица ─ 中文"),
        QString::fromUcs4(U"clave \U0001F600 fin"),
        QStringLiteral("antes ") + loneSurrogate + QStringLiteral(" después"),
        QString(70000, u'ñ') + QStringLiteral("fin"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        db->execute("DELETE FROM Remesas");
        db->execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, ?)", {text, QStringLiteral("otro texto")});
        Recordset stored = db->query("SELECT CAST(Descripcion AS BLOB), Descripcion FROM Remesas WHERE Descripcion = ?", {text});
        ASSERT_FALSE(stored.eof());
        EXPECT_EQ(stored.field(0).toByteArray(), text.toUtf8());
        EXPECT_FALSE(stored.isNull(1));
    }
}

// A recordset reads on with the values it was opened with while other statements run meanwhile.
TEST_F(DatabaseTest, ARecordsetKeepsItsValuesWhileOthersRun)
{
    for (const char* descripcion : {"A", "B", "C", "D"})
        db->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QString::fromLatin1(descripcion)});
    Recordset desde = db->query("SELECT Descripcion FROM Remesas WHERE Descripcion >= ? ORDER BY IdRemesa", {QStringLiteral("B")});
    QStringList leidas;
    for (; !desde.eof(); desde.moveNext()) {
        leidas << desde.text("Descripcion");
        db->execute("UPDATE Remesas SET FEmision = ? WHERE Descripcion = ?", {QStringLiteral("ZZZZZZZZ"), QStringLiteral("0")});
        Recordset otra = db->query("SELECT count(*) FROM Remesas WHERE Descripcion >= ?", {QStringLiteral("A")});
        EXPECT_EQ(otra.integer(0), 4);
    }
    EXPECT_EQ(leidas, QStringList({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_F(DatabaseTest, FieldsReadByPositionGiveTheStoredValues)
{
    db->execute("INSERT INTO Ordenes (Observaciones, Gastos, Importe, Estado, IdDivisa) VALUES (?, ?, ?, ?, ?)",
                {QStringLiteral("Peña ''x''"), QString(), 12.75, 3, QVariant()});
    Recordset rs = db->query("SELECT Observaciones, Gastos, Importe, Estado, IdDivisa FROM Ordenes");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(QString::fromUtf8(rs.utf8(0)), QStringLiteral("Peña ''x''"));
    EXPECT_FALSE(rs.isNull(1)); // an empty text is no Null
    EXPECT_TRUE(rs.utf8(1).empty());
    EXPECT_DOUBLE_EQ(rs.real(2), 12.75);
    EXPECT_EQ(rs.integer(3), 3);
    EXPECT_TRUE(rs.isNull(4));
    EXPECT_EQ(rs.integer(4), 0);
    EXPECT_EQ(rs.real(4), 0.0);
    EXPECT_TRUE(rs.utf8(4).empty());
    EXPECT_EQ(errorNumberOf([&] { rs.isNull(5); }), ErrorNumber::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] { rs.integer(-1); }), ErrorNumber::ItemNotFound);
    rs.moveNext();
    EXPECT_EQ(errorNumberOf([&] { rs.utf8(0); }), ErrorNumber::NoCurrentRecord);
}

TEST_F(DatabaseTest, WrongNumberOfValuesIsAnError)
{
    EXPECT_EQ(errorNumberOf([&] { db->execute("INSERT INTO Bancos (Codigo) VALUES (?)", {}); }), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(errorNumberOf([&] { db->execute("INSERT INTO Bancos (Codigo) VALUES ('a'); DELETE FROM Bancos"); }),
              ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(errorNumberOf([&] { db->query("SELECT * FROM NoHayTabla"); }), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(count("SELECT count(*) FROM Bancos"), 0);
}

TEST_F(DatabaseTest, StatementsAreReusedButNeverShared)
{
    for (int i = 0; i < 5; ++i)
        db->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("R%1").arg(i)});
    EXPECT_EQ(db->lastInsertId(), 5);

    // The same SQL twice at once: the second needs its own statement.
    Recordset outer = db->query("SELECT IdRemesa FROM Remesas WHERE IdRemesa >= ? ORDER BY IdRemesa", {1});
    int pairs = 0;
    for (; !outer.eof(); outer.moveNext()) {
        Recordset inner = db->query("SELECT IdRemesa FROM Remesas WHERE IdRemesa >= ? ORDER BY IdRemesa", {outer.integer("IdRemesa")});
        for (; !inner.eof(); inner.moveNext())
            ++pairs;
    }
    EXPECT_EQ(pairs, 5 + 4 + 3 + 2 + 1);

    Recordset moved = std::move(outer);
    Recordset other = db->query("SELECT Descripcion FROM Remesas ORDER BY IdRemesa");
    EXPECT_EQ(other.text("Descripcion"), QStringLiteral("R0"));
    other = db->query("SELECT Descripcion FROM Remesas ORDER BY IdRemesa DESC");
    EXPECT_EQ(other.text("Descripcion"), QStringLiteral("R4"));

    // A recordset that outlives its database is simply closed.
    db.reset();
    EXPECT_FALSE(other.isOpen());
    EXPECT_TRUE(other.eof());
    other.close();
}

TEST_F(DatabaseTest, HasRowReadsOnlyTheFirstRowAndLeavesNothingOpen)
{
    db->execute("CREATE TABLE Marcas (Valor INTEGER)");
    for (int i = 1; i <= 3; ++i)
        db->execute("INSERT INTO Marcas (Valor) VALUES (?)", {i});

    EXPECT_TRUE(db->hasRow("SELECT Valor FROM Marcas WHERE Valor >= ?", {1}));
    EXPECT_FALSE(db->hasRow("SELECT Valor FROM Marcas WHERE Valor >= ?", {4}));
    EXPECT_TRUE(db->hasRow("SELECT Valor FROM Marcas WHERE Valor >= ?", {3}));
    EXPECT_EQ(errorNumberOf([&] { db->hasRow("SELECT Valor FROM NoHayTabla"); }), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(errorNumberOf([&] { db->hasRow("SELECT Valor FROM Marcas WHERE Valor >= ?", {}); }), ErrorNumber::DatabaseGeneric);

    // A statement left on its first row would hold the table.
    db->execute("DROP TABLE Marcas");
}

// Statements are found again by the address of their text as well: a text built at run time in
// the same buffer as another must still get its own statement.
TEST_F(DatabaseTest, ATextWrittenWhereAnotherWasRunsAsItself)
{
    char sql[] = "SELECT 1 AS n";
    for (const char valor : {'1', '2', '1', '3'}) {
        sql[7] = valor;
        for (int vez = 0; vez < 2; ++vez) {
            Recordset rs = db->query(sql);
            EXPECT_EQ(rs.integer("N"), valor - '0');
            EXPECT_EQ(rs.fieldName(0), QStringLiteral("n"));
        }
    }
    // Closed recordsets leave nothing open: many statements at once, then all put back.
    std::vector<Recordset> abiertos;
    for (int i = 0; i < 300; ++i)
        abiertos.push_back(db->query("SELECT ? AS n", {i}));
    EXPECT_EQ(abiertos[299].integer(0), 299);
    abiertos.erase(abiertos.begin() + 100, abiertos.begin() + 200);
    EXPECT_EQ(abiertos[100].integer(0), 200);
    abiertos.clear();
    EXPECT_EQ(db->query("SELECT ? AS n", {7}).integer(0), 7);
}

TEST_F(DatabaseTest, NestedTransactionsAreSavepoints)
{
    {
        Transaction outer(*db);
        db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Remesas (Descripcion) VALUES ('b')");
        } // rolled back alone
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Remesas (Descripcion) VALUES ('c')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Remesas WHERE Descripcion = 'b'"), 0);
    {
        Transaction outer(*db);
        db->execute("DELETE FROM Remesas");
        Transaction inner(*db);
        inner.commit();
    } // the whole change goes
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 2);
    db.reset();
    db = Database::open(path, TestDatabase::key());
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 2);
}

// Two reads in one read transaction see one state of the file: another connection may start
// writing meanwhile, but its commit waits for the reads to end.
TEST_F(DatabaseTest, AReadTransactionIsOneSnapshot)
{
    std::unique_ptr<Database> otra = Database::open(path, TestDatabase::key());
    auto escritura = std::make_unique<Transaction>(*otra);
    otra->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
    {
        Transaction lectura(*db, Transaction::Kind::Read);
        EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 0);
        EXPECT_EQ(errorNumberOf([&] { escritura->commit(); }), ErrorNumber::DatabaseInUse);
        EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 0);
        lectura.commit();
    }
    escritura->commit();
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 1);
}

TEST_F(DatabaseTest, JoinedInnerTransactionsOpenNoSavepointAndReportAnUndoneOne)
{
    Transaction outer(*db);
    {
        platform::JoinedTransactions juntas(*db);
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
            // No savepoint is open: releasing one by its name fails.
            EXPECT_NE(errorOf([&] { db->execute("RELEASE quelmar_tx"); }).number(), 0);
            inner.commit();
        }
        EXPECT_FALSE(juntas.failed());
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Remesas (Descripcion) VALUES ('b')");
        } // cannot be undone alone: the scope says so
        EXPECT_TRUE(juntas.failed());
    }
    {
        // Outside the scope an inner transaction is a savepoint again.
        Transaction inner(*db);
        db->execute("INSERT INTO Remesas (Descripcion) VALUES ('c')");
    }
    EXPECT_EQ(db->query("SELECT group_concat(Descripcion, '') AS Todas FROM Remesas").text("Todas"), QStringLiteral("ab"));
}

TEST_F(DatabaseTest, ALockedFileIsInUse)
{
    std::unique_ptr<Database> other = Database::open(path, TestDatabase::key());
    other->execute("BEGIN EXCLUSIVE");
    EXPECT_EQ(errorNumberOf([&] { Database::open(path, TestDatabase::key()); }), ErrorNumber::DatabaseInUse);
    EXPECT_EQ(errorNumberOf([&] { db->query("SELECT count(*) FROM Remesas"); }), ErrorNumber::DatabaseInUse);
    EXPECT_EQ(errorNumberOf([&] { db->exportTo(folder.path(QStringLiteral("copia.mcr"))); }), ErrorNumber::DatabaseInUse);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("copia.mcr"))));
    other->execute("ROLLBACK");
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 0);
}

const QString kOtroPrograma = QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos.");

// A lock that another connection holds is told in Spanish whichever step of the work meets it,
// where the engine would say "database is locked" (also from inside an SQL function, which keeps
// only the engine's text) or "database table is locked".
TEST_F(DatabaseTest, ALockMetAtAnyStepIsToldInSpanish)
{
    db->execute("CREATE TABLE Prueba (x)");
    db->execute("INSERT INTO Prueba (x) VALUES (1), (2)");
    const QString otroFichero = folder.path(QStringLiteral("otra.mcr"));
    TestDatabase::createFile(otroFichero);
    const auto bloqueada = [](const QString& ruta, const char* inicio) {
        std::unique_ptr<Database> otra = Database::open(ruta, TestDatabase::key());
        otra->execute(inicio);
        otra->query("SELECT count(*) FROM sqlite_master");
        return otra;
    };
    struct Caso
    {
        const char* nombre;
        std::function<std::unique_ptr<Database>()> otra;
        std::function<void()> accion;
        QString texto;
    };
    const std::vector<Caso> casos = {
        {"read", [&] { return bloqueada(path, "BEGIN EXCLUSIVE"); }, [&] { db->query("SELECT count(*) FROM Remesas"); }, kOtroPrograma},
        {"write", [&] { return bloqueada(path, "BEGIN IMMEDIATE"); },
         [&] { db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')"); }, kOtroPrograma},
        {"begin", [&] { return bloqueada(path, "BEGIN IMMEDIATE"); }, [&] { Transaction tx(*db); }, kOtroPrograma},
        {"commit", [&] { return bloqueada(path, "BEGIN"); },
         [&] {
             Transaction tx(*db);
             db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
             tx.commit();
         },
         kOtroPrograma},
        {"copy", [&] { return bloqueada(path, "BEGIN IMMEDIATE"); },
         [&] { db->exportTo(folder.path(QStringLiteral("copia.mcr"))); }, kOtroPrograma},
        {"inside an SQL function", [&] { return bloqueada(otroFichero, "BEGIN EXCLUSIVE"); },
         [&] { db->execute("ATTACH DATABASE ? AS otra KEY ?", {otroFichero, TestDatabase::key()}); }, kOtroPrograma},
        {"open", [&] { return bloqueada(path, "BEGIN EXCLUSIVE"); }, [&] { Database::open(path, TestDatabase::key()); },
         kOtroPrograma},
        {"table read meanwhile", [] { return std::unique_ptr<Database>(); },
         [&] {
             Recordset leyendo = db->query("SELECT x FROM Prueba");
             db->execute("DROP TABLE Prueba");
         },
         QStringLiteral("La base de datos está ocupada con otra operación. Vuelva a intentarlo en unos momentos.")},
    };
    // This connection gives up at once: what it says, not how long it waits, is checked here.
    sqlite3_busy_timeout(db->handle(), 0);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<Database> otra = caso.otra();
        const AppError error = errorOf(caso.accion);
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseInUse);
        EXPECT_EQ(error.description().toStdString(), caso.texto.toStdString());
    }
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 0);
}

// A file renamed, replaced or removed while the connection has it open is no longer the one it
// writes to: a write says so, where the engine would say "attempt to write a readonly database".
TEST_F(DatabaseTest, AFileReplacedOrMovedWhileOpenIsToldInSpanish)
{
    db.reset();
    struct Caso
    {
        const char* nombre;
        std::function<void(const QString& ruta, const QString& movida)> cambiar;
    };
    const std::vector<Caso> casos = {
        {"replaced by a copy",
         [](const QString& ruta, const QString& movida) {
             QFile::rename(ruta, movida);
             QFile::copy(movida, ruta);
         }},
        {"renamed", [](const QString& ruta, const QString& movida) { QFile::rename(ruta, movida); }},
        {"removed", [](const QString& ruta, const QString&) { QFile::remove(ruta); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = folder.path(QString::fromLatin1(caso.nombre) + QStringLiteral(".mcr"));
        TestDatabase::createFile(ruta);
        std::unique_ptr<Database> abierta = Database::open(ruta, TestDatabase::key());
        caso.cambiar(ruta, ruta + QStringLiteral(".movida"));
        const AppError error = errorOf([&] { abierta->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')"); });
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseMoved);
        EXPECT_EQ(error.description().toStdString(),
                  rechazoPorMovida(ruta, QStringLiteral("El cambio no se ha guardado.")).toStdString());
    }
}

// A file taken away while a change is open: the change is not committed into the file that no
// longer has the database's name, where nobody would find it again.
TEST_F(DatabaseTest, AChangeWhoseFileWasMovedMeanwhileIsNotCommitted)
{
    db.reset();
    const QString ruta = folder.path(QStringLiteral("movida.mcr"));
    const QString movida = ruta + QStringLiteral(".antes");
    TestDatabase::createFile(ruta);
    {
        std::unique_ptr<Database> abierta = Database::open(ruta, TestDatabase::key());
        Transaction tx(*abierta);
        abierta->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
        ASSERT_TRUE(QFile::rename(ruta, movida));
        ASSERT_TRUE(QFile::copy(movida, ruta));
        const AppError error = errorOf([&] { tx.commit(); });
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseMoved);
        EXPECT_EQ(error.description().toStdString(),
                  rechazoPorMovida(ruta, QStringLiteral("El cambio no se ha guardado.")).toStdString());
    }
    for (const QString& fichero : {ruta, movida}) {
        std::unique_ptr<Database> leida = Database::open(fichero, TestDatabase::key());
        EXPECT_EQ(leida->query("SELECT count(*) AS n FROM Remesas").integer("n"), 0) << fichero.toStdString();
    }
}

// A file given a second hard link while open takes no write: a transaction is not begun, nor
// committed if it began before, nor is a statement run on its own; each is told so, naming the
// file as opened, and leaves nothing of itself. Once the other name is gone the file takes writes
// again.
TEST_F(DatabaseTest, AFileWithASecondHardLinkTakesNoWrite)
{
    struct Caso
    {
        const char* nombre;
        std::function<void(const std::function<void()>& darOtroNombre)> escribir;
    };
    const std::vector<Caso> casos = {
        {"a transaction begun after the link",
         [this](const std::function<void()>& darOtroNombre) {
             darOtroNombre();
             Transaction tx(*db);
             db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
             tx.commit();
         }},
        {"a transaction committed after the link",
         [this](const std::function<void()>& darOtroNombre) {
             Transaction tx(*db);
             db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
             darOtroNombre();
             db->execute("INSERT INTO Remesas (Descripcion) VALUES ('b')");
             tx.commit();
         }},
        {"a statement on its own",
         [this](const std::function<void()>& darOtroNombre) {
             darOtroNombre();
             db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
         }},
    };
    const QString otro = folder.path(QStringLiteral("otro.mcr"));
    const QByteArray bytes = TempFolder::read(path);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const AppError error = errorOf([&] {
            caso.escribir([&] { ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otro).constData()), 0); });
        });
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("El fichero de la base de datos\r\n'") + path
                                                   + QStringLiteral("'\r\ntiene otros nombres (enlaces duros).")))
            << error.description().toStdString();
        EXPECT_EQ(error.description().toStdString(),
                  rechazoPorOtrosNombres(path, QStringLiteral("El cambio no se ha guardado.")).toStdString());
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(TempFolder::read(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        ASSERT_TRUE(QFile::remove(otro));
        EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 0);
    }
    db->execute("INSERT INTO Remesas (Descripcion) VALUES ('a')");
    EXPECT_EQ(count("SELECT count(*) FROM Remesas"), 1);
}

// The journal of a change cut short, given another name (a folder copied with hard links): opened
// by either name, the engine would play it back and remove that name alone, and the other would
// undo the change again later, over what was saved meanwhile. The open is refused, unread, naming
// the journal's other names found beside it; the file and the journal keep their bytes and their
// names. With one name left, the open undoes the change.
TEST_F(DatabaseTest, AJournalWithOtherNamesIsNeverPlayedBack)
{
    db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES ('0049', 'Banco 0049')");
    db.reset();
    const auto [cortada, diario] = cambioCortadoAlConfirmar(path);
    folder.write(QStringLiteral("base.mcr"), cortada);
    const QString journal = folder.write(QStringLiteral("base.mcr-journal"), diario);
    const QString otro = folder.path(QStringLiteral("otro.mcr-journal"));
    ASSERT_EQ(::link(QFile::encodeName(journal).constData(), QFile::encodeName(otro).constData()), 0);

    for (const auto& abrir : std::initializer_list<std::function<void()>>{
             [&] { Database::open(path, TestDatabase::key()); },
             [&] { platform::DatabaseFile(path).open(TestDatabase::key()); },
         }) {
        const AppError error = errorOf(abrir);
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames);
        EXPECT_EQ(error.description().toStdString(),
                  rechazoPorDiarioConOtrosNombres(path, QStringLiteral(": '") + otro + u'\'', QStringLiteral("No se ha abierto."))
                      .toStdString());
        EXPECT_EQ(TempFolder::read(path), cortada);
        EXPECT_EQ(TempFolder::read(journal), diario);
        EXPECT_EQ(TempFolder::read(otro), diario);
    }

    ASSERT_TRUE(QFile::remove(otro));
    db = Database::open(path, TestDatabase::key());
    EXPECT_EQ(count("SELECT count(*) FROM LogImportaciones"), 0);
    EXPECT_EQ(db->query("SELECT group_concat(Nombre) AS n FROM Bancos").text("n"), QStringLiteral("Banco 0049"));
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(DatabaseTest, ExportWritesAnEncryptedCompactCopy)
{
    {
        Transaction tx(*db);
        for (int i = 0; i < 300; ++i)
            db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(200, u'x')});
        db->execute("INSERT INTO Usuarios (CodUsuario) VALUES ('A')");
        db->execute("INSERT INTO Usuarios (CodUsuario) VALUES ('B')");
        tx.commit();
    }
    db->execute("DELETE FROM LogImportaciones");
    db->execute("DELETE FROM Usuarios WHERE CodUsuario = 'B'");
    const QString copy = folder.path(QStringLiteral("copia.mcr"));
    db->exportTo(copy);
    EXPECT_LT(QFileInfo(copy).size(), QFileInfo(path).size());
    EXPECT_FALSE(TempFolder::read(copy).startsWith("SQLite format 3"));

    std::unique_ptr<Database> copied = Database::open(copy, TestDatabase::key());
    EXPECT_EQ(copied->integrityCheck(), QStringLiteral("ok"));
    Recordset version = copied->query("PRAGMA user_version");
    EXPECT_EQ(version.integer("user_version"), 1);
    // The autonumber goes on where it was: B's id is not given again.
    copied->execute("INSERT INTO Usuarios (CodUsuario) VALUES ('C')");
    EXPECT_EQ(copied->lastInsertId(), 3);
    // The collation travels with the schema.
    EXPECT_EQ(errorNumberOf([&] { copied->execute("INSERT INTO Usuarios (CodUsuario) VALUES ('c')"); }), ErrorNumber::DuplicateKey);

    EXPECT_NE(errorNumberOf([&] { db->exportTo(copy); }), 0); // never over an existing file
}

TEST_F(DatabaseTest, AFullDiskDuringExportLeavesNoCopy)
{
    {
        Transaction tx(*db);
        for (int i = 0; i < 200; ++i)
            db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(300, u'y')});
        tx.commit();
    }
    const QString copy = folder.path(QStringLiteral("copia.mcr"));
    Database::setExportPageLimitForTests(20);
    const long number = errorNumberOf([&] { db->exportTo(copy); });
    Database::setExportPageLimitForTests(0);
    EXPECT_EQ(number, ErrorNumber::DatabaseDiskFull);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(count("SELECT count(*) FROM LogImportaciones"), 200);
    db->exportTo(copy); // and works again afterwards
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// A compacted copy copied back into the file: the file is the same file, smaller, encrypted, and
// holds the copy's rows.
TEST_F(DatabaseTest, ReplacingTheContentKeepsTheFile)
{
    {
        Transaction tx(*db);
        for (int i = 0; i < 300; ++i)
            db->execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(200, u'x')});
        tx.commit();
    }
    db->execute("DELETE FROM LogImportaciones");
    db->execute("INSERT INTO Bancos (Codigo) VALUES ('0049')");
    const QString copy = folder.path(QStringLiteral("copia.mcr"));
    db->exportTo(copy);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    db->replaceContentWith(*Database::open(copy, TestDatabase::key()));

    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_LT(after.st_size, before.st_size);
    EXPECT_EQ(after.st_size, QFileInfo(copy).size());
    EXPECT_FALSE(TempFolder::read(path).startsWith("SQLite format 3"));
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
    EXPECT_EQ(count("SELECT count(*) FROM Bancos"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LogImportaciones"), 0);
    db.reset();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

// A copy that cannot be made leaves the file as it was: refused inside a transaction, and while
// another connection reads the file.
TEST_F(DatabaseTest, AContentThatCannotBeReplacedStaysAsItWas)
{
    db->execute("INSERT INTO Bancos (Codigo) VALUES ('0049')");
    const QString copy = folder.path(QStringLiteral("copia.mcr"));
    TestDatabase::createFile(copy);
    const std::unique_ptr<Database> source = Database::open(copy, TestDatabase::key());
    const QByteArray before = TempFolder::read(path);
    {
        Transaction tx(*db);
        EXPECT_EQ(errorNumberOf([&] { db->replaceContentWith(*source); }),
                  ErrorNumber::DatabaseGeneric);
    }
    {
        const std::unique_ptr<Database> reader = Database::open(path, TestDatabase::key());
        reader->execute("BEGIN");
        EXPECT_EQ(reader->query("SELECT count(*) FROM Bancos").integer(0), 1);
        EXPECT_EQ(errorNumberOf([&] { db->replaceContentWith(*source); }),
                  ErrorNumber::DatabaseInUse);
        reader->execute("COMMIT");
    }
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_EQ(count("SELECT count(*) FROM Bancos"), 1);
}

// A whole-content copy never goes into a file that has another hard link, whenever the name
// appeared: before the copy or during it; the file is left as it was.
struct OtroNombreCase
{
    const char* nombre;
    bool antes; // the second name is there before the copy begins, else it comes after its first step
};

void PrintTo(const OtroNombreCase& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class OtroNombreAlCopiarTest : public DatabaseTest, public ::testing::WithParamInterface<OtroNombreCase>
{
};

TEST_P(OtroNombreAlCopiarTest, IsRefused)
{
    const OtroNombreCase& caso = GetParam();
    db->execute("INSERT INTO Bancos (Codigo) VALUES ('0049')");
    const QString copy = folder.path(QStringLiteral("copia.mcr"));
    TestDatabase::createFile(copy);
    const std::unique_ptr<Database> source = Database::open(copy, TestDatabase::key());
    source->execute("INSERT INTO Bancos (Codigo) VALUES ('2100')");
    const QString otro = folder.path(QStringLiteral("otro.mcr"));
    const auto darOtroNombre = [&] {
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otro).constData()), 0);
    };
    if (caso.antes)
        darOtroNombre();
    bool dado = caso.antes;
    Database::setCopyStepHookForTests([&] {
        if (!dado)
            darOtroNombre();
        dado = true;
    });
    const auto sinGancho = qScopeGuard([] { Database::setCopyStepHookForTests({}); });
    const QByteArray before = TempFolder::read(path);

    const AppError error = errorOf([&] { db->replaceContentWith(*source); });

    EXPECT_TRUE(dado);
    EXPECT_TRUE(QFileInfo::exists(otro));
    EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames);
    EXPECT_EQ(error.description().toStdString(),
              rechazoPorOtrosNombres(path, QStringLiteral("Se ha dejado como estaba.")).toStdString());
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

INSTANTIATE_TEST_SUITE_P(
    Database, OtroNombreAlCopiarTest,
    ::testing::Values(OtroNombreCase{"RefusedWithANameBeforeTheCopy", true},
                      OtroNombreCase{"RefusedWithANameMadeDuringTheCopy", false}),
    [](const ::testing::TestParamInfo<OtroNombreCase>& info) { return std::string(info.param.nombre); });

TEST_F(DatabaseTest, ExportIsRefusedInsideATransaction)
{
    Transaction tx(*db);
    EXPECT_NE(errorNumberOf([&] { db->exportTo(folder.path(QStringLiteral("copia.mcr"))); }), 0);
}

// A commit is durable before anything that follows it, also against a power cut that would
// otherwise bring back the deleted journal: every connection syncs the folder (EXTRA).
TEST_F(DatabaseTest, EveryConnectionSyncsTheFolderOfItsJournal)
{
    const QString nueva = folder.path(QStringLiteral("nueva.mcr"));
    std::unique_ptr<Database> creada = Database::create(nueva, TestDatabase::key());
    std::unique_ptr<Database> enUso = Database::openInUse(path, TestDatabase::key());
    for (Database* conexion : {db.get(), creada.get(), enUso.get()})
        EXPECT_EQ(conexion->query("PRAGMA synchronous").integer(0), 3) << conexion->path().toStdString();
}

// A write refused because the database's folder or file cannot be written says so in Spanish
// and names the folder or the file, where the engine would say "attempt to write a readonly
// database" or "unable to open database file".
TEST(DatabaseReadOnly, AWriteRefusedNamesTheFolderOrTheFileThatCannotBeWritten)
{
    TempFolder folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    struct Caso
    {
        const char* nombre;
        mode_t carpeta;
        mode_t fichero;
        const char* dicho;
    };
    for (const Caso& caso : {Caso{"folder", 0555, 0666, "No se puede escribir en la carpeta de la base de datos:\r\n'"},
                             Caso{"folder and file", 0555, 0444, "No se puede escribir en la carpeta de la base de datos:\r\n'"},
                             Caso{"file", 0777, 0444, "No se puede escribir en el fichero de la base de datos:\r\n'"}}) {
        SCOPED_TRACE(caso.nombre);
        const QString sub = folder.path(QString::fromLatin1(caso.nombre));
        QDir().mkdir(sub);
        const QString ruta = sub + QStringLiteral("/base.mcr");
        TestDatabase::createFile(ruta);
        ::chmod(QFile::encodeName(ruta).constData(), caso.fichero);
        ::chmod(QFile::encodeName(sub).constData(), caso.carpeta);
        const QString nombrado = QString::fromUtf8(caso.dicho) + (caso.carpeta == 0555 ? sub : ruta) + u'\'';
        comoOtroUsuario([&] {
            const AppError error = errorOf([&] {
                std::unique_ptr<Database> db = Database::open(ruta, TestDatabase::key());
                db->execute("INSERT INTO Remesas (Descripcion) VALUES ('x')");
            });
            if (error.description().startsWith(nombrado))
                return true;
            std::fprintf(stderr, "%s\n", error.description().toUtf8().constData());
            return false;
        });
        ::chmod(QFile::encodeName(sub).constData(), 0755);
    }
}

// The lock between programs refused on a file that can be read but not written says that it is
// protected against writing, as a refused write does; one that cannot even be read, that there
// is no permission to open it.
TEST(DatabaseReadOnly, ALockRefusedOnAProtectedFileSaysWhy)
{
    TempFolder folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    struct Caso
    {
        const char* nombre;
        mode_t fichero;
        const char* motivo;
    };
    for (const Caso& caso : {Caso{"read only", 0444, "\r\nEstá protegido contra escritura."},
                             Caso{"no access", 0000, "\r\nNo tiene permiso para abrirlo."}}) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = folder.path(QString::fromLatin1(caso.nombre) + QStringLiteral(".mcr"));
        TestDatabase::createFile(ruta);
        ::chmod(QFile::encodeName(ruta).constData(), caso.fichero);
        comoOtroUsuario([&] {
            const AppError error = errorOf([&] { DatabaseFileLock::exclusiveFor(ruta, DatabaseFileLock::Work::Exports, 0); });
            if (error.number() == ErrorNumber::LockUnavailable && error.description().endsWith(QString::fromUtf8(caso.motivo)))
                return true;
            std::fprintf(stderr, "%ld %s\n", error.number(), error.description().toUtf8().constData());
            return false;
        });
    }
}

} // namespace
