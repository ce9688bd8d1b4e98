#include "text/text_checks.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_CHECKS 1
#include <immintrin.h>
#else
#define QUILLON_X86_CHECKS 0
#endif

namespace quillon {

namespace {

constexpr char kZero = 0;
constexpr char kCtrlZByte = 26;

std::size_t find_portably(const char* text, std::size_t length) {
  const void* zero = std::memchr(text, kZero, length);
  const std::size_t end =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length;
  const void* ctrl_z = std::memchr(text, kCtrlZByte, end);
  return ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - text) : end;
}

bool any_high(const char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return true;
  }
  return false;
}

std::int64_t count_portably(const char* text, std::size_t length, bool& after_cr) {
  std::int64_t ends = 0;
  for (std::size_t at = 0; at < length; ++at) {
    const char c = text[at];
    if (c == '\r' || (c == '\n' && !after_cr)) ++ends;
    after_cr = c == '\r';
  }
  return ends;
}

#if QUILLON_X86_CHECKS
// The searches below also tell whether a byte from 0x80 on lies in front
// of what they find: the bytes they load anyway, or-ed together.
std::size_t find_16_bytes_at_a_time(const char* text, std::size_t length, bool& high) {
  const __m128i zeros = _mm_setzero_si128();
  const __m128i ctrl_zs = _mm_set1_epi8(kCtrlZByte);
  __m128i highs = _mm_setzero_si128();
  std::size_t at = 0;
  for (; at + 64 <= length; at += 64) {
    __m128i any = _mm_setzero_si128();
    __m128i bytes = _mm_setzero_si128();
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16 * part));
      any = _mm_or_si128(
          any, _mm_or_si128(_mm_cmpeq_epi8(chunk, zeros), _mm_cmpeq_epi8(chunk, ctrl_zs)));
      bytes = _mm_or_si128(bytes, chunk);
    }
    if (_mm_movemask_epi8(any) != 0) break;
    highs = _mm_or_si128(highs, bytes);
  }
  const std::size_t stop = at + find_portably(text + at, length - at);
  high = _mm_movemask_epi8(highs) != 0 || any_high(text + at, stop - at);
  return stop;
}

__attribute__((target("avx2"))) std::size_t find_32_bytes_at_a_time(const char* text,
                                                                    std::size_t length,
                                                                    bool& high) {
  const __m256i zeros = _mm256_setzero_si256();
  const __m256i ctrl_zs = _mm256_set1_epi8(kCtrlZByte);
  __m256i highs = _mm256_setzero_si256();
  std::size_t at = 0;
  // 128 bytes a turn: one branch for four loads.
  for (; at + 128 <= length; at += 128) {
    __m256i any = _mm256_setzero_si256();
    __m256i bytes = _mm256_setzero_si256();
    for (std::size_t part = 0; part < 128; part += 32) {
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + part));
      any = _mm256_or_si256(
          any, _mm256_or_si256(_mm256_cmpeq_epi8(chunk, zeros), _mm256_cmpeq_epi8(chunk, ctrl_zs)));
      bytes = _mm256_or_si256(bytes, chunk);
    }
    if (_mm256_movemask_epi8(any) != 0) break;
    highs = _mm256_or_si256(highs, bytes);
  }
  const std::size_t stop = at + find_portably(text + at, length - at);
  high = _mm256_movemask_epi8(highs) != 0 || any_high(text + at, stop - at);
  return stop;
}

// Line ends counted as the compares come: a CR, or an LF that no CR comes
// right in front of; each compare's -1 subtracted in 8-bit counters, which
// are summed up before they can wrap.
std::int64_t count_16_bytes_at_a_time(const char* text, std::size_t length, bool& after_cr) {
  if (length == 0) return 0;
  std::int64_t ends = count_portably(text, 1, after_cr);
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i lfs = _mm_set1_epi8('\n');
  std::size_t at = 1;
  while (at + 16 <= length) {
    __m128i counters = _mm_setzero_si128();
    for (int round = 0; round < 255 && at + 16 <= length; ++round, at += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at - 1));
      const __m128i line_ends =
          _mm_or_si128(_mm_cmpeq_epi8(chunk, crs),
                       _mm_andnot_si128(_mm_cmpeq_epi8(before, crs), _mm_cmpeq_epi8(chunk, lfs)));
      counters = _mm_sub_epi8(counters, line_ends);
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    ends += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
  after_cr = text[at - 1] == '\r';
  return ends + count_portably(text + at, length - at, after_cr);
}

__attribute__((target("avx2"))) std::int64_t count_32_bytes_at_a_time(const char* text,
                                                                      std::size_t length,
                                                                      bool& after_cr) {
  if (length == 0) return 0;
  std::int64_t ends = count_portably(text, 1, after_cr);
  const __m256i crs = _mm256_set1_epi8('\r');
  const __m256i lfs = _mm256_set1_epi8('\n');
  std::size_t at = 1;
  while (at + 32 <= length) {
    __m256i counters = _mm256_setzero_si256();
    for (int round = 0; round < 255 && at + 32 <= length; ++round, at += 32) {
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at - 1));
      const __m256i line_ends = _mm256_or_si256(
          _mm256_cmpeq_epi8(chunk, crs),
          _mm256_andnot_si256(_mm256_cmpeq_epi8(before, crs), _mm256_cmpeq_epi8(chunk, lfs)));
      counters = _mm256_sub_epi8(counters, line_ends);
    }
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    ends += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
            _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
  }
  after_cr = text[at - 1] == '\r';
  return ends + count_portably(text + at, length - at, after_cr);
}

// The bytes from 0x80 on of 64, a bit each.
std::uint64_t high_bits(const char* text) {
  std::uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(chunk))}
            << static_cast<unsigned>(16 * part);
  }
  return bits;
}

// The tables of the check below, by nibble: each bit a way in which a byte
// and the one in front of it make no UTF-8.
constexpr char kTooShort = 1 << 0;  // a lead or ASCII, then a lead: one too short
constexpr char kTooLong = 1 << 1;   // ASCII, then a continuation
constexpr char kOverlong3 = 1 << 2;
constexpr char kTooLarge = 1 << 3;  // past U+10FFFF
constexpr char kSurrogate = 1 << 4;
constexpr char kOverlong2 = 1 << 5;
constexpr char kTooLarge1000 = 1 << 6;
constexpr char kOverlong4 = 1 << 6;
constexpr char kTwoContinuations = static_cast<char>(1 << 7);
constexpr char kCarry = kTooShort | kTooLong | kTwoContinuations;
constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
// By the high nibble of the byte in front, by its low nibble, by the high
// nibble of the byte itself.
alignas(16) constexpr char kFirstHigh[16] = {kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTooLong,
                                             kTwoContinuations,
                                             kTwoContinuations,
                                             kTwoContinuations,
                                             kTwoContinuations,
                                             kTooShort | kOverlong2,
                                             kTooShort,
                                             kTooShort | kOverlong3 | kSurrogate,
                                             kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr char kFirstLow[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                            kCarry | kOverlong2,
                                            kCarry,
                                            kCarry,
                                            kCarry | kTooLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge,
                                            kLarge | kSurrogate,
                                            kLarge,
                                            kLarge};
constexpr char kContinuation1000 =
    kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4;
constexpr char kContinuation1001 =
    kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
constexpr char kContinuation101 =
    kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;
alignas(16) constexpr char kSecondHigh[16] = {
    kTooShort, kTooShort, kTooShort,         kTooShort,         kTooShort,        kTooShort,
    kTooShort, kTooShort, kContinuation1000, kContinuation1001, kContinuation101, kContinuation101,
    kTooShort, kTooShort, kTooShort,         kTooShort};
// The bytes that the check below passes over at one compare when they are
// all ASCII: long enough that a text with a few characters beyond ASCII
// costs little more than one without, short enough that the branch is
// rarely mispredicted in a text dense with them.
constexpr std::size_t kAsciiStretch = 512;

__attribute__((target("avx2"))) __m256i table_of(const char* table) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) __m256i load_32(const char* text, std::size_t from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + from));
}

__attribute__((target("avx2"))) __m256i high_nibbles(__m256i bytes) {
  return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Whether text[at, end) is well-formed UTF-8 at every place, each byte
// checked against the three in front of it (text[at - 3] on must be
// readable, and text[0, at) whole characters): three table look-ups by
// the nibbles of a byte and of the one in front tell every wrong pair, and
// what the two bytes before that tell (a third or fourth byte due) must
// agree with whether this one is a continuation. 64 bytes at a time; a
// character that crosses `end` is not judged. A chunk of ASCII alone costs
// a compare, unless the chunk in front ends in a character unfinished.
__attribute__((target("avx2"))) bool valid_32_bytes_at_a_time(const char* text, std::size_t at,
                                                              std::size_t end) {
  const __m256i first_high = table_of(kFirstHigh);
  const __m256i first_low = table_of(kFirstLow);
  const __m256i second_high = table_of(kSecondHigh);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // Above these, a byte in the last three places begins a character that
  // needs more bytes than the 32 hold.
  const __m256i unfinished_above =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                       static_cast<char>(0xDF), static_cast<char>(0xBF));
  __m256i errors = _mm256_setzero_si256();
  __m256i unfinished = _mm256_setzero_si256();
  while (at + 64 <= end) {
    // A stretch of ASCII alone is passed over at one compare: wrong only
    // behind a character left unfinished.
    const std::size_t stretch = std::min<std::size_t>(kAsciiStretch, (end - at) / 64 * 64);
    __m256i bytes = _mm256_setzero_si256();
    for (std::size_t place = at; place < at + stretch; place += 32) {
      bytes = _mm256_or_si256(bytes, load_32(text, place));
    }
    if (_mm256_movemask_epi8(bytes) == 0) {
      errors = _mm256_or_si256(errors, unfinished);
      unfinished = _mm256_setzero_si256();
      at += stretch;
      continue;
    }
    for (const std::size_t stop = at + stretch; at < stop; at += 32) {
      const __m256i input = load_32(text, at);
      const __m256i before = load_32(text, at - 1);
      const __m256i pairs = _mm256_and_si256(
          _mm256_and_si256(_mm256_shuffle_epi8(first_high, high_nibbles(before)),
                           _mm256_shuffle_epi8(first_low, _mm256_and_si256(before, nibble))),
          _mm256_shuffle_epi8(second_high, high_nibbles(input)));
      const __m256i due = _mm256_and_si256(
          _mm256_or_si256(_mm256_subs_epu8(load_32(text, at - 2), _mm256_set1_epi8(0x60)),
                          _mm256_subs_epu8(load_32(text, at - 3), _mm256_set1_epi8(0x70))),
          _mm256_set1_epi8(static_cast<char>(0x80)));
      errors = _mm256_or_si256(errors, _mm256_xor_si256(due, pairs));
      unfinished = _mm256_subs_epu8(input, unfinished_above);
    }
  }
  return _mm256_testz_si256(errors, errors) != 0;
}

// The same check 64 bytes at a time with AVX-512 (BW), where the processor
// has it: half the instructions for a text dense with characters beyond
// ASCII, which no stretch of ASCII lets pass over.
__attribute__((target("avx512f,avx512bw"))) __m512i load_64(const char* text, std::size_t from) {
  return _mm512_loadu_si512(text + from);
}

// A table of 16 in each quarter of 64.
struct Table64 {
  alignas(64) char bytes[64];
};
constexpr Table64 quartered(const char (&table)[16]) {
  Table64 wide{};
  for (std::size_t at = 0; at < 64; ++at) wide.bytes[at] = table[at % 16];
  return wide;
}
constexpr Table64 kFirstHigh64 = quartered(kFirstHigh);
constexpr Table64 kFirstLow64 = quartered(kFirstLow);
constexpr Table64 kSecondHigh64 = quartered(kSecondHigh);

__attribute__((target("avx512f,avx512bw"))) __m512i table_of_64(const Table64& table) {
  return _mm512_load_si512(table.bytes);
}

__attribute__((target("avx512f,avx512bw"))) __m512i high_nibbles_64(__m512i bytes) {
  return _mm512_and_si512(_mm512_srli_epi16(bytes, 4), _mm512_set1_epi8(0x0F));
}

// Above these, a byte in the last three places of 64 begins a character
// that needs more bytes than the 64 hold.
alignas(64) constexpr unsigned char kUnfinishedAbove64[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};

__attribute__((target("avx512f,avx512bw"))) bool valid_64_bytes_at_a_time(const char* text,
                                                                          std::size_t at,
                                                                          std::size_t end) {
  const __m512i first_high = table_of_64(kFirstHigh64);
  const __m512i first_low = table_of_64(kFirstLow64);
  const __m512i second_high = table_of_64(kSecondHigh64);
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i unfinished_above = _mm512_load_si512(kUnfinishedAbove64);
  const __m512i top_bits = _mm512_set1_epi8(static_cast<char>(0x80));
  __m512i errors = _mm512_setzero_si512();
  __m512i unfinished = _mm512_setzero_si512();
  while (at + 64 <= end) {
    const std::size_t stretch = std::min<std::size_t>(kAsciiStretch, (end - at) / 64 * 64);
    __m512i bytes = _mm512_setzero_si512();
    for (std::size_t place = at; place < at + stretch; place += 64) {
      bytes = _mm512_or_si512(bytes, load_64(text, place));
    }
    if (_mm512_movepi8_mask(bytes) == 0) {
      errors = _mm512_or_si512(errors, unfinished);
      unfinished = _mm512_setzero_si512();
      at += stretch;
      continue;
    }
    for (const std::size_t stop = at + stretch; at < stop; at += 64) {
      const __m512i input = load_64(text, at);
      const __m512i before = load_64(text, at - 1);
      // Ternary logic: 0x80 is a & b & c, 0xA8 (a | b) & c, 0xF6 a | (b ^ c).
      const __m512i pairs = _mm512_ternarylogic_epi64(
          _mm512_shuffle_epi8(first_high, high_nibbles_64(before)),
          _mm512_shuffle_epi8(first_low, _mm512_and_si512(before, nibble)),
          _mm512_shuffle_epi8(second_high, high_nibbles_64(input)), 0x80);
      const __m512i due = _mm512_ternarylogic_epi64(
          _mm512_subs_epu8(load_64(text, at - 2), _mm512_set1_epi8(0x60)),
          _mm512_subs_epu8(load_64(text, at - 3), _mm512_set1_epi8(0x70)), top_bits, 0xA8);
      errors = _mm512_ternarylogic_epi64(errors, due, pairs, 0xF6);
      unfinished = _mm512_subs_epu8(input, unfinished_above);
    }
  }
  return _mm512_test_epi8_mask(errors, errors) == 0;
}
#endif

bool in(unsigned char byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

// The length of the well-formed character that `lead` begins (0 for none)
// and the range its second byte must lie in.
int character_length(unsigned char lead, unsigned& low, unsigned& high) {
  low = 0x80;
  high = 0xBF;
  if (lead < 0x80) return 1;
  if (in(lead, 0xC2, 0xDF)) return 2;
  if (in(lead, 0xE0, 0xEF)) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (in(lead, 0xF0, 0xF4)) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

}  // namespace

bool wide_utf8_checks_available() {
#if QUILLON_X86_CHECKS
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length,
                                bool& high) {
#if QUILLON_X86_CHECKS
  if (instructions == InstructionSet::kAvx2) return find_32_bytes_at_a_time(text, length, high);
  if (instructions == InstructionSet::kSse2) return find_16_bytes_at_a_time(text, length, high);
#else
  (void)instructions;
#endif
  const std::size_t stop = find_portably(text, length);
  high = any_high(text, stop);
  return stop;
}

std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length) {
  bool high = false;
  return find_zero_or_ctrl_z(instructions, text, length, high);
}

std::int64_t count_line_ends(InstructionSet instructions, const char* text, std::size_t length,
                             bool& after_cr) {
#if QUILLON_X86_CHECKS
  if (instructions == InstructionSet::kAvx2)
    return count_32_bytes_at_a_time(text, length, after_cr);
  if (instructions == InstructionSet::kSse2)
    return count_16_bytes_at_a_time(text, length, after_cr);
#else
  (void)instructions;
#endif
  return count_portably(text, length, after_cr);
}

bool looks_like_utf16(const char* text, std::size_t length, bool& big_endian) {
  std::size_t at_even = 0;
  std::size_t at_odd = 0;
  for (std::size_t at = 0; at < length; ++at) {
    if (text[at] != 0) continue;
    if (at % 2 == 0) {
      ++at_even;
    } else {
      ++at_odd;
    }
  }
  const std::size_t units = (length + 1) / 2;
  const std::size_t more = at_odd >= at_even ? at_odd : at_even;
  const std::size_t fewer = at_odd >= at_even ? at_even : at_odd;
  if (more * 2 < units || fewer * 16 > more) return false;
  big_endian = at_even > at_odd;
  return true;
}

bool Utf8Watch::take_byte(unsigned char byte, std::int64_t offset) {
  if (expected_ > 0) {
    if (!in(byte, low_, high_)) {
      bad_offset_ = character_offset_;
      return false;
    }
    --expected_;
    low_ = 0x80;
    high_ = 0xBF;
    return true;
  }
  if (byte < 0x80) return true;
  const int length = character_length(byte, low_, high_);
  if (length == 0) {
    bad_offset_ = offset;
    return false;
  }
  expected_ = length - 1;
  character_offset_ = offset;
  return true;
}

void Utf8Watch::take(const char* text, std::size_t length, std::int64_t offset, bool high) {
  if (bad_offset_ >= 0) return;
  std::size_t at = 0;
  // The rest of a character that the text before began.
  while (expected_ > 0 && at < length) {
    if (!take_byte(static_cast<unsigned char>(text[at]), offset + static_cast<std::int64_t>(at))) {
      return;
    }
    ++at;
  }
  if (!high) return;
#if QUILLON_X86_CHECKS
  if (instructions_ == InstructionSet::kAvx2) {
    const Utf8Watch before = *this;
    const std::size_t from = at;
    // Three bytes behind, at a character's start: the checks of 64 at a
    // time look back that far.
    for (; at < length && (at < 3 || expected_ > 0); ++at) {
      if (!take_byte(static_cast<unsigned char>(text[at]),
                     offset + static_cast<std::int64_t>(at))) {
        return;
      }
    }
    const std::size_t end = at + (length - at) / 64 * 64;
    if (end > at) {
      if (!(wide_ ? valid_64_bytes_at_a_time(text, at, end)
                  : valid_32_bytes_at_a_time(text, at, end))) {
        // Somewhere a bad byte: found, and its place, one byte at a time.
        *this = before;
        at = from;
      } else {
        // On from the last character's start, which the checks did not
        // judge if the end cuts it.
        at = end;
        for (std::size_t i = end; i-- > end - 3;) {
          if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            at = i;
            break;
          }
        }
      }
    }
  } else if (instructions_ == InstructionSet::kSse2) {
    // Whole chunks of 64: only the bytes from 0x80 on looked at one by one.
    // A character that the text's end cuts is left to the byte-by-byte loop.
    std::size_t resume = at;  // behind the last character checked
    for (; at + 64 <= length; at += 64) {
      for (std::uint64_t bits = high_bits(text + at); bits != 0; bits &= bits - 1) {
        const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(bits));
        if (place < resume) continue;
        const auto lead = static_cast<unsigned char>(text[place]);
        unsigned low = 0;
        unsigned top = 0;
        const auto bytes = static_cast<std::size_t>(character_length(lead, low, top));
        if (bytes == 0) {
          bad_offset_ = offset + static_cast<std::int64_t>(place);
          return;
        }
        if (place + bytes > length) {
          // Cut by the text's end: from here on byte by byte.
          resume = length;
          for (std::size_t i = place; i < length; ++i) {
            if (!take_byte(static_cast<unsigned char>(text[i]),
                           offset + static_cast<std::int64_t>(i))) {
              return;
            }
          }
          return;
        }
        bool fits = in(static_cast<unsigned char>(text[place + 1]), low, top);
        for (std::size_t i = 2; i < bytes; ++i) {
          fits = fits && in(static_cast<unsigned char>(text[place + i]), 0x80, 0xBF);
        }
        if (!fits) {
          bad_offset_ = offset + static_cast<std::int64_t>(place);
          return;
        }
        resume = place + bytes;
      }
    }
    if (resume > at) at = resume;
  }
#endif
  for (; at < length; ++at) {
    if (!take_byte(static_cast<unsigned char>(text[at]), offset + static_cast<std::int64_t>(at))) {
      return;
    }
  }
}

void Utf8Watch::end_of_text() {
  if (bad_offset_ < 0 && expected_ > 0) bad_offset_ = character_offset_;
  expected_ = 0;
}

}  // namespace quillon
