// Qt's own dialogs as a Spanish user meets them: the file dialog that the program opens.

#include "core/ui/QtFileChooser.h"
#include "support/ConductorDialogoQt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class TstDialogosQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFileDialogSpeaksSpanish()
    {
        QVERIFY(installQtTranslations());
        QTemporaryDir folder;
        QString abrir;
        QString cancelar;
        bool visto = false;
        // Reads the buttons once the dialog runs, then closes it as Cancel would.
        auto* lector = new QTimer(this);
        connect(lector, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            lector->stop();
            auto* botones = dialog->findChild<QDialogButtonBox*>();
            if (botones && botones->button(QDialogButtonBox::Open))
                abrir = botones->button(QDialogButtonBox::Open)->text();
            if (botones && botones->button(QDialogButtonBox::Cancel))
                cancelar = botones->button(QDialogButtonBox::Cancel)->text();
            visto = true;
            dialog->reject();
        });
        lector->start(10);
        FileRequest peticion;
        peticion.title = QStringLiteral("Importar");
        peticion.folder = folder.path();
        QtFileChooser().openFileName(peticion);
        QVERIFY(visto);
        QCOMPARE(abrir.remove(u'&'), QStringLiteral("Abrir"));
        QCOMPARE(cancelar.remove(u'&'), QStringLiteral("Cancelar"));
    }

    // Saving over an existing file: Qt's dialog asks whether to replace it, unless the caller asks
    // itself (then the user is asked once, by the program).
    void theSaveDialogAsksBeforeReplacingUnlessTheCallerDoes_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<int>("preguntas");
        QTest::newRow("the dialog asks") << true << 1;
        QTest::newRow("the caller asks") << false << 0;
    }

    void theSaveDialogAsksBeforeReplacingUnlessTheCallerDoes()
    {
        QFETCH(bool, confirmar);
        QFETCH(int, preguntas);
        QTemporaryDir folder;
        const QString existente = folder.filePath(QStringLiteral("informe.pdf"));
        QFile fichero(existente);
        QVERIFY(fichero.open(QIODevice::WriteOnly));
        fichero.close();
        ConductorDialogoQt conductor(existente);
        FileRequest peticion;
        peticion.folder = folder.path();
        peticion.confirmOverwrite = confirmar;
        QCOMPARE(QtFileChooser().saveFileName(peticion), existente);
        QCOMPARE(int(conductor.preguntas().size()), preguntas);
    }

    // The file list gives a file's type, size and date in Spanish on a machine whose locale is
    // not Spanish (the tests run in C.UTF-8), and the program's own locale stays as it was.
    void theFileListSpeaksSpanish()
    {
        const QLocale programa;
        QTemporaryDir folder;
        QFile carta(folder.filePath(QStringLiteral("carta.txt")));
        QVERIFY(carta.open(QIODevice::WriteOnly));
        carta.write(QByteArray(1630, 'a'));
        QVERIFY(carta.flush());
        QVERIFY(carta.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
        carta.close();
        QStringList columnas;
        int vueltas = 0;
        auto* lector = new QTimer(this);
        connect(lector, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->setViewMode(QFileDialog::Detail);
            auto* lista = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QModelIndex raiz = lista->rootIndex();
            if (lista->model()->rowCount(raiz) == 1) {
                for (int columna = 1; columna < 4; ++columna)
                    columnas.append(lista->model()->index(0, columna, raiz).data().toString());
            } else if (++vueltas < 500) {
                return;
            }
            lector->stop();
            dialog->reject();
        });
        lector->start(10);
        FileRequest peticion;
        peticion.folder = folder.path();
        QtFileChooser().openFileName(peticion);
        QCOMPARE(columnas, (QStringList{QStringLiteral("1,59 KiB"), QStringLiteral("documento de texto sencillo"),
                                        QStringLiteral("15/12/26 10:30")}));
        QCOMPARE(QLocale(), programa);
    }
};

QTEST_MAIN(TstDialogosQt)
#include "tst_dialogosqt.moc"
