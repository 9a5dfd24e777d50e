#pragma once

// The one QApplication of a GUI test process, made on first use and kept to the end (widgets,
// pixmaps, fonts and styles need it; ctest runs each test in a process of its own, on the
// offscreen platform).

#include <QApplication>

inline QApplication* ApplicationDeTest()
{
    if (!QCoreApplication::instance())
    {
        static int argc = 1;
        static char nom[] = "test_gui";
        static char* argv[] = {nom, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}
