#pragma once

// A GUI application object for the windows' tests, made by the test when none exists and deleted
// after it. A process that already holds a console application object (tests of the worker run
// before in the same process) cannot get one: the test is skipped there; CTest runs each test in
// a process of its own.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

class ApplicationGraphiqueEssai
{
public:
    // False when the test must be skipped.
    bool Prepare()
    {
        if (QCoreApplication::instance())
            return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "test_outil";
        static char* argv[] = {nom, nullptr};
        application.reset(new QApplication(argc, argv));
        return true;
    }

private:
    std::unique_ptr<QApplication> application;
};

#define RAVAUDEUR_APPLICATION_GRAPHIQUE(application)                                                         \
    if (!(application).Prepare())                                                                            \
    GTEST_SKIP() << "a console application object exists in this process"
