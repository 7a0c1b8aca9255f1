// SPDX-License-Identifier: GPL-3.0-or-later
// The items and the control file: masked values, sections, includes, keys.
#include <cstring>

#include "basics/Ascii.h"
#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"
#include "controlfiles/crypto.h"

namespace controlfiles {

using namespace detail;
using basics::UpperAscii;

namespace detail {

// The blank flag is stored exactly as given; the writers test it only for being nonzero.
std::unique_ptr<TObject> CommentItem(uint8_t blank, std::string text) {
  auto comment = std::make_unique<TCommentLine>();
  comment->SetBlank(blank);
  comment->SetText(std::move(text));
  return comment;
}

}  // namespace detail

// The sum wraps modulo 2^32 and depends on case: "AB" gives kNameHashStart + 1*65 + 2*66 =
// kNameHashStart + 197.
uint32_t NameHash(std::string_view name) {
  uint32_t hash = kNameHashStart;
  for (size_t i = 0; i < name.size(); ++i) hash += static_cast<uint32_t>(i + 1) * static_cast<uint8_t>(name[i]);
  return hash;
}

TIntValue::TIntValue(std::string name, int32_t value) : TNamedValue(Type::kInt, std::move(name)) { SetValue(value); }
// XOR undoes itself, so Value applies the same kIntMask ^ NameHash that SetValue applied. The
// stored bits decode correctly only under the name they were set with.
int32_t TIntValue::Value() const { return static_cast<int32_t>(masked_ ^ kIntMask ^ NameHash(Name())); }
void TIntValue::SetValue(int32_t value) { masked_ = static_cast<uint32_t>(value) ^ kIntMask ^ NameHash(Name()); }

TBoolValue::TBoolValue(std::string name, bool value) : TNamedValue(Type::kBool, std::move(name)) { SetValue(value); }
// Only the hash's lowest bit masks a bool, so masked_ is always 0 or 1.
bool TBoolValue::Value() const { return (masked_ ^ (NameHash(Name()) & 1u)) != 0; }
void TBoolValue::SetValue(bool value) { masked_ = static_cast<uint8_t>((value ? 1u : 0u) ^ (NameHash(Name()) & 1u)); }

TRealValue::TRealValue(std::string name, double value) : TNamedValue(Type::kReal, std::move(name)) { SetValue(value); }
double TRealValue::Value() const {
  std::array<uint8_t, 8> plain = masked_;
  // The one MaskBytes call with the name's hash both masks and unmasks, as SetValue and Value use
  // it.
  MaskBytes(plain.data(), plain.size(), NameHash(Name()));
  double value = 0;
  std::memcpy(&value, plain.data(), plain.size());
  return value;
}
void TRealValue::SetValue(double value) {
  std::memcpy(masked_.data(), &value, masked_.size());
  MaskBytes(masked_.data(), masked_.size(), NameHash(Name()));
}

TStringValue::TStringValue(std::string name, std::string_view value) : TNamedValue(Type::kString, std::move(name)) {
  SetValue(value);
}
std::string TStringValue::Value() const {
  std::string plain = masked_;
  MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), NameHash(Name()));
  return plain;
}
void TStringValue::SetValue(std::string_view value) {
  masked_.assign(value);
  MaskBytes(reinterpret_cast<uint8_t*>(masked_.data()), masked_.size(), NameHash(Name()));
}

void TArrayValue::SetCount(int32_t n) {
  // A negative count gives 0. Growing adds empty strings, and shrinking drops elements from the
  // end.
  count_ = n < 0 ? 0 : n;
  masked_.resize(static_cast<size_t>(count_));  // an empty string masks to itself
}
std::string TArrayValue::Element(int32_t index) const {
  // An index out of range reads as an empty string, and SetElement ignores it.
  if (index < 0 || index >= count_) return {};
  std::string plain = masked_[static_cast<size_t>(index)];
  MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), NameHash(Name()));
  return plain;
}
void TArrayValue::SetElement(int32_t index, std::string_view value) {
  if (index < 0 || index >= count_) return;
  std::string& slot = masked_[static_cast<size_t>(index)];
  slot.assign(value);
  MaskBytes(reinterpret_cast<uint8_t*>(slot.data()), slot.size(), NameHash(Name()));
}
StringArr TArrayValue::Elements() const {
  StringArr elements;
  elements.reserve(static_cast<size_t>(count_));
  const uint32_t seed = NameHash(Name());  // once for all elements
  for (const std::string& masked : masked_) {
    std::string& plain = elements.emplace_back(masked);
    MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), seed);
  }
  return elements;
}

// Each section reserves room for one item.
TSection::TSection(std::string name) : TNamedValue(Type::kSection, std::move(name)) { items_.reserve(1); }
TSection::~TSection() {
  for (auto& item : items_) item.reset();  // in item order: includes give their files back in order
}
TObject* TSection::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}
void TSection::Append(std::unique_ptr<TObject> item) { items_.push_back(std::move(item)); }

TIncludeCommand::TIncludeCommand(std::string fileName) : TObject(Type::kInclude), fileName_(std::move(fileName)) {
  // Only a slot of 1 or more is kept. Otherwise file_ stays null, and the destructor and the
  // reader's key merge both leave this include alone.
  int32_t slot = LoadControlFile(fileName_);
  if (slot >= 1) {
    file_ = ControlFileTable(slot);
    slot_ = slot;
  }
}
TIncludeCommand::~TIncludeCommand() {
  // Only give back what is still ours: the slot must still hold the same file.
  if (file_ && ControlFileTable(slot_) == file_) ReleaseControlFile(slot_);
}

// ---- The control file ----

TControlFile::TControlFile(uint8_t kind, std::string path)
    : kind_(kind), path_(std::move(path)), root_(std::make_unique<TSection>("\\")), keys_(256) {}

TControlFile::~TControlFile() {
  keyTexts_.clear();
  root_.reset();
}

// Keys are stored in upper case, so lookups ignore ASCII case: "Game:\\Speed" is stored as
// "GAME:\\SPEED". A key that changes an entry raises the change counter of its prefix "GAME".
void TControlFile::RegisterKey(std::string_view keyPath, TObject* item) {
  std::string& key = keyTexts_.emplace_back(keyPath);
  for (char& c : key) c = UpperAscii(c);
  ++keyCount_;
  keys_.Add(&key, item);
  if (keys_.LastAddChangedData()) ++prefixChanges_[key.substr(0, key.find(':'))];
}

// Returns how many keys were merged, or 0 when the file has none or nothing changed since its last
// merge. merged_ remembers, for each included file, its prefix's change count after that merge.
int64_t TControlFile::MergeKeys(TControlFile& included) {
  if (included.keyCount_ == 0) return 0;
  // Every key of a file starts with its file name and ':'. Merging the same
  // file again changes nothing unless an entry of that name has since been
  // given another item (by this file's own keys or another file's merge).
  const std::string& first = included.Key(0);
  uint64_t& changes = prefixChanges_[first.substr(0, first.find(':'))];
  auto done = merged_.find(&included);
  if (done != merged_.end() && done->second == changes) return 0;
  for (int32_t n = 0; n < included.keyCount_; ++n) {
    const std::string& key = included.Key(n);
    // Each key is mapped to the item the included file holds for it, replacing any entry with the
    // same text.
    keys_.Add(&key, included.keys_.Find(key));
    if (keys_.LastAddChangedData()) ++changes;
  }
  merged_[&included] = changes;
  return included.keyCount_;
}

TObject* TControlFile::Lookup(std::string_view keyPath) {
  // The path is upper-cased like the stored keys, so "game:\\speed" finds "GAME:\\SPEED".
  return static_cast<TObject*>(keys_.Find(UpperAscii(keyPath)));
}

// Out of range, a reference to one static empty string is returned, so callers never get a
// dangling reference.
const std::string& TControlFile::Key(int32_t n) const {
  static const std::string kNone;
  if (n < 0 || n >= keyCount_) return kNone;
  return keyTexts_[static_cast<size_t>(n)];
}

}  // namespace controlfiles
