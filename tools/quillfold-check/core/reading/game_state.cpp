/*
 * Reads a game state from JSON into maps by id and answers lookups from it. readGameState checks
 * the top level, lets readNumbers and then readTexts fill the state, and sorts the list of
 * characters that the code page lacks. A wrong shape or number ends in fail, which throws
 * GameStateError, so no half-read state is returned. Texts are converted to the game's code page
 * as they are read. CheckLookups answers from a state, or with fixed values where it has none, and
 * keeps its latest lookup in last_.
 */
#include "tools/quillfold-check/core/reading/game_state.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <nlohmann/json.hpp>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

using nlohmann::json;

// A game state being read: the JSON text, the code page its texts go into, and what is read.
struct StateReading {
    // A view and two references, so a StateReading must not outlive the text, encoding and state
    // it is made from.
    std::string_view json;
    const TextEncoding& encoding;
    GameState& state;
};

[[noreturn]] void fail(const std::string& what) { throw GameStateError(what); }

// Ids are written as object keys: decimal numbers of at least 1.
std::int32_t idOf(const std::string& key, const std::string& where) {
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // from_chars stops at the first character that is no digit, so the end must be checked: "12a"
    // would else pass as 12. Leading zeros are accepted: "07" and "7" are the same id, and the one
    // read later replaces the other.
    if (error != std::errc() || end != key.data() + key.size() || id < 1) {
        fail(trf("%1$s: \"%2$s\" is not a number of at least 1", {where, key}));
    }
    return id;
}

const json& objectAt(const json& document, const char* member) {
    // Static, because a reference to it is returned; a member left out thus reads as an object
    // without entries.
    static const json empty = json::object();
    const auto found = document.find(member);
    if (found == document.end()) return empty;
    if (!found->is_object()) fail(trf("%1$s: not an object of numbered entries", {member}));
    return *found;
}

// Where a text's character stands in the JSON text: the text is sought as written without
// escapes, as JSON files mostly write it; else the character's first \u escape.
std::size_t placeInJson(std::string_view jsonText, const std::string& utf8, std::size_t offset, char32_t codePoint) {
    const std::string literal = json(utf8).dump(-1, ' ', false);
    // dump puts quotes around the text, so with the literal found at 40 and an offset of 2 the
    // character is at 40 + 1 + 2 = 43. Equal texts all give the place of the first.
    if (const std::size_t found = jsonText.find(literal); found != std::string_view::npos) return found + 1 + offset;
    if (codePoint > 0xFFFF) return std::string::npos;
    for (const char* form : {"\\u%04x", "\\u%04X"}) {
        char escape[8];
        std::snprintf(escape, sizeof escape, form, static_cast<unsigned>(codePoint));
        if (const std::size_t found = jsonText.find(escape); found != std::string_view::npos) return found;
    }
    return std::string::npos;
}

std::string gameText(const json& value, const std::string& where, StateReading& reading) {
    const TextEncoding& encoding = reading.encoding;
    if (!value.is_string()) fail(trf("%1$s: not a text", {where}));
    const std::string& utf8 = value.get_ref<const std::string&>();
    // The whole text is tried first; the loop below converts it again, one character at a time,
    // when that gives nothing.
    if (const std::optional<std::string> text = encoding.fromUtf8(utf8)) return *text;
    std::string text;
    std::set<char32_t> named;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto [codePoint, length] = decodeUtf8(std::string_view(utf8).substr(offset));
        if (!encoding.encode(codePoint, text)) {
            text += '?';
            // The set lives for one text: a character that occurs three times in it becomes three
            // '?' but is reported once, at its first place. Another text reports it anew.
            if (named.insert(codePoint).second) {
                reading.state.missingCharacters.push_back({where, codePoint, placeInJson(reading.json, utf8, offset, codePoint)});
            }
        }
        offset += length;
    }
    return text;
}

std::string optionalText(const json& record, const char* member, const std::string& where, StateReading& reading) {
    const auto found = record.find(member);
    return found == record.end() ? std::string() : gameText(*found, where + "." + member, reading);
}

void readNumbers(const json& document, GameState& state) {
    for (const auto& [key, value] : objectAt(document, "variables").items()) {
        const std::string where = "variables." + key;
        if (!value.is_number_integer()) fail(trf("%1$s: not a whole number", {where}));
        // Taken as 64 bits first, so that 3000000000 arrives whole and is refused below, not cut
        // to 32 bits.
        const auto number = value.get<std::int64_t>();
        if (number < INT32_MIN || number > INT32_MAX) fail(trf("%1$s: beyond the 32-bit range", {where}));
        state.variables[idOf(key, "variables")] = static_cast<std::int32_t>(number);
    }
    for (const auto& [key, value] : objectAt(document, "switches").items()) {
        if (!value.is_boolean()) fail(trf("%1$s: not true or false", {"switches." + key}));
        state.switches[idOf(key, "switches")] = value.get<bool>() ? 1 : 0;
    }
}

void readTexts(const json& document, StateReading& reading) {
    GameState& state = reading.state;
    for (const auto& [key, value] : objectAt(document, "actors").items()) {
        const std::string where = "actors." + key;
        if (!value.is_object()) fail(trf("%1$s: not an object with a name and a title", {where}));
        state.actors[idOf(key, "actors")] = {optionalText(value, "name", where, reading),
                                             optionalText(value, "title", where, reading)};
    }
    for (const auto& [key, value] : objectAt(document, "mapEvents").items()) {
        state.mapEvents[idOf(key, "mapEvents")] = gameText(value, "mapEvents." + key, reading);
    }
    const json& catalogues = objectAt(document, "catalogues");
    for (const auto& [key, entries] : catalogues.items()) {
        // fail does not return; the comma after it gives the last branch the type Catalog, and the
        // value there is never used.
        const expansion::Catalog catalog = key == "A"   ? expansion::Catalog::catalogA
                                           : key == "I" ? expansion::Catalog::catalogI
                                           : key == "F" ? expansion::Catalog::catalogF
                                                        : (fail(trf("%1$s: the catalogues are A, I and F", {"catalogues." + key})),
                                                           expansion::Catalog::catalogA);
        if (!entries.is_object()) fail(trf("%1$s: not an object of numbered entries", {"catalogues." + key}));
        for (const auto& [entryKey, entry] : entries.items()) {
            const std::string where = "catalogues." + key + "." + entryKey;
            if (!entry.is_object()) fail(trf("%1$s: not an object with a name and a description", {where}));
            state.catalogEntries[{catalog, idOf(entryKey, "catalogues." + key)}] = {
                optionalText(entry, "name", where, reading), optionalText(entry, "description", where, reading)};
        }
    }
}

template <typename Map, typename Key>
typename Map::mapped_type found(const Map& map, const Key& key) {
    // The map is const and a lookup must not add entries, hence find and not operator[]. An absent
    // id gives 0, an empty text or a record of default values.
    const auto at = map.find(key);
    return at == map.end() ? typename Map::mapped_type{} : at->second;
}

}  // namespace

GameState readGameState(std::string_view text, const TextEncoding& encoding) {
    // With exceptions turned off, a syntax error yields a discarded value, which must be tested
    // before the document is used.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) fail(tr("not valid JSON"));
    if (!document.is_object()) fail(tr("not a JSON object"));
    // Tested before reading, since a misspelt member would look absent to objectAt and read as
    // empty.
    for (const auto& [key, value] : document.items()) {
        if (key != "variables" && key != "switches" && key != "actors" && key != "mapEvents" && key != "catalogues") {
            fail(trf("%1$s: unknown member (expected variables, switches, actors, mapEvents, catalogues)", {key}));
        }
    }
    GameState state;
    readNumbers(document, state);
    StateReading reading{text, encoding, state};
    readTexts(document, reading);
    // Texts are read member by member and in the key order of the json type, which sorts "10"
    // before "2", so the places come out of order. Characters without a known place carry npos,
    // the largest value, and land last in the order they were read.
    std::stable_sort(state.missingCharacters.begin(), state.missingCharacters.end(),
                     [](const auto& left, const auto& right) { return left.offset < right.offset; });
    return state;
}

// Replaces the former lookup, so a caller that needs it must read it before the next one.
std::string CheckLookups::record(Lookup::Kind kind, std::int32_t id, std::string value) {
    last_ = Lookup{kind, id, value};
    return value;
}

std::int32_t CheckLookups::variableValue(std::int32_t id) {
    // With a state an absent id is 0; without a state each variable is 1.
    const std::int32_t value = state_ != nullptr ? found(state_->variables, id) : 1;
    record(Lookup::Kind::variable, id, std::to_string(value));
    return value;
}

std::uint8_t CheckLookups::switchValue(std::int32_t id) {
    const std::uint8_t value = state_ != nullptr ? found(state_->switches, id) : 1;
    record(Lookup::Kind::switchState, id, std::to_string(unsigned{value}));
    return value;
}

std::string CheckLookups::actorName(std::int32_t id) {
    return record(Lookup::Kind::actorName, id, state_ != nullptr ? found(state_->actors, id).name : "name");
}

std::string CheckLookups::actorTitle(std::int32_t id) {
    return record(Lookup::Kind::actorTitle, id, state_ != nullptr ? found(state_->actors, id).title : "title");
}

std::string CheckLookups::mapEventName(std::int32_t id) {
    return record(Lookup::Kind::mapEventName, id, state_ != nullptr ? found(state_->mapEvents, id) : "event");
}

std::string CheckLookups::catalogName(expansion::Catalog catalog, std::int32_t id) {
    return record(Lookup::Kind::catalogName, id,
                  state_ != nullptr ? found(state_->catalogEntries, std::pair{catalog, id}).name : "entry");
}

std::string CheckLookups::catalogDescription(expansion::Catalog catalog, std::int32_t id) {
    return record(Lookup::Kind::catalogDescription, id,
                  state_ != nullptr ? found(state_->catalogEntries, std::pair{catalog, id}).description
                                    : "description");
}

}  // namespace quillfold::check
