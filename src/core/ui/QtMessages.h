#pragma once

#include "platform/Messages.h"

// Messages shown with QMessageBox, over the active window.
class QtMessages : public Messages
{
public:
    int show(const QString& text, int style, const QString& title) override;
};
