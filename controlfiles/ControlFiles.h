// SPDX-License-Identifier: GPL-3.0-or-later
// Control files: nested sections of typed values, read and written as text or
// in an enciphered binary form.
//
// Usage: slot = LoadControlFile("Inf\\Main.inf") shares an already loaded file
// or reads it; ControlFileTable(slot)->Lookup("MAIN.INF:\\SOUND\\VOLUME") finds
// a value by its key path (file name as loaded, then the section names); the
// value objects read and change it; SaveControlFile(slot, kOwnKind) writes the
// file back in its own form and ReleaseControlFile(slot) gives the reference
// back. Failures come back as slot numbers and in ControlFileError.
//
// Values are held masked in memory (XORed with numbers derived from their
// names); every read returns exactly what was last written.
//
// Trust: both forms are outside input. The enciphered reader checks every
// count and length against the data, refuses index r outside 0 to 5 and
// records of unknown kinds, and limits nesting; a load that trips over any of
// these, over an include cycle or over a limit below fails as a whole and
// leaves no slot behind (see the error numbers below). Limits, each file on
// its own: kMaxFileBytes, kMaxSectionDepth, kMaxEntries (items plus array
// elements), kMaxKeyBytes, and kMaxMergedKeys keys merged in from included
// files. An include of a file already merged into the same file merges again
// only when something has since changed the items its keys answer, so a file
// that includes the same large file many times loads in time linear in its
// size; the key hash stays fast for hostile (anagram) key names (structs.h).
//
// A text file shorter than 32 bytes is a text file (the 32-byte minimum is
// the enciphered form's header).
//
// Writing never changes data: what a writer writes reads back as the same
// items, or it writes nothing and says which item stopped it. Where the text
// writer's plain layout would not read back, it writes the nearest form that
// does (a name or value in quotes, "" for an empty one, a real with more
// digits, an array with every element quoted and no padding); an item that
// has no text spelling at all (see FindTextFormGap) makes a text save fail
// with kErrorNoTextForm, and a string over 65535 bytes makes an enciphered
// save fail with kErrorTooLong. A save checks every file it would write (the
// file and the files it includes) before it writes the first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controlfiles/MyServis.h"
#include "controlfiles/structs.h"
#include "core/ReadResult.h"

namespace controlfiles {

// ---- Settings of the stored forms and of the masking ----

// The first four bytes of an enciphered file, little-endian.
inline constexpr uint32_t kEncipheredMagic = 0x3E1F5F2D;
// NameHash starting value S0 and the integer mask M.
inline constexpr uint32_t kNameHashStart = 0x2F6B1D37;
inline constexpr uint32_t kIntMask = 0x5A3C96E1;

// File kinds as stored in TControlFile and passed to SaveControlFile.
inline constexpr uint8_t kOwnKind = 0;
inline constexpr uint8_t kEncipheredKind = 1;
inline constexpr uint8_t kTextKind = 2;

// Number of slots of ControlFileTable (numbered 1 to kTableSlots).
inline constexpr int32_t kTableSlots = 32;

// ---- ControlFileError values ----
inline constexpr int32_t kErrorNone = 0;
inline constexpr int32_t kErrorCannotRead = -1;    // missing file or shorter than 32 bytes
inline constexpr int32_t kErrorTableFull = -6;     // all slots in use
inline constexpr int32_t kErrorDamaged = -7;       // enciphered body does not match its records, unknown kind, bad r
inline constexpr int32_t kErrorIncludeCycle = -8;  // a file includes itself, directly or through others
inline constexpr int32_t kErrorTooDeep = -9;       // sections nested deeper than kMaxSectionDepth
inline constexpr int32_t kErrorTooLarge = -10;     // beyond kMaxFileBytes, kMaxEntries, kMaxKeyBytes or kMaxMergedKeys
// ... and what a save returns when it wrote nothing (SaveResult):
inline constexpr int32_t kErrorNotSaved = -11;     // an empty slot, or a kind other than 0, 1 and 2
inline constexpr int32_t kErrorNoTextForm = -12;   // an item the text form cannot hold
inline constexpr int32_t kErrorTooLong = -13;      // a text over 65535 bytes: the enciphered form cannot hold it
inline constexpr int32_t kErrorCannotWrite = -14;  // the file system refused a file (the others may be written)

// ---- Limits for hostile input (each file on its own) ----
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;
inline constexpr int kMaxSectionDepth = 64;
inline constexpr int64_t kMaxEntries = int64_t{1} << 18;  // items plus array elements
inline constexpr int64_t kMaxKeyBytes = int64_t{64} << 20;
inline constexpr int64_t kMaxMergedKeys = int64_t{1} << 22;

// S0 plus the sum of i * byte(i) over the name, i from 1: the masking seed of a value.
[[nodiscard]] uint32_t NameHash(std::string_view name);

// ---- Items ----

// A value or section: something with a name and a key path.
class TNamedValue : public TObject {
 public:
  TNamedValue(Type type, std::string name) : TObject(type), name_(std::move(name)) {}
  static constexpr bool IsType(Type type) { return type >= Type::kInt && type <= Type::kSection; }
  // The name exactly as written in the file.
  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// A 32-bit signed integer.
class TIntValue : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kInt; }
  TIntValue(std::string name, int32_t value);
  [[nodiscard]] int32_t Value() const;
  void SetValue(int32_t value);

 private:
  uint32_t masked_ = 0;
};

// ON or OFF.
class TBoolValue : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kBool; }
  TBoolValue(std::string name, bool value);
  [[nodiscard]] bool Value() const;
  void SetValue(bool value);

 private:
  uint8_t masked_ = 0;
};

// A double.
class TRealValue : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kReal; }
  TRealValue(std::string name, double value);
  [[nodiscard]] double Value() const;
  void SetValue(double value);

 private:
  std::array<uint8_t, 8> masked_{};
};

// A byte string.
class TStringValue : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kString; }
  TStringValue(std::string name, std::string_view value);
  [[nodiscard]] std::string Value() const;
  void SetValue(std::string_view value);

 private:
  std::string masked_;
};

// A list of strings.
class TArrayValue : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kArray; }
  explicit TArrayValue(std::string name) : TNamedValue(Type::kArray, std::move(name)) {}
  [[nodiscard]] int32_t Count() const { return count_; }
  // Keeps the first n elements; new elements are empty strings (negative n counts as 0).
  void SetCount(int32_t n);
  // Element index, or "" outside 0 to Count() - 1.
  [[nodiscard]] std::string Element(int32_t index) const;
  // Sets element index; ignored outside 0 to Count() - 1.
  void SetElement(int32_t index, std::string_view value);
  // All elements, in order.
  [[nodiscard]] StringArr Elements() const;

 private:
  std::vector<std::string> masked_;
  int32_t count_ = 0;
};

// A named group of items, in file order; owns its items. An empty slot
// (nullptr) is allowed and skipped by the writers.
class TSection : public TNamedValue {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kSection; }
  explicit TSection(std::string name);
  ~TSection() override;
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Item index, or nullptr for an empty slot or an index out of range.
  [[nodiscard]] TObject* Item(int32_t index) const;
  // Appends an item (may be nullptr).
  void Append(std::unique_ptr<TObject> item);
  // The enclosing section; nullptr for a root section.
  [[nodiscard]] TSection* Parent() const { return parent_; }
  void SetParent(TSection* parent) { parent_ = parent; }

 private:
  std::vector<std::unique_ptr<TObject>> items_;
  TSection* parent_ = nullptr;
};

// An empty line or a comment line.
class TCommentLine : public TObject {
 public:
  TCommentLine() : TObject(Type::kComment) {}
  static constexpr bool IsType(Type type) { return type == Type::kComment; }
  // 1 for an empty line, 0 for a comment (any other value counts as empty).
  [[nodiscard]] uint8_t Blank() const { return blank_; }
  void SetBlank(uint8_t blank) { blank_ = blank; }
  // The whole trimmed line, comment character included; empty for a blank line.
  [[nodiscard]] const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  uint8_t blank_ = 0;
  std::string text_;
};

class TControlFile;

// "$Include name": loads the named file at once and holds one reference to it.
class TIncludeCommand : public TObject {
 public:
  static constexpr bool IsType(Type type) { return type == Type::kInclude; }
  explicit TIncludeCommand(std::string fileName);
  ~TIncludeCommand() override;
  TIncludeCommand(const TIncludeCommand&) = delete;
  TIncludeCommand& operator=(const TIncludeCommand&) = delete;
  // The name as written after the directive.
  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The included file, or nullptr when it could not be loaded.
  [[nodiscard]] TControlFile* File() const { return file_; }
  [[nodiscard]] int32_t Slot() const { return slot_; }

 private:
  std::string fileName_;
  TControlFile* file_ = nullptr;
  int32_t slot_ = 0;
};

// ---- The control file ----

// One loaded file: its kind, path, root section and the key paths of its items.
class TControlFile : public TObject {
 public:
  TControlFile(uint8_t kind, std::string path);
  ~TControlFile() override;
  TControlFile(const TControlFile&) = delete;
  TControlFile& operator=(const TControlFile&) = delete;

  // kEncipheredKind or kTextKind.
  [[nodiscard]] uint8_t Kind() const { return kind_; }
  // The fully expanded path.
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] int32_t RefCount() const { return refCount_; }
  void SetRefCount(int32_t count) { refCount_ = count; }
  // The root section, named "\".
  [[nodiscard]] TSection& Root() { return *root_; }
  [[nodiscard]] const TSection& Root() const { return *root_; }

  // Upper-cases the key path, appends it to the key pages and points the hash at item.
  void RegisterKey(std::string_view keyPath, TObject* item);
  // Enters every key of the included file's own key list into this file's
  // hash; returns how many (0 when merging again would change nothing).
  int64_t MergeKeys(TControlFile& included);
  // The item of a key path (any case), or nullptr; Keys().Status() tells which.
  [[nodiscard]] TObject* Lookup(std::string_view keyPath);

  // Number of keys registered by this file (merged ones excluded).
  [[nodiscard]] int32_t KeyCount() const { return keyCount_; }
  // Key number n (0-based) as stored; "" outside the range.
  [[nodiscard]] const std::string& Key(int32_t n) const;
  [[nodiscard]] TStrHash& Keys() { return keys_; }

 private:
  uint8_t kind_;
  std::string path_;
  int32_t refCount_ = 0;
  std::unique_ptr<TSection> root_;
  TStrHash keys_;
  int32_t keyCount_ = 0;
  std::deque<std::string> keyTexts_;  // appending moves no key: the hash points into them
  // Per key prefix (a file name): how often an entry of that prefix got another item.
  std::unordered_map<std::string, uint64_t> prefixChanges_;
  // Files merged in, with their prefix's change count right after their last merge.
  std::unordered_map<const TControlFile*, uint64_t> merged_;
};

// ---- The table of loaded files and the global error ----

// The last error of the library (see the kError values); callers set 0 before a load.
[[nodiscard]] int32_t ControlFileError();
void SetControlFileError(int32_t error);

// The file in a slot (1 to 32), or nullptr for an empty slot or a number out of range.
[[nodiscard]] TControlFile* ControlFileTable(int32_t slot);

// ---- Reading ----

// The slot of the file, shared when already loaded; 0 when it cannot be read
// (or its load failed), -1 when the table is full. See ControlFileError.
[[nodiscard]] int32_t LoadControlFile(std::string_view fileName);
// LoadControlFile as a read result: the slot, or where and why the load
// failed (the file, the line of a text or byte of an enciphered file, and the
// reason behind the error code).
[[nodiscard]] core::ReadResult<int32_t> OpenControlFile(std::string_view fileName);
// Reads a text file into a fresh slot (reference count left at 0).
[[nodiscard]] int32_t ReadTextControlFile(std::string_view fileName);
// Reads an enciphered file into a fresh slot (reference count left at 0).
[[nodiscard]] int32_t ReadEncipheredControlFile(std::string_view fileName);

// The integer syntax of a value token: decimal, or $ x X 0x 0X with hex digits.
[[nodiscard]] std::optional<int32_t> ParseControlInteger(std::string_view token);
// The real syntax of a value token (tried after the integer syntax).
[[nodiscard]] std::optional<double> ParseControlReal(std::string_view token);
// The elements an array line gives for text following its "(" (one line; no ")" ends it there too).
[[nodiscard]] StringArr ParseArrayElements(std::string_view text);

// ---- Writing, saving and releasing ----

// What a save did: kErrorNone when it wrote every file; otherwise the error
// and what stopped it (the file, and the item to blame where there is one).
// On any error but kErrorCannotWrite nothing was written. Each file is
// replaced whole (a temporary beside it, renamed over it): one the file
// system refuses (a full disk, a read-only folder) stays as it was.
struct [[nodiscard]] SaveResult {
  int32_t error = kErrorNone;
  std::string problem;
  explicit operator bool() const { return error == kErrorNone; }
};

// Writes the file (kOwnKind: its own kind) to its path, and every included
// file in its own kind; each file once, and none when one of them cannot hold
// its items. Empty slots and other kinds write nothing (kErrorNotSaved).
SaveResult SaveControlFile(int32_t slot, uint8_t kind);
// Drops one reference; at zero the file is destroyed and the slot emptied.
void ReleaseControlFile(int32_t slot);

// The text form to targetPath (empty: the file's own path); included files are saved too.
SaveResult WriteTextControlFile(TControlFile& file, std::string_view targetPath = {});
// The enciphered form, with a fresh random header, to targetPath (empty: own
// path); included files are saved too.
SaveResult WriteEncipheredControlFile(TControlFile& file, std::string_view targetPath = {});

// The text form of a root section's items (included files are not saved);
// nothing when the text form cannot hold one of them (FindTextFormGap says which).
[[nodiscard]] std::optional<std::string> FormatTextControlFile(const TSection& root);
// The enciphered form with the given header (included files are not saved);
// nothing when a text exceeds 65535 bytes.
[[nodiscard]] std::optional<std::vector<uint8_t>> FormatEncipheredControlFile(const TSection& root, uint32_t r,
                                                                              const std::array<int32_t, 6>& n);
// A real as the text writer prints it: 5 decimals, up to four trailing zeros removed.
[[nodiscard]] std::string FormatReal(double value);

// ---- Comparing ----

// True when a and b hold the same items in the same order (names, kinds and
// values; includes by file name; comments by blankness and text; reals equal
// as numbers, NaN to NaN). *difference, when given, says where they part.
[[nodiscard]] bool SameItems(const TSection& a, const TSection& b, std::string* difference = nullptr);

// An item that a stored form cannot hold, and where it is.
struct FormGap {
  std::string section;  // the path of its section: "\" for the root, "\Sound\Deep" below it (names as written)
  std::string item;     // key "Name" for a named item, item N (from 1) for a comment or an include
  std::string reason;
  // section \Sound, key "(": an array whose name holds "(" reads back as another array
  [[nodiscard]] std::string Describe() const;
};

// The first item, in file order, that the text form cannot hold exactly, or
// nothing when the text writer's output reads back to the same items. It
// cannot hold: CR or Ctrl-Z in any text; a comment that is empty or does not
// begin with '#', '%' or ';' or ends in a blank; a value (not an array) named
// $Section or $Include; a section or include name, or a string, that begins
// with '(' once trimmed; a string that reads as ON, OFF or a number; a NaN
// real; an array whose name holds '(' or whose element holds ')'; an item of
// a class the library does not know.
[[nodiscard]] std::optional<FormGap> FindTextFormGap(const TSection& section);
// True when FindTextFormGap finds nothing.
[[nodiscard]] bool TextFormHolds(const TSection& section);

// The whole library back to its start state: every slot emptied (files
// destroyed), error 0, no warnings file, the masking generator at its start.
// The game does not link this library; its users (zorvex-ctl, the tests)
// reset it here.
void ResetControlFiles();

}  // namespace controlfiles
