#pragma once
// The instruments of the music, each rendering one note (or one chord) into a fresh buffer that
// includes its release. A note is rendered once and copied to every place it recurs.

#include <span>
#include <vector>

namespace tumbler::synth {

// Notes are MIDI numbers (69 = A4); `seconds` is how long the key is held.
std::vector<float> PluckBass(float note, float seconds, float sampleRate);
// `wobbleHz`: how often the filter opens per second; 0 holds it half open.
std::vector<float> WobbleBass(float note, float seconds, float wobbleHz, float sampleRate);
std::vector<float> ChordStab(std::span<const float> notes, float seconds, float sampleRate);
std::vector<float> ChordPad(std::span<const float> notes, float seconds, float sampleRate);
std::vector<float> LeadSynth(float note, float seconds, float sampleRate);
// Short plucked and struck tones for arpeggios and quiet melodies.
std::vector<float> Pluck(float note, float sampleRate);
std::vector<float> Bell(float note, float sampleRate);

}  // namespace tumbler::synth
