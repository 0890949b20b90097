#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Checks of what records share (ledger lines and due rows with their owners,
// card balances, numbers in record tables), run by TestEnv at the end of every
// test on the database it leaves behind. A check returns one text per
// violation; an empty list means the data hold together.
//
// Other files add checks with a static registrar:
//   static Invariants::Add check("vehicle-state", [] { return QStringList(); });
// (every .cpp file of tests/support is linked into each test program, so the
// registrar always runs).
namespace Invariants {

using Check = std::function<QStringList()>;

void Register(const QString& name, Check check);
struct Add {
    Add(const char* name, Check check) { Register(QString::fromLatin1(name), std::move(check)); }
};

// A test that seeds rows the check would refuse (a balance typed into the card
// row, a ledger line without its record) declares where it seeds that the named
// check is left out for the current TestEnv.
void skip(const QString& name);
// Forgets the skips (a new TestEnv starts).
void resetSkips();

// Runs every registered check but the skipped ones on the open main
// connection; each violation comes back as "name: text".
QStringList run();

// Names of the registered checks, in registration order.
QStringList names();

} // namespace Invariants
