#include "text/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>

#include "text/character_predicates.h"
namespace quillon {

namespace {

struct Named {
  std::string_view name;
  std::string_view converter_name;
};

constexpr std::array<Named, 5> kConverted = {{
    {"utf-8", "UTF-8"},
    {"windows-1252", "CP1252"},
    {"latin-1", "ISO-8859-1"},
    {"cp437", "IBM437"},
    {"cp850", "IBM850"},
}};

}  // namespace

std::optional<TextEncoding> encoding_named(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return to_lower(c); });
  if (lower == "utf-16") return TextEncoding{TextEncoding::Kind::kUtf16, "", false};
  for (const Named& named : kConverted) {
    if (lower == named.name) {
      return TextEncoding{TextEncoding::Kind::kConverted, std::string(named.converter_name),
                          named.name == "utf-8"};
    }
  }
  return std::nullopt;
}

bool encoding_available(const TextEncoding& encoding) {
  if (encoding.kind != TextEncoding::Kind::kConverted) return true;
  iconv_t converter = ::iconv_open("UTF-8", encoding.converter_name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(converter);
  return true;
}

std::string ctrl_z_sentence(std::int64_t reference) {
  const std::string where =
      reference > 0 ? "in reference " + std::to_string(reference) : "before the first reference";
  return "text after a Ctrl-Z byte (" + where + ") was not read";
}

std::string not_utf8_sentence(std::int64_t line) {
  return "line " + std::to_string(line) +
         " holds a byte that is not UTF-8; the text was read as it is (name its code page "
         "with --encoding: windows-1252, latin-1, cp437 or cp850)";
}

}  // namespace quillon
