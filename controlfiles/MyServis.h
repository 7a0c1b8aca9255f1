// SPDX-License-Identifier: GPL-3.0-or-later
// The control-file library's service routines: the quoted tokenizer
// (SplitQuoted / QuoteIfNeeded / JoinQuoted) that its reader and writer are
// built on, a trim, and the optional warnings file. Strings hold
// code-page-1251 bytes and may contain any byte. (The stopwatches live in
// core/Timing, the code-page conversion in platform/Ascii: the game uses
// those without linking this library.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace controlfiles {

// A growable array of strings: the tokenizer's result.
using StringArr = std::vector<std::string>;

// Splits text at separator, honouring quote (a doubled quote inside a quoted
// token stands for one). Leading separators give no empty tokens; an
// unterminated quoted token is dropped with a warning. Tokens past maxTokens
// are not kept (the text is still scanned to its end for the warning).
[[nodiscard]] StringArr SplitQuoted(std::string_view separator, std::string_view text, char quote,
                                    size_t maxTokens = SIZE_MAX);

// The element enclosed in quotes (inner quotes doubled) when it contains the separator.
[[nodiscard]] std::string QuoteIfNeeded(std::string_view element, std::string_view separator, char quote);

// The elements through QuoteIfNeeded, joined with the separator.
[[nodiscard]] std::string JoinQuoted(const StringArr& elements, std::string_view separator, char quote);

// The text without the characters of code 0 to 32 at either end.
[[nodiscard]] std::string TrimBlanks(std::string_view text);

// The warnings file; empty (the default) means warnings go nowhere.
void SetWarningsFile(std::string_view fileName);
[[nodiscard]] const std::string& WarningsFile();

// Appends text and CR LF to the warnings file when one is set; failures are ignored.
void WriteWarning(std::string_view text);

// Back to the start state: no warnings file.
void ResetServis();

}  // namespace controlfiles
