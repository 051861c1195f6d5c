#include <gtest/gtest.h>

#include <QByteArray>

#include "support/dialogs/dialog_driver.h"
#include "support/dialogs/no_window_left.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as the build does to find them, needs no application; making one would
    // set up fontconfig, whose caches the leak checker reports at exit.
    if (!GTEST_FLAG_GET(list_tests))
        EnsureApplication();
    testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeft);
    return RUN_ALL_TESTS();
}
