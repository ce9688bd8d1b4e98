#include "items/ris_writer.h"

#include "items/item_text.h"

namespace quillon {

namespace {

void tag(ItemText& out, std::string_view name) {
  out.put(name);
  out.put("  - ");
}
void end_line(ItemText& out) { out.put("\r\n"); }

// A line whose value is what `write` writes, its blanks at both ends
// dropped (a reference's control characters are written as blanks); no
// line when nothing is left.
template <typename Write>
void value_line(ItemText& out, std::string_view name, Write write) {
  char* const start = out.end();
  tag(out, name);
  char* const value = out.end();
  write();
  if (!out.trim_from(value)) {
    out.rewind(start);
    return;
  }
  end_line(out);
}

void line(ItemText& out, std::string_view text, std::string_view name, TextSpan span) {
  if (span.empty()) return;
  value_line(out, name, [&] { out.text(text, span, Escape::kRis); });
}

void names(ItemText& out, std::string_view text, std::string_view name, const NameList& list) {
  for (std::size_t i = 0; i < list.count; ++i) {
    const PersonName& person = list.names[i];
    // Family, Given, Suffix
    value_line(out, name, [&] {
      out.text(text, person.family, Escape::kRis, person.capitals);
      if (!person.literal && (!person.given.empty() || !person.suffix.empty())) {
        out.put(", ");
        out.text(text, person.given, Escape::kRis, person.capitals);
        if (!person.suffix.empty()) {
          out.put(", ");
          out.text(text, person.suffix, Escape::kRis);
        }
      }
    });
  }
}

void two_digits(ItemText& out, int value) {
  out.put(static_cast<char>('0' + value / 10));
  out.put(static_cast<char>('0' + value % 10));
}

}  // namespace

char* write_ris_record(std::string_view text, const ReferenceItem& item, char* at) {
  ItemText out(at);
  tag(out, "TY");
  out.put(type_names(item.type).ris);
  end_line(out);
  names(out, text, "AU", item.author);
  names(out, text, "A2", item.editor);
  if (!item.year.empty()) {
    line(out, text, "PY", item.year);
    if (item.month != 0) {
      // YYYY/MM/DD/
      tag(out, "DA");
      out.put(span_text(text, item.year));
      out.put('/');
      two_digits(out, item.month);
      out.put('/');
      if (item.day != 0) two_digits(out, item.day);
      out.put('/');
      end_line(out);
    }
  }
  line(out, text, "TI", item.title);
  line(out, text, "T2", item.container);
  line(out, text, "T3", item.series);
  line(out, text, "VL", item.volume);
  line(out, text, "IS", item.issue);
  if (!item.page_first.empty()) {
    line(out, text, "SP", item.page_first);
    if (!item.page_last.empty()) {
      value_line(out, "EP",
                 [&] { out.last_page(text, item.page_first, item.page_last, Escape::kRis); });
    }
  }
  line(out, text, "PB", item.publisher);
  line(out, text, "CY", item.place);
  line(out, text, "ET", item.edition);
  // A report's number; M3 the kind of work.
  line(out, text, "M1", item.number);
  line(out, text, "M3", item.genre);
  line(out, text, "DO", item.doi);
  line(out, text, "UR", item.url);
  line(out, text, "SN", item.isbn);
  for (std::size_t i = 0; i < item.note_count; ++i) line(out, text, "N1", item.notes[i]);
  tag(out, "ER");
  end_line(out);
  return out.end();
}

}  // namespace quillon
