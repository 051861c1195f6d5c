/*
 * Looks up the Shift_JIS caption for a string id, and gives an empty string for any other id.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

std::string StringTableEntry(UINT id) {
    if (id == IDS_ABOUTBOX)
        return SjisText<u8"ﾊﾞｰｼﾞｮﾝ情報(&A)...">;
    if (id == IDS_REPORT)
        return SjisText<u8"年間集計(&Y)...\tCtrl+R">;
    if (id == IDS_PLAN)
        return SjisText<u8"料金ﾌﾟﾗﾝ(&L)...">;
    return {};
}
