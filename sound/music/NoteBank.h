#pragma once
// Renders each distinct note of a piece once and keeps it for as long as the piece needs it: the same
// bass note on every bar of a groove costs one rendering, however often the arrangement plays it.

#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "sound/music/Grid.h"
#include "sound/music/Pattern.h"

namespace tumbler::synth {

enum class Voice { PluckBass, WobbleBass, Lead, Pluck, Bell };

// A note of a part: where it starts and how long it is held, in sixteenths; the pitch as a MIDI note.
// `wobble` is the wobble bass's filter cycles per beat.
struct Note {
    double step;
    double length;
    float pitch;
    float wobble = 0.0f;
};

class NoteBank {
public:
    explicit NoteBank(const Grid& grid) : grid_(grid) {}

    const std::vector<float>& Get(Voice voice, const Note& note);
    Pattern Part(Voice voice, std::span<const Note> notes, int bars, float transpose = 0.0f,
                 float gain = 1.0f);
    // Adds repeats `steps` apart, each `feedback` times the one before, of every sound in the pattern.
    void Echo(Pattern& pattern, double steps, float feedback, float level);
    // The pattern mixed down to one sound, for dense parts such as drums that repeat bar after bar:
    // copying one buffer costs less than copying each of its hits.
    Pattern Flatten(const Pattern& pattern);
    // Keeps a sound that is not a note (a chord, say) alive for as long as the bank.
    std::span<const float> Keep(std::vector<float> sound);

private:
    using Key = std::tuple<Voice, float, double, float>;
    Grid grid_;
    std::map<Key, std::vector<float>> notes_;
    std::vector<std::vector<float>> kept_;
};

}  // namespace tumbler::synth
