/*
 * Runs a program through runChild and translates the child's result into a ToolRun.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <unistd.h>

#include "child_process.h"

ToolRun runTool(const std::string& program, const std::filesystem::path& directory,
                const std::vector<std::string>& arguments, int timeoutSeconds,
                const std::string& stdoutPath) {
    ChildSetup setup;
    setup.argv.push_back(program);
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.workingDirectory = directory.string();
    // Opened without O_CREAT, so stdoutPath has to name something that exists. The descriptor is
    // closed only after runChild has returned.
    if (!stdoutPath.empty()) setup.outputFd = open(stdoutPath.c_str(), O_WRONLY);
    const ChildResult child = runChild(setup, timeoutSeconds);
    if (setup.outputFd >= 0) close(setup.outputFd);
    ToolRun run;
    // NO_EXIT marks a child that gave no exit code in time; callers see it as timedOut with status
    // -1.
    run.timedOut = child.exitCode == NO_EXIT;
    run.exitStatus = run.timedOut ? -1 : child.exitCode;
    run.out = child.output;
    run.errors = child.errors;
    return run;
}
