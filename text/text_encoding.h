// The encodings a user may name for an input (--encoding): the one every
// rule counts in, UTF-8, UTF-16, and the code pages of the DOS and Windows
// machines such files come from, which are turned into UTF-8 as they are
// read (by the C library's iconv).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

struct TextEncoding {
  enum class Kind {
    kTold,       // told by the file's start: a byte-order mark, UTF-16's zero bytes
    kUtf16,      // UTF-16, its byte order told by its mark or its zero bytes
    kConverted,  // turned into UTF-8 from `converter_name`
  };
  Kind kind = Kind::kTold;
  std::string converter_name;  // iconv's name of it
  // UTF-8 itself: its mark is passed over, and a byte of no character
  // becomes U+FFFD.
  bool utf8 = false;
};

// The names, as --help lists them.
inline constexpr std::string_view kEncodingNames =
    "utf-8, utf-16, windows-1252, latin-1, cp437, cp850";

// The encoding of that name (in any case), if it is one of them.
std::optional<TextEncoding> encoding_named(std::string_view name);

// Whether this system can turn the encoding into UTF-8.
bool encoding_available(const TextEncoding& encoding);

// What a run tells of its reading, in lower case, as the command line's
// warnings and (in capitals) the final screens say it: "text after a
// Ctrl-Z byte (in reference 2) was not read", where the reference is the
// one the text ended in (0: before the first); and that a file read as it
// is holds a byte that is not UTF-8, first in line `line`.
std::string ctrl_z_sentence(std::int64_t reference);
std::string not_utf8_sentence(std::int64_t line);

}  // namespace quillon
