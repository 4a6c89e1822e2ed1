// The cassettes as the front end's disk control interface: a list of recordings, one of them in the
// deck unless the deck is open, so that a program on several tapes is fed part by part.
#pragma once

#include "libretro/core_record.h"

// Tells the front end of the interface, in its extended form where it has one and the content is
// a recording: a front end checks the image it remembered for the content by its path, which
// other content has none of, so for that the plain form, which names no paths, is told again.
void announceTapeControl(retro::EnvironmentFunction environment, bool withPaths = true);

// Puts the chosen image into the deck, waiting for its cue (the typed LOAD or CLOAD and RETURN).
void insertChosenTape(CoreRecord& core);
