#pragma once
#include <QString>
#include <functional>

// A copy of the database (another workstation's backup or exit copy, a safety
// copy) holds the file against every commit while it reads it. A program that
// starts meanwhile waits for it, saying so, instead of failing on the engine's lock.
namespace CopyWait {

// Waits while a copy of `dbFile` is under way, with the tip box saying so. True
// once the file is free (at once when no copy runs); false when a copy held it
// for more than a minute.
bool untilFree(const QString& dbFile);

// What the operator reads when the wait ended without the file getting free.
QString heldTooLongText();

// The tip box's text while waiting.
QString waitingText();

// Tests: called on every round of a wait, while the tip box shows.
void onWaiting(std::function<void()> hook);

} // namespace CopyWait
