#pragma once

#include "ColourText.h"
#include "DateTime.h"
#include "OwningThread.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class Table;
}

namespace board {

// The five band colour texts, entries 1 to 5 for the options rows "Band 1"
// to "Band 5". One per process: empty at start, reset at every show of the
// board, reloaded at every tick, released at the end. The texts are kept
// exactly as stored and converted only when a cell is painted.
//
// One thread uses them, the first that does (the board's thread that reads
// the data), until they are released; the checked builds assert it.
class BandColourTexts {
public:
    std::string& operator[](int band)
    {
        m_owner.check("BandColours");
        return m_texts.at(static_cast<std::size_t>(band - 1));
    }
    const std::string& operator[](int band) const
    {
        m_owner.check("BandColours");
        return m_texts.at(static_cast<std::size_t>(band - 1));
    }
    void resetAll(const std::string& text)
    {
        m_owner.check("BandColours");
        m_texts.fill(text);
    }
    // The texts let go of (empty again), once their thread has ended.
    void release()
    {
        m_texts = {};
        m_owner.release();
    }

private:
    std::array<std::string, 5> m_texts;
    engine::OwningThread m_owner;
};

// The process's one set of band colour texts (an object: the name is the
// system's own). Five empty texts at start; released by the program's owner
// of its global objects. It is never destroyed: the thread that reads the
// data may still be loading them while the process ends through exit().
extern BandColourTexts& BandColours;

// Looks "Band 1" to "Band 5" up in the options table, in that order, and
// stores each one found; returns how many were found. The look-ups work on
// the table as it was last read: a caller that wants the colours stored since
// refreshes the table first. A store error stops at that band and goes on to
// the caller.
int LoadBandColours(engine::Table& optionsTable);

// What a tick does with the colours: reads the options table again, once,
// and looks the five bands up in what it read (LoadBandColours).
int ReloadBandColours(engine::Table& optionsTable);

// The colour warning for n bands found (0 to 4), or nothing for 5.
std::optional<std::string> colourWarningText(int found);

// The colour rule for one cell, for a job due at `due` (midnight of its
// day; 0 when blank) seen at `now`. Each band test that passes converts its text
// afresh; the highest band reached wins; an overdue row is struck through in
// band 5's colour. Throws EConvertError from a text that does not convert.
struct RuleOutcome {
    int band = 0;                 // 0: the grid's own colour
    ColourValue colour = 0;       // when band > 0
    bool strikeOut = false;
};
RuleOutcome colourRule(engine::DateTime due, engine::DateTime now, const BandColourTexts& bands);

} // namespace board
