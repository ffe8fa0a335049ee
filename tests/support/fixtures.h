// The tests' own small files, in tests/fixtures (its README lists them), so that a
// clone of the project needs nothing beside it. ctest tells every test where the
// source folder is (VOQ_SOURCE_DIR).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace voq::test {

inline std::string FixturePath(const std::string& name) {
  const char* root = std::getenv("VOQ_SOURCE_DIR");
  return std::string(root && *root ? root : ".") + "/tests/fixtures/" + name;
}

// The bytes of a fixture; a fixture that cannot be read fails the test.
inline std::string FixtureFile(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  if (!in) ADD_FAILURE() << "no fixture " << FixturePath(name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace voq::test
