// The checks a user's text gets as it is read: the first byte that is not
// UTF-8, found in every instruction set however the text is cut into
// blocks, the count of line ends, and the line that the warning names,
// whether the file can be read again for it or not.
#include "text/text_checks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"

namespace quillon {
namespace {

std::vector<InstructionSet> available_sets() {
  std::vector<InstructionSet> sets;
  for (InstructionSet set : kInstructionSets) {
    if (instruction_set_available(set)) sets.push_back(set);
  }
  return sets;
}

// The well-formed byte sequences of UTF-8, as the Unicode standard tables
// them: where the first bad character begins (a byte that begins none, or
// the first byte of one that a wrong or missing byte cuts short), or -1.
std::int64_t first_bad(const std::string& text) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
  };
  struct Form {
    unsigned lead_low, lead_high, second_low, second_high;
    int length;
  };
  const Form forms[] = {{0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
                        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3},
                        {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
                        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
  for (std::size_t i = 0; i < text.size();) {
    if (byte(i) < 0x80) {
      ++i;
      continue;
    }
    const Form* form = nullptr;
    for (const Form& f : forms) {
      if (byte(i) >= f.lead_low && byte(i) <= f.lead_high) form = &f;
    }
    if (form == nullptr) return static_cast<std::int64_t>(i);
    for (int k = 1; k < form->length; ++k) {
      const std::size_t at = i + static_cast<std::size_t>(k);
      const unsigned low = k == 1 ? form->second_low : 0x80;
      const unsigned high = k == 1 ? form->second_high : 0xBF;
      if (at >= text.size() || byte(at) < low || byte(at) > high) {
        return static_cast<std::int64_t>(i);
      }
    }
    i += static_cast<std::size_t>(form->length);
  }
  return -1;
}

// Text of ASCII, line ends and characters of every length, with now and
// then a wrong one: the places where the checks decide something.
std::string random_text(std::mt19937& random, std::size_t parts, int wrong_in) {
  const std::vector<std::string> good = {"a",
                                         "Orsk, K. 1990, ",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         "\xC3\xBC",
                                         "\xC2\x80",
                                         "\xDF\xBF",
                                         "\xE0\xA0\x80",
                                         "\xE2\x80\x9C",
                                         "\xED\x9F\xBF",
                                         "\xEF\xBF\xBF",
                                         "\xF0\x90\x80\x80",
                                         "\xF0\x9F\x98\x80",
                                         "\xF4\x8F\xBF\xBF"};
  const std::vector<std::string> bad = {"\x80",
                                        "\xBF",
                                        "\xC0\x80",
                                        "\xC1\xBF",
                                        "\xC3",
                                        "\xE0\x80\x80",
                                        "\xE0\x9F\xBF",
                                        "\xED\xA0\x80",
                                        "\xE2\x80",
                                        "\xF0\x80\x80\x80",
                                        "\xF0\x8F\xBF\xBF",
                                        "\xF4\x90\x80\x80",
                                        "\xF5\x80\x80\x80",
                                        "\xFF",
                                        "\xF0\x9F\x98"};
  std::string text;
  for (std::size_t i = 0; i < parts; ++i) {
    const bool wrong = std::uniform_int_distribution<int>(0, wrong_in)(random) == 0;
    const auto& from = wrong ? bad : good;
    text += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  }
  return text;
}

bool any_high(std::string_view piece) {
  for (char c : piece) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

TEST(Utf8Watch, FindsTheFirstBadCharacterInEverySetInAnyPieces) {
  std::mt19937 random(2027);
  // With AVX2 also 64 bytes at a time with AVX-512, where the processor
  // has it.
  std::vector<std::pair<InstructionSet, bool>> ways;
  for (InstructionSet set : available_sets()) ways.emplace_back(set, false);
  if (instruction_set_available(InstructionSet::kAvx2) && wide_utf8_checks_available()) {
    ways.emplace_back(InstructionSet::kAvx2, true);
  }
  for (const auto& [set, wide] : ways) {
    for (int round = 0; round < 3000; ++round) {
      const std::size_t parts = std::uniform_int_distribution<std::size_t>(0, 400)(random);
      const std::string text = random_text(random, parts, round % 3 == 0 ? 100000 : 300);
      Utf8Watch watch(set, wide);
      for (std::size_t at = 0; at < text.size();) {
        // Pieces as blocks come: a few bytes, or many, so that the chunks of
        // 64 run and characters are cut at their edges.
        const std::size_t size =
            std::min(text.size() - at, std::uniform_int_distribution<std::size_t>(1, 300)(random));
        const std::string_view piece = std::string_view(text).substr(at, size);
        watch.take(piece.data(), piece.size(), static_cast<std::int64_t>(at), any_high(piece));
        at += size;
      }
      watch.end_of_text();
      ASSERT_EQ(watch.first_bad_offset(), first_bad(text))
          << "set " << static_cast<int>(set) << (wide ? " wide" : "") << ", round " << round;
    }
  }
}

// Line ends one by one: a CR, an LF that no CR comes in front of.
std::int64_t line_ends_in(const std::string& text) {
  std::int64_t ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++ends;
  }
  return ends;
}

TEST(CountLineEnds, CountsCrLfCrAndLfInEverySetInAnyPieces) {
  std::mt19937 random(26);
  for (InstructionSet set : available_sets()) {
    for (int round = 0; round < 500; ++round) {
      std::string text;
      const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20000)(random);
      for (std::size_t i = 0; i < size; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        text += pick == 0 ? '\r' : pick == 1 ? '\n' : 'x';
      }
      std::int64_t ends = 0;
      bool after_cr = false;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t piece =
            std::min(text.size() - at, std::uniform_int_distribution<std::size_t>(1, 9000)(random));
        ends += count_line_ends(set, text.data() + at, piece, after_cr);
        at += piece;
      }
      ASSERT_EQ(ends, line_ends_in(text)) << "set " << static_cast<int>(set) << ", round " << round;
    }
  }
}

// A file as a pipe gives it: its bytes cannot be read again.
class PipeLikeFile : public RawFile {
 public:
  explicit PipeLikeFile(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, count, buffer);
    at_ += count;
    return static_cast<long>(count);
  }
  bool can_read_back() override { return false; }
  long read_back(char*, std::size_t, unsigned long long) override { return -ESPIPE; }
  long write(const char*, std::size_t) override { return -EBADF; }
  int start_writing_out(unsigned long long, unsigned long long) override { return EBADF; }
  int sync_data() override { return EBADF; }
  int sync() override { return EBADF; }
  int rewind() override { return ESPIPE; }
  int identify(FileIdentity&) override { return EBADF; }
  int close() override { return 0; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

std::int64_t line_told(std::unique_ptr<RawFile> file) {
  TextBlocks blocks;
  blocks.adopt(std::move(file), "refs.txt", TextSource::kUserFile);
  const auto buffer = std::make_unique<char[]>(kBlockMemory);
  while (!blocks.read(buffer.get()).empty()) {
  }
  const std::int64_t line = blocks.facts().first_line_not_utf8;
  blocks.close();
  return line;
}

TEST(TextBlocks, TheLineOfTheFirstByteNotUtf8IsTheSameFromAFileAndFromAPipe) {
  const std::string line = "Velliner, A. 1990, Notes on river gravels \xC3\xBC: Journal 4.";
  struct Case {
    std::string title;
    std::string text;
  };
  std::string lone_crs;
  while (lone_crs.size() < 3 * kFileBlockSize) lone_crs += line + "\r";
  std::string split_cr_lf;
  while (split_cr_lf.size() < 2 * kFileBlockSize - 1) split_cr_lf += "x";
  split_cr_lf += "\r\n";  // the CR ends one block, the LF begins the next
  std::string cut_character(kFileBlockSize - 1, 'x');
  cut_character += "\n\xE2\x80";  // a character that the block's edge cuts, then ended wrong
  const Case cases[] = {
      {"CR LF, the bad byte blocks on",
       [&] {
         std::string text;
         while (text.size() < 3 * kFileBlockSize + 100) text += line + "\r\n";
         return text + "bad \x93 here\r\n";
       }()},
      {"lone CRs", lone_crs + "\xFF\r"},
      {"a CR LF across a block's edge", split_cr_lf + "a\n\x80"},
      {"a character cut by a block's edge", cut_character + "x\n"},
      {"a character unfinished at the end", std::string(2 * kFileBlockSize, '\n') + "\xF0\x9F"},
      {"behind a mark", "\xEF\xBB\xBF" + std::string(kFileBlockSize, '\n') + "\xC0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::int64_t bad = first_bad(c.text);
    ASSERT_GE(bad, 0);
    const std::int64_t want = 1 + line_ends_in(c.text.substr(0, static_cast<std::size_t>(bad)));
    MemoryFileSystem memory;
    memory.set_file("refs.txt", c.text);
    std::unique_ptr<RawFile> file;
    ASSERT_EQ(memory.open_for_reading("refs.txt", file), 0);
    EXPECT_EQ(line_told(std::move(file)), want) << "read again";
    EXPECT_EQ(line_told(std::make_unique<PipeLikeFile>(c.text)), want) << "counted as read";
  }
}

}  // namespace
}  // namespace quillon
