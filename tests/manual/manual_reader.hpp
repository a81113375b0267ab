#pragma once

// Reads the examples out of a manual written in Markdown: its code spans, its tables, its
// fenced blocks and its chains of "`line` → `shown`". Each piece keeps its place in the
// manual's text, so that a failure names its line and a self-check can alter exactly it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quillfold::manual {

// A stretch of the manual's text: `text` starts at byte `offset` of the manual, on `line`.
struct Piece {
    std::string text;
    std::size_t offset = 0;
    std::size_t line = 0;
};

// One cell of a table row: its text as written (code spans with their backticks) and the
// contents of its code spans.
struct Cell {
    Piece raw;
    std::vector<Piece> codeSpans;
};

struct TableRow {
    std::size_t line = 0;
    std::size_t lastLine = 0;  // of a row written as a list item with its sub-items
    std::vector<Cell> cells;
};

// A table: the texts of its header cells (trimmed, backticks kept) and its rows. A list whose
// items each have sub-items is a table too, without a header, where a wide table would not
// fit a reader's window: each item is a row, the item its first cell, each sub-item the next.
//
//   - `\V[n]`, `\v[n]`: the value of variable n
//     - `Gold: \V[12]` → `Gold: 350`
struct Table {
    std::vector<std::string> header;
    std::vector<TableRow> rows;
    std::vector<Piece> lines;  // as written, a table's own lines (not those of a list)
};

// A fenced code block: its language tag and its lines.
struct Block {
    std::string language;
    std::size_t line = 0;  // of the opening fence
    std::vector<Piece> lines;
};

// "`A` → `B` → `C`": the line A as written, then each state it passes through, the last one
// what the player sees or the error the game reports. A state written as several code spans
// joined by " / " is several lines; its pieces are the spans.
struct Chain {
    Piece input;
    std::vector<std::vector<Piece>> steps;
};

struct Manual {
    std::string name;  // for messages, such as "README.md"
    std::string text;
    std::vector<Chain> chains;
    std::vector<Table> tables;
    std::vector<Block> blocks;
    std::vector<Piece> headings;  // their texts, without the leading '#'s
    std::vector<Piece> anchors;   // the targets of links "](#target)" within the manual
    // The links to a section of another document, "](FILE.md#target)": the file, and the target.
    std::vector<std::pair<std::string, Piece>> otherAnchors;
};

Manual readManual(std::string name, std::string text);

// The anchor a heading gets, as the usual Markdown viewers make it: lower case, blanks turned
// into '-', punctuation (ASCII and the CJK kinds) left out, letters of every script kept.
std::string anchorOf(const std::string& heading);

// The lines of a step, joined by line feeds.
std::string stepText(const std::vector<Piece>& step);

// The text of a cell without its backticks, trimmed.
std::string plainText(const Cell& cell);

// Whether a table lists the checker's findings: a list of lines, each with its finding, which
// begins with the untranslated keyword "error: ", "warning: " or "note: ".
bool listsFindings(const Table& table);

// The text outside code: each line that is no fenced block's, without its code spans.
std::string proseOf(const Manual& manual);

// The columns a line takes in a window of a fixed-width font: two for an East Asian wide one.
std::size_t columnsOf(const std::string& utf8);

}  // namespace quillfold::manual
