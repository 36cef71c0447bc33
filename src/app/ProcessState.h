// The one reset of everything the engine keeps process-wide: the application and its services, the
// shared managers, the host's service slots, the pack list, theme, season override, playtest session,
// language, physics switches and drawing state; each slot's file registers its own reset
// (core/ProcessSlots.h). Tests run it around every case (so each starts on an unstarted engine whatever
// ran before it) and the benchmark between runs. The installed system environment and logging are left
// alone: the process installs them once.
#pragma once

namespace corvx {

class ProcessState {
public:
    static void Reset();
};

}  // namespace corvx
