// What each notice says on every front end, without the remedy a front end adds in its own terms
// (an option, a setting, a folder): "the program called the VZ system ROM at 0x1234, which
// Pelmo's open ROM does not provide". Empty for the notices that are not shown (a program the
// schedule loaded, the tape's start).
#pragma once

#include "machine/hardware_options.h"
#include "session/session.h"

#include <string>

std::string noticeSentence(const SessionNotice& notice);
// The hardware options as a notice names them: "memory full, extended graphics off, field sync
// off, speaker rule unequal".
std::string hardwareText(const HardwareOptions& hardware);
