#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/dialog_resources.h"
#include "support/dialogs/dialog_driver.h"
#include "support/sjis.h"

namespace {

class AboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(DialogResources()); }
};

std::vector<std::string> LabelTexts(QWidget* window) {
    std::vector<std::string> texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.push_back(ToSjis(label->text()));
    return texts;
}

TEST_F(AboutDlgTest, ShowsTheVersionTheNoticeAndThatThereIsNoHelp) {
    CAboutDlg dlg;
    RunModal(dlg, [&] {
        QWidget* window = dlg.GetWidget();
        EXPECT_EQ(ToSjis(window->windowTitle()), Sjis(u8"Dialtally のﾊﾞｰｼﾞｮﾝ情報"));
        const std::vector<std::string> texts = LabelTexts(window);
        const auto shows = [&](const char8_t* text) {
            return std::find(texts.begin(), texts.end(), Sjis(text)) != texts.end();
        };
        EXPECT_TRUE(shows(u8"通信時間計算 Dialtally Version 1.11"));
        EXPECT_TRUE(shows(u8"このｱﾌﾟﾘｹｰｼｮﾝにﾍﾙﾌﾟはありません。"));
        EXPECT_EQ(texts.size(), 5u) << "version, two notice lines, contact, no help";
        bool hasIcon = false;
        for (const QLabel* label : window->findChildren<QLabel*>())
            hasIcon = hasIcon || !label->pixmap().isNull();
        EXPECT_TRUE(hasIcon);
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

TEST_F(AboutDlgTest, EveryWayOfClosingItCloses) {
    const struct {
        const char* name;
        std::function<void(CWnd&)> close;
        int result;
    } kWays[] = {
        {"OK", [](CWnd& dlg) { QTest::mouseClick(Control(dlg, IDOK), Qt::LeftButton); }, IDOK},
        {"Enter", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_Return); }, IDOK},
        {"Escape", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CWnd& dlg) { dlg.GetWidget()->close(); }, IDCANCEL},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        CAboutDlg dlg;
        EXPECT_EQ(RunModal(dlg, [&] { way.close(dlg); }), way.result);
    }
}

} // namespace
