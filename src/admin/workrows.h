#pragma once

// Start-up: working rows of debt statistics that a program ended without
// removing (killed, power lost) go once they are a day old, as the rows of the
// other working tables do.
void SweepStaleWorkRows();
