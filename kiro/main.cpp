#include "mainwindow/frmmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiro::frmMain window;
    window.show();
    return app.exec();
}
