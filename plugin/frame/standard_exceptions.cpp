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
}  // namespace

void RaiseCurrentException() noexcept {
  if (tConverting) return;
  tConverting = true;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    raiseAs(kOutOfMemoryException, "Failed to allocate memory.");
  } catch (const std::range_error& e) {
    raiseAs(kOutOfBoundsException, e.what());
  } catch (const std::out_of_range& e) {
    raiseAs(kOutOfBoundsException, e.what());
  } catch (const std::overflow_error& e) {
    raiseAs(kOutOfBoundsException, e.what());
  } catch (const std::underflow_error& e) {
    raiseAs(kOutOfBoundsException, e.what());
  } catch (const std::logic_error& e) {
    raiseAs(kRuntimeException, e.what());
  } catch (const std::runtime_error& e) {
    raiseAs(kRuntimeException, e.what());
  } catch (const std::bad_cast& e) {
    raiseAs(kIllegalCastException, e.what());
  } catch (const std::exception& e) {
    raiseAs(kRuntimeException, e.what());
  } catch (...) {
    raiseAs(kRuntimeException, "Sorry, but there was an unnamed C++ Exception.");
  }
  tConverting = false;
}

}  // namespace voq
