#include "converter/record_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "splitter/field_bounds.h"
#include "text/character_predicates.h"
#include "text/text_reader.h"
#include "text/utf8_text.h"

namespace quillon {

namespace {

// Lowest run count at which a blank may break a field, in both editions.
constexpr int kWindowStart = 236;

constexpr char kRecordQuote = '"';
constexpr std::string_view kFieldSeparator = "\",\"";
// The next field is one blank, since a separator or the record quote follows.
constexpr std::string_view kSeparatorWithBlank = "\",\" ";
constexpr std::string_view kDoubleSeparatorWithBlank = "\",\" \",\" ";

// Title runs are broken at most once and keep counting past the break; a
// remainder restarts its count behind each break and is broken at most
// twice, the rest then being CITATION.
enum class RunForm { kTitle, kRemainder };

// The most bytes one record takes: every character of the text a double
// quote, written twice, and the record's quotes, separators, placeholder
// blanks and line end; and the bytes a copy may write behind the record.
constexpr std::size_t kLongestRecord = 2 * kReferenceReadLength + 32 + kReferenceSlack;
static_assert(kLongestRecord <= TextWriter::kCapacity);
// A reference that lies in the work file's block has as many bytes behind it
// as a field's copy may read.
static_assert(kBlockPadding >= kReferenceSlack);

// Writes one reference's record from where its fields lie, at `out`, which
// has room for kLongestRecord bytes. Positions count from 0, and a stretch
// of text runs from its first position to in front of its end, as TextSpan.
class RecordText {
 public:
  RecordText(std::string_view reference, int field_limit, InstructionSet instructions, char* out)
      : reference_(reference),
        instructions_(instructions),
        text_(reference.data()),
        length_(static_cast<int>(reference.size())),
        limit_(field_limit),
        out_(out),
        has_quote_(reference.find('"') != std::string_view::npos),
        counts_fields_(length_ > field_limit),
        look_end_(length_) {}

  // Writes the record; returns whether a YEAR was found.
  bool write() {
    const FieldBounds bounds = find_field_bounds(reference_, instructions_, labels_);
    put(kRecordQuote);
    write_span(bounds.author);
    separate(kFieldSeparator);
    write_span(bounds.year);
    separate(kFieldSeparator);
    const int title_first = static_cast<int>(bounds.title.first);
    const int title_end = static_cast<int>(bounds.title.last);
    switch (bounds.end) {
      case TitleEnd::kColon:
        write_title(title_first, title_end);
        write_citation_behind_colon(static_cast<int>(bounds.colon));
        break;
      case TitleEnd::kSentence:
        // A break's look-ahead ends with the title: CITATION's first word
        // has no say in where the title breaks.
        look_end_ = title_end;
        write_title(title_first, title_end);
        write_citation_from(static_cast<int>(bounds.citation_first));
        break;
      case TitleEnd::kRemainder:
        write_remainder(title_first);
        break;
    }
    if (counts_fields_) end_field();
    put(kRecordQuote);
    put('\r');
    put('\n');
    return bounds.year_found;
  }

  bool over_limit() const { return over_limit_; }
  // Behind the last byte written.
  char* end() const { return out_; }

 private:
  // The labeller's tokens and labels: kept here, on the writer's stack, so
  // that no reference allocates.
  ReferenceLabels labels_;
  char at(int p) const { return text_[p]; }
  void put(char c) { *out_++ = c; }
  void put(std::string_view text) {
    std::memcpy(out_, text.data(), text.size());
    out_ += text.size();
  }
  // A field's text, kReferenceSlack bytes at a time: most fields take one
  // step, with no branch on their length. Reads and writes up to
  // kReferenceSlack - 1 bytes behind it; the bytes written there are
  // written over or lie behind the record.
  void copy_text(const char* from, std::size_t size) {
    std::size_t at = 0;
    do {
      std::memcpy(out_ + at, from + at, kReferenceSlack);
      at += kReferenceSlack;
    } while (at < size);
    out_ += size;
  }

  // Text goes out as it is, except that each double quote is written twice,
  // so that a reader of the file sees it as text and not as a field's end.
  // Text without a quote is copied whole.
  void write_span(int first, int end) {
    if (end <= first) return;
    field_ += end - first;
    const char* from = text_ + first;
    const char* const stop = text_ + end;
    while (has_quote_) {
      const void* found = std::memchr(from, '"', static_cast<std::size_t>(stop - from));
      if (found == nullptr) break;
      const char* quote = static_cast<const char*>(found);
      copy_text(from, static_cast<std::size_t>(quote - from + 1));
      put('"');
      from = quote + 1;
    }
    copy_text(from, static_cast<std::size_t>(stop - from));
  }
  void write_span(TextSpan span) {
    write_span(static_cast<int>(span.first), static_cast<int>(span.last));
  }
  void put_text(char c) {
    ++field_;
    put(c);
    if (c == '"') put('"');
  }

  // TITLE1, and TITLE2 as a blank when the title was not broken.
  void write_title(int first, int end) {
    const int breaks = write_run(first, end, RunForm::kTitle);
    if (breaks == 0) separate(kSeparatorWithBlank);
    separate(kFieldSeparator);
  }

  // The text after the colon, less one blank behind it, one more leading
  // blank and the final blank.
  void write_citation_behind_colon(int colon) {
    const int position = colon + 1 < length_ && is_blank(at(colon + 1)) ? colon + 2 : colon + 1;
    if (position >= length_) return;
    if (at(position) != ' ') put_text(at(position));
    write_span(position + 1, at(length_ - 1) == ' ' ? length_ - 1 : length_);
  }

  // The rest of the text from `first`, less the blanks at its ends; one
  // blank when nothing is left.
  void write_citation_from(int first) {
    int end = length_;
    while (end > first && is_blank(at(end - 1))) --end;
    while (first < end && is_blank(at(first))) ++first;
    if (first >= end) {
      put(' ');
      field_ = 1;
      return;
    }
    write_span(first, end);
  }

  // No colon: the text after YEAR, broken into as many as three fields; the
  // placeholders make up the fields that breaks did not start.
  void write_remainder(int first) {
    const int breaks = write_run(first, length_, RunForm::kRemainder);
    if (breaks == 0) {
      separate(kDoubleSeparatorWithBlank);
    } else if (breaks == 1) {
      separate(kSeparatorWithBlank);
    }
  }

  // Distance from the blank at `position` to the next blank; the text ends
  // as if a blank followed it (the reference buffer of 1020 positions is
  // blank behind the text), and so does a title that ends at its sentence.
  int look_ahead(int position) const {
    for (int next = position + 1; next < look_end_; ++next) {
      if (at(next) == ' ') return next - position;
    }
    return look_end_ - position;
  }

  // Plain text of a run; a remainder never ends in the text's final blank.
  void write_text(int first, int end, RunForm form) {
    if (form == RunForm::kRemainder && end == length_ && at(length_ - 1) == ' ') --end;
    write_span(first, end);
  }

  // Writes the run [first, end), breaking at a blank whose count lies in the
  // window 236 to L + 1 when the word behind it would end past count L.
  // The new field starts with that blank. Returns the number of breaks.
  int write_run(int first, int end, RunForm form) {
    const int window_end = limit_ + 1;
    const int max_breaks = form == RunForm::kTitle ? 1 : 2;
    int breaks = 0;
    int count = 0;
    int position = first;
    while (position < end) {
      if (breaks == max_breaks || count >= window_end) {
        write_text(position, end, form);
        break;
      }
      if (count < kWindowStart - 1) {
        // Below the window nothing is decided: write up to count 235 at once.
        const int stop = std::min(end, position + (kWindowStart - 1 - count));
        write_text(position, stop, form);
        count += stop - position;
        position = stop;
        continue;
      }
      ++count;
      char c = at(position);
      if (c == ' ' && count + look_ahead(position) > window_end) {
        separate(kSeparatorWithBlank);
        ++breaks;
        if (form == RunForm::kRemainder) count = 0;
      } else if (!(form == RunForm::kRemainder && position == length_ - 1 && c == ' ')) {
        put_text(c);
      }
      ++position;
    }
    return breaks;
  }

  // Closes the field under way and opens the next, which is one blank when
  // the separator ends in one. Fields are counted only in a text longer
  // than the limit: no shorter one can fill a field past it.
  void separate(std::string_view separator) {
    put(separator);
    if (counts_fields_) {
      end_field();
      field_ = separator.back() == ' ' ? 1 : 0;
    }
  }
  void end_field() {
    if (field_ > limit_) over_limit_ = true;
  }

  const std::string_view reference_;
  const InstructionSet instructions_;
  const char* const text_;
  const int length_;
  const int limit_;
  char* out_;
  const bool has_quote_;
  const bool counts_fields_;
  int look_end_;   // where a break's look-ahead stops, as a span's end
  int field_ = 0;  // characters of the reference in the field under way
  bool over_limit_ = false;
};

}  // namespace

RecordFacts write_record(std::string_view reference, int field_limit, InstructionSet instructions,
                         TextWriter& database) {
  // Straight into the writer's buffer, unless the block is too full to
  // hold any record.
  char* const room = database.room(kLongestRecord);
  char spare[kLongestRecord];
  RecordText record(reference.substr(0, whole_character_cut(reference, kReferenceLength)),
                    field_limit, instructions, room != nullptr ? room : spare);
  const bool year_found = record.write();
  if (room != nullptr) {
    database.filled(record.end());
  } else {
    database.write(std::string_view(spare, static_cast<std::size_t>(record.end() - spare)));
  }
  return {reference.size() > kReferenceLength, record.over_limit(), !year_found};
}

}  // namespace quillon
