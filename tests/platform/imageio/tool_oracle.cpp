/*
 * Decodes an image with an external command-line program and reads back the PNG it writes. Both
 * public decode functions make a temporary folder, and toolDecodeData first writes its bytes
 * there; decodeInto then builds the command line, runs it and loads the result. The folder belongs
 * to the caller, so it outlives the reading of the output. Failure to make the folder or run the
 * program comes back as nullopt.
 */
#include "tool_oracle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_folder.h"
#include "testdata.h"

extern char** environ;

namespace voq::testing {

const DecoderTool kOpjDecompress{"opj_decompress", {"-quiet", "-i"}, {"-o"}};
const DecoderTool kDwebp{"dwebp", {}, {"-quiet", "-o"}};
const DecoderTool kHeifConvert{"heif-convert", {}, {}};
const DecoderTool kAvifdec{"avifdec", {"--jobs", "1"}, {}};

namespace {

// Runs the program with its output and messages thrown away; its exit status, or -1.
int run(const std::vector<std::string>& args) {
  // These pointers borrow from args, which must stay unchanged until the spawn; the null entry
  // ends the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  // A program ended by a signal has no exit status, so it counts as a failure like one that never
  // started.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::optional<Rgba> decodeInto(const DecoderTool& tool, const std::string& path, bool sixteen,
                               const voq::test::TempFolder& folder) {
  // The .png ending matters: opj_decompress, heif-convert and avifdec choose the output format by
  // it.
  const std::string out = folder.path() + "/decoded.png";
  std::vector<std::string> args = {tool.program};
  args.insert(args.end(), tool.before.begin(), tool.before.end());
  args.push_back(path);
  args.insert(args.end(), tool.between.begin(), tool.between.end());
  args.push_back(out);
  if (run(args) != 0) return std::nullopt;
  return stbDecode(readFile(out), sixteen);
}

}  // namespace

bool haveTool(const DecoderTool& tool) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  // With PATH "/a:/b" this tries /a, then /b from position 3; start then becomes 6, past the
  // length of 5, and the loop ends.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + tool.program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::optional<Rgba> toolDecode(const DecoderTool& tool, const std::string& path, bool sixteen) {
  voq::test::TempFolder folder;
  if (folder.path().empty()) return std::nullopt;
  return decodeInto(tool, path, sixteen, folder);
}

std::optional<Rgba> toolDecodeData(const DecoderTool& tool, Bytes data, const char* extension,
                                   bool sixteen) {
  voq::test::TempFolder folder;
  if (folder.path().empty()) return std::nullopt;
  const std::string in =
      folder.file(std::string("input") + extension, std::string(data.begin(), data.end()));
  return decodeInto(tool, in, sixteen, folder);
}

}  // namespace voq::testing
