// Window translation, key handling and field helpers over real widget trees.

#include "core/Clock.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Builds a T under parent, names it and puts it in the parent's layout. The parent must already
// have a layout, since parent->layout() is used directly. Qt's parent ownership frees the widget,
// so the tests keep plain pointers and delete nothing.
template <typename T>
T* add(QWidget* parent, const QString& name, const QVariant& tag = {})
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    // A default QVariant is invalid, so a call without a tag leaves the property absent. That is a
    // different case from a tag that is set but blank, like the two spaces given to cmdBlanco.
    if (tag.isValid())
        widget->setProperty(kPropiedadTag, tag);
    parent->layout()->addWidget(widget);
    return widget;
}

// Types a text as key presses carrying each character, accents included (QTest::keyClicks only
// knows ASCII).
void typeText(QWidget* widget, const QString& text)
{
    // Both events carry Qt::Key_unknown, so a receiver can go only by the event's text, and "ñ"
    // arrives as itself. sendEvent delivers at once, so the widget's text can be checked right
    // after the loop.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Looks up an expected caption in the string table, for texts the tests don't spell out. The
// number must include the language base: tag 0059 in language 1 is 10000 + 59 = 10059.
QString translate(int number)
{
    return LoadResString(number);
}

} // namespace

// The slots build fresh widgets, mostly inside a dialog on the stack that takes its children with
// it, call a helper or send events, and then read the widgets back. Qt Test calls init() before
// each test function and each data row, so a language or flag changed by one case doesn't reach
// the next.
class TstFormularios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the default locale so that results don't depend on the machine's settings. The
        // decimal and amount cases expect a comma, which is the Spanish decimal separator.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        // The reset must come before the language is set, or it could undo it. Language 1 gives
        // base 10000, the one whose texts the translation cases compare with.
        ResetGlobales();
        gintIdioma = 1;
    }

    void languageBase_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("base");
        QTest::newRow("spanish") << 1 << 10000;
        QTest::newRow("second") << 2 << 20000;
        QTest::newRow("third") << 3 << 30000;
        // A language that was never set (0) is expected to share the base of language 3, not to
        // fall back to Spanish.
        QTest::newRow("unset") << 0 << 30000;
    }

    void languageBase()
    {
        QFETCH(int, language);
        QFETCH(int, base);
        // QFETCH needs the same type that addColumn registered, so the column stays int and the
        // value is narrowed only here.
        gintIdioma = static_cast<qint16>(language);
        QCOMPARE(lngBaseIdioma(), base);
    }

    // A tag is a number added to the language base: "0062" gives 10062, "Usuario". It may be held
    // as text or as a number, as optA's plain 2 shows, and it lands in whatever the widget
    // displays: title, text or frame caption.
    void translatesEveryKindOfControl()
    {
        QDialog window;
        window.setWindowTitle(QStringLiteral("diseño"));
        window.setProperty(kPropiedadTag, QStringLiteral("0059"));
        new QVBoxLayout(&window);
        auto* box = add<QLineEdit>(&window, QStringLiteral("txtUsuario"), QStringLiteral("0062"));
        auto* button = add<QPushButton>(&window, QStringLiteral("cmdAceptar"), QStringLiteral("0001"));
        auto* option = add<QRadioButton>(&window, QStringLiteral("optA"), 2);
        auto* check = add<QCheckBox>(&window, QStringLiteral("chkB"), QStringLiteral("0003"));
        auto* label = add<QLabel>(&window, QStringLiteral("lblSolo"), QStringLiteral("0539"));
        auto* buddyLabel = add<QLabel>(&window, QStringLiteral("lblConCompa"), QStringLiteral("0001"));
        // Set before translating because the outcome depends on it: a label with a buddy keeps the
        // "&" that marks its access key.
        buddyLabel->setBuddy(box);
        auto* frame = add<QGroupBox>(&window, QStringLiteral("fraDatos"), QStringLiteral("0136"));
        // From here on come the things that must stay as they are: a combo box in spite of its
        // tag, an untagged label whose text looks like a code, a button whose blank tag counts as
        // none, and a tooltip.
        auto* combo = add<QComboBox>(&window, QStringLiteral("cboNada"), QStringLiteral("0062"));
        combo->addItem(QStringLiteral("0001"));
        auto* untagged = add<QLabel>(&window, QStringLiteral("lblLibre"));
        untagged->setText(QStringLiteral("0062"));
        auto* blankTag = add<QPushButton>(&window, QStringLiteral("cmdBlanco"), QStringLiteral("  "));
        blankTag->setText(QStringLiteral("diseño"));
        button->setToolTip(QStringLiteral("0001"));

        TraducirFormulario(&window);

        QCOMPARE(window.windowTitle(), translate(10059));
        QCOMPARE(box->text(), QStringLiteral("Usuario"));
        QCOMPARE(button->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(option->text(), translate(10002));
        QCOMPARE(check->text(), translate(10003));
        // A label without buddy draws no mnemonic: the user sees the text without "&".
        QCOMPARE(label->text(), QStringLiteral("\u00A0Configuración"));
        QCOMPARE(buddyLabel->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(frame->title(), QStringLiteral("Configuración"));
        QCOMPARE(combo->itemText(0), QStringLiteral("0001"));
        QCOMPARE(untagged->text(), QStringLiteral("0062"));
        QCOMPARE(blankTag->text(), QStringLiteral("diseño"));
        QCOMPARE(button->toolTip(), QStringLiteral("0001"));
    }

    // Without a tag the title isn't replaced and no error is raised. The dialog has neither layout
    // nor children, so this also covers a window with nothing in it to walk through.
    void windowWithoutTagKeepsItsCaption()
    {
        QDialog window;
        window.setWindowTitle(QStringLiteral("FrmBusquedas"));
        TraducirFormulario(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("FrmBusquedas"));
    }

    // The strip's one tag goes to each tab except the last. With three tabs, 0 and 1 become
    // "Usuario" and 2 stays "tres"; a single tab is itself the last, so nothing changes.
    void tabStripsLeaveTheirLastTab()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* three = add<QTabWidget>(&window, QStringLiteral("tabTres"), QStringLiteral("0062"));
        for (const char* caption : {"uno", "dos", "tres"})
            three->addTab(new QWidget, QString::fromLatin1(caption));
        auto* one = add<QTabWidget>(&window, QStringLiteral("tabUna"), QStringLiteral("0062"));
        one->addTab(new QWidget, QStringLiteral("única"));

        TraducirFormulario(&window);

        QCOMPARE(three->tabText(0), QStringLiteral("Usuario"));
        QCOMPARE(three->tabText(1), QStringLiteral("Usuario"));
        QCOMPARE(three->tabText(2), QStringLiteral("tres"));
        QCOMPARE(one->tabText(0), QStringLiteral("única"));
    }

    // A menu entry's caption comes from its help number plus the language base, so 501 reads text
    // 10501. Its own text and its tag play no part: "0501" changes because of the property, the
    // action tagged 0001 keeps its words, and a help number of 0 means leave the caption alone.
    void menuItemsGoByTheirHelpNumberOnly()
    {
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        QMenu* tools = bar->addMenu(QStringLiteral("Herram"));
        // A menu's title belongs to its menuAction(), the QAction that stands for it in the bar,
        // so the help number has to be set there for the title to be translated.
        tools->menuAction()->setProperty(kPropiedadAyuda, 530);
        QAction* send = tools->addAction(QStringLiteral("0501"));
        send->setProperty(kPropiedadAyuda, 501);
        QAction* plain = tools->addAction(QStringLiteral("Importación de &Ficheros"));
        plain->setProperty(kPropiedadAyuda, 0);
        QAction* tagged = tools->addAction(QStringLiteral("de &Divisas"));
        tagged->setProperty(kPropiedadTag, QStringLiteral("0001"));
        // An action owned elsewhere but shown in the window's menu is still one of its items.
        QAction foreign(QStringLiteral("ajena"));
        foreign.setProperty(kPropiedadAyuda, 553);
        tools->addAction(&foreign);

        TraducirFormulario(&window);

        QCOMPARE(tools->title(), QStringLiteral("&Herramientas"));
        QCOMPARE(send->text(), QStringLiteral("\u00A0Generar &fichero de envío."));
        QCOMPARE(plain->text(), QStringLiteral("Importación de &Ficheros"));
        QCOMPARE(tagged->text(), QStringLiteral("de &Divisas"));
        QCOMPARE(foreign.text(), QStringLiteral("A&cerca de..."));
    }

    // In an untagged grid a header cell that is a number is itself the code, while cells with
    // words stay. A grid with a tag keeps even its numeric headers. headerText() counts columns
    // from 1 and the model's headerData() from 0, so headerText(2) and section 1 are the same
    // column.
    void gridHeadersTranslateNumericCells()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* grid = add<SpreadGrid>(&window, QStringLiteral("sprUsuarios"));
        grid->setColumns({SpreadColumn{QStringLiteral("IdUsuario")}, SpreadColumn{QStringLiteral("0062")},
                          SpreadColumn{QStringLiteral("Activo")}});
        auto* sprGrid = add<SpreadGrid>(&window, QStringLiteral("sprGrid"));
        sprGrid->setColumns({SpreadColumn{QStringLiteral("0062")}});
        // Read before translating, to compare afterwards: sprGrid must have its header text
        // translated but its height left alone. sprUsuarios instead ends with equal minimum and
        // maximum, a fixed height of at least one line of text.
        const int designHeight = sprGrid->horizontalHeader()->maximumHeight();
        auto* taggedGrid = add<SpreadGrid>(&window, QStringLiteral("sprConTag"), QStringLiteral("0001"));
        taggedGrid->setColumns({SpreadColumn{QStringLiteral("0062")}});

        TraducirFormulario(&window);

        QCOMPARE(grid->headerText(1), QStringLiteral("IdUsuario"));
        QCOMPARE(grid->headerText(2), QStringLiteral("Usuario"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
        QCOMPARE(grid->headerText(3), QStringLiteral("Activo"));
        QCOMPARE(grid->horizontalHeader()->minimumHeight(), grid->horizontalHeader()->maximumHeight());
        QVERIFY(grid->horizontalHeader()->maximumHeight() >= grid->fontMetrics().height());
        QCOMPARE(sprGrid->headerText(1), QStringLiteral("Usuario"));
        QCOMPARE(sprGrid->horizontalHeader()->maximumHeight(), designHeight);
        QCOMPARE(taggedGrid->headerText(1), QStringLiteral("0062"));

        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        // Runs only when the variable names a folder, so ordinary runs skip the picture. The
        // folder must already exist: saving a pixmap doesn't create it, and a failed save fails
        // the test.
        if (!shots.isEmpty()) {
            grid->load({SpreadRow{1, {1, QStringLiteral("ANA"), true}}, SpreadRow{2, {2, QStringLiteral("PEDRO"), false}}}, SpreadGrid::LoadChoice::KeepRecord);
            OrdenarSpread(grid, 2, true);
            window.show();
            QVERIFY(grid->grab().save(shots + QStringLiteral("/sprUsuarios.png")));
        }
    }

    // A tag that can't be read as a number raises error 13, even on a combo box, whose valid tags
    // are ignored. Controls are handled in the order they were added and nothing is rolled back,
    // so cmdPrimero is already translated and cmdDespues is not reached.
    void aTagThatIsNoNumberStopsTheTranslation()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* first = add<QPushButton>(&window, QStringLiteral("cmdPrimero"), QStringLiteral("0001"));
        add<QComboBox>(&window, QStringLiteral("cboMal"), QStringLiteral("abc"));
        auto* after = add<QPushButton>(&window, QStringLiteral("cmdDespues"), QStringLiteral("0065"));
        after->setText(QStringLiteral("diseño"));
        try {
            TraducirFormulario(&window);
            QFAIL("no error raised");
        } catch (const AppError& error) {
            QCOMPARE(error.number(), 13L);
        }
        QCOMPARE(first->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(after->text(), QStringLiteral("diseño"));
    }

    // Language 2 turns tag 0059 into 20000 + 59 = 20059. The missing entry must raise an error
    // rather than leave the old caption, and the description has to show the full number, base
    // included.
    void aCodeWithoutTextRaisesTheStringTableError()
    {
        QDialog window;
        window.setProperty(kPropiedadTag, QStringLiteral("0059"));
        gintIdioma = 2;   // the table holds Spanish only: 20059 does not exist
        try {
            TraducirFormulario(&window);
            QFAIL("no error raised");
        } catch (const AppError& error) {
            QCOMPARE(error.number(), 326L);
            QVERIFY(error.description().contains(QStringLiteral("20059")));
        }
    }

    void centresOnTheScreen()
    {
        QWidget window;
        window.resize(300, 200);
        CentrarFormulario(&window);
        const QRect screen = window.screen()->geometry();
        // QRect::center() works in whole pixels, so the centres of an even and an odd size can
        // differ by one; hence the tolerance. The reference is the whole screen, not the area left
        // free by panels.
        QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);
    }

    // Covers both overloads. The one taking a key code marks activity for 65 and leaves the window
    // open; the one taking the event closes it on Esc and returns true. The flag is cleared in
    // between so that the second check can't pass on the first call's value.
    void keyDownMarksActivityAndEscCloses()
    {
        QDialog window;
        window.show();
        ControlTeclaFormulario(65, &window);
        QVERIFY(gblnActividad);
        QVERIFY(window.isVisible());
        gblnActividad = false;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(ControlTeclaFormulario(&esc, &window));
        QVERIFY(gblnActividad);
        QVERIFY(!window.isVisible());
    }

    void keyPreviewSeesEachKeyOnceBeforeTheControl()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* box = add<QLineEdit>(&window, QStringLiteral("txtCaja"));
        QList<int> seen;
        // The handler's result decides what happens to the key: true swallows it, false lets it go
        // on. X is therefore recorded in the list but missing from the box, which ends as "ab"
        // after "abx" is typed.
        new KeyPreview(&window, [&](QKeyEvent* event) {
            seen.append(event->key());
            return event->key() == Qt::Key_X;
        });
        window.show();
        QTest::keyClicks(box, QStringLiteral("abx"));
        // F5 is ignored by the box and travels on to the window: still one call.
        QTest::keyClick(box, Qt::Key_F5);
        QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_X, Qt::Key_F5}));
        QCOMPARE(box->text(), QStringLiteral("ab"));
    }

    void autoCompleteSelectsTheRestOfTheItem()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("CORONA DANESA"), QStringLiteral("DOLAR USA"), QStringLiteral("DOLAR CANADIENSE")});
        combo.setEditText(QString());

        // The key goes in by reference and comes back as 0 once it has been dealt with. On an
        // empty box 'd' finds the first item starting with D, ignoring case. One character counts
        // as typed, so the other eight, "OLAR USA", are selected.
        int key = 'd';
        AutoCompletarCombo(&combo, key);
        QCOMPARE(key, 0);
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("DOLAR USA"));
        QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("OLAR USA"));

        // With D typed and the rest selected, 'z' would make "DZ", which no item starts with. Text
        // and selection stay as they were, yet the key is still used up.
        key = 'z';
        AutoCompletarCombo(&combo, key);
        QCOMPARE(key, 0);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("DOLAR USA"));
        QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("OLAR USA"));

        // Code 8 is Backspace. It is used up too, without deleting the selected part.
        key = 8;
        AutoCompletarCombo(&combo, key);
        QCOMPARE(key, 0);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("DOLAR USA"));
    }

    void autoCompleteTypedByTheUser()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("DOLAR USA"), QStringLiteral("DOLAR CANADIENSE"), QStringLiteral("EURO")});
        combo.setEditText(QString());
        FiltroTeclas::autocompletar(&combo);
        combo.show();
        // Every key extends the unselected part and searches again. "dolar " still fits DOLAR USA,
        // the first item; adding "c" makes seven characters that fit only DOLAR CANADIENSE, so the
        // selection starts at the eighth and reads "ANADIENSE".
        QTest::keyClicks(&combo, QStringLiteral("dolar c"));
        QCOMPARE(combo.currentText(), QStringLiteral("DOLAR CANADIENSE"));
        QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("ANADIENSE"));
        QTest::keyClick(&combo, Qt::Key_Backspace);
        QCOMPARE(combo.currentText(), QStringLiteral("DOLAR CANADIENSE"));
    }

    // Line edits, check boxes, option buttons and dates are reset; labels, combo boxes and spin
    // boxes keep their values. The combo is editable and so has a QLineEdit inside it: "EURO"
    // surviving shows that this inner box isn't cleared along with the window's own.
    void clearingEmptiesFieldsOnly()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* box = add<QLineEdit>(&window, QStringLiteral("txtNombre"));
        box->setText(QStringLiteral("Ana"));
        auto* combo = add<QComboBox>(&window, QStringLiteral("cboDivisa"));
        combo->setEditable(true);
        combo->addItem(QStringLiteral("EURO"));
        combo->setEditText(QStringLiteral("EURO"));
        auto* label = add<QLabel>(&window, QStringLiteral("lblTexto"));
        label->setText(QStringLiteral("fijo"));
        auto* check = add<QCheckBox>(&window, QStringLiteral("chkActivo"));
        check->setChecked(true);
        auto* option = add<QRadioButton>(&window, QStringLiteral("optA"));
        add<QRadioButton>(&window, QStringLiteral("optB"));
        option->setChecked(true);
        auto* date = add<QDateEdit>(&window, QStringLiteral("dtpFecha"));
        date->setDate(QDate(2001, 1, 1));
        auto* spin = add<QSpinBox>(&window, QStringLiteral("spnNumero"));
        spin->setValue(5);

        LimpiarFormulario(&window);

        QCOMPARE(box->text(), QString());
        QCOMPARE(combo->currentText(), QStringLiteral("EURO"));
        QCOMPARE(label->text(), QStringLiteral("fijo"));
        QVERIFY(!check->isChecked());
        // Qt ignores an attempt to uncheck the chosen button of an auto-exclusive group, so ending
        // with none chosen means lifting exclusivity for a moment. The next check makes sure it
        // has been put back.
        QVERIFY(!option->isChecked());
        QVERIFY(option->autoExclusive());
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(spin->value(), 5);
    }

    void clearingPutsTodayOfTheProgramClockInDates()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* date = add<QDateEdit>(&window, QStringLiteral("dtpFecha"));
        date->setDate(QDate(2001, 1, 1));
        Clock::set(QDateTime(QDate(2004, 2, 29), QTime(10, 30)));

        LimpiarFormulario(&window);
        // Reset before the comparison, because a failing QCOMPARE leaves the function at once and
        // would keep the clock at 2004 for later tests.
        Clock::reset();

        QCOMPARE(date->date(), QDate(2004, 2, 29));
    }

    // The euro row is dropped only when combo and window both match. CBODIVPAGO inside
    // frmMantenimientoOrdenes gets two of the three rows, another combo in that window gets all
    // three, and so does cboDivPago in a dialog without that name.
    void currencyComboLeavesEuroOutOfThePaymentCombo()
    {
        // Pairs of code and name. The stray spaces and the lower-case "euro " are deliberate
        // input: names must be trimmed on loading, the euro must be recognised in any case, and
        // the code goes into the item's data.
        const QList<QPair<QString, QString>> rows{{QStringLiteral("840"), QStringLiteral(" DOLAR USA ")},
                                                  {QStringLiteral("978"), QStringLiteral("euro ")},
                                                  {QStringLiteral("826"), QStringLiteral("LIBRA ESTERLINA")}};
        QDialog editor;
        editor.setObjectName(QStringLiteral("frmMantenimientoOrdenes"));
        new QVBoxLayout(&editor);
        auto* payment = add<QComboBox>(&editor, QStringLiteral("CBODIVPAGO"));
        // An entry from before the load: the later count of 2 holds only if the combo is emptied
        // first.
        payment->addItem(QStringLiteral("antigua"));
        auto* other = add<QComboBox>(&editor, QStringLiteral("cboDivisa"));

        CargarComboDivisas(payment, rows);
        CargarComboDivisas(other, rows);

        QCOMPARE(payment->count(), 2);
        QCOMPARE(payment->itemText(0), QStringLiteral("DOLAR USA"));
        QCOMPARE(payment->itemText(1), QStringLiteral("LIBRA ESTERLINA"));
        QCOMPARE(payment->currentText(), QStringLiteral("DOLAR USA"));
        QCOMPARE(payment->itemData(0).toString(), QStringLiteral("840"));
        QCOMPARE(other->count(), 3);
        QCOMPARE(other->itemText(1), QStringLiteral("euro"));

        QDialog elsewhere;
        new QVBoxLayout(&elsewhere);
        auto* sameName = add<QComboBox>(&elsewhere, QStringLiteral("cboDivPago"));
        CargarComboDivisas(sameName, rows);
        QCOMPARE(sameName->count(), 3);
    }

    void keyFiltersActOnWhatTheUserTypes()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* digits = add<QLineEdit>(&window, QStringLiteral("txtNumero"));
        // numero() returns the filter it puts on the box, and the spy counts that filter's signal.
        // Dropped characters count as well, so "1a2-3" gives five signals though only three digits
        // stay.
        QSignalSpy typed(FiltroTeclas::numero(digits), &FiltroTeclas::teclaPulsada);
        auto* decimal = add<QLineEdit>(&window, QStringLiteral("txtDecimal"));
        FiltroTeclas::decimal(decimal);
        auto* letters = add<QLineEdit>(&window, QStringLiteral("txtPais"));
        FiltroTeclas::letra(letters);
        auto* text = add<QLineEdit>(&window, QStringLiteral("txtTexto"));
        FiltroTeclas::texto(text, true, true, true);
        window.show();

        QTest::keyClicks(digits, QStringLiteral("1a2-3"));
        QCOMPARE(digits->text(), QStringLiteral("123"));
        QCOMPARE(typed.count(), 5);
        // Left moves the caret between 2 and 3 and isn't reported. Backspace then removes the 2,
        // leaving "13", and is reported, which brings the count from 5 to 6.
        QTest::keyClick(digits, Qt::Key_Left);
        QTest::keyClick(digits, Qt::Key_Backspace);
        QCOMPARE(digits->text(), QStringLiteral("13"));
        QCOMPARE(typed.count(), 6);

        // The first point typed becomes the decimal comma and a second one is dropped, so "12.5.0"
        // ends as "12,50".
        QTest::keyClicks(decimal, QStringLiteral("12.5.0"));
        QCOMPARE(decimal->text(), QStringLiteral("12,50"));

        typeText(letters, QStringLiteral("eñ1S"));
        QCOMPARE(letters->text(), QStringLiteral("eS"));

        QTest::keyClicks(text, QStringLiteral("O'Ne*il 2"));
        QCOMPARE(text->text(), QStringLiteral("ONeil "));
    }

    void amountBoxAsTheUserTypes()
    {
        QDialog window;
        new QVBoxLayout(&window);
        auto* amount = add<QLineEdit>(&window, QStringLiteral("txtImporte"));
        FiltroTeclas::importe(amount, 10, 2, true);
        window.show();

        QTest::keyClicks(amount, QStringLiteral("25"));
        QTest::keyClick(amount, Qt::Key_Home);
        // A separator typed in front of "25" gets a zero before it, giving "0,25". The caret ends
        // at 2, just after the comma, ready for the decimals.
        QTest::keyClick(amount, Qt::Key_Period, Qt::NoModifier);
        QCOMPARE(amount->text(), QStringLiteral("0,25"));
        QCOMPARE(amount->cursorPosition(), 2);

        // Two decimals are already there, so a 9 at the end is dropped. The minus is typed at the
        // end too, but lands at the front of the amount.
        QTest::keyClick(amount, Qt::Key_End);
        QTest::keyClicks(amount, QStringLiteral("9"));
        QCOMPARE(amount->text(), QStringLiteral("0,25"));
        QTest::keyClicks(amount, QStringLiteral("-"));
        QCOMPARE(amount->text(), QStringLiteral("-0,25"));

        // Deleting the comma takes the decimals with it; otherwise "12,50" would turn into 1250.
        // Delete with the caret at 2 and Backspace with it at 3 both hit the comma and leave "12".
        amount->setText(QStringLiteral("12,50"));
        amount->setCursorPosition(2);
        QTest::keyClick(amount, Qt::Key_Delete);
        QCOMPARE(amount->text(), QStringLiteral("12"));

        amount->setText(QStringLiteral("12,50"));
        amount->setCursorPosition(3);
        QTest::keyClick(amount, Qt::Key_Backspace);
        QCOMPARE(amount->text(), QStringLiteral("12"));

        amount->setText(QStringLiteral("12,50"));
        // The selection covers ",5", so the comma goes and the 0 outside the selection goes with
        // it: the result is "127", not "1270".
        amount->setSelection(2, 2);
        QTest::keyClicks(amount, QStringLiteral("7"));
        QCOMPARE(amount->text(), QStringLiteral("127"));

        // Without a comma, Delete takes just the character after the caret: "1234" at position 2
        // loses its 3.
        amount->setText(QStringLiteral("1234"));
        amount->setCursorPosition(2);
        QTest::keyClick(amount, Qt::Key_Delete);
        QCOMPARE(amount->text(), QStringLiteral("124"));
    }

    void editingShortcutsPassEveryKeyFilter_data()
    {
        // filtro picks the filter in the chain of the test below, and texto is what the box holds
        // at first. tecla must be one character that the filter lets through, since the final
        // check compares only its first code unit.
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tecla");
        QTest::newRow("digits") << 0 << QStringLiteral("1234") << QStringLiteral("5");
        QTest::newRow("letters") << 1 << QStringLiteral("ES") << QStringLiteral("F");
        QTest::newRow("text") << 2 << QStringLiteral("ACME") << QStringLiteral("B");
        QTest::newRow("decimal") << 3 << QStringLiteral("12,5") << QStringLiteral("7");
        QTest::newRow("amount") << 4 << QStringLiteral("12,50") << QStringLiteral("7");
    }

    // Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z reach a filtered box; those that change its text
    // are reported as keys, so the window sees an edit.
    void editingShortcutsPassEveryKeyFilter()
    {
        QFETCH(int, filtro);
        QFETCH(QString, texto);
        QFETCH(QString, tecla);
        QDialog window;
        new QVBoxLayout(&window);
        auto* caja = add<QLineEdit>(&window, QStringLiteral("txtCaja"));
        // Values 0 to 3 pick the first four filters and any other value falls through to importe,
        // so a new data row needs its own branch here.
        FiltroTeclas* aplicado = filtro == 0   ? FiltroTeclas::numero(caja)
                                 : filtro == 1 ? FiltroTeclas::letra(caja)
                                 : filtro == 2 ? FiltroTeclas::texto(caja, true, true, true)
                                 : filtro == 3 ? FiltroTeclas::decimal(caja)
                                               : FiltroTeclas::importe(caja, 10, 2, true);
        QSignalSpy tecleado(aplicado, &FiltroTeclas::teclaPulsada);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        caja->setText(texto);
        caja->setFocus();

        // Selecting everything first makes the typed key replace the old text. If Ctrl+A were
        // blocked, the key would be added to texto and the comparison would fail.
        pulsarControl(caja, Qt::Key_A);
        QTest::keyClicks(caja, tecla);
        QCOMPARE(caja->text(), tecla);

        pulsarControl(caja, Qt::Key_A);
        pulsarControl(caja, Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(), tecla);
        pulsarControl(caja, Qt::Key_X);
        QCOMPARE(caja->text(), QString());
        pulsarControl(caja, Qt::Key_V);
        QCOMPARE(caja->text(), tecla);
        // Undo takes back the paste alone, so the box returns to the empty state that the cut
        // left.
        pulsarControl(caja, Qt::Key_Z);
        QCOMPARE(caja->text(), QString());

        QList<int> teclas;
        for (const QList<QVariant>& senal : tecleado)
            teclas.append(senal.first().toInt());
        // A Ctrl combination is reported by its letter's place in the alphabet: X is 24, V is 22,
        // Z is 26. Ctrl+A and Ctrl+C leave the text unchanged and so are missing from the list.
        QCOMPARE(teclas, (QList<int>{tecla.front().unicode(), 24, 22, 26}));
    }

    // A button raised on hover is flat until the pointer enters it, and flat again when it leaves.
    void hoverRaisesAFlatButton()
    {
        QDialog window;
        auto* boton = crearBoton(&window, QStringLiteral("cmdInforme"), nullptr, false);
        resaltarAlPasar(boton);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(boton->isFlat());
        // Enter and leave are sent by hand, so the result doesn't depend on moving the real
        // pointer, and each takes effect before the next check.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(boton, &enter);
        QVERIFY(!boton->isFlat());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(boton, &leave);
        QVERIFY(boton->isFlat());
    }
};

QTEST_MAIN(TstFormularios)
#include "tst_formularios.moc"
