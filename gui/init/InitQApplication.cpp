#include "gui/init/InitQApplication.h"

#include <QApplication>

void InitQApplication()
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to both for the application's life.
    static int argc = 0;
    static char* argv[] = {nullptr};
    new QApplication(argc, argv);
}
