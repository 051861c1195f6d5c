/*
 * Handles pending events after each test, then adds a failure for every top-level widget that
 * still exists.
 */
#include "support/dialogs/no_window_left.h"

#include <QApplication>
#include <QWidget>

void NoWindowLeft::OnTestEnd(const testing::TestInfo&) {
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        ADD_FAILURE() << "left " << (widget->isVisible() ? "open: " : "behind: ")
                      << widget->metaObject()->className();
}
