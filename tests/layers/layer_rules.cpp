#include "layer_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace voq::layers {
namespace fs = std::filesystem;

namespace {

// The folders the build puts on the include path, relative to the tree.
const char* const kIncludeFolders[] = {"", "platform", "plugin", "tests"};

bool isSource(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp"};
  return kExtensions.count(p.extension().string()) > 0;
}

// Hidden folders, and the build and output folders at the top of the tree.
bool skipped(const fs::path& folder, int depth) {
  const std::string name = folder.filename().string();
  return name.empty() || name[0] == '.' ||
         (depth == 0 && (name.rfind("build", 0) == 0 || name == "out"));
}

// Whether relative path `path` lies in `folder` (folder "" holds everything).
bool within(const std::string& path, const std::string& folder) {
  return folder.empty() ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

std::vector<std::string> sourcesOf(const fs::path& root) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory() && skipped(it->path(), it.depth())) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && isSource(it->path()))
      files.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The file an include names, relative to the tree; empty when it is none of the
// tree's (a library's header).
std::string resolve(const fs::path& root, const std::string& file, const std::string& name) {
  std::vector<fs::path> candidates{fs::path(file).parent_path() / name};
  for (const char* folder : kIncludeFolders) candidates.push_back(fs::path(folder) / name);
  for (const fs::path& c : candidates) {
    fs::path relative = c.lexically_normal();
    std::error_code error;
    if (fs::is_regular_file(root / relative, error)) return relative.generic_string();
  }
  return {};
}

// The folder of the table that holds path (the deepest row), else its top folder.
std::string partOf(const std::string& path, const std::vector<Row>& rows) {
  std::string part;
  for (const Row& row : rows)
    if (within(path, row.folder) && row.folder.size() > part.size()) part = row.folder;
  return part.empty() ? path.substr(0, path.find('/')) : part;
}

}  // namespace

std::vector<Row> parseTable(const std::string& text, std::vector<std::string>* errors) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    Row row;
    row.folder = tokens.front();
    if (row.folder.back() == '*') {
      row.everySubfolderHasRow = true;
      row.folder.pop_back();
    }
    if (tokens.size() > 1 && tokens.back() == "pending") {
      row.pending = true;
      tokens.pop_back();
    }
    row.allowed.assign(tokens.begin() + 1, tokens.end());
    if (row.folder.empty() || row.folder.back() == '/') {
      if (errors) errors->push_back("line " + std::to_string(number) + ": no folder");
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Scan checkTree(const std::string& rootText, const std::vector<Row>& rows) {
  const fs::path root(rootText);
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  Scan scan;
  const std::vector<std::string> files = sourcesOf(root);
  for (const std::string& file : files) {
    std::vector<const Row*> applying;
    for (const Row& row : rows)
      if (within(file, row.folder)) applying.push_back(&row);
    if (applying.empty()) continue;
    ++scan.filesRead;
    std::ifstream in(root / file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch m;
      if (!std::regex_search(text, m, include)) continue;
      const std::string target = resolve(root, file, m[1]);
      if (target.empty()) continue;
      for (const Row* row : applying) {
        bool allowed = within(target, row->folder);
        for (const std::string& folder : row->allowed) allowed = allowed || within(target, folder);
        if (allowed) continue;
        scan.findings.push_back({file, number,
                                 "includes \"" + m[1].str() + "\" (" + target + "), but " +
                                     row->folder + " may not include " + partOf(target, rows),
                                 row->pending});
      }
    }
  }
  for (const Row& row : rows) {
    if (!row.everySubfolderHasRow) continue;
    std::set<std::string> folders;
    for (const std::string& file : files)
      if (within(file, row.folder)) {
        const std::string rest = file.substr(row.folder.size() + 1);
        if (rest.find('/') != std::string::npos)
          folders.insert(row.folder + "/" + rest.substr(0, rest.find('/')));
      }
    for (const std::string& folder : folders) {
      bool found = false;
      for (const Row& other : rows) found = found || other.folder == folder;
      if (!found)
        scan.findings.push_back(
            {folder, 0, "has no row of its own in the layer table (" + row.folder + " asks one)",
             row.pending});
    }
  }
  return scan;
}

}  // namespace voq::layers
