// Saved states on the host's side: the session's state (the machine, the names of the images in
// force, where the tape stands, what is under way), to and from .vzs files. --state-in, --state-out and the
// window's commands all come through here.
#pragma once

#include "host/host_options.h"
#include "machine/machine_state.h"

#include <memory>
#include <string>

// Reads the --state-in state before the run's files are opened: a state saved with a tape and a
// run without --tape plays the state's tape, when that file is there. False with error when the
// file does not read.
bool readStartState(HostOptions& options, std::unique_ptr<MachineState>& state, std::string& error);

// Puts a state that has been read into the session, with the tape's position, and shows how it
// differs (a ROM or character set other than the one saved, other hardware options).
void applyHostState(const MachineState& state);
// Whether the last state applied put the session's tape where it had it.
bool tapePlacedByState();

// Reads and applies a state file; on failure the machine is unchanged and error says why.
bool loadHostState(const std::string& path, std::string& error);
// The machine's state as it stands, between two frames.
MachineState currentHostState();
bool saveHostState(const std::string& path, std::string& error);
