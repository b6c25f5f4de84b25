// Qt's own dialogs as a Spanish user meets them: the file dialog that the program opens.

#include "core/ui/QtFileChooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
};

QTEST_MAIN(TstDialogosQt)
#include "tst_dialogosqt.moc"
