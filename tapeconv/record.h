// Bytes from bit cells, and the steps that decode one tape record after the leader:
//
//   leader 0x80...  | 0xFE x5 | type | name... 0 | start lo hi | end lo hi | data | sum lo hi | 16 x 0
//
// The address fields are absent when the settings give readnum. The checksum is the 16-bit sum of
// the address bytes and the data bytes. Every byte read is appended to the raw file.
#pragma once

#include <string>

struct Session;

// The next byte, most significant bit first, or -1 when the run has to stop. A bit cell without its
// short start period is tolerated once (resync); a second one in a row ends the run.
int readTapeByte(Session& session);
// The first address byte, after the pause the VZ ROM leaves behind the name. Where the pause's
// level joins it to the first start period, that period is far longer than any of the tape's and
// stands for the pause and the start period; otherwise the byte is read as any other.
int readTapeByteAfterPause(Session& session);

// Every step from synchronisation to the trailer, in their fixed order, creating the VZ file and
// the program file on the way unless the session writes no files.
bool decodeRecording(Session& session, int inputFd, const std::string& vzName);

bool findLeaderEnd(Session& session);
bool readHeader(Session& session);
bool readAddressFields(Session& session);
bool readData(Session& session);
bool checkChecksum(Session& session);
bool readTrailer(Session& session);
