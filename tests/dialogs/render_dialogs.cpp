// Renders the four dialogs and a message box to PNG files in the folder named on the command
// line, and checks that every control stands where its template puts it, that no two controls
// overlap and that no text is cut off, descenders and mnemonic underlines included; the report's
// table shows every row and every cell whole, without a scroll bar. With a font
// family as the second argument, the dialogs must also be drawn in that family. Exits non-zero
// when a check fails.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/about_dlg.h"
#include "dialogs/calls_dlg.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/plan_dlg.h"
#include "dialogs/report_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "framework/dialog_units.h"
#include "framework/message_box.h"
#include "framework/resources.h"
#include "framework/win_main.h"
#include "period/period_rules.h"
#include "platform/encoding.h"

namespace {

// Names the message boxes' caption after this program, as the application object does.
CWinApp g_app;

// Checks add to this and carry on, so one run reports as many failures as it can; main turns a
// non-zero count into exit status 1.
int g_failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++g_failures;
}

// The templates hold their texts in Shift_JIS, and the conversion to a QString goes through UTF-8.
QString FromSjis(const char* sjis) {
    std::string utf8;
    SjisToUtf8(sjis, &utf8);
    return QString::fromStdString(utf8);
}

// A doubled ampersand stands for a literal one, so it is parked as \x01 while the single ones are
// removed: "A&&B(&C)" becomes "A&B(C)". The text must not contain \x01 itself.
QString WithoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Templates are measured in dialog units, which scale with the font. Pass the dialog's own font,
// or every expected place is off.
QRect ExpectedRect(const QFont& font, const ControlTemplate& ctl) {
    return MapDialogRect(ComputeBaseUnits(font), ctl.x, ctl.y, ctl.cx, ctl.cy);
}

// The room that a control's text needs inside it.
int NeededWidth(QWidget* control, const ControlTemplate& ctl) {
    // Only the width is estimated here; height is covered by the ink test. Kinds without a case
    // return 0 and so pass the width check.
    const QFontMetrics metrics(control->font());
    const int text = metrics.horizontalAdvance(WithoutMnemonic(FromSjis(ctl.text)));
    QStyle* style = control->style();
    switch (ctl.kind) {
    case ControlKind::StaticText:
        return text;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        // The multiplication comes first, so one margin is added in all, half for each side: a
        // margin of 6 gives 2 * 6 / 2 = 6.
        return text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) / 2;
    case ControlKind::AutoRadioButton:
        // A radio button's text starts after the indicator and the gap that follows it, so both
        // count towards the width.
        return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    case ControlKind::GroupBox:
        return text + 8;
    default:
        return 0;
    }
}

// The pixels that a control's text inks when drawn as the style draws it into `area`, but on a
// canvas with room around the control and without clipping, in the control's coordinates.
QRect TextInk(QWidget* control, const QString& text, const QRect& area, int flags) {
    // The spare room is the control's height on all four sides: a 100x20 control gets a 140x60
    // canvas. Text that spills over is then seen and measured instead of being lost at the edge.
    const int pad = control->height();
    QImage canvas(control->size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32);
    // On a transparent ground any pixel with some alpha is ink, faint antialiased edges included.
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read below.
        QPainter painter(&canvas);
        painter.setFont(control->font());
        control->style()->drawItemText(&painter, area.translated(pad, pad),
                                       flags | Qt::TextDontClip, control->palette(), true, text,
                                       QPalette::WindowText);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // Subtracting the padding returns to the control's coordinates: with a padding of 20,
            // ink at canvas column 18 is reported at -2, left of the control. Uniting with the
            // null rectangle yields the pixel's own, so the first hit needs no special case.
            if (qAlpha(row[x]) != 0)
                ink |= QRect(x - pad, y - pad, 1, 1);
        }
    }
    return ink;
}

// Where the control's text inks, in its own coordinates; empty for a control without text.
QRect ControlTextInk(QWidget* control, const ControlTemplate& ctl) {
    QStyle* style = control->style();
    // The template kind is tested as well as the widget class, so a label made for another kind,
    // such as an icon, is not measured as text.
    if (auto* label = qobject_cast<QLabel*>(control); label && ctl.kind == ControlKind::StaticText)
        return TextInk(label, label->text(), label->contentsRect(),
                       Qt::AlignLeft | Qt::AlignTop |
                           (label->buddy() != nullptr ? Qt::TextShowMnemonic : 0));
    // The style works out the text area from the option, so the option must carry the widget's
    // state and text before it is asked.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return TextInk(button, button->text(),
                       style->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                       Qt::AlignCenter | Qt::TextShowMnemonic);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return TextInk(radio, radio->text(),
                       style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic);
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        return TextInk(
            box, box->title(),
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box),
            Qt::AlignLeft | Qt::TextShowMnemonic);
    }
    return {};
}

// QRect's right and bottom are the last pixels inside it, so a 20x10 rectangle at the origin reads
// "0,0 to 19,9".
std::string Describe(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " to " +
           std::to_string(r.right()) + "," + std::to_string(r.bottom());
}

// Pairs the i-th child widget with the i-th template control. This relies on children being listed
// in the order the template creates them; a helper widget added to a dialog, or a changed order,
// breaks the pairing.
void CheckLayout(const char* name, QWidget* window, const DialogTemplate& tmpl) {
    QList<QWidget*> controls;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows, such as a message box owned by the dialog, are not among its controls.
        if (widget && !widget->isWindow())
            controls.push_back(widget);
    }
    // With different counts the pairs would be wrong and the index could run past the list, so the
    // remaining checks are skipped.
    if (controls.size() != static_cast<qsizetype>(tmpl.controls.size())) {
        Fail(std::string(name) + ": " + std::to_string(controls.size()) +
             " controls, the template has " + std::to_string(tmpl.controls.size()));
        return;
    }
    for (size_t i = 0; i < tmpl.controls.size(); ++i) {
        const ControlTemplate& ctl = tmpl.controls[i];
        QWidget* control = controls[static_cast<qsizetype>(i)];
        const std::string which = std::string(name) + " control " + std::to_string(i + 1) + " (" +
                                  FromSjis(ctl.text).toStdString() + ")";
        QRect want = ExpectedRect(window->font(), ctl);
        // An icon control takes the size of its icon, as on the platform.
        if (ctl.kind == ControlKind::Icon)
            want.setSize(QSize(32, 32));
        if (control->geometry() != want)
            Fail(which + " stands at " + std::to_string(control->x()) + "," +
                 std::to_string(control->y()) + " " + std::to_string(control->width()) + "x" +
                 std::to_string(control->height()) + ", the template puts it at " +
                 std::to_string(want.x()) + "," + std::to_string(want.y()) + " " +
                 std::to_string(want.width()) + "x" + std::to_string(want.height()));
        if (NeededWidth(control, ctl) > control->width())
            Fail(which + " needs " + std::to_string(NeededWidth(control, ctl)) +
                 " pixels for its text and has " + std::to_string(control->width()));
        const QRect ink = ControlTextInk(control, ctl);
        // This also catches text that is too tall, which the width check above cannot see. A
        // control without ink passes.
        if (!ink.isEmpty() && !control->rect().contains(ink))
            Fail(which + " inks " + Describe(ink) + " outside its " +
                 std::to_string(control->width()) + "x" + std::to_string(control->height()) +
                 " pixels");
        if (!window->rect().contains(control->geometry()))
            Fail(which + " reaches outside the dialog");
        // Looking only at earlier controls tests each pair once.
        for (size_t j = 0; j < i; ++j) {
            const ControlKind other = tmpl.controls[j].kind;
            // A group box is meant to surround other controls, so pairs that include one are not
            // compared.
            if (ctl.kind == ControlKind::GroupBox || other == ControlKind::GroupBox)
                continue;
            if (control->geometry().intersects(controls[static_cast<qsizetype>(j)]->geometry()))
                Fail(which + " overlaps control " + std::to_string(j + 1));
        }
    }
}

// Where the header's titles ink, as the columns of its picture that hold text: pixels nearer the
// text's colour than the section's own.
std::vector<bool> HeaderInkColumns(QHeaderView* header) {
    const QImage shot = header->grab().toImage();
    // The picture is in device pixels while the header is measured in logical ones. Dividing by
    // the ratio brings them together: at a ratio of 2, picture column 101 is header column 50.
    const qreal ratio = shot.devicePixelRatio();
    const int text = qGray(header->palette().buttonText().color().rgb());
    const int ground = qGray(header->palette().button().color().rgb());
    std::vector<bool> ink(static_cast<size_t>(header->width()), false);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            // Halving the distance to the ground makes the test stricter than plain nearness. With
            // text at 0 and ground at 240, grey 79 counts as ink (79 < 80) and grey 80 does not
            // (80 < 80 fails).
            if (std::abs(grey - text) < std::abs(grey - ground) / 2)
                ink[std::min(ink.size() - 1, static_cast<size_t>(x / ratio))] = true;
        }
    }
    return ink;
}

// Neighbouring titles keep apart, where a right-aligned one meets a left-aligned one as well: at
// least the font's height between their inks.
void CheckHeaderGaps(const char* name, QTableWidget* table) {
    QHeaderView* header = table->horizontalHeader();
    const std::vector<bool> ink = HeaderInkColumns(header);
    const int least = QFontMetrics(header->font()).height();
    for (int c = 0; c + 1 < table->columnCount(); ++c) {
        // The scan starts at the border between two sections and walks outwards both ways to the
        // nearest ink. A title without ink stops the scan at the far edge of its section, so the
        // whole section then counts as gap.
        const int border = header->sectionViewportPosition(c + 1);
        int left = border - 1;
        while (left >= header->sectionViewportPosition(c) && !ink[static_cast<size_t>(left)])
            --left;
        int right = border;
        while (right < border + header->sectionSize(c + 1) && !ink[static_cast<size_t>(right)])
            ++right;
        // Both ends are inked columns and are left out of the gap: ink at 95 and at 108 leaves 108
        // - 95 - 1 = 12 blank pixels.
        std::printf("%s: %d pixels between the titles of columns %d and %d\n", name,
                    right - left - 1, c + 1, c + 2);
        if (right - left - 1 < least)
            Fail(std::string(name) + ": the titles of columns " + std::to_string(c + 1) + " and " +
                 std::to_string(c + 2) + " are " + std::to_string(right - left - 1) +
                 " pixels apart");
    }
}

// `id` names the table where the window has several; one that `scrolls` may hold more rows than
// it shows, but never needs to scroll sideways.
void CheckTable(const char* name, QWidget* window, int id = -1, bool scrolls = false) {
    // A control's id, written in decimal, is its object name. Without an id, the first table found
    // in the window is taken.
    auto* table = id < 0 ? window->findChild<QTableWidget*>()
                         : window->findChild<QTableWidget*>(QString::number(id));
    if (table == nullptr) {
        Fail(std::string(name) + " has no table");
        return;
    }
    if ((!scrolls && table->verticalScrollBar()->isVisible()) ||
        table->horizontalScrollBar()->isVisible())
        Fail(std::string(name) + ": the table needs a scroll bar");
    // An empty table gives -1, which switches off the row checks below; the titles and column
    // widths are still checked.
    const int last = table->rowCount() - 1;
    if (!scrolls && last >= 0 &&
        table->rowViewportPosition(last) + table->rowHeight(last) > table->viewport()->height())
        Fail(std::string(name) + ": the table's last row is cut off");
    const QFontMetrics metrics(table->font());
    // The margins a view item keeps around its text, on either side.
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const auto right = [&](int c) {
        // Each column must have a header item, since its alignment and title are read without a
        // null check.
        return (table->horizontalHeaderItem(c)->textAlignment() & Qt::AlignRight) != 0;
    };
    for (int c = 0; c < table->columnCount(); ++c) {
        // Half a line more where a column aligned right meets one aligned left.
        const bool meets = (c > 0 && right(c - 1) && !right(c)) ||
                           (c + 1 < table->columnCount() && right(c) && !right(c + 1));
        // With a font 14 pixels high, an 80 pixel column beside such a meeting offers 73 pixels to
        // its title and cells.
        const int room = table->columnWidth(c) - (meets ? metrics.height() / 2 : 0);
        const QString title = table->horizontalHeaderItem(c)->text();
        // A title is asked for twice the margin of a cell: with a margin of 3 it needs 12 pixels
        // beyond its text, a cell 6.
        if (metrics.horizontalAdvance(title) + 4 * margin > room)
            Fail(std::string(name) + ": the title of column " + std::to_string(c + 1) +
                 " does not fit");
        for (int r = 0; r <= last; ++r) {
            const QTableWidgetItem* item = table->item(r, c);
            // Cells with no item, or with a value stored under UserRole + 1, are not measured by
            // their text.
            if (item == nullptr || item->data(Qt::UserRole + 1).isValid())
                continue;
            if (metrics.horizontalAdvance(item->text()) + 2 * margin > room)
                Fail(std::string(name) + ": " + item->text().toStdString() + " does not fit");
        }
    }
    // Together with the next check this demands an exact fit: the columns must add up to the
    // viewport's width, neither more nor less.
    if (table->horizontalHeader()->length() > table->viewport()->width())
        Fail(std::string(name) + ": the columns are wider than the table");
    // The header and the grid end together, and the rows reach the table's bottom edge.
    if (table->horizontalHeader()->length() < table->viewport()->width())
        Fail(std::string(name) + ": the header runs " +
             std::to_string(table->viewport()->width() - table->horizontalHeader()->length()) +
             " pixels past the last column");
    if (last >= 0) {
        // A negative value means that the rows run past the bottom. For a table that must not
        // scroll this was reported above as a cut-off row; for one that may scroll it is allowed.
        // Only a gap counts here, in either sort of table.
        const int below = table->viewport()->height() -
                          (table->rowViewportPosition(last) + table->rowHeight(last));
        if (below > 0)
            Fail(std::string(name) + ": " + std::to_string(below) +
                 " pixels of the table are empty under its last row");
    }
    // Widths alone do not show how close two titles come, so the gaps are measured on the drawn
    // header.
    CheckHeaderGaps(name, table);
}

// June 1998's calls under a tariff: cut at both ends, one over midnight, a long and a negative one.
CallList SampleCalls() {
    // struct tm counts years from 1900 and months from 0, so 98 and 5 are June 1998; at(3, 21, 5,
    // 0) is the 3rd at 21:05:00.
    const auto at = [](int day, int hour, int minute, int second) {
        struct tm reading = {};
        reading.tm_year = 98;
        reading.tm_mon = 5;
        reading.tm_mday = day;
        reading.tm_hour = hour;
        reading.tm_min = minute;
        reading.tm_sec = second;
        return MakeTimeValue(reading);
    };
    const auto call = [](TimeValue start, TimeValue end, bool cutAtStart, bool cutAtEnd) {
        // The end is widened before the subtraction, so the difference is taken in 64 bits. The
        // call on the 20th ends an hour before it starts and gets -3600; the one from the 14th to
        // the 18th gets 99 hours.
        return Call{start, end, int64_t{end} - start, cutAtStart, cutAtEnd};
    };
    CallList list;
    list.outcome.succeeded = true;
    list.year = 1998;
    list.month = 6;
    // The first call starts on the period's first second and the last call ends on its last, in
    // line with their cut flags.
    list.seconds = PeriodSeconds{at(1, 0, 0, 0), at(30, 23, 59, 59)};
    list.calls = {call(at(1, 0, 0, 0), at(1, 0, 20, 0), true, false),
                  call(at(3, 21, 5, 0), at(3, 22, 30, 15), false, false),
                  call(at(10, 23, 30, 0), at(11, 1, 15, 0), false, false),
                  call(at(14, 9, 0, 0), at(18, 12, 0, 0), false, false),
                  call(at(20, 12, 0, 0), at(20, 11, 0, 0), false, false),
                  call(at(30, 23, 0, 0), at(30, 23, 59, 59), false, true)};
    // Computed from the calls rather than written out, so the total stays right when a call is
    // added or changed.
    list.total = CallSeconds(list.calls);
    return list;
}

// A year with totals of every size, the longest texts a row can have among them.
YearReport SampleReport() {
    YearReport report;
    report.outcome.succeeded = true;
    report.year = 1998;
    // The values run from 0 through 3599, a second short of an hour, to 864250, which is 240
    // hours, 4 minutes and 10 seconds, so that hour counts of different lengths have to fit the
    // column.
    const int64_t kSeconds[] = {86424, 75623, 97228, 0,      360000, 86428,
                                3599,  97229, 86424, 864250, 86426,  0};
    const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        ReportRow row;
        row.month = m;
        row.totaled = true;
        row.seconds = kSeconds[m - 1];
        char text[128];
        // The text is built in UTF-8, where these Japanese characters take three bytes each: 37
        // bytes in all, well within the buffer. It is converted afterwards because the row holds
        // Shift_JIS.
        std::snprintf(text, sizeof text, "1998年%02d月01日～1998年%02d月%02d日", m, m,
                      kDays[m - 1]);
        Utf8ToSjis(text, &row.periodText);
        report.rows.push_back(row);
    }
    // The closing row for the whole year starts as a copy of January's. Month, period and reason
    // are replaced and `totaled` is cleared; the seconds keep January's value.
    ReportRow year = report.rows.front();
    year.month = 0;
    year.totaled = false;
    Utf8ToSjis("1998年01月01日～1998年12月31日", &year.periodText);
    Utf8ToSjis("集計期間が不正です。", &year.reason);
    report.rows.push_back(year);
    return report;
}

// Empty when any family will do.
QString g_wantedFamily;

void CheckFace(const char* name, QWidget* window) {
    // QFontInfo tells which font is really used, not which was asked for, so a family that was
    // silently substituted shows up here.
    const QString family = QFontInfo(window->font()).family();
    std::printf("%s: %s\n", name, family.toUtf8().constData());
    if (!g_wantedFamily.isEmpty() && family != g_wantedFamily)
        Fail(std::string(name) + " is drawn in " + family.toStdString() + ", not in " +
             g_wantedFamily.toStdString());
}

// The folder must exist already; main creates it. A picture that cannot be written counts as a
// failed check.
void Save(QWidget* widget, const QString& folder, const char* file) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    if (!widget->grab().save(path, "PNG"))
        Fail(std::string("cannot write ") + path.toStdString());
    else
        std::printf("%s\n", path.toLocal8Bit().constData());
}

// Runs the dialog, hands its window to `whileOpen` once it is on screen, then cancels it.
void WhileShown(CDialog& dialog, const std::function<void(QWidget*)>& whileOpen) {
    // DoModal blocks until the dialog ends, so the work is queued beforehand and runs from the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* window = dialog.GetWidget();
        if (!QTest::qWaitForWindowExposed(window))
            Fail("a dialog did not come on screen");
        // What showing it posted (layouts, polish) is done before the picture is taken.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        whileOpen(window);
        // Without this DoModal would not return and the run would stop at this dialog.
        dialog.EndDialog(IDCANCEL);
    });
    if (dialog.DoModal() == -1)
        Fail("a dialog could not be created");
}

void SaveMessageBox(const QString& folder, const std::string& text, UINT type, const char* file) {
    // AfxMessageBox blocks too, and its box does not exist yet, so a timer started beforehand
    // looks for it every 10 milliseconds.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The active modal widget may still be the dialog underneath; the cast lets only a message
        // box through.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped first, because the waiting and event processing below would let the timer
            // fire again and handle the same box twice.
            poll.stop();
            if (!QTest::qWaitForWindowExposed(box))
                Fail("a message box did not come on screen");
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            Save(box, folder, file);
            // Closes the box, which lets AfxMessageBox return.
            box->accept();
        }
    });
    poll.start();
    AfxMessageBox(text, MB_OK | type);
}

} // namespace

int main(int argc, char** argv) {
    // The order matters: widgets need the application object, and the resources are set before the
    // first dialog is constructed, as dialogs are built from their templates.
    QApplication app(argc, argv);
    AfxWinInit();
    AfxSetResources(DialogResources());
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder for the PNG files> [<font family>]\n", argv[0]);
        // Wrong usage exits with 2, so that it can be told from a failed check, which gives 1.
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (argc == 3)
        g_wantedFamily = QString::fromLocal8Bit(argv[2]);
    // Creates missing parent folders as well, and does no harm when the folder is already there.
    QDir().mkpath(folder);

    CMainDlg main;
    WhileShown(main, [&](QWidget* window) {
        CheckFace("main dialog", window);
        CheckLayout("main dialog", window, *FindDialogTemplate(IDD_MAIN));
        Save(window, folder, "main_dialog.png");
        // Both boxes are raised from inside the callback, while the main dialog is still open
        // beneath them.
        SaveMessageBox(folder,
                       "\x8D\x87\x8Cv\x90\xDA\x91\xB1\x8E\x9E\x8A\xD4\x82\xCD"
                       "0010:20:30\x82\xC5\x82\xB7\x81"
                       "B", // 合計接続時間は0010:20:30です。
                       MB_ICONINFORMATION, "message_box.png");
        SaveMessageBox(folder,
                       "\x83\x8D\x83O\x83t\x83@\x83"
                       "C\x83\x8B\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4"
                       "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
                       "B", // ログファイルを指定してください。
                       MB_ICONEXCLAMATION, "message_box_exclamation.png");
    });

    COptionDlg option;
    option.SetRules(DefaultPeriodRules());
    WhileShown(option, [&](QWidget* window) {
        CheckFace("option dialog", window);
        CheckLayout("option dialog", window, *FindDialogTemplate(IDD_OPTION));
        Save(window, folder, "option_dialog.png");
    });

    CAboutDlg about;
    WhileShown(about, [&](QWidget* window) {
        CheckFace("about box", window);
        CheckLayout("about box", window, *FindDialogTemplate(IDD_ABOUTBOX));
        Save(window, folder, "about_box.png");
    });

    CReportDlg report(std::string(), DefaultPeriodRules(), SampleReport());
    WhileShown(report, [&](QWidget* window) {
        CheckFace("report", window);
        CheckLayout("report", window, *FindDialogTemplate(IDD_REPORT));
        CheckTable("report", window);
        Save(window, folder, "report.png");
    });

    // The report under a plan: each month's charge and share, a line across every bar at the
    // allowance, the months over it marked.
    {
        // Builds a log with one connection a month, always on the 10th: one line when it is made
        // and one when its session ends.
        std::string log;
        for (int m = 1; m <= 12; ++m) {
            char lines[256];
            std::string connect, session;
            Utf8ToSjis("接続が確立しました。", &connect);
            Utf8ToSjis("ｾｯｼｮﾝの統計", &session);
            std::snprintf(lines, sizeof lines, "%02d-10-1998 01:00:00 - ", m);
            log += lines + connect + "\r\n";
            // The remainder is taken before 1 is added, so the hour stays between 2 and 23 and
            // each session ends after its 01:00 start. November gives 1 + 22 % 23 = 23 and 77 % 60
            // = 17, so 23:17; December gives 1 + 24 % 23 = 2 and 84 % 60 = 24, so 02:24.
            std::snprintf(lines, sizeof lines, "%02d-10-1998 %02d:%02d:00 - ", m, 1 + m * 2 % 23,
                          m * 7 % 60);
            log += lines + session + "\r\n";
        }
        const std::string path = (folder + "/modem.txt").toStdString();
        // Binary mode keeps the "\r\n" endings as written. The file must be closed before
        // ReportYear reads it below, or buffered lines could be missing.
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(log.data(), 1, log.size(), file);
            std::fclose(file);
        }
        // Declared before the report that is given its address, so it is destroyed after it.
        CPlanDlg allowance;
        allowance.SetTexts(PlanTexts{"12:00", "180", "10", "1800", ""});
        CReportDlg planned(path, DefaultPeriodRules(),
                           ReportYear(path, "1998", DefaultPeriodRules()));
        planned.SetPlanDialog(&allowance);
        WhileShown(planned, [&](QWidget* window) {
            CheckLayout("report under an allowance", window, *FindDialogTemplate(IDD_REPORT));
            CheckTable("report under an allowance", window);
            Save(window, folder, "report_allowance.png");
        });
    }

    std::string title;
    Utf8ToSjis("6月  1998年06月01日～1998年06月30日", &title);
    CCallsDlg calls(title, SampleCalls(),
                    ReadPlan(PlanTexts{"40:00", "180", "10", "", "23:00-08:00"}).plan);
    WhileShown(calls, [&](QWidget* window) {
        CheckFace("calls", window);
        CheckLayout("calls", window, *FindDialogTemplate(IDD_CALLS));
        // This window has two tables, so each is named by its id. Only the table of days may hold
        // more rows than it shows.
        CheckTable("calls' days", window, IDC_CALLS_DAYS, true);
        CheckTable("calls", window, IDC_CALLS_TABLE);
        Save(window, folder, "calls.png");
    });

    CPlanDlg plan;
    plan.SetTexts(PlanTexts{"40:00", "180", "10", "1800", "23:00-08:00"});
    WhileShown(plan, [&](QWidget* window) {
        CheckFace("plan dialog", window);
        CheckLayout("plan dialog", window, *FindDialogTemplate(IDD_PLAN));
        Save(window, folder, "plan_dialog.png");
    });

    return g_failures == 0 ? 0 : 1;
}
