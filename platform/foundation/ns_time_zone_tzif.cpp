// Zones from the time zone database: TZif files (RFC 8536) and the POSIX TZ rules
// that carry a zone past its last listed transition.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ns_time_zone_rules.h"

namespace voq::tz {
namespace {

// ---- POSIX TZ rules ------------------------------------------------------------

// The day a change happens: "Jn" (1...365, February 29 never counted), "n"
// (0...365), or "Mm.w.d" (weekday d of week w of month m, week 5 being the last).
struct ChangeDay {
  enum Kind { kJulianNoLeap, kJulianZero, kMonthWeekDay } kind = kMonthWeekDay;
  int n = 0, month = 0, week = 0, weekday = 0;

  // Zero-based day of the year.
  int64_t dayOfYear(int64_t year) const {
    switch (kind) {
      case kJulianNoLeap:
        return n - 1 + (isLeapYear(year) && n >= 60 ? 1 : 0);
      case kJulianZero:
        return n;
      case kMonthWeekDay: {
        const int64_t first = daysFromCivil(year, month, 1);
        const int64_t firstWeekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
        int64_t day = (weekday - firstWeekday + 7) % 7 + (week - 1) * 7;
        const int64_t length = daysFromCivil(year, month + 1, 1) - first;
        while (day >= length) day -= 7;
        return first - daysFromCivil(year, 1, 1) + day;
      }
    }
    return 0;
  }
};

class PosixRules final : public ZoneRules {
 public:
  LocalTimeType standard, daylight;
  bool hasDaylight = false;
  ChangeDay start, end;
  int32_t startTime = 7200, endTime = 7200;  // local wall-clock seconds

  LocalTimeType typeAt(int64_t utcSeconds) const override {
    if (!hasDaylight) return standard;
    const int64_t year = civilFromDays(floorDiv(utcSeconds + standard.offset, 86400)).year;
    const int64_t yearStart = daysFromCivil(year, 1, 1);
    const int64_t on = (yearStart + start.dayOfYear(year)) * 86400 + startTime - standard.offset;
    const int64_t off = (yearStart + end.dayOfYear(year)) * 86400 + endTime - daylight.offset;
    const bool inDaylight =
        on < off ? (utcSeconds >= on && utcSeconds < off) : !(utcSeconds >= off && utcSeconds < on);
    return inDaylight ? daylight : standard;
  }
};

class RuleParser {
 public:
  explicit RuleParser(std::string_view text) : s_(text) {}

  bool atEnd() const { return i_ == s_.size(); }
  bool take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

  // An abbreviation: three or more letters, or "<...>" with letters, digits, '+', '-'.
  bool name(std::string* out) {
    size_t begin = i_;
    if (take('<')) {
      while (i_ < s_.size() && s_[i_] != '>') {
        char c = s_[i_];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-') return false;
        ++i_;
      }
      if (!take('>')) return false;
      *out = std::string(s_.substr(begin + 1, i_ - begin - 2));
    } else {
      while (i_ < s_.size() && isAlpha(s_[i_])) ++i_;
      *out = std::string(s_.substr(begin, i_ - begin));
    }
    return out->size() >= 3;
  }

  bool number(int maximum, int* out) {
    if (!isDigit(peek())) return false;
    int value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (s_[i_++] - '0');
      if (value > maximum) return false;
    }
    *out = value;
    return true;
  }

  // [+-]hh[:mm[:ss]] in seconds.
  bool clock(int maxHours, int32_t* out) {
    int sign = 1;
    if (take('-'))
      sign = -1;
    else
      take('+');
    int h = 0, m = 0, sec = 0;
    if (!number(maxHours, &h)) return false;
    if (take(':')) {
      if (!number(59, &m)) return false;
      if (take(':') && !number(59, &sec)) return false;
    }
    *out = sign * (h * 3600 + m * 60 + sec);
    return true;
  }

  bool changeDay(ChangeDay* day) {
    if (take('J')) {
      day->kind = ChangeDay::kJulianNoLeap;
      return number(365, &day->n) && day->n >= 1;
    }
    if (take('M')) {
      day->kind = ChangeDay::kMonthWeekDay;
      return number(12, &day->month) && day->month >= 1 && take('.') && number(5, &day->week) &&
             day->week >= 1 && take('.') && number(6, &day->weekday);
    }
    day->kind = ChangeDay::kJulianZero;
    return number(365, &day->n);
  }

 private:
  static bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view s_;
  size_t i_ = 0;
};

// ---- TZif ----------------------------------------------------------------------

class TZifRules final : public ZoneRules {
 public:
  std::vector<int64_t> transitions;
  std::vector<uint8_t> typeIndexes;
  std::vector<LocalTimeType> types;
  Rules footer;

  LocalTimeType typeAt(int64_t utcSeconds) const override {
    if (transitions.empty()) return footer ? footer->typeAt(utcSeconds) : types[0];
    if (utcSeconds < transitions.front()) return types[0];
    if (utcSeconds >= transitions.back() && footer) return footer->typeAt(utcSeconds);
    size_t at = static_cast<size_t>(
        std::upper_bound(transitions.begin(), transitions.end(), utcSeconds) - transitions.begin());
    return types[typeIndexes[at - 1]];
  }
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  bool has(size_t n) const { return b_.size() - at_ >= n; }
  size_t position() const { return at_; }
  void skip(size_t n) { at_ += n; }
  uint8_t u8() { return static_cast<uint8_t>(b_[at_++]); }
  uint32_t u32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | u8();
    return v;
  }
  int64_t s64() {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v = (v << 8) | u8();
    return static_cast<int64_t>(v);
  }
  std::string_view rest() const { return b_.substr(at_); }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

struct Header {
  char version = 0;
  uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;

  size_t blockSize(size_t timeSize) const {
    return size_t{timecnt} * timeSize + timecnt + size_t{typecnt} * 6 + charcnt +
           size_t{leapcnt} * (timeSize + 4) + isstdcnt + isutcnt;
  }
};

bool readHeader(Reader& r, Header* h) {
  if (!r.has(44)) return false;
  const char magic[4] = {static_cast<char>(r.u8()), static_cast<char>(r.u8()),
                         static_cast<char>(r.u8()), static_cast<char>(r.u8())};
  if (std::memcmp(magic, "TZif", 4) != 0) return false;
  h->version = static_cast<char>(r.u8());
  r.skip(15);
  h->isutcnt = r.u32();
  h->isstdcnt = r.u32();
  h->leapcnt = r.u32();
  h->timecnt = r.u32();
  h->typecnt = r.u32();
  h->charcnt = r.u32();
  constexpr uint32_t kLimit = 1 << 20;  // the file itself is at most 1 MiB
  return h->typecnt >= 1 && h->typecnt <= 256 && h->timecnt < kLimit && h->charcnt < kLimit &&
         h->leapcnt < kLimit && (h->isutcnt == 0 || h->isutcnt == h->typecnt) &&
         (h->isstdcnt == 0 || h->isstdcnt == h->typecnt);
}

bool readBlock(Reader& r, const Header& h, size_t timeSize, TZifRules* zone) {
  if (!r.has(h.blockSize(timeSize))) return false;
  zone->transitions.resize(h.timecnt);
  for (auto& t : zone->transitions) t = timeSize == 8 ? r.s64() : static_cast<int32_t>(r.u32());
  if (!std::is_sorted(zone->transitions.begin(), zone->transitions.end())) return false;
  zone->typeIndexes.resize(h.timecnt);
  for (auto& index : zone->typeIndexes) {
    index = r.u8();
    if (index >= h.typecnt) return false;
  }
  struct RawType {
    int32_t offset;
    bool isDST;
    uint8_t abbreviationIndex;
  };
  std::vector<RawType> raw(h.typecnt);
  for (auto& t : raw) {
    t.offset = static_cast<int32_t>(r.u32());
    t.isDST = r.u8() != 0;
    t.abbreviationIndex = r.u8();
    if (t.offset < -89999 || t.offset > 93599 || t.abbreviationIndex >= h.charcnt) return false;
  }
  std::string_view chars = r.rest().substr(0, h.charcnt);
  r.skip(h.charcnt);
  zone->types.clear();
  for (const auto& t : raw) {
    std::string_view text = chars.substr(t.abbreviationIndex);
    size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return false;
    zone->types.push_back({t.offset, t.isDST, std::string(text.substr(0, nul))});
  }
  r.skip(size_t{h.leapcnt} * (timeSize + 4) + h.isstdcnt + h.isutcnt);
  return true;
}

}  // namespace

Rules parsePosixRule(std::string_view text) {
  RuleParser p(text);
  auto rules = std::make_shared<PosixRules>();
  int32_t posixOffset = 0;
  if (!p.name(&rules->standard.abbreviation) || !p.clock(24, &posixOffset)) return nullptr;
  rules->standard.offset = -posixOffset;  // POSIX counts west of GMT
  if (p.atEnd()) return rules;
  if (!p.name(&rules->daylight.abbreviation)) return nullptr;
  rules->hasDaylight = true;
  rules->daylight.isDST = true;
  rules->daylight.offset = rules->standard.offset + 3600;
  if (p.peek() != ',' && !p.atEnd()) {
    if (!p.clock(24, &posixOffset)) return nullptr;
    rules->daylight.offset = -posixOffset;
  }
  if (p.atEnd()) {
    // No dates given: the United States rules, as C libraries assume.
    rules->start = {ChangeDay::kMonthWeekDay, 0, 3, 2, 0};
    rules->end = {ChangeDay::kMonthWeekDay, 0, 11, 1, 0};
    return rules;
  }
  if (!p.take(',') || !p.changeDay(&rules->start)) return nullptr;
  if (p.take('/') && !p.clock(167, &rules->startTime)) return nullptr;
  if (!p.take(',') || !p.changeDay(&rules->end)) return nullptr;
  if (p.take('/') && !p.clock(167, &rules->endTime)) return nullptr;
  return p.atEnd() ? rules : nullptr;
}

Rules parseTZif(std::string_view bytes) {
  Reader r(bytes);
  Header h;
  if (!readHeader(r, &h)) return nullptr;
  auto zone = std::make_shared<TZifRules>();
  if (h.version == '\0') {
    if (!readBlock(r, h, 4, zone.get())) return nullptr;
    return zone;
  }
  // Version 2 and later: skip the 32-bit block, read the 64-bit one and the footer.
  if (!r.has(h.blockSize(4))) return nullptr;
  r.skip(h.blockSize(4));
  if (!readHeader(r, &h) || !readBlock(r, h, 8, zone.get())) return nullptr;
  std::string_view rest = r.rest();
  if (rest.size() >= 2 && rest.front() == '\n') {
    size_t close = rest.find('\n', 1);
    if (close == std::string_view::npos) return nullptr;
    std::string_view rule = rest.substr(1, close - 1);
    if (!rule.empty()) {
      zone->footer = parsePosixRule(rule);
      if (!zone->footer) return nullptr;
    }
  }
  return zone;
}

}  // namespace voq::tz
