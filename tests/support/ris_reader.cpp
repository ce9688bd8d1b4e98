#include "tests/support/ris_reader.h"

#include <array>

#include "text/utf8_text.h"

namespace quillon {

namespace {

constexpr std::array<std::string_view, 97> kTags = {
    "TY", "A1", "A2", "A3", "A4", "AB", "AD", "AN", "AU", "AV", "BT", "C1", "C2", "C3",
    "C4", "C5", "C6", "C7", "C8", "CA", "CN", "CP", "CT", "CY", "DA", "DB", "DO", "DP",
    "ED", "EP", "ET", "ID", "IS", "J1", "J2", "JA", "JF", "JO", "KW", "L1", "L2", "L3",
    "L4", "LA", "LB", "LK", "M1", "M2", "M3", "N1", "N2", "NV", "OP", "PB", "PP", "PY",
    "RI", "RN", "RP", "SE", "SN", "SP", "ST", "T1", "T2", "T3", "TA", "TI", "TT", "U1",
    "U2", "U3", "U4", "U5", "UR", "VL", "VO", "Y1", "Y2", "ER", "H1", "H2", "CL", "RD",
    "WP", "WT", "Y3", "BN", "CR", "DI", "DS", "SS", "UB", "MN", "FN", "EB", "OL"};

constexpr std::array<std::string_view, 72> kTypes = {
    "ABST",    "ADVS",   "AGGR",  "ANCIENT", "ART",   "BILL",   "BLOG",  "BOOK",    "CASE",
    "CHAP",    "CHART",  "CLSWK", "COMP",    "CONF",  "CPAPER", "CTLG",  "DATA",    "DBASE",
    "DICT",    "EBOOK",  "ECHAP", "EDBOOK",  "EJOUR", "ELEC",   "ENCYC", "EQUA",    "FIGURE",
    "GEN",     "GOVDOC", "GRANT", "HEAR",    "ICOMM", "INPR",   "JFULL", "JOUR",    "LEGAL",
    "MANSCPT", "MAP",    "MGZN",  "MPCT",    "MULTI", "MUSIC",  "NEWS",  "PAMP",    "PAT",
    "PCOMM",   "RPRT",   "SER",   "SLIDE",   "SOUND", "STAND",  "STAT",  "THES",    "UNBILL",
    "UNPB",    "VIDEO",  "WEB",   "PRESS",   "POD",   "DBS",    "MAPS",  "RPRTS",   "BOOKS",
    "JOURS",   "STATS",  "CHAPS", "THESES",  "ELECS", "GENS",   "NEWSS", "CPAPERS", "CONFS"};

template <std::size_t N>
bool known(const std::array<std::string_view, N>& list, std::string_view word) {
  for (std::string_view entry : list) {
    if (entry == word) return true;
  }
  return false;
}

bool digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Control characters and bytes that begin no UTF-8 character.
bool clean_text(std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    if (static_cast<unsigned char>(value[i]) < 0x20 || value[i] == 0x7F) return false;
    const std::size_t length = utf8_character_length(value.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// YYYY/MM/DD/other: MM and DD may be empty.
bool ris_date(std::string_view value) {
  if (value.size() < 8 || !digits(value.substr(0, 4)) || value[4] != '/') return false;
  const std::size_t month_end = value.find('/', 5);
  if (month_end == std::string_view::npos) return false;
  const std::size_t day_end = value.find('/', month_end + 1);
  if (day_end == std::string_view::npos) return false;
  const std::string_view month = value.substr(5, month_end - 5);
  const std::string_view day = value.substr(month_end + 1, day_end - month_end - 1);
  if (!month.empty() && (month.size() != 2 || !digits(month) || month < "01" || month > "12")) {
    return false;
  }
  if (!day.empty() && (day.size() != 2 || !digits(day) || day < "01" || day > "31")) return false;
  return true;
}

}  // namespace

std::vector<std::string> RisRecord::values(std::string_view tag) const {
  std::vector<std::string> out;
  for (const auto& [name, value] : fields) {
    if (name == tag) out.push_back(value);
  }
  return out;
}

RisReading read_ris(std::string_view file) {
  RisReading reading;
  bool open = false;
  std::size_t number = 0;
  const auto fail = [&](const std::string& what) {
    reading.error = "line " + std::to_string(number) + ": " + what;
    return reading;
  };
  std::size_t at = 0;
  while (at < file.size()) {
    ++number;
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string_view::npos) return fail("no CR LF at the end");
    const std::string_view line = file.substr(at, end - at);
    at = end + 2;
    if (line.find('\n') != std::string_view::npos) return fail("a line feed without CR");
    if (line.empty()) {
      if (open) return fail("an empty line inside a record");
      continue;
    }
    if (line.size() < 6 || line.substr(2, 4) != "  - ") return fail("not TAG  - value");
    const std::string tag(line.substr(0, 2));
    const std::string_view value = line.substr(6);
    if (!known(kTags, tag)) return fail("unknown tag " + tag);
    if (!clean_text(value)) return fail("a control character or a byte that is not UTF-8");
    if (tag == "TY") {
      if (open) return fail("TY inside a record");
      if (!known(kTypes, value)) return fail("unknown type " + std::string(value));
      reading.records.push_back({std::string(value), {}});
      open = true;
      continue;
    }
    if (!open) return fail(tag + " outside a record");
    if (tag == "ER") {
      if (!value.empty()) return fail("ER with a value");
      open = false;
      continue;
    }
    if (value.empty()) return fail(tag + " without a value");
    if (value.back() == ' ' || value.front() == ' ') return fail(tag + " with blanks around it");
    if (tag == "PY" && !(value.size() == 4 && digits(value)) && !ris_date(value)) {
      return fail("PY is no year");
    }
    if (tag == "DA" && !ris_date(value)) return fail("DA is no YYYY/MM/DD/ date");
    reading.records.back().fields.emplace_back(tag, value);
  }
  if (open) return fail("the last record has no ER");
  return reading;
}

}  // namespace quillon
