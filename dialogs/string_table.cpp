#include "dialogs/resource.h"
#include "framework/dialog_template.h"

std::string LoadStringResource(UINT id) {
    if (id == IDS_ABOUTBOX)
        return "\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1(&A)..."; // ﾊﾞｰｼﾞｮﾝ情報(&A)...
    return {};
}
