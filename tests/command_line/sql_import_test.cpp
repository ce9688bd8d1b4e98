// The --sql statement run in a real database, and the converter's file
// imported into the table it makes with every value whole: SQLite through
// its shell's .import, PostgreSQL (started for the test where it is
// installed) through psql's \copy, whose varchar(n) would refuse a value
// longer than the size yardlo gave, and which must each be reached by
// some value.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "bench/reference_generator.h"
#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The references of every citation-style list and a generated one, all in
// the hanging-indent layout: many letters of several bytes, quotes and
// commas inside fields, titles broken at the field limit.
std::string reference_lists() {
  std::string text;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "tests/data/styles")) {
    if (entry.path().extension() == ".txt") text += read_all(entry.path());
  }
  bench::ReferenceGenerator generator(7);
  std::string reference;
  for (int i = 0; i < 300; ++i) {
    generator.next_text(reference);
    generator.append_paragraph(bench::ReferenceLayout::kHangingIndent, reference, text);
  }
  return text;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// The database file's records as an importer reads them: each field
// between its quotes, a "" as one quote; each row its fields' bytes in hex,
// parted by |.
std::vector<std::string> rows_in_hex(const std::string& database) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < database.size()) {
    std::string row;
    int fields = 0;
    for (;;) {
      EXPECT_EQ(database[at], '"') << "at byte " << at;
      std::string field;
      for (++at; at < database.size(); ++at) {
        if (database[at] != '"') {
          field += database[at];
        } else if (at + 1 < database.size() && database[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          break;
        }
      }
      ++at;  // the closing quote
      row += (fields++ == 0 ? "" : "|") + hex(field);
      if (database.compare(at, 2, "\r\n") == 0) {
        at += 2;
        break;
      }
      EXPECT_EQ(database[at], ',') << "at byte " << at;
      ++at;
    }
    EXPECT_EQ(fields, 5) << "record " << rows.size() + 1;
    rows.push_back(row);
  }
  return rows;
}

// The rows the same, or where they first differ.
::testing::AssertionResult same_rows(const std::vector<std::string>& got,
                                     const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
    if (got[i] != expected[i]) {
      return ::testing::AssertionFailure()
             << "row " << i + 1 << ": " << got[i] << "\n    not " << expected[i];
    }
  }
  if (got.size() != expected.size()) {
    return ::testing::AssertionFailure() << got.size() << " rows, not " << expected.size();
  }
  return ::testing::AssertionSuccess();
}

std::string run_shell(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk;
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
    output.append(chunk.data(), got);
  }
  ::pclose(pipe);
  return output;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Converts the lists into refs.csv and has yardlo write the statement for
// `database` into schema.sql; returns the file's rows and the longest value
// of each field in characters, as "a|b|c|d|e".
struct Prepared {
  std::vector<std::string> rows;
  std::string longest;
};
Prepared prepare(const ScratchDirectory& directory, const std::string& database) {
  Prepared prepared;
  directory.write("refs.txt", reference_lists());
  ProcessResult converted =
      run_program(QUILLON_CONVERTER, {"refs.txt", "refs.csv"}, directory.path());
  EXPECT_EQ(converted.end, ProcessEnd::exited(0)) << converted.errors;
  ProcessResult schema =
      run_program(QUILLON_EVALUATOR, {"--sql", database, "refs.csv"}, directory.path());
  EXPECT_EQ(schema.end, ProcessEnd::exited(0)) << schema.errors;
  directory.write("schema.sql", schema.output);
  ProcessResult json = run_program(QUILLON_EVALUATOR, {"--json", "refs.csv"}, directory.path());
  static const std::regex characters(R"("characters": \{"longest": (\d+))");
  for (std::sregex_iterator it(json.output.begin(), json.output.end(), characters), end; it != end;
       ++it) {
    prepared.longest += (prepared.longest.empty() ? "" : "|") + (*it)[1].str();
  }
  prepared.rows = rows_in_hex(*directory.read("refs.csv"));
  EXPECT_GT(prepared.rows.size(), 500u);
  return prepared;
}

TEST(SqlImport, SqliteTakesEveryValueWhole) {
  if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the sqlite3 shell is not installed";
  }
  ScratchDirectory directory;
  const Prepared prepared = prepare(directory, "sqlite");
  directory.write("import.sql",
                  ".bail on\n"
                  ".read schema.sql\n"
                  ".mode csv\n"
                  ".import refs.csv refs\n"
                  ".mode list\n"
                  "SELECT hex(author) || '|' || hex(year) || '|' || hex(title1) || '|' || "
                  "hex(title2) || '|' || hex(citation) FROM refs ORDER BY rowid;\n"
                  "SELECT max(length(author)) || '|' || max(length(year)) || '|' || "
                  "max(length(title1)) || '|' || max(length(title2)) || '|' || "
                  "max(length(citation)) FROM refs;\n");
  const std::string output =
      run_shell("cd '" + directory.path() + "' && sqlite3 -batch refs.db < import.sql 2>&1");
  std::vector<std::string> lines = lines_of(output);
  ASSERT_EQ(lines.size(), prepared.rows.size() + 1) << output.substr(0, 2000);
  EXPECT_EQ(lines.back(), prepared.longest);
  lines.pop_back();
  EXPECT_TRUE(same_rows(lines, prepared.rows));
}

// A PostgreSQL server of its own in a scratch directory, on a socket there
// and no network port; stopped at the end.
class PostgresServer {
 public:
  explicit PostgresServer(const std::string& directory) : directory_(directory) {
    for (const char* pattern :
         {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin",
          "/usr/lib/postgresql/14/bin", "/usr/lib/postgresql/13/bin"}) {
      if (::access((std::string(pattern) + "/initdb").c_str(), X_OK) == 0) {
        bin_ = pattern;
        break;
      }
    }
    if (bin_.empty()) return;
    // The server refuses to run as root: then it runs as the postgres user.
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("postgres");
      if (user == nullptr || ::chown(directory.c_str(), user->pw_uid, user->pw_gid) != 0) {
        bin_.clear();
        return;
      }
      as_user_ = "runuser -u postgres -- ";
    }
    const std::string data = directory + "/data";
    if (std::system((as_user_ + bin_ + "/initdb -D '" + data +
                     "' -A trust -U postgres -E UTF8 --locale=C --no-sync > /dev/null 2>&1")
                        .c_str()) != 0 ||
        std::system((as_user_ + bin_ + "/pg_ctl -D '" + data + "' -l '" + directory +
                     "/log' -w -o \"-k '" + directory +
                     "' -c listen_addresses='' -c fsync=off\" start > /dev/null 2>&1")
                        .c_str()) != 0) {
      bin_.clear();
      return;
    }
    started_ = true;
  }
  ~PostgresServer() {
    if (started_) {
      std::system((as_user_ + bin_ + "/pg_ctl -D '" + directory_ +
                   "/data' -m immediate stop > /dev/null 2>&1")
                      .c_str());
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool started() const { return started_; }
  // Runs the script in psql from `from`; what it prints and says.
  std::string psql(const std::string& from, const std::string& script) const {
    return run_shell("cd '" + from + "' && " + bin_ + "/psql -X -q -A -t -v ON_ERROR_STOP=1 -h '" +
                     directory_ + "' -U postgres -d postgres -f '" + script + "' 2>&1");
  }

 private:
  std::string directory_;
  std::string bin_;
  std::string as_user_;
  bool started_ = false;
};

TEST(SqlImport, PostgresqlTakesEveryValueWholeInTheSizesGiven) {
  ScratchDirectory server_directory;
  PostgresServer server(server_directory.path());
  if (!server.started()) GTEST_SKIP() << "no PostgreSQL server could be started here";
  ScratchDirectory directory;
  const Prepared prepared = prepare(directory, "postgresql");
  directory.write(
      "import.sql",
      "\\i schema.sql\n"
      "\\copy refs FROM 'refs.csv' WITH (FORMAT csv)\n"
      "SELECT upper(encode(convert_to(author, 'UTF8'), 'hex')) || '|' || "
      "upper(encode(convert_to(year, 'UTF8'), 'hex')) || '|' || "
      "upper(encode(convert_to(title1, 'UTF8'), 'hex')) || '|' || "
      "upper(encode(convert_to(title2, 'UTF8'), 'hex')) || '|' || "
      "upper(encode(convert_to(citation, 'UTF8'), 'hex')) FROM refs;\n"
      "SELECT max(char_length(author)) || '|' || max(char_length(year)) || '|' || "
      "max(char_length(title1)) || '|' || max(char_length(title2)) || '|' || "
      "max(char_length(citation)) FROM refs;\n"
      // The sizes of the columns as the table has them.
      "SELECT string_agg(character_maximum_length::text, '|' ORDER BY ordinal_position) "
      "FROM information_schema.columns WHERE table_name = 'refs';\n");
  const std::string output = server.psql(directory.path(), "import.sql");
  std::vector<std::string> lines = lines_of(output);
  ASSERT_EQ(lines.size(), prepared.rows.size() + 2) << output.substr(0, 2000);
  // Each size is that of the longest value: not one character to spare.
  EXPECT_EQ(lines.back(), prepared.longest);
  lines.pop_back();
  EXPECT_EQ(lines.back(), prepared.longest);
  lines.pop_back();
  // A table's rows come in no set order: each record is a row, whole.
  std::vector<std::string> rows = prepared.rows;
  std::sort(rows.begin(), rows.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_TRUE(same_rows(lines, rows));
}

// Sizes one character short are refused: the import above proves the sizes
// are large enough only if PostgreSQL checks them.
TEST(SqlImport, PostgresqlRefusesAValueLongerThanItsColumn) {
  ScratchDirectory server_directory;
  PostgresServer server(server_directory.path());
  if (!server.started()) GTEST_SKIP() << "no PostgreSQL server could be started here";
  ScratchDirectory directory;
  directory.write("refs.csv", std::string(kUtf8Records));
  ProcessResult schema =
      run_program(QUILLON_EVALUATOR, {"--sql", "postgresql", "refs.csv"}, directory.path());
  ASSERT_EQ(schema.end, ProcessEnd::exited(0));
  std::string short_schema = schema.output;
  const std::string author = "author varchar(10)";
  ASSERT_NE(short_schema.find(author), std::string::npos) << short_schema;
  short_schema.replace(short_schema.find(author), author.size(), "author varchar(9)");
  directory.write("schema.sql", short_schema);
  directory.write("import.sql",
                  "\\i schema.sql\n"
                  "\\copy refs FROM 'refs.csv' WITH (FORMAT csv)\n");
  const std::string output = server.psql(directory.path(), "import.sql");
  EXPECT_NE(output.find("value too long for type character varying(9)"), std::string::npos)
      << output;
}

}  // namespace
}  // namespace quillon::command_line_test
