#include "frame/class_registration.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "frame/host_version.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

using WordRun = std::unique_ptr<RBWord[]>;

// Converted lists handed to the host, kept for the life of the process: all of them, or
// (when the room for them cannot be had, std::bad_alloc) none.
void keepForHost(std::vector<WordRun>& runs) {
  static std::mutex lock;
  static std::vector<WordRun> kept;
  std::lock_guard guard(lock);
  kept.reserve(kept.size() + runs.size());
  for (WordRun& run : runs) {
    if (run) kept.push_back(std::move(run));
  }
}

// A zero-filled run of `count` records of `newWords` words, each holding the first
// `newWords` words of the matching `oldWords`-word record; null for an empty list.
WordRun shortenRecords(const void* records, RBWord count, size_t oldWords, size_t newWords) {
  if (!records || count == 0) return nullptr;
  if (count > SIZE_MAX / sizeof(RBWord) / oldWords) throw std::bad_alloc();
  WordRun run = std::make_unique<RBWord[]>(count * newWords);
  const auto* from = static_cast<const RBWord*>(records);
  for (RBWord i = 0; i < count; ++i) {
    std::memcpy(&run[i * newWords], &from[i * oldWords], newWords * sizeof(RBWord));
  }
  return run;
}

void fixFlagsOf(REALproperty* list, RBWord count, double hostVersion) {
  for (RBWord i = 0; list && i < count; ++i)
    list[i].flags = FixConsoleFlag(list[i].flags, hostVersion);
}

void fixFlagsOf(REALmethodDefinition* list, RBWord count, double hostVersion) {
  for (RBWord i = 0; list && i < count; ++i)
    list[i].flags = FixConsoleFlag(list[i].flags, hostVersion);
}

// Converts the record to the legacy layout in place (its first 25 words). Memory that
// cannot be had leaves the record as it was and gives false: registering it with a
// null list but a non-zero count would mislead the host, and no exception may reach it.
bool convertToLegacy(REALclassDefinition* cls) {
  try {
    std::vector<WordRun> runs;
    auto words = std::make_unique<RBWord[]>(kLegacyClassRecordWords);  // zero-filled
    auto take = [&](const void* records, RBWord count, size_t oldWords, size_t newWords) {
      runs.push_back(shortenRecords(records, count, oldWords, newWords));
      return reinterpret_cast<RBWord>(runs.back().get());
    };
    const RBWord* record = reinterpret_cast<const RBWord*>(cls);
    words[0] = static_cast<RBWord>(CurrentREALControlVersion());
    for (int i = 1; i <= 6; ++i) words[i] = record[i];
    words[7] =
        take(cls->properties, cls->propertyCount, kPropertyRecordWords, kLegacyPropertyRecordWords);
    words[8] = cls->propertyCount;
    words[9] = take(cls->methods, cls->methodCount, kMethodRecordWords, kLegacyMethodRecordWords);
    words[10] = cls->methodCount;
    words[11] = take(cls->events, cls->eventCount, kEventRecordWords, kLegacyEventRecordWords);
    words[12] = cls->eventCount;
    words[13] = record[13];
    words[14] = record[14];
    words[15] = record[15];
    words[16] = 0;
    words[17] = 0;
    words[18] =
        take(cls->constants, cls->constantCount, kConstantRecordWords, kLegacyConstantRecordWords);
    words[19] = cls->constantCount;
    words[20] = cls->flags;
    words[21] = take(cls->sharedProperties, cls->sharedPropertyCount, kPropertyRecordWords,
                     kLegacyPropertyRecordWords);
    words[22] = cls->sharedPropertyCount;
    words[23] = take(cls->sharedMethods, cls->sharedMethodCount, kMethodRecordWords,
                     kLegacyMethodRecordWords);
    words[24] = cls->sharedMethodCount;
    keepForHost(runs);
    std::memcpy(reinterpret_cast<RBWord*>(cls), words.get(),
                kLegacyClassRecordWords * sizeof(RBWord));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

RBWord FixConsoleFlag(RBWord flags, double hostVersion) {
  if (!(flags & kDeferredFlags)) return flags;
  if (hostVersion >= 2010.029) {
    if (flags & kFlagDeferredConsole) flags |= kFlagConsole;
    if (flags & kFlagDeferredConsole2) flags |= kFlagConsole2;
  }
  return flags & ~kDeferredFlags;
}

void FixConsoleFlags(REALclassDefinition* cls) {
  if (!cls) return;
  double hostVersion = rbversion();
  cls->flags = FixConsoleFlag(cls->flags, hostVersion);
  fixFlagsOf(cls->methods, cls->methodCount, hostVersion);
  fixFlagsOf(cls->sharedMethods, cls->sharedMethodCount, hostVersion);
  fixFlagsOf(cls->properties, cls->propertyCount, hostVersion);
  fixFlagsOf(cls->sharedProperties, cls->sharedPropertyCount, hostVersion);
}

RBWord* FixProperties(const REALproperty* properties, RBWord count) {
  std::vector<WordRun> runs;
  runs.push_back(
      shortenRecords(properties, count, kPropertyRecordWords, kLegacyPropertyRecordWords));
  RBWord* result = runs.back().get();
  keepForHost(runs);
  return result;
}

bool MyREALRegisterClass(REALclassDefinition* cls) {
  if (!cls) return false;
  if (cls->dataSize % 16 != 0) cls->dataSize = (cls->dataSize / 16 + 1) * 16;
  if (CurrentREALControlVersion() > 9) {
    cls->version = static_cast<RBWord>(CurrentREALControlVersion());
  } else if (!convertToLegacy(cls)) {
    return false;
  }
  REALRegisterClass(cls);
  return true;
}

}  // namespace voq
