#pragma once

// The one QApplication of a GUI test process, made on first use and kept to the end (widgets,
// pixmaps, fonts and styles need it; ctest runs each test in a process of its own, on the
// offscreen platform). Qt's runtime folder goes into a temporary folder of the process.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

inline QApplication* ApplicationDeTest()
{
    if (!QCoreApplication::instance())
    {
        // Qt would otherwise make its runtime folder in the shared /tmp.
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        {
            static QTemporaryDir dossierExecution;
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossierExecution.path()));
        }
        static int argc = 1;
        static char nom[] = "test_gui";
        static char* argv[] = {nom, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}
