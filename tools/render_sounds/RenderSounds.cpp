// Writes every synthesised clip as a mono 16-bit WAV file into a folder, and prints each clip's
// length, peak and synthesis time, so the sounds can be listened to and checked with sox.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound/SoundSynthesizer.h"

namespace {

// Low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 is written as 34
// 12.
void Put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, std::uint32_t v) {
    Put16(f, static_cast<std::uint16_t>(v & 0xffff));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const tumbler::SynthesizedClip& clip) {
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    // Two bytes per sample: 1000 samples give 2000 bytes of data.
    const auto bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36: with
    // 2000 data bytes this field holds 2036.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, static_cast<std::uint32_t>(clip.sampleRate));
    Put32(f, static_cast<std::uint32_t>(clip.sampleRate * 2));
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (float s : clip.samples) {
        // Without the clamp a sample of 1.5 would become about 49150, which does not fit in 16
        // bits.
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        const auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Put16(f, static_cast<std::uint16_t>(v));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "sounds";
    std::error_code ec;
    // With an error code this call does not throw; if the folder could not be made, opening the
    // first file fails and ends the run with 1.
    std::filesystem::create_directories(folder, ec);
    double total = 0.0;
    for (const std::string& name : tumbler::ClipNames()) {
        // The clock is read again before the file is written, so the time covers synthesis alone.
        const auto start = std::chrono::steady_clock::now();
        const tumbler::SynthesizedClip clip = tumbler::Synthesize(name);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        float peak = 0.0f;
        for (float s : clip.samples)
            peak = std::max(peak, std::fabs(s));
        // A silent clip has no finite level in decibels, so it prints -999; a peak of 0.5 prints
        // about -6.02.
        const double peakDb = peak > 0.0f ? 20.0 * std::log10(peak) : -999.0;
        const std::filesystem::path path = folder / (name + ".wav");
        if (!WriteWav(path, clip)) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%-36s %6d Hz %9.3f s  peak %6.2f dBFS  %7.2f ms\n", name.c_str(), clip.sampleRate,
                    clip.Seconds(), peakDb, ms);
    }
    std::printf("total synthesis %.2f ms\n", total);
    return 0;
}
