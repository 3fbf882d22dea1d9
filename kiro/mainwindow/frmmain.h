/*
 * Declares a QMainWindow subclass whose parent widget is optional.
 */
#pragma once

#include <QMainWindow>

namespace kiro {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
};

} // namespace kiro
