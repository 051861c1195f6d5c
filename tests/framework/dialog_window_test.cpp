/*
 * Checks how the framework's dialogs, menus, icons and message boxes behave when shown through Qt,
 * using probe dialogs whose templates the fixture registers before each test. RunModalAndEnd opens
 * a dialog, runs the test's function inside its modal loop and gives back the result of DoModal;
 * the probes record the handlers that were called, so the order of events can be compared
 * afterwards. Calls that block, such as opening a menu or a message box, need their answer
 * arranged beforehand, by a timer or a catcher object. Changes that the platform reports later are
 * waited for with Eventually.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "framework/dialog_units.h"
#include "framework_fixture.h"
#include "probe_dialog.h"
#include "support/sjis.h"

namespace {

class DialogWindowTest : public testing::Test {
protected:
    // Registration comes before the test body because FindDialogTemplate is dereferenced there
    // without a check.
    void SetUp() override { RegisterProbeTemplates(); }
};

TEST_F(DialogWindowTest, ControlsStandWhereTheirDialogUnitsPutThemAtAnyPointSize) {
    for (UINT id : {kProbeTemplate, kPointSize14}) {
        SCOPED_TRACE(id);
        const DialogTemplate& tmpl = *FindDialogTemplate(id);
        CProbeDlg probe(id);
        // Kept outside the function so that the checks after the dialog has closed can tell that
        // it really ran: the units would otherwise still have their initial values.
        BaseUnits units;
        RunModalAndEnd(probe, [&](QDialog* w) {
            // Taken from the font the window ended up with, so the expected rectangles follow
            // whichever face the machine has.
            units = ComputeBaseUnits(w->font());
            EXPECT_EQ(w->font().pointSize(), tmpl.pointSize);
            EXPECT_EQ(w->size(), MapDialogRect(units, 0, 0, tmpl.cx, tmpl.cy).size());
            // Equal limits mean that the user cannot resize the dialog.
            EXPECT_EQ(w->minimumSize(), w->maximumSize());
            const QList<QWidget*> children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (const ControlTemplate& ctl : tmpl.controls) {
                // An id of -1 marks a control that is not addressed by id, so it cannot be looked
                // up, and icons are not held to the rectangle in their template.
                if (ctl.id == -1 || ctl.kind == ControlKind::Icon)
                    continue;
                EXPECT_EQ(Control(w, ctl.id)->geometry(),
                          MapDialogRect(units, ctl.x, ctl.y, ctl.cx, ctl.cy))
                    << ctl.id;
            }
        });
        EXPECT_GT(units.x, 0);
        EXPECT_GT(units.y, 0);
    }
}

TEST_F(DialogWindowTest, BaseUnitsGrowWithTheFontAndDialogUnitsRound) {
    QFont small(QStringLiteral("IPAPGothic"));
    small.setPointSize(9);
    QFont large = small;
    large.setPointSize(18);
    const BaseUnits a = ComputeBaseUnits(small);
    const BaseUnits b = ComputeBaseUnits(large);
    EXPECT_GT(b.x, a.x);
    EXPECT_GT(b.y, a.y);

    // Across, a dialog unit is a quarter of the base width; down, an eighth of the base height;
    // halves round up. Here 7*7/4 = 12.25 gives 12, 7*16/8 = 14, 154*7/4 = 269.5 gives 270 and
    // 12*16/8 = 24.
    EXPECT_EQ(MapDialogRect(BaseUnits{7, 16}, 7, 7, 154, 12), QRect(12, 14, 270, 24));
    // Small values show the rounding best: 1*6/4 = 1.5 gives 2, 3*13/8 = 4.875 gives 5, 2*6/4 = 3
    // and 1*13/8 = 1.625 gives 2. Cutting off the fractions would give 1, 4, 3 and 1.
    EXPECT_EQ(MapDialogRect(BaseUnits{6, 13}, 1, 3, 2, 1), QRect(2, 5, 3, 2));
}

TEST_F(DialogWindowTest, TheWindowsFaceGivesWayToItsStandInWhenMissing) {
    const DialogTemplate& tmpl = *FindDialogTemplate(kProbeTemplate);
    // QFontInfo tells which font was really matched, where QFont would just repeat the family
    // asked for.
    const QFontInfo font(TemplateFont(tmpl));
    if (QFontDatabase::hasFamily(U(u8"ＭＳ Ｐゴシック")))
        EXPECT_EQ(font.family(), U(u8"ＭＳ Ｐゴシック"));
    else
        EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
    // Named alone: a second family would have Qt gather fallbacks for it before the first text.
    EXPECT_EQ(TemplateFont(tmpl).families().size(), 1);
}

TEST_F(DialogWindowTest, CaptionTextsMnemonicsAndNamesShowAsThePlatformWould) {
    CProbeDlg dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        EXPECT_EQ(w->windowTitle(), U(u8"試験"));
        // A doubled ampersand in a template text shows as one; the control without prefix handling
        // keeps its single ampersand as it stands.
        EXPECT_EQ(ControlAs<QLabel>(w, IDC_LITERAL)->text(), QStringLiteral("A&B"));
        EXPECT_EQ(ControlAs<QLabel>(w, IDC_NOPREFIX)->text(), QStringLiteral("x&y"));
        // An edit has no caption of its own, so its accessible name is a label's text with the
        // mnemonic's ampersand taken out.
        EXPECT_EQ(Control(w, IDC_PATH)->accessibleName(), U(u8"ﾊﾟｽ(P):"));
        EXPECT_EQ(Control(w, IDC_YEAR)->accessibleName(), U(u8"年(Y):"));
        EXPECT_TRUE(Control(w, IDC_PATH)->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(ControlAs<QPushButton>(w, IDC_CALC)->isDefault());
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);

        std::string text;
        // Reading the text back through the framework gives the form with the ampersand still
        // doubled, not what the label displays.
        dlg.GetDlgItem(IDC_LITERAL)->GetWindowText(text);
        EXPECT_EQ(text, "A&&B");
    });
}

TEST_F(DialogWindowTest, ACentredDialogStandsInTheMiddleOfTheScreenOrOfItsOwner) {
    CProbeDlg main;
    // Copied out of the functions because the windows are gone by the time they are compared.
    QRect ownerFrame, ownedFrame, placedFrame;
    RunModalAndEnd(main, [&](QDialog* w) {
        const QRect area = w->screen()->availableGeometry();
        // A few pixels of play allow for rounding when a window is halved and for the frame.
        EXPECT_LE(std::abs(w->frameGeometry().center().x() - area.center().x()), 3);
        EXPECT_LE(std::abs(w->frameGeometry().center().y() - area.center().y()), 3);
        ownerFrame = w->frameGeometry();
        // Opened while the main dialog is still running, which is what makes that dialog its owner
        // and the thing it is centred on.
        CProbeDlg owned(kOwnedTemplate);
        RunModalAndEnd(owned, [&](QDialog* o) {
            EXPECT_EQ(o->parentWidget(), w);
            EXPECT_TRUE(o->isModal());
            ownedFrame = o->frameGeometry();
        });
        CProbeDlg placed(kPlacedTemplate);
        RunModalAndEnd(placed, [&](QDialog* p) { placedFrame = p->geometry(); });
    });
    EXPECT_LE(std::abs(ownedFrame.center().x() - ownerFrame.center().x()), 3);
    EXPECT_LE(std::abs(ownedFrame.center().y() - ownerFrame.center().y()), 3);
    EXPECT_GT(placedFrame.left(), ownerFrame.left());
}

TEST_F(DialogWindowTest, DoModalFailsWithoutATemplateAndReturnsWhatEndDialogWasGiven) {
    // No template has this id, so DoModal has nothing to open and must report -1 instead of
    // entering a loop.
    CProbeDlg missing(12345);
    EXPECT_EQ(missing.DoModal(), -1);

    CProbeDlg dlg;
    EXPECT_EQ(RunModalAndEnd(dlg, [&](QDialog*) { dlg.EndDialog(7); }), 7);
    // Once the modal run is over the dialog object lives on without a widget, so GetWidget must be
    // tested before use outside it.
    EXPECT_EQ(dlg.GetWidget(), nullptr);
}

// Ends itself from OnInitDialog, before the window would appear. The widget still exists after
// EndDialog, which lets the class note there whether it is visible.
class CEndsAtOnce : public CDialog {
public:
    CEndsAtOnce() : CDialog(kProbeTemplate) {}
    bool shown = false;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        EndDialog(IDOK);
        shown = GetWidget()->isVisible();
        return TRUE;
    }
};

TEST_F(DialogWindowTest, ADialogEndedWhileOpeningIsNeverShown) {
    CEndsAtOnce dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.shown);
}

TEST_F(DialogWindowTest, TheMainWindowRegistrationEndsWithItsWindow) {
    CProbeDlg dlg;
    // The application holds a plain pointer to a dialog on this test's stack. It has to be cleared
    // when the window ends, or it would dangle after the test returns.
    AfxGetApp()->m_pMainWnd = &dlg;
    RunModalAndEnd(dlg, [&](QDialog*) { EXPECT_EQ(AfxGetMainWnd(), &dlg); });
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(DialogWindowTest, SelectionMessagesSelectTheWholeEditOrARangeOfBytes) {
    CProbeDlg dlg;
    // Set before the dialog opens, so the text gets into the edit by the dialog's own data
    // exchange.
    dlg.m_strPath = Sjis(u8"ﾛｸﾞ日本.txt");
    RunModalAndEnd(dlg, [&](QDialog* w) {
        auto* edit = ControlAs<QLineEdit>(w, IDC_PATH);
        CWnd* item = dlg.GetDlgItem(IDC_PATH);
        // An end of -1 stands for the end of the text, so 0 and -1 select everything.
        item->SendMessage(EM_SETSEL, 0, -1);
        EXPECT_EQ(edit->selectedText(), U(u8"ﾛｸﾞ日本.txt"));
        EXPECT_EQ(item->SendMessage(EM_SCROLLCARET), TRUE);
        item->SendMessage(EM_SETSEL, 3, 7); // the bytes of 日本 after three half-width ones
        EXPECT_EQ(edit->selectedText(), U(u8"日本"));
        // A start of -1 removes the selection. The cast is needed because WPARAM is unsigned.
        item->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
        EXPECT_FALSE(edit->hasSelectedText());
    });
}

TEST_F(DialogWindowTest, DerivedTablesReplaceOneEntryAndInheritTheRest) {
    CDerivedProbeDlg dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        ControlAs<QPushButton>(w, IDC_BROWSE)->click();
        ControlAs<QPushButton>(w, IDC_CALC)->click();
        // Setting the text in code raises the change notification just as typing does, so the
        // inherited handler runs.
        ControlAs<QLineEdit>(w, IDC_YEAR)->setText("1");
    });
    // The browse button reaches the derived handler alone, without the base one being called as
    // well; the other two entries come from the base table.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"derived browse", "calc", "year changed"}));
}

TEST_F(DialogWindowTest, MessagesWithoutAnEntryFallToTheDefaultHandling) {
    CProbeDlg dlg;
    // Called without opening a window, since looking up the table needs none. An entry must match
    // both the id and the notification code: the button's id with an edit's code finds nothing and
    // leaves no trace in calls.
    EXPECT_FALSE(dlg.OnCmdMsg(4242, BN_CLICKED));
    EXPECT_TRUE(dlg.OnCmdMsg(IDC_CALC, BN_CLICKED));
    EXPECT_FALSE(dlg.OnCmdMsg(IDC_CALC, EN_CHANGE));
    EXPECT_EQ(dlg.calls, std::vector<std::string>{"calc"});
}

QAction* ActionFor(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions()) {
        // A separator carries no id, and its empty data would read as 0, so it is skipped before
        // the comparison.
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}

// Opens the system menu with open, then chooses the item with this id once it shows.
void ChooseFromSystemMenu(const std::function<void()>& open, UINT id, QString* texts = nullptr) {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The menu is not up yet; the next tick looks again.
        if (menu == nullptr)
            return;
        // Stopped before any key is sent, so a later tick cannot act on the menu a second time.
        poll.stop();
        if (texts != nullptr) {
            for (QAction* action : menu->actions())
                *texts +=
                    (action->isSeparator() ? QStringLiteral("-")
                                           : action->text() + (action->isEnabled() ? "" : "#")) +
                    u'|';
        }
        if (QAction* action = ActionFor(menu, id)) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Without the wanted item the menu is still closed, as open would otherwise never
            // return.
            menu->close();
        }
    });
    // Has to come before open, which does not come back until the menu is gone.
    poll.start();
    open();
}

TEST_F(DialogWindowTest, SystemMenuShowsTheStandardItemsAfterTheTablesSayGrayed) {
    CProbeDlg dlg;
    QString texts;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        CMenu* menu = dlg.GetSystemMenu(FALSE);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 0x0010, Sjis(u8"ﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        ChooseFromSystemMenu(
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::AltModifier); },
            0x0010, &texts);
        // The chosen item arrives as a system command with its own id and calls no other recorded
        // handler, and the dialog stays open.
        EXPECT_EQ(dlg.calls, std::vector<std::string>{"init menu"});
        EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{0x0010});
        EXPECT_TRUE(w->isVisible());
    });
    // Restore, size and maximise are grayed because the window is neither minimised nor maximised
    // and has a fixed size. The items added by the test follow the standard ones.
    EXPECT_EQ(texts, U(u8"元のサイズに戻す(&R)#|移動(&M)|サイズ変更(&S)#|最小化(&N)|最大化(&X)#|-|"
                       u8"閉じる(&C)\tAlt+F4|-|ﾊﾞｰｼﾞｮﾝ情報(&A)...|"));
}

TEST_F(DialogWindowTest, RightClickOnTheBackgroundOpensTheSystemMenuAndCloseCancels) {
    CProbeDlg dlg;
    const int result = RunModalAndEnd(dlg, [&](QDialog* w) {
        ChooseFromSystemMenu(
            [&] {
                // The event is sent straight to the dialog at a point near its corner, away from
                // the controls, so the background handles it.
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                        w->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(w, &event);
            },
            SC_CLOSE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{SC_CLOSE});
    // Close goes through the cancel handler instead of just destroying the window, which is why
    // DoModal gives IDCANCEL.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init menu", "cancel"}));
}

TEST_F(DialogWindowTest, MinimiseFromTheSystemMenuMakesTheWindowIconic) {
    CProbeDlg dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        EXPECT_FALSE(dlg.IsIconic());
        dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // The window system changes the state in its own time, so the test waits before asking
        // IsIconic.
        ASSERT_TRUE(Eventually([&] { return w->isMinimized(); }));
        EXPECT_TRUE(dlg.IsIconic());
        dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(Eventually([&] { return !w->isMinimized(); }));
    });
}

// Adds painting and the icon for the minimised state to the probe dialog. The icon is loaded when
// the object is built, so it is there before the first paint.
class CPaintProbe : public CProbeDlg {
public:
    HICON m_hIcon = LoadIcon(128);
    int paints = 0;

    static constexpr int kIconX = 11;
    static constexpr int kIconY = 7;

protected:
    void OnPaint() {
        ++paints;
        CPaintDC dc(this);
        dc.DrawIcon(kIconX, kIconY, m_hIcon);
    }
    // Asked for when the window is minimised; the icon returned here becomes the window's icon.
    HCURSOR OnQueryDragIcon() { return m_hIcon; }

    DECLARE_MESSAGE_MAP()
};

// These entries lead the two messages to the handlers above; naming CProbeDlg as the base keeps
// its entries in force for the rest.
BEGIN_MESSAGE_MAP(CPaintProbe, CProbeDlg)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

TEST_F(DialogWindowTest, PaintingReachesTheTableAndDrawsTheIconThroughTheDeviceContext) {
    CPaintProbe dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        // Grabbing renders the window at once, so a paint has surely happened when the counter is
        // read.
        const QImage image = w->grab().toImage();
        EXPECT_GT(dlg.paints, 0);
        RECT rect;
        dlg.GetClientRect(&rect);
        EXPECT_EQ(rect.right, w->width());
        const int x = CPaintProbe::kIconX;
        const int y = CPaintProbe::kIconY;
        // The icon's position is in logical pixels while the image may hold more on a scaled
        // screen, so each point is multiplied by the ratio.
        const qreal ratio = image.devicePixelRatio();
        EXPECT_EQ(image.pixelColor(QPoint(x + 1, y + 5) * ratio), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(QPoint(x + 10, y + 5) * ratio), QColor(Qt::blue));
        // Column 0 of the icon is transparent in this row, so the window's own colour must show
        // through; an icon drawn with a filled background would fail here.
        EXPECT_EQ(image.pixelColor(QPoint(x, y + 5) * ratio), w->palette().window().color());
    });
}

TEST_F(DialogWindowTest, IconsSetOnTheWindowOrAskedForWhenMinimisedBecomeItsWindowIcon) {
    CPaintProbe dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        // No icon was set, so the one found after minimising can only have come from the dialog's
        // answer to the query.
        EXPECT_TRUE(w->windowIcon().isNull());
        dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(Eventually([&] { return w->isMinimized(); }));
        EXPECT_FALSE(w->windowIcon().isNull());
    });
    CProbeDlg other;
    RunModalAndEnd(other, [&](QDialog* w) {
        const HICON icon = LoadIcon(128);
        // SetIcon returns the icon it replaces, here none. TRUE addresses the big icon and FALSE
        // the small one, and each is kept separately.
        EXPECT_EQ(other.SetIcon(icon, TRUE), nullptr);
        other.SetIcon(icon, FALSE);
        EXPECT_EQ(other.GetIcon(TRUE), icon);
        EXPECT_EQ(other.GetIcon(FALSE), icon);
        const QList<QSize> sizes = w->windowIcon().availableSizes();
        for (const int side : {16, 32, 48, 64, 128, 256})
            EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    });
    EXPECT_EQ(LoadIcon(999), nullptr);
}

struct BoxCase {
    UINT type;
    QMessageBox::Icon icon;
};

TEST_F(DialogWindowTest, MessageBoxesShowTheTextIconAndApplicationNameOverTheActiveDialog) {
    const BoxCase cases[] = {{MB_ICONEXCLAMATION, QMessageBox::Warning},
                             {MB_ICONSTOP, QMessageBox::Critical},
                             {MB_ICONINFORMATION, QMessageBox::Information}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        CProbeDlg dlg;
        RunModalAndEnd(dlg, [&](QDialog* w) {
            // Must exist before AfxMessageBox is called, because that call does not return until
            // the box has been answered.
            MessageBoxCatcher box;
            EXPECT_EQ(AfxMessageBox(Sjis(u8"ログファイルがみつかりません。"), c.type), IDOK);
            EXPECT_TRUE(box.seen);
            EXPECT_EQ(box.text, U(u8"ログファイルがみつかりません。"));
            EXPECT_EQ(box.caption, QString::fromUtf8(AfxGetAppName()));
            EXPECT_EQ(box.caption, QStringLiteral("framework_test"));
            EXPECT_EQ(box.icon, c.icon);
            // The box belongs to the dialog that is active, although the caller passes no window.
            EXPECT_EQ(box.parent, w);
        });
    }
}

// A box that asks: 再試行 (the default, Enter or R) or キャンセル, which Escape and the close box
// also answer, and the id of the answer back.
TEST_F(DialogWindowTest, ARetryCancelBoxGivesBackTheAnswer) {
    // A row gives a way to answer the box and the id that AfxMessageBox must return for it.
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        int want;
    };
    const Case kCases[] = {
        {"再試行", [](QMessageBox* b) { ClickBoxButton(b, U(u8"再試行(&R)")); }, IDRETRY},
        {"Enter", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, IDRETRY},
        // A mnemonic clicks its button a moment later, as the platform shows the press.
        {"its mnemonic",
         [](QMessageBox* b) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
             EXPECT_TRUE(Eventually([b] { return !b->isVisible(); }));
         },
         IDRETRY},
        {"its letter alone",
         [](QMessageBox* b) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
             EXPECT_TRUE(Eventually([b] { return !b->isVisible(); }));
         },
         IDRETRY},
        {"キャンセル", [](QMessageBox* b) { ClickBoxButton(b, U(u8"キャンセル")); }, IDCANCEL},
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, IDCANCEL},
        {"the close box", [](QMessageBox* b) { b->close(); }, IDCANCEL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> buttons;
        QString copied;
        // The buttons and the copied text are taken before the answer is given, since answering
        // closes the box.
        MessageBoxAnswerer box([&](QMessageBox* b) {
            buttons = BoxButtonTexts(b);
            QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            c.answer(b);
        });
        EXPECT_EQ(
            AfxMessageBox(Sjis(u8"ログファイルがみつかりません。"), MB_RETRYCANCEL | MB_ICONSTOP),
            c.want);
        EXPECT_EQ(box.texts, std::vector<QString>{U(u8"ログファイルがみつかりません。")});
        EXPECT_EQ(buttons, (std::vector<QString>{U(u8"再試行(&R)"), U(u8"キャンセル")}));
        // In the copied text the mnemonic's ampersand is gone, so 再試行(&R) reads 再試行(R), and three
        // spaces part the buttons.
        EXPECT_TRUE(copied.contains(U(u8"再試行(R)   キャンセル\n"))) << copied.toStdString();
    }
}

TEST_F(DialogWindowTest, CtrlCInAMessageBoxCopiesItsText) {
    // Emptied first, so text left by an earlier test cannot make this one pass.
    QApplication::clipboard()->clear();
    QString copied;
    MessageBoxCatcher box([&](QMessageBox* b) {
        QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
    });
    AfxMessageBox(Sjis(u8"集計期間が不正です。"), MB_ICONEXCLAMATION);
    EXPECT_TRUE(copied.contains(U(u8"集計期間が不正です。"))) << copied.toStdString();
}

TEST_F(DialogWindowTest, F1AsksForTheHelpFileAndSaysThatItIsMissing) {
    CProbeDlg dlg;
    // Set up before the dialog runs, because the key press below leads to a box that has to be
    // answered while the dialog is still open.
    MessageBoxCatcher box;
    RunModalAndEnd(dlg, [&](QDialog*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_TRUE(Eventually([&] { return box.seen; }));
    });
    const QString path = QString::fromUtf8(AfxGetApp()->m_pszHelpFilePath);
    EXPECT_TRUE(path.endsWith(QStringLiteral("framework_test.HLP"))) << path.toStdString();
    EXPECT_EQ(box.text, U(u8"ヘルプファイル ") + path + U(u8" が見つかりません。"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
}

// The extension of the file name is replaced, or .HLP is added if there is none. A dot in a
// directory does not count: /home/u/.local/bin/dialtally has no extension, and in
// /opt/v1.2/prog.bin just .bin is exchanged. Paths with backslashes work the same way.
TEST_F(DialogWindowTest, TheHelpFileIsTheExecutablesPathWithHlp) {
    struct Case {
        const char* module;
        const char* help;
    };
    const Case cases[] = {
        {"/usr/bin/dialtally", "/usr/bin/dialtally.HLP"},
        {"C:\\TOOLS\\DIALTLY.EXE", "C:\\TOOLS\\DIALTLY.HLP"},
        {"/home/u/.local/bin/dialtally", "/home/u/.local/bin/dialtally.HLP"},
        {"/opt/v1.2/prog.bin", "/opt/v1.2/prog.HLP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxHelpFilePath(c.module), c.help) << c.module;
}

} // namespace
