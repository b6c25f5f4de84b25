#pragma once

#include "platform/FileChooser.h"

// Loads Qt's own Spanish texts ("qtbase_es" from Qt's translations folder) into the application,
// so the file dialogs and every standard button and box speak Spanish. False when they are not
// installed; the dialogs then keep Qt's English.
bool installQtTranslations();

// File dialogs shown with QFileDialog, over the active window.
class QtFileChooser : public FileChooser
{
public:
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folderName(const FileRequest& request) override;
};
