#pragma once

#include <QString>

class QWidget;

namespace kiro {

// The folder chooser `DirDlg`. The real one is QFileDialog::getExistingDirectory.
class FolderChooser {
public:
    // Where the chooser starts: the home folder, or the first network location present
    // (/run/user/$UID/gvfs, /media, /mnt).
    enum Root { Home = 0, Network = 18 };

    virtual ~FolderChooser() = default;

    // Lets the user pick a folder, with `prompt` as the caption. Returns the chosen
    // folder's path, or "" when the user cancels.
    virtual QString BrowseFolder(QWidget *owner, const QString &prompt, int root) = 0;
};

} // namespace kiro
