/*
 * Builds a read-only table on QTableWidget whose cells show text or a bar, and fills it through
 * free functions that take the CWnd holding it. Columns must be set before rows, since
 * SetTableRows keeps only cells that have a column and copies their alignment from its title.
 * Shares and marks are stored as item data under two private roles, which CellDelegate reads when
 * it paints. Titles and cells both take their insets from ColumnInsets, so they stay in line. The
 * setters do nothing when the CWnd is null or holds another kind of widget.
 */
#include "framework/report_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "framework/cwnd.h"
#include "framework/dialog_units.h"
#include "framework/text_codec.h"

namespace {

// A cell without data under this role returns an invalid QVariant, which marks it as a plain text
// cell; a share of 0 is valid and still counts as a bar.
constexpr int kBarRole = Qt::UserRole + 1;
constexpr int kMarkRole = Qt::UserRole + 2;

// The title's alignment stands for the whole column. A column with no title item yet has no
// alignment data, reads as 0 and so counts as aligned left.
bool AlignedRight(const QAbstractItemModel* model, int column) {
    return (model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
            Qt::AlignRight) != 0;
}

// How far, beyond the style's own margins, a column's title and cells keep from its left and
// right edges: half a line's height where it meets a column aligned the other way, so that a
// text aligned right and the next column's aligned left stay apart whatever the font.
QMargins ColumnInsets(const QAbstractItemModel* model, int column, const QWidget* widget) {
    // With a font 20 pixels high, half is 10: a right-aligned column followed by a left-aligned
    // one gets 10 on its right and its neighbour 10 on its left, 20 in all. In the opposite order,
    // or between columns aligned alike, both insets stay 0.
    const int half = widget->fontMetrics().height() / 2;
    const bool right = AlignedRight(model, column);
    const bool meetsLeft = column > 0 && AlignedRight(model, column - 1) && !right;
    const bool meetsRight =
        column + 1 < model->columnCount() && right && !AlignedRight(model, column + 1);
    return QMargins(meetsLeft ? half : 0, 0, meetsRight ? half : 0, 0);
}

// Draws each cell's text within its column's insets, as its title is; a cell with a share draws a
// bar of it instead of its text, which stays for screen readers.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QMargins insets = ColumnInsets(index.model(), index.column(), option.widget);
        const QVariant share = index.data(kBarRole);
        // A text cell without insets needs nothing special and takes the standard drawing.
        if (!share.isValid() && insets.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyle* style = option.widget->style();
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        // With the text gone, this first pass draws only the background, the selection and the
        // focus frame, over the full cell, so that insets leave no unpainted strip at the sides.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
        if (!share.isValid()) {
            // Over the background just drawn, which the narrower rectangle repeats.
            cell.text = text;
            cell.rect = cell.rect.marginsRemoved(insets);
            // The focus frame is already drawn around the whole cell; a second one would appear
            // inside it, around the narrower rectangle.
            cell.state &= ~QStyle::State_HasFocus;
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
            return;
        }
        // In a cell 112 wide and 30 high without insets, the margin is 6 and the area 100 by 18; a
        // share of 0.25 then fills 25 pixels. Shares outside 0 to 1 are clamped, so the bar never
        // leaves the area.
        const int margin = option.rect.height() / 5;
        const QRect area =
            option.rect.marginsRemoved(insets).adjusted(margin, margin, -margin, -margin);
        const int width = qRound(area.width() * qBound(0.0, share.toDouble(), 1.0));
        // On a selected row the bar takes the selection's text colour, as the row's text would.
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        const QPalette::ColorRole role = (option.state & QStyle::State_Selected)
                                             ? QPalette::HighlightedText
                                             : QPalette::Highlight;
        painter->save();
        if (width > 0)
            painter->fillRect(QRect(area.left(), area.top(), width, area.height()),
                              option.palette.color(group, role));
        const QVariant mark = index.data(kMarkRole);
        if (mark.isValid()) {
            // Scaled by the width less one so that a mark of 1 starts on the area's last pixel,
            // not past it: at a width of 100 it lies 99 from the left. The mark spans the full
            // height of the cell, so it stands out above and below the bar, and is at least one
            // pixel thick.
            const int x =
                area.left() + qRound((area.width() - 1) * qBound(0.0, mark.toDouble(), 1.0));
            const QPalette::ColorRole markRole = (option.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::WindowText;
            painter->fillRect(
                QRect(x, option.rect.top(), qMax(1, margin / 3), option.rect.height()),
                option.palette.color(group, markRole));
        }
        painter->restore();
    }
};

// Column titles kept within their columns' insets.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Draws the section and its label in two steps, because only the label may shrink: the
    // background and borders must still fill the whole section. The insets are taken off the
    // style's own label rectangle, so they add to its margins.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QStyleOptionHeader section;
        initStyleOption(&section);
        initStyleOptionForIndex(&section, logicalIndex);
        section.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
        QStyleOptionHeader title = section;
        title.rect = style()
                         ->subElementRect(QStyle::SE_HeaderLabel, &section, this)
                         .marginsRemoved(ColumnInsets(model(), logicalIndex, this));
        style()->drawControl(QStyle::CE_HeaderLabel, &title, painter, this);
    }
};

// Keeps the dialog's base units, in which its columns are given; its titles are inset as its
// cells are.
class ReportTableWidget : public QTableWidget {
public:
    ReportTableWidget(QWidget* parent, const BaseUnits& units)
        : QTableWidget(parent), m_units(units) {
        // Replaced here, before CreateReportTable adjusts the header, because settings made on the
        // default header would be lost with it. The table owns the new one.
        setHorizontalHeader(new TitleHeader(this));
    }

    const BaseUnits& Units() const { return m_units; }
    // Holds a single callback: a later one replaces it, and an empty one turns opening off.
    void WhenRowOpened(std::function<void()> opened) { m_opened = std::move(opened); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Accepting the event keeps Enter from travelling on to the dialog, where it would press
        // the default button. Without a callback or a current cell, the key goes to the base class
        // as usual.
        if (enter && m_opened && currentIndex().isValid()) {
            event->accept();
            m_opened();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The base class handles the click first, so the selection is settled before the callback
        // asks for the current row. A double click beside the cells opens nothing.
        QTableWidget::mouseDoubleClickEvent(event);
        if (m_opened && indexAt(event->position().toPoint()).isValid())
            m_opened();
    }

private:
    // Kept from creation because SetTableColumns needs it later to turn column widths into pixels.
    BaseUnits m_units;
    std::function<void()> m_opened;
};

ReportTableWidget* TableOf(CWnd* table) {
    return table != nullptr ? dynamic_cast<ReportTableWidget*>(table->GetWidget()) : nullptr;
}

} // namespace

QWidget* CreateReportTable(QWidget* parent, const BaseUnits& units) {
    auto* table = new ReportTableWidget(parent, units);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the dialog's next control instead of stepping from cell to cell.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->hide();
    // The rows share the table's height and the last column takes what the others leave of its
    // width, so that no strip of the table stays empty below or beside them.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // This overrides the width that SetTableColumns gives to the last column.
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->setItemDelegate(new CellDelegate(table));
    return table;
}

void SetTableColumns(CWnd* table, const std::vector<TableColumn>& columns) {
    ReportTableWidget* widget = TableOf(table);
    if (widget == nullptr)
        return;
    widget->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (size_t i = 0; i < columns.size(); ++i) {
        titles << ToQString(columns[i].title);
        widget->setColumnWidth(static_cast<int>(i),
                               MapDialogRect(widget->Units(), 0, 0, columns[i].width, 0).width());
    }
    // Creates the header items, so it must come before the loop below, which uses each one without
    // a null check.
    widget->setHorizontalHeaderLabels(titles);
    for (size_t i = 0; i < columns.size(); ++i)
        widget->horizontalHeaderItem(static_cast<int>(i))
            ->setTextAlignment((columns[i].alignRight ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
}

void SetTableRows(CWnd* table, const std::vector<std::vector<TableCell>>& rows) {
    QTableWidget* widget = TableOf(table);
    if (widget == nullptr)
        return;
    // Removes the cells but keeps the titles, whose alignment is read again below; clear() would
    // take those away too.
    widget->clearContents();
    widget->setRowCount(static_cast<int>(rows.size()));
    QStringList headers;
    // The vertical header is hidden, so these labels, the text of each row's first cell, are not
    // seen, but Qt's accessibility support can still report them as row headers.
    for (const std::vector<TableCell>& row : rows)
        headers << (row.empty() ? QString() : ToQString(row.front().text));
    widget->setVerticalHeaderLabels(headers);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Rows may differ in length: a short one leaves its last columns empty, and cells beyond
        // the column count are dropped.
        for (size_t c = 0; c < rows[r].size() && c < static_cast<size_t>(widget->columnCount());
             ++c) {
            const TableCell& cell = rows[r][c];
            auto* item = new QTableWidgetItem(ToQString(cell.text));
            // Cells align as their column's title does.
            item->setTextAlignment(
                Qt::Alignment(widget->horizontalHeaderItem(static_cast<int>(c))->textAlignment()));
            // A negative bar means a text cell and a negative mark means none. A mark is stored
            // only along with a bar, so on a text cell it is ignored.
            if (cell.bar >= 0) {
                item->setData(kBarRole, cell.bar);
                if (cell.mark >= 0)
                    item->setData(kMarkRole, cell.mark);
                item->setData(Qt::AccessibleTextRole, ToQString(cell.text));
            }
            // The table takes ownership of the item.
            widget->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
}

void SetTableName(CWnd* table, const std::string& name) {
    if (QTableWidget* widget = TableOf(table))
        widget->setAccessibleName(ToQString(name));
}

bool IsReportTable(const QWidget* widget) {
    return dynamic_cast<const ReportTableWidget*>(widget) != nullptr;
}

void WhenRowOpened(QWidget* table, std::function<void()> opened) {
    if (auto* widget = dynamic_cast<ReportTableWidget*>(table))
        widget->WhenRowOpened(std::move(opened));
}

// Gives -1 both when there is no such table and when no cell is current, so callers must check
// before using it as an index.
int GetTableCurrentRow(CWnd* table) {
    const ReportTableWidget* widget = TableOf(table);
    return widget != nullptr ? widget->currentRow() : -1;
}

// Making the first cell current selects its whole row, as the table selects by rows. A row outside
// the table, such as -1, leaves no cell current.
void SetTableCurrentRow(CWnd* table, int row) {
    if (ReportTableWidget* widget = TableOf(table))
        widget->setCurrentCell(row, 0);
}
