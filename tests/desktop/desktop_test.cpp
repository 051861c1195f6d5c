// The dialogs on a real display: weston, Mutter or Xvfb, with fcitx5 and Mozc or the accessibility
// bus where a test needs them. Each test is run by session.sh, which provides that desktop.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/report_dlg.h"
#include "dialogs/resource.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "support/dialogs/dialog_driver.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(DialogResources()); }
};

// Runs a program to its end while the dialogs keep answering; false when it takes too long.
bool RunAlongside(QProcess& process, const QString& program, const QStringList& arguments,
                  int seconds = 60) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit;
}

// Real key presses through the X server, so that the input method sees them first.
void TypeOnX(const QStringList& arguments) {
    QProcess xdotool;
    ASSERT_TRUE(RunAlongside(xdotool, QStringLiteral("xdotool"), arguments, 20));
    EXPECT_EQ(xdotool.exitCode(), 0);
}

// Counts the paint events of a widget while it lives; where it keeps drawing, each paint asks for
// the next frame, so that the compositor is always about to answer one.
class PaintCount : public QObject {
public:
    enum Drawing { kAsAsked, kKeepDrawing };

    explicit PaintCount(QWidget* widget, Drawing drawing = kAsAsked)
        : m_widget(widget), m_drawing(drawing) {
        widget->installEventFilter(this);
    }
    ~PaintCount() override {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        ++count;
        if (m_drawing == kKeepDrawing)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_widget)
                        m_widget->update();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    const Drawing m_drawing;
};

TEST_F(DesktopTest, AMaximiseRequestNeitherEndsNorResizesTheMainDialog) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        QWidget* w = dlg.GetWidget();
        QWindow* window = w->windowHandle();
        const QSize size = w->size();
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        // Every request shows as a state change, which the dialog takes back at once.
        constexpr Qt::WindowStates kSizeStates = Qt::WindowMaximized | Qt::WindowFullScreen;
        int asked = 0;
        QObject::connect(window, &QWindow::windowStateChanged, w,
                         [&](Qt::WindowState state) { asked += (state & kSizeStates) != 0; });
        const auto handled = [&](int requests) {
            return Eventually(
                [&] { return asked >= requests && (window->windowStates() & kSizeStates) == 0; });
        };
        // What Qt's own title bar does for its maximise button, then the widget's own call.
        window->setWindowStates(window->windowStates() ^ Qt::WindowMaximized);
        EXPECT_TRUE(handled(1));
        w->showMaximized();
        EXPECT_TRUE(handled(2));
        w->showFullScreen();
        EXPECT_TRUE(handled(3));
        // A frame drawn after the state came back is where the compositor would object.
        struct Painted : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* event) override {
                seen = seen || event->type() == QEvent::Paint;
                return false;
            }
        } painted;
        w->installEventFilter(&painted);
        w->update();
        EXPECT_TRUE(Eventually([&] { return painted.seen; })) << "no frame was drawn";
        w->removeEventFilter(&painted);
        EXPECT_FALSE(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        EXPECT_FALSE(w->isMaximized());
        EXPECT_EQ(w->size(), size);
        EXPECT_TRUE(w->isVisible());
        w->showMinimized();
        EXPECT_TRUE(
            Eventually([&] { return (window->windowStates() & Qt::WindowMinimized) != 0; }));
        dlg.EndDialog(IDCANCEL);
    });
}

// The window manager reads the icon from the window's property, at every size the program offers;
// a panel or a task switcher at twice the pixel ratio takes the large ones.
TEST_F(DesktopTest, TheWindowIconPropertyOffersTheLargeSizesOnX) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        const QString window = QString::number(dlg.GetWidget()->winId());
        QList<QSize> offered;
        EXPECT_TRUE(Eventually([&] {
            QProcess xprop;
            if (!RunAlongside(xprop, QStringLiteral("xprop"),
                              {QStringLiteral("-id"), window, QStringLiteral("-notype"),
                               QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")},
                              10))
                return false;
            // Width, height, then that many pixels, for each size.
            const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
            const QStringList values = text.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
            offered.clear();
            for (qsizetype i = 0; i + 1 < values.size();) {
                const int width = values[i].trimmed().toInt();
                const int height = values[i + 1].trimmed().toInt();
                if (width <= 0 || height <= 0)
                    break;
                offered.append(QSize(width, height));
                i += 2 + static_cast<qsizetype>(width) * height;
            }
            return !offered.isEmpty();
        })) << "the window has no icon property";
        for (const int side : {16, 32, 48, 64, 128, 256})
            EXPECT_TRUE(offered.contains(QSize(side, side))) << side;
        dlg.EndDialog(IDCANCEL);
    });
}

bool HasVersionItem(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == IDM_ABOUTBOX)
            return true;
    }
    return false;
}

TEST_F(DesktopTest, TheMenuKeyAndShiftF10OpenTheSystemMenuOnX) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        struct Case {
            int focus;
            const char* keys;
        };
        const Case cases[] = {
            {IDC_LOGFILE, "Menu"},
            {IDC_LOGFILE, "shift+F10"},
            {IDC_BROWSE, "Menu"},
            {IDC_CALC, "shift+F10"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keys);
            Control(dlg, c.focus)->setFocus();
            // The menu runs a loop of its own: it is read and closed from inside that loop.
            bool opened = false;
            bool versionItem = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    opened = true;
                    versionItem = HasVersionItem(menu);
                    menu->close();
                }
            });
            poll.start();
            TypeOnX({QStringLiteral("key"), QString::fromLatin1(c.keys)});
            ASSERT_TRUE(Eventually([&] { return opened; }, 5000)) << "no menu from " << c.focus;
            EXPECT_TRUE(versionItem);
            EXPECT_TRUE(Eventually([] { return QApplication::activePopupWidget() == nullptr; }));
        }
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(DesktopTest, NumbersTypedWithMozcOnAreHalfWidthWhileThePathKeepsJapanese) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        // An Enter that the input method leaves to the dialog runs Calculate, whose box would
        // stop the test.
        QString box;
        QTimer boxes;
        boxes.setInterval(50);
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box = shown->text();
                shown->close();
            }
        });
        boxes.start();
        auto* path = qobject_cast<QLineEdit*>(Control(dlg, IDC_LOGFILE));
        path->setFocus();
        path->clear();
        // fcitx5-remote says 2 once the focused field has the input method switched on.
        EXPECT_TRUE(Eventually(
            [] {
                QProcess remote;
                return RunAlongside(remote, QStringLiteral("fcitx5-remote"), {}, 5) &&
                       remote.readAllStandardOutput().trimmed() == "2";
            },
            20000))
            << "Mozc never came on in the path edit";
        // Mozc is on: a romaji "ka" becomes か, which Enter commits.
        TypeOnX({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"),
                 QStringLiteral("ka")});
        TypeOnX({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(Eventually([&] { return path->text() == U(u8"か"); }))
            << "the path edit shows " << path->text().toStdString();
        EXPECT_TRUE(box.isEmpty()) << "Enter reached the dialog: " << box.toStdString();

        auto* year = qobject_cast<QLineEdit*>(Control(dlg, IDC_YEAR));
        auto* month = qobject_cast<QLineEdit*>(Control(dlg, IDC_MONTH));
        for (QLineEdit* edit : {year, month}) {
            edit->setFocus();
            edit->selectAll();
            TypeOnX({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"),
                     edit == year ? QStringLiteral("1997") : QStringLiteral("6")});
        }
        EXPECT_TRUE(Eventually([&] { return year->text() == QStringLiteral("1997"); }))
            << "the year edit shows " << year->text().toStdString();
        EXPECT_TRUE(Eventually([&] { return month->text() == QStringLiteral("6"); }))
            << "the month edit shows " << month->text().toStdString();
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), Sjis(u8"1997年06月01日～1997年06月30日"));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(DesktopTest, RadioButtonsThroughAtSpiAreRadioButtonsAndStayExclusive) {
    COptionDlg dlg;
    dlg.SetRules(Rules(1, 0, "", 1, 1, ""));
    RunModal(dlg, [&] {
        QProcess script;
        ASSERT_TRUE(RunAlongside(script, QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral(DIALTALLY_ATSPI_SCRIPT),
                                  QString::number(QCoreApplication::applicationPid())}));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardOutput().toStdString();
        dlg.UpdateData(TRUE);
        dlg.EndDialog(IDCANCEL);
    });
    // The script chose 前月 for the start month and 月末, then 月初 again, for the start day.
    EXPECT_EQ(dlg.Rules(), Rules(0, 0, "", 1, 1, ""));
}

TEST_F(DesktopTest, TheAboutBoxReadsAsAModalDialogWithAnImageThroughAtSpi) {
    CAboutDlg dlg;
    RunModal(dlg, [&] {
        QProcess script;
        ASSERT_TRUE(RunAlongside(script, QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral(DIALTALLY_ABOUT_ATSPI_SCRIPT),
                                  QString::number(QCoreApplication::applicationPid())}));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardOutput().toStdString();
        dlg.EndDialog(IDOK);
    });
}

TEST_F(DesktopTest, AMessageBoxReadsAsAModalAlertThroughAtSpi) {
    CAboutDlg dlg;
    RunModal(dlg, [&] {
        QProcess script;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = RunAlongside(script, QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral(DIALTALLY_MESSAGE_ATSPI_SCRIPT),
                                QString::number(QCoreApplication::applicationPid()),
                                U(u8"ログファイルがみつかりません。")});
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        AfxMessageBox(Sjis(u8"ログファイルがみつかりません。"), MB_ICONEXCLAMATION);
        EXPECT_TRUE(ran);
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardOutput().toStdString();
        dlg.EndDialog(IDOK);
    });
}

// A year's report of a log with a connection every month but April, longer towards the end.
YearReport SampleReport(const TempDir& dir) {
    std::string log;
    for (int m = 1; m <= 12; ++m) {
        if (m == 4)
            continue;
        char lines[256];
        std::snprintf(lines, sizeof lines, "%02d-10-1998 10:00:00 - ", m);
        log += lines + Sjis(u8"接続が確立しました。\r\n");
        std::snprintf(lines, sizeof lines, "%02d-10-1998 %02d:%02d:00 - ", m, 10 + m / 2,
                      (m * 7) % 60);
        log += lines + Sjis(u8"ｾｯｼｮﾝの統計\r\n");
    }
    const std::string path = dir.File("modem.txt");
    WriteFileBytes(path, log);
    return ReportYear(path, "1998", DefaultPeriodRules());
}

// The report window from the main dialog's shortcut (where the desktop activates windows) on this
// desktop, at the scale the session
// sets: all its rows in view without a scroll bar, and a picture of it in $DIALTALLY_SCREENSHOT.
TEST_F(DesktopTest, TheReportWindowOpensByItsShortcutWithEveryRowInView) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    ScopedTimeZone zone("JST-9");
    const YearReport sample = SampleReport(dir);
    ASSERT_TRUE(sample.outcome.succeeded);
    CMainDlg dlg;
    RunModal(dlg, [&] {
        auto* path = qobject_cast<QLineEdit*>(Control(dlg, IDC_LOGFILE));
        path->setText(QString::fromStdString(dir.File("modem.txt")));
        qobject_cast<QLineEdit*>(Control(dlg, IDC_YEAR))->setText(QStringLiteral("1998"));
        // Keys sent to an edit reach Qt's Wayland text input, which a seat without a keyboard
        // lacks: they go to a button.
        Control(dlg, IDC_CALC)->setFocus();
        // A headless weston activates no window, and a window's shortcuts need it active: there
        // the system menu's command stands in for its keys.
        const bool active = dlg.GetWidget()->isActiveWindow();
        const bool opened = AnswerModal(
            [&] {
                if (active)
                    QTest::keyClick(Control(dlg, IDC_CALC), Qt::Key_R, Qt::ControlModifier);
                else
                    dlg.Dispatch(WM_SYSCOMMAND, IDM_REPORT, 0);
            },
            [&](QWidget* report) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
                auto* table = report->findChild<QTableWidget*>();
                ASSERT_NE(table, nullptr);
                EXPECT_EQ(table->rowCount(), 13);
                EXPECT_FALSE(table->verticalScrollBar()->isVisible());
                EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
                // The columns, in the dialog's units, fill the table, whatever the screen's DPI.
                EXPECT_NEAR(table->horizontalHeader()->length(), table->viewport()->width(),
                            table->viewport()->width() / 50);
                if (const char* file = std::getenv("DIALTALLY_SCREENSHOT")) {
                    // The table drawn once more and handed to the window system, then taken.
                    PaintCount painted(table->viewport());
                    table->viewport()->update();
                    ASSERT_TRUE(Eventually([&] { return painted.count > 0; }));
                    QCoreApplication::processEvents();
                    // On X the server's own pixels; Wayland lets no client read the screen.
                    QPixmap shot;
                    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
                        report->screen()->geometry().contains(report->frameGeometry()))
                        shot = report->screen()->grabWindow(report->winId());
                    if (shot.isNull())
                        shot = report->grab();
                    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(file), "PNG")) << file;
                }
                QTest::keyClick(report, Qt::Key_Escape);
            });
        EXPECT_TRUE(opened);
        dlg.EndDialog(IDCANCEL);
    });
}

// One property of an X window as xprop prints it, or empty while the window has none.
QString XProperty(QWidget* window, const char* name) {
    QProcess xprop;
    if (!RunAlongside(
            xprop, QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window->winId()), QString::fromLatin1(name)},
            10))
        return {};
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    return text.contains(QLatin1String("not found")) ? QString() : text;
}

// What a window of a fixed size tells the window manager, and what openbox concludes from it: no
// maximising, by the size hints and by the Motif hints' functions and decorations.
void ExpectNoMaximiseOffered(QWidget* window) {
    QString hints;
    ASSERT_TRUE(Eventually([&] {
        hints = XProperty(window, "WM_NORMAL_HINTS");
        return hints.contains(QLatin1String("maximum size"));
    })) << "no size hints";
    const QString size = QStringLiteral("%1 by %2").arg(window->width()).arg(window->height());
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: ") + size)) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("maximum size: ") + size)) << hints.toStdString();
    // Flags, functions, decorations: the maximise function is 0x10, its button 0x40.
    const QStringList motif = XProperty(window, "_MOTIF_WM_HINTS").section(u'=', 1).split(u',');
    ASSERT_GE(motif.size(), 3);
    EXPECT_EQ(motif[1].trimmed().toUInt(nullptr, 16) & 0x10, 0U);
    EXPECT_EQ(motif[2].trimmed().toUInt(nullptr, 16) & 0x40, 0U);
    QString actions;
    EXPECT_TRUE(Eventually([&] {
        actions = XProperty(window, "_NET_WM_ALLOWED_ACTIONS");
        return !actions.isEmpty();
    }));
    EXPECT_FALSE(actions.contains(QLatin1String("MAXIMIZE"))) << actions.toStdString();
}

TEST_F(DesktopTest, TheWindowManagerIsToldWhichWindowsCanBeMaximisedOnX) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    CMainDlg main;
    RunModal(main, [&](QDialog* window) {
        SCOPED_TRACE("main dialog");
        ExpectNoMaximiseOffered(window);
        EXPECT_TRUE(AnswerModal([] { AfxMessageBox(Sjis(u8"集計期間が不正です。"), MB_ICONSTOP); },
                                [](QWidget* box) {
                                    SCOPED_TRACE("message box");
                                    ExpectNoMaximiseOffered(box);
                                    static_cast<QDialog*>(box)->accept();
                                }));
        // The file dialog can be resized, so the window manager offers to maximise it; it takes
        // the state and keeps it.
        EXPECT_TRUE(AnswerModal(
            [&] {
                CFileDialog files(TRUE, "txt", dir.File("modem.txt").c_str(), 0, nullptr, &main);
                files.DoModal();
            },
            [](QWidget* files) {
                EXPECT_TRUE(Eventually([&] {
                    return XProperty(files, "_NET_WM_ALLOWED_ACTIONS")
                        .contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ"));
                }));
                const QSize before = files->size();
                files->showMaximized();
                const QSize area = files->screen()->availableGeometry().size();
                EXPECT_TRUE(Eventually([&] {
                    return XProperty(files, "_NET_WM_STATE")
                               .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ")) &&
                           files->isMaximized() && files->width() > before.width() &&
                           files->width() <= area.width();
                })) << "the file dialog did not stay maximised";
                static_cast<QDialog*>(files)->reject();
            }));
        main.EndDialog(IDCANCEL);
    });
    for (const bool about : {false, true}) {
        SCOPED_TRACE(about ? "about box" : "option dialog");
        COptionDlg options;
        options.SetRules(DefaultPeriodRules());
        CAboutDlg box;
        CDialog& dialog = about ? static_cast<CDialog&>(box) : options;
        RunModal(dialog, [&](QDialog* window) {
            ExpectNoMaximiseOffered(window);
            dialog.EndDialog(IDCANCEL);
        });
    }
}

// Busy processes on every processor while it lives, so that the program's threads are cut off at
// any instruction. Each spins only while the test's process is there, so that a test killed at a
// timeout leaves none behind to load the rest of the suite.
class Load {
public:
    Load() {
        const QString spin = QStringLiteral("while kill -0 %1 2>/dev/null; do :; done")
                                 .arg(QCoreApplication::applicationPid());
        for (unsigned i = 0; i < std::max(2U, std::thread::hardware_concurrency()); ++i) {
            auto& spinner = m_spinners.emplace_back(std::make_unique<QProcess>());
            spinner->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), spin});
        }
    }
    ~Load() {
        for (auto& spinner : m_spinners) {
            spinner->kill();
            spinner->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_spinners;
};

// Closes the window at a moment spread over a frame's time once it has drawn a few frames, and
// waits until it is gone.
void CloseWhileDrawing(QWidget* window, std::mt19937& random, const std::function<void()>& close) {
    PaintCount frames(window, PaintCount::kKeepDrawing);
    window->update();
    ASSERT_TRUE(Eventually([&] { return frames.count >= 3; })) << "no frames were drawn";
    // Not a wait for anything: where in the compositor's frame the close falls.
    QTimer::singleShot(std::uniform_int_distribution<int>(0, 20)(random), Qt::PreciseTimer, window,
                       close);
    ASSERT_TRUE(Eventually([&] { return !window->isVisible(); })) << "the window stayed open";
}

TEST_F(DesktopTest, EveryKindOfWindowClosesWhileDrawingUnderLoadWithoutAnAbort) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    ScopedTimeZone zone("JST-9");
    const YearReport sample = SampleReport(dir);
    Load load;
    std::mt19937 random(20270103);
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        CMainDlg main;
        RunModal(main, [&](QDialog* window) {
            // A message box and the file dialog over the main dialog, as the program opens them.
            EXPECT_TRUE(AnswerModal(
                [] { AfxMessageBox(Sjis(u8"集計期間が不正です。"), MB_ICONSTOP); },
                [&](QWidget* box) {
                    CloseWhileDrawing(box, random, [box] { static_cast<QDialog*>(box)->accept(); });
                }));
            EXPECT_TRUE(AnswerModal(
                [&] {
                    CFileDialog files(TRUE, "txt", dir.File("modem.txt").c_str(), 0, nullptr,
                                      &main);
                    files.DoModal();
                },
                [&](QWidget* files) {
                    CloseWhileDrawing(files, random,
                                      [files] { static_cast<QDialog*>(files)->reject(); });
                }));
            CloseWhileDrawing(window, random, [&] { main.EndDialog(IDCANCEL); });
        });
        COptionDlg options;
        options.SetRules(DefaultPeriodRules());
        RunModal(options, [&](QDialog* window) {
            CloseWhileDrawing(window, random, [&] { options.EndDialog(IDCANCEL); });
        });
        CAboutDlg about;
        RunModal(about, [&](QDialog* window) {
            CloseWhileDrawing(window, random, [&] { about.EndDialog(IDOK); });
        });
        CReportDlg report(dir.File("modem.txt"), DefaultPeriodRules(), sample);
        RunModal(report, [&](QDialog* window) {
            CloseWhileDrawing(window, random, [&] { report.EndDialog(IDCANCEL); });
        });
    }
    // The slowed frame thread, where it is loaded, slows the windows' closes only.
    if (const auto stop =
            reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "slow_frame_answers_stop")))
        stop();
}

TEST_F(DesktopTest, TheReportReadsAsATableThroughAtSpi) {
    TempDir dir;
    ScopedTimeZone zone("JST-9");
    CReportDlg dlg(dir.File("modem.txt"), DefaultPeriodRules(), SampleReport(dir));
    RunModal(dlg, [&] {
        QProcess script;
        ASSERT_TRUE(RunAlongside(script, QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral(DIALTALLY_REPORT_ATSPI_SCRIPT),
                                  QString::number(QCoreApplication::applicationPid())}));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardOutput().toStdString();
        dlg.EndDialog(IDCANCEL);
    });
}

// The calls of June from the report's row, read through AT-SPI, their list copied by the
// button that the accessibility bus presses.
TEST_F(DesktopTest, TheCallsReadAsTablesThroughAtSpi) {
    TempDir dir;
    ScopedTimeZone zone("JST-9");
    const YearReport sample = SampleReport(dir);
    ASSERT_TRUE(sample.outcome.succeeded);
    CReportDlg dlg(dir.File("modem.txt"), DefaultPeriodRules(), sample);
    RunModal(dlg, [&](QDialog* report) {
        auto* table = report->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        table->setFocus();
        table->setCurrentCell(5, 0);
        const bool opened = AnswerModal(
            [&] { QTest::keyClick(table, Qt::Key_Return); },
            [&](QWidget* calls) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(calls));
                QApplication::clipboard()->clear();
                QProcess script;
                ASSERT_TRUE(RunAlongside(script, QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral(DIALTALLY_CALLS_ATSPI_SCRIPT),
                                          QString::number(QCoreApplication::applicationPid())}));
                EXPECT_EQ(script.exitCode(), 0);
                EXPECT_TRUE(Eventually([] {
                    return QApplication::clipboard()->text() ==
                           U(u8"開始\t終了\t接続時間\t区切り\n"
                             u8"1998-06-10 10:00:00\t1998-06-10 13:42:00\t0003:42:00\t\n");
                })) << QApplication::clipboard()->text().toStdString();
                if (const char* file = std::getenv("DIALTALLY_SCREENSHOT")) {
                    EXPECT_TRUE(calls->grab().save(QString::fromLocal8Bit(file), "PNG")) << file;
                }
                QTest::keyClick(calls, Qt::Key_Escape);
            });
        EXPECT_TRUE(opened);
        dlg.EndDialog(IDCANCEL);
    });
}

} // namespace
