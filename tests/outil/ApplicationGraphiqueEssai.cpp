// One GUI application object for the whole test executable, made before the first test: the
// windows' tests need it, and the tests that only need a core application find it there.

#include <gtest/gtest.h>

#include <QApplication>

namespace
{

class ApplicationGraphique : public testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "test_outil";
        static char* argv[] = {nom, nullptr};
        static QApplication application(argc, argv);
    }
};

testing::Environment* const kApplication = testing::AddGlobalTestEnvironment(new ApplicationGraphique);

} // namespace
