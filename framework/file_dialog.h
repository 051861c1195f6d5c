#pragma once

#include <string>

#include "framework/win_types.h"

class CWnd;

// The open (or save) file dialog. The filter is one string of description and pattern pairs,
// each followed by "|", ended by "||": "Text|*.txt|All (*.*)|*.*||".
class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parentWnd = nullptr);
    virtual ~CFileDialog() = default;

    virtual int DoModal(); // IDOK or IDCANCEL
    std::string GetPathName() const;
    std::string GetFileName() const;

    // The name the dialog opens with, as the constructor took it (cut to 259 bytes).
    const std::string& InitialFileName() const { return m_fileName; }

private:
    BOOL m_open;
    std::string m_defExt;
    std::string m_fileName;
    DWORD m_flags;
    std::string m_filter;
    CWnd* m_parent;
    std::string m_pathName;
};
