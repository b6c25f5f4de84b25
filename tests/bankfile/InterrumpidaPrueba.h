#pragma once

// The fixture of the interrupted exports: the export's database and folders with one batch of two
// orders, and a child process, this same test program started with the filter of
// ExportacionInterrumpida.ProcesoHijo and the environment named here, that exports the batch and
// dies at the step it is given, or pauses there. The child's test is in
// exportacion_interrumpida_test.cpp.

#include "ExportacionPrueba.h"

#include "bankfile/export/RecuperacionExportaciones.h"
#include "orders/CExportacionesPendientesDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

inline const char* const kVariablePaso = "QUELMAR_EXPORTACION_HIJO_PASO";
inline const char* const kVariableBase = "QUELMAR_EXPORTACION_HIJO_BASE";
inline const char* const kVariableCarpeta = "QUELMAR_EXPORTACION_HIJO_CARPETA";
inline const char* const kVariableRemesa = "QUELMAR_EXPORTACION_HIJO_REMESA";
// "pausa": the child stops at its step until the parent lets it go on, and then finishes.
inline const char* const kVariableModo = "QUELMAR_EXPORTACION_HIJO_MODO";
// The send file's name the user chose; empty: automatic names.
inline const char* const kVariableElegido = "QUELMAR_EXPORTACION_HIJO_ELEGIDO";
// "1": files are placed by a hard link, as where the file system cannot rename without
// replacing, and the child dies between the link of a send file and the removal of its kept name.
inline const char* const kVariableEnlace = "QUELMAR_EXPORTACION_HIJO_ENLACE";

// Waits for a file to appear (another process makes it); false after a minute.
inline bool esperarFichero(const QString& ruta)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(ruta)) {
        if (reloj.elapsed() > 60000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

class Interrumpida : public Exportacion
{
protected:
    void SetUp() override
    {
        Exportacion::SetUp();
        marzo = remesa(QStringLiteral("Marzo"));
        ejecutar("UPDATE Remesas SET FEmision = '2008-01-31' WHERE IdRemesa = ?", {marzo});
        const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
        orden(marzo, b1, 2.50);
        orden(marzo, b1, 7.25);
        remesasHijo = {marzo};
    }

    void TearDown() override
    {
        CExportImport::setGanchoPasoParaPruebas({});
        FicheroBanco::setColocarPorEnlaceParaPruebas({});
        Exportacion::TearDown();
    }

    // Adds Abril and Mayo, of one order each, beside Marzo: the child exports the three in one
    // send file.
    void tresRemesas()
    {
        const qint32 b2 = beneficiario(QStringLiteral("X2"), QStringLiteral("Dos"));
        abril = remesa(QStringLiteral("Abril"));
        mayo = remesa(QStringLiteral("Mayo"));
        orden(abril, b2, 1.00);
        orden(mayo, b2, 2.00);
        remesasHijo = {marzo, abril, mayo};
    }

    // Starts the export of the batch in another program, which stops at `paso`: killed there,
    // or paused until continuar() lets it go on ("pausa").
    void iniciarHijo(QProcess& hijo, PasoFinalExportacion paso, const QString& modo = {})
    {
        iniciarHijo(hijo, static_cast<int>(paso), modo);
    }
    void iniciarHijo(QProcess& hijo, int paso, const QString& modo)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariablePaso), QString::number(paso));
        entorno.insert(QString::fromLatin1(kVariableBase), db.path());
        entorno.insert(QString::fromLatin1(kVariableCarpeta), carpeta.path());
        QStringList lista;
        for (const qint32 id : remesasHijo)
            lista << QString::number(id);
        entorno.insert(QString::fromLatin1(kVariableRemesa), lista.join(u'~'));
        entorno.insert(QString::fromLatin1(kVariableModo), modo);
        entorno.insert(QString::fromLatin1(kVariableElegido), elegidoHijo);
        entorno.insert(QString::fromLatin1(kVariableEnlace), enlaceHijo ? QStringLiteral("1") : QString());
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::ForwardedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExportacionInterrumpida.ProcesoHijo")});
    }

    // Runs the export in a child killed at `paso`; true when it died there.
    bool exportarYMatar(PasoFinalExportacion paso) { return matarHijo(static_cast<int>(paso), {}); }
    // Runs the recovery in a child killed before its step `paso`; true when it died there.
    bool recuperarYMatar(PasoRecuperacion paso) { return matarHijo(static_cast<int>(paso), QStringLiteral("recuperar")); }

    bool matarHijo(int paso, const QString& modo)
    {
        db.close();
        QProcess hijo;
        iniciarHijo(hijo, paso, modo);
        const bool muerto = hijo.waitForFinished(120000) && hijo.exitStatus() == QProcess::CrashExit;
        db.reopen();
        return muerto;
    }

    // Another database of its own, with a batch of its own, delivering into the same folders,
    // generates its send file (on `dia`; under the name its user chose when `elegido` is given)
    // and is closed; this database is open again after. Gives its result; rutaExport and rutaHist
    // name its files.
    ResultadoExportacion exportarDesdeOtraBase(const QString& elegido = {}, const QDate& dia = QDate(2008, 3, 5))
    {
        const QString base = carpeta.path(QStringLiteral("otra.mcr"));
        TestDatabase::createFile(base);
        db.close();
        EXPECT_TRUE(gobjConexion->openConnection(base));
        ordenanteYPaises();
        const qint32 suya = remesa(QStringLiteral("Abril"));
        orden(suya, beneficiario(QStringLiteral("X9"), QStringLiteral("Nueve")), 40.00);
        const QDateTime antes = Clock::now();
        Clock::set(QDateTime(dia, QTime(10, 0)));
        const ResultadoExportacion resultado = exportar({suya}, 1, elegido, !elegido.isEmpty());
        Clock::set(antes);
        db.close();
        db.reopen();
        return resultado;
    }

    // Lets a paused child go on.
    void continuar() const { carpeta.write(QStringLiteral("pausa.sigue"), {}); }

    // Moves a folder away, as a disk that is not mounted yet: an empty folder stands at its path
    // (a mount point), or nothing at all.
    void esconder(const QString& sub, bool carpetaVacia)
    {
        ASSERT_TRUE(QDir(carpeta.path()).rename(sub, sub + QStringLiteral(".fuera")));
        if (carpetaVacia) {
            ASSERT_TRUE(QDir(carpeta.path()).mkdir(sub));
        }
    }
    void devolver(const QString& sub)
    {
        QDir(carpeta.path(sub)).removeRecursively();
        ASSERT_TRUE(QDir(carpeta.path()).rename(sub + QStringLiteral(".fuera"), sub));
    }

    // Every file of both folders goes: sent and moved away, or lost.
    void borrarFicheros() const
    {
        for (const QString& sub : {QStringLiteral("envios"), QStringLiteral("historico")})
            for (const QString& nombre : ficheros(sub))
                QFile::remove(carpeta.path(sub + u'/' + nombre));
    }

    // Twice over, the recovery leaves the send file pending, and its message names both files
    // and says each of `dichos`.
    void quedaPendiente(const QStringList& dichos)
    {
        for (int vez = 0; vez < 2; ++vez) {
            const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
            ASSERT_EQ(recuperadas.size(), 1);
            EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
            EXPECT_EQ(RecuperacionExportaciones::intIcono(recuperadas[0]), Msg::Critical);
            const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
            for (const QString& dicho : QStringList{envio(), copia()} + dichos)
                EXPECT_TRUE(mensaje.contains(dicho)) << mensaje.toStdString();
            sigueRegistrada();
        }
    }

    // The history entry, its mark and the batch's issue date of a pending send file are kept.
    void sigueRegistrada()
    {
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {copia()}), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {marzo}), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
    }

    // The files of a folder that are not the program's temporary files, kept or not.
    QStringList visibles(const QString& sub) const
    {
        QStringList nombres = ficheros(sub);
        nombres.removeIf([](const QString& nombre) {
            return nombre.startsWith(FicheroBanco::prefijoTemporal()) || nombre.startsWith(FicheroBanco::prefijoGuardado());
        });
        return nombres;
    }
    qsizetype temporales(const QString& sub) const { return ficheros(sub).size() - visibles(sub).size(); }

    QString envio() const { return carpeta.path(QStringLiteral("envios/ACME SA_050308.txt")); }
    QString copia() const { return carpeta.path(QStringLiteral("historico/histACME SA_050308.txt")); }

    // Everything of the first generation exists, and the batch looks sent.
    void todoExiste(const QByteArray& bytes)
    {
        EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
        EXPECT_EQ(visibles(QStringLiteral("historico")), QStringList{QStringLiteral("histACME SA_050308.txt")});
        EXPECT_EQ(TempFolder::read(copia()), bytes);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {copia()}), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {marzo}), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    }

    // Nothing of the first generation exists but its temporary files; the batch looks unsent.
    void nadaExiste()
    {
        EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
        EXPECT_TRUE(visibles(QStringLiteral("historico")).isEmpty());
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-01-31"));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    }

    // The bytes of the batch's send file, from a generation in a folder of its own.
    QByteArray bytesEsperados()
    {
        const QString antes = gstrRutaExportacion;
        const QString antesHist = gstrRutaHistorico;
        QDir(carpeta.path()).mkdir(QStringLiteral("modelo"));
        gstrRutaExportacion = gstrRutaHistorico = carpeta.path(QStringLiteral("modelo"));
        {
            platform::Transaction transaccion(gobjConexion->database());
            EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
        }
        const QByteArray bytes = TempFolder::read(rutaExport);
        gstrRutaExportacion = antes;
        gstrRutaHistorico = antesHist;
        QDir(carpeta.path(QStringLiteral("modelo"))).removeRecursively();
        sink = SinkPrueba();
        return bytes;
    }

    qint32 marzo = 0;
    qint32 abril = 0;  // with mayo, set by tresRemesas()
    qint32 mayo = 0;
    QList<qint32> remesasHijo;  // the batches the child exports
    QString elegidoHijo;        // the send file's name its user chose; empty: automatic names
    bool enlaceHijo = false;    // the child places by hard links and dies between a send file's link and unlink
};

// The mark of the one send file left pending.
inline ExportacionPendiente laPendiente()
{
    const QList<ExportacionPendiente> pendientes = CExportacionesPendientesDB().Pendientes();
    EXPECT_EQ(pendientes.size(), 1);
    return pendientes.value(0);
}
