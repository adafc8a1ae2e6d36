/*
 * Renders notes on demand and hands them out as patterns. Part shifts each note's pitch and takes
 * its sound from Get; Echo adds quieter references to sounds already placed, and Flatten mixes a
 * pattern into one buffer stored through Keep. Patterns hold spans into the bank's storage, so it
 * must outlive their mixing.
 */
#include "sound/music/NoteBank.h"

#include "sound/music/Voices.h"

namespace tumbler::synth {

const std::vector<float>& NoteBank::Get(Voice voice, const Note& note) {
    // Plucked and struck voices ring on their own, however long the note is written.
    const bool struck = voice == Voice::Pluck || voice == Voice::Bell;
    // A pluck written for 1 step and the same one written for 4 share an entry, since both get
    // length 0.
    const Key key{voice, note.pitch, struck ? 0.0 : note.length, note.wobble};
    auto found = notes_.find(key);
    if (found != notes_.end())
        return found->second;
    const float rate = grid_.Rate();
    const float seconds = static_cast<float>(note.length) * grid_.StepSeconds();
    std::vector<float> sound;
    switch (voice) {
        case Voice::PluckBass:
            sound = PluckBass(note.pitch, seconds, rate);
            break;
        case Voice::WobbleBass:
            sound = WobbleBass(note.pitch, seconds, note.wobble * grid_.BeatHz(), rate);
            break;
        case Voice::Lead:
            sound = LeadSynth(note.pitch, seconds, rate);
            break;
        case Voice::Pluck:
            sound = Pluck(note.pitch, rate);
            break;
        case Voice::Bell:
            sound = Bell(note.pitch, rate);
            break;
    }
    // A map never moves its elements on insertion, so sounds handed out earlier stay valid.
    return notes_.emplace(key, std::move(sound)).first->second;
}

Pattern NoteBank::Part(Voice voice, std::span<const Note> notes, int bars, float transpose, float gain) {
    Pattern part(bars);
    for (const Note& n : notes) {
        Note shifted = n;
        shifted.pitch += transpose;
        part.Add(Get(voice, shifted), n.step, gain);
    }
    return part;
}

void NoteBank::Echo(Pattern& pattern, double steps, float feedback, float level) {
    // A copy, because Add grows the very list being read.
    const std::vector<Pattern::Hit> dry = pattern.Hits();
    for (const Pattern::Hit& hit : dry) {
        float gain = hit.gain * level;
        // With level and feedback both 0.5, a hit of gain 1 repeats at 0.5, 0.25, 0.125 and
        // 0.0625, then stops; feedback must be below 1 for the loop to end.
        for (int k = 1; gain > 0.04f * hit.gain; ++k, gain *= feedback)
            pattern.Add(hit.sound, hit.step + steps * k, gain);
    }
}

Pattern NoteBank::Flatten(const Pattern& pattern) {
    std::vector<float> mixed(grid_.BarToSample(pattern.Bars()));
    for (const Pattern::Hit& hit : pattern.Hits()) {
        const std::size_t at = grid_.StepToSample(hit.step);
        if (at + hit.sound.size() > mixed.size())
            mixed.resize(at + hit.sound.size(), 0.0f);
        float* out = mixed.data() + at;
        for (std::size_t i = 0; i < hit.sound.size(); ++i)
            out[i] += hit.sound[i] * hit.gain;
    }
    Pattern flat(pattern.Bars());
    flat.Add(Keep(std::move(mixed)), 0.0);
    // Song::Place reads the kicks apart from the hits, so without this copy flattened drums would
    // duck nothing.
    flat.kicks = pattern.kicks;
    return flat;
}

std::span<const float> NoteBank::Keep(std::vector<float> sound) {
    // Growing kept_ moves the inner vectors but not their samples, so earlier spans still hold.
    kept_.push_back(std::move(sound));
    return kept_.back();
}

}  // namespace tumbler::synth
