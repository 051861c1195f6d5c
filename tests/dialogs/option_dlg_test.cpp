/*
 * Drives the option dialog with simulated clicks and keystrokes and compares the rules it then
 * holds with the expected ones. A test gives a COptionDlg its rules before RunModal, acts on the
 * open dialog inside the callback, and ends the callback by closing it. Where an OK should be
 * refused, AnswerBox wraps the click and reports the message box that came up. Rules() is read
 * both while the dialog is open and after it has closed, because a refused OK and a later Cancel
 * leave different values there.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "dialogs/dialog_resources.h"
#include "dialogs/option_dlg.h"
#include "dialogs/resource.h"
#include "support/dialogs/dialog_driver.h"
#include "support/fixtures.h"
#include "support/sjis.h"

namespace {

// The cast is not checked, so `id` must name a button.
bool Checked(CWnd& dialog, int id) {
    return qobject_cast<QAbstractButton*>(Control(dialog, id))->isChecked();
}

// Ctrl+A selects the old text so that the first key replaces it; without it the new text would be
// added to what the edit already holds.
void Retype(CWnd& dialog, int id, const QString& text) {
    QWidget* edit = Control(dialog, id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

class OptionDlgTest : public ::testing::Test {
protected:
    // Widgets need an application object, so it is ensured before a test body constructs its
    // dialog.
    void SetUp() override { EnsureApplication(DialogResources()); }
};

TEST_F(OptionDlgTest, OkChecksTheSpecifiedDaysInOrder) {
    const struct Case {
        const char* name;
        PeriodRules rules;
        const char8_t* message; // nullptr: accepted
        // The edit that must have the focus once the box is answered. Accepted rows put 0 here,
        // which is not read.
        int focus;
    } kCases[] = {
        {"start day missing", Rules(1, 2, "", 1, 1, ""), u8"集計開始日を指定してください。",
         IDC_START_DAY},
        {"start day 0", Rules(1, 2, "0", 1, 1, ""), u8"集計開始日が不正です。", IDC_START_DAY},
        {"start day 32", Rules(1, 2, "32", 1, 1, ""), u8"集計開始日が不正です。", IDC_START_DAY},
        {"start day blank", Rules(1, 2, " ", 1, 1, ""), u8"集計開始日が不正です。", IDC_START_DAY},
        {"start day letters", Rules(1, 2, "ab", 1, 1, ""), u8"集計開始日が不正です。",
         IDC_START_DAY},
        {"end day missing", Rules(1, 0, "", 1, 2, ""), u8"集計終了日を指定してください。",
         IDC_END_DAY},
        {"end day 32", Rules(1, 0, "", 1, 2, "32"), u8"集計終了日が不正です。", IDC_END_DAY},
        {"both bad: the start is reported", Rules(1, 2, "0", 1, 2, ""), u8"集計開始日が不正です。",
         IDC_START_DAY},
        {"start day 1", Rules(1, 2, "1", 1, 1, ""), nullptr, 0},
        {"start day 31", Rules(1, 2, "31", 1, 1, ""), nullptr, 0},
        {"start day 05", Rules(1, 2, "05", 1, 1, ""), nullptr, 0},
        {"start day 7 with its unit", Rules(1, 2, "7\x93\xFA", 1, 2, "20"), nullptr, 0},
        {"letters while the rule is first or last day", Rules(1, 0, "abc", 1, 1, "xyz"), nullptr,
         0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        COptionDlg dlg;
        dlg.SetRules(c.rules);
        const int result = RunModal(dlg, [&] {
            // An accepted row raises no box, so OK is clicked without AnswerBox and closes the
            // dialog by itself.
            if (!c.message) {
                Click(dlg, IDOK);
                return;
            }
            const SeenBox box = AnswerBox([&] { Click(dlg, IDOK); });
            EXPECT_EQ(box.text, Sjis(c.message));
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            EXPECT_EQ(box.focusAfter, Control(dlg, c.focus));
            auto* edit = qobject_cast<QLineEdit*>(Control(dlg, c.focus));
            // The whole entry must be selected, ready to be typed over. For a missing day both
            // sides are empty and still compare equal.
            EXPECT_EQ(edit->selectedText(), edit->text());
            EXPECT_TRUE(dlg.GetWidget()->isVisible()) << "a rejected OK keeps the dialog open";
            EXPECT_EQ(dlg.Rules(), c.rules) << "the screen is in the members";
            // The refused OK left the dialog open. Escape closes it, which is why these rows
            // expect IDCANCEL below.
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
        EXPECT_EQ(dlg.Rules(), c.rules) << "stored as typed, or restored by Cancel";
    }
}

// The day is read as the edit shows it: full-width digits, typed or pasted, are shown and kept
// as ASCII digits, and the day rule's check then reads them as any other.
TEST_F(OptionDlgTest, FullWidthDigitsTypedOrPastedBecomeAsciiInTheSpecifiedDays) {
    const struct Case {
        const char* name;
        int id;
        const char8_t* input;
        bool paste;
        PeriodRules stored;
    } kCases[] = {
        {"start day pasted", IDC_START_DAY, u8"２１", true, Rules(0, 2, "21", 1, 2, "20")},
        {"start day typed", IDC_START_DAY, u8"５", false, Rules(0, 2, "5", 1, 2, "20")},
        {"end day pasted", IDC_END_DAY, u8"３１日", true, Rules(0, 2, "21", 1, 2, "31\x93\xFA")},
        {"end day typed", IDC_END_DAY, u8"１０", false, Rules(0, 2, "21", 1, 2, "10")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        COptionDlg dlg;
        // Every case starts from days 21 and 20, so `stored` differs from this only in the day
        // that was edited.
        dlg.SetRules(Rules(0, 2, "21", 1, 2, "20"));
        const int result = RunModal(dlg, [&] {
            auto* edit = qobject_cast<QLineEdit*>(Control(dlg, c.id));
            if (c.paste)
                PasteOver(edit, U(c.input));
            else
                TypeOver(edit, U(c.input));
            // The catcher must exist before OK is clicked. If a box does come up, the dialog has
            // stayed open, and Escape closes it so that the test can go on to its remaining
            // checks.
            MessageBoxCatcher box;
            Click(dlg, IDOK);
            EXPECT_FALSE(box.seen) << box.text.toStdString();
            if (box.seen)
                QTest::keyClick(Focused(), Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.Rules(), c.stored);
    }
}

// Both days are bad at first, 0 and 99. The first OK reports only the start; with 21 typed there,
// the second OK gets as far as the end; with 20 typed there as well, the third one closes the
// dialog.
TEST_F(OptionDlgTest, AStartCorrectedAfterARejectedOkLetsTheEndMessageShow) {
    COptionDlg dlg;
    dlg.SetRules(Rules(0, 2, "0", 2, 2, "99"));
    const int result = RunModal(dlg, [&] {
        SeenBox box = AnswerBox([&] { Click(dlg, IDOK); });
        EXPECT_EQ(box.text, Sjis(u8"集計開始日が不正です。"));
        Retype(dlg, IDC_START_DAY, "21");
        box = AnswerBox([&] { Click(dlg, IDOK); });
        EXPECT_EQ(box.text, Sjis(u8"集計終了日が不正です。"));
        EXPECT_EQ(box.focusAfter, Control(dlg, IDC_END_DAY));
        Retype(dlg, IDC_END_DAY, "20");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.Rules(), Rules(0, 2, "21", 2, 2, "20"));
}

TEST_F(OptionDlgTest, CancelAfterARejectedOkRestoresTheRulesFoundOnOpening) {
    const PeriodRules opened = Rules(1, 0, "", 1, 1, "");
    COptionDlg dlg;
    dlg.SetRules(opened);
    RunModal(dlg, [&] {
        Click(dlg, IDC_START_PREV);
        Click(dlg, IDC_START_SPEC);
        Retype(dlg, IDC_END_DAY, "abc");
        const SeenBox box = AnswerBox([&] { Click(dlg, IDOK); });
        EXPECT_EQ(box.text, Sjis(u8"集計開始日を指定してください。"));
        // The refused OK has already copied the screen into the members, so Cancel has real
        // changes to undo. The "abc" draws no message of its own.
        EXPECT_EQ(dlg.Rules(), Rules(0, 2, "", 1, 1, "abc"));
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.Rules(), opened);

    // The same object is opened again to prove that the controls are filled from the restored
    // rules, not from what was last on screen.
    RunModal(dlg, [&] {
        EXPECT_TRUE(Checked(dlg, IDC_START_CUR));
        EXPECT_TRUE(Checked(dlg, IDC_START_FIRST));
        EXPECT_FALSE(Checked(dlg, IDC_START_PREV));
        EXPECT_FALSE(Checked(dlg, IDC_START_SPEC));
        EXPECT_EQ(qobject_cast<QLineEdit*>(Control(dlg, IDC_END_DAY))->text(), "");
        Click(dlg, IDCANCEL);
    });
}

TEST_F(OptionDlgTest, EscapeAndTheCloseBoxCancelTheChanges) {
    const struct {
        const char* name;
        std::function<void(CWnd&)> leave;
    } kWays[] = {
        {"Escape", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_Escape); }},
        {"close box", [](CWnd& dlg) { dlg.GetWidget()->close(); }},
    };
    const PeriodRules opened = Rules(1, 0, "", 1, 1, "");
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        COptionDlg dlg;
        dlg.SetRules(opened);
        const int result = RunModal(dlg, [&] {
            // Both clicks change a rule, so a way out that kept the changes would make Rules()
            // differ from `opened`.
            Click(dlg, IDC_END_NEXT);
            Click(dlg, IDC_START_LAST);
            way.leave(dlg);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dlg.Rules(), opened);
    }
}

TEST_F(OptionDlgTest, ShowsEachRuleAsItsButtonAndARuleOutOfRangeAsNone) {
    COptionDlg dlg;
    // Month rule 5 matches no button, so its group shows no check. The others map by position: 1
    // is the last day, 0 the previous month, 2 the specified day.
    dlg.SetRules(Rules(5, 1, "", 0, 2, "20"));
    const int result = RunModal(dlg, [&] {
        for (const int id : {IDC_START_PREV, IDC_START_CUR, IDC_START_NEXT})
            EXPECT_FALSE(Checked(dlg, id)) << id;
        EXPECT_TRUE(Checked(dlg, IDC_START_LAST));
        EXPECT_TRUE(Checked(dlg, IDC_END_PREV));
        EXPECT_TRUE(Checked(dlg, IDC_END_SPEC));
        EXPECT_FALSE(Checked(dlg, IDC_END_FIRST));
        EXPECT_EQ(qobject_cast<QLineEdit*>(Control(dlg, IDC_END_DAY))->text(), "20");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.Rules(), Rules(-1, 1, "", 0, 2, "20")) << "a group with no check stores -1";
}

TEST_F(OptionDlgTest, TheFirstFocusIsTheCheckedButtonOfTheFirstGroup) {
    COptionDlg dlg;
    // Month rule 1 checks the current-month button, so the test can tell focus on the checked
    // button from focus on the previous-month one.
    dlg.SetRules(Rules(1, 0, "", 1, 1, ""));
    RunModal(dlg, [&] {
        EXPECT_EQ(Focused(), Control(dlg, IDC_START_CUR));
        Click(dlg, IDCANCEL);
    });
}

} // namespace
