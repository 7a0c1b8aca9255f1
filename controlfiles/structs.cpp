#include "controlfiles/structs.h"

namespace controlfiles {
namespace {
constexpr int32_t kDefaultBuckets = 256;
constexpr int32_t kCellGrowth = 8;
}  // namespace

TStrHash::TStrHash() : TStrHash(kDefaultBuckets) {}

TStrHash::TStrHash(int32_t bucketCount) : bucketCount_(bucketCount < 1 ? 1 : bucketCount) {
  buckets_.resize(static_cast<size_t>(bucketCount_));
  for (TCell& cell : buckets_) {
    cell.entries.resize(1);
    cell.capacity = 1;
  }
}

TStrHash::~TStrHash() {
  buckets_.clear();
  count_ = 0;
}

int32_t TStrHash::Hash(std::string_view key) const {
  uint32_t sum = 0;
  for (char c : key) sum += static_cast<uint8_t>(c);
  return static_cast<int32_t>(sum % static_cast<uint32_t>(bucketCount_));
}

void TStrHash::Add(const std::string* key, void* data) {
  TCell& cell = buckets_[static_cast<size_t>(Hash(*key))];
  for (int32_t i = 0; i < cell.count; ++i) {
    TCell::Entry& entry = cell.entries[static_cast<size_t>(i)];
    if (*entry.key == *key) {
      entry.data = data;  // the entry keeps its old key reference
      status_ = kFound;
      return;
    }
  }
  if (cell.count == cell.capacity) {
    cell.capacity += kCellGrowth;
    cell.entries.resize(static_cast<size_t>(cell.capacity));
  }
  cell.entries[static_cast<size_t>(cell.count)] = {key, data};
  ++cell.count;
  ++count_;
  status_ = kFound;
}

void* TStrHash::Find(std::string_view key) {
  const TCell& cell = buckets_[static_cast<size_t>(Hash(key))];
  for (int32_t i = 0; i < cell.count; ++i) {
    const TCell::Entry& entry = cell.entries[static_cast<size_t>(i)];
    if (*entry.key == key) {
      status_ = kFound;
      return entry.data;
    }
  }
  status_ = kNotFound;
  return nullptr;
}

int32_t TStrHash::BucketSize(int32_t bucket) const {
  if (bucket < 0 || bucket >= bucketCount_) return 0;
  return buckets_[static_cast<size_t>(bucket)].count;
}

}  // namespace controlfiles
