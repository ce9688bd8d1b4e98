#include "evaluator/max_report.h"

namespace quillon {

namespace {

constexpr std::string_view kFieldTexts[kFieldCount] = {
    "Longest AUTHOR is ",
    "Longest YEAR is ",
    "Longest TITLE1 (first title field) is ",
    "Longest TITLE2 (second title field) is ",
    "Longest CITATION is ",
};
constexpr std::string_view kHeading = "FOR DATABASE FILE ";
// Underlines the heading up to the end of the name.
constexpr std::string_view kHeadingDashes = "------------------";
static_assert(kHeading.size() == kHeadingDashes.size());
// YEAR's maximum alone is right-aligned in two columns; every other number
// takes just the columns it needs.
constexpr int kYearWidth = 2;

}  // namespace

void write_max_report(TextWriter& report, std::string_view input_name, FieldLengths maxima,
                      FieldHolders holders) {
  report.line_end();
  report.line_end();
  report.write(kHeading);
  report.write(input_name);
  report.put(':');
  report.line_end();
  report.write(kHeadingDashes);
  for (std::size_t i = 0; i < input_name.size(); ++i) report.put('-');
  report.line_end();
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    report.line_end();
    report.write(kFieldTexts[field]);
    report.write_number(maxima[field], field == kYear ? kYearWidth : 0);
    report.write(" characters  (Ref # ");
    report.write_number(holders[field]);
    report.put(')');
    report.line_end();
  }
}

}  // namespace quillon
