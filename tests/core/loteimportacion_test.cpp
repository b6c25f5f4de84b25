// The group commit of the imports: groups without savepoints, read again from where they began
// after a failure, end exactly as a run with a savepoint per document does.

#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QScopeGuard>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kDocumentos = 10;
constexpr int kPorGrupo = 4; // groups 0-3, 4-7, 8-9

// Reads steps 0 to n-1 of an import through its group commit: paso(i) runs step i (a document,
// or a report of the reading itself), and a group undone is read again from its first step.
void leerPasos(LoteImportacion& lote, int n, const std::function<void(int)>& paso)
{
    int i = 0;
    LecturaPorGrupos<int> lectura(&lote, [&i] { return i; }, [&i](int inicio) { i = inicio; });
    lectura.leer([&] {
        for (; i < n; ++i) {
            lectura.confirmarGrupoSiToca();
            paso(i);
        }
    });
}

// What a run left: the rows, the effects in the order reported, and the failures the caller saw.
struct Resultado
{
    QStringList filas;
    QString efectos;
    int contador = 0;
    QStringList fallos;
};

// Runs ten documents; document i writes two rows through a writer with its own transaction and
// reports an effect before it writes. fallaEnVez[i] = n: document i fails on its n-th run, after
// its first row (0: on every run). The caller goes on after a failure, as an import that counts
// failed documents would.
Resultado ejecutar(LoteImportacion::Modo modo, const std::map<int, int>& fallaEnVez)
{
    LoteImportacion::setModo(modo);
    LoteImportacion::setDocumentosPorGrupo(kPorGrupo);
    const auto restaurar = qScopeGuard([] {
        LoteImportacion::setModo(LoteImportacion::Modo::Repeticion);
        LoteImportacion::setDocumentosPorGrupo(0);
    });
    TestDatabase base;
    platform::Database& db = base.db();
    Resultado resultado;
    std::map<int, int> veces;
    {
        LoteImportacion lote(db);
        leerPasos(lote, kDocumentos, [&](int i) {
            try {
                lote.documento([&, i] {
                    const int vez = ++veces[i];
                    lote.alConfirmar([&, i] {
                        resultado.efectos += QString::number(i) + u';';
                        ++resultado.contador;
                    });
                    platform::Transaction tx(db);
                    db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'A')", {QStringLiteral("A%1").arg(i)});
                    const auto falla = fallaEnVez.find(i);
                    if (falla != fallaEnVez.end() && (falla->second == 0 || falla->second == vez))
                        throw AppError(3000 + i, QString(), QStringLiteral("falla %1").arg(i));
                    db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'B')", {QStringLiteral("B%1").arg(i)});
                    tx.commit();
                });
            } catch (const AppError& error) {
                resultado.fallos << error.description();
            }
        });
        lote.terminar();
    }
    for (platform::Recordset rs = db.query("SELECT PaisSwf FROM Paises ORDER BY substr(PaisSwf, 2) + 0, PaisSwf"); !rs.eof(); rs.moveNext())
        resultado.filas << rs.text("PaisSwf");
    return resultado;
}

// Both rows of every document that never fails; the effects of every document, once each.
Resultado esperado(const std::set<int>& fallidos)
{
    Resultado r;
    for (int i = 0; i < kDocumentos; ++i) {
        r.efectos += QString::number(i) + u';';
        ++r.contador;
        if (fallidos.count(i)) {
            r.fallos << QStringLiteral("falla %1").arg(i);
        } else {
            r.filas << QStringLiteral("A%1").arg(i) << QStringLiteral("B%1").arg(i);
        }
    }
    return r;
}

void comparar(const Resultado& obtenido, const Resultado& deseado)
{
    EXPECT_EQ(obtenido.filas, deseado.filas);
    EXPECT_EQ(obtenido.efectos, deseado.efectos);
    EXPECT_EQ(obtenido.contador, deseado.contador);
    EXPECT_EQ(obtenido.fallos, deseado.fallos);
}

struct Caso
{
    const char* nombre;
    std::set<int> fallidos;
};

class Repeticion : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Repeticion, EndsAsASavepointPerDocumentDoes)
{
    std::map<int, int> fallas;
    for (const int i : GetParam().fallidos)
        fallas[i] = 0;
    const Resultado referencia = ejecutar(LoteImportacion::Modo::SavepointPorDocumento, fallas);
    comparar(referencia, esperado(GetParam().fallidos));
    const Resultado repetido = ejecutar(LoteImportacion::Modo::Repeticion, fallas);
    comparar(repetido, referencia);
}

INSTANTIATE_TEST_SUITE_P(LoteImportacion, Repeticion,
                         ::testing::Values(Caso{"Ninguno", {}}, Caso{"PrimeroDelGrupo", {4}}, Caso{"EnMedio", {5}},
                                           Caso{"UltimoDelGrupo", {7}}, Caso{"UltimoDelFichero", {9}}, Caso{"PrimeroDelFichero", {0}},
                                           Caso{"DosEnUnGrupo", {5, 6}}, Caso{"EnCadaGrupo", {1, 6, 8}}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// A document that succeeded in the group fails when the group is run again: its failure is the
// one the caller sees first, it leaves nothing, and the documents after it are still run.
TEST(LoteImportacion, AFailureInTheReplayItselfLeavesThatDocumentAloneOut)
{
    const Resultado r = ejecutar(LoteImportacion::Modo::Repeticion, {{5, 2}, {7, 0}});
    Resultado deseado = esperado({5, 7});
    comparar(r, deseado);
}

// A caller that stops at the first failure (the catalogue imports) keeps the documents before it.
TEST(LoteImportacion, StoppingAtAFailureKeepsTheFinishedDocumentsOnly)
{
    LoteImportacion::setDocumentosPorGrupo(kPorGrupo);
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });
    TestDatabase base;
    platform::Database& db = base.db();
    QString efectos;
    try {
        LoteImportacion lote(db);
        leerPasos(lote, kDocumentos, [&](int i) {
            lote.documento([&, i] {
                lote.alConfirmar([&, i] { efectos += QString::number(i); });
                db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'A')", {QStringLiteral("A%1").arg(i)});
                if (i == 6)
                    throw AppError(3006, QString(), QStringLiteral("falla"));
            });
        });
        ADD_FAILURE() << "no failure";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3006);
    }
    EXPECT_EQ(efectos, QStringLiteral("0123456"));
    EXPECT_EQ(db.query("SELECT count(*) FROM Paises").field(0).toInt(), 6);
}

// An effect reported between documents (a line of the reading itself) waits behind the effects
// of the documents before it, and keeps that place, once, when a later document makes the group
// be read again.
TEST(LoteImportacion, AnEffectBetweenDocumentsKeepsItsPlaceThroughAReplay)
{
    TestDatabase base;
    platform::Database& db = base.db();
    QString efectos;
    {
        LoteImportacion lote(db);
        const auto documento = [&](int i, bool blnFalla) {
            try {
                lote.documento([&, i, blnFalla] {
                    lote.alConfirmar([&, i] { efectos += QString::number(i); });
                    db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'A')", {QStringLiteral("A%1").arg(i)});
                    if (blnFalla)
                        throw AppError(3002, QString(), QStringLiteral("falla"));
                });
            } catch (const AppError& error) {
                EXPECT_EQ(error.number(), 3002);
            }
        };
        const std::vector<std::function<void()>> pasos = {
            [&] { documento(0, false); }, [&] { lote.alConfirmar([&] { efectos += u'x'; }); },
            [&] { documento(1, false); }, [&] { documento(2, true); },
            [&] { lote.alConfirmar([&] { efectos += u'y'; }); }, [&] { documento(3, false); },
        };
        leerPasos(lote, int(pasos.size()), [&](int i) { pasos[std::size_t(i)](); });
        lote.terminar();
    }
    EXPECT_EQ(efectos, QStringLiteral("0x12y3"));
    EXPECT_EQ(db.query("SELECT count(*) FROM Paises").field(0).toInt(), 3);
}

// An engine's documents: a group read again starts from the state it began with, a document that
// fails leaves that state, what each kept document says reaches the window once and in order,
// and its question is asked once however often its group is read.
TEST(Documentos, AReplayedGroupReportsAndAsksOnceAndAFailedDocumentLeavesItsStartingState)
{
    LoteImportacion::setDocumentosPorGrupo(kPorGrupo);
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });
    TestDatabase base;
    platform::Database& db = base.db();
    int guardados = 0; // the engine's state: one per document saved
    QString ventana;
    int preguntas = 0;
    QStringList fallos;
    DocumentosImportacion documentos([&] { return QByteArray::number(guardados); },
                                     [&](const QByteArray& copia) { guardados = copia.toInt(); },
                                     [&](const QString& texto) { ventana += texto; });
    {
        LoteImportacion lote(db);
        documentos.setLote(&lote);
        // The reading keeps its step, the engine's state and the documents given.
        struct Punto
        {
            int i = 0;
            int guardados = 0;
            qint64 documentos = 0;
        };
        int i = 0;
        LecturaPorGrupos<Punto> lectura(
            &lote, [&] { return Punto{i, guardados, documentos.documentosDados()}; },
            [&](const Punto& inicio) {
                i = inicio.i;
                guardados = inicio.guardados;
                documentos.volverADocumentos(inicio.documentos);
            });
        lectura.leer([&] {
            for (; i < kDocumentos; ++i) {
                lectura.confirmarGrupoSiToca();
                try {
                    documentos.unidad([&, i] {
                        ++guardados;
                        documentos.anadirTexto(QString::number(i));
                        documentos.trasConfirmar([&] { ventana += u';'; });
                        EXPECT_EQ(documentos.preguntarUnaVez(7, [&] {
                            ++preguntas;
                            return QStringLiteral("2");
                        }),
                                  QStringLiteral("2"));
                        db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'A')", {QStringLiteral("A%1").arg(i)});
                        if (i == 6)
                            throw AppError(3006, QString(), QStringLiteral("falla"));
                    });
                } catch (const AppError& error) {
                    fallos << error.description();
                }
            }
        });
        lote.terminar();
        documentos.setLote(nullptr);
    }
    EXPECT_EQ(guardados, kDocumentos - 1);
    EXPECT_EQ(ventana, QStringLiteral("0;1;2;3;4;5;7;8;9;"));
    EXPECT_EQ(preguntas, kDocumentos);
    EXPECT_EQ(fallos, QStringList{QStringLiteral("falla")});
    EXPECT_EQ(db.query("SELECT count(*) FROM Paises").field(0).toInt(), kDocumentos - 1);
}

// A question asked inside a group (the existing-batch question) whose answer stops the run once
// the import can no longer read its file again (the file changed meanwhile): the documents
// finished before it in its group are kept, nothing of the asking document is, and the question
// is asked once. So it ends whether the document said it may ask, and ran with a savepoint of its
// own, or asked without saying so, and was first read again with one.
class PreguntaQueDetiene : public ::testing::TestWithParam<bool>
{
};

TEST_P(PreguntaQueDetiene, KeepsTheDocumentsFinishedBeforeItInItsGroup)
{
    const bool blnDicho = GetParam();
    constexpr int kPregunta = 6; // the third document of the group 4-7
    LoteImportacion::setDocumentosPorGrupo(kPorGrupo);
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });
    TestDatabase base;
    platform::Database& db = base.db();
    int preguntas = 0;
    DocumentosImportacion documentos([] { return QByteArray(); }, [](const QByteArray&) {}, [](const QString&) {});
    const AppError parada = errorOf([&] {
        LoteImportacion lote(db);
        documentos.setLote(&lote);
        const auto soltar = qScopeGuard([&] { documentos.setLote(nullptr); });
        struct Estado
        {
            int i = 0;
            qint64 documentos = 0;
        };
        int i = 0;
        LecturaPorGrupos<Estado> lectura(
            &lote, [&] { return Estado{i, documentos.documentosDados()}; },
            [&](const Estado& inicio) {
                // The file may have changed while the user answered: it is not read again.
                if (preguntas > 0)
                    throw ParadaPrevista(ErrorNumber::DataFileChanged, QString(), QStringLiteral("releído"));
                i = inicio.i;
                documentos.volverADocumentos(inicio.documentos);
            });
        lectura.leer([&] {
            for (; i < kDocumentos; ++i) {
                lectura.confirmarGrupoSiToca();
                documentos.unidad(
                    [&, i] {
                        db.execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES (?, 'A')", {QStringLiteral("A%1").arg(i)});
                        if (i == kPregunta)
                            documentos.preguntarUnaVez(7, [&]() -> QString {
                                ++preguntas;
                                throw ParadaPrevista(ErrorNumber::DataFileChanged, QString(), QStringLiteral("cambiado"));
                            });
                    },
                    blnDicho && i == kPregunta);
            }
        });
    });

    EXPECT_EQ(parada.description(), QStringLiteral("cambiado"));
    EXPECT_EQ(preguntas, 1);
    QStringList filas;
    for (platform::Recordset rs = db.query("SELECT PaisSwf FROM Paises ORDER BY PaisSwf"); !rs.eof(); rs.moveNext())
        filas << rs.text("PaisSwf");
    EXPECT_EQ(filas, (QStringList{QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                  QStringLiteral("A4"), QStringLiteral("A5")}));
}

INSTANTIATE_TEST_SUITE_P(Documentos, PreguntaQueDetiene, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "said_to_ask" : "asking_unannounced");
});

// The failures that stop the run, whatever copy of them a handler of one document's failure
// meets, are no document's: a stop made on purpose and a refusal of the database file by their
// number, a failure of the group (its commit refused by a deferred reference) by the group's
// state, which also makes every failure after it the run's. Any other failure is the document's.
TEST(Documentos, TheRunsOwnFailuresAreNoDocumentsInAnyCopyOfThem)
{
    TestDatabase base;
    platform::Database& db = base.db();
    db.execute("CREATE TABLE FalloDiferido (IdRemesa INTEGER REFERENCES Remesas (IdRemesa) DEFERRABLE INITIALLY DEFERRED)");
    DocumentosImportacion documentos([] { return QByteArray(); }, [](const QByteArray&) {}, [](const QString&) {});
    LoteImportacion lote(db);
    documentos.setLote(&lote);
    const auto soltar = qScopeGuard([&] { documentos.setLote(nullptr); });
    const AppError propio(3022, QStringLiteral("COrdenesDB.UpdateOrdenImport"), QStringLiteral("Clave duplicada"));
    const AppError parada = AppError(errorRemesaSinRespuesta(QStringLiteral("ENERO"), QString())).withSource(QStringLiteral("otra"));
    const AppError rechazo(ErrorNumber::DatabaseHasOtherNames, QString(), QStringLiteral("tiene otros nombres"));
    EXPECT_TRUE(documentos.blnFalloDelDocumento(propio));
    EXPECT_FALSE(documentos.blnFalloDelDocumento(parada));
    EXPECT_FALSE(documentos.blnFalloDelDocumento(rechazo));

    lote.confirmarGrupoSiToca();
    documentos.unidad([&] { db.execute("INSERT INTO FalloDiferido (IdRemesa) VALUES (99)"); });
    const AppError fallo = errorOf([&] { lote.terminar(); });
    ASSERT_NE(fallo.number(), 0);
    EXPECT_FALSE(documentos.blnFalloDelDocumento(fallo));
    EXPECT_FALSE(documentos.blnFalloDelDocumento(propio));
}

} // namespace
