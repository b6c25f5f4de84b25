#pragma once

#include "platform/FileChooser.h"

// Loads Qt's own Spanish texts ("qtbase_es" from Qt's translations folder) into the application,
// so the file and print dialogs and every standard button and box speak Spanish, together with
// the few texts of those dialogs that Qt's catalogue lacks (a folder's type in the file list, the
// print dialog's page and two-sided options). False when Qt's texts are not installed; the
// dialogs then keep Qt's English but for those few.
bool installQtTranslations();

// File dialogs shown with Qt's own QFileDialog (never the desktop's), over the active window. Its
// list gives a file's type, size and date in Spanish whatever the machine's locale.
class QtFileChooser : public FileChooser
{
protected:
    QString askOpenFileName(const FileRequest& request) override;
    QString askSaveFileName(const FileRequest& request) override;
    QString askFolderName(const FileRequest& request) override;
};
