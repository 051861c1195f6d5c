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

constexpr int kBarRole = Qt::UserRole + 1;
constexpr int kMarkRole = Qt::UserRole + 2;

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
        painter->save();
        if (width > 0)
            painter->fillRect(QRect(area.left(), area.top(), width, area.height()),
                              option.palette.color(QPalette::Highlight));
        const QVariant mark = index.data(kMarkRole);
        if (mark.isValid()) {
            const int x =
                area.left() + qRound((area.width() - 1) * qBound(0.0, mark.toDouble(), 1.0));
            painter->fillRect(
                QRect(x, option.rect.top(), qMax(1, margin / 3), option.rect.height()),
                option.palette.color(QPalette::WindowText));
        }
        painter->restore();
    }
};

// Keeps the dialog's base units, in which its columns are given.
class ReportTableWidget : public QTableWidget {
public:
    ReportTableWidget(QWidget* parent, const BaseUnits& units)
        : QTableWidget(parent), m_units(units) {}

    const BaseUnits& Units() const { return m_units; }
    void WhenRowOpened(std::function<void()> opened) { m_opened = std::move(opened); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && m_opened && currentIndex().isValid()) {
            event->accept();
            m_opened();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableWidget::mouseDoubleClickEvent(event);
        if (m_opened && indexAt(event->position().toPoint()).isValid())
            m_opened();
    }

private:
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
                if (cell.mark >= 0)
                    item->setData(kMarkRole, cell.mark);
                item->setData(Qt::AccessibleTextRole, ToQString(cell.text));
            }
            widget->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    widget->resizeRowsToContents();
}

bool IsReportTable(const QWidget* widget) {
    return dynamic_cast<const ReportTableWidget*>(widget) != nullptr;
}

void WhenRowOpened(QWidget* table, std::function<void()> opened) {
    if (auto* widget = dynamic_cast<ReportTableWidget*>(table))
        widget->WhenRowOpened(std::move(opened));
}

int GetTableCurrentRow(CWnd* table) {
    const ReportTableWidget* widget = TableOf(table);
    return widget != nullptr ? widget->currentRow() : -1;
}

void SetTableCurrentRow(CWnd* table, int row) {
    if (ReportTableWidget* widget = TableOf(table))
        widget->setCurrentCell(row, 0);
}
