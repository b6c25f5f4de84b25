#pragma once

#include "platform/FileChooser.h"

// File dialogs shown with QFileDialog, over the active window.
class QtFileChooser : public FileChooser
{
public:
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folderName(const FileRequest& request) override;
};
