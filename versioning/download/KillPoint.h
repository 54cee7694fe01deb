#pragma once

namespace versioning {

// Crash-consistency checks: a named moment between two steps that leave state on disk. When the
// environment variable VESPER_KILL_AT names the point ("name" or "name:N" for its N-th pass,
// counted from 1), the process kills itself there with SIGKILL, as a power cut or a killed app
// would end it. Costs one comparison otherwise. Any thread.
void KillPoint(const char* name);

}  // namespace versioning
