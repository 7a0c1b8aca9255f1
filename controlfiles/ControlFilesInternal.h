// SPDX-License-Identifier: GPL-3.0-or-later
// The control-file library's own shared parts: the table of loaded files
// and the bookkeeping its readers and writers share. Not for the library's
// users, who see ControlFiles.h only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/ControlFiles.h"
#include "core/ReadResult.h"

namespace controlfiles::detail {

// The enciphered form's header: magic, r and n[0 .. 5].
inline constexpr size_t kHeaderBytes = 32;

struct TableSlot {
  std::unique_ptr<TControlFile> file;
  bool loading = false;  // its reader is still running: including it again is a cycle
};

struct ControlFilesState {
  std::array<TableSlot, kTableSlots> slots;
  int32_t error = kErrorNone;
  int loadDepth = 0;        // nested loads in progress (includes)
  bool abortLoads = false;  // an include cycle was found: every load in progress fails
  core::ReadError problem;  // where and why the failing reader stopped, for OpenControlFile
};
extern ControlFilesState g_files;

// ---- Loading (ControlFiles.cpp) ----

// Records where and why a load failed.
void NoteProblem(core::ReadError problem);
// The words of a failure code, for the read error.
[[nodiscard]] std::string Reason(int32_t error);
// The given name without its folder.
[[nodiscard]] std::string PlainName(std::string_view name);
// The table slot of a number 1 to 32, or nullptr.
[[nodiscard]] TableSlot* SlotAt(int32_t slot);
// The first empty slot with a fresh file in it, or -1 (and error -6) when the table is full.
[[nodiscard]] int32_t ClaimSlot(uint8_t kind, const std::string& path);
// A failed load: empties the slot and sets the error; returns 0.
int32_t DiscardSlot(int32_t slot, int32_t error);

// What one file's reader may still allocate.
struct LoadBudget {
  int64_t entries = 0;
  int64_t keyBytes = 0;
  int64_t mergedKeys = 0;
  bool TakeEntries(int64_t n) { return (entries += n) <= kMaxEntries; }
  bool TakeKey(size_t bytes) { return (keyBytes += static_cast<int64_t>(bytes)) <= kMaxKeyBytes; }
  bool TakeMerged(int64_t n) { return (mergedKeys += n) <= kMaxMergedKeys; }
};

// Registers a named item under prefix; false past the key budget. key is the
// reader's buffer for the key path.
bool RegisterNamed(TControlFile& file, LoadBudget& budget, const std::string& prefix, TNamedValue& item,
                   std::string& key);

// Writes file in kind to targetPath (empty: its own path) and every file it
// includes in their own kinds, each once; writes nothing when any of them
// cannot hold its items.
[[nodiscard]] SaveResult SaveTree(TControlFile& file, uint8_t kind, std::string_view targetPath);

// ---- Items (Items.cpp) ----

[[nodiscard]] std::unique_ptr<TObject> CommentItem(uint8_t blank, std::string text);

// ---- Text reader (TextReader.cpp) ----

// A text file's bytes into a fresh slot; the slot, 0 on failure, -1 when the table is full.
[[nodiscard]] int32_t ReadTextData(std::string_view fileName, const std::string& path,
                                   const std::vector<uint8_t>& data);
// Steps 2 to 4 of an array line on one working text; false when the array is
// closed (or, with a budget, when it ran out: *overBudget is then set).
bool AddArrayElements(std::string work, TArrayValue& array, LoadBudget* budget, bool* overBudget);
// The item a value line gives: ON/OFF, an integer, a real, else a string.
[[nodiscard]] std::unique_ptr<TObject> TypedValue(std::string name, std::string_view value);

// ---- Enciphered reader (EncipheredReader.cpp) ----

[[nodiscard]] int32_t ReadEncipheredData(std::string_view fileName, const std::string& path, std::vector<uint8_t> data);
// The passphrase of header numbers r and n.
[[nodiscard]] std::string Passphrase(uint32_t r, const std::array<int32_t, 6>& n);

// ---- Enciphered writer (EncipheredWriter.cpp) ----

// The enciphered form under a header drawn afresh from the clock; nothing
// when a text exceeds the 16-bit length field.
[[nodiscard]] std::optional<std::vector<uint8_t>> FreshEncipheredImage(const TSection& root);
// Why the enciphered form cannot hold the item itself, or "" when it can.
[[nodiscard]] std::string EncipheredGap(const TObject* item);

// ---- Shared by the writers and the comparison ----

// The reason both forms give for an item of a class the writers do not write.
inline constexpr const char* kUnknownClass = "an item of a class the writers do not know";
// The first item, in file order with sections walked depth first, for which
// gapOf gives a reason (Comparison.cpp).
[[nodiscard]] std::optional<FormGap> FindFormGap(const TSection& section, std::string (*gapOf)(const TObject*));

[[nodiscard]] inline bool IsBlankByte(char c) { return static_cast<uint8_t>(c) <= 32; }
// Reals compare as numbers, NaN equal to NaN.
[[nodiscard]] bool SameReal(double a, double b);

}  // namespace controlfiles::detail
