// SPDX-License-Identifier: GPL-3.0-or-later
// The table of loaded files, loading by name, saving and releasing.
#include "controlfiles/ControlFiles.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "basics/Ascii.h"
#include "basics/Bytes.h"
#include "controlfiles/ControlFilesInternal.h"
#include "controlfiles/MyServis.h"
#include "controlfiles/crypto.h"
#include "platform/Files.h"

namespace controlfiles {

using namespace detail;
using basics::EqualNoCase;
using basics::LoadLe32;

namespace {

// A file a save writes, in which kind, where.
struct PlannedFile {
  TControlFile* file;
  uint8_t kind;
  std::string path;
};

void PlanIncludes(const TSection& section, std::vector<PlannedFile>& plan);

// The file, then the files it includes in their own kinds and paths; each file once.
void Plan(TControlFile& file, uint8_t kind, std::string path, std::vector<PlannedFile>& plan) {
  for (const PlannedFile& p : plan)
    if (p.file == &file) return;
  plan.push_back({&file, kind, std::move(path)});
  PlanIncludes(file.Root(), plan);
}

void PlanIncludes(const TSection& section, std::vector<PlannedFile>& plan) {
  for (int32_t i = 0; i < section.Count(); ++i) {
    TObject* item = section.Item(i);
    if (auto* include = ItemCast<TIncludeCommand>(item); include && include->File())
      Plan(*include->File(), include->File()->Kind(), include->File()->Path(), plan);
    else if (auto* sub = ItemCast<TSection>(item))
      PlanIncludes(*sub, plan);
  }
}

}  // namespace

namespace detail {

ControlFilesState g_files;

void NoteProblem(core::ReadError problem) { g_files.problem = std::move(problem); }

// The words of a failure code, for the read error.
std::string Reason(int32_t error) {
  switch (error) {
    case kErrorCannotRead: return "missing or unreadable";
    case kErrorTableFull: return "all 32 slots are in use";
    case kErrorDamaged: return "a damaged record";
    case kErrorIncludeCycle: return "it includes itself, directly or through others";
    case kErrorTooDeep: return "sections nested deeper than " + std::to_string(kMaxSectionDepth);
    case kErrorTooLarge: return "beyond the reader's limits on bytes, entries, key bytes or merged keys";
    default: return "error " + std::to_string(error);
  }
}

// The given name without its folder.
std::string PlainName(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

TableSlot* SlotAt(int32_t slot) {
  if (slot < 1 || slot > kTableSlots) return nullptr;
  return &g_files.slots[static_cast<size_t>(slot - 1)];
}

// The first empty slot with a fresh file in it, or -1 (and error -6) when the table is full.
int32_t ClaimSlot(uint8_t kind, const std::string& path) {
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    TableSlot& s = *SlotAt(slot);
    if (s.file) continue;
    s.file = std::make_unique<TControlFile>(kind, path);
    s.loading = true;
    return slot;
  }
  g_files.error = kErrorTableFull;
  NoteProblem(core::ReadError::InFile(path, Reason(kErrorTableFull)));
  return -1;
}

// A failed load: empties the slot first, so that the includes released while
// the file is destroyed find a consistent table.
int32_t DiscardSlot(int32_t slot, int32_t error) {
  TableSlot& s = *SlotAt(slot);
  std::unique_ptr<TControlFile> file = std::move(s.file);
  s.loading = false;
  file.reset();
  g_files.error = error;
  return 0;
}

// Registers a named item under the current prefix; false past the key budget.
// key is the reader's buffer for the key path.
bool RegisterNamed(TControlFile& file, LoadBudget& budget, const std::string& prefix, TNamedValue& item,
                   std::string& key) {
  if (!budget.TakeKey(prefix.size() + 1 + item.Name().size())) return false;
  key.assign(prefix).append(1, '\\').append(item.Name());
  file.RegisterKey(key, &item);
  return true;
}

SaveResult SaveTree(TControlFile& file, uint8_t kind, std::string_view targetPath) {
  std::vector<PlannedFile> plan;
  Plan(file, kind, targetPath.empty() ? file.Path() : std::string(targetPath), plan);
  // Every file is formed before the first is written: one that cannot hold
  // its items stops the save with nothing changed.
  std::vector<std::vector<uint8_t>> images;
  for (const PlannedFile& p : plan) {
    const bool text = p.kind == kTextKind;
    if (auto gap = text ? FindTextFormGap(p.file->Root()) : FindFormGap(p.file->Root(), &EncipheredGap))
      return {text ? kErrorNoTextForm : kErrorTooLong, p.file->Path() + ": " + gap->Describe()};
    if (text) {
      std::optional<std::string> form = FormatTextControlFile(p.file->Root());
      images.emplace_back(form->begin(), form->end());
    } else {
      images.push_back(*FreshEncipheredImage(p.file->Root()));
    }
  }
  SaveResult result;
  for (size_t i = 0; i < plan.size(); ++i) {
    // Each file is replaced whole: a full disk or a size limit leaves the old one as it was.
    if (platform::ReplaceFile(plan[i].path, images[i].data(), images[i].size()) || !result) continue;
    result = {kErrorCannotWrite, plan[i].path + ": cannot be written (" + platform::LastWriteFailure() + ")"};
  }
  return result;
}

}  // namespace detail

namespace {

// The absolute, lexically normal host path of a file name.
std::string ExpandPath(std::string_view name) {
  std::string resolved = platform::ResolvePath(name);
  // A resolved path has single separators and no "." steps: without ".."
  // steps it is normal once it is absolute. Files are opened often enough
  // (includes, reloads) for this to matter.
  if (!resolved.empty() && resolved.find("..") == std::string::npos) {
    if (resolved[0] == '/') return resolved;
    std::string folder = platform::WorkingFolder();
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      return folder + resolved;
    }
  }
  std::filesystem::path path(std::move(resolved));
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal().string();
}

// The whole file for a reader, or nothing with ControlFileError set. A text
// file may be of any length; the enciphered form needs its 32-byte header.
std::optional<std::vector<uint8_t>> ReadInput(const std::string& path, size_t minimum) {
  bool tooLarge = false;
  auto data = platform::ReadHostFile(path, kMaxFileBytes, &tooLarge);
  if (tooLarge) {
    g_files.error = kErrorTooLarge;
    NoteProblem(core::ReadError::InFile(path, "over " + std::to_string(kMaxFileBytes) + " bytes"));
    return std::nullopt;
  }
  if (!data || data->size() < minimum) {
    g_files.error = kErrorCannotRead;
    NoteProblem(core::ReadError::InFile(path, data ? "shorter than the 32-byte header" : Reason(kErrorCannotRead)));
    return std::nullopt;
  }
  return data;
}

// Runs a reader with the bookkeeping of nested loads; a cycle found anywhere fails them all.
template <typename Reader>
int32_t RunReader(Reader reader) {
  ++g_files.loadDepth;
  int32_t slot = reader();
  --g_files.loadDepth;
  if (g_files.loadDepth == 0 && g_files.abortLoads) {
    g_files.abortLoads = false;
    g_files.error = kErrorIncludeCycle;
  }
  return slot;
}

}  // namespace

int32_t ControlFileError() { return g_files.error; }

core::ReadResult<int32_t> OpenControlFile(std::string_view fileName) {
  SetControlFileError(kErrorNone);
  g_files.problem = {};
  const int32_t slot = LoadControlFile(fileName);
  if (slot > 0) return slot;
  if (g_files.problem.reason.empty()) return core::ReadError::InFile(std::string(fileName), Reason(g_files.error));
  return g_files.problem;
}
void SetControlFileError(int32_t error) { g_files.error = error; }

TControlFile* ControlFileTable(int32_t slot) {
  TableSlot* s = SlotAt(slot);
  return s ? s->file.get() : nullptr;
}

int32_t LoadControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    TableSlot& s = *SlotAt(slot);
    if (!s.file || !EqualNoCase(s.file->Path(), path)) continue;
    if (s.loading) {  // it is being read further up: the includes form a cycle
      g_files.error = kErrorIncludeCycle;
      NoteProblem(core::ReadError::InFile(path, Reason(kErrorIncludeCycle)));
      g_files.abortLoads = true;
      return 0;
    }
    s.file->SetRefCount(s.file->RefCount() + 1);
    return slot;
  }
  std::optional<std::vector<uint8_t>> data = ReadInput(path, 0);
  if (!data) return 0;
  bool enciphered = data->size() >= kHeaderBytes && LoadLe32(data->data()) == kEncipheredMagic;
  int32_t slot = RunReader([&] {
    return enciphered ? ReadEncipheredData(fileName, path, std::move(*data)) : ReadTextData(fileName, path, *data);
  });
  if (slot > 0) ControlFileTable(slot)->SetRefCount(1);
  return slot;
}

int32_t ReadTextControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  std::optional<std::vector<uint8_t>> data = ReadInput(path, 0);
  if (!data) return 0;
  return RunReader([&] { return ReadTextData(fileName, path, *data); });
}

int32_t ReadEncipheredControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  std::optional<std::vector<uint8_t>> data = ReadInput(path, kHeaderBytes);
  if (!data) return 0;
  return RunReader([&] { return ReadEncipheredData(fileName, path, std::move(*data)); });
}

SaveResult SaveControlFile(int32_t slot, uint8_t kind) {
  TControlFile* file = ControlFileTable(slot);
  if (!file) return {kErrorNotSaved, "slot " + std::to_string(slot) + " holds no file"};
  if (kind == kOwnKind) kind = file->Kind();
  if (kind != kTextKind && kind != kEncipheredKind) return {kErrorNotSaved, "no form of kind " + std::to_string(kind)};
  return SaveTree(*file, kind, {});
}

void ReleaseControlFile(int32_t slot) {
  TableSlot* s = SlotAt(slot);
  if (!s || !s->file) return;
  s->file->SetRefCount(s->file->RefCount() - 1);
  if (s->file->RefCount() > 0) return;
  std::unique_ptr<TControlFile> file = std::move(s->file);  // empty the slot before the includes let go
  s->loading = false;
  file.reset();
}

void ResetControlFiles() {
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    std::unique_ptr<TControlFile> file = std::move(SlotAt(slot)->file);
    file.reset();
  }
  g_files = ControlFilesState{};
  ResetServis();
  ResetCrypto();
}

}  // namespace controlfiles
