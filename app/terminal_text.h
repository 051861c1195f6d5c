#pragma once

#include <string>
#include <string_view>

// The one place where the command line's texts meet the terminal: its encoding is the locale's
// character set (UTF-8 under a UTF-8 locale); inside, texts stay Shift_JIS. The JSON is no such
// text: it is UTF-8 whatever the locale.

// Calls setlocale for the environment's locale; before any conversion.
void UseTerminalLocale();

// Whether the locale's messages are in Japanese (LC_MESSAGES of language ja); after
// UseTerminalLocale.
bool MessagesAreJapanese();

// A Shift_JIS text in the terminal's encoding; a character the terminal's encoding lacks becomes
// "?".
std::string ToTerminal(std::string_view sjis);

// An argument, in the terminal's encoding, as Shift_JIS that carries every character exactly;
// false for bytes that are no text in that encoding.
bool FromTerminal(std::string_view text, std::string* sjis);
