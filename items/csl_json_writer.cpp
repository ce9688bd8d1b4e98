#include "items/csl_json_writer.h"

#include "items/item_text.h"

namespace quillon {

namespace {

void names(ItemText& out, std::string_view text, std::string_view key, const NameList& list) {
  if (list.count == 0) return;
  out.put(",\"");
  out.put(key);
  out.put("\":[");
  for (std::size_t i = 0; i < list.count; ++i) {
    const PersonName& name = list.names[i];
    if (i > 0) out.put(',');
    if (name.literal) {
      out.put("{\"literal\":\"");
      out.text(text, name.family, Escape::kJson);
      out.put("\"}");
      continue;
    }
    out.put("{\"family\":\"");
    out.text(text, name.family, Escape::kJson, name.capitals);
    out.put('"');
    if (!name.given.empty()) {
      out.put(",\"given\":\"");
      out.text(text, name.given, Escape::kJson, name.capitals);
      out.put('"');
    }
    if (!name.suffix.empty()) {
      out.put(",\"suffix\":\"");
      out.text(text, name.suffix, Escape::kJson);
      out.put('"');
    }
    out.put('}');
  }
  out.put(']');
}

void field(ItemText& out, std::string_view text, std::string_view key, TextSpan span) {
  if (span.empty()) return;
  out.put(",\"");
  out.put(key);
  out.put("\":\"");
  out.text(text, span, Escape::kJson);
  out.put('"');
}

}  // namespace

char* write_csl_json_item(std::string_view text, const ReferenceItem& item, std::string_view id,
                          bool first, char* at) {
  ItemText out(at);
  if (!first) out.put(",\n");
  out.put("{\"id\":\"");
  out.text(id, {0, id.size()}, Escape::kJson);
  out.put("\",\"type\":\"");
  out.put(type_names(item.type).csl);
  out.put('"');
  names(out, text, "author", item.author);
  names(out, text, "editor", item.editor);
  if (!item.year.empty()) {
    out.put(",\"issued\":{\"date-parts\":[[");
    out.put(span_text(text, item.year));
    if (item.month != 0) {
      out.put(',');
      out.number(item.month);
      if (item.day != 0) {
        out.put(',');
        out.number(item.day);
      }
    }
    out.put("]]}");
  }
  field(out, text, "title", item.title);
  field(out, text, "container-title", item.container);
  field(out, text, "collection-title", item.series);
  field(out, text, "volume", item.volume);
  field(out, text, "issue", item.issue);
  if (!item.page_first.empty()) {
    out.put(",\"page\":\"");
    out.text(text, item.page_first, Escape::kJson);
    if (!item.page_last.empty()) {
      out.put('-');
      out.last_page(text, item.page_first, item.page_last, Escape::kJson);
    }
    out.put('"');
  }
  field(out, text, "publisher", item.publisher);
  field(out, text, "publisher-place", item.place);
  field(out, text, "edition", item.edition);
  field(out, text, "number", item.number);
  field(out, text, "genre", item.genre);
  field(out, text, "DOI", item.doi);
  field(out, text, "URL", item.url);
  field(out, text, "ISBN", item.isbn);
  if (item.note_count > 0) {
    out.put(",\"note\":\"");
    for (std::size_t i = 0; i < item.note_count; ++i) {
      if (i > 0) out.put("; ");
      out.text(text, item.notes[i], Escape::kJson);
    }
    out.put('"');
  }
  out.put('}');
  return out.end();
}

}  // namespace quillon
