#pragma once

// Shows the busy cursor for as long as it lives; message boxes show the normal one meanwhile.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Restore();
};

void AfxBeginWaitCursor();
void AfxEndWaitCursor();
