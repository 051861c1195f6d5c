#include "framework/report_table.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "framework/cwnd.h"
#include "framework/dialog_units.h"
#include "framework/text_codec.h"

namespace {

constexpr int kBarRole = Qt::UserRole + 1;

// A cell with a share draws a bar of it instead of its text, which stays for screen readers.
class BarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant share = index.data(kBarRole);
        if (!share.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                            option.widget);
        const int margin = option.rect.height() / 5;
        const QRect area = option.rect.adjusted(margin, margin, -margin, -margin);
        const int width = qRound(area.width() * qBound(0.0, share.toDouble(), 1.0));
        if (width <= 0)
            return;
        // On a selected row the bar takes the selection's text colour, as the row's text would.
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        const QPalette::ColorRole role = (option.state & QStyle::State_Selected)
                                             ? QPalette::HighlightedText
                                             : QPalette::Highlight;
        painter->save();
        painter->fillRect(QRect(area.left(), area.top(), width, area.height()),
                          option.palette.color(group, role));
        painter->restore();
    }
};

// Keeps the dialog's base units, in which its columns are given.
class ReportTableWidget : public QTableWidget {
public:
    ReportTableWidget(QWidget* parent, const BaseUnits& units)
        : QTableWidget(parent), m_units(units) {}

    const BaseUnits& Units() const { return m_units; }

private:
    BaseUnits m_units;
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
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->setItemDelegate(new BarDelegate(table));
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
    widget->clearContents();
    widget->setRowCount(static_cast<int>(rows.size()));
    QStringList headers;
    for (const std::vector<TableCell>& row : rows)
        headers << (row.empty() ? QString() : ToQString(row.front().text));
    widget->setVerticalHeaderLabels(headers);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size() && c < static_cast<size_t>(widget->columnCount());
             ++c) {
            const TableCell& cell = rows[r][c];
            auto* item = new QTableWidgetItem(ToQString(cell.text));
            // Cells align as their column's title does.
            item->setTextAlignment(
                Qt::Alignment(widget->horizontalHeaderItem(static_cast<int>(c))->textAlignment()));
            if (cell.bar >= 0) {
                item->setData(kBarRole, cell.bar);
                item->setData(Qt::AccessibleTextRole, ToQString(cell.text));
            }
            widget->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    widget->resizeRowsToContents();
}

void SetTableName(CWnd* table, const std::string& name) {
    if (QTableWidget* widget = TableOf(table))
        widget->setAccessibleName(ToQString(name));
}
