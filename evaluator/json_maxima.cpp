#include "evaluator/json_maxima.h"

#include <cstdio>

#include "evaluator/sql_schema.h"
#include "text/utf8_text.h"

namespace quillon {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
      ++at;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
      ++at;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
    } else {
      const std::size_t length = utf8_character_length(text.substr(at));
      // A length of 0 marks a byte that begins no well-formed character: it alone is replaced and
      // skipped, so reading picks up again at the very next byte.
      out += length > 0 ? text.substr(at, length) : "\\ufffd";
      at += length > 0 ? length : 1;
    }
  }
  out += '"';
  return out;
}

namespace {

void add_measure(std::string& out, std::string_view unit, int longest, std::int64_t reference) {
  out += '"';
  out += unit;
  out += "\": {\"longest\": ";
  out += std::to_string(longest);
  out += ", \"reference\": ";
  out += std::to_string(reference);
  out += '}';
}

}  // namespace

std::string maxima_json(std::optional<std::string_view> file, const RecordTally& bytes,
                        const RecordTally& characters) {
  std::string out = "{\n  \"file\": ";
  out += file ? json_string(*file) : "null";
  out += ",\n  \"references\": ";
  // Taken from `bytes` alone, so both tallies must come from the same records.
  out += std::to_string(bytes.count);
  out += ",\n  \"fields\": {\n";
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    out += "    \"";
    out += kColumnNames[field];
    out += "\": {";
    add_measure(out, "bytes", bytes.maxima[field], bytes.holders[field]);
    out += ", ";
    add_measure(out, "characters", characters.maxima[field], characters.holders[field]);
    out += field + 1 < kFieldCount ? "},\n" : "}\n";
  }
  out += "  }\n}\n";
  return out;
}

}  // namespace quillon
