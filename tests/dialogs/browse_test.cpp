// The Browse button's file dialog as a Japanese desktop user meets it. Runs under a Japanese
// locale (see CMakeLists.txt).

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "settings/settings.h"
#include "support/dialogs/dialog_driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QLineEdit* NameEdit(QFileDialog* files) {
    return files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* OpenButton(QFileDialog* files) {
    auto* box = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Waits until the list shows the directory with the named file chosen in it, as a user would
// before typing into the dialog.
void WaitForListing(QFileDialog* files) {
    auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Eventually([&] {
        return view->model()->rowCount(view->rootIndex()) > 0 &&
               view->selectionModel()->hasSelection();
    })) << "the directory was never listed with the file chosen";
}

// Runs Browse in the main dialog and hands its file dialog to `answer`.
void Browse(CWnd& main, const std::function<void(QFileDialog*)>& answer) {
    const bool opened = AnswerModal([&] { Click(main, IDC_BROWSE); },
                                    [&](QWidget* modal) {
                                        auto* files = qobject_cast<QFileDialog*>(modal);
                                        ASSERT_NE(files, nullptr);
                                        answer(files);
                                        if (files->isVisible())
                                            files->reject();
                                    });
    EXPECT_TRUE(opened);
}

// A home of its own, so that whatever the file dialog would keep lands where the test sees it.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_home + "/logs");
        EnsureApplication(DialogResources());
    }

    void StoreLog(const std::string& path) {
        ASSERT_TRUE(SaveSettings(AfxGetAppName(), Settings{path, "", DefaultPeriodRules()}));
    }

    std::set<std::string> FilesUnderHome() const {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_home)) {
            if (!entry.is_directory())
                files.insert(entry.path().string());
        }
        return files;
    }

    TempDir m_dir;
    const std::string m_home = m_dir.path() + "/home";
    ScopedEnv m_homeEnv{"HOME", m_home.c_str()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_home + "/.config").c_str()};
    ScopedEnv m_data{"XDG_DATA_HOME", (m_home + "/.local/share").c_str()};
    ScopedEnv m_state{"XDG_STATE_HOME", (m_home + "/.local/state").c_str()};
    ScopedEnv m_cache{"XDG_CACHE_HOME", (m_home + "/.cache").c_str()};
};

TEST_F(BrowseTest, TheFileDialogKeepsNothingOfItsOwn) {
    const std::string log = m_home + "/logs/modem.txt";
    WriteFileBytes(log, "x");
    const std::set<std::string> before = FilesUnderHome();
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Browse(dlg, [&](QFileDialog* files) {
            files->setViewMode(QFileDialog::List);
            files->selectFile(Q(log));
            static_cast<QDialog*>(files)->accept();
        });
        Browse(dlg, [](QFileDialog* files) { files->reject(); });
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(FilesUnderHome(), before);
}

// A dialog's own words (labels, buttons, tips, menus, the list's headings, the kind of a folder)
// hold no English word.
TEST_F(BrowseTest, TheFileDialogSpeaksJapanese) {
    fs::create_directories(m_home + "/logs/old");
    WriteFileBytes(m_home + "/logs/a.txt", "x");
    StoreLog(m_home + "/logs/a.txt");
    const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Browse(dlg, [&](QFileDialog* files) {
            files->setViewMode(QFileDialog::Detail);
            auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* model = view->model();
            QModelIndex folder;
            ASSERT_TRUE(Eventually([&] {
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex name = model->index(row, 0, view->rootIndex());
                    if (name.data().toString() == QStringLiteral("old"))
                        folder = model->index(row, 2, view->rootIndex());
                }
                return folder.isValid();
            })) << "the folder was never listed";
            QStringList words{files->windowTitle(), folder.data().toString()};
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                words << model->headerData(column, Qt::Horizontal).toString();
            for (QWidget* widget : files->findChildren<QWidget*>()) {
                words << widget->toolTip() << widget->accessibleName();
                if (auto* label = qobject_cast<QLabel*>(widget))
                    words << label->text();
                if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    words << button->text();
            }
            for (QAction* action : files->findChildren<QAction*>())
                words << action->text();
            for (const QString& word : words)
                EXPECT_FALSE(english.match(word).hasMatch()) << word.toStdString();
        });
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

// The list's first size shows every column of a log whole: the name, and beside it the size, the
// kind and the date at the width of what they show and of their headings.
TEST_F(BrowseTest, TheFirstSizeShowsTheSizeTypeAndDateColumns) {
    const std::string log = m_home + "/logs/Modemlog.txt";
    WriteFileBytes(log, std::string(123456, 'x'));
    StoreLog(log);
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Browse(dlg, [&](QFileDialog* files) {
            WaitForListing(files);
            auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(files->viewMode(), QFileDialog::Detail);
            // What falls short, column by column; the kinds and dates come in while the list fills.
            const auto shortfalls = [view] {
                QStringList missing;
                const QHeaderView* header = view->header();
                const int visible = view->viewport()->width();
                for (int column = 1; column < header->count(); ++column) {
                    const QString name =
                        view->model()->headerData(column, Qt::Horizontal).toString();
                    const int needed =
                        std::max(header->sectionSizeHint(column),
                                 static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
                    if (header->isSectionHidden(column))
                        missing << name + QStringLiteral(" hidden");
                    else if (header->sectionViewportPosition(column) + header->sectionSize(column) >
                             visible)
                        missing << name + QStringLiteral(" cut off at the edge");
                    else if (header->sectionSize(column) < needed)
                        missing << name + QStringLiteral(" %1 < %2")
                                              .arg(header->sectionSize(column))
                                              .arg(needed);
                }
                return missing;
            };
            EXPECT_TRUE(Eventually([&] { return shortfalls().isEmpty(); }, 5000));
            for (const QString& missing : shortfalls())
                ADD_FAILURE() << missing.toStdString();
        });
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

// As the platform's rule for a file that must exist has it: an existing file named in the dialog
// is taken whichever filter is chosen, with the default extension only for a name that names
// no file as it stands.
TEST_F(BrowseTest, ATypedExistingFileIsTakenWhateverTheFilter) {
    const std::string logs = m_home + "/logs";
    for (const char* name : {"a.txt", "b.log", "MODEM"})
        WriteFileBytes(logs + "/" + name, std::string(1500, 'x'));
    StoreLog(logs + "/a.txt");
    const struct Case {
        const char* typed;
        std::string chosen; // empty: the dialog refuses it
    } kCases[] = {
        {"", logs + "/b.log"}, // the full path, filled in below
        {"b.log", logs + "/b.log"}, {"MODEM", logs + "/MODEM"},
        {"a", logs + "/a.txt"},     {"c.log", ""},
    };
    for (const Case& c : kCases) {
        const QString typed = *c.typed != '\0' ? QString(c.typed) : Q(logs + "/b.log");
        SCOPED_TRACE(typed.toStdString());
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Browse(dlg, [&](QFileDialog* files) {
                ASSERT_TRUE(files->nameFilters().value(0).contains(QStringLiteral("*.txt")));
                ASSERT_TRUE(files->nameFilters().value(0).startsWith(files->selectedNameFilter()));
                WaitForListing(files);
                QLineEdit* edit = NameEdit(files);
                ASSERT_NE(edit, nullptr);
                ASSERT_NE(OpenButton(files), nullptr);
                // The stored log is named and may be opened at first, so a refusal below is the
                // typed name's.
                ASSERT_EQ(edit->text(), QStringLiteral("a.txt"));
                ASSERT_TRUE(OpenButton(files)->isEnabled());
                edit->setFocus();
                ASSERT_TRUE(Eventually([&] { return edit->hasFocus(); }));
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                ASSERT_EQ(edit->text(), typed);
                EXPECT_TRUE(Eventually(
                    [&] { return OpenButton(files)->isEnabled() == !c.chosen.empty(); }));
                if (!c.chosen.empty())
                    OpenButton(files)->click();
            });
            EXPECT_EQ(TextOf(dlg, IDC_LOGFILE), c.chosen.empty() ? logs + "/a.txt" : c.chosen);
            EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "2KB");
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
    }
}

// The first start names the default log in a directory that does not exist yet.
TEST_F(BrowseTest, OnTheFirstStartTheDialogOpensInTheHomeDirectory) {
    ASSERT_FALSE(fs::exists(m_home + "/.config/dialtally"));
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Browse(dlg, [&](QFileDialog* files) {
            EXPECT_EQ(files->directory().absolutePath().toStdString(), m_home);
            EXPECT_EQ(NameEdit(files)->text().toStdString(), "Modemlog.txt");
        });
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

} // namespace
