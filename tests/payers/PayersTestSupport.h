/*
 * Gives the payer tests in-memory windows and a database fixture, so the payer rules run without
 * any real form. The rules talk to the fakes through the window interfaces; a test fills the
 * public fields first and reads them back afterwards. Questions go to the scripted boxes unless a
 * fixed answer is set. The fixture adds short helpers for inserting payers, accounts and user
 * links, for counting rows and for provoking errors, and on teardown checks that boxes and queued
 * answers matched up.
 */
#pragma once

#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "payers/FormularioExportacionOrdenante.h"
#include "payers/FormularioOrdenantes.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The payer window as the payer rules see it: boxes, flags and the accounts grid in memory.
class FakeFormularioOrdenantes : public FormularioOrdenantes
{
public:
    // Asks through the scripted boxes, as the window does; with a fixed answer (an import) it
    // answers alone and only records the question.
    int Preguntar(const QString& texto, int estilo, const QString& titulo) override
    {
        // On this path preguntas stays empty, so a test has to look for the question among the
        // scripted boxes. With a fixed answer only the text is kept; style and title are dropped.
        if (!respuestaFija)
            return MsgBox(texto, estilo, titulo);
        preguntas << texto;
        return *respuestaFija;
    }
    QString caption() const override { return QStringLiteral("Mantenimiento de Empresas"); }
    // A box that was never written reads as empty and isn't added to cajas, so a test can still
    // tell it from one that the rules set to an empty text.
    QString texto(Caja caja) const override
    {
        const auto found = cajas.find(caja);
        return found == cajas.end() ? QString() : found->second;
    }
    void setTexto(Caja caja, const QString& texto) override { cajas[caja] = texto; }
    void setFoco(Caja caja) override { foco = caja; }
    void setChkImportado(int valor) override { chkImportado = valor; }
    bool mblnHayCambioOrdenante() const override { return cambioOrdenante; }
    bool mblnHayCambioCuenta() const override { return cambioCuenta; }
    bool FraContratoVisible() const override { return fraContratoVisible; }
    QString cmdAltaOrdenanteTag() const override { return tagAltaOrdenante; }
    int sprCuentaMaxRows() const override { return static_cast<int>(filas.size()); }
    int sprCuentaActiveRow() const override { return filaActiva; }
    // Rows count from 1 and row 0 is the heading. With two accounts, row 2 column 2 reads
    // filas[1].second, the IdCuenta, while row 3 gives an empty text, as does any column other
    // than 1 and 2.
    QString sprCuentaTexto(int col, int row) const override
    {
        if (row == 0)
            return col == 1 ? QStringLiteral("Cuenta") : QString();
        if (row < 0 || row > static_cast<int>(filas.size()))
            return {};
        const auto& fila = filas[static_cast<std::size_t>(row - 1)];
        return col == 1 ? fila.first : col == 2 ? fila.second : QString();
    }

    // The four account boxes.
    void cuenta(const QString& entidad, const QString& oficina, const QString& dc, const QString& numero)
    {
        // Writes only the texts. cambioCuenta doesn't follow, so a test that needs the account to
        // count as changed sets it itself.
        cajas[Caja::txtEntidad] = entidad;
        cajas[Caja::txtOficina] = oficina;
        cajas[Caja::txtDC] = dc;
        cajas[Caja::txtCuenta] = numero;
    }

    std::map<Caja, QString> cajas;
    // Empty until setFoco is called, so a test can also check that the focus was never moved.
    std::optional<Caja> foco;
    // -1 means that setChkImportado was never called.
    int chkImportado = -1;
    bool cambioOrdenante = false;
    bool cambioCuenta = false;
    bool fraContratoVisible = true;
    QString tagAltaOrdenante;
    std::vector<std::pair<QString, QString>> filas; // display form, IdCuenta
    // 0 is the heading row, so at first no account is active.
    int filaActiva = 0;
    std::optional<int> respuestaFija;
    QStringList preguntas;
};

// The export window's payer boxes.
class FakeFormularioExportacion : public FormularioExportacionOrdenante
{
public:
    void setTexto(Caja caja, const QString& texto) override { cajas[caja] = texto; }
    // Not part of the interface: it lets tests read back what the export rules wrote.
    QString texto(Caja caja) const
    {
        const auto found = cajas.find(caja);
        return found == cajas.end() ? QString() : found->second;
    }
    std::map<Caja, QString> cajas;
};

// A fresh database, scripted message boxes and user 1 logged on.
class PayersTest : public ::testing::Test
{
protected:
    void SetUp() override { glngIdUsuario = 1; }
    void TearDown() override
    {
        // The two checks cover both directions: a box that appeared with no answer ready, and an
        // answer that was queued for a question never asked.
        EXPECT_FALSE(ui.messages.hasUnanswered());
        EXPECT_EQ(ui.messages.pendingAnswers(), 0);
        // Undoes the user id set in SetUp and the other globals, so they don't reach the next
        // test.
        ResetGlobales();
    }

    static void sql(std::string_view statement, const QVariantList& params = {})
    {
        gdbBaseDatos->execute(statement, params);
    }
    static QVariant valor(std::string_view query, const QVariantList& params = {})
    {
        platform::Recordset rs = gdbBaseDatos->query(query, params);
        return rs.eof() ? QVariant() : rs.field(0);
    }
    // A query without rows also gives 0, because an invalid QVariant converts to 0.
    static qlonglong cuantos(std::string_view query, const QVariantList& params = {})
    {
        return valor(query, params).toLongLong();
    }

    // nombre is a QVariant so that a test can store a NULL name.
    static void ordenante(const QString& id, const QVariant& nombre, int importada = 0, const QString& sufijo = QStringLiteral("000"))
    {
        sql("INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Importada, Sufijo) VALUES (?, 'C', ?, 'Calle', ?, ?)",
            {id, nombre, importada, sufijo});
    }
    // Adds an account (with the given IdCuenta, or the next one) and gives its id.
    static qlonglong cuenta(const QString& idOrdenante, const QString& numero, qlonglong id = 0)
    {
        // An id of 0 or less leaves the numbering to the table.
        if (id > 0)
            sql("INSERT INTO Cuentas_Ordenantes (IdCuenta, IdOrdenante, Cuenta, AliasCuenta, DescCuenta) VALUES (?, ?, ?, 'alias', 'desc')",
                {id, idOrdenante, numero});
        else
            sql("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta, AliasCuenta, DescCuenta) VALUES (?, ?, 'alias', 'desc')",
                {idOrdenante, numero});
        return gdbBaseDatos->lastInsertId();
    }
    static void enlace(qint32 usuario, qlonglong idCuenta)
    {
        sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (?, ?)", {usuario, idCuenta});
    }
    // Counts the links of all users to the account, not just those of the user logged on.
    static qlonglong enlaces(qlonglong idCuenta)
    {
        return cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdCuenta = ?", {idCuenta});
    }
    // Makes every later insert into the table fail inside the engine.
    static void insercionesFallan(const char* table)
    {
        // The table name is put into the text because SQL can't bind identifiers. It also forms
        // the trigger's name, so several tables can be made to fail in one test, but each only
        // once. Rows the test needs in that table must be inserted first.
        gdbBaseDatos->executeScript(QStringLiteral("CREATE TRIGGER falla_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;")
                                        .arg(QString::fromLatin1(table)));
    }

    // Hands back the error so that the caller can check its number and text. Exceptions of other
    // types pass through.
    static AppError errorDe(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const AppError& error) {
            return error;
        }
        // Marks the test as failed but lets it go on; the caller gets an error with number 0 and
        // empty texts.
        ADD_FAILURE() << "no error was raised";
        return AppError(0, QString(), QString());
    }

    // googletest builds a new fixture object for each test, so neither rows nor queued answers
    // carry over. ui is destroyed before database, in reverse order of declaration.
    TestDatabase database;
    ScopedScriptedUi ui;
};
