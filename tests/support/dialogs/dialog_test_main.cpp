#include <gtest/gtest.h>

#include <QByteArray>

#include "support/dialogs/dialog_driver.h"
#include "support/dialogs/no_window_left.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    EnsureApplication();
    testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeft);
    return RUN_ALL_TESTS();
}
