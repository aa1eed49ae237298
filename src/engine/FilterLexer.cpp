/*
 * Cuts filter text into tokens on demand. next() skips blanks, looks at the first character to
 * choose between a name, a quoted form, a number and punctuation, and moves pos_ past what it
 * took. Token spellings are views into the filter text, so that text must outlive them, while
 * names and string contents are copied into the token. The functions at the end classify
 * comparison tokens and word the errors the parser raises.
 */
#include "FilterLexer.h"

#include "AsciiCase.h"
#include "EngineError.h"

#include <array>
#include <utility>

namespace engine::filter {
namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The cast matters where char is signed: bytes from 0x80 up would be negative there and fail the
// comparison.
bool isHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Bare names start with a letter, an underscore or any non-ASCII UTF-8 byte, and go
// on with those, digits and '#' (Paradox names such as Job# are common).
bool startsName(char c) { return isAsciiLetter(c) || c == '_' || isHighByte(c); }
bool continuesName(char c) { return startsName(c) || isDigit(c) || c == '#'; }

// A number is an optional sign, then digits or a point followed by a digit.
bool startsNumber(std::string_view text, std::size_t pos)
{
    if (text[pos] == '+' || text[pos] == '-')
        ++pos;
    // A sign may have been the last character, so the bounds are tested again. A lone '+' or '.'
    // is no number, while '-.5' is.
    if (pos < text.size() && isDigit(text[pos]))
        return true;
    return pos + 1 < text.size() && text[pos] == '.' && isDigit(text[pos + 1]);
}


// The keyword must be given in capitals, since only the word's letters are raised before
// comparing.
bool equalsKeyword(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (text::asciiUpper(word[i]) != keyword[i])
            return false;
    return true;
}

constexpr std::array<std::pair<std::string_view, TokenKind>, 5> kKeywords{{
    {"AND", TokenKind::And},
    {"OR", TokenKind::Or},
    {"NOT", TokenKind::Not},
    {"TRUE", TokenKind::True},
    {"FALSE", TokenKind::False},
}};

} // namespace

Token Lexer::next()
{
    while (pos_ < text_.size() && isBlankChar(text_[pos_]))
        ++pos_;
    const std::size_t start = pos_;
    // pos_ stays at the end, so further calls give End again.
    if (pos_ >= text_.size())
        return Token{TokenKind::End, text_.substr(text_.size()), {}};

    const char c = text_[pos_];
    // The NUL stands for no next character, so the two-character operators can be tested without
    // reading past the end.
    const char following = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    auto punct = [&](TokenKind kind, std::size_t length) {
        pos_ += length;
        return Token{kind, text_.substr(start, length), {}};
    };

    if (startsName(c))
        return name(start);
    if (c == '[')
        return quoted(start, ']', TokenKind::Name);
    if (c == '\'' || c == '"')
        return quoted(start, c, TokenKind::String);
    // This must precede the switch, which has no case for signs, digits or the point. A sign that
    // starts no number falls through to Unknown. A sign directly before a digit belongs to the
    // number, so 'a-1' gives the name a and the number -1.
    if (startsNumber(text_, pos_))
        return number(start);

    switch (c) {
    case '(': return punct(TokenKind::LParen, 1);
    case ')': return punct(TokenKind::RParen, 1);
    case '=': return punct(TokenKind::Eq, 1);
    case '<':
        if (following == '>')
            return punct(TokenKind::Ne, 2);
        if (following == '=')
            return punct(TokenKind::Le, 2);
        return punct(TokenKind::Lt, 1);
    case '>':
        if (following == '=')
            return punct(TokenKind::Ge, 2);
        return punct(TokenKind::Gt, 1);
    // Non-ASCII bytes were already taken as names, so the single byte kept here is a whole ASCII
    // character.
    default: return punct(TokenKind::Unknown, 1);
    }
}

Token Lexer::name(std::size_t start)
{
    while (pos_ < text_.size() && continuesName(text_[pos_]))
        ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    // Only bare words are tried as keywords; a field called Not can still be reached as [Not].
    for (const auto& [keyword, kind] : kKeywords)
        if (equalsKeyword(word, keyword))
            return Token{kind, word, {}};
    return Token{TokenKind::Name, word, std::string(word)};
}

// A quoted string, or a bracketed name. Inside a string the delimiter written twice
// stands for one; a bracketed name runs to the first ']'. Running off the end of the
// text, or an empty bracketed name, is a malformed filter.
Token Lexer::quoted(std::size_t start, char close, TokenKind kind)
{
    std::string value;
    ++pos_;
    for (;;) {
        if (pos_ >= text_.size())
            throw EngineError(kIncorrectlyFormed);
        const char c = text_[pos_++];
        if (c != close) {
            value += c;
            continue;
        }
        // For 'it''s' the first inner quote is followed by another, so one quote is added and both
        // are passed, giving it's. Brackets have no such escape.
        if (kind == TokenKind::String && pos_ < text_.size() && text_[pos_] == close) {
            value += c;
            ++pos_;
            continue;
        }
        break;
    }
    // An empty string is let through, because '' is the literal that stands for a blank.
    if (kind == TokenKind::Name && value.empty())
        throw EngineError(kIncorrectlyFormed);
    return Token{kind, text_.substr(start, pos_ - start), std::move(value)};
}

// [+|-] digits [. digits] or [+|-] . digits; the caller has seen that one of these starts here.
Token Lexer::number(std::size_t start)
{
    if (text_[pos_] == '+' || text_[pos_] == '-')
        ++pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_]))
        ++pos_;
    // Digits after the point are optional, so '4.' is one number. A second point ends the token:
    // '1.2.3' gives 1.2 and then .3.
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
    }
    return Token{TokenKind::Number, text_.substr(start, pos_ - start), {}};
}

bool isComparison(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Eq:
    case TokenKind::Ne:
    case TokenKind::Lt:
    case TokenKind::Gt:
    case TokenKind::Le:
    case TokenKind::Ge: return true;
    default: return false;
    }
}

std::string fieldNotFound(std::string_view name)
{
    std::string message = "Field '";
    message += name;
    message += "' not found";
    return message;
}

std::string expressionExpected(const Token& found)
{
    // Keywords are named in capitals however they were typed; other tokens appear as written,
    // quotes and brackets included.
    std::string what;
    switch (found.kind) {
    case TokenKind::End: what = "end of expression"; break;
    case TokenKind::And: what = "AND"; break;
    case TokenKind::Or: what = "OR"; break;
    case TokenKind::Not: what = "NOT"; break;
    case TokenKind::True: what = "TRUE"; break;
    case TokenKind::False: what = "FALSE"; break;
    default: what = found.spelling; break;
    }
    return "Expression expected but " + what + " found";
}

} // namespace engine::filter
