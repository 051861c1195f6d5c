// Log names that code page 932 cannot carry one to one, through the real main dialog: picked in
// the file dialog or typed, then size readout, Calculate, compaction and the settings round trip.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "platform/encoding.h"
#include "support/dialogs/dialog_driver.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A u8 literal is made of char8_t and does not convert to std::string; the cast keeps its UTF-8
// bytes as they are.
std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QLineEdit* Edit(CWnd& dialog, int id) {
    return qobject_cast<QLineEdit*>(Control(dialog, id));
}

// Replaces the edit's text as a Japanese user does: ASCII on the keyboard, the rest committed
// by the input method.
void Type(CWnd& dialog, int id, const QString& text) {
    QLineEdit* edit = Edit(dialog, id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Splits the text into runs of ASCII and other characters: "ログ〜12月.txt" becomes a commit of
    // "ログ〜", the keys "12", a commit of "月" and the keys ".txt". Each pass takes in at least the
    // character at i, so the loop ends.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        const bool ascii = text[i].unicode() < 0x80;
        // Both halves of a surrogate pair are above 0x80, so a character such as 𠮷 stays in one
        // run and is committed whole.
        while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
            ++end;
        if (ascii) {
            QTest::keyClicks(edit, text.mid(i, end - i));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(i, end - i));
            QApplication::sendEvent(edit, &commit);
        }
        i = end;
    }
}

// One connection of 1:30:15 in June 1998, and noise, 3 KB in all.
std::string UsersLog() {
    // The three lines take 119 bytes in Shift_JIS and the noise 2902, so the file has 3021 bytes
    // and the readout, which rounds up, says 3KB.
    return Sjis(u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 21:20:00 - AT コマンド\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n") +
           std::string(2900, 'n') + "\r\n";
}

// The AT line and the noise are gone and the two marker lines are unchanged, 84 bytes in all,
// which the readout gives as 1KB.
std::string UsersLogCompacted() {
    return Sjis(u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n");
}

// Another log, 6 KB, with a total of 2:00:00, so that using it would show.
std::string LookAlikeLog() {
    return Sjis(u8"06-11-1998 10:00:00 - 接続が確立しました。\r\n"
                u8"06-11-1998 12:00:00 - ｾｯｼｮﾝの統計\r\n") +
           std::string(6000, 'o') + "\r\n";
}

struct Name {
    const char8_t* log;       // below the test directory
    const char8_t* lookAlike; // what code page 932 alone would make of it, or nullptr
};

// Several pairs appear in both directions, so that neither character of a pair is favoured. Where
// the code page has no character at all the look-alike has "?". 表 and ソ convert cleanly, but their
// second Shift_JIS byte is 0x5C, the backslash. The last name has its odd characters in the
// directory and no extension.
const Name kNames[] = {
    {u8"logs/ログ〜12月.txt", u8"logs/ログ～12月.txt"},
    {u8"logs/ログ～12月.txt", u8"logs/ログ〜12月.txt"},
    {u8"logs/log−.txt", u8"logs/log－.txt"},
    {u8"logs/log－.txt", u8"logs/log−.txt"},
    {u8"logs/log‖.txt", u8"logs/log∥.txt"},
    {u8"logs/log∥.txt", u8"logs/log‖.txt"},
    {u8"logs/log¢.txt", u8"logs/log￠.txt"},
    {u8"logs/log£.txt", u8"logs/log￡.txt"},
    {u8"logs/log¬.txt", u8"logs/log￢.txt"},
    {u8"logs/log¥.txt", u8"logs/log\\.txt"},
    {u8"logs/logé.txt", u8"logs/log?.txt"},
    {u8"logs/log𠮷.txt", u8"logs/log?.txt"},
    {u8"モデム記録/接続〜記録.log", u8"モデム記録/接続～記録.log"},
    {u8"表示ソフト/表ソ.txt", nullptr},
    {u8"José〜/modem", u8"Jos?～/modem"},
};

enum class Way { Picked, Typed };

class LogNamesTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(DialogResources()); }

    std::string Path(const char8_t* relative) const { return m_dir.path() + "/" + U8(relative); }

    // The names in each directory that holds the log or the look-alike.
    std::set<std::string> Entries(const Name& name) const {
        // A set, because the log and its look-alike mostly share a directory, whose names would
        // otherwise be counted twice.
        std::set<std::string> entries;
        for (const char8_t* file : {name.log, name.lookAlike}) {
            if (file == nullptr)
                continue;
            const fs::path directory = fs::path(Path(file)).parent_path();
            // The look-alike's directory may not have been made, as for the last name when it runs
            // alone, and directory_iterator throws on a missing path.
            if (!fs::exists(directory))
                continue;
            for (const auto& entry : fs::directory_iterator(directory))
                entries.insert(entry.path().string());
        }
        return entries;
    }

    void Run(const Name& name, Way way, bool withLookAlike);

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.path() + "/config").c_str()};
    ScopedTimeZone m_zone{"JST-9"};
};

// First start: the user picks or types the log, sees its size, calculates and leaves with Exit.
// Second start: the saved path is the user's file; compaction rewrites it and nothing else.
void LogNamesTest::Run(const Name& name, Way way, bool withLookAlike) {
    // One test calls Run many times in the same directory; without this the settings saved by the
    // previous run would be loaded and this would not be a first start.
    fs::remove_all(m_dir.path() + "/config");
    const std::string log = Path(name.log);
    fs::create_directories(fs::path(log).parent_path());
    WriteFileBytes(log, UsersLog());
    const bool lookAlike = withLookAlike && name.lookAlike != nullptr;
    if (lookAlike) {
        fs::create_directories(fs::path(Path(name.lookAlike)).parent_path());
        WriteFileBytes(Path(name.lookAlike), LookAlikeLog());
    }
    // The extension is replaced, not added to: "log−.txt" gives "log−.BAK", and "modem", which has
    // none, gives "modem.BAK".
    const std::string backup = fs::path(log).replace_extension(".BAK").string();
    // Taken after the files are written and before the program starts, so files left by earlier
    // runs count as expected and the backup is the one name that may be added.
    std::set<std::string> wantEntries = Entries(name);
    wantEntries.insert(backup);

    // InitInstance runs the dialog and returns once it has closed, so the steps are queued first
    // and fire from the dialog's own event loop. The locals captured by reference are still alive
    // then.
    QTimer::singleShot(0, [&] {
        CWnd& main = *AfxGetMainWnd();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
        if (way == Way::Picked) {
            const bool opened =
                AnswerModal([&] { Click(main, IDC_BROWSE); },
                            [&](QWidget* modal) {
                                auto* files = qobject_cast<QFileDialog*>(modal);
                                ASSERT_NE(files, nullptr);
                                // Some names end in .log or have no extension, so the choice is
                                // moved off the first filter, which is for *.txt.
                                files->selectNameFilter(files->nameFilters().last());
                                files->selectFile(Q(log));
                                // accept() is protected in QFileDialog but public in QDialog; the
                                // call through the base still reaches the override.
                                static_cast<QDialog*>(files)->accept();
                            });
            EXPECT_TRUE(opened);
            EXPECT_EQ(TextOf(main, IDC_LOGSIZE), "3KB");
        } else {
            // Typing a path does not refresh the size readout, so the size is checked in the
            // picked case alone.
            Type(main, IDC_LOGFILE, Q(log));
        }
        // Compared as Unicode through the Qt widget, because Shift_JIS text could not tell the
        // name from its look-alike.
        EXPECT_EQ(Edit(main, IDC_LOGFILE)->text(), Q(log));
        Type(main, IDC_YEAR, "1998");
        Type(main, IDC_MONTH, "6");
        const SeenBox total = AnswerBox([&] { Click(main, IDC_CALC); });
        EXPECT_EQ(total.text, Sjis(u8"合計接続時間は0001:30:15です。"));
        Click(main, IDOK);
    });
    EXPECT_FALSE(AfxGetApp()->InitInstance());

    // The second start takes its path from the settings that Exit saved, with nothing typed, so
    // compaction reaches the file through the saved name.
    QTimer::singleShot(0, [&] {
        CWnd& main = *AfxGetMainWnd();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
        EXPECT_EQ(Edit(main, IDC_LOGFILE)->text(), Q(log)) << "the saved path names the file";
        EXPECT_EQ(TextOf(main, IDC_LOGSIZE), "3KB");
        const SeenBox done = AnswerBox([&] { Click(main, IDC_COMPRESS); });
        EXPECT_EQ(done.text, Sjis(u8"ログファイルを圧縮しました。"));
        EXPECT_EQ(TextOf(main, IDC_LOGSIZE), "1KB");
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    EXPECT_FALSE(AfxGetApp()->InitInstance());

    EXPECT_EQ(ReadFileBytes(log), UsersLogCompacted());
    EXPECT_EQ(ReadFileBytes(backup), UsersLog());
    if (lookAlike) {
        EXPECT_EQ(ReadFileBytes(Path(name.lookAlike)), LookAlikeLog()) << "the look-alike is left";
    }
    EXPECT_EQ(Entries(name), wantEntries) << "nothing else is made or removed beside them";
}

// Two ways, fifteen names, with and without the look-alike: sixty runs, each with two program
// starts.
TEST_F(LogNamesTest, APickedOrTypedLogIsTheFileUsedAndSaved) {
    for (const Way way : {Way::Picked, Way::Typed}) {
        for (const Name& name : kNames) {
            for (const bool lookAlike : {false, true}) {
                SCOPED_TRACE(std::string(way == Way::Picked ? "picked " : "typed ") + U8(name.log) +
                             (lookAlike ? " beside its look-alike" : ""));
                Run(name, way, lookAlike);
            }
        }
    }
}

// Only the look-alike exists: typing the user's name must not reach it.
TEST_F(LogNamesTest, ATypedNameIsNeverTakenForItsLookAlike) {
    for (const Name& name : kNames) {
        if (name.lookAlike == nullptr)
            continue;
        SCOPED_TRACE(U8(name.log));
        const std::string other = Path(name.lookAlike);
        fs::create_directories(fs::path(other).parent_path());
        WriteFileBytes(other, LookAlikeLog());
        // Recorded before the dialog opens, to show afterwards that neither the failed calculation
        // nor the failed compaction created a file.
        const std::set<std::string> before = Entries(name);
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Type(dlg, IDC_LOGFILE, Q(Path(name.log)));
            Type(dlg, IDC_YEAR, "1998");
            Type(dlg, IDC_MONTH, "6");
            const SeenBox total = AnswerBox([&] { Click(dlg, IDC_CALC); });
            EXPECT_EQ(total.text, Sjis(u8"ログファイルがみつかりません。"));
            const SeenBox compact = AnswerBox([&] { Click(dlg, IDC_COMPRESS); });
            EXPECT_EQ(compact.text, Sjis(u8"ログファイルがみつかりません。"));
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
        EXPECT_EQ(ReadFileBytes(other), LookAlikeLog());
        EXPECT_EQ(Entries(name), before);
        // The next row may be the same pair reversed: a ～ file left from the 〜 row would then be
        // the very file that is typed, and would be found.
        fs::remove_all(fs::path(other).parent_path());
    }
}

// A home directory that Shift_JIS cannot spell: the default log and the settings both work, and
// the INI holds Shift_JIS text that the next start reads back as the same file.
TEST_F(LogNamesTest, SettingsRoundTripInADirectoryWithAnAccent) {
    const std::string config = m_dir.path() + U8(u8"/josé/.config");
    // Overrides the fixture's value for this test; being a local, it goes out of scope before the
    // fixture's own is destroyed.
    ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    const std::string windows = config + "/dialtally";
    const std::string defaultLog = windows + "/Modemlog.txt";
    fs::create_directories(windows);
    WriteFileBytes(defaultLog, UsersLog());
    const std::string typed = m_dir.path() + U8(u8"/josé/ログ〜.txt");
    WriteFileBytes(typed, UsersLog() + std::string(2000, 'x'));

    QTimer::singleShot(0, [&] {
        CWnd& main = *AfxGetMainWnd();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
        // No settings file exists yet, so the edit shows the default log in the settings
        // directory.
        EXPECT_EQ(Edit(main, IDC_LOGFILE)->text(), Q(defaultLog));
        EXPECT_EQ(TextOf(main, IDC_LOGSIZE), "3KB");
        Type(main, IDC_YEAR, "1998");
        Type(main, IDC_MONTH, "6");
        EXPECT_EQ(AnswerBox([&] { Click(main, IDC_CALC); }).text,
                  Sjis(u8"合計接続時間は0001:30:15です。"));
        // Typed after the total has been taken, so the default log was the one calculated and this
        // path is the one that Exit saves.
        Type(main, IDC_LOGFILE, Q(typed));
        Click(main, IDOK);
    });
    EXPECT_FALSE(AfxGetApp()->InitInstance());

    const std::string ini = ReadFileBytes(windows + "/" + AfxGetAppName() + ".INI");
    std::string text;
    // A successful conversion means that the file holds no raw UTF-8 for é or 〜 that would break
    // it as Shift_JIS.
    EXPECT_TRUE(SjisToUtf8(ini, &text)) << "the settings file is Shift_JIS text";
    EXPECT_NE(ini.find("LogFile="), std::string::npos);

    QTimer::singleShot(0, [&] {
        CWnd& main = *AfxGetMainWnd();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
        EXPECT_EQ(Edit(main, IDC_LOGFILE)->text(), Q(typed));
        // The 3021 bytes of the log and 2000 more make 5021, shown as 5KB, which tells this file
        // from the 3KB default log.
        EXPECT_EQ(TextOf(main, IDC_LOGSIZE), "5KB");
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    EXPECT_FALSE(AfxGetApp()->InitInstance());
}

} // namespace
