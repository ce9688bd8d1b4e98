/*
 * Turns a run's counts into finished sentences: notice_sentences() fixes their order and wording,
 * and add() chooses singular or plural and leaves out a kind that never occurred.
 */
#include "converter/run_notices.h"

namespace quillon {

namespace {

// `one` and `many` begin with a blank because they are joined straight to the number.
void add(std::vector<std::string>& sentences, const Notice& notice, const std::string& one,
         const std::string& many) {
  if (notice.count == 0) return;
  std::string sentence = std::to_string(notice.count);
  sentence += notice.count == 1 ? one : many;
  sentence += notice.count == 1 ? " (reference " : " (first: reference ";
  sentences.push_back(sentence + std::to_string(notice.first) + ")");
}

}  // namespace

std::vector<std::string> notice_sentences(const RunNotices& notices, int field_limit) {
  std::vector<std::string> sentences;
  add(sentences, notices.cut, " reference was cut at 1020 characters",
      " references were cut at 1020 characters");
  // With a limit of 80: "2 references have a field over 80 characters (first: reference 5)".
  const std::string over = " a field over " + std::to_string(field_limit) + " characters";
  add(sentences, notices.over_limit, " reference has" + over, " references have" + over);
  add(sentences, notices.no_year, " reference has no year", " references have no year");
  return sentences;
}

}  // namespace quillon
