#include "items/bibtex_writer.h"

#include "items/item_text.h"

namespace quillon {

namespace {

constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};

std::string_view entry_type(const ReferenceItem& item, std::string_view text) {
  if (item.type == ItemType::kThesis) {
    const std::string_view genre = span_text(text, item.genre);
    const bool master = genre.find("aster") != std::string_view::npos ||
                        genre.find("MA ") != std::string_view::npos ||
                        genre.find("M.A.") != std::string_view::npos;
    if (master) return "mastersthesis";
  }
  return type_names(item.type).bibtex;
}

// The field name of the container and the publisher for the entry type.
std::string_view container_field(ItemType type) {
  switch (type) {
    case ItemType::kArticleJournal:
    case ItemType::kArticleNewspaper:
      return "journal";
    case ItemType::kChapter:
    case ItemType::kPaperConference:
    case ItemType::kBook:
      return "booktitle";
    default:
      return "howpublished";
  }
}
std::string_view publisher_field(ItemType type) {
  switch (type) {
    case ItemType::kReport:
      return "institution";
    case ItemType::kThesis:
      return "school";
    default:
      return "publisher";
  }
}

void open_field(ItemText& out, std::string_view name) {
  out.put(",\n  ");
  out.put(name);
  out.put(" = {");
}

void field(ItemText& out, std::string_view text, std::string_view name, TextSpan span,
           Escape escape = Escape::kBibtex) {
  if (span.empty()) return;
  open_field(out, name);
  out.text(text, span, escape);
  out.put('}');
}

void names(ItemText& out, std::string_view text, std::string_view field, const NameList& list) {
  if (list.count == 0) return;
  open_field(out, field);
  for (std::size_t i = 0; i < list.count; ++i) {
    const PersonName& name = list.names[i];
    if (i > 0) out.put(" and ");
    if (name.literal) {
      // Braced whole: no part of a body's name is a given name, and an
      // "and" in it parts no names.
      out.put('{');
      out.text(text, name.family, Escape::kBibtex);
      out.put('}');
      continue;
    }
    // von Last, Jr, First
    out.text(text, name.family, Escape::kBibtex, name.capitals);
    if (!name.suffix.empty()) {
      out.put(", ");
      out.text(text, name.suffix, Escape::kBibtex);
    }
    if (!name.given.empty() || !name.suffix.empty()) {
      out.put(", ");
      out.text(text, name.given, Escape::kBibtex, name.capitals);
    }
  }
  out.put('}');
}

}  // namespace

char* write_bibtex_entry(std::string_view text, const ReferenceItem& item, std::string_view key,
                         char* at) {
  ItemText out(at);
  out.put('@');
  out.put(entry_type(item, text));
  out.put('{');
  out.put(key);
  names(out, text, "author", item.author);
  names(out, text, "editor", item.editor);
  field(out, text, "title", item.title, Escape::kBibtexCased);
  if (!item.container.empty()) {
    field(out, text, container_field(item.type), item.container, Escape::kBibtexCased);
  }
  if (!item.year.empty()) {
    field(out, text, "year", item.year);
    if (item.month != 0) {
      // The standard macros: every reader knows them.
      out.put(",\n  month = ");
      out.put(kMonths[item.month - 1]);
    }
  }
  field(out, text, "series", item.series);
  field(out, text, "volume", item.volume);
  // number is the issue of an article and the number of a report.
  if (!item.issue.empty()) {
    field(out, text, "number", item.issue);
  } else {
    field(out, text, "number", item.number);
  }
  if (!item.page_first.empty()) {
    open_field(out, "pages");
    out.text(text, item.page_first, Escape::kBibtex);
    if (!item.page_last.empty()) {
      out.put("--");
      out.last_page(text, item.page_first, item.page_last, Escape::kBibtex);
    }
    out.put('}');
  }
  field(out, text, publisher_field(item.type), item.publisher);
  field(out, text, "address", item.place);
  field(out, text, "edition", item.edition);
  field(out, text, "type", item.genre);
  field(out, text, "doi", item.doi, Escape::kVerbatim);
  field(out, text, "url", item.url, Escape::kVerbatim);
  field(out, text, "isbn", item.isbn);
  if (item.note_count > 0 || (!item.issue.empty() && !item.number.empty())) {
    open_field(out, "note");
    bool any = false;
    if (!item.issue.empty() && !item.number.empty()) {
      out.text(text, item.number, Escape::kBibtex);
      any = true;
    }
    for (std::size_t i = 0; i < item.note_count; ++i) {
      if (any) out.put("; ");
      out.text(text, item.notes[i], Escape::kBibtex);
      any = true;
    }
    out.put('}');
  }
  out.put("\n}\n\n");
  return out.end();
}

}  // namespace quillon
