// The standard-exception catch-all: turns a C++ exception into a host exception, by
// this table, tried in order:
//
//   std::bad_alloc        OutOfMemoryException  "Failed to allocate memory."
//   std::range_error      OutOfBoundsException  what()
//   std::out_of_range     OutOfBoundsException  what()
//   std::overflow_error   OutOfBoundsException  what()
//   std::underflow_error  OutOfBoundsException  what()
//   std::logic_error      RuntimeException      what()
//   std::runtime_error    RuntimeException      what()
//   std::bad_cast         IllegalCastException  what()
//   std::exception        RuntimeException      what()
//   anything else         RuntimeException      "Sorry, but there was an unnamed C++ Exception."
#pragma once

#include <type_traits>

namespace voq {

// Raises the host exception for the exception being handled. Call it only from inside
// a catch handler.
void RaiseCurrentException() noexcept;

// Runs `body`; an exception thrown by it is raised as a host exception by the table
// above and the zero value of the body's result is returned.
template <class Body>
auto CatchStandardExceptions(Body&& body) noexcept -> std::invoke_result_t<Body&> {
  using Result = std::invoke_result_t<Body&>;
  try {
    return body();
  } catch (...) {
    RaiseCurrentException();
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace voq
