// The decoders and their helpers are forced into their callers, so that a frame's whole loop is
// one function, which keeps the registers of the running processor out of memory.
#pragma once

#define CORE_INLINE [[gnu::always_inline]] inline
