// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled language catalogue (locale\CODE\LC_MESSAGES\brimov-zorvex.mo),
// read and then asked for a text and every plural form.
#include "core/Catalogue.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  const core::ReadResult<core::Catalogue> c = core::Catalogue::Read(std::span(data, size));
  if (!c) return 0;
  if (c->KeptBytes() > core::KeptBytesLimit(size)) __builtin_trap();
  (void)c->Find("Options");
  for (const uint64_t n : {0ull, 1ull, 2ull, 5ull, 21ull, ~0ull}) {
    if (c->Plural().FormFor(n) >= c->Plural().Forms()) __builtin_trap();
    (void)c->FindPlural("%d score", n);
  }
  return 0;
}
