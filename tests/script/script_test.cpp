// Host programs run as the runner runs them: the place and text of each kind of
// error, what the language computes, events handled with AddHandler, and the books
// after every run.
#include <gmock/gmock.h>

#include <sstream>

#include "host/runtime/objects/class_builder.h"
#include "host/runtime/objects/event_handlers.h"
#include "host/script/program.h"

namespace {

using ::testing::HasSubstr;
using voqhost::Books;
using voqhost::Host;
using voqhost::script::runProgram;
using voqhost::script::Source;

// What one run left behind. The status starts at -1, which none of the tests here expects, so it
// cannot be mistaken for a result.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A host class whose "Fire" method raises its "Action" event, as a timer would.
void fire(REALobjectStruct* self) { voqhost::raiseEvent(self, "Action"); }

// The elements of an array as the host holds them ("3;nil object;"), boxes unboxed.
REALstringStruct* describeArray(REALobjectStruct* array) {
  std::string out;
  for (const voqhost::Value& v : voqhost::HostObject::retain(array).elements())
    out += voqhost::Host::get().unbox(v).describe() + ";";
  // release() hands the string over to the caller instead of letting the local wrapper give it
  // back on return.
  return voqhost::Host::get().string(out).release();
}

// Started once, at the first run, and shared by the tests in this process. The two helper classes
// are registered inside the initialiser, so they exist before a program that names TestTicker or
// TestArrays is read.
Host& host() {
  static Host& h = [&]() -> Host& {
    Host& started = Host::start();
    for (const auto& r : started.loadDefaultPlugins()) EXPECT_TRUE(r.ok) << r.error;
    voqhost::ClassBuilder(*voqhost::runtime(), "TestTicker")
        .method("Fire", fire)
        .event("Action()")
        .registerClass();
    voqhost::ClassBuilder arrays(*voqhost::runtime(), "TestArrays");
    // Builds one declaration for each element type, such as "DescribeInt64(values() As Int64) As
    // String", all bound to the same function. Int32 is declared too, because the Arrays test
    // needs a method whose call is refused.
    for (const char* type : {"Integer", "Int64", "Double", "Single", "Boolean", "Color", "String",
                             "Variant", "Int32"})
      arrays.sharedMethod(std::string("Describe") + type + "(values() As " + type + ") As String",
                          describeArray);
    arrays.registerClass();
    return started;
  }();
  return h;
}

// Runs a program once with its output and errors captured in memory. It does not look at the
// books; runBalanced adds that. The arguments are the ones that follow the program's path in args.
Outcome run(const Source& source, const std::vector<std::string>& args = {}) {
  std::ostringstream out, err;
  Outcome r;
  r.status = runProgram(host(), source, args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Reads a program from the VOQ_SCRIPT_PROGRAMS folder. The full path is then replaced by the bare
// name, so an expected message such as "syntax_error.rbs:2:13" holds wherever the sources lie.
Source fixture(const std::string& name) {
  std::string why;
  auto s = voqhost::script::readSource(std::string(VOQ_SCRIPT_PROGRAMS) + "/" + name, &why);
  EXPECT_TRUE(s) << why;
  s->path = name;  // messages name the program as the user named it
  return *s;
}

// Runs the program twice and checks that the second run gave back everything it made
// (the first may leave the plug-in's lazily made state behind).
Outcome runBalanced(const Source& source) {
  // A warm-up whose outcome is dropped. It has to come before the books are read, or state made
  // once and kept would count as a leak of the second run.
  run(source);
  Books before = host().books();
  Outcome r = run(source);
  EXPECT_EQ(Host::unbalanced(before, host().books()), "") << source.path;
  EXPECT_EQ(voqhost::attachedEventHandlers(), 0u) << source.path;
  // The message is built only when the check fails, so front() is reached only when there is a
  // fault to show.
  EXPECT_TRUE(host().faults().empty()) << source.path << ": " << host().faults().front();
  return r;
}

// One failing program. In the cases below, status 65 goes with errors found before anything runs,
// and status 1 with a program stopped while running, which may already have printed something.
struct ErrorCase {
  const char* program;
  int status;
  const char* message;  // on stderr, with the file, line and column
  const char* printed;  // stdout before the error
};

class ProgramErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ProgramErrors, NameTheFileLineAndWhatWasExpected) {
  const ErrorCase& c = GetParam();
  Outcome r = runBalanced(fixture(c.program));
  EXPECT_EQ(r.status, c.status) << r.err;
  // The error text is matched as a part, so other text may surround it, while the printed output
  // must match in full.
  EXPECT_THAT(r.err, HasSubstr(c.message));
  EXPECT_EQ(r.out, c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProgramErrors,
    ::testing::Values(
        ErrorCase{"syntax_error.rbs", 65,
                  "syntax_error.rbs:2:13: syntax error: expected Then after the condition, "
                  "found end of line",
                  ""},
        ErrorCase{"type_error.rbs", 65,
                  "type_error.rbs:3:33: type error: "
                  "NSImageVOQ.JPEGRepresentationWithCompressionFactor takes no (String); it is "
                  "declared as\n    JPEGRepresentationWithCompressionFactor(factor as double) as "
                  "Memoryblock",
                  ""},
        ErrorCase{"unknown_member.rbs", 65,
                  "unknown_member.rbs:3:33: error: NSImageVOQ has no member WEBPRepresentation",
                  ""},
        ErrorCase{"uncaught_exception.rbs", 1,
                  "uncaught_exception.rbs:3:40: uncaught NilObjectException: folderitem is nil\n"
                  "  in Sub Load, called at line 5\n",
                  "loading\n"},
        ErrorCase{"failed_assertion.rbs", 1, "Assertion failed at line 3: psd is not among them\n",
                  ""}),
    [](const auto& info) {
      std::string name = info.param.program;
      // Cuts at the dot, since GoogleTest allows only letters, digits and underscores here:
      // "syntax_error.rbs" becomes "syntax_error".
      return name.substr(0, name.find('.'));
    });

// The name is used twice, as the path of the source and as the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct LanguageCase {
  const char* name;
  const char* program;
  const char* printed;
};

class Language : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(Language, PrintsWhatTheHostWould) {
  const LanguageCase& c = GetParam();
  Outcome r = runBalanced(Source{c.name, c.program});
  EXPECT_EQ(r.status, 0) << r.err;
  // A program that succeeds must leave stderr empty, so a stray message fails the case even when
  // the output is right.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, c.printed);
}

// Some results worth tracing: 2 + 3 * 4 ^ 2 is 2 + 3 * 16 = 50, and -2 ^ 2 is -4 because the power
// binds before the sign. 6 And 3 works on bits and gives 2. An Int8 set to 200 wraps to 200 - 256
// = -56. Dim a(2) makes three elements, so Add puts 7 at index 3 and a(4) is out of bounds;
// RemoveAt 0 then moves the 7 to index 2. Len("héllo") is 5, counting characters and not bytes.
// Fact(20) is the largest factorial that fits a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Programs, Language,
    ::testing::Values(
        LanguageCase{"formatting",
                     "Print 100.0\nPrint 0.5\nPrint 300.5\nPrint 1e20\nPrint 1 / 3\nPrint True\n"
                     "Print -7\nPrint &hFF\nPrint Str(2.5e-8)\nPrint &c102030\n",
                     "100\n0.5\n300.5\n1e+20\n0.3333333\nTrue\n-7\n255\n2.5e-08\n&h00102030\n"},
        LanguageCase{"precedence",
                     "Print 2 + 3 * 4 ^ 2\nPrint -2 ^ 2\nPrint 7 \\ 2\nPrint 7 Mod 3\n"
                     "Print Not 1 = 2\nPrint 1 < 2 And 3 < 2 Or True\nPrint 6 And 3\n",
                     "50\n-4\n3\n1\nTrue\nTrue\n2\n"},
        LanguageCase{
            "strings",
            "Print \"abc\" = \"ABC\"\nPrint \"a\" < \"B\"\nPrint \"say \"\"hi\"\"\"\n"
            "Dim s As String = \"x\" _\n  + \"y\" ' continued\nPrint s + Str(Len(\"héllo\"))\n"
            "Print Mid(\"héllo\", 2, 3) + Uppercase(\"é\")\n",
            "True\nTrue\nsay \"hi\"\nxy5\néllÉ\n"},
        LanguageCase{"loops",
                     "For i As Integer = 10 To 1 Step -3\n  Print i\nNext\n"
                     "Dim n As Integer\nWhile True\n  n = n + 1\n  If n = 2 Then Continue\n"
                     "  If n > 3 Then Exit While\n  Print \"n\" + Str(n)\nWend\n"
                     "Dim a() As String\na.Add \"p\"\na.Add \"q\"\nFor Each s As String In a\n"
                     "  If s = \"q\" Then Exit\n  Print s\nNext\n",
                     "10\n7\n4\n1\nn1\nn3\np\n"},
        LanguageCase{
            "try_finally",
            "Function F() As Integer\n  Try\n    Return 1\n  Finally\n    Print \"finally\"\n"
            "  End Try\nEnd Function\nPrint F()\n"
            "Try\n  Try\n    Raise New KeyNotFoundException(\"k\")\n  Finally\n"
            "    Print \"inner\"\n  End Try\nCatch e As RuntimeException\n"
            "  Print e.Message + \" \" + Str(e IsA KeyNotFoundException)\nEnd Try\n",
            "finally\n1\ninner\nk True\n"},
        LanguageCase{
            "arrays",
            "Dim a(2) As Integer\na(0) = 5\na.Add 7\nPrint a.LastIndex\nPrint Ubound(a)\n"
            "Print a.Count\nPrint a(3)\nTry\n  Print a(4)\nCatch e As OutOfBoundsException\n"
            "  Print \"out\"\nEnd Try\na.RemoveAt 0\nPrint a.IndexOf(7)\nRedim a(0)\n"
            "Print a.Count\n",
            "3\n3\n4\n7\nout\n2\n1\n"},
        LanguageCase{
            "conversions",
            "Print CType(3.9, Integer)\nDim v As Variant = 12\nPrint v * 2\n"
            "Dim i As Int8 = 200\nPrint i\nDim d As Double = 3\nPrint d / 2\n"
            "Dim o As Object = New NSImageVOQ\nDim img As NSImageVOQ = CType(o, NSImageVOQ)\n"
            "Print img IsA NSImageVOQ\nTry\n  Dim f As FolderItem = CType(o, FolderItem)\n"
            "Catch e As IllegalCastException\n  Print \"cast refused\"\nEnd Try\n"
            "Dim mb As New MemoryBlock(4)\nDim p As Ptr = mb\np.UInt32(0) = 258\n"
            "Print mb.UInt32Value(0)\nDim s As String = mb\nPrint Len(s)\n",
            "3\n24\n-56\n1.5\nTrue\ncast refused\n258\n4\n"},
        LanguageCase{"overloads_and_defaults",
                     "Dim fromString As NSImageVOQ = NSImageVOQ.imageWithData(\"no image\")\n"
                     "Dim fromBlock As NSImageVOQ = NSImageVOQ.imageWithData(New MemoryBlock(3))\n"
                     "Print fromString Is Nil And fromBlock Is Nil\n"
                     "Dim when As New Date(2013)\nPrint when.SQLDateTime\n"
                     "Function Twice(v As Integer, times As Integer = 2) As Integer\n"
                     "  Return v * times\nEnd Function\nPrint Twice(4)\nPrint Twice(4, 3)\n",
                     "True\n2013-01-01 00:00:00\n8\n12\n"},
        LanguageCase{"recursion",
                     "Function Fact(n As Integer) As Integer\n  If n <= 1 Then Return 1\n"
                     "  Return n * Fact(n - 1)\nEnd Function\nPrint Fact(20)\n",
                     "2432902008176640000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The balance itself is checked inside runBalanced; the expectations here only add that the
// program succeeded and what it printed.
TEST(Books, EveryValueAProgramMadeIsGivenBack) {
  Outcome r = runBalanced(fixture("many_values.rbs"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "True\n");
}

// Fire is called four times, but the first call comes before AddHandler and the last after
// RemoveHandler, so the count is 2.
TEST(Events, AddHandlerRunsTheSubWithTheObjectFirst) {
  Outcome r =
      runBalanced(Source{"events.rbs",
                         "Dim count As Integer\n"
                         "Sub Tick(sender As TestTicker)\n  count = count + 1\nEnd Sub\n"
                         "Dim t As New TestTicker\nt.Fire\nAddHandler t.Action, AddressOf Tick\n"
                         "t.Fire\nt.Fire\nRemoveHandler t.Action, AddressOf Tick\nt.Fire\n"
                         "Print count\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\n");
}

TEST(Events, AnExceptionOutOfAHandlerStopsTheProgramAfterTheCall) {
  Outcome r = runBalanced(Source{"handler.rbs",
                                 "Sub Tick(sender As TestTicker)\n"
                                 "  Raise New RuntimeException(\"from the handler\")\nEnd Sub\n"
                                 "Dim t As New TestTicker\nAddHandler t.Action, AddressOf Tick\n"
                                 "t.Fire\nPrint \"not reached\"\n"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("handler.rbs:2:3: uncaught RuntimeException: from the handler\n"
                               "  in Sub Tick, called at line 6\n"
                               "  in an event handler, while the call at line 6 waited\n"));
}

TEST(Events, AHandlerMustTakeTheObjectFirst) {
  Outcome r = run(Source{"wrong.rbs",
                         "Sub Tick(n As Integer)\nEnd Sub\nDim t As New TestTicker\n"
                         "AddHandler t.Action, AddressOf Tick\n"});
  EXPECT_EQ(r.status, 65);
  EXPECT_THAT(r.err,
              HasSubstr("wrong.rbs:4:1: type error: Sub Tick cannot handle TestTicker.Action"));
}

// A host thread runs a Sub of its own while the main thread's Function waits in an MT
// call; each finds its own locals when it gets the turn back, and the program ends once
// the thread has.
TEST(HostThreads, EachKeepsItsOwnRoutineAcrossTheTurns) {
  // The order of the output is fixed by the variable done: the main program sets it last, so the
  // thread cannot leave its loop and print 7 until both main lines are out. A count above 0 shows
  // that the thread had a turn before then. The last line would be missing if the program ended
  // without waiting for the thread.
  Outcome r = runBalanced(Source{
      "threads.rbs",
      "Dim done As Boolean\nDim counted As Integer\n"
      "Sub Work(sender As Thread)\n  Dim mine As Integer = 7\n"
      "  While Not done\n    counted = counted + 1\n    sender.Sleep(1)\n  Wend\n"
      "  Print \"thread: \" + Str(mine)\nEnd Sub\n"
      "Function Waiting() As Integer\n  Dim local As Integer = 42\n"
      "  Dim none As NSImageVOQ = NSImageVOQ.imageWithContentsOfPathMT(\"/no/such/image.png\")\n"
      "  Return local\nEnd Function\n"
      "Dim t As New Thread\nAddHandler t.Run, AddressOf Work\nt.Start\n"
      "Print \"main: \" + Str(Waiting())\nPrint \"the thread ran: \" + Str(counted > 0)\n"
      "done = True\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "main: 42\nthe thread ran: True\nthread: 7\n");
}

// The values are chosen to show damage on the way: 5000000000 does not fit in 32 bits, &c0000FF
// must arrive as 255, and the empty string stays visible because strings are described in quotes.
// An empty array gives "[]". The Int32 array has to raise an exception that the program can catch,
// not reach describeArray.
TEST(Arrays, ReachTheHostWithTheirElements) {
  Outcome r = runBalanced(Source{
      "arrays.rbs",
      "Dim i() As Integer\ni.Add 3\ni.Add -4\nPrint TestArrays.DescribeInteger(i)\n"
      "Dim l() As Int64\nl.Add 5000000000\nPrint TestArrays.DescribeInt64(l)\n"
      "Dim d() As Double\nd.Add 1.5\nd.Add 2\nPrint TestArrays.DescribeDouble(d)\n"
      "Dim f() As Single\nf.Add 0.25\nPrint TestArrays.DescribeSingle(f)\n"
      "Dim b() As Boolean\nb.Add True\nb.Add False\nPrint TestArrays.DescribeBoolean(b)\n"
      "Dim c() As Color\nc.Add &c0000FF\nPrint TestArrays.DescribeColor(c)\n"
      "Dim s() As String\ns.Add \"one\"\ns.Add \"\"\nPrint TestArrays.DescribeString(s)\n"
      "Dim v() As Variant\nv.Add 1\nv.Add \"two\"\nv.Add New MemoryBlock(1)\nv.Add Nil\n"
      "Print TestArrays.DescribeVariant(v)\n"
      "Dim none() As Integer\nPrint \"[\" + TestArrays.DescribeInteger(none) + \"]\"\n"
      "Dim narrow() As Int32\nnarrow.Add 1\nTry\n  Call TestArrays.DescribeInt32(narrow)\n"
      "Catch e As UnsupportedOperationException\n  Print e.Message\nEnd Try\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "3;-4;\n5000000000;\n1.5;2;\n0.25;\ntrue;false;\n255;\n\"one\";\"\";\n"
            "1;\"two\";<MemoryBlock>;nil object;\n[]\n"
            "the host's arrays hold no Int32 elements\n");
}

TEST(Arguments, TheProgramSeesItsPathThenItsArguments) {
  // Run for the checks in runBalanced alone, which passes no arguments; the outcome is not used.
  Outcome r = runBalanced(Source{"args.rbs", "For Each a As String In args\n  Print a\nNext\n"});
  (void)r;
  Outcome again =
      run(Source{"args.rbs", "For Each a As String In args\n  Print a\nNext\n"}, {"one", "two"});
  // The path comes first, as the source names it, and then the arguments in the order given.
  EXPECT_EQ(again.out, "args.rbs\none\ntwo\n");
}

}  // namespace
