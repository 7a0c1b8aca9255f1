// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-ctl: looks into control files and changes them from the command line.
//
//   zorvex-ctl dump FILE                 the item tree, one item per line
//   zorvex-ctl get FILE KEYPATH          one value (exit 1 when not found)
//   zorvex-ctl set FILE KEYPATH VALUE    changes a value and saves the file in its own kind
//   zorvex-ctl convert text|enciphered IN OUT
//
// Dump lines are indented two spaces per section level and read
// "KIND NAME VALUE": blank, comment TEXT, section NAME, include FILE,
// int / bool / real / string NAME VALUE, array NAME (E1, E2, ...). Reals are
// printed as the text writer prints them. Include files are found relative to
// the working folder, as the library does.
//
// set and convert never change data silently: when a file to be written has
// an item its form cannot hold (a string that would read back as a number, an
// array element holding ")", ...), nothing is written and the tool exits 2,
// naming the file, the item's section and key, and why.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "controlfiles/ControlFiles.h"

namespace {

using namespace controlfiles;

constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kFailure = 2;

int Usage() {
  std::cerr << "usage: zorvex-ctl dump FILE\n"
               "       zorvex-ctl get FILE KEYPATH\n"
               "       zorvex-ctl set FILE KEYPATH VALUE\n"
               "       zorvex-ctl convert text|enciphered IN OUT\n";
  return kFailure;
}

// The kind word and the value text of an item for dump and get.
std::pair<std::string, std::string> Describe(TObject* item) {
  if (auto* c = dynamic_cast<TCommentLine*>(item)) {
    if (c->Blank()) return {"blank", ""};
    return {"comment", c->Text()};
  }
  if (auto* inc = dynamic_cast<TIncludeCommand*>(item))
    return {"include", inc->FileName() + (inc->File() ? "" : " (not loaded)")};
  if (auto* s = dynamic_cast<TSection*>(item)) return {"section", s->Name()};
  auto* named = dynamic_cast<TNamedValue*>(item);
  std::string prefix = named->Name() + " ";
  if (auto* i = dynamic_cast<TIntValue*>(item)) return {"int", prefix + std::to_string(i->Value())};
  if (auto* b = dynamic_cast<TBoolValue*>(item)) return {"bool", prefix + (b->Value() ? "ON" : "OFF")};
  if (auto* r = dynamic_cast<TRealValue*>(item)) return {"real", prefix + FormatReal(r->Value())};
  if (auto* s = dynamic_cast<TStringValue*>(item)) return {"string", prefix + s->Value()};
  auto* a = dynamic_cast<TArrayValue*>(item);
  return {"array", prefix + "(" + JoinQuoted(a->Elements(), ", ", '"') + ")"};
}

void DumpSection(const TSection& section, const std::string& indent) {
  for (int32_t i = 0; i < section.Count(); ++i) {
    TObject* item = section.Item(i);
    if (!item) continue;
    auto [kind, text] = Describe(item);
    std::cout << indent << kind << (text.empty() ? "" : " ") << text << "\n";
    if (auto* sub = dynamic_cast<TSection*>(item)) DumpSection(*sub, indent + "  ");
  }
}

// Loads a file or says why not; 0 on failure.
int32_t Load(const std::string& name) {
  const core::ReadResult<int32_t> slot = OpenControlFile(name);
  if (!slot) {
    std::cerr << "zorvex-ctl: cannot load " << name << " (error " << ControlFileError()
              << "): " << slot.error().Describe() << "\n";
    return 0;
  }
  return *slot;
}

int Dump(const std::string& file) {
  int32_t slot = Load(file);
  if (!slot) return kFailure;
  DumpSection(ControlFileTable(slot)->Root(), "");
  ReleaseControlFile(slot);
  return kOk;
}

int Get(const std::string& file, const std::string& keyPath) {
  int32_t slot = Load(file);
  if (!slot) return kFailure;
  TObject* item = ControlFileTable(slot)->Lookup(keyPath);
  int result = kNotFound;
  if (item) {
    std::string text = Describe(item).second;
    if (auto* named = dynamic_cast<TNamedValue*>(item); named && !dynamic_cast<TSection*>(item))
      text = text.substr(named->Name().size() + 1);  // the value alone
    std::cout << text << "\n";
    result = kOk;
  } else {
    std::cerr << "zorvex-ctl: " << keyPath << " not found\n";
  }
  ReleaseControlFile(slot);
  return result;
}

// Parses text by the item's own type into it; false when it does not fit.
bool Assign(TObject* item, const std::string& text) {
  if (auto* i = dynamic_cast<TIntValue*>(item)) {
    auto v = ParseControlInteger(text);
    if (v) i->SetValue(*v);
    return v.has_value();
  }
  if (auto* r = dynamic_cast<TRealValue*>(item)) {
    auto v = ParseControlReal(text);
    if (v) r->SetValue(*v);
    return v.has_value();
  }
  if (auto* b = dynamic_cast<TBoolValue*>(item)) {
    std::string upper;
    for (char c : text) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (upper != "ON" && upper != "OFF") return false;
    b->SetValue(upper == "ON");
    return true;
  }
  if (auto* s = dynamic_cast<TStringValue*>(item)) {
    s->SetValue(text);
    return true;
  }
  if (auto* a = dynamic_cast<TArrayValue*>(item)) {
    std::string trimmed = TrimBlanks(text);
    StringArr elements = ParseArrayElements(!trimmed.empty() && trimmed[0] == '(' ? trimmed.substr(1) : trimmed);
    a->SetCount(static_cast<int32_t>(elements.size()));
    for (size_t n = 0; n < elements.size(); ++n) a->SetElement(static_cast<int32_t>(n), elements[n]);
    return true;
  }
  return false;  // sections, comments and includes have no value
}

int Set(const std::string& file, const std::string& keyPath, const std::string& value) {
  int32_t slot = Load(file);
  if (!slot) return kFailure;
  int result = kOk;
  TObject* item = ControlFileTable(slot)->Lookup(keyPath);
  if (!item) {
    std::cerr << "zorvex-ctl: " << keyPath << " not found\n";
    result = kNotFound;
  } else if (!Assign(item, value)) {
    std::cerr << "zorvex-ctl: \"" << value << "\" does not fit the type of " << keyPath << "\n";
    result = kFailure;
  } else if (const SaveResult saved = SaveControlFile(slot, kOwnKind); !saved) {
    std::cerr << "zorvex-ctl: cannot save " << file << ": " << saved.problem << "\n";
    result = kFailure;
  }
  ReleaseControlFile(slot);
  return result;
}

int Convert(const std::string& form, const std::string& in, const std::string& out) {
  if (form != "text" && form != "enciphered") return Usage();
  int32_t slot = Load(in);
  if (!slot) return kFailure;
  TControlFile& file = *ControlFileTable(slot);
  const SaveResult written = form == "text" ? WriteTextControlFile(file, out) : WriteEncipheredControlFile(file, out);
  if (!written)
    std::cerr << "zorvex-ctl: cannot write " << out << " in the " << form << " form: " << written.problem << "\n";
  ReleaseControlFile(slot);
  return written ? kOk : kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 3 && args[0] == "get") return Get(args[1], args[2]);
  if (args.size() == 4 && args[0] == "set") return Set(args[1], args[2], args[3]);
  if (args.size() == 4 && args[0] == "convert") return Convert(args[1], args[2], args[3]);
  return Usage();
}
