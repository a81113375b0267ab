#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "expansion/game_lookups.hpp"

namespace quillfold::expansion::test_support {

// Which of the seven lookups of GameLookups was called.
enum class Lookup { variableValue, switchValue, actorName, actorTitle, mapEventName, catalogName, catalogDescription };

// One recorded lookup call: the lookup, the catalogue (only for catalogName and
// catalogDescription) and the id exactly as it was passed.
struct LookupCall {
    Lookup lookup;
    std::optional<Catalog> catalog;
    std::int32_t id;

    bool operator==(const LookupCall&) const = default;
};

inline LookupCall variableCall(std::int32_t id) { return {Lookup::variableValue, std::nullopt, id}; }
inline LookupCall switchCall(std::int32_t id) { return {Lookup::switchValue, std::nullopt, id}; }
inline LookupCall actorNameCall(std::int32_t id) { return {Lookup::actorName, std::nullopt, id}; }
inline LookupCall actorTitleCall(std::int32_t id) { return {Lookup::actorTitle, std::nullopt, id}; }
inline LookupCall mapEventCall(std::int32_t id) { return {Lookup::mapEventName, std::nullopt, id}; }
inline LookupCall catalogNameCall(Catalog catalog, std::int32_t id) { return {Lookup::catalogName, catalog, id}; }
inline LookupCall catalogDescriptionCall(Catalog catalog, std::int32_t id) {
    return {Lookup::catalogDescription, catalog, id};
}

inline const char* lookupName(Lookup lookup) {
    switch (lookup) {
        case Lookup::variableValue: return "variableValue";
        case Lookup::switchValue: return "switchValue";
        case Lookup::actorName: return "actorName";
        case Lookup::actorTitle: return "actorTitle";
        case Lookup::mapEventName: return "mapEventName";
        case Lookup::catalogName: return "catalogName";
        case Lookup::catalogDescription: return "catalogDescription";
    }
    return "?";
}

inline const char* catalogLabel(Catalog catalog) {
    switch (catalog) {
        case Catalog::catalogA: return "catalogA";
        case Catalog::catalogI: return "catalogI";
        case Catalog::catalogF: return "catalogF";
    }
    return "?";
}

inline std::ostream& operator<<(std::ostream& out, const LookupCall& call) {
    out << lookupName(call.lookup) << '(';
    if (call.catalog) out << catalogLabel(*call.catalog) << ", ";
    return out << call.id << ')';
}

// A small fake game for the expansion's tests. Each test states the game it sets up; whatever
// it does not set is absent: a variable reads 0, a switch is off (0), and every text lookup
// of a record that does not exist gives empty text: absence is not an error.
// Every lookup is recorded, in call order, in `calls`.
class FakeGame final : public GameLookups {
public:
    struct Actor {
        std::string name;
        std::string title;
    };
    struct CatalogEntry {
        std::string name;
        std::string description;
    };

    std::map<std::int32_t, std::int32_t> variables;
    std::map<std::int32_t, std::uint8_t> switches;
    std::map<std::int32_t, Actor> actors;
    std::map<std::int32_t, std::string> mapEvents;
    std::map<std::pair<Catalog, std::int32_t>, CatalogEntry> catalogEntries;

    std::vector<LookupCall> calls;

    std::int32_t variableValue(std::int32_t id) override {
        calls.push_back(variableCall(id));
        const auto found = variables.find(id);
        return found == variables.end() ? 0 : found->second;
    }

    std::uint8_t switchValue(std::int32_t id) override {
        calls.push_back(switchCall(id));
        const auto found = switches.find(id);
        return found == switches.end() ? std::uint8_t{0} : found->second;
    }

    std::string actorName(std::int32_t id) override {
        calls.push_back(actorNameCall(id));
        const auto found = actors.find(id);
        return found == actors.end() ? std::string() : found->second.name;
    }

    std::string actorTitle(std::int32_t id) override {
        calls.push_back(actorTitleCall(id));
        const auto found = actors.find(id);
        return found == actors.end() ? std::string() : found->second.title;
    }

    std::string mapEventName(std::int32_t id) override {
        calls.push_back(mapEventCall(id));
        const auto found = mapEvents.find(id);
        return found == mapEvents.end() ? std::string() : found->second;
    }

    std::string catalogName(Catalog catalog, std::int32_t id) override {
        calls.push_back(catalogNameCall(catalog, id));
        const auto found = catalogEntries.find({catalog, id});
        return found == catalogEntries.end() ? std::string() : found->second.name;
    }

    std::string catalogDescription(Catalog catalog, std::int32_t id) override {
        calls.push_back(catalogDescriptionCall(catalog, id));
        const auto found = catalogEntries.find({catalog, id});
        return found == catalogEntries.end() ? std::string() : found->second.description;
    }
};

}  // namespace quillfold::expansion::test_support
