/*
 * Checks the exchange between a dialog's member variables and its controls. Opening the dialog or
 * calling UpdateData(FALSE) pushes the members out, and UpdateData(TRUE) reads the controls back.
 * The callbacks given to RunModalAndEnd act while the window exists, and members are often checked
 * after it has closed, since they outlive it.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "framework_fixture.h"
#include "probe_dialog.h"
#include "support/sjis.h"

namespace {

// The dialog member is constructed before SetUp registers the templates; that order works because
// the template has to be there only when the dialog opens.
class DataExchangeTest : public testing::Test {
protected:
    void SetUp() override { RegisterProbeTemplates(); }
    CProbeDlg dlg;
};

TEST_F(DataExchangeTest, OpeningPushesMembersAndRefreshReadsControlsBack) {
    dlg.m_strPath = Sjis(u8"C:\\ﾓﾃﾞﾑ\\log.txt");
    dlg.m_strYear = "1998";
    dlg.m_strReadout = Sjis(u8"1998年06月01日");
    dlg.m_nMonth = 2;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        EXPECT_EQ(ControlAs<QLineEdit>(w, IDC_PATH)->text(), U(u8"C:\\ﾓﾃﾞﾑ\\log.txt"));
        EXPECT_EQ(ControlAs<QLabel>(w, IDC_READOUT)->text(), U(u8"1998年06月01日"));
        EXPECT_TRUE(ControlAs<QRadioButton>(w, IDC_NEXT)->isChecked());

        // Full-width digits must come back as the same two-byte characters, not turned into ASCII
        // digits.
        ControlAs<QLineEdit>(w, IDC_YEAR)->setText(U(u8"２０００"));
        // Month index 2 was pushed, so reading back 0 shows that the index comes from the button
        // now checked.
        ControlAs<QRadioButton>(w, IDC_PREV)->click();
        EXPECT_TRUE(dlg.UpdateData(TRUE));
    });
    EXPECT_EQ(dlg.m_strYear, Sjis(u8"２０００"));
    EXPECT_EQ(dlg.m_nMonth, 0);
    EXPECT_EQ(dlg.m_strReadout, Sjis(u8"1998年06月01日"));
}

// A rewrite with setText would put the caret at the end and drop the selection, even for the same
// text. Characters 2 to 4 of abcdef are selected, so cde has to survive the push.
TEST_F(DataExchangeTest, PushLeavesAnEqualTextAloneWithItsCaretAndSelection) {
    dlg.m_strPath = "abcdef";
    RunModalAndEnd(dlg, [&](QDialog* w) {
        auto* edit = ControlAs<QLineEdit>(w, IDC_PATH);
        edit->setSelection(2, 3);
        QSignalSpy changed(edit, &QLineEdit::textChanged);
        dlg.UpdateData(FALSE);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(edit->selectionStart(), 2);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("cde"));
    });
}

// At 255 bytes an equal text is left alone; from 256 on it is written again and the selection is
// lost. The content is the same either way, so only the selection tells the two apart.
TEST_F(DataExchangeTest, OnlyTextsUpTo255BytesAreSparedTheRewrite) {
    struct Case {
        size_t length;
        bool selectionKept;
    };
    const Case cases[] = {{1, true}, {255, true}, {256, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CProbeDlg probe;
        probe.m_strPath.assign(c.length, 'a');
        RunModalAndEnd(probe, [&](QDialog* w) {
            auto* edit = ControlAs<QLineEdit>(w, IDC_PATH);
            edit->setSelection(0, 1);
            probe.UpdateData(FALSE);
            EXPECT_EQ(edit->hasSelectedText(), c.selectionKept);
            EXPECT_EQ(edit->text().size(), static_cast<qsizetype>(c.length));
        });
    }
}

// The first 255 characters agree, so a comparison that stopped there would take 300 characters for
// equal and leave the longer text standing.
TEST_F(DataExchangeTest, PushReplacesALongerTextThatOnlyBeginsWithTheMember) {
    dlg.m_strPath.assign(255, 'a');
    RunModalAndEnd(dlg, [&](QDialog* w) {
        auto* edit = ControlAs<QLineEdit>(w, IDC_PATH);
        edit->setText(QString(300, u'a'));
        dlg.UpdateData(FALSE);
        EXPECT_EQ(edit->text().size(), 255);
    });
}

TEST_F(DataExchangeTest, ExchangeDropsTheControlsNotificationsButLaterChangesRaiseThem) {
    RunModalAndEnd(dlg, [&](QDialog* w) {
        // Clears what opening may have recorded, so the empty list below speaks for the two
        // exchanges alone.
        dlg.calls.clear();
        dlg.m_strYear = "1999";
        dlg.m_nMonth = 0;
        dlg.UpdateData(FALSE);
        dlg.UpdateData(TRUE);
        EXPECT_TRUE(dlg.calls.empty());
        EXPECT_EQ(ControlAs<QLineEdit>(w, IDC_YEAR)->text(), QStringLiteral("1999"));

        // The same control set from the program outside an exchange does notify, so the silence
        // above belongs to UpdateData and not to the control.
        dlg.GetDlgItem(IDC_YEAR)->SetWindowText("2000");
        EXPECT_EQ(dlg.calls, std::vector<std::string>{"year changed"});

        dlg.calls.clear();
        QTest::keyClicks(ControlAs<QLineEdit>(w, IDC_YEAR), "1");
        EXPECT_EQ(dlg.calls, std::vector<std::string>{"year changed"});
    });
}

// Values 0 to 2 check one button each. Others check none, and reading back then gives -1 rather
// than the old value: 3 goes in and -1 comes out.
TEST_F(DataExchangeTest, RadioGroupShowsTheIndexAndNoneForAValueOutsideIt) {
    struct Case {
        int value;
        bool prev, cur, next;
        int readBack;
    };
    const Case cases[] = {
        {0, true, false, false, 0},    {1, false, true, false, 1},   {2, false, false, true, 2},
        {-1, false, false, false, -1}, {3, false, false, false, -1}, {5, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CProbeDlg probe;
        probe.m_nMonth = c.value;
        RunModalAndEnd(probe, [&](QDialog* w) {
            EXPECT_EQ(ControlAs<QRadioButton>(w, IDC_PREV)->isChecked(), c.prev);
            EXPECT_EQ(ControlAs<QRadioButton>(w, IDC_CUR)->isChecked(), c.cur);
            EXPECT_EQ(ControlAs<QRadioButton>(w, IDC_NEXT)->isChecked(), c.next);
            probe.UpdateData(TRUE);
        });
        EXPECT_EQ(probe.m_nMonth, c.readBack);
    }
}

TEST_F(DataExchangeTest, ClickingARadioClearsTheRestOfItsGroupOnlyAndNeverItself) {
    dlg.m_nMonth = 0;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        auto* next = ControlAs<QRadioButton>(w, IDC_NEXT);
        next->click();
        // The second click lands on a button that is already checked and must not uncheck it.
        next->click();
        EXPECT_TRUE(next->isChecked());
        EXPECT_FALSE(ControlAs<QRadioButton>(w, IDC_PREV)->isChecked());
        dlg.UpdateData(TRUE);
    });
    EXPECT_EQ(dlg.m_nMonth, 2);
}

// The dialog has not been opened here, so UpdateData reports failure and leaves the member as it
// was.
TEST_F(DataExchangeTest, WithoutAWindowThereIsNothingToExchange) {
    dlg.m_strPath = "kept";
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_strPath, "kept");
}

} // namespace
