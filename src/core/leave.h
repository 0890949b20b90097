#pragma once

// Closes every sick or personal leave whose end time has passed and frees its
// vehicle unless another open record still holds it. Runs at start-up, before the status board opens and after the leave
// list opens.
void CloseExpiredLeave();
