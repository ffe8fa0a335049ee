// The platform library exports its API and keeps its internals: nothing of the
// rasteriser, the resampler, the string engines, the time zone rules, the URL parser
// or the calendar arithmetic, and none of the standard library's template functions
// that its code instantiates. (The older system's build is made the same way.)
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "plugin/elf_dynamic_symbols.h"

namespace {

// The demangled name without "typeinfo for " and the like, so that it starts with
// the entity's qualified name.
std::string entityOf(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  std::string entity = status == 0 && text ? text.get() : name;
  for (const char* what :
       {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "guard variable for "})
    if (entity.rfind(what, 0) == 0) return entity.substr(std::string(what).size());
  return entity;
}

class PlatformExports : public ::testing::TestWithParam<const char*> {};

TEST_P(PlatformExports, OnlyTheAPI) {
  const char* build = std::getenv("VOQ_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "VOQ_BUILD_DIR is not set";
  const std::string path = build + std::string(GetParam());
  auto names = voqtest::ExportedSymbols(path);
  ASSERT_TRUE(names.has_value()) << "cannot read " << path;
  EXPECT_TRUE(names->count("_Z8CFRetainPKv")) << "the API is missing from " << path;
  const char* const internals[] = {"cg::raster::", "cg::resample::", "cf::codec::",    "cf::text::",
                                   "voq::tz::",    "voq::url::",     "voq::calendar::"};
  for (const std::string& name : *names) {
    const std::string text = entityOf(name);
    for (const char* internal : internals) EXPECT_NE(text.rfind(internal, 0), 0u) << text;
    for (const char* prefix : {"_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx"})
      EXPECT_NE(name.rfind(prefix, 0), 0u) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, PlatformExports,
                         ::testing::Values("/lib/libvoqplatform.so",
                                           "/lib/older-system/libvoqplatform.so"));

}  // namespace
