// The symbols a shared library exports: the defined entries of its dynamic symbol
// table, read from the ELF file itself.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace voqtest {

// Names of the defined global and weak symbols of the dynamic symbol table of a 64-bit
// little-endian ELF file; nothing when the file cannot be read as one.
std::optional<std::set<std::string>> ExportedSymbols(const std::string& path);

}  // namespace voqtest
