#include "converter/record_writer.h"

#include "console/dialogue.h"
#include "converter/record_loader.h"

namespace quillon {

// Not yet the field splitter: writes the whole text as one field.
void write_record(const ReferenceBuffer& buffer, int n, int /*field_limit*/,
                  TextWriter& database) {
  database.put('"');
  database.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  database.put('"');
  database.line_end();
}

void rewrite_reference(Console& console, std::int64_t number, TextWriter& database,
                       TextReader& intermediate, int field_limit) {
  ReferenceBuffer buffer;
  blank_fill(buffer);
  show_progress(console, kConverterDialogue, number, 42, "REWRITING REFERENCES INTO DATABASE FILE",
                "REWRITING REFERENCE NUMBER ");
  int n = load_reference(buffer, intermediate);
  write_record(buffer, n, field_limit, database);
}

}  // namespace quillon
