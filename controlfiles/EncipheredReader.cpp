// SPDX-License-Identifier: GPL-3.0-or-later
// The enciphered form: the deciphered body's records to items.
#include <cstring>

#include "basics/Bytes.h"
#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"
#include "controlfiles/crypto.h"

namespace controlfiles {

using namespace detail;
using basics::LoadLe32;

namespace {

// Bounded little-endian reads over the deciphered body; a short read fails and stays failed.
class ByteReader {
 public:
  // Holds a borrowed pointer into the deciphered buffer, which must outlive the reader; pos_
  // starts at 0 and only grows.
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  [[nodiscard]] size_t Remaining() const { return size_ - pos_; }
  [[nodiscard]] size_t Position() const { return pos_; }
  bool Bytes(void* out, size_t n) {
    // The bound is checked before copying, so a failed read copies nothing and leaves the position
    // where it was.
    if (n > Remaining()) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool I32(int32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = static_cast<int32_t>(LoadLe32(b));
    return true;
  }
  bool Real(double& v) {
    uint8_t b[8];
    if (!Bytes(b, 8)) return false;
    uint64_t bits = 0;
    // Builds the 64-bit pattern from b[7] down to b[0], so b[0] ends up least significant whatever
    // the host's byte order; the bits are then taken as a double.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    std::memcpy(&v, &bits, 8);
    return true;
  }
  bool String(std::string& s) {
    uint16_t length = 0;
    // The length must fit in what is left, so assign never reads past the body; the 16-bit field
    // is why longer texts cannot be saved in this form.
    if (!U16(length) || length > Remaining()) return false;
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// State shared by every record of one file: the key buffer is reused for each item, and the budget
// and the first failure cover the whole file, nested sections included.
struct BodyReader {
  BodyReader(TControlFile* f, const uint8_t* data, size_t size) : file(f), in(data, size) {}
  TControlFile* file;
  ByteReader in;
  std::string key;  // the key path being registered
  LoadBudget budget;
  int32_t failure = kErrorNone;
  // Only the first error is kept. When ReadArrayRecord fails with kErrorTooLarge, the later
  // b.Fail(kErrorDamaged) in ReadRecord leaves it as it is.
  bool Fail(int32_t error) {
    if (failure == kErrorNone) failure = error;
    return false;
  }
};

bool ReadSectionBody(TSection& section, const std::string& prefix, BodyReader& b, int depth);

bool ReadArrayRecord(std::unique_ptr<TObject>& item, const std::string& name, BodyReader& b) {
  int32_t count = 0;
  // Every element takes at least its 2-byte length, so a larger count cannot be true.
  if (!b.in.I32(count) || count < 0 || static_cast<size_t>(count) > b.in.Remaining() / 2) return b.Fail(kErrorDamaged);
  // The budget is taken before SetCount allocates the elements.
  if (!b.budget.TakeEntries(count)) return b.Fail(kErrorTooLarge);
  auto array = std::make_unique<TArrayValue>(name);
  array->SetCount(count);
  std::string element;
  for (int32_t i = 0; i < count; ++i) {
    if (!b.in.String(element)) return b.Fail(kErrorDamaged);
    array->SetElement(i, element);
  }
  item = std::move(array);
  return true;
}

// Kinds 1 to 4 are int, bool, real and string, and anything else that reaches here (5) is an
// array. Short reads return false without a failure code, and the caller supplies kErrorDamaged.
bool ReadValueRecord(uint8_t kind, std::unique_ptr<TObject>& item, BodyReader& b) {
  std::string name;
  if (!b.in.String(name)) return false;
  switch (kind) {
    case 1: {
      int32_t v = 0;
      if (!b.in.I32(v)) return false;
      item = std::make_unique<TIntValue>(name, v);
      return true;
    }
    case 2: {
      uint8_t v = 0;
      if (!b.in.U8(v)) return false;
      // Any nonzero byte reads as ON.
      item = std::make_unique<TBoolValue>(name, v != 0);
      return true;
    }
    case 3: {
      double v = 0;
      if (!b.in.Real(v)) return false;
      item = std::make_unique<TRealValue>(name, v);
      return true;
    }
    case 4: {
      std::string v;
      if (!b.in.String(v)) return false;
      item = std::make_unique<TStringValue>(name, v);
      return true;
    }
    default: return ReadArrayRecord(item, name, b);
  }
}

bool ReadSectionRecord(std::unique_ptr<TObject>& item, TSection& parent, const std::string& prefix, BodyReader& b,
                       int depth) {
  std::string name;
  if (!b.in.String(name)) return b.Fail(kErrorDamaged);
  // The root body runs at depth 0, so a section record found at depth 64 or deeper is refused.
  if (depth >= kMaxSectionDepth) return b.Fail(kErrorTooDeep);
  auto section = std::make_unique<TSection>(name);
  // If the body fails, the section and the items it read so far are freed here, and the parent is
  // never set.
  if (!ReadSectionBody(*section, prefix + "\\" + name, b, depth + 1)) return false;
  section->SetParent(&parent);
  item = std::move(section);
  return true;
}

// One record into item; false when the load must stop.
bool ReadRecord(std::unique_ptr<TObject>& item, TSection& section, const std::string& prefix, BodyReader& b,
                int depth) {
  uint16_t length = 0;
  uint8_t kind = 0;
  uint8_t reserved = 0;
  if (!b.in.U16(length) || !b.in.U8(kind) || !b.in.U8(reserved)) return b.Fail(kErrorDamaged);
  switch (kind) {
    case 0: {
      uint8_t blank = 0;
      std::string text;
      // A nonzero blank byte means no text follows.
      if (!b.in.U8(blank) || (blank == 0 && !b.in.String(text))) return b.Fail(kErrorDamaged);
      item = CommentItem(blank, std::move(text));
      return true;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return ReadValueRecord(kind, item, b) || b.Fail(kErrorDamaged);
    case 6: return ReadSectionRecord(item, section, prefix, b, depth);
    case 7: {
      std::string fileName;
      if (!b.in.String(fileName)) return b.Fail(kErrorDamaged);
      item = std::make_unique<TIncludeCommand>(fileName);
      // Building the command loads the included file at once. If that load found a cycle, this
      // load fails as well.
      return !g_files.abortLoads || b.Fail(kErrorIncludeCycle);
    }
    default:
      // Reading on after the header would take the record's payload for the next record.
      return b.Fail(kErrorDamaged);
  }
}

// With 40 bytes left, at most 10 records fit, since each takes its 4-byte header.
bool ReadSectionBody(TSection& section, const std::string& prefix, BodyReader& b, int depth) {
  int32_t count = 0;
  // Every record takes at least its 4-byte header.
  if (!b.in.I32(count) || count < 0 || static_cast<size_t>(count) > b.in.Remaining() / 4) return b.Fail(kErrorDamaged);
  if (!b.budget.TakeEntries(count)) return b.Fail(kErrorTooLarge);
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TObject> item;
    if (!ReadRecord(item, section, prefix, b, depth)) return false;
    TObject* raw = item.get();
    // The item is appended before its key is registered, so on a failure it is still owned by the
    // section and goes away with the slot.
    section.Append(std::move(item));
    if (auto* named = ItemCast<TNamedValue>(raw)) {
      if (!RegisterNamed(*b.file, b.budget, prefix, *named, b.key)) return b.Fail(kErrorTooLarge);
    } else if (auto* include = ItemCast<TIncludeCommand>(raw); include && include->File()) {
      // MergeKeys returns 0 when merging again would change nothing, so repeated includes of an
      // unchanged file cost nothing against the budget.
      if (!b.budget.TakeMerged(b.file->MergeKeys(*include->File()))) return b.Fail(kErrorTooLarge);
    }
  }
  return true;
}

}  // namespace

namespace detail {

std::string Passphrase(uint32_t r, const std::array<int32_t, 6>& n) {
  // The decimal forms of two neighbouring numbers are joined, wrapping from 5 to 0: r = 5 with
  // n[5] = 12 and n[0] = -3 gives "12-3". The caller has already checked that r is 0 to 5.
  return std::to_string(n[r]) + std::to_string(n[(r + 1) % 6]);
}

int32_t ReadEncipheredData(std::string_view fileName, const std::string& path, std::vector<uint8_t> data) {
  // The slot is claimed first, so every later failure goes through DiscardSlot and leaves no slot
  // behind. The header bytes 4 to 31 are read without a size check, so data must hold at least
  // kHeaderBytes bytes.
  int32_t slot = ClaimSlot(kEncipheredKind, path);
  if (slot < 0) return slot;
  uint32_t r = LoadLe32(&data[4]);
  if (r > 5) {
    NoteProblem(core::ReadError::AtByte(path, 4, "cipher number " + std::to_string(r) + ", not 0 to 5"));
    return DiscardSlot(slot, kErrorDamaged);
  }
  std::array<int32_t, 6> n{};
  for (size_t i = 0; i < 6; ++i) n[i] = static_cast<int32_t>(LoadLe32(&data[8 + 4 * i]));
  KeyMatrix inverse = InvertKeyMatrix(MakeKeyMatrix(Passphrase(r, n)));
  // The body is deciphered in place, after the 32-byte header.
  DecipherWords(data.data() + kHeaderBytes, data.size() - kHeaderBytes, inverse);

  BodyReader b(ControlFileTable(slot), data.data() + kHeaderBytes, data.size() - kHeaderBytes);
  // Unlike the text reader, no key is registered for the root section itself.
  std::string prefix = PlainName(fileName) + ":";
  if (!ReadSectionBody(b.file->Root(), prefix, b, 0)) {
    // The body position plus the header size gives the byte offset within the file.
    NoteProblem(core::ReadError::AtByte(path, kHeaderBytes + b.in.Position(), Reason(b.failure)));
    return DiscardSlot(slot, b.failure);
  }
  // The flag is cleared only on success, so while the body is still being read, an include of this
  // file counts as a cycle.
  SlotAt(slot)->loading = false;
  return slot;
}

}  // namespace detail
}  // namespace controlfiles
