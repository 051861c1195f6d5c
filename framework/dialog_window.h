#pragma once

#include <QDialog>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/dialog_units.h"

class CWnd;
class QAbstractButton;
struct DialogState;
class QPushButton;

// The Qt window of a running dialog: the controls of its template, laid out in dialog units,
// with the platform's keyboard interface and its own system menu.
class DialogWindow : public QDialog {
public:
    // `run` is what the dialog keeps about this run; its exchanges silence the notifications.
    DialogWindow(CWnd* dialog, const DialogState& run, const DialogTemplate& tmpl, QWidget* owner);

    const DialogTemplate& Template() const { return m_template; }
    const BaseUnits& Units() const { return m_units; }
    QWidget* Control(size_t index) const { return m_controls[index]; }
    size_t ControlCount() const { return m_controls.size(); }
    int IndexOf(const QWidget* control) const;
    int IndexOfId(int id) const;
    // The radio buttons of the group that starts at the control with this id, in order.
    std::vector<QAbstractButton*> RadioGroup(int firstId) const;

    void FocusFirstTabStop();
    // Centres a dialog whose template asks for it, over its owner or on the screen.
    void PlaceOnScreen();
    void OpenSystemMenu(const QPoint& globalPos);
    // At the window's top left corner, where keyboard users find it.
    void OpenSystemMenuFromKeyboard();
    void Finish(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    void reject() override;
    void accept() override;

private:
    void ConnectNotifications(QWidget* control, int id);
    void Notify(int id, UINT code);
    size_t GroupStart(size_t index) const;
    size_t GroupEnd(size_t index) const;
    bool CanFocus(size_t index) const;
    QWidget* CheckedOrSelf(size_t index) const;
    void FocusGroupAfter(size_t index);
    void MoveWithinGroup(size_t index, bool forward);
    bool DoMnemonic(QChar key);
    void Command(UINT id);
    void InstallMenuShortcuts();

    CWnd* m_wnd; // the CDialog whose message map this window feeds
    const DialogState& m_run;
    DialogTemplate m_template;
    BaseUnits m_units;
    std::vector<QWidget*> m_controls;
    QPushButton* m_defaultButton = nullptr;
    bool m_finishing = false;
    bool m_menuShortcuts = false;
};
