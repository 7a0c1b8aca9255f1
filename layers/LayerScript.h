// SPDX-License-Identifier: GPL-3.0-or-later
// LayerScript: the text side of the layer-script language, apart from its
// executor (LayerRun). Pure functions: bytes to lines, a line to tokens, a
// token to a key and a value, variable references, numbers and colours, and
// the parameter part of SRC.
//
// Lines break at runs of CR and LF bytes, so no line is empty. A line that
// does not mention BLT gets " BLT " appended and every line ends with a blank.
// Tokens are split at single blanks (tabs are ordinary characters), run left
// to right, and keys and keywords compare upper-cased (ASCII a-z only).
//
// Every failure here throws ScriptError, which fails the script line (the
// executor adds the script's name and the line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basics/Ascii.h"
#include "core/ReadResult.h"
#include "layers/LayerVars.h"

namespace layers {

// A value the line cannot use (bad number, colour or variable reference), or
// a command that cannot run; what() is the reason alone.
struct ScriptError : core::ReadFailure {
  explicit ScriptError(std::string reason) : core::ReadFailure(core::ReadError::InFile("", std::move(reason))) {}
};

// Most "$VAR" replacements in one value (a variable that refers to itself
// would otherwise never end).
inline constexpr int kMaxVarReplacements = 256;

// The next line of a script from pos on (pos then past it and the run of CR
// and LF that ends it); false at the end. Nothing is kept per line.
[[nodiscard]] bool NextScriptLine(std::string_view text, size_t& pos, std::string_view& line);

// The lines of a script, split at runs of CR and LF.
[[nodiscard]] std::vector<std::string_view> SplitScriptLines(std::string_view text);

// Lines as an editor counts them: CR LF, LF and CR each end one; a last line
// without a break counts too.
[[nodiscard]] size_t CountTextLines(std::string_view text);

// The line with its implicit " BLT " (unless it says BLT) and a final blank.
[[nodiscard]] std::string PrepareLine(std::string_view line);

// True for a comment line (first character '#' or ';').
[[nodiscard]] bool IsCommentLine(std::string_view line);

// Takes the text before the first blank off rest; false when rest has no blank.
[[nodiscard]] bool TakeToken(std::string_view& rest, std::string_view& token);

// Upper-cases the ASCII letters a to z only.
using basics::UpperAscii;

// A token split at its first '=': the key upper-cased ("X" taken as "X1",
// "Y" as "Y1") and the value with its case kept.
struct KeyValue {
  std::string key;
  std::string value;
};
[[nodiscard]] KeyValue SplitKeyValue(std::string_view token);

// Replaces "$VAR" + digit n by variable n until no "$VAR" is left.
[[nodiscard]] std::string SubstituteVars(std::string value, const LayerVarTable& vars);

// A signed 32-bit number: [+-]decimal, or hex after '$', 'x', 'X', "0x", "0X".
[[nodiscard]] int32_t ParseNumber(std::string_view s);

// A colour: the hex digits before the first 'H' (last eight count), else a number.
[[nodiscard]] uint32_t ParseColor(std::string_view s);

// Comma-separated numbers (effect lists); every item must be a number.
[[nodiscard]] std::vector<std::string_view> SplitCommas(std::string_view s);

// The variable assignments (number 1..9, value) of a value's parameter part
// "(1=Play/2=3)", in order; empty when the value has no '('.
[[nodiscard]] std::vector<std::pair<int, std::string>> ParseSrcParams(std::string_view value);

}  // namespace layers
