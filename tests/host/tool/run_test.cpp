// `voq-host run` as a user runs it: each kind of error in a program named with its
// place and the exit status, and the host options (--pictures) the program runs under.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

using ::testing::HasSubstr;
using voq::test::ToolRun;

ToolRun tool(const std::vector<std::string>& args) { return voq::test::runTool(VOQ_TOOL, args); }

std::string program(const std::string& name) {
  return std::string(VOQ_SCRIPT_PROGRAMS) + "/" + name;
}

struct ErrorCase {
  const char* program;
  int status;
  const char* message;
  bool afterPath = true;  // the message follows the program's path
};

TEST(Run, NamesEachErrorWithItsLine) {
  const ErrorCase cases[] = {
      {"syntax_error.rbs", 65, ":2:13: syntax error: expected Then after the condition"},
      {"type_error.rbs", 65,
       ":3:33: type error: NSImageVOQ.JPEGRepresentationWithCompressionFactor takes no "
       "(String)"},
      {"unknown_member.rbs", 65, ":3:33: error: NSImageVOQ has no member WEBPRepresentation"},
      {"uncaught_exception.rbs", 1,
       ":3:40: uncaught NilObjectException: folderitem is nil\n  in Sub Load, called at line 5"},
      {"failed_assertion.rbs", 1, "Assertion failed at line 3: psd is not among them", false},
  };
  for (const ErrorCase& c : cases) {
    ToolRun r = tool({"run", program(c.program)});
    EXPECT_EQ(r.status, c.status) << c.program << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr((c.afterPath ? program(c.program) : "") + c.message))
        << c.program;
  }
}

TEST(Run, RefusesWhatItCannotRun) {
  ToolRun missing = tool({"run", program("no_such_program.rbs")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.output, HasSubstr("no_such_program.rbs"));
  EXPECT_EQ(tool({"run"}).status, 64);
  for (const char* storage : {"gworld12", "", "GWORLD"}) {
    ToolRun r = tool({"run", "--pictures", storage, program("many_values.rbs")});
    EXPECT_EQ(r.status, 64) << storage;
    EXPECT_THAT(r.output,
                HasSubstr("--pictures gworld32|gworld24|gworld16|gworld8|console|modern"));
  }
}

// The storage shows in the depth of a new picture and in whether it has graphics
// (console records have none).
TEST(Run, KeepsPicturesInTheStorageItIsGiven) {
  voq::test::TempFolder folder;
  const std::string shows = folder.file(
      "storage.rbs",
      "Dim p As New Picture(2, 2)\nPrint Str(p.Depth) + \" \" + Str(p.Graphics Is Nil)\n");
  const std::pair<const char*, const char*> cases[] = {
      {"gworld32", "32 False\n"}, {"gworld24", "24 False\n"}, {"gworld16", "16 False\n"},
      {"gworld8", "8 False\n"},   {"console", "32 True\n"},   {"modern", "32 False\n"},
  };
  for (const auto& [storage, printed] : cases) {
    ToolRun r = tool({"run", "--pictures", storage, shows});
    EXPECT_EQ(r.status, 0) << storage << "\n" << r.output;
    EXPECT_EQ(r.output, printed) << storage;
  }
  EXPECT_EQ(tool({"run", shows}).output, "32 False\n") << "a desktop application's GWorlds";
  EXPECT_EQ(tool({"run", "--kind", "console", shows}).output, "32 True\n")
      << "a console application's records";
}

TEST(Convert, TakesThePictureStorageToo) {
  voq::test::TempFolder folder;
  const std::string input = voq::test::FixturePath("rgba_32x32.png");
  ToolRun r = tool({"convert", "--pictures", "gworld16", input, folder / "converted.bmp"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(tool({"convert", "--pictures", "none", input, folder / "x.bmp"}).status, 64);
}

}  // namespace
