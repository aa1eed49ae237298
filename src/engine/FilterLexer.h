#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The tokens of a table filter's text, read one at a time as the parser asks for
// them, so that errors come out in the order they stand in the text.
namespace engine::filter {

enum class TokenKind {
    End,     // nothing left but blanks
    Name,    // a field name, bare (Active) or in brackets ([Stone Type])
    String,  // 'text' or "text", the delimiter doubled inside stands for itself
    Number,  // 12, -3, 2.5, .5, +4.
    And,
    Or,
    Not,
    True,
    False,
    LParen,
    RParen,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Unknown, // a character the language has no use for, kept so the parser can name it
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view spelling; // the token as written in the text
    std::string value;         // Name: the name; String: its content; otherwise empty
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The next token; End once the text is used up (and on every call after).
    // An unterminated quote or bracket throws EngineError.
    Token next();

private:
    Token name(std::size_t start);
    Token quoted(std::size_t start, char close, TokenKind kind);
    Token number(std::size_t start);

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool isComparison(TokenKind kind);

// The error texts of the filter language.
inline constexpr const char* kIncorrectlyFormed = "Incorrectly formed filter expression";
inline constexpr const char* kIncorrectlyTerminated = "Filter expression incorrectly terminated";
std::string fieldNotFound(std::string_view name);
// "Expression expected but <what> found", where <what> is the token as written,
// a keyword in capitals, or "end of expression" when the text has run out.
std::string expressionExpected(const Token& found);

} // namespace engine::filter
