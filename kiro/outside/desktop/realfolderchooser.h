/*
 * A FolderChooser that asks the user through Qt's directory dialog.
 */
#pragma once

#include "interfaces/folderchooser.h"

namespace kiro {

class RealFolderChooser final : public FolderChooser {
public:
    QString BrowseFolder(QWidget *owner, const QString &prompt, int root) override;
};

} // namespace kiro
