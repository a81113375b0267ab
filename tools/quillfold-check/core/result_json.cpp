/*
 * Turns a check's result into one JSON text by appending to a single string, with small helpers
 * for strings, numbers and lists below the one that writes a message. The text opens with the
 * messages array, and the tail closes it before adding findings, summary, console text and files.
 * A caller can have it all at once from resultJson, or append the head, the records and the tail
 * itself in that order. Messages refer to findings by index, so the findings array must keep the
 * order those indices were taken from.
 */
#include "tools/quillfold-check/core/result_json.hpp"

#include <cstdio>
#include <vector>

namespace quillfold::check {
namespace {

// Appends `text` (UTF-8) as a JSON string, escaped as the findings' JSON escapes.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char byte : text) {
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up out of this branch: as a signed char they
            // would be negative and so below 0x20. They are copied unchanged instead.
            if (static_cast<unsigned char>(byte) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
                out += escape;
            } else {
                out += byte;
            }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, const std::optional<std::size_t>& number) {
    // An absent number is null, which keeps it apart from a real 0.
    out += number ? std::to_string(*number) : "null";
}

// The length of UTF-8 `text` in UTF-16 code units: two for a character beyond U+FFFF.
std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        // Continuation bytes (10xxxxxx) add nothing, so a character is counted once, at its first
        // byte. C3 A9 gives 1, and a four-byte character, whose first byte is F0 or more, gives 2
        // for its surrogate pair.
        if ((unit & 0xC0) != 0x80) length += unit >= 0xF0 ? 2 : 1;
    }
    return length;
}

void appendText(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        appendString(out, *text);
    } else {
        out += "null";
    }
}

void appendStrings(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) out += ',';
        appendString(out, texts[index]);
    }
    out += ']';
}

// Where values stand in for the game's own, when there are any: "values": [[cell, cells,
// escape], ...].
void appendValues(std::string& out, const std::vector<WindowRow::Value>& values) {
    // With no values the key is left out altogether. The text starts with a comma, so it has to
    // follow another member of the row's object.
    if (values.empty()) return;
    out += ",\"values\":[";
    for (std::size_t index = 0; index < values.size(); ++index) {
        out += (index > 0 ? ",[" : "[") + std::to_string(values[index].cell) + ',' +
               std::to_string(values[index].cells) + ',';
        appendString(out, values[index].escape);
        out += ']';
    }
    out += ']';
}

// The window's rows, each as its cells' texts joined, with each cell's length in UTF-16 code
// units (as JavaScript counts a string) and columns, and the colour codes where they change:
// {text, lengths, columns, colours: [[cell, colour], ...], width, values}. A row of many cells is then
// a few strings and numbers, not an object a character.
void appendWindow(std::string& out, const std::vector<WindowRow>& rows) {
    out += '[';
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::vector<WindowRow::Cell>& cells = rows[row].cells;
        std::string text;
        std::string lengths;
        std::string columns;
        std::string colours;
        std::optional<std::size_t> colour;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            text += cells[cell].text;
            const char* separator = cell > 0 ? "," : "";
            lengths += separator + std::to_string(utf16Length(cells[cell].text));
            columns += separator + std::to_string(cells[cell].columns);
            // A pair is written only where a run of one colour starts: colours 7, 7, 3 give
            // [[0,7],[2,3]]. The first cell is tested apart because the remembered colour starts
            // empty, and a first cell with no colour would otherwise look like no change.
            if (cell == 0 || cells[cell].colour != colour) {
                colours += (colours.empty() ? "[" : ",[") + std::to_string(cell) + ',';
                appendNumber(colours, cells[cell].colour);
                colours += ']';
            }
            colour = cells[cell].colour;
        }
        out += row > 0 ? ",{\"text\":" : "{\"text\":";
        appendString(out, text);
        // The three lists were built with their own commas and only need brackets here; a row
        // without cells gets empty lists. The width is the row's own figure, not a sum of its
        // cells' columns.
        out += ",\"lengths\":[" + lengths + "],\"columns\":[" + columns + "],\"colours\":[" + colours +
               "],\"width\":" + std::to_string(rows[row].columns);
        appendValues(out, rows[row].values);
        out += '}';
    }
    out += ']';
}

// The string a translator mends, or null where it cannot be mended in place.
void appendSource(std::string& out, const FileString& source) {
    // Lines count from 1, so a first line of 0 marks a string that has no place to point to.
    if (source.firstLine == 0) {
        out += "null";
        return;
    }
    out += "{\"text\":";
    appendString(out, source.text);
    out += ",\"keyword\":";
    appendString(out, source.keyword);
    out += ",\"lines\":[" + std::to_string(source.firstLine) + ',' + std::to_string(source.lastLine) + "]}";
}

void appendFiles(std::string& out, const std::vector<FileRecord>& files) {
    out += '[';
    for (std::size_t index = 0; index < files.size(); ++index) {
        out += index > 0 ? ",{\"name\":" : "{\"name\":";
        appendString(out, files[index].name);
        out += ",\"charset\":";
        appendText(out, files[index].charset);
        out += '}';
    }
    out += ']';
}

void appendMessage(std::string& out, const MessageRecord& record, const MessageWindow& window) {
    out += "{\"file\":";
    appendString(out, record.file);
    out += ",\"line\":" + std::to_string(record.line) + ",\"kind\":" + (record.po ? "\"po\"" : "\"text\"");
    out += ",\"original\":";
    appendText(out, record.original);
    out += ",\"originalPlural\":";
    appendText(out, record.originalPlural);
    out += ",\"form\":";
    appendNumber(out, record.form);
    out += std::string(",\"fuzzy\":") + (record.fuzzy ? "true" : "false") + ",\"context\":";
    appendText(out, record.context);
    out += ",\"entryLines\":";
    if (record.entryFirstLine > 0) {
        out += '[' + std::to_string(record.entryFirstLine) + ',' + std::to_string(record.entryLastLine) + ']';
    } else {
        out += "null";
    }
    out += ",\"source\":";
    appendSource(out, record.source);
    out += ",\"written\":";
    appendStrings(out, record.written);
    out += std::string(",\"failed\":") + (record.failed ? "true" : "false") + ",\"dialog\":";
    // The dialog's lines are written only for a failed message; for others the key is null, even
    // if the record holds some.
    if (record.failed) {
        appendStrings(out, record.dialog);
    } else {
        out += "null";
    }
    out += std::string(",\"exact\":") + (record.exact ? "true" : "false") + ",\"window\":";
    appendWindow(out, record.window);
    out += ",\"width\":";
    // The size comes from the window passed in, not from the record, so resultJson repeats the
    // same figures in each message.
    appendNumber(out, window.columns);
    out += ",\"lines\":";
    appendNumber(out, window.lines);
    out += ",\"findings\":[";
    // The range leaves out its end: 4 and 7 give [4,5,6], and equal bounds give an empty list.
    for (std::size_t index = record.firstFinding; index < record.endFinding; ++index) {
        if (index > record.firstFinding) out += ',';
        out += std::to_string(index);
    }
    out += "]}";
}

}  // namespace

// Writes no comma, so a caller appending several records puts one between each two.
void appendMessageJson(std::string& out, const MessageRecord& record, const MessageWindow& window) {
    appendMessage(out, record, window);
}

void appendResultTail(std::string& out, const CheckResult& result, const std::string* console) {
    // The leading bracket closes the array that resultJsonHead opened, so this comes once, after
    // the last record. dump throws on a string that is not valid UTF-8.
    out += "],\"findings\":" + result.findings.dump() + ",\"summary\":";
    appendString(out, result.summary.line);
    // Without console text the key is missing, not null; an empty text is still written.
    if (console != nullptr) {
        out += ",\"console\":";
        appendString(out, *console);
    }
    out += ",\"files\":";
    appendFiles(out, result.files);
    out += '}';
}

std::string resultJson(const CheckResult& result, const MessageWindow& window, const std::string* console) {
    // With no messages the head is followed directly by the tail, which gives "messages":[] and
    // still valid JSON.
    std::string out(resultJsonHead);
    for (std::size_t index = 0; index < result.messages.size(); ++index) {
        if (index > 0) out += ',';
        appendMessage(out, result.messages[index], window);
    }
    appendResultTail(out, result, console);
    return out;
}

}  // namespace quillfold::check
