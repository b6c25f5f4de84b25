/*
 * Opens and drives the order editor for tests. The constructor prepares the globals, the replaced
 * desktop and connection check, and one batch; a test then adds the rows it wants and calls abrir,
 * which loads and shows the form. The input helpers send focus changes and key or mouse events
 * instead of setting values, so the form's own handlers run. The row helpers write through the
 * global connection and can also be used while the form is open.
 */
#pragma once

// The order editor as a user meets it: opened over a test database with countries (Spain,
// France and Germany in the European Union, the United States outside), currencies and the
// threshold set; controls found by name; typing, clicking and leaving boxes as the user does.

#include "support/FakeVentanaPrincipal.h"
#include "support/WindowFixture.h"

#include "beneficiaries/VentanaConBeneficiario.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <memory>
#include <tuple>

class VentanaOrdenes : public VentanaConBeneficiario
{
public:
    VentanaOrdenes()
    {
        // Made before anything else here and released after the form, so that the form's whole
        // life falls within it.
        m_ui = std::make_unique<WindowFixture>();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        gintIdioma = 1;
        gstrValorMinimoIndicador = QStringLiteral("50000");
        gstrURL = QStringLiteral("https://banco.example/");
        gstrURLDirSwift = QStringLiteral("https://banco.example/swift");
        gstrURLCodigoEstadistico = QStringLiteral("https://banco.example/codigos");
        Desktop::install(&desktop);
        // The lambda reads conectado at each call, so a test can cut the connection after the form
        // is open by setting the field to false. It captures this object, so the destructor has to
        // remove it.
        setComprobadorConexion([this] { return conectado; });
        sql("INSERT INTO Remesas (Descripcion, FEmision) VALUES ('REMESA', '2024-01-15')");
        // Read straight after the insert, since any later insert would change it. This is the
        // batch that abrir gives to the form.
        idRemesa = static_cast<qint32>(gobjConexion->lastInsertId());
    }

    ~VentanaOrdenes() override
    {
        // The form goes first, while the connection check, the desktop and the fixture it may
        // still use are in place. The pointer is null if abrir was never called, and the delete
        // then does nothing.
        delete frm.data();
        setComprobadorConexion({});
        Desktop::install(nullptr);
        m_ui.reset();
    }

    static void sql(std::string_view statement, const QVariantList& params = {})
    {
        gobjConexion->Execute(statement, params);
    }
    static QVariant valor(std::string_view query, const QVariantList& params = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(query, params);
        return rs.eof() ? QVariant() : rs.field(0);
    }
    static qint32 ultimoId() { return static_cast<qint32>(gobjConexion->lastInsertId()); }

    static void paises()
    {
        // UE holds -1 for a member country and 0 for the others. The four countries share the same
        // PaisDGA, so that column cannot tell them apart.
        for (const auto& [codigo, descripcion, ue] : {std::tuple{"ES", "ESPAÑA", -1}, std::tuple{"FR", "FRANCIA", -1},
                                                       std::tuple{"DE", "ALEMANIA", -1}, std::tuple{"US", "ESTADOS UNIDOS", 0}})
            sql("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES (?, ?, '001', ?)",
                {QString::fromLatin1(codigo), QString::fromUtf8(descripcion), ue});
    }
    // A dollar worth half a euro and the euro itself (stored with blanks and in small letters).
    static void divisas()
    {
        sql("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('USD', 'USD', 'DOLAR USA', 0.5)");
        sql("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('EUR', 'EUR', ' euro ', 1)");
        sql("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('GBP', 'GBP', 'LIBRA', 1.2)");
    }
    // The postcode and town are fixed, and the country stays a null string unless given. The id
    // returned is the one cuenta expects.
    static qint32 beneficiario(const QString& codigo, const QString& nombre, const QString& plaza = QStringLiteral("CALLE"),
                               const QString& pais = QString())
    {
        sql("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais) VALUES (?, ?, ?, '28001', 'MADRID', ?)",
            {codigo, nombre, plaza, pais});
        return ultimoId();
    }
    static qint32 cuenta(qint32 idBeneficiario, const QString& numero, const QString& pais, const QVariant& swift = QVariant())
    {
        sql("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Pais, Swift) VALUES (?, ?, ?, ?)",
            {idBeneficiario, numero, pais, swift});
        return ultimoId();
    }

    // Opens the editor as the main window does; false when it did not come up.
    bool abrir(qint32 idOrden = 0, qint16 tipo = 1)
    {
        frm = new FrmMantenimientoOrdenes(principal.widget());
        // A closed form would otherwise be able to delete itself; this way a test can still look
        // at it after closing, and the destructor deletes it. The class keeps track of one form,
        // so each opening needs its own object.
        frm->setAttribute(Qt::WA_DeleteOnClose, false);
        frm->setBusqueda(busqueda());
        // The batch, the order and the screen type are set before Cargar, so that they are in
        // place when it runs.
        frm->IdRemesa = idRemesa;
        frm->IdOrden = idOrden;
        frm->mintTipoPantalla = tipo;
        frm->Cargar();
        return mostrar();
    }

    // Null until abrir has created the form, and again once the form has been deleted.
    QWidget* ventana() const override { return frm.data(); }

    QRadioButton* opt(const char* nombre) const { return control<QRadioButton>(nombre); }
    QPlainTextEdit* memo(const char* nombre) const { return control<QPlainTextEdit>(nombre); }
    QComboBox* divisa() const { return control<QComboBox>("cboDivPago"); }
    // isVisible also answers false when a parent is hidden, so this is true only while the form
    // itself is showing.
    bool seleccionVisible() const { return control<QWidget>("tabListaBeneficiario")->isVisible(); }

    // The box takes the focus (the user clicks into it), then the keys.
    void escribe(const char* caja, const QString& texto) const
    {
        QWidget* box = control<QWidget>(caja);
        box->setFocus(Qt::MouseFocusReason);
        // Moving the cursor to the end also drops any selection, so the keys are added to the
        // text: typing "5" into "12" gives "125". Boxes of other types receive the keys wherever
        // their cursor stands.
        if (auto* linea = qobject_cast<QLineEdit*>(box))
            linea->setCursorPosition(static_cast<int>(linea->text().size()));
        QTest::keyClicks(box, texto);
    }
    // Select all, then the keys: the first one replaces the whole text.
    void sobreescribe(const char* caja, const QString& texto) const
    {
        // Typing "7" over "100" leaves "7". An empty string sends no keys, so the old text stays,
        // merely selected.
        QLineEdit* box = txt(caja);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, texto);
    }
    // The user leaves the box for another one.
    void sal(const char* otra = "txtObservaciones") const { control<QWidget>(otra)->setFocus(Qt::TabFocusReason); }

    void pulsa(const char* boton) const
    {
        QPushButton* b = cmd(boton);
        // A click on a disabled button has no effect, and the test would go on as if it had been
        // pressed. The check reports the button's name, but it returns from this helper only, not
        // from the calling test.
        QVERIFY2(b->isEnabled() && b->isVisible(), boton);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void tecla(Qt::Key key) const
    {
        // The key goes to whichever widget has the focus in the application, which may belong to
        // another window. The form gets it only when nothing has the focus.
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : frm.data();
        QTest::keyClick(foco, key);
    }
    void pestana(int indice) const
    {
        QTabBar* tabs = control<QTabBar>("TabStrip1");
        // Clicks the middle of the tab, counting from 0, so the change goes through the tab bar's
        // own mouse handling.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(indice).center());
    }

    // Returned as modifiable even from a const method, so that a test can queue answers before the
    // action that asks for them.
    ScriptedMessages& mensajes() const { return m_ui->messages; }
    const ScriptedMessages::Shown& ultimo() const { return m_ui->messages.last(); }

    // Destroyed after the destructor's body has deleted the form, which received this object's
    // widget in its constructor.
    FakeVentanaPrincipal principal;
    ScriptedDesktop desktop;
    bool conectado = true;
    QPointer<FrmMantenimientoOrdenes> frm;
    qint32 idRemesa = 0;

private:
    std::unique_ptr<WindowFixture> m_ui;
};
