// What the session tells the desktop, shown as notices (notices.h): what is odd about a program
// file that loaded, the first call a program made into the VZ ROM that the open ROM
// lacks, the extended graphics a program wants, and how a restored state differs from the run.
// The program the schedule loaded and the tape's start on its cue go into the input recording.
#pragma once

// Takes the session's notices and shows each, in the order they came.
void showSessionNotices();
