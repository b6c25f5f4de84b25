// The order editor: opening the beneficiary chooser on a large catalogue (the list filled in one
// pass and sorted), and typing an amount, which looks the currency's code and rate up at every
// keystroke.

#include "BaseDePrueba.h"

#include "core/Globales.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "platform/Messages.h"
#include "platform/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

// Each benchmark call fills a fresh test database, builds the real order form on it and drives the
// form through its own widgets, found by object name: button clicks in one case, text set in the
// amount field in the other. The database must come first, because both the fill and the form
// depend on it.
constexpr int kBeneficiarios = 50000;

void Llenar()
{
    platform::Database& db = *gdbBaseDatos;
    platform::Transaction tx(db);
    // Counting down and scattering the codes keeps insertion order from matching name or code
    // order. 100003 is prime and b stays below it, so no code repeats: b = 50000 gives 395950000 %
    // 100003 = 38123, stored as B38123.
    for (int b = kBeneficiarios; b >= 1; --b)
        db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza) VALUES (?, ?, 'Calle Mayor 1')",
                   {QStringLiteral("B%1").arg(b * 7919 % 100003), QStringLiteral("Beneficiario %1").arg(b)});
    db.execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('ES', 'ESPAÑA', '001', -1)");
    for (int d = 0; d < 40; ++d)
        db.execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES (?, ?, ?, 0.9)",
                   {QStringLiteral("D%1").arg(d), QStringLiteral("D%1").arg(d), QStringLiteral("DIVISA %1").arg(d)});
    tx.commit();
}

void BM_AbrirSeleccionBeneficiarios(benchmark::State& state)
{
    BaseDePrueba base;
    Llenar();
    ScriptedMessages mensajes;
    Messages::install(&mensajes);
    FrmMantenimientoOrdenes frm;
    frm.Cargar();
    frm.show();
    auto* seleccionar = frm.findChild<QPushButton*>(QStringLiteral("cmdSelBeneficiario"));
    auto* cancelar = frm.findChild<QPushButton*>(QStringLiteral("cmdxCancelarEleccion"));
    for (auto _ : state) {
        seleccionar->click();
        // Closing the chooser is not timed, but it must happen in each pass so that the next click
        // opens it again.
        state.PauseTiming();
        cancelar->click();
        state.ResumeTiming();
    }
    frm.hide();
    // The installed object is a local of this function, so it is uninstalled before it goes out of
    // scope.
    Messages::install(nullptr);
}
BENCHMARK(BM_AbrirSeleccionBeneficiarios)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TeclearImporte(benchmark::State& state)
{
    BaseDePrueba base;
    Llenar();
    ScriptedMessages mensajes;
    Messages::install(&mensajes);
    gstrValorMinimoIndicador = QStringLiteral("50000");
    FrmMantenimientoOrdenes frm;
    frm.Cargar();
    frm.findChild<QComboBox*>(QStringLiteral("cboDivPago"))->setEditText(QStringLiteral("DIVISA 20"));
    auto* importe = frm.findChild<QLineEdit*>(QStringLiteral("txtImporte"));
    const QString tecleado = QStringLiteral("123456,78");
    for (auto _ : state) {
        // Nine growing prefixes, from "1" to "123456,78"; each differs from the text before it, so
        // setText emits textChanged every time.
        for (qsizetype i = 1; i <= tecleado.size(); ++i)
            importe->setText(tecleado.left(i));
    }
    state.SetItemsProcessed(state.iterations() * tecleado.size());
    Messages::install(nullptr);
}
BENCHMARK(BM_TeclearImporte)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which loads its platform plugin on construction; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    gintIdioma = 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
