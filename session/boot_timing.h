// How long the machine boots before a front end's program is loaded and its typing starts, unless
// the front end is asked for another time (pelmo's --load-after).
#pragma once

// Long enough for a VZ system ROM to clear memory and reach its prompt.
constexpr int DEFAULT_LOAD_AFTER_FRAMES = 150;
