// What PostgreSQL is told instead of SQLite's text: the placeholders of every statement, and the few
// differences of the schema steps (StoreEngine.h). The one place where the two dialects differ.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "StoreEngine.h"

namespace platform_server::engine {

namespace {

// Only Word tokens are compared with keywords and only Other ones taken for punctuation or
// placeholders, so a `?`, `;` or INTEGER inside a Quoted or Space token passes through unchanged.
enum class Kind { Word, Quoted, Space, Other };

struct Token {
    Kind kind;
    std::string text;
};

// The cast is needed: isalnum is undefined for a negative char, which a byte of UTF-8 text can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words (names, keywords, numbers), quoted texts and names, comments and blanks, and single characters.
std::vector<Token> Tokens(const std::string& sql)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t j = i + 1;
        Kind kind = Kind::Other;
        if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote is part of the text and is stepped over as a pair, so 'it''s' is one
            // token. An unclosed text runs to the end of the SQL.
            while (j < sql.size() && !(sql[j] == c && !(j + 1 < sql.size() && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            j = std::min(j + 1, sql.size());
            kind = Kind::Quoted;
        } else if (c == '$' && sql.find('$', j) != std::string::npos &&
                   sql.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", j) == sql.find('$', j)) {
            // A dollar-quoted text (a function's body), "$tag$ ... $tag$".
            const std::string tag = sql.substr(i, sql.find('$', j) - i + 1);
            const std::size_t end = sql.find(tag, i + tag.size());
            j = end == std::string::npos ? sql.size() : end + tag.size();
            kind = Kind::Quoted;
        } else if (c == '-' && j < sql.size() && sql[j] == '-') {
            while (j < sql.size() && sql[j] != '\n') ++j;
            kind = Kind::Space;
        } else if (c == '/' && j < sql.size() && sql[j] == '*') {
            const std::size_t end = sql.find("*/", j + 1);
            j = end == std::string::npos ? sql.size() : end + 2;
            kind = Kind::Space;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
            kind = Kind::Space;
        } else if (IsWordChar(c)) {
            while (j < sql.size() && IsWordChar(sql[j])) ++j;
            kind = Kind::Word;
        }
        // Every character lands in exactly one token, blanks and comments included, so joining all
        // tokens gives back the text as it was.
        out.push_back({kind, sql.substr(i, j - i)});
        i = j;
    }
    return out;
}

// `word` must be given in capitals, since only the token's letters are raised before the
// comparison.
bool Is(const Token& t, const char* word)
{
    if (t.kind != Kind::Word || t.text.size() != std::char_traits<char>::length(word)) return false;
    for (std::size_t k = 0; k < t.text.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(t.text[k])) != word[k]) return false;
    return true;
}

std::string Join(const std::vector<Token>& tokens, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to && i < tokens.size(); ++i) out += tokens[i].text;
    return out;
}

// The next token that is not blank, from `i`; tokens.size() when none.
std::size_t NextSolid(const std::vector<Token>& tokens, std::size_t i)
{
    while (i < tokens.size() && tokens[i].kind == Kind::Space) ++i;
    return i;
}

// The types SQLite's affinities stand for: its INTEGER holds 64 bits.
std::string TypeName(const Token& t)
{
    if (Is(t, "INTEGER")) return "BIGINT";
    if (Is(t, "REAL")) return "DOUBLE PRECISION";
    if (Is(t, "BLOB")) return "BYTEA";
    return t.text;
}

// An id column that follows the ids inserted by value, as SQLite's INTEGER PRIMARY KEY gives one past the
// largest: its sequence moves past them, once a statement.
std::string FollowIds(const std::string& table, const std::string& column)
{
    // The name PostgreSQL itself gives the sequence behind an identity column.
    const std::string sequence = table + "_" + column + "_seq";
    const std::string function = "kvx_follow_" + table;
    // Begins with the `;` that ends the CREATE TABLE before it and ends without one, which
    // PostgresqlSchemaText adds. A fresh sequence has last_value 1 but is not yet called, so it
    // counts as 0 and even an inserted id 1 moves it. After a row inserted with id 7 the next id
    // given is 8; a lower id leaves the sequence alone.
    return ";\nCREATE OR REPLACE FUNCTION " + function +
           "() RETURNS trigger LANGUAGE plpgsql AS $kvx$ DECLARE top BIGINT; BEGIN "
           "SELECT max(" +
           column + ") INTO top FROM kvx_inserted; IF top IS NOT NULL AND top > (SELECT CASE WHEN is_called THEN " +
           "last_value ELSE last_value - 1 END FROM " + sequence + ") THEN PERFORM setval('" + sequence +
           "', top); END IF; RETURN NULL; END $kvx$;\nCREATE TRIGGER " + function + " AFTER INSERT ON " + table +
           " REFERENCING NEW TABLE AS kvx_inserted FOR EACH STATEMENT EXECUTE FUNCTION " + function + "()";
}

// One statement of a step (without its `;`).
std::string Statement(const std::vector<Token>& tokens)
{
    std::size_t i = NextSolid(tokens, 0);
    if (i == tokens.size()) return Join(tokens, 0, tokens.size());
    // INSERT OR IGNORE: the conflict clause both engines know.
    if (Is(tokens[i], "INSERT")) {
        const std::size_t o = NextSolid(tokens, i + 1);
        const std::size_t g = o < tokens.size() ? NextSolid(tokens, o + 1) : o;
        if (g < tokens.size() && Is(tokens[o], "OR") && Is(tokens[g], "IGNORE")) {
            std::string out;
            // Leaves out the tokens from OR to IGNORE and the blank after them: "INSERT OR IGNORE
            // INTO t VALUES (1)" becomes "INSERT INTO t VALUES (1) ON CONFLICT DO NOTHING".
            for (std::size_t k = 0; k < tokens.size(); ++k)
                if (k < o || k > g + 1 || (k == g + 1 && tokens[k].kind != Kind::Space)) out += tokens[k].text;
            return out + " ON CONFLICT DO NOTHING";
        }
    }
    std::string out;
    bool table = false, temporary = false;
    std::string tableName;
    std::size_t k = i;
    if (Is(tokens[i], "CREATE")) {
        std::size_t w = NextSolid(tokens, i + 1);
        if (w < tokens.size() && (Is(tokens[w], "TEMP") || Is(tokens[w], "TEMPORARY"))) {
            temporary = true;
            w = NextSolid(tokens, w + 1);
        }
        table = w < tokens.size() && Is(tokens[w], "TABLE");
        if (table) {
            std::size_t n = NextSolid(tokens, w + 1);
            // Steps over IF, NOT and EXISTS to the table's name.
            if (n < tokens.size() && Is(tokens[n], "IF"))
                n = NextSolid(tokens, NextSolid(tokens, NextSolid(tokens, n + 1) + 1) + 1);
            if (n < tokens.size()) tableName = tokens[n].text;
            const std::size_t open = NextSolid(tokens, n + 1);
            table = open < tokens.size() && tokens[open].text == "(";  // not CREATE TABLE ... AS SELECT
            if (table) {
                out = Join(tokens, 0, open + 1);
                k = open + 1;
            }
        }
    }
    if (!table) {
        // Other statements only have their type names replaced, so a column added by ALTER TABLE
        // as INTEGER becomes BIGINT too.
        for (const Token& t : tokens) out += TypeName(t);
        return out;
    }
    // The column definitions and table constraints, split at the commas of the outer parentheses.
    std::vector<std::vector<Token>> parts(1);
    int depth = 0;
    std::size_t close = tokens.size();
    for (; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        if (tokens[k].kind == Kind::Other && t == "(") ++depth;
        // The outer parenthesis is already behind `k`, so a `)` met at depth 0 closes the table;
        // any other one just lowers the depth. Commas deeper inside, as in CHECK (a IN (1, 2)), do
        // not split a definition.
        if (tokens[k].kind == Kind::Other && t == ")" && depth-- == 0) {
            close = k;
            break;
        }
        if (depth == 0 && tokens[k].kind == Kind::Other && t == ",") {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(tokens[k]);
    }
    std::string idColumn;
    std::vector<std::string> texts;
    for (auto& part : parts) {
        std::string text;
        const std::size_t first = NextSolid(part, 0);
        // A part that starts with one of these words is a table constraint and has no column name
        // in front.
        const bool constraint = first < part.size() &&
                                (Is(part[first], "PRIMARY") || Is(part[first], "UNIQUE") || Is(part[first], "CHECK") ||
                                 Is(part[first], "FOREIGN") || Is(part[first], "CONSTRAINT"));
        for (std::size_t p = 0; p < part.size(); ++p) {
            const std::size_t key = NextSolid(part, p + 1);
            const std::size_t last = key < part.size() ? NextSolid(part, key + 1) : key;
            // Only the word INTEGER is replaced and the rest is copied on: "id INTEGER PRIMARY
            // KEY" becomes "id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY". BY DEFAULT
            // still lets a statement insert an id of its own.
            if (!constraint && Is(part[p], "INTEGER") && last < part.size() && Is(part[key], "PRIMARY") &&
                Is(part[last], "KEY")) {
                idColumn = part[first].text;
                text += "BIGINT GENERATED BY DEFAULT AS IDENTITY";
                continue;
            }
            text += TypeName(part[p]);
        }
        texts.push_back(text);
    }
    bool withoutRowid = false;
    std::string after;
    for (std::size_t a = close + 1; a < tokens.size(); ++a) {
        const std::size_t r = NextSolid(tokens, a + 1);
        // PostgreSQL does not know this clause, so it is dropped; it is only remembered, so that
        // no rowid column is added below.
        if (Is(tokens[a], "WITHOUT") && r < tokens.size() && Is(tokens[r], "ROWID")) {
            withoutRowid = true;
            a = r;
            continue;
        }
        after += tokens[a].text;
    }
    // Every other table has the rowid SQLite gives it: the order its rows were inserted in.
    if (idColumn.empty() && !withoutRowid) texts.push_back("\n    rowid BIGINT GENERATED BY DEFAULT AS IDENTITY");
    for (std::size_t t = 0; t < texts.size(); ++t) out += (t ? "," : "") + texts[t];
    out += ")" + after;
    // The trigger is made only for a lasting table with an id column; a temporary one keeps just
    // the identity.
    if (!idColumn.empty() && !temporary) out += FollowIds(tableName, idColumn);
    return out;
}

}  // namespace

std::string PostgresqlSchemaText(const std::string& sqlite)
{
    const std::vector<Token> tokens = Tokens(sqlite);
    std::string out;
    std::vector<Token> statement;
    for (const Token& t : tokens) {
        // The semicolons inside a dollar-quoted function body are part of a Quoted token, so they
        // do not end the statement here.
        if (t.kind == Kind::Other && t.text == ";") {
            out += Statement(statement) + ";";
            statement.clear();
            continue;
        }
        statement.push_back(t);
    }
    // A last statement may lack its `;` and gets none; blanks or comments alone at the end are
    // dropped.
    if (NextSolid(statement, 0) < statement.size()) out += Statement(statement);
    return out;
}

// Numbers the placeholders as SQLite does, a bare `?` getting one more than the largest so far: "a
// = ? AND b = ?3 AND c = ?" gives $1, $3 and $4. `parameters` is then 4, and `used` is true but
// for the second, which the text does not mention. Either pointer may be null.
std::string PostgresqlPlaceholders(const std::string& sql, int* parameters, std::vector<bool>* used)
{
    const std::vector<Token> tokens = Tokens(sql);
    std::string out;
    int largest = 0;
    if (used) used->clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // SQLite's hints to its planner, "INDEXED BY name" and "NOT INDEXED": PostgreSQL's plans its own way.
        const std::size_t by = NextSolid(tokens, i + 1);
        if (by < tokens.size() && ((Is(tokens[i], "INDEXED") && Is(tokens[by], "BY")) ||
                                   (Is(tokens[i], "NOT") && Is(tokens[by], "INDEXED")))) {
            // Moves to the last token of the hint, the index name or INDEXED, and the loop's own
            // step then goes past it.
            i = Is(tokens[by], "BY") ? NextSolid(tokens, by + 1) : by;
            if (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Space) ++i;  // and the blank after it
            continue;
        }
        if (tokens[i].kind != Kind::Other || tokens[i].text != "?") {
            out += tokens[i].text;
            continue;
        }
        int number = largest + 1;
        // The number must follow the `?` directly and be all digits; after a blank it is a token
        // of its own and the placeholder stays a bare one.
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Word &&
            tokens[i + 1].text.find_first_not_of("0123456789") == std::string::npos)
            number = std::stoi(tokens[++i].text);
        largest = std::max(largest, number);
        if (used) {
            // Numbers may come in any order, so the vector only grows, and the places skipped stay
            // false until their number is met.
            if (used->size() < static_cast<std::size_t>(number)) used->resize(static_cast<std::size_t>(number));
            (*used)[static_cast<std::size_t>(number) - 1] = true;
        }
        out += "$" + std::to_string(number);
    }
    if (parameters) *parameters = largest;
    return out;
}

}  // namespace platform_server::engine
