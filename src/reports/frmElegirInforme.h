#pragma once

#include <QDialog>

// "Informes": the two reports of the main window's toolbar button. It stays open behind the
// report window it opens.
class frmElegirInforme : public QDialog
{
    Q_OBJECT

public:
    explicit frmElegirInforme(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
