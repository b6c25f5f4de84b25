#pragma once

#include <QDialog>

// The about box: the program's name and version, and a button for the system information.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

protected:
    // Keys that no control took: activity mark, Esc closes.
    void keyPressEvent(QKeyEvent* event) override;
};
