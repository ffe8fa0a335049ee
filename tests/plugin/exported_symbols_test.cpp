// The plug-in and its companion each export their entry point and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plugin/elf_dynamic_symbols.h"

namespace {

class ExportedSymbols : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportedSymbols, OnlyTheEntryPoint) {
  const char* path = std::getenv(GetParam());
  ASSERT_NE(path, nullptr) << GetParam() << " is not set";
  auto names = voqtest::ExportedSymbols(path);
  ASSERT_TRUE(names.has_value()) << "cannot read " << path;
  EXPECT_EQ(*names, std::set<std::string>{"REALPluginMain"});
}

INSTANTIATE_TEST_SUITE_P(Libraries, ExportedSymbols,
                         ::testing::Values("VOQ_PLUGIN_PATH", "VOQ_COMPANION_PATH"));

TEST(ElfReader, RefusesWhatIsNoElfFile) {
  EXPECT_FALSE(voqtest::ExportedSymbols("/nonexistent/libnothing.so").has_value());
  const char* source = std::getenv("VOQ_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(voqtest::ExportedSymbols(std::string(source) + "/CMakeLists.txt").has_value());
}

}  // namespace
