/*
 * Opens the option dialog from the main one and answers it while that click is still being
 * handled; `main` must really be a CMainDlg.
 */
#include "support/dialogs/option_steps.h"

#include "dialogs/main_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/resource.h"
#include "support/dialogs/dialog_driver.h"

void ChangeTheRulesThroughTheOptionDialog(CWnd& main) {
    AnswerModal([&] { Click(main, IDC_OPTION); },
                [&](QWidget*) {
                    COptionDlg& option = static_cast<CMainDlg&>(main).m_dlgOption;
                    Click(option, IDC_START_NEXT);
                    Click(option, IDOK);
                });
}
