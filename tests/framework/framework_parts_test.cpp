/*
 * Tests small framework parts one at a time: the waiting helper, the version gate of the
 * compositor hold, the Shift_JIS codec, menus, filter strings and the file dialog. Where a rule
 * has many cases, a table pairs input with expected output. DoModal blocks until its dialog
 * closes, so the dialog tests call WithFileDialog first, and its timer acts from inside the modal
 * loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "framework/cmenu.h"
#include "framework/file_dialog.h"
#include "framework/file_filter.h"
#include "framework/text_codec.h"
#include "framework/window_states.h"
#include "framework_fixture.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// The tests' one wait: it runs the event loop while it waits, and a sign that never comes is a
// failure, not a pass.
TEST(EventuallyTest, WaitsThroughTheEventLoopAndFailsWhenTheSignNeverComes) {
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(Eventually([&] { return fired; }, 5000));

    const testing::AssertionResult never = Eventually([] { return false; }, 50);
    EXPECT_FALSE(never);
    EXPECT_STREQ(never.message(), "still not so after 50 ms");
}

// The hold works inside Qt's and the Wayland client library's objects: any other version of
// either leaves it off.
TEST(WindowStatesTest, TheCompositorHoldIsOnlyForTheVersionsItWasTestedWith) {
    struct Case {
        const char* qt;
        const char* wayland;
        bool held;
    };
    // The patch level may differ, the minor version may not. 6.40.1 and 0.2.0 are here because
    // comparing only leading characters could take them for 6.4 and 0.21.
    const Case cases[] = {
        {"6.4.2", "0.21.0", true},   {"6.4.0", "0.21.1", true}, {"6.5.0", "0.21.0", false},
        {"6.4.2", "0.22.0", false},  {"6.4.2", "", false},      {"5.15.8", "0.21.0", false},
        {"6.40.1", "0.21.0", false}, {"6.4.2", "0.2.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoldTestedWith(c.qt, c.wayland), c.held) << c.qt << " " << c.wayland;
    // The suite's own platform has no compositor to hold back.
    EXPECT_FALSE(HoldBackCompositorSizeStates());
}

TEST(TextCodecTest, ShiftJisAndUnicodeMeetOnlyHereAndNeverFail) {
    EXPECT_EQ(ToQString(Sjis(u8"ﾓﾃﾞﾑﾛｸﾞﾌｧｲﾙ(&L):")), U(u8"ﾓﾃﾞﾑﾛｸﾞﾌｧｲﾙ(&L):"));
    EXPECT_EQ(FromQString(U(u8"合計接続時間は0010:20:30です。")),
              Sjis(u8"合計接続時間は0010:20:30です。"));
    // What Shift_JIS cannot hold, or holds only as a look-alike, still comes back as itself.
    for (const char8_t* text : {u8"a😀b", u8"ログ〜12月", u8"log¥é𠮷", u8"－∥"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(text));
        EXPECT_EQ(ToQString(FromQString(U(text))), U(text));
    }
    // The wave dash and the fullwidth tilde look alike; with the same bytes, the way back could
    // not tell them apart.
    EXPECT_NE(FromQString(U(u8"〜")), FromQString(U(u8"～")));
    // 0x82 opens a double-byte character whose second byte is absent, which gives one replacement
    // character.
    EXPECT_EQ(ToQString(std::string("a\x82")), QString(u8"a\uFFFD"));
    // A bad byte must not swallow the x after it; what it becomes itself is left open.
    EXPECT_EQ(ToQString(std::string("\xA0x")).right(1), QStringLiteral("x"));
}

TEST(TextCodecTest, ByteOffsetsCountDoubleByteCharactersOnce) {
    const std::string text = Sjis(u8"ﾛｸﾞ日本.txt");
    struct Case {
        int bytes;
        int position;
    };
    // Three half-width characters take one byte each and two kanji two each, so 5 bytes reach
    // position 4 and 7 bytes position 5. An offset past the end stops at the length, 9; -1 stays
    // -1.
    const Case cases[] = {{0, 0}, {3, 3}, {5, 4}, {7, 5}, {100, 9}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SjisOffsetToPosition(text, c.bytes), c.position) << c.bytes;
}

TEST(MenuTest, ItemsAreFoundByCommandOrPositionAndKeepTheirState) {
    CMenu menu;
    menu.AppendMenu(MF_STRING, SC_SIZE, "Size");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 0x0010, "About");
    // The return value is the state before the change, so the order of these calls matters.
    EXPECT_EQ(menu.EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(0x0010, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_EQ(menu.EnableMenuItem(0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
}

TEST(FileFilterTest, OneStringFiltersBecomeQtFiltersWithEveryFileForStarDotStar) {
    struct Case {
        const char8_t* filter;
        QStringList want;
    };
    // Labels and patterns alternate between bars, and semicolons become spaces. The pattern *.*
    // turns into *, because Qt would match only names with a dot; the label keeps its own (*.*). A
    // missing final || loses nothing.
    const Case cases[] = {
        {u8"ﾃｷｽﾄ文書|*.txt|ﾛｸﾞﾌｧｲﾙ|*.log|すべてのﾌｧｲﾙ (*.*)|*.*||",
         {U(u8"ﾃｷｽﾄ文書 (*.txt)"), U(u8"ﾛｸﾞﾌｧｲﾙ (*.log)"), U(u8"すべてのﾌｧｲﾙ (*.*) (*)")}},
        {u8"Logs|*.log;*.txt||", {QStringLiteral("Logs (*.log *.txt)")}},
        {u8"", {}},
        {u8"Unended|*.a", {QStringLiteral("Unended (*.a)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFiltersFromFilter(Sjis(c.filter)), c.want);
}

TEST(FileDialogTest, TheInitialNameIsCutTo259BytesWithoutSplittingACharacter) {
    const std::string wide = Sjis(u8"日");
    // 258 bytes and a two-byte character make 260. A plain cut at 259 would keep half the
    // character, so all of it goes.
    std::string name(258, 'a');
    name += wide;
    CFileDialog cut(TRUE, ".txt", name.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, nullptr);
    EXPECT_EQ(cut.InitialFileName(), std::string(258, 'a'));

    std::string exact(259, 'b');
    CFileDialog kept(TRUE, ".txt", (exact + "c").c_str());
    EXPECT_EQ(kept.InitialFileName(), exact);
}

// Waits for the file dialog and hands it to act.
void WithFileDialog(const std::function<void(QFileDialog*)>& act) {
    // On the heap because it must outlive this function, which returns before the dialog opens. It
    // stops before act runs, so act happens once, and deleteLater is needed because the timer is
    // still emitting its signal.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

TEST(FileDialogTest, OpensInTheCurrentLogsDirectoryAndReturnsTheChosenPath) {
    TempDir dir;
    WriteFileBytes(dir.path() + "/Modemlog.txt", "x");
    WriteFileBytes(dir.path() + "/other.log", "y");
    const std::string current = dir.path() + "/Modemlog.txt";
    CFileDialog dialog(TRUE, ".txt", current.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       Sjis(u8"ﾃｷｽﾄ文書|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||").c_str());
    QString directory, selectedFilter;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WithFileDialog([&](QFileDialog* d) {
        directory = d->directory().absolutePath();
        selectedFilter = d->selectedNameFilter();
        mode = d->fileMode();
        d->selectFile(QString::fromStdString(dir.path() + "/other.log"));
        // accept is protected in QFileDialog but public in QDialog; the virtual call still runs
        // QFileDialog's own.
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(directory, QString::fromStdString(dir.path()));
    EXPECT_EQ(selectedFilter, U(u8"ﾃｷｽﾄ文書"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.GetPathName(), dir.path() + "/other.log");
    EXPECT_EQ(dialog.GetFileName(), "other.log");
}

TEST(FileDialogTest, CancellingReturnsCancelAndNoPath) {
    // The directory does not exist, yet the dialog must open, and after a cancel the initial name
    // must not come back as the path.
    CFileDialog dialog(TRUE, ".txt", "/nonexistent/dir/Modemlog.txt");
    WithFileDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetPathName(), "");
}

} // namespace
