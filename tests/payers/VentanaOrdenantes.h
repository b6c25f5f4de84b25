#pragma once

// What the payer window's tests share: a fresh database with two users, the payers and accounts
// they need, the window opened over it, and the user's ways of typing and clicking.

#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "payers/frmMantenimientoOrdenantes.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace ventana {

// The users: 1 is logged on, 2 is another one.
constexpr qint32 kUsuario = 1;
constexpr qint32 kOtroUsuario = 2;

// The payers of the full data set, in key order.
inline const QString K1 = QStringLiteral("00000001R");   // Alfa: A1 (user 1), A2 (user 2), A3 (user 1)
inline const QString K4 = QStringLiteral("00000002W");   // Delta: D1 (user 2 only)
inline const QString K2 = QStringLiteral("12345678Z");   // Beta: B1 (user 1), B2 (user 2)
inline const QString K3 = QStringLiteral("B12345674");   // Gamma, imported: C1 (user 1)

// A 20-digit account with its check digits.
inline QString ccc(const QString& entidad, const QString& oficina, const QString& numero)
{
    return entidad + oficina + strCalculaDC(entidad + oficina, numero) + numero;
}

inline const QString A1 = ccc(QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("0200051332"));
inline const QString A2 = ccc(QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("1234567890"));
inline const QString A3 = ccc(QStringLiteral("0182"), QStringLiteral("2370"), QStringLiteral("0011111111"));
inline const QString B1 = ccc(QStringLiteral("0049"), QStringLiteral("1500"), QStringLiteral("0510000001"));
inline const QString B2 = ccc(QStringLiteral("2038"), QStringLiteral("1000"), QStringLiteral("2222222222"));
inline const QString C1 = ccc(QStringLiteral("0075"), QStringLiteral("0001"), QStringLiteral("0100000002"));
inline const QString D1 = ccc(QStringLiteral("0081"), QStringLiteral("0200"), QStringLiteral("3333333333"));

// The display form of a 20-digit account in the accounts grid.
inline QString pantalla(const QString& cuenta)
{
    const QString punto = QStringLiteral("\u00B7");
    return cuenta.mid(0, 4) + punto + cuenta.mid(4, 4) + punto + cuenta.mid(8, 2) + punto + cuenta.mid(10);
}

inline void sql(std::string_view statement, const QVariantList& params = {})
{
    gdbBaseDatos->execute(statement, params);
}

inline QVariant valor(std::string_view query, const QVariantList& params = {})
{
    platform::Recordset rs = gdbBaseDatos->query(query, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

inline qlonglong cuantos(std::string_view query, const QVariantList& params = {})
{
    return valor(query, params).toLongLong();
}

inline void ordenante(const QString& id, const QString& nombre, int importada = 0)
{
    sql("INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Numero, Localidad, NombreRepresentante, "
        "DomicilioRepresentante, Importada, Sufijo) VALUES (?, 'N', ?, ?, '12', 'Madrid', 'Rosa Gil', 'Calle Sol 3', ?, '001')",
        {id, nombre, QStringLiteral("Calle ") + nombre, importada});
}

// Adds an account linked to the users given and gives its IdCuenta.
inline qlonglong cuenta(const QString& idOrdenante, const QString& numero, std::initializer_list<qint32> usuarios,
                        const QString& alias = QStringLiteral("alias"))
{
    sql("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta, AliasCuenta, DescCuenta) VALUES (?, ?, ?, 'desc')",
        {idOrdenante, numero, alias});
    const qlonglong id = gdbBaseDatos->lastInsertId();
    for (const qint32 usuario : usuarios)
        sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (?, ?)", {usuario, id});
    return id;
}

inline bool enlazada(qint32 usuario, qlonglong idCuenta)
{
    return cuantos("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ? AND IdCuenta = ?", {usuario, idCuenta}) > 0;
}

// Makes every later statement of that kind on the table fail inside the engine.
inline void fallan(const char* operacion, const char* tabla)
{
    gdbBaseDatos->executeScript(
        QStringLiteral("CREATE TRIGGER falla_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;")
            .arg(QString::fromLatin1(operacion), QString::fromLatin1(tabla)));
}

inline void reemplazar(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    teclear(box, text);
}

inline void clicFila(SpreadGrid* grid, int fila, int columna = 1)
{
    const QRect celda = grid->visualRect(grid->model()->index(fila - 1, columna - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda.center());
}

inline void clicCabecera(SpreadGrid* grid, int columna)
{
    QHeaderView* cabecera = grid->horizontalHeader();
    const int x = cabecera->sectionViewportPosition(columna - 1) + cabecera->sectionSize(columna - 1) / 2;
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(x, cabecera->height() / 2));
}

inline QStringList columna(const SpreadGrid* grid, int col)
{
    QStringList textos;
    for (int fila = 1; fila <= grid->maxRows(); ++fila)
        textos << grid->text(col, fila);
    return textos;
}

// The test's surroundings: registry, scripted boxes, database, users, and the window.
class Entorno
{
public:
    Entorno()
    {
        ResetGlobales();
        gintIdioma = 1;
        glngIdUsuario = kUsuario;
        registry = std::make_unique<ScopedRegistry>();
        ui = std::make_unique<ScopedScriptedUi>();
        database = std::make_unique<TestDatabase>();
        sql("INSERT INTO Usuarios (IdUsuario, CodUsuario, Nombre, Permisos) VALUES (1, 'ana', 'Ana Pérez', '0000')");
        sql("INSERT INTO Usuarios (IdUsuario, CodUsuario, Nombre, Permisos) VALUES (2, 'luis', 'Luis Gil', '0000')");
        frmMantenimientoOrdenantes::setBuscador({});
    }

    // The window goes first, so that a failed check leaves nothing open for the next test.
    ~Entorno()
    {
        window.reset();
        frmMantenimientoOrdenantes::setBuscador({});
        database.reset();
        ui.reset();
        registry.reset();
        ResetGlobales();
    }

    // Payers K1 to K4 with their accounts, as their comments say.
    void datos()
    {
        ordenante(K1, QStringLiteral("Alfa Sociedad"));
        a1 = cuenta(K1, A1, {kUsuario}, QStringLiteral("Nóminas"));
        a2 = cuenta(K1, A2, {kOtroUsuario}, QStringLiteral("Proveedores"));
        a3 = cuenta(K1, A3, {kUsuario}, QStringLiteral("Impuestos"));
        ordenante(K2, QStringLiteral("Beta Comercial"));
        b1 = cuenta(K2, B1, {kUsuario});
        b2 = cuenta(K2, B2, {kOtroUsuario});
        ordenante(K3, QStringLiteral("Gamma Importada"), 1);
        c1 = cuenta(K3, C1, {kUsuario});
        ordenante(K4, QStringLiteral("Delta Servicios"));
        d1 = cuenta(K4, D1, {kOtroUsuario});
    }

    frmMantenimientoOrdenantes* abrir()
    {
        window = std::make_unique<frmMantenimientoOrdenantes>();
        window->show();
        QApplication::processEvents();
        return window.get();
    }

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit* caja(const char* name) const { return control<QLineEdit>(name); }
    QPushButton* boton(const char* name) const { return control<QPushButton>(name); }
    QLabel* etiqueta(const char* name) const { return control<QLabel>(name); }
    SpreadGrid* ordenantes() const { return control<SpreadGrid>("sprOrdenantes"); }
    SpreadGrid* cuentas() const { return control<SpreadGrid>("sprCuenta"); }
    ScriptedMessages& mensajes() const { return ui->messages; }

    void pulsar(const char* name) const { QTest::mouseClick(boton(name), Qt::LeftButton); }

    // Types a 20-digit account into the entity, office, check-digit and number boxes, after what
    // they hold (teclearCuenta) or over it (reemplazarCuenta).
    void teclearCuenta(const QString& cuenta) const
    {
        teclear(caja("txtEntidad"), cuenta.mid(0, 4));
        teclear(caja("txtOficina"), cuenta.mid(4, 4));
        teclear(caja("txtDC"), cuenta.mid(8, 2));
        teclear(caja("txtCuenta"), cuenta.mid(10));
    }
    void reemplazarCuenta(const QString& cuenta) const
    {
        reemplazar(caja("txtEntidad"), cuenta.mid(0, 4));
        reemplazar(caja("txtOficina"), cuenta.mid(4, 4));
        reemplazar(caja("txtDC"), cuenta.mid(8, 2));
        reemplazar(caja("txtCuenta"), cuenta.mid(10));
    }

    // Checks that no question was left without an answer and no answer was left over.
    bool mensajesEnOrden() const { return !ui->messages.hasUnanswered() && ui->messages.pendingAnswers() == 0; }

    std::unique_ptr<ScopedRegistry> registry;
    std::unique_ptr<ScopedScriptedUi> ui;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<frmMantenimientoOrdenantes> window;
    qlonglong a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0, c1 = 0, d1 = 0;
};

// Where the pictures of the window go, when asked for.
inline void foto(QWidget* window, const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
    if (!carpeta.isEmpty())
        QVERIFY(window->grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png")));
}

} // namespace ventana
