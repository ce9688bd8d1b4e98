// The CREATE TABLE statement for a database file's five fields, sized from
// the longest values the evaluation found, in the unit the database counts:
// characters for the varchar(n) of PostgreSQL and MySQL (and MariaDB);
// SQLite's text has no length to give. The columns come in the file's
// order, so that SQLite's .import, PostgreSQL's \copy and MySQL's LOAD DATA
// fill them from the records as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluator/record_fields.h"

namespace quillon {

enum class SqlDialect { kSqlite, kPostgresql, kMysql };

// sqlite, postgresql or mysql (also postgres and mariadb); nothing for any
// other name.
std::optional<SqlDialect> sql_dialect_named(std::string_view name);

// A table name that every dialect takes as it stands, unquoted: a letter or
// an underscore, then letters, digits and underscores, at most 63 of them
// (PostgreSQL's limit).
bool plain_table_name(std::string_view name);

// The column names, in the field order.
inline constexpr std::string_view kColumnNames[kFieldCount] = {"author", "year", "title1", "title2",
                                                               "citation"};

// The statement, ending in ";" and a line end. `longest` is in characters;
// a field that was always empty gets room for one, the least PostgreSQL
// takes.
std::string create_table_statement(SqlDialect dialect, std::string_view table,
                                   const FieldLengths& longest);

}  // namespace quillon
