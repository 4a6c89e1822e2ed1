// The core's states: the session's state file, the very bytes of a .vzs file, followed by zero
// bytes up to the fixed size the front end is told of, which is the largest state of the run.
#pragma once

#include "libretro/core_record.h"

#include <cstddef>

// False, with the reason in the log, when the state does not fit the size.
bool serializeCore(CoreRecord& core, void* data, std::size_t size);
// All or nothing: a state that does not read (another version, another machine, damage) leaves
// the machine and the session as they were, and a message says why.
bool unserializeCore(CoreRecord& core, const void* data, std::size_t size);

// The size of the largest state this run can save.
std::size_t largestState(const CoreRecord& core);
