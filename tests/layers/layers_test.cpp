// The include order of the tree against the table of layers.txt: the platform's
// layers, the plug-in's folders, and what the plug-in, the host and the companion may
// see of each other. A failure names the file and line of each include that runs
// against the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "layers/layer_rules.h"
#include "support/temp_folder.h"

namespace voq::layers {
namespace {

// An unset variable becomes an empty string, because building a std::string from a null pointer is
// undefined; the test then stops at its first assertion.
std::string sourceDir() {
  const char* dir = std::getenv("VOQ_SOURCE_DIR");
  return dir ? dir : "";
}

// A file that cannot be opened reads as empty text and raises no error, so a missing table is left
// for the check on empty rows to catch.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string describe(const Finding& f) {
  return f.file + (f.line ? ":" + std::to_string(f.line) : "") + ": " + f.message;
}

TEST(Layers, TheTreeFollowsTheTable) {
  ASSERT_FALSE(sourceDir().empty()) << "VOQ_SOURCE_DIR is not set";
  std::vector<std::string> errors;
  const std::vector<Row> rows =
      parseTable(readFile(sourceDir() + "/tests/layers/layers.txt"), &errors);
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_FALSE(rows.empty()) << "no rows in tests/layers/layers.txt";

  const Scan scan = checkTree(sourceDir(), rows);
  // With a wrong root there would be no findings and the test would pass without having looked at
  // anything; this floor prevents that.
  EXPECT_GT(scan.filesRead, 200) << "the tree was not found where VOQ_SOURCE_DIR points";
  std::ostringstream failures, pending;
  for (const Finding& f : scan.findings) (f.pending ? pending : failures) << describe(f) << "\n";
  if (!failures.str().empty())
    ADD_FAILURE() << "includes against tests/layers/layers.txt:\n" << failures.str();
  if (!pending.str().empty())
    std::printf("against rows still marked pending (not failing):\n%s", pending.str().c_str());
  for (const Row& row : rows) {
    if (!row.pending) continue;
    bool holds = true;
    // rfind with position 0 is a prefix test. The added slash keeps a row "a/low" from claiming
    // files of a folder "a/lower".
    for (const Finding& f : scan.findings)
      holds = holds && !(f.pending && f.file.rfind(row.folder + "/", 0) == 0);
    if (holds)
      std::printf("the pending row %s holds now: it can be switched on\n", row.folder.c_str());
  }
}

// The check itself, on a small tree with one fault of each kind.
TEST(Layers, FindingsNameFileAndLine) {
  voq::test::TempFolder tree;
  for (const char* f : {"a", "a/low", "a/high", "a/other", "b", "c", "tests"}) tree.folder(f);
  tree.file("a/low/x.h", "#pragma once\n\n#include \"a/high/y.h\"\n#include <vector>\n");
  tree.file("a/high/y.h", "#pragma once\n#include \"a/low/x.h\"\n");
  tree.file("a/high/q.cpp",
            "#include \"y.h\"\n  #  include \"tests/t.h\"\n// #include \"b/v.h\"\n");
  tree.file("a/other/z.h", "#pragma once\n");
  // The row for b allows a, and an include that resolves to no file gives no finding.
  tree.file("b/v.h", "#include \"a/low/x.h\"\n#include \"missing/none.h\"\n");
  tree.file("c/w.cpp", "\n#include \"b/v.h\"\n");
  tree.file("tests/t.h", "#include \"c/w.cpp\"\n");

  std::vector<std::string> errors;
  const std::vector<Row> rows = parseTable(
      "# a comment\n"
      "a*\n"
      "a/low\n"
      "a/high   a/low   # trailing comment\n"
      "b        a\n"
      "c        a pending\n",
      &errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].everySubfolderHasRow);
  EXPECT_TRUE(rows[4].pending);
  EXPECT_EQ(rows[3].allowed, std::vector<std::string>{"a"});

  const Scan scan = checkTree(tree.path(), rows);
  EXPECT_EQ(scan.filesRead, 6);
  std::vector<std::string> found;
  for (const Finding& f : scan.findings)
    found.push_back((f.pending ? "pending " : "") + describe(f));
  // The comparison depends on order, with the folder finding last. The include in q.cpp appears
  // twice because the rows a and a/high both apply to it.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "a/high/q.cpp:2: includes \"tests/t.h\" (tests/t.h), but a may not include "
                       "tests",
                       "a/high/q.cpp:2: includes \"tests/t.h\" (tests/t.h), but a/high may not "
                       "include tests",
                       "a/low/x.h:3: includes \"a/high/y.h\" (a/high/y.h), but a/low may not "
                       "include a/high",
                       "pending c/w.cpp:2: includes \"b/v.h\" (b/v.h), but c may not include b",
                       "a/other: has no row of its own in the layer table (a asks one)",
                   }));
}

}  // namespace
}  // namespace voq::layers
