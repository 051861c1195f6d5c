/*
 * Checks that a dialog answers the keyboard by the platform's dialog rules: the default button,
 * cancelling, tab order, arrows within a group and mnemonics. Keys go to the widget that has the
 * focus at that moment, so every step starts where the one before it ended. Results are read from
 * the focus, from the commands the probe dialog records in calls, and from the value DoModal ends
 * with.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "framework_fixture.h"
#include "probe_dialog.h"

namespace {

class DialogKeyboardTest : public testing::Test {
protected:
    void SetUp() override { RegisterProbeTemplates(); }

    static QWidget* Focused() { return QApplication::focusWidget(); }
    // Looks up the focus anew for each key, so a widget of the dialog must hold it when this is
    // called.
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    CProbeDlg dlg;
};

TEST_F(DialogKeyboardTest, TheFirstTabStopHasTheFocusWithItsTextSelected) {
    dlg.m_strPath = "C:\\LOG.TXT";
    RunModalAndEnd(dlg, [&](QDialog* w) {
        auto* path = ControlAs<QLineEdit>(w, IDC_PATH);
        EXPECT_EQ(Focused(), path);
        EXPECT_EQ(path->selectedText(), QStringLiteral("C:\\LOG.TXT"));
    });
}

// From the path edit, Enter goes to the default button, which records calc and leaves the dialog
// open. From another button it clicks that button instead, so on IDOK it ends the dialog.
TEST_F(DialogKeyboardTest, EnterClicksTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
    const int result = RunModalAndEnd(dlg, [&](QDialog* w) {
        Key(Qt::Key_Return);
        EXPECT_EQ(dlg.calls, std::vector<std::string>{"calc"});
        EXPECT_TRUE(w->isVisible());

        ControlAs<QRadioButton>(w, IDC_CUR)->setFocus();
        // The keypad's Enter is a separate key code in Qt and needs its own check.
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(dlg.calls.back(), "calc");

        Control(w, IDC_BROWSE)->setFocus();
        Key(Qt::Key_Return);
        EXPECT_EQ(dlg.calls.back(), "browse");

        Control(w, IDOK)->setFocus();
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.calls.back(), "ok");
}

// With no default button to click, Enter still ends the dialog with IDOK, passing through the same
// ok handler as the button.
TEST_F(DialogKeyboardTest, EnterWithoutADefaultButtonIsTheOkCommand) {
    CProbeDlg small(kPlacedTemplate);
    EXPECT_EQ(RunModalAndEnd(small, [&](QDialog*) { Key(Qt::Key_Return); }), IDOK);
    EXPECT_EQ(small.calls, std::vector<std::string>{"ok"});
}

// Each way out must run the cancel handler exactly once and throw away what was typed: the edit
// holds typed, yet the member is still before.
TEST_F(DialogKeyboardTest, EscapeCloseBoxAndAltF4AllCancel) {
    const std::function<void(QDialog*)> ways[] = {
        [](QDialog*) { Key(Qt::Key_Escape); },
        [](QDialog* w) { w->close(); },
        [](QDialog*) { Key(Qt::Key_F4, Qt::AltModifier); },
    };
    for (const auto& way : ways) {
        CProbeDlg probe;
        probe.m_strPath = "before";
        EXPECT_EQ(RunModalAndEnd(probe,
                                 [&](QDialog* w) {
                                     ControlAs<QLineEdit>(w, IDC_PATH)->setText("typed");
                                     way(w);
                                 }),
                  IDCANCEL);
        EXPECT_EQ(probe.calls, std::vector<std::string>{"cancel"});
        EXPECT_EQ(probe.m_strPath, "before");
    }
}

// Closing the window is not handled on its own but goes through the system command handler, so
// code that watches for SC_CLOSE sees it too.
TEST_F(DialogKeyboardTest, TheCloseBoxArrivesAsTheCloseSystemCommand) {
    RunModalAndEnd(dlg, [&](QDialog* w) { w->close(); });
    EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{SC_CLOSE});
}

TEST_F(DialogKeyboardTest, TabVisitsTheTabStopsInTemplateOrderAndOnlyTheCheckedRadio) {
    dlg.m_nMonth = 1;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        // The walk starts at the path edit, which has the focus on opening, and wraps round to it.
        // The radio group is a single stop, at IDC_CUR, because index 1 is the checked button.
        const int forward[] = {IDC_BROWSE, IDC_YEAR, IDC_CUR, IDC_CALC, IDOK, IDC_PATH};
        for (int id : forward) {
            Key(Qt::Key_Tab);
            EXPECT_EQ(Focused(), Control(w, id)) << "Tab to " << id;
        }
        // Going back from the path edit wraps to the last stop first.
        const int backward[] = {IDOK, IDC_CALC, IDC_CUR, IDC_YEAR};
        for (int id : backward) {
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Focused(), Control(w, id)) << "Shift+Tab to " << id;
        }
    });
}

TEST_F(DialogKeyboardTest, TabIntoAnEditSelectsItsText) {
    dlg.m_strYear = "1998";
    RunModalAndEnd(dlg, [&](QDialog* w) {
        Control(w, IDC_BROWSE)->setFocus();
        Key(Qt::Key_Tab);
        EXPECT_EQ(ControlAs<QLineEdit>(w, IDC_YEAR)->selectedText(), QStringLiteral("1998"));
    });
}

// From index 1, Down goes to 2, Right wraps to 0 and Up wraps back to 2. The focus and the check
// mark move together.
TEST_F(DialogKeyboardTest, ArrowsMoveWithinTheRadioGroupCheckingAndWrapping) {
    dlg.m_nMonth = 1;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        Control(w, IDC_CUR)->setFocus();
        dlg.calls.clear();
        Key(Qt::Key_Down);
        EXPECT_EQ(Focused(), Control(w, IDC_NEXT));
        EXPECT_TRUE(ControlAs<QRadioButton>(w, IDC_NEXT)->isChecked());
        EXPECT_FALSE(ControlAs<QRadioButton>(w, IDC_CUR)->isChecked());
        Key(Qt::Key_Right);
        EXPECT_EQ(Focused(), Control(w, IDC_PREV));
        Key(Qt::Key_Up);
        EXPECT_EQ(Focused(), Control(w, IDC_NEXT));
        // Each of the three arrows raises one notification, just as a click would; the list was
        // cleared after the focus was set so that only these count.
        EXPECT_EQ(dlg.calls.size(), 3u);
        dlg.UpdateData(TRUE);
    });
    EXPECT_EQ(dlg.m_nMonth, 2);
}

// Push buttons differ from radio buttons here: an arrow moves the focus but must not run a
// command.
TEST_F(DialogKeyboardTest, ArrowsMoveBetweenTheButtonsOfAGroupWithoutClicking) {
    RunModalAndEnd(dlg, [&](QDialog* w) {
        Control(w, IDC_CALC)->setFocus();
        Key(Qt::Key_Right);
        EXPECT_EQ(Focused(), Control(w, IDOK));
        Key(Qt::Key_Left);
        EXPECT_EQ(Focused(), Control(w, IDC_CALC));
        EXPECT_TRUE(dlg.calls.empty());
    });
}

TEST_F(DialogKeyboardTest, AltMnemonicsReachTheControlThatTheyName) {
    dlg.m_strPath = "C:\\LOG.TXT";
    dlg.m_nMonth = 2;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        Control(w, IDC_CALC)->setFocus();
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), Control(w, IDC_PATH));
        EXPECT_EQ(ControlAs<QLineEdit>(w, IDC_PATH)->selectedText(), QStringLiteral("C:\\LOG.TXT"));

        Key(Qt::Key_Y, Qt::AltModifier);
        EXPECT_EQ(Focused(), Control(w, IDC_YEAR));

        // The mnemonic of the group lands on the checked button, index 2, and not on the first
        // one.
        Key(Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(Focused(), Control(w, IDC_NEXT));

        Key(Qt::Key_B, Qt::AltModifier);
        // The click follows the key after a delay, so the call is awaited. Its being the only one
        // shows that the three mnemonics before it ran no command.
        ASSERT_TRUE(Eventually([&] { return !dlg.calls.empty(); }));
        EXPECT_EQ(dlg.calls.size(), size_t{1});
        EXPECT_EQ(dlg.calls[0], "browse");
    });
}

// A letter without Alt is text in an edit, so y must be typed there and not jump to the year. On a
// button, which takes no text, the same letter acts as the mnemonic.
TEST_F(DialogKeyboardTest, PlainMnemonicsWorkWhileAButtonHasTheFocusButNotInAnEdit) {
    RunModalAndEnd(dlg, [&](QDialog* w) {
        QTest::keyClicks(Control(w, IDC_PATH), "y");
        EXPECT_EQ(ControlAs<QLineEdit>(w, IDC_PATH)->text(), QStringLiteral("y"));

        Control(w, IDC_BROWSE)->setFocus();
        Key(Qt::Key_Y);
        EXPECT_EQ(Focused(), Control(w, IDC_YEAR));

        Control(w, IDC_BROWSE)->setFocus();
        Key(Qt::Key_C);
        EXPECT_EQ(dlg.calls.back(), "calc");
    });
}

} // namespace
