#include "BoxText.h"

#include "Font.h"
#include "Split.h"

namespace board {

namespace {

// Appends `line` broken into pieces no wider than `maxWidth` where its spaces allow.
void wrapLine(std::string_view line, int maxWidth, const FontMetrics& metrics, const FontSpec& font,
              std::vector<std::string>& out)
{
    if (metrics.advance(font, line) <= maxWidth) {
        out.emplace_back(line);
        return;
    }
    std::string piece;
    std::size_t at = 0;
    while (at < line.size()) {
        // The next word with the spaces before it.
        std::size_t wordStart = line.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos)
            break; // trailing spaces at a break go
        std::size_t wordEnd = line.find(' ', wordStart);
        if (wordEnd == std::string_view::npos)
            wordEnd = line.size();
        const std::string_view spaces = line.substr(at, wordStart - at);
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        std::string candidate = piece;
        candidate.append(spaces).append(word);
        if (piece.empty() || metrics.advance(font, candidate) <= maxWidth) {
            // A line's first word stays, fitting or not; so do the spaces
            // that lead the whole line.
            piece = std::move(candidate);
        } else {
            out.push_back(std::move(piece));
            piece.assign(word);
        }
        at = wordEnd;
    }
    out.push_back(std::move(piece));
}

} // namespace

std::vector<std::string> boxLines(std::string_view text, int maxWidth, const FontMetrics& metrics,
                                  const FontSpec& font)
{
    std::vector<std::string> lines;
    for (const std::string_view line : text::splitLines(text))
        wrapLine(line, maxWidth, metrics, font, lines);
    return lines;
}

} // namespace board
