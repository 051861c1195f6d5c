#pragma once

// The busy cursor, nested; message boxes show the normal one meanwhile.
void AfxBeginWaitCursor();
void AfxEndWaitCursor();
