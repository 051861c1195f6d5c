#pragma once

#include "platform/sjis_text.h"

// What the settings save tells the user.

// At exit, where the settings could not be saved: the box offers to try again or to end without
// saving.
inline constexpr const char* kSettingsNotSaved =
    SjisText<u8"設定ファイルが保存できません。\nもう一度保存するときは再試行を、"
             u8"保存せずに終了するときはキャンセルを押してください。">;
