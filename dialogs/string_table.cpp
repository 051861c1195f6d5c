#include "dialogs/resource.h"
#include "framework/dialog_template.h"
#include "platform/sjis_text.h"

std::string LoadStringResource(UINT id) {
    if (id == IDS_ABOUTBOX)
        return SjisText<u8"ﾊﾞｰｼﾞｮﾝ情報(&A)...">;
    return {};
}
