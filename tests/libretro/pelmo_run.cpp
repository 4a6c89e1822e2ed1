/*
 * Runs pelmo as a child process that writes its picture, sound and state under fixed names in the
 * caller's folder, then reads them back into one PelmoResult. The ran flag is set last, so a
 * result that stopped early carries its reason in errors and must not be compared.
 */
#include "pelmo_run.h"

#include "child_process.h"
#include "png_image.h"
#include "scratch_folder.h"

#include <filesystem>
#include <sndfile.h>

namespace {

bool readSpeaker(const std::string& path, std::vector<int16_t>& samples, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // With no handle to ask about, sf_strerror(nullptr) gives the reason for the open that
        // just failed.
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Sized in samples, while sf_readf_short below counts in frames: one frame holds a sample for
    // each channel.
    samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return true;
}

} // namespace

PelmoResult runPelmo(const std::string& folder, int frames, const std::vector<std::string>& arguments) {
    const std::string shot = folder + "/pelmo.png";
    const std::string sound = folder + "/pelmo.wav";
    const std::string state = folder + "/pelmo.vzs";
    std::vector<std::string> argv = {PELMO_BINARY,   "--headless", "--frames",    std::to_string(frames),
                                     "--screenshot", shot,         "--sound-out", sound,
                                     "--state-out",  state};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildResult child =
        runChild(argv, {"HOME=" + folder, "XDG_DATA_HOME=", "XDG_DATA_DIRS=" + folder}, folder, 60);
    PelmoResult result;
    result.errors = child.output + child.errors;
    // The child's own output is already in errors here, so the exit code is added after it.
    if (child.exitCode != 0) {
        result.errors += "pelmo exited with " + std::to_string(child.exitCode);
        return result;
    }
    PixelImage image;
    std::string error;
    if (!readPng(shot, image, error) || !readSpeaker(sound, result.speaker, error)) {
        result.errors += error;
        return result;
    }
    result.frame = image.pixels;
    result.state = fileBytes(state);
    result.ran = true;
    return result;
}
