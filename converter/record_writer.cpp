#include "converter/record_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/utf8_text.h"

#if defined(__SSE2__)
#define QUILLON_SSE2 1
#include <emmintrin.h>
#else
#define QUILLON_SSE2 0
#endif

namespace quillon {

namespace {

// Lowest run count at which a blank may break a field, in both editions.
constexpr int kWindowStart = 236;
// Where the detectors start: the author end sees a year marker from its
// second digit (and the year two positions later), so a marker at position 1
// counts; a colon counts only from position 7 on.
constexpr int kFirstAuthorEnd = 2;
constexpr int kFirstColon = 7;

constexpr char kRecordQuote = '"';
constexpr std::string_view kFieldSeparator = "\",\"";
// The next field is one blank, since a separator or the record quote follows.
constexpr std::string_view kSeparatorWithBlank = "\",\" ";
constexpr std::string_view kDoubleSeparatorWithBlank = "\",\" \",\" ";

// Title runs are broken at most once and keep counting past the break; a
// remainder restarts its count behind each break and is broken at most
// twice, the rest then being CITATION.
enum class RunForm { kTitle, kRemainder };

// One reference's scan. Positions are 1-based, as in the reference's text;
// everything is written straight from the text to the database file. With
// `kCountsFields` the characters of each field are counted, to tell a field
// longer than the limit: only a text longer than the limit can have one.
template <bool kCountsFields>
class FieldSplitter {
 public:
  FieldSplitter(std::string_view reference, int field_limit, TextWriter& database)
      : text_(reference.data()),
        length_(static_cast<int>(reference.size())),
        limit_(field_limit),
        database_(database),
        has_quote_(reference.find('"') != std::string_view::npos) {}

  void write() {
    database_.put(kRecordQuote);
    // The detectors fire in this order, as a scan position by position would
    // meet them: AUTHOR ends at the second character of the first year
    // marker, YEAR is taken two positions later, and the title ends at the
    // first colon from position 7 on, after which nothing fires. So only the
    // first marker and the first colon matter, and a colon in front of the
    // marker's second character leaves no AUTHOR and no YEAR.
    int p = kFirstAuthorEnd;
    for (;; ++p) {
      p = next_that_may_fire(p);
      if (p > length_) break;
      if (is_year_marker(p - 1)) {
        write_from_marker(p - 1);
        break;
      }
      if (p >= kFirstColon && at(p) == ':') {
        end_title(p);
        break;
      }
    }
    if (colon_found_) {
      write_citation();
    } else {
      write_remainder();
    }
    end_field();
    database_.put(kRecordQuote);
    database_.line_end();
  }

  bool over_limit() const { return over_limit_; }
  bool year_found() const { return year_found_; }

 private:
  char at(int p) const { return text_[p - 1]; }
  int position_of(const void* found) const {
    return static_cast<int>(static_cast<const char*>(found) - text_) + 1;
  }

  // The first year marker is at `marker`: AUTHOR ends, and then a colon
  // right behind the marker ends the title before YEAR is taken; else YEAR
  // is taken when it has its four positions, and the first colon behind it
  // ends the title.
  void write_from_marker(int marker) {
    end_author(marker);
    const int colon = marker + 2;
    if (colon >= kFirstColon && colon <= length_ && at(colon) == ':') {
      end_title(colon);
    } else if (marker + 3 <= length_) {
      write_year(marker);
      if (year_colon_ <= length_) end_title(year_colon_);
    }
  }

  // A colon or the second character of a year marker. All four lie in '0'
  // to ':', so one range test and one bit test decide.
  static bool may_fire(char c) {
    constexpr unsigned kFiring = 1u << 0 | 1u << 8 | 1u << 9 | 1u << 10;  // 0, 8, 9, :
    unsigned offset = static_cast<unsigned char>(c) - unsigned{'0'};
    return offset <= 10 && ((kFiring >> offset) & 1u) != 0;
  }

  // The first position from p on whose character may fire, or length + 1.
  int next_that_may_fire(int p) const {
#if QUILLON_SSE2
    // Sixteen characters at a time, compared with all four at once (every
    // x86-64 can), going straight to the first that may fire.
    for (; p + 15 <= length_; p += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + (p - 1)));
      const __m128i firing = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('0')),
                                                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8('8'))),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('9')),
                                                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8(':'))));
      if (const int found = _mm_movemask_epi8(firing); found != 0) {
        return p + std::countr_zero(static_cast<unsigned>(found));
      }
    }
#endif
    while (p + 7 <= length_ && !eight_may_fire(p)) p += 8;
    while (p <= length_ && !may_fire(at(p))) ++p;
    return p;
  }

  // Whether one of the eight characters from p on may fire (or is a ';'):
  // each byte is compared with all four at once, eight bytes a word.
  bool eight_may_fire(int p) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    auto has_zero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    std::uint64_t word;
    std::memcpy(&word, text_ + (p - 1), sizeof word);
    // '0' becomes 0, and '8', '9', ':' (with ';') become 8 to 11.
    std::uint64_t digits = word ^ (kOnes * 0x30u);
    return has_zero(digits) || has_zero((digits & (kOnes * 0xFCu)) ^ (kOnes * 0x08u));
  }

  // 18 or 19 (the 1800s and 1900s) or 20 (the 2000s) at p and p + 1.
  bool is_year_marker(int p) const {
    char first = at(p);
    char second = at(p + 1);
    return (first == '1' && (second == '9' || second == '8')) || (first == '2' && second == '0');
  }

  // Text goes out as it is, except that each double quote is written twice,
  // so that a reader of the file sees it as text and not as a field's end.
  // Text without a quote is copied whole.
  void write_span(int first, int last) {
    if (last < first) return;
    if constexpr (kCountsFields) field_ += last - first + 1;
    const char* from = text_ + (first - 1);
    const char* const end = text_ + last;
    while (has_quote_) {
      const void* found = std::memchr(from, '"', static_cast<std::size_t>(end - from));
      if (found == nullptr) break;
      const char* quote = static_cast<const char*>(found);
      database_.write(std::string_view(from, static_cast<std::size_t>(quote - from + 1)));
      database_.put('"');
      from = quote + 1;
    }
    database_.write(std::string_view(from, static_cast<std::size_t>(end - from)));
  }
  void put_text(char c) {
    if constexpr (kCountsFields) ++field_;
    database_.put(c);
    if (c == '"') database_.put('"');
  }

  // AUTHOR is the text in front of the year marker, less the blank before
  // the marker and a comma before that blank; with no blank there, less a
  // comma directly in front of the marker.
  void end_author(int marker) {
    int last = marker - 1;
    if (marker >= 2 && at(marker - 1) == ' ') {
      last = (marker >= 3 && at(marker - 2) == ',') ? marker - 3 : marker - 2;
    } else if (last >= 1 && at(last) == ',') {
      --last;
    }
    write_span(1, last);
    separate(kFieldSeparator);
    author_done_ = true;
    marker_ = marker;
  }

  // YEAR runs from the year marker to the next comma, which it drops along
  // with one blank behind it. A colon that ends the title before that comma
  // ends YEAR instead, less the blanks in front of it: the title is then
  // empty. With neither YEAR takes the rest of the text, and the remainder
  // is empty.
  void write_year(int marker) {
    // Mostly the comma follows the year at once.
    const char* from = text_ + (marker + 3);
    const void* comma =
        marker + 4 <= length_ && *from == ','
            ? from
            : std::memchr(from, ',', static_cast<std::size_t>(length_ - (marker + 3)));
    // The year is taken at marker + 3, and a colon there or later (from position
    // 7 on) is the one that ends the title.
    int colon_from = std::max(marker + 3, kFirstColon);
    const void* colon = colon_from <= length_
                            ? std::memchr(text_ + (colon_from - 1), ':',
                                          static_cast<std::size_t>(length_ - colon_from + 1))
                            : nullptr;
    year_colon_ = colon != nullptr ? position_of(colon) : length_ + 1;
    if (colon != nullptr && (comma == nullptr || year_colon_ < position_of(comma))) {
      int last = year_colon_ - 1;
      while (at(last) == ' ') --last;
      write_span(marker, last);
      title_start_ = year_colon_;
    } else if (comma != nullptr) {
      int c = position_of(comma);
      write_span(marker, c - 1);
      title_start_ = (c < length_ && at(c + 1) == ' ') ? c + 2 : c + 1;
    } else {
      write_span(marker, at(length_) == ' ' ? length_ - 1 : length_);
      title_start_ = length_ + 1;
    }
    separate(kFieldSeparator);
    year_found_ = true;
  }

  // Without a usable year the fields the detectors did not write are left
  // empty, and the rest of the record starts where no field has taken text:
  // at the start, or at the marker whose author end was written.
  void close_missing_year() {
    if (year_found_) return;
    if (!author_done_) separate(kFieldSeparator);
    separate(kFieldSeparator);
    title_start_ = author_done_ ? marker_ : 1;
  }

  void end_title(int p) {
    colon_found_ = true;
    close_missing_year();
    int breaks = write_run(title_start_, p - 1, RunForm::kTitle);
    if (breaks == 0) separate(kSeparatorWithBlank);
    separate(kFieldSeparator);
    // One blank behind the colon separates; any other character is text.
    citation_start_ = (p < length_ && at(p + 1) == ' ') ? p + 2 : p + 1;
  }

  // The text after the colon, less one leading blank and the final blank.
  void write_citation() {
    int position = citation_start_;
    if (position > length_) return;
    if (at(position) != ' ') put_text(at(position));
    write_span(position + 1, at(length_) == ' ' ? length_ - 1 : length_);
  }

  // No colon: the text after YEAR, broken into as many as three fields; the
  // placeholders make up the fields that breaks did not start.
  void write_remainder() {
    close_missing_year();
    int breaks = write_run(title_start_, length_, RunForm::kRemainder);
    if (breaks == 0) {
      separate(kDoubleSeparatorWithBlank);
    } else if (breaks == 1) {
      separate(kSeparatorWithBlank);
    }
  }

  // Distance from the blank at `position` to the next blank; the text ends
  // as if a blank followed it (the reference buffer of 1020 positions is
  // blank behind the text).
  int look_ahead(int position) const {
    for (int next = position + 1; next <= length_; ++next) {
      if (at(next) == ' ') return next - position;
    }
    return length_ + 1 - position;
  }

  // Plain text of a run; a remainder never ends in the text's final blank.
  void write_text(int first, int last, RunForm form) {
    if (form == RunForm::kRemainder && last == length_ && at(length_) == ' ') --last;
    write_span(first, last);
  }

  // Writes positions first to last, breaking at a blank whose count lies in
  // the window 236 to L + 1 when the word behind it would end past count L.
  // The new field starts with that blank. Returns the number of breaks.
  int write_run(int first, int last, RunForm form) {
    const int window_end = limit_ + 1;
    const int max_breaks = form == RunForm::kTitle ? 1 : 2;
    int breaks = 0;
    int count = 0;
    int position = first;
    while (position <= last) {
      if (breaks == max_breaks || count >= window_end) {
        write_text(position, last, form);
        break;
      }
      if (count < kWindowStart - 1) {
        // Below the window nothing is decided: write up to count 235 at once.
        int end = std::min(last, position + (kWindowStart - 1 - count) - 1);
        write_text(position, end, form);
        count += end - position + 1;
        position = end + 1;
        continue;
      }
      ++count;
      char c = at(position);
      if (c == ' ' && count + look_ahead(position) > window_end) {
        separate(kSeparatorWithBlank);
        ++breaks;
        if (form == RunForm::kRemainder) count = 0;
      } else if (!(form == RunForm::kRemainder && position == length_ && c == ' ')) {
        put_text(c);
      }
      ++position;
    }
    return breaks;
  }

  // Closes the field under way and opens the next, which is one blank
  // when the separator ends in one.
  void separate(std::string_view separator) {
    end_field();
    database_.write(separator);
    if constexpr (kCountsFields) field_ = separator.back() == ' ' ? 1 : 0;
  }
  // Notes a field longer than the limit.
  void end_field() {
    if constexpr (kCountsFields) over_limit_ |= field_ > limit_;
  }

  const char* const text_;
  const int length_;
  const int limit_;
  TextWriter& database_;
  const bool has_quote_;

  bool author_done_ = false;
  bool year_found_ = false;
  bool colon_found_ = false;
  int marker_ = 0;  // first digit of the marker that ended AUTHOR
  int title_start_ = 1;
  int year_colon_ = 0;  // the first colon from the year's end on, or n + 1
  int citation_start_ = 1;
  // Characters of the reference in the field under way.
  int field_ = 0;
  bool over_limit_ = false;
};

}  // namespace

RecordFacts write_record(std::string_view reference, int field_limit, TextWriter& database) {
  const bool cut = reference.size() > kReferenceLength;
  if (cut) reference = reference.substr(0, whole_character_cut(reference, kReferenceLength));
  if (reference.size() <= static_cast<std::size_t>(field_limit)) {
    FieldSplitter<false> splitter(reference, field_limit, database);
    splitter.write();
    return {cut, false, !splitter.year_found()};
  }
  FieldSplitter<true> splitter(reference, field_limit, database);
  splitter.write();
  return {cut, splitter.over_limit(), !splitter.year_found()};
}

}  // namespace quillon
