#include "frame/host_version.h"

#include <atomic>

namespace voq {

namespace {
// Written once on the host's main thread before any other plug-in code runs; atomics
// keep a worker's read of them well defined.
std::atomic<double> gHostVersion{0.0};
std::atomic<int32_t> gRecordVersion{9};
}  // namespace

double rbversion() { return gHostVersion.load(std::memory_order_relaxed); }

int32_t CurrentREALControlVersion() { return gRecordVersion.load(std::memory_order_relaxed); }

int32_t RecordVersionForHost(double hostVersion) {
  if (hostVersion >= 2013.04) return 13;
  if (hostVersion >= 2013.03) return 12;
  if (hostVersion >= 2013.0) return 11;
  if (hostVersion >= 2012.0) return 10;
  return 9;
}

void setHostVersion(double hostVersion) {
  gHostVersion.store(hostVersion, std::memory_order_relaxed);
  gRecordVersion.store(RecordVersionForHost(hostVersion), std::memory_order_relaxed);
}

}  // namespace voq
