/*
 * Cuts a Markdown text into numbered lines and walks them in readManual, which takes each one as
 * part of a fenced block, a heading, a list table, a bar table or plain text. Outside fenced
 * blocks, readLine also gathers a line's chains and links, whatever else the line is. The
 * extractors add the position of each cut to the offset of the piece they cut from, so offsets
 * stay byte positions in Manual::text through every level. The other public functions derive
 * anchors, prose, widths and cell texts from the result or from a single string.
 */
#include "tests/manual/manual_reader.hpp"

#include <string_view>
#include <utility>

#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"

namespace quillfold::manual {
namespace {

constexpr std::string_view arrow = "\xE2\x86\x92";  // →, UTF-8
constexpr std::string_view fence = "```";

// The result is a view into the caller's characters, so these must outlive it. A text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::size_t indentOf(std::string_view line) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    return indent;
}

std::vector<Piece> linesOf(const std::string& text) {
    std::vector<Piece> lines;
    std::size_t start = 0;
    for (std::size_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back({text.substr(start, stop - start), start, number});
        // No line feed was left, so this was the last line. A text that ends in a line feed gets
        // one more, empty line, and an empty text gives a single empty line.
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// The code spans of `piece`, single backticks only, in order.
std::vector<Piece> codeSpansOf(const Piece& piece) {
    std::vector<Piece> spans;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = piece.text.find('`', at);
        if (open == std::string::npos) break;
        const std::size_t close = piece.text.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back({piece.text.substr(open + 1, close - open - 1), piece.offset + open + 1, piece.line});
        // Continuing past the closing backtick keeps it from opening the next span. A backtick
        // without a partner ends the search.
        at = close + 1;
    }
    return spans;
}

// The text of the manual between the end of one span and the start of the next.
std::string_view between(const std::string& text, const Piece& left, const Piece& right) {
    const std::size_t from = left.offset + left.text.size() + 1;  // past the closing backtick
    const std::size_t to = right.offset - 1;                      // before the opening backtick
    // The trimmed view points into `text`, which must be the whole manual, since the offsets count
    // from its start. Spans that touch, as in "`a``b`", have from == to and give an empty view.
    return from <= to ? trimmed(std::string_view(text).substr(from, to - from)) : std::string_view();
}

// Walks the line's spans by what stands between neighbours. "`A` → `B` / `C` → `D`" gives the
// input A and the steps {B, C} and {D}. A span with no arrow after it starts no chain and is
// passed over.
std::vector<Chain> chainsOf(const std::string& text, const Piece& line) {
    const std::vector<Piece> spans = codeSpansOf(line);
    std::vector<Chain> chains;
    std::size_t index = 0;
    while (index + 1 < spans.size()) {
        if (between(text, spans[index], spans[index + 1]) != arrow) {
            ++index;
            continue;
        }
        Chain chain{spans[index], {}};
        ++index;
        while (index < spans.size()) {
            std::vector<Piece> step{spans[index]};
            // A slash gathers further spans into the same step; `index` ends on the step's last
            // span, from which the next arrow is looked for.
            while (index + 1 < spans.size() && between(text, spans[index], spans[index + 1]) == "/") {
                step.push_back(spans[++index]);
            }
            chain.steps.push_back(std::move(step));
            if (index + 1 < spans.size() && between(text, spans[index], spans[index + 1]) == arrow) {
                ++index;
                continue;
            }
            // Moves past the chain's last span, so that it cannot be the input of another chain.
            // "`A` → `B`, `C` → `D`" gives two chains.
            ++index;
            break;
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

// The cells of a table line "| a | b |", split at bars outside code spans.
std::vector<Cell> cellsOf(const Piece& line) {
    std::vector<Cell> cells;
    const std::string& text = line.text;
    std::size_t start = text.find('|');
    if (start == std::string::npos) return cells;
    bool inCode = false;
    for (std::size_t at = start + 1; at < text.size(); ++at) {
        if (text[at] == '`') inCode = !inCode;
        if (text[at] != '|' || inCode) continue;
        Piece raw{text.substr(start + 1, at - start - 1), line.offset + start + 1, line.line};
        cells.push_back({raw, codeSpansOf(raw)});
        // Each bar closes one cell and opens the next, so text before the first bar or after the
        // last one belongs to no cell.
        start = at;
    }
    return cells;
}

// The targets of the links "](#target)" on a line.
std::vector<Piece> anchorsOf(const Piece& line) {
    std::vector<Piece> anchors;
    for (std::size_t at = line.text.find("](#"); at != std::string::npos; at = line.text.find("](#", at + 1)) {
        const std::size_t end = line.text.find(')', at);
        if (end == std::string::npos) break;
        anchors.push_back({line.text.substr(at + 3, end - at - 3), line.offset + at + 3, line.line});
    }
    return anchors;
}

// The links "](FILE.md#target)" on a line, to a section of another document.
std::vector<std::pair<std::string, Piece>> otherAnchorsOf(const Piece& line) {
    static constexpr std::string_view markdown = ".md#";
    std::vector<std::pair<std::string, Piece>> links;
    for (std::size_t at = line.text.find("]("); at != std::string::npos; at = line.text.find("](", at + 1)) {
        const std::size_t end = line.text.find(')', at);
        const std::size_t hash = line.text.find(markdown, at);
        // A ".md#" beyond the closing parenthesis belongs to a later link. The search goes on
        // after a link that does not fit, since a later one may.
        if (end == std::string::npos || hash == std::string::npos || hash > end) continue;
        const std::size_t start = at + 2;
        const std::size_t target = hash + markdown.size();
        // The file name keeps its ".md" but not the '#': in "](A.md#b)", hash is 3 and start is 2,
        // so four characters, "A.md", are taken, and the target "b" starts at 7.
        links.emplace_back(line.text.substr(start, hash + 3 - start),
                           Piece{line.text.substr(target, end - target), line.offset + target, line.line});
    }
    return links;
}

// Punctuation that anchors leave out, beyond ASCII's: CJK symbols and full-width forms.
bool isWidePunctuation(char32_t codePoint) {
    // The gaps between the full-width ranges are the full-width digits, capitals and small
    // letters, which anchors keep.
    return (codePoint >= 0x3000 && codePoint <= 0x303F) || codePoint == 0x30FB ||
           (codePoint >= 0xFF01 && codePoint <= 0xFF0F) || (codePoint >= 0xFF1A && codePoint <= 0xFF20) ||
           (codePoint >= 0xFF3B && codePoint <= 0xFF40) || (codePoint >= 0xFF5B && codePoint <= 0xFF65);
}

// A code point of UTF-8 text, from `at`, which moves past it.
char32_t codePointAt(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte alone tells the length. For the arrow E2 86 92 it is 3: 0x2 from the lead,
    // then six bits from each following byte, giving 0x2192.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t codePoint = length == 1 ? lead : lead & (lead >= 0xF0 ? 0x07u : lead >= 0xE0 ? 0x0Fu : 0x1Fu);
    for (std::size_t next = 1; next < length && at + next < text.size(); ++next) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3Fu);
    }
    // In a sequence cut short by the end of the text, `at` lands beyond text.size(), so callers
    // must loop on `at < size()` and not on inequality.
    at += length;
    return codePoint;
}

constexpr std::string_view item = "- ";
constexpr std::string_view subItem = "  - ";

// The text of a list item after its marker, as a cell.
Cell itemCell(const Piece& line, std::size_t marker) {
    // The line must be at least `marker` bytes long, as substr throws otherwise; callers test for
    // the marker first.
    const Piece raw{line.text.substr(marker), line.offset + marker, line.line};
    return {raw, codeSpansOf(raw)};
}

bool isSeparatorRow(std::string_view line) {
    const std::string_view body = trimmed(line);
    return !body.empty() && body.find_first_not_of("|-: ") == std::string_view::npos;
}

// The examples and the links to sections on a line of text.
void readLine(Manual& manual, const Piece& line) {
    // Takes the whole text beside the line, because chains are told by what stands at the spans'
    // offsets in the manual. The line must therefore come from linesOf on this same text.
    for (Chain& chain : chainsOf(manual.text, line)) manual.chains.push_back(std::move(chain));
    for (Piece& anchor : anchorsOf(line)) manual.anchors.push_back(std::move(anchor));
    for (auto& link : otherAnchorsOf(line)) manual.otherAnchors.push_back(std::move(link));
}

}  // namespace

std::string stepText(const std::vector<Piece>& step) {
    std::string joined;
    for (std::size_t index = 0; index < step.size(); ++index) {
        if (index > 0) joined += '\n';
        joined += step[index].text;
    }
    return joined;
}

// Each blank gives its own '-', also around a dropped character: "A & B" becomes "a--b".
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (std::size_t at = 0; at < heading.size();) {
        const std::size_t start = at;
        const char32_t codePoint = codePointAt(heading, at);
        if (codePoint >= 0x80) {
            // Copies the bytes of the code point as they stand, without changing case.
            if (!isWidePunctuation(codePoint)) anchor += heading.substr(start, at - start);
            continue;
        }
        const char byte = static_cast<char>(codePoint);
        if (byte == ' ') {
            anchor += '-';
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_') {
            anchor += byte;
        } else if (byte >= 'A' && byte <= 'Z') {
            anchor += static_cast<char>(byte - 'A' + 'a');
        }
    }
    return anchor;
}

std::string proseOf(const Manual& manual) {
    std::string prose;
    bool inBlock = false;
    for (const Piece& line : linesOf(manual.text)) {
        if (trimmed(line.text).starts_with(fence)) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) continue;
        // Starts anew on each line, so an unpaired backtick hides no more than the rest of its
        // line.
        bool inCode = false;
        for (const char byte : line.text) {
            if (byte == '`') inCode = !inCode;
            else if (!inCode) prose += byte;
        }
        prose += '\n';
    }
    return prose;
}

std::size_t columnsOf(const std::string& utf8) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) columns += check::isEastAsianWide(codePointAt(utf8, at)) ? 2u : 1u;
    return columns;
}

bool listsFindings(const Table& table) {
    // An empty header marks a table made from a list; a bar table is turned down here.
    if (!table.header.empty() || table.rows.empty()) return false;
    for (const TableRow& row : table.rows) {
        if (row.cells.size() < 2 || row.cells[0].codeSpans.empty() || row.cells[1].codeSpans.empty()) return false;
        const std::string& finding = row.cells[1].codeSpans[0].text;
        if (!finding.starts_with("error: ") && !finding.starts_with("warning: ") && !finding.starts_with("note: ")) {
            return false;
        }
    }
    return true;
}

std::string plainText(const Cell& cell) {
    std::string plain;
    // Trims before the backticks go, so blanks just inside a code span are kept.
    for (const char byte : trimmed(cell.raw.text)) {
        if (byte != '`') plain += byte;
    }
    return plain;
}

Manual readManual(std::string name, std::string text) {
    Manual manual{std::move(name), std::move(text), {}, {}, {}, {}, {}, {}};
    // Must follow the move into `manual`: `text` is no longer usable, and the offsets refer to
    // manual.text.
    const std::vector<Piece> lines = linesOf(manual.text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Piece& line = lines[index];
        const std::string_view body = trimmed(line.text);
        if (body.starts_with(fence)) {
            const std::size_t indent = indentOf(line.text);
            Block block{std::string(body.substr(fence.size())), line.line, {}};
            // The closing line must be the bare fence, blanks aside; without one the block runs to
            // the end of the text. The lines skipped here never reach readLine, so arrows and
            // links in a block are not gathered.
            for (++index; index < lines.size() && trimmed(lines[index].text) != fence; ++index) {
                const Piece& inner = lines[index];
                // Takes off no more than the opening fence's indent: under a fence indented by 2,
                // a line indented by 4 keeps 2, and one indented by 1 loses just that 1.
                const std::size_t cut = std::min(indent, indentOf(inner.text));
                block.lines.push_back({inner.text.substr(cut), inner.offset + cut, inner.line});
            }
            manual.blocks.push_back(std::move(block));
            continue;
        }
        readLine(manual, line);
        if (body.starts_with('#')) {
            const std::size_t hashes = body.find_first_not_of('#');
            if (hashes != std::string_view::npos && body[hashes] == ' ') {
                // `body` is trimmed, so its positions are not those of the line; finding the title
                // in line.text gives the right offset for an indented heading too.
                const std::size_t start = line.text.find(body.substr(hashes + 1));
                manual.headings.push_back({line.text.substr(start), line.offset + start, line.line});
            }
        }
        if (line.text.starts_with(item) && index + 1 < lines.size() && lines[index + 1].text.starts_with(subItem)) {
            // A list whose items have sub-items: a table of its own while its items do. The
            // first item's line is read above; the others' and the sub-items' here.
            Table& table = manual.tables.emplace_back();
            // `table` refers into manual.tables, so nothing in this loop may add a table; readLine
            // adds chains and links only.
            for (bool first = true;; first = false) {
                const Piece& head = lines[index];
                if (!first) readLine(manual, head);
                TableRow row{head.line, head.line, {itemCell(head, item.size())}};
                while (index + 1 < lines.size() && lines[index + 1].text.starts_with(subItem)) {
                    const Piece& sub = lines[++index];
                    readLine(manual, sub);
                    row.cells.push_back(itemCell(sub, subItem.size()));
                    row.lastLine = sub.line;
                }
                table.rows.push_back(std::move(row));
                // The list goes on only if the next item has a sub-item of its own. Otherwise
                // `index` stays on the last sub-item, and the outer loop reads the next line as
                // usual.
                if (index + 2 >= lines.size() || !lines[index + 1].text.starts_with(item) ||
                    !lines[index + 2].text.starts_with(subItem)) {
                    break;
                }
                ++index;
            }
            continue;
        }
        if (!body.starts_with('|')) continue;
        Table table;
        table.lines.push_back(line);
        for (const Cell& cell : cellsOf(line)) table.header.emplace_back(trimmed(cell.raw.text));
        while (index + 1 < lines.size() && trimmed(lines[index + 1].text).starts_with('|')) {
            const Piece& row = lines[++index];
            table.lines.push_back(row);
            // The header line was read before the table began, so only the lines after it are read
            // here.
            readLine(manual, row);
            // The separator stays in table.lines, where it counts as a written line, but makes no
            // row.
            if (isSeparatorRow(row.text)) continue;
            table.rows.push_back({row.line, row.line, cellsOf(row)});
        }
        manual.tables.push_back(std::move(table));
    }
    return manual;
}

}  // namespace quillfold::manual
