#include "frame/standard_exceptions.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

#include "frame/host_exceptions.h"

namespace voq {

namespace {
// Raising builds a host string, which itself runs inside this catch-all; a failure
// there must not start the conversion over again.
thread_local bool tConverting = false;

void raiseAs(const char* className, const char* message) noexcept {
  try {
    RaiseException(className, message);
  } catch (...) {
    // The host could not even be told; nothing is left to report to.
  }
}

template <class E>
bool is(const std::exception& e) {
  return dynamic_cast<const E*>(&e) != nullptr;
}

// The rows of the header's table between std::bad_alloc and std::exception, first
// match first.
struct Row {
  bool (*matches)(const std::exception&);
  const char* hostClass;
};
constexpr Row kRows[] = {
    {is<std::range_error>, kOutOfBoundsException},
    {is<std::out_of_range>, kOutOfBoundsException},
    {is<std::overflow_error>, kOutOfBoundsException},
    {is<std::underflow_error>, kOutOfBoundsException},
    {is<std::logic_error>, kRuntimeException},
    {is<std::runtime_error>, kRuntimeException},
    {is<std::bad_cast>, kIllegalCastException},
};

const char* hostClassFor(const std::exception& e) {
  for (const Row& row : kRows) {
    if (row.matches(e)) return row.hostClass;
  }
  return kRuntimeException;
}
}  // namespace

void RaiseCurrentException() noexcept {
  if (tConverting) return;
  tConverting = true;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    raiseAs(kOutOfMemoryException, "Failed to allocate memory.");
  } catch (const std::exception& e) {
    raiseAs(hostClassFor(e), e.what());
  } catch (...) {
    raiseAs(kRuntimeException, "Sorry, but there was an unnamed C++ Exception.");
  }
  tConverting = false;
}

}  // namespace voq
