/*
 * Declares the application object whose InitInstance runs the main dialog.
 */
#pragma once

#include "framework/cwinapp.h"

class CTallyApp : public CWinApp {
public:
    CTallyApp();
    ~CTallyApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
