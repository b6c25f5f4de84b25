// Prints the amount 2000,50 as a grid's amount cell shows it in the locale its environment gives.

#include "core/SpreadModel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    SpreadColumn importe;
    importe.type = SpreadCellType::Number;
    importe.grouping = true;
    SpreadModel model;
    model.setColumns({importe});
    model.setRows({{1, {2000.5}}});
    std::puts(model.index(0, 0).data().toString().toUtf8().constData());
    return 0;
}
