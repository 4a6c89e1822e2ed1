// The session's part of a state on any bytes. Every input is either refused with a reason, or
// read; a read one goes into a session with a tape of the page's kind, whose frames then run on
// whatever it holds (a typing midway, taps, a load or a tape's cue due), and the part the session
// writes then reads again.
#include "session/session.h"
#include "session/session_state.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Session> session;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    session = std::make_unique<Session>();
    createHeadlessKeyboard(session->keys);
    startSession(*session, {}, HardwareOptions{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SessionPart part;
    std::string error;
    if (!readSessionPart({data, size}, part, error)) {
        if (error.empty()) fail("a refused part has no reason");
        return 0;
    }
    Session& s = *session;
    insertTapeLevels(s, std::vector<uint8_t>(2000, 1), 22050, {}, TapeCue::NONE);
    applySessionPart(s, part);
    for (int frame = 0; frame < 3; ++frame) {
        // A load the part has due needs its bytes, which a part always carries with it.
        runSessionFrame(s, error);
    }
    SessionPart again;
    if (!readSessionPart(writeSessionPart(s), again, error)) fail("a part the session wrote does not read");
    takeNotices(s);
    return 0;
}
