// The sequential import window as the user drives it: the Importar rule, the checks at the click,
// a run with its incidence box, counters and incidence file, Cancel, and leaving.

#include "SecuencialSupport.h"

#include "core/Globales.h"
#include "core/ImportacionSink.h"
#include "core/LoteImportacion.h"
#include "platform/AppError.h"
#include "seqimport/frmImportar.h"
#include "support/FakeVentanaPrincipal.h"
#include "support/WindowFixture.h"
#include "support/SegundoNombreAlDeshacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>


namespace {

const QByteArray kPlantilla = "[LINEAS]\r\n"
                              "R=R,1,1/Remesas<0>0(1\\\r\n"
                              "D=D,1,1/Linea<0>1(0\\\r\n"
                              "[CAMPOS]\r\n"
                              "[R]\r\nF=2,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
                              "[D]\r\nI=2,3,NUMERICO,[3-Ordenes].Importe\r\n";

} // namespace

class TstFrmImportar : public QObject
{
    Q_OBJECT

private:
    QLineEdit* caja(const char* nombre) { return m_frm->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QPushButton* boton(const char* nombre) { return m_frm->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    QLabel* etiqueta(const char* nombre) { return m_frm->findChild<QLabel*>(QString::fromLatin1(nombre)); }
    QString incidencias() { return m_frm->findChild<QPlainTextEdit*>(QStringLiteral("txtIncidencias"))->toPlainText(); }

    void abrir()
    {
        m_frm = std::make_unique<frmImportar>(m_ventana.get(), m_registros.fabrica());
        m_frm->show();
        m_frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
    }

    // Types the three inputs as the user would.
    void rellenar(const QString& fichero, const QString& plantilla, const QString& remesa)
    {
        teclear(caja("TxtFichero"), fichero);
        teclear(caja("txtPlantilla"), plantilla);
        teclear(caja("txtRemesa"), remesa);
    }

    void clic(const char* nombre) { QTest::mouseClick(boton(nombre), Qt::LeftButton); }

    // Opens the window again, with `alGrabar` run as each order is saved and `alCrear` given the
    // engine of the run, and types the data file m_datos, the template and the batch ENERO.
    void abrirConAlGrabar(std::function<void()> alGrabar, std::function<void(cImportSecuencial&)> alCrear = {})
    {
        m_frm.reset();
        FakeRegistros& r = m_registros;
        FabricaRegistros fabrica = [&r, alGrabar = std::move(alGrabar), alCrear = std::move(alCrear)](cImportSecuencial& motor) {
            RegistrosSecuencial regs = r.fabrica()(motor);
            r.orden->alGrabar = alGrabar;
            if (alCrear)
                alCrear(motor);
            return regs;
        };
        m_frm = std::make_unique<frmImportar>(m_ventana.get(), fabrica);
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
    }

    // Imports a data file of `cabecera` and orders 001 over three blocks, appended to as its first
    // order is saved (so the run stops at the next block); the box it ends with is answered.
    void importarCambiandoloAlGrabar(const QByteArray& cabecera)
    {
        QByteArray datos = cabecera;
        while (datos.size() < 3 * (1 << 16))
            datos += "D001\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), datos);
        auto cambiado = std::make_shared<bool>(false);
        abrirConAlGrabar([cambiado, this] {
            QFile fichero(m_datos);
            if (!std::exchange(*cambiado, true) && fichero.open(QIODevice::Append))
                fichero.write("D002\r\n");
        });
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
    }

    // The window again, over a scratch database that the run's groups go through.
    void conBaseDeDatos()
    {
        m_frm.reset();
        m_fixture.reset();
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Database::Scratch);
        gstrFicheroCuentasValidas = m_carpeta->path(QStringLiteral("cuentas.ini"));
        gstrFicheroFiltro = m_carpeta->path(QStringLiteral("filtro.txt"));
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        m_registros.db = &m_fixture->database()->db();
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_carpeta = std::make_unique<TempFolder>();
        gstrFicheroCuentasValidas = m_carpeta->write(QStringLiteral("cuentas.ini"), "X=100\r\n");
        // "A" (65) becomes a blank.
        gstrFicheroFiltro = m_carpeta->write(QStringLiteral("filtro.txt"), "FILTRO CARACTERES\r\n065=\r\n");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        m_plantilla = m_carpeta->write(QStringLiteral("plan.sec"), kPlantilla);
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), "R010130\r\nD001\r\nD002\r\n");
        m_registros = FakeRegistros{};
        m_ventana = std::make_unique<FakeVentanaPrincipal>();
        abrir();
    }

    void cleanup()
    {
        m_frm.reset();
        m_ventana.reset();
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_fixture.reset();
        m_carpeta.reset();
        gstrFicheroCuentasValidas.clear();
        gstrFicheroFiltro.clear();
    }

    void importarNeedsEveryInput_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("remesa");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("all") << "/t/pagos.txt" << "/t/plan.sec" << "ENERO" << true;
        QTest::newRow("pattern file") << "*.*" << "/t/plan.sec" << "ENERO" << false;
        QTest::newRow("pattern template") << "/t/pagos.txt" << "*.sec" << "ENERO" << false;
        QTest::newRow("blank batch") << "/t/pagos.txt" << "/t/plan.sec" << "   " << false;
        QTest::newRow("no file") << "" << "/t/plan.sec" << "ENERO" << false;
    }

    void importarNeedsEveryInput()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, plantilla);
        QFETCH(QString, remesa);
        QFETCH(bool, habilitado);
        QVERIFY(!boton("cmdAceptar")->isEnabled());
        rellenar(fichero, plantilla, remesa);
        QCOMPARE(boton("cmdAceptar")->isEnabled(), habilitado);
    }

    // Enter on the proposed pattern gives the pattern joined to the dialog's folder: no file.
    void cancelledDialogsLeaveThePatterns_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("cancelled") << QString() << QString();
        QTest::newRow("pattern in a folder") << QStringLiteral("/t/*.*") << QStringLiteral("/t/*.sec");
        QTest::newRow("pattern with a question mark") << QStringLiteral("/t/pagos?.txt") << QStringLiteral("plan?.sec");
    }

    void cancelledDialogsLeaveThePatterns()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, plantilla);
        rellenar(QStringLiteral("/t/pagos.txt"), QStringLiteral("/t/plan.sec"), QStringLiteral("ENERO"));
        m_fixture->files.queueAnswer(fichero);
        clic("CmdBuscarFichero");
        QCOMPARE(caja("TxtFichero")->text(), QStringLiteral("*.*"));
        QVERIFY(!boton("cmdAceptar")->isEnabled());
        m_fixture->files.queueAnswer(m_datos);
        clic("CmdBuscarFichero");
        m_fixture->files.queueAnswer(plantilla);
        clic("cmdElegirPlantilla");
        QCOMPARE(caja("txtPlantilla")->text(), QStringLiteral("*.sec"));
        QVERIFY(!boton("cmdAceptar")->isEnabled());
        QCOMPARE(m_fixture->files.requests().at(2).fileName, QStringLiteral("*.sec"));
        QVERIFY(m_fixture->files.requests().at(2).filter.contains(QStringLiteral("*.sec")));
    }

    void checksAtTheClick_data()
    {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("remesa");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("filtered to blanks") << "pagos.txt" << "plan.sec" << "AAA" << "Importación secuencial"
                                            << "La descripción de la remesa no es válida, al pasarle el filtro de caracteres, sería vacía.";
        QTest::newRow("missing data file") << "no.txt" << "no.sec" << "ENERO" << "Importación Secuencial"
                                           << "No se importará porque el fichero no se ha encontrado en la ubicación indicada";
        QTest::newRow("missing template") << "pagos.txt" << "no.sec" << "ENERO" << "Importación Secuencial"
                                          << "No se importará porque la plantilla no se ha encontrado en la ubicación indicada";
        QTest::newRow("template not .sec") << "pagos.txt" << "pagos.txt" << "ENERO" << "Importación Secuencial"
                                           << "No se importará porque la plantilla no se ha encontrado en la ubicación indicada";
    }

    void checksAtTheClick()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, plantilla);
        QFETCH(QString, remesa);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        rellenar(m_carpeta->path(fichero), m_carpeta->path(plantilla), remesa);
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        QCOMPARE(m_fixture->messages.last().title, titulo);
        QCOMPARE(m_fixture->messages.last().text, texto);
        QVERIFY(m_registros.diario.isEmpty());
        QVERIFY(incidencias().isEmpty());
        QVERIFY(m_ventana->inactividadActiva);
        if (remesa == QLatin1String("AAA"))
            QTRY_VERIFY(caja("txtRemesa")->hasFocus());
        QCOMPARE(caja("txtRemesa")->text(), remesa);
    }

    void aRunFillsTheBoxTheCountersAndTheIncidenceFile()
    {
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        clic("cmdAceptar");
        QCOMPARE(m_registros.diario, (QStringList{QStringLiteral("remesa:FEmision=01/01/1930"),
                                                  QStringLiteral("orden:Importe=001"), QStringLiteral("orden:Importe=002")}));
        const QString err = m_carpeta->path(QStringLiteral("pagos.err"));
        QCOMPARE(TempFolder::read(err), QByteArray("Leyendo el fichero...\r\n\r\n"));
        QCOMPARE(incidencias(), QStringLiteral("Leyendo el fichero...\n\nConsulte el fichero de log: ") + err
                                    + QStringLiteral("\nLectura de datos completada.\n"));
        QCOMPARE(etiqueta("lblRemesasImp")->text(), QStringLiteral("1"));
        QCOMPARE(etiqueta("LblOrdenesImp")->text(), QStringLiteral("2"));
        QCOMPARE(etiqueta("LblOrdenesRepe")->text(), QStringLiteral("0"));
        QCOMPARE(m_frm->findChild<QProgressBar*>(QStringLiteral("prbProgreso"))->value(), 1000);
        QVERIFY(!boton("cmdCancelar")->isVisible());
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QVERIFY(m_ventana->inactividadActiva);
        // Changing an input puts the bar back at 0.
        teclear(caja("txtRemesa"), QStringLiteral("X"));
        QCOMPARE(m_frm->findChild<QProgressBar*>(QStringLiteral("prbProgreso"))->value(), 0);
    }

    void duringARunInputsAndClosingAreRefusedAndCancelStops()
    {
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), "R010130\r\nD001\r\nD002\r\nD003\r\nD004\r\n");
        bool visto = false;
        abrirConAlGrabar([&visto, this] {
            if (visto)
                return;
            visto = true;
            QVERIFY(!caja("txtRemesa")->isEnabled());
            QVERIFY(!caja("TxtFichero")->isEnabled());
            QVERIFY(!boton("CmdBuscarFichero")->isEnabled());
            QVERIFY(!boton("CmdSalir")->isEnabled());
            QVERIFY(!m_ventana->inactividadActiva);
            QVERIFY(!m_frm->close());
            QVERIFY(m_frm->isVisible());
            QVERIFY(boton("cmdCancelar")->isVisible());
            QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton);
        });
        clic("cmdAceptar");
        QVERIFY(visto);
        QCOMPARE(m_registros.diario, (QStringList{QStringLiteral("remesa:FEmision=01/01/1930"), QStringLiteral("orden:Importe=001")}));
        QVERIFY(incidencias().contains(QStringLiteral(" Importación Secuencial interrumpida por el usuario ")));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QVERIFY(caja("txtRemesa")->isEnabled());
        QVERIFY(m_ventana->inactividadActiva);
        QCOMPARE(m_ventana->recargasArbol, 0);
    }

    // A run cancelled before it stored anything ends as cancelled: no closing box about a file
    // with too many wrong data, which the user never let it read.
    void aRunCancelledBeforeAnythingIsStoredShowsNoClosingBox()
    {
        QByteArray lineas;
        for (int i = 0; i < 200000; ++i)
            lineas += "zzz\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), lineas + "R010130\r\nD001\r\n");
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        QTimer::singleShot(0, boton("cmdCancelar"), [this] { clic("cmdCancelar"); });
        clic("cmdAceptar");
        QVERIFY(m_registros.diario.isEmpty());
        QVERIFY(incidencias().contains(QStringLiteral(" Importación Secuencial interrumpida por el usuario ")));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QCOMPARE(m_fixture->messages.shown().size(), 0);
    }

    // The database file gains a second name while a group of documents is undone to be read
    // again: the refusal stops the run in one box that says the import stopped, never one box
    // per document, and the run is not said to be complete.
    void aRefusalOfTheFileWhileAGroupIsReadAgainStopsTheRunInOneBox()
    {
        conBaseDeDatos();
        QByteArray lineas = "R010130\r\n";
        for (int i = 1; i <= 30; ++i)
            lineas += "D" + QByteArray::number(i).rightJustified(3, '0') + "\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), lineas);
        const SegundoNombreAlDeshacer segundoNombre(m_carpeta->path(QStringLiteral("duro.mcr")), 3);
        abrirConAlGrabar([this] {
            if (m_registros.orden->valores.contains(QStringLiteral("Importe=011")))
                throw AppError(3000, QString(), QStringLiteral("fallo inyectado"));
        });
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QVERIFY2(m_fixture->messages.last().text.contains(QStringLiteral("tiene otros nombres")), qPrintable(m_fixture->messages.last().text));
        QVERIFY(m_fixture->messages.last().text.endsWith(strImportacionDetenida()));
        QVERIFY(incidencias().contains(strImportacionDetenida()));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QVERIFY(boton("CmdSalir")->isEnabled());
        QVERIFY(segundoNombre.enlazado());
    }

    // The data file rewritten while it is read (here, at the first order saved): the run stops
    // at the next block with one box that says so and how many documents it stored, the line is
    // in the incidence box and file, and the run is not told complete.
    void aDataFileChangedWhileItIsReadStopsTheRunWithOneBox()
    {
        importarCambiandoloAlGrabar("R010130\r\n");

        QCOMPARE(m_fixture->messages.shown().size(), 1);
        const qsizetype ordenes = m_registros.diario.count(QStringLiteral("orden:Importe=001"));
        QVERIFY(ordenes > 1);
        QVERIFY(ordenes < 3 * (1 << 16) / 6);
        const QString texto = QStringLiteral("El fichero de datos ") + m_datos
                              + QStringLiteral(" ha cambiado mientras se importaba: se habían guardado %1 documentos antes "
                                               "del cambio, y no se ha guardado nada leído después.")
                                    .arg(ordenes);
        QCOMPARE(m_fixture->messages.last().text, texto + QStringLiteral("\r\n") + strImportacionDetenida());
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QVERIFY(!m_registros.diario.contains(QStringLiteral("orden:Importe=002")));
        QVERIFY(incidencias().contains(QStringLiteral("\n") + texto + QStringLiteral("\n") + strImportacionDetenida()));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QVERIFY(TempFolder::read(m_carpeta->path(QStringLiteral("pagos.err"))).contains(ansi(texto)));
        QVERIFY(boton("CmdSalir")->isEnabled());
    }

    // The data file rewritten while it is first looked at, its first order (behind what the look
    // has read) changed before the look reads its second block, the same size, dated a second
    // later or as it was to the nanosecond: one box says so in its own words, with the warning
    // icon, once: that the file changed and that nothing was stored, as the bank-file import
    // says it; the incidences say the same. Nothing is stored, and the run is not told complete.
    void aDataFileChangedWhileItIsLookedAtStopsTheRunWithOneBox_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::newRow("dated a second later") << 1;
        QTest::newRow("dated as before") << 0;
    }

    void aDataFileChangedWhileItIsLookedAtStopsTheRunWithOneBox()
    {
        QFETCH(int, segundos);
        QByteArray datos = TempFolder::read(m_datos);
        while (datos.size() < 2 * (1 << 16))
            datos += "D001\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), datos);
        const QByteArray cambiado = QByteArray(datos).replace("D002", "D003");
        const AntesDeMirar cambio([&](qint64 inicio) {
            if (inicio == 1 << 16)
                reescribirFechado(m_datos, cambiado, segundos);
        });
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");

        const QString texto = QStringLiteral("El fichero de datos ") + m_datos
                              + QStringLiteral(" ha cambiado mientras se importaba.\r\nLa importación se ha detenido sin guardar "
                                               "ningún documento.");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text, texto);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QVERIFY(m_registros.diario.isEmpty());
        QVERIFY2(incidencias().contains(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))), qPrintable(incidencias()));
        QVERIFY(!incidencias().contains(strImportacionDetenida()));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QVERIFY(TempFolder::read(m_carpeta->path(QStringLiteral("pagos.err"))).contains(ansi(texto)));
    }

    // The data file is appended to before its second block is read, and the database file gets a
    // second name at that moment: the stop's own last commit is refused. One box tells that
    // refusal, with its advice, and why the run stopped; the incidences tell the same.
    void aStopWhoseLastCommitIsRefusedTellsTheRefusalAndWhyTheRunStopped()
    {
        conBaseDeDatos();
        QByteArray datos = "R010130\r\n";
        while (datos.size() < 2 * (1 << 16))
            datos += "D001\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), datos);
        const QString segundoNombre = m_carpeta->path(QStringLiteral("duro.mcr"));
        const auto quitar = qScopeGuard([segundoNombre] { QFile::remove(segundoNombre); });
        bool enlazado = false;
        abrirConAlGrabar({}, [&](cImportSecuencial& motor) {
            motor.setAntesDeBloque([&](qint64 inicio) {
                if (inicio != (1 << 16))
                    return;
                QFile fichero(m_datos);
                if (fichero.open(QIODevice::Append))
                    fichero.write("D002\r\n");
                enlazado = darSegundoNombre(segundoNombre);
            });
        });
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");

        QVERIFY(enlazado);
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        // The refusal's advice, then why the run stopped, then that it stopped.
        const QString texto = m_fixture->messages.last().text;
        const QString consejo = rechazoPorOtrosNombres(QFileInfo(gstrRutaBBDD).canonicalFilePath(), QStringLiteral("@"));
        QVERIFY2(texto.startsWith(consejo.chopped(1)), qPrintable(texto));
        const QStringList cola = texto.mid(consejo.size() - 1).split(QStringLiteral("\r\n"));
        QCOMPARE(cola.size(), 2);
        const QString cambio = QStringLiteral("El fichero de datos ") + m_datos + QStringLiteral(" ha cambiado mientras se importaba: ");
        QVERIFY2(cola.at(0).startsWith(cambio), qPrintable(cola.at(0)));
        QCOMPARE(cola.at(1), strImportacionDetenida());
        QVERIFY(incidencias().contains(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        QVERIFY(!m_registros.diario.contains(QStringLiteral("orden:Importe=002")));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
    }

    // A stopped run still says which lines read before the stop no template line recognised, in
    // the box and in the incidence file.
    void aStoppedRunStillTellsTheLinesNoTemplateLineRecognised()
    {
        importarCambiandoloAlGrabar("R010130\r\nzzz\r\n");

        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QVERIFY(m_fixture->messages.last().text.contains(QStringLiteral("ha cambiado mientras se importaba")));
        const QString aviso =
            QStringLiteral("Aviso: la línea 2 del fichero no coincide con ninguna línea de la plantilla y no se ha leído");
        QVERIFY2(incidencias().contains(QStringLiteral("\n") + aviso + QStringLiteral("\nEl fichero de datos ")),
                 qPrintable(incidencias()));
        QVERIFY(TempFolder::read(m_carpeta->path(QStringLiteral("pagos.err"))).contains(ansi(aviso)));
    }

    // A file in UTF-8, read as UTF-8: the incidences say so once the file has been read to its
    // end, never when the run stopped before (the file rewritten while it was read, its size and
    // time kept to the nanosecond).
    void theUtf8LineIsToldOnlyOfAFileReadToItsEnd_data()
    {
        QTest::addColumn<bool>("cambiado");
        QTest::newRow("read to its end") << false;
        QTest::newRow("changed while read") << true;
    }

    void theUtf8LineIsToldOnlyOfAFileReadToItsEnd()
    {
        QFETCH(bool, cambiado);
        QByteArray datos = "R010130\r\n";
        while (datos.size() < 3 * (1 << 16))
            datos += "D\xC3\x91" "1\r\n";
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), datos);
        bool hecho = false;
        abrirConAlGrabar([&] {
            if (cambiado && !std::exchange(hecho, true))
                reescribirFechado(m_datos, QByteArray(datos).replace(2 * (1 << 16), 1, "X"), 0);
        });
        m_fixture->messages.queueAnswer(Msg::Yes);
        if (cambiado)
            m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");

        QCOMPARE(m_fixture->messages.shown().size(), cambiado ? 2 : 1);
        const QString linea = QStringLiteral("\nEl fichero está escrito en UTF-8 y se ha leído como tal.\n");
        QCOMPARE(incidencias().count(linea), cambiado ? 0 : 1);
        QCOMPARE(incidencias().contains(QStringLiteral("Lectura de datos completada.")), !cambiado);
        if (cambiado)
            QVERIFY2(m_fixture->messages.last().text.startsWith(QStringLiteral("El fichero de datos ") + m_datos
                                                                 + QStringLiteral(" ha cambiado mientras se importaba")),
                     qPrintable(m_fixture->messages.last().text));
    }

    // A line that holds nothing but no-break spaces, however far past the template's reach, is
    // blank: it is not told among the lines that no template line recognises.
    void aLineOfNoBreakSpacesIsBlankPastTheTemplatesReach()
    {
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), "R010130\r\n" + QByteArray(300, '\xA0') + "\r\nD001\r\n");
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        clic("cmdAceptar");
        QCOMPARE(m_registros.diario, (QStringList{QStringLiteral("remesa:FEmision=01/01/1930"), QStringLiteral("orden:Importe=001")}));
        QVERIFY2(!incidencias().contains(QStringLiteral("Aviso")), qPrintable(incidencias()));
        QVERIFY(incidencias().endsWith(QStringLiteral("Lectura de datos completada.\n")));
    }

    // A data file that cannot be opened (no permission), read to its end (the process's own
    // memory, read where nothing is mapped), or watched: one box names it, gives the system's
    // reason in Spanish and says that nothing was stored, as the bank-file import says it; the
    // incidences and the incidence file beside it say the same, nothing says that the reading was
    // completed, and nothing is stored.
    void aDataFileThatCannotBeReadIsNamedInTheBox()
    {
        for (const FicheroIlegible& caso : ficherosIlegibles(m_datos)) {
            for (const char* nombre : {"TxtFichero", "txtPlantilla", "txtRemesa"})
                caja(nombre)->clear();
            rellenar(caso.fichero, m_plantilla, QStringLiteral("ENERO"));
            const LecturaQueFalla fallo(caso);
            m_fixture->messages.clear();
            m_fixture->messages.queueAnswer(Msg::Ok);
            clic("cmdAceptar");
            const QString texto = caso.texto() + QStringLiteral("\r\nLa importación se ha detenido sin guardar ningún documento.");
            QCOMPARE(m_fixture->messages.shown().size(), 1);
            QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Se produjo el siguiente error: Error 57 Descripción: ") + texto);
            QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
            QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
            QVERIFY2(incidencias().contains(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
                     qPrintable(incidencias()));
            QVERIFY(!incidencias().contains(strImportacionDetenida()));
            QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
            if (caso.fichero == m_datos) {
                const QByteArray err = TempFolder::read(m_carpeta->path(QStringLiteral("pagos.err")));
                QVERIFY(err.contains(ansi(texto)));
                QVERIFY(!err.contains("Lectura de datos completada."));
            }
            QVERIFY(m_registros.diario.isEmpty());
            QVERIFY(boton("CmdSalir")->isEnabled());
        }
    }

    void withoutValidAccountTypesNothingIsRead()
    {
        gstrFicheroCuentasValidas = m_carpeta->path(QStringLiteral("no.ini"));
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Validación de cuenta"));
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));
        QVERIFY(m_registros.diario.isEmpty());
        QCOMPARE(etiqueta("lblRemesasImp")->text(), QStringLiteral("0"));
    }

    void nothingImportedIsTold()
    {
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), "zzz\r\n");
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("El fichero contiene demasiados datos erróneos o un formato incorrecto."));
    }

    // A key typed with one letter wrong leaves lines that no template line recognises: the end of
    // the run says how many, and which ones first, in the box and in the incidence file.
    void linesThatNoTemplateLineRecognisesAreToldAtTheEnd()
    {
        m_datos = m_carpeta->write(QStringLiteral("pagos.txt"), "R010130\r\nd001\r\nD002\r\n\r\nd003\r\n");
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        clic("cmdAceptar");
        QCOMPARE(m_registros.diario, (QStringList{QStringLiteral("remesa:FEmision=01/01/1930"), QStringLiteral("orden:Importe=002")}));
        const QString aviso = QStringLiteral("Aviso: 2 líneas del fichero no coinciden con ninguna línea de la plantilla y no se "
                                             "han leído: 2 y 5");
        QCOMPARE(TempFolder::read(m_carpeta->path(QStringLiteral("pagos.err"))),
                 ansi(QStringLiteral("Leyendo el fichero...\r\n\r\n") + aviso + QStringLiteral("\r\n")));
        QVERIFY(incidencias().startsWith(QStringLiteral("Leyendo el fichero...\n\n") + aviso + QStringLiteral("\nConsulte")));
        QVERIFY(incidencias().endsWith(QStringLiteral("Lectura de datos completada.\n")));
    }

    void malformedTemplateIsReportedAndNothingSaved_data()
    {
        QTest::addColumn<QByteArray>("desde");
        QTest::newRow("letters") << QByteArray("abc");
        QTest::newRow("zero") << QByteArray("0");
    }

    void malformedTemplateIsReportedAndNothingSaved()
    {
        QFETCH(QByteArray, desde);
        m_plantilla = m_carpeta->write(QStringLiteral("mala.SEC"), QByteArray(kPlantilla).replace("I=2,3", "I=" + desde + ",3"));
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        const QString texto = m_fixture->messages.last().text;
        QVERIFY2(texto.startsWith(QStringLiteral("Se produjo el siguiente error: Error 13 Descripción: ")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("I=") + QString::fromLatin1(desde)));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QVERIFY(m_registros.diario.isEmpty());
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QVERIFY(boton("CmdSalir")->isEnabled());
    }

    void anUnreadableOptionsFileIsToldAndTheRunGoesOn()
    {
        // A folder where the options file should be: it exists, but cannot be read.
        QVERIFY(QDir().mkpath(m_carpeta->path(QStringLiteral("plan.opc"))));
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        clic("cmdAceptar");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No se puede leer el fichero de opciones: ") + m_carpeta->path(QStringLiteral("plan.opc")));
        QCOMPARE(m_registros.diario, (QStringList{QStringLiteral("remesa:FEmision=01/01/1930"),
                                                  QStringLiteral("orden:Importe=001"), QStringLiteral("orden:Importe=002")}));
        QCOMPARE(etiqueta("LblOrdenesImp")->text(), QStringLiteral("2"));
        QVERIFY(incidencias().contains(QStringLiteral("Lectura de datos completada.")));
    }

    void salirReloadsTheTreeEscDoesNot()
    {
        clic("CmdSalir");
        QTRY_VERIFY(!m_frm->isVisible());
        QCOMPARE(m_ventana->recargasArbol, 1);
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
        m_frm->activateWindow();
        m_frm->setFocus();
        QTest::keyClick(m_frm.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_frm->isVisible());
        QCOMPARE(m_ventana->recargasArbol, 1);
    }

    // Esc in a box of the window, or on one of its buttons, closes nothing and leaves what was
    // typed; with the focus on the window itself, Esc closes it.
    void escClosesTheWindowOnlyFromTheWindowItself()
    {
        rellenar(m_datos, m_plantilla, QStringLiteral("ENERO"));
        for (const char* nombre : {"TxtFichero", "txtPlantilla", "txtRemesa", "CmdBuscarFichero"}) {
            auto* control = m_frm->findChild<QWidget*>(QString::fromLatin1(nombre));
            QVERIFY(control);
            control->setFocus();
            QCOMPARE(QApplication::focusWidget(), control);
            QTest::keyClick(control, Qt::Key_Escape);
            QVERIFY2(m_frm->isVisible(), nombre);
        }
        QCOMPARE(caja("TxtFichero")->text(), m_datos);
        QCOMPARE(caja("txtPlantilla")->text(), m_plantilla);
        QCOMPARE(caja("txtRemesa")->text(), QStringLiteral("ENERO"));
        QVERIFY(boton("cmdAceptar")->isEnabled());

        m_frm->setFocus();
        QTest::keyClick(m_frm.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_frm->isVisible());
        QCOMPARE(m_ventana->recargasArbol, 0);
    }

    void missingFilterIsToldOnceAndNamesPassUnfiltered()
    {
        m_frm.reset();
        gstrFicheroFiltro = m_carpeta->path(QStringLiteral("no_filtro.txt"));
        m_fixture->messages.queueAnswer(Msg::Ok);
        abrir();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
        rellenar(m_datos, m_plantilla, QStringLiteral("AAA"));
        clic("cmdAceptar");
        QCOMPARE(m_registros.diario.size(), 3);
    }

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TempFolder> m_carpeta;
    FakeRegistros m_registros;
    std::unique_ptr<FakeVentanaPrincipal> m_ventana;
    std::unique_ptr<frmImportar> m_frm;
    QString m_plantilla;
    QString m_datos;
};

QTEST_MAIN(TstFrmImportar)
#include "tst_frmimportar.moc"
