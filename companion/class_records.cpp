#include "class_records.h"

#include <deque>
#include <mutex>

namespace companion {

namespace {

constexpr Word kConsoleFlag = 0x4;
constexpr Word kPropertyFlags = 0x6;

// Records and lists the host keeps pointers to.
std::deque<std::vector<Word>>& keptRecords() {
  static std::deque<std::vector<Word>> records;
  return records;
}

}  // namespace

int RecordVersionForHost(double hostVersion) {
  if (hostVersion >= 2013.04) return 13;
  if (hostVersion >= 2013.03) return 12;
  if (hostVersion >= 2013.0) return 11;
  if (hostVersion >= 2012.0) return 10;
  return 9;
}

const Word* RegisterClass(const ClassSpec& spec, int recordVersion) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  const bool legacy = recordVersion <= 9;
  const size_t propertyWords = legacy ? 10 : 12;

  Word* propertyList = nullptr;
  if (!spec.properties.empty()) {
    std::vector<Word>& list = keptRecords().emplace_back(spec.properties.size() * propertyWords, 0);
    for (size_t i = 0; i < spec.properties.size(); ++i) {
      const PropertySpec& p = spec.properties[i];
      Word* words = &list[i * propertyWords];
      words[1] = reinterpret_cast<Word>(p.name);
      words[2] = reinterpret_cast<Word>(p.type);
      words[3] = kPropertyFlags;
      words[4] = p.getter;
      words[5] = p.setter;
      words[6] = p.param;
    }
    propertyList = list.data();
  }

  std::vector<Word>& record = keptRecords().emplace_back(legacy ? 25 : 29, 0);
  record[0] = static_cast<Word>(recordVersion);
  record[1] = reinterpret_cast<Word>(spec.name);
  record[2] = reinterpret_cast<Word>(spec.superName);
  record[3] = (spec.dataSize + 15) / 16 * 16;
  record[5] = reinterpret_cast<Word>(spec.constructor);
  record[6] = reinterpret_cast<Word>(spec.destructor);
  record[7] = reinterpret_cast<Word>(propertyList);
  record[8] = spec.properties.size();
  record[20] = kConsoleFlag;
  registerClass(record.data());
  return record.data();
}

}  // namespace companion
