/*
 * Checks the about box as a user meets it: its texts, its icon down to single pixels, and the
 * result of each way of closing it. Tests that open the dialog hand RunModal a callback that looks
 * at the live window and then closes it. Texts are compared as Shift-JIS bytes, with both sides
 * converted. The test of the icon sizes opens no dialog and compares pictures alone.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "framework/dialog_controls.h"
#include "framework/icon_handle.h"
#include "framework/icon_pictures.h"
#include "support/dialogs/dialog_driver.h"
#include "support/sjis.h"

namespace {

class AboutDlgTest : public ::testing::Test {
protected:
    // Widgets need a QApplication, so this comes before a test builds its dialog.
    void SetUp() override { EnsureApplication(DialogResources()); }
};

// Empty labels are left out, so a count of the result is a count of labels with text. Nested
// widgets are searched too.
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
        // Matches a label's whole text, so a longer label that merely contains the words does not
        // pass.
        const auto shows = [&](const char8_t* text) {
            return std::find(texts.begin(), texts.end(), Sjis(text)) != texts.end();
        };
        EXPECT_TRUE(shows(u8"通信時間計算 Dialtally Version 1.11"));
        EXPECT_TRUE(shows(u8"このｱﾌﾟﾘｹｰｼｮﾝにﾍﾙﾌﾟはありません。"));
        EXPECT_EQ(texts.size(), 5u) << "version, two notice lines, contact, no help";
        const auto* icon = window->findChild<IconControl*>();
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->Icon().isNull());
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

// On a screen of two device pixels to the point (and any other), each pixel of the icon is one of
// its sixteen colours or the dialog's background: no colour blended by scaling a smaller picture.
TEST_F(AboutDlgTest, TheIconIsDrawnSharpAtTheScreensPixelRatio) {
    const IconResource* resource = IconById(IDR_MAINFRAME);
    ASSERT_NE(resource, nullptr);
    CAboutDlg dlg;
    RunModal(dlg, [&] {
        QWidget* window = dlg.GetWidget();
        const auto* icon = window->findChild<IconControl*>();
        ASSERT_NE(icon, nullptr);
        // RGB32 reads back with an alpha of 0xFF in each pixel, so a pixel can equal a palette
        // colour once 0xFF000000 is set in that.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = shot.devicePixelRatio();
        if (const QByteArray asked = qgetenv("QT_SCALE_FACTOR"); !asked.isEmpty()) {
            EXPECT_EQ(ratio, asked.toDouble());
        }
        std::set<QRgb> allowed{window->palette().window().color().rgb()};
        for (const std::uint32_t colour : resource->large.palette)
            allowed.insert(0xFF000000u | colour);
        // The grab is in device pixels, the geometry in points: at a ratio of 2, a 32-point icon
        // at (10, 10) covers pixels 20 to 83 each way. right() and bottom() are the last pixels
        // inside, hence the <= in the loops.
        const QRect area(icon->geometry().topLeft() * ratio, icon->size() * ratio);
        std::set<QRgb> foreign;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (allowed.count(shot.pixel(x, y)) == 0)
                    foreign.insert(shot.pixel(x, y));
            }
        }
        EXPECT_TRUE(foreign.empty()) << foreign.size() << " colours that the icon does not have";
        // Each pixel of the 32-pixel picture is a square of the same colour.
        const QImage picture = IconPicture(*resource, static_cast<int>(32 * ratio));
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Where the picture is transparent the grab shows the dialog's background, so
                // those pixels are not compared.
                if (qAlpha(picture.pixel(x, y)) != 0 &&
                    shot.pixel(area.left() + x, area.top() + y) != picture.pixel(x, y))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

// Each size the icon theme and the window manager take shows the most detailed drawing that fits
// it: the 16-pixel drawing at 16, the 32-pixel one from 32 up, 48 included, each pixel the colour
// of the drawing's pixel under its centre.
TEST_F(AboutDlgTest, EachIconSizeShowsTheDrawingWithTheMostDetail) {
    const IconResource* resource = IconById(IDR_MAINFRAME);
    ASSERT_NE(resource, nullptr);
    for (const int side : kIconSizes) {
        SCOPED_TRACE(side);
        const QImage drawing = IconImageToQImage(side < 32 ? resource->small : resource->large);
        const QImage picture = IconPicture(*resource, side);
        ASSERT_EQ(picture.size(), QSize(side, side));
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The centre of pixel x, at x + 1/2, scaled to the drawing and rounded down, in
                // integers throughout. With a 32-pixel drawing at side 48, x = 0, 1, 2, 3 gives u
                // = 0, 1, 1, 2.
                const int u = (2 * x + 1) * drawing.width() / (2 * side);
                const int v = (2 * y + 1) * drawing.height() / (2 * side);
                differing += picture.pixel(x, y) != drawing.pixel(u, v);
            }
        }
        EXPECT_EQ(differing, 0) << "pixels that the drawing does not have there";
    }
}

TEST_F(AboutDlgTest, EveryWayOfClosingItCloses) {
    const struct {
        const char* name;
        std::function<void(CWnd&)> close;
        // What RunModal must return; the close box counts as a cancel, just as Escape does.
        int result;
    } kWays[] = {
        {"OK", [](CWnd& dlg) { QTest::mouseClick(Control(dlg, IDOK), Qt::LeftButton); }, IDOK},
        {"Enter", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_Return); }, IDOK},
        {"Escape", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CWnd& dlg) { dlg.GetWidget()->close(); }, IDCANCEL},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        // A new dialog for each way, so that no result is left over from the one before.
        CAboutDlg dlg;
        EXPECT_EQ(RunModal(dlg, [&] { way.close(dlg); }), way.result);
    }
}

} // namespace
