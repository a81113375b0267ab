/*
 * Answers lookups by id from the host's live records. Variables and switches go through
 * storeEntry, which may lengthen the store before it returns an entry's address, so even a read
 * can change host memory. Names, titles and descriptions come from a record found through
 * listEntry, whose host string is then copied. The load-time references must be captured first;
 * while they are null, lookups that start from them give 0 or empty text.
 */
#include "host/game_state_lookups.hpp"

#include "host/host_layout.hpp"
#include "host/host_port.hpp"
#include "host/host_records.hpp"
#include "host/host_references.hpp"
#include "host/host_strings.hpp"

namespace quillfold::host {
namespace {

struct StoreFields {
    FieldOffset count;  // the number of entries
    FieldOffset store;  // the block reference
    std::uint32_t entrySize;
};

constexpr StoreFields switchFields{offset::switchCount, offset::switchStore, stride::switchEntry};
constexpr StoreFields variableFields{offset::variableCount, offset::variableStore, stride::variableEntry};

// The address of entry `id` - 1 of a store, grown with zeroed entries when the store is
// shorter; 0 when the game state is missing or the id lies beyond the growth cap.
HostAddress storeEntry(const StoreFields& fields, std::int32_t id) {
    const HostAddress game = objectIn(hostReferences().gameState);
    if (game == 0) return 0;

    const auto count = static_cast<std::int32_t>(port::readWord(game + fields.count));
    // With 10 entries, id 10 is already present (9 < 10) and id 11 grows the store.
    if (id - 1 >= count) {
        if (id > maxGrownStoreId) return 0;
        // The size is in bytes: id 12 asks for 48 bytes of variables but 12 of switches. The
        // routine receives the address of the reference field, so the block's address is read
        // again afterwards.
        port::hostResize(game + fields.store, id * static_cast<std::int32_t>(fields.entrySize));
        const HostAddress grown = port::readWord(game + fields.store);
        // Existing values stay: growing from 10 entries to id 12 zeroes entries 10 and 11 only. A
        // negative count is taken as 0.
        for (std::int32_t entry = count < 0 ? 0 : count; entry < id; ++entry) {
            const HostAddress address = entryAt(grown, static_cast<std::uint32_t>(entry), fields.entrySize);
            // A word written to a one-byte entry would also overwrite the three bytes after it,
            // past the block's end for the last entry.
            if (fields.entrySize == 1) {
                port::writeByte(address, 0);
            } else {
                port::writeWord(address, 0);
            }
        }
        // Raised only once the new entries are zeroed; later lookups up to this id then skip the
        // growth.
        port::writeWord(game + fields.count, static_cast<std::uint32_t>(id));
    }
    return entryAt(port::readWord(game + fields.store), static_cast<std::uint32_t>(id - 1), fields.entrySize);
}

HostAddress listEntry(HostAddress list, std::int32_t id) {
    return list == 0 ? 0 : port::hostListEntry(list, id);
}

// The name the actor's own hostActorName method gives, read from a slot of the module's own
// that is released again whatever happens while it is read.
std::string nameOfActorObject(HostAddress actor) {
    const HostAddress slot = port::moduleSlot();
    const HostAddress method = port::readWord(port::readWord(actor + offset::methodTable) + offset::methodHostActorName);
    port::hostActorName(method, actor, slot);

    // The returned string is built before this destructor runs, so the text is copied while the
    // slot still holds it.
    struct ReleaseSlot {
        HostAddress slot;
        ~ReleaseSlot() {
            if (port::readWord(slot) != 0) port::hostStringRelease(slot);
        }
    } release{slot};
    return readHostString(slot);
}

// Exactly the one byte of the marker: not a null title, nor a longer text that begins with it.
bool isTitleMarker(HostAddress titleSlot) { return hostStringIs(titleSlot, std::string_view(&titleMarker, 1)); }

}  // namespace

std::int32_t GameStateLookups::variableValue(std::int32_t id) {
    const HostAddress entry = storeEntry(variableFields, id);
    return entry == 0 ? 0 : static_cast<std::int32_t>(port::readWord(entry));
}

std::uint8_t GameStateLookups::switchValue(std::int32_t id) {
    const HostAddress entry = storeEntry(switchFields, id);
    return entry == 0 ? 0 : port::readByte(entry);
}

std::string GameStateLookups::actorName(std::int32_t id) {
    const HostAddress actor = listEntry(objectIn(hostReferences().actorList), id);
    return actor == 0 ? std::string() : nameOfActorObject(actor);
}

std::string GameStateLookups::actorTitle(std::int32_t id) {
    const HostAddress actor = listEntry(objectIn(hostReferences().actorList), id);
    if (actor == 0) return {};
    if (!isTitleMarker(actor + offset::actorTitle)) return readHostString(actor + offset::actorTitle);

    // The default record is found by the id stored in the actor, not by the id passed in.
    const auto ownId = static_cast<std::int32_t>(port::readWord(actor + offset::actorId));
    const HostAddress record = listEntry(objectIn(hostReferences().databaseActors), ownId);
    return record == 0 ? std::string() : readHostString(record + offset::defaultActorTitle);
}

std::string GameStateLookups::mapEventName(std::int32_t id) {
    const HostAddress map = objectIn(hostReferences().currentMap);
    if (map == 0) return {};
    const HostAddress entry = listEntry(port::readWord(map + offset::mapEventList), id);
    if (entry == 0) return {};

    // The class is checked before the data field is read, because that field belongs to the map
    // event layout only.
    if (port::readWord(entry + offset::methodTable) == mapEventClass) {
        const HostAddress data = port::readWord(entry + offset::mapEventData);
        return data == 0 ? std::string() : readHostString(data + offset::eventDataName);
    }
    // An entry that is the player character has no event data; it takes the name of party member
    // 0.
    if (entry == objectIn(hostReferences().playerCharacter)) {
        const HostAddress party = objectIn(port::readWord(location::party));
        const HostAddress leader = party == 0 ? 0 : port::hostPartyMember(party, 0);
        return leader == 0 ? std::string() : nameOfActorObject(leader);
    }
    return {};
}

std::string GameStateLookups::catalogName(expansion::Catalog catalog, std::int32_t id) {
    const HostAddress entry = listEntry(objectIn(port::readWord(catalogLocation(catalog))), id);
    return entry == 0 ? std::string() : readHostString(entry + offset::catalogEntryName);
}

std::string GameStateLookups::catalogDescription(expansion::Catalog catalog, std::int32_t id) {
    const HostAddress entry = listEntry(objectIn(port::readWord(catalogLocation(catalog))), id);
    return entry == 0 ? std::string() : readHostString(entry + offset::catalogEntryDescription);
}

}  // namespace quillfold::host
