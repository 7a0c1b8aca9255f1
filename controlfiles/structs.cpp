// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/structs.h"

#include <functional>

namespace controlfiles {
namespace {
constexpr int32_t kDefaultBuckets = 256;
constexpr int32_t kCellGrowth = 8;

// Hashes the whole text, unlike the byte sum of Hash, so anagrams that share a bucket still get
// different index keys there.
uint64_t TextHash(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

TStrHash::TStrHash() : TStrHash(kDefaultBuckets) {}

// The buckets take their memory at the first Add, and each bucket at its
// first entry: most tables of a small file stay nearly empty.
TStrHash::TStrHash(int32_t bucketCount) : bucketCount_(bucketCount < 1 ? 1 : bucketCount) {}

TStrHash::~TStrHash() {
  cells_.clear();
  cellOf_.clear();
  count_ = 0;
}

// The byte sum modulo the bucket count, e.g. "ab" sums 97 + 98 = 195 and lands in bucket 195 of
// 256, as does "ba".
int32_t TStrHash::Hash(std::string_view key) const {
  uint32_t sum = 0;
  for (char c : key) sum += static_cast<uint8_t>(c);
  return static_cast<int32_t>(sum % static_cast<uint32_t>(bucketCount_));
}

// Without an index this is a scan in insertion order, so the first equal key wins. With one, every
// entry whose text hash matches is compared, and the smallest matching index is kept so the result
// is the same as the scan's, since the multimap's order within equal_range is unspecified.
int32_t TStrHash::Search(const TCell& cell, std::string_view key) {
  if (!cell.index) {
    for (int32_t i = 0; i < cell.count; ++i)
      if (*cell.entries[static_cast<size_t>(i)].key == key) return i;
    return -1;
  }
  int32_t first = -1;
  auto [from, to] = cell.index->equal_range(TextHash(key));
  for (auto it = from; it != to; ++it)
    if ((first < 0 || it->second < first) && *cell.entries[static_cast<size_t>(it->second)].key == key)
      first = it->second;
  return first;
}

// cellOf_ stays empty until the first Add, so a Find on a fresh table returns here. A stored 0
// means no cell, hence the minus one.
const TCell* TStrHash::CellOf(int32_t bucket) const {
  if (cellOf_.empty()) return nullptr;
  const int32_t cell = cellOf_[static_cast<size_t>(bucket)];
  return cell > 0 ? &cells_[static_cast<size_t>(cell - 1)] : nullptr;
}

void TStrHash::Add(const std::string* key, void* data) {
  if (cellOf_.empty()) cellOf_.resize(static_cast<size_t>(bucketCount_));
  // A reference into cellOf_, which emplace_back on cells_ does not move. The cell reference is
  // taken only after that emplace_back.
  int32_t& at = cellOf_[static_cast<size_t>(Hash(*key))];
  if (at == 0) {
    cells_.emplace_back();
    at = static_cast<int32_t>(cells_.size());
  }
  TCell& cell = cells_[static_cast<size_t>(at - 1)];
  status_ = kFound;
  changedData_ = false;
  // A duplicate key adds nothing: count_ and the index stay as they were, and only the data
  // pointer changes.
  if (int32_t found = Search(cell, *key); found >= 0) {
    void*& old = cell.entries[static_cast<size_t>(found)].data;  // the entry keeps its old key reference
    changedData_ = old != data;
    old = data;
    return;
  }
  // capacity starts at 1, so the first entry needs no growth. The second raises it to 9, the tenth
  // to 17, and entries is resized to match.
  if (cell.count == cell.capacity) cell.capacity += kCellGrowth;
  if (cell.entries.size() < static_cast<size_t>(cell.capacity)) cell.entries.resize(static_cast<size_t>(cell.capacity));
  cell.entries[static_cast<size_t>(cell.count)] = {key, data};
  ++cell.count;
  ++count_;
  if (cell.index) {
    cell.index->emplace(TextHash(*key), cell.count - 1);
  } else if (cell.count > kIndexedBucket) {
    cell.index = std::make_unique<std::unordered_multimap<uint64_t, int32_t>>();
    for (int32_t i = 0; i < cell.count; ++i)
      cell.index->emplace(TextHash(*cell.entries[static_cast<size_t>(i)].key), i);
  }
}

// A stored nullptr also comes back as nullptr; only Status tells it apart from a missing key.
void* TStrHash::Find(std::string_view key) {
  const TCell* cell = CellOf(Hash(key));
  const int32_t at = cell ? Search(*cell, key) : -1;
  status_ = at >= 0 ? kFound : kNotFound;
  return at >= 0 ? cell->entries[static_cast<size_t>(at)].data : nullptr;
}

// Out-of-range buckets give 0 instead of indexing cellOf_.
int32_t TStrHash::BucketSize(int32_t bucket) const {
  if (bucket < 0 || bucket >= bucketCount_) return 0;
  const TCell* cell = CellOf(bucket);
  return cell ? cell->count : 0;
}

}  // namespace controlfiles
