#include "evaluator/sql_schema.h"

#include <algorithm>

#include "text/character_predicates.h"

namespace quillon {

namespace {

constexpr std::size_t kLongestTableName = 63;

bool letter_or_underscore(char c) { return is_letter(c) || c == '_'; }

}  // namespace

std::optional<SqlDialect> sql_dialect_named(std::string_view name) {
  // Matching is exact and case-sensitive: "MySQL" gives nullopt.
  if (name == "sqlite") return SqlDialect::kSqlite;
  if (name == "postgresql" || name == "postgres") return SqlDialect::kPostgresql;
  if (name == "mysql" || name == "mariadb") return SqlDialect::kMysql;
  return std::nullopt;
}

bool plain_table_name(std::string_view name) {
  if (name.empty() || name.size() > kLongestTableName || !letter_or_underscore(name[0])) {
    return false;
  }
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return letter_or_underscore(c) || is_digit(c); });
}

std::string create_table_statement(SqlDialect dialect, std::string_view table,
                                   const FieldLengths& longest) {
  std::string statement = "CREATE TABLE ";
  statement += table;
  statement += " (\n";
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    statement += "  ";
    statement += kColumnNames[field];
    if (dialect == SqlDialect::kSqlite) {
      statement += " text";
    } else {
      statement += " varchar(";
      statement += std::to_string(std::max(longest[field], 1));
      statement += ')';
    }
    // With five fields, index 4 gets no comma, since SQL rejects one before the closing bracket.
    statement += field + 1 < kFieldCount ? ",\n" : "\n";
  }
  // MySQL's own default character set may hold only part of Unicode, and
  // its varchar counts in characters of the table's set.
  statement += dialect == SqlDialect::kMysql ? ") CHARACTER SET utf8mb4;\n" : ");\n";
  return statement;
}

}  // namespace quillon
