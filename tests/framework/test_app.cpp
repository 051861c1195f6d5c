#include "framework/cwinapp.h"

namespace {

// The application object of the framework's tests, with the standard help command.
class CTestApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CTestApp theApp;

} // namespace
