#pragma once
// A vehicle's state (cl_cldab.dqzt) follows its open records, in this order: an
// unreturned dispatch holds it "出车", else an open repair order "维修", else an
// open leave "其它". Every window that adds, changes, closes or removes such a
// record asks this service to settle the vehicle afterwards, inside the same
// transaction, instead of writing a state of its own.
#include <QString>

namespace VehicleState {

inline const QString Available = QStringLiteral("可用");
inline const QString Out = QStringLiteral("出车");
inline const QString InRepair = QStringLiteral("维修");
inline const QString OnLeave = QStringLiteral("其它");

// The state the vehicle's open records give it; empty when none holds it.
// exceptDispatch: a dispatch row (iid) not to count, for a caller about to
// reopen or remove it.
QString held(const QString& plate, qint64 exceptDispatch = 0);

// The vehicle's stored state; empty when the plate is not in the vehicle file.
QString current(const QString& plate);

// Sets the vehicle's state from its open records. `released` is the state in
// which the record just closed or removed held the vehicle (empty when it held
// nothing): when no record holds the vehicle any more and it still shows that
// state, it becomes "可用". A state that no record accounts for (one typed in
// the vehicle file) is the operator's word and stays.
void settle(const QString& plate, const QString& released = {});

} // namespace VehicleState
