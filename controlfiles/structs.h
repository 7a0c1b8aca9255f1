// SPDX-License-Identifier: GPL-3.0-or-later
// The common root of the control-file classes and the string hash TStrHash.
//
// Every control file keeps one TStrHash to find its named items by key path.
// The table does not copy its keys: an entry refers to a string the caller
// keeps alive (the control file's key pages), so a key changed by its owner
// after Add is no longer found under its old text. There is no removal and no
// iteration, and the table never rehashes.
//
// Keys with equal byte sums share a bucket, and a bucket keeps its entries in
// the order they were added. So that hostile keys (anagrams of one word)
// cannot make lookups quadratic, a bucket of more than kIndexedBucket entries
// is searched through an index of its keys' texts as they were when added:
// there, a key changed by its owner after Add is found under neither text
// (the control files never change their keys).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace controlfiles {

// The root object: the library's classes derive from it and are told apart by
// type. Each class also names its type in a tag, so that the readers and
// writers, which test every item they touch, need no run-time type lookup
// (ItemCast); dynamic_cast works as well.
class TObject {
 public:
  enum class Type : uint8_t { kOther, kInt, kBool, kReal, kString, kArray, kSection, kComment, kInclude };
  virtual ~TObject() = default;
  [[nodiscard]] Type ObjectType() const { return type_; }

 protected:
  TObject() = default;
  explicit TObject(Type type) : type_(type) {}

 private:
  Type type_ = Type::kOther;
};

// The object as a T when it is one (T::IsType says which tags are), else nullptr.
template <typename T>
[[nodiscard]] T* ItemCast(TObject* object) {
  return object && T::IsType(object->ObjectType()) ? static_cast<T*>(object) : nullptr;
}
template <typename T>
[[nodiscard]] const T* ItemCast(const TObject* object) {
  return object && T::IsType(object->ObjectType()) ? static_cast<const T*>(object) : nullptr;
}

// One bucket of TStrHash.
struct TCell {
  struct Entry {
    const std::string* key = nullptr;  // the caller's string, not owned
    void* data = nullptr;              // not owned
  };
  std::vector<Entry> entries;  // capacity entries once the first is added, count in use
  int32_t count = 0;
  int32_t capacity = 1;  // room for one entry is counted from the start
  // Large buckets only: a string hash of each key as added -> its entry index.
  std::unique_ptr<std::unordered_multimap<uint64_t, int32_t>> index;
};

// A string-keyed table of untyped references, hashed by the byte sum of the key.
class TStrHash : public TObject {
 public:
  // Result of the last Add or Find.
  static constexpr int32_t kFound = 0;
  static constexpr int32_t kNotFound = 2;
  // Buckets with more entries than this are searched through their index.
  static constexpr int32_t kIndexedBucket = 16;

  // A table of 256 buckets.
  TStrHash();
  // A table of bucketCount buckets (at least 1).
  explicit TStrHash(int32_t bucketCount);
  ~TStrHash() override;

  // Enters key -> data; an equal key already present keeps its entry and gets the new data.
  void Add(const std::string* key, void* data);
  // The data of key, or nullptr; sets Status.
  [[nodiscard]] void* Find(std::string_view key);

  // Entries in all buckets.
  [[nodiscard]] int32_t Count() const { return count_; }
  // Number of buckets, fixed at construction.
  [[nodiscard]] int32_t BucketCount() const { return bucketCount_; }
  // kFound or kNotFound for the last Add or Find.
  [[nodiscard]] int32_t Status() const { return status_; }
  // True when the last Add gave an existing entry other data than it had.
  [[nodiscard]] bool LastAddChangedData() const { return changedData_; }
  // The bucket a key falls into: its byte sum modulo the bucket count.
  [[nodiscard]] int32_t Hash(std::string_view key) const;
  // Entries in use in one bucket (for tests of the bucket layout).
  [[nodiscard]] int32_t BucketSize(int32_t bucket) const;

 private:
  // Index of the first entry of the cell whose key equals key, or -1.
  [[nodiscard]] static int32_t Search(const TCell& cell, std::string_view key);

  // The cell of a bucket, or nullptr while the bucket is empty.
  [[nodiscard]] const TCell* CellOf(int32_t bucket) const;

  int32_t count_ = 0;
  int32_t bucketCount_ = 0;
  // Bucket -> 1 + its cell's index in cells_, 0 for an empty bucket; sized at
  // the first Add. Only buckets in use have a cell: a small file's table is
  // mostly empty, and it is built and dropped with every load.
  std::vector<int32_t> cellOf_;
  std::vector<TCell> cells_;
  int32_t status_ = kFound;
  bool changedData_ = false;
};

}  // namespace controlfiles
