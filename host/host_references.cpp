/*
 * Keeps the one set of host variable addresses that the lookups start from. captureHostReferences
 * fills it after checking the image, and objectIn then follows a variable to its current object.
 */
#include "host/host_references.hpp"

#include "host/host_port.hpp"

namespace quillfold::host {
namespace {

HostReferences captured;

bool hostImagePresent() {
    for (const FixedLocation& fixed : fixedLocations) {
        if (!port::isImageWord(fixed.address)) return false;
    }
    for (const HostRoutineAddress& routine : routineAddresses) {
        if (!port::isImageCode(routine.address)) return false;
    }
    return true;
}

}  // namespace

bool captureHostReferences() {
    // Cleared first, so a failed check leaves every reference null, which objectIn turns into a
    // null object.
    captured = {};
    if (!hostImagePresent()) return false;
    captured.gameState = port::readWord(location::gameState);
    captured.actorList = port::readWord(location::actorList);
    captured.databaseActors = port::readWord(location::databaseActors);
    captured.currentMap = port::readWord(location::currentMap);
    captured.playerCharacter = port::readWord(location::playerCharacter);
    captured.dialogGate = port::readWord(location::dialogGate);
    return true;
}

const HostReferences& hostReferences() { return captured; }

HostAddress objectIn(HostAddress variable) { return variable == 0 ? 0 : port::readWord(variable); }

}  // namespace quillfold::host
