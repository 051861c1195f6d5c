/*
 * Turns the entries of a dialog template into Qt widgets and then links them to each other. Each
 * widget first gets its text, focus policy and geometry; grouping and labelling then run over the
 * finished list. Both of these passes pair widgets with entries by index, so the list must hold
 * the widgets in template order, and they rely on an entry's kind to cast its widget.
 */
#include "framework/template_controls.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialog_controls.h"
#include "framework/gdi.h"
#include "framework/icon_handle.h"
#include "framework/report_table.h"
#include "framework/text_codec.h"
#include "platform/atoi.h"

// Decides both a control's focus policy and where a label's mnemonic leads, so a new kind that
// takes the focus has to be added here.
bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::PushButton ||
           kind == ControlKind::DefPushButton || kind == ControlKind::AutoRadioButton ||
           kind == ControlKind::ReportTable;
}

QWidget* CreateTemplateControl(QWidget* parent, const ControlTemplate& ctl, const BaseUnits& units,
                               std::function<void()> onGroupMnemonic) {
    QWidget* control = nullptr;
    const QString text = ToQString(ctl.text != nullptr ? ctl.text : "");
    switch (ctl.kind) {
    case ControlKind::StaticText: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(false);
        label->setContentsMargins(0, units.textTop, 0, 0);
        SetNoPrefix(label, (ctl.style & SS_NOPREFIX) != 0);
        control = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame((ctl.style & WS_BORDER) != 0);
        edit->setAttribute(Qt::WA_InputMethodEnabled, true);
        control = edit;
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(parent);
        // In a QDialog, Enter then presses whichever of these buttons has the focus. Both kinds
        // are built alike, so the initial default is not chosen here.
        button->setAutoDefault(true);
        control = button;
        break;
    }
    case ControlKind::AutoRadioButton: {
        control = new AutoRadioButton(parent);
        break;
    }
    case ControlKind::GroupBox:
        control = new TemplateGroupBox(parent, std::move(onGroupMnemonic));
        break;
    case ControlKind::ReportTable:
        control = CreateReportTable(parent, units);
        break;
    case ControlKind::Icon: {
        // An icon's text carries its resource number in digits, not a caption.
        const HICON icon = LoadIcon(static_cast<UINT>(Atoi(ctl.text != nullptr ? ctl.text : "")));
        const IconHandle* handle = IconFromHandle(icon);
        control = new IconControl(parent, handle != nullptr ? handle->icon : QIcon());
        break;
    }
    }
    // Controls with id -1 stay unnamed, so a search by object name cannot pick one of them.
    if (ctl.id != -1)
        control->setObjectName(QString::number(ctl.id));
    // A table shows no caption, so its text serves as the accessible name. An icon's text is only
    // its number and is not put on the control.
    if (ctl.kind == ControlKind::ReportTable)
        control->setAccessibleName(StripMnemonic(text));
    else if (ctl.kind != ControlKind::Icon)
        SetControlText(control, text);
    control->setFocusPolicy(TakesFocus(ctl.kind) ? Qt::StrongFocus : Qt::NoFocus);
    QRect rect = MapDialogRect(units, ctl.x, ctl.y, ctl.cx, ctl.cy);
    // An icon takes only its position from the template; its size is the system's, whatever cx and
    // cy say.
    if (ctl.kind == ControlKind::Icon)
        rect.setSize(QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    control->setGeometry(rect);
    // The parent's eventFilter sees the control's events before the control does.
    control->installEventFilter(parent);
    return control;
}

void GroupRadioButtons(QWidget* parent, const DialogTemplate& tmpl,
                       const std::vector<QWidget*>& controls) {
    QButtonGroup* group = nullptr;
    for (size_t i = 0; i < controls.size(); ++i) {
        // Tested before the kind, because WS_GROUP on any control ends the running group. With
        // radio A (WS_GROUP), radio B, an edit (WS_GROUP) and radio C, A and B share one group and
        // C starts another.
        if ((tmpl.controls[i].style & WS_GROUP) != 0)
            group = nullptr;
        if (tmpl.controls[i].kind != ControlKind::AutoRadioButton)
            continue;
        // Created only when a radio button needs it, so a template group without any leaves no
        // empty button group behind.
        if (group == nullptr)
            group = new QButtonGroup(parent);
        group->addButton(static_cast<QAbstractButton*>(controls[i]));
    }
}

void LabelControls(const DialogTemplate& tmpl, const std::vector<QWidget*>& controls) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& ctl = tmpl.controls[i];
        if (ctl.kind == ControlKind::StaticText && (ctl.style & SS_NOPREFIX) == 0 &&
            !MnemonicOf(ControlText(controls[i])).isNull()) {
            // Stops at the first later control that takes the focus; if none follows, the label
            // gets no buddy.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (TakesFocus(tmpl.controls[j].kind)) {
                    static_cast<QLabel*>(controls[i])->setBuddy(controls[j]);
                    // A QLabel treats an ampersand as a mnemonic only when it has a buddy, so the
                    // text is set again now that it has one.
                    SetControlText(controls[i], ControlText(controls[i]));
                    break;
                }
            }
        }
        // Only the entry directly before the edit can name it; the test of i keeps the index from
        // running below 0.
        if (ctl.kind == ControlKind::Edit && i > 0) {
            const ControlKind before = tmpl.controls[i - 1].kind;
            if (before == ControlKind::StaticText || before == ControlKind::AutoRadioButton)
                controls[i]->setAccessibleName(StripMnemonic(ControlText(controls[i - 1])));
        }
    }
}
