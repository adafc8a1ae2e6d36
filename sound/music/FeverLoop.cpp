// The fever loop: G minor at 128 beats per minute, eight bars of four-on-the-floor drums, a fast
// wobble bass and a lead hook from the first beat, because a fever seldom lasts more than a few
// seconds. The last bar's fill and riser lead back into its first beat. The loop starts and ends
// at silence: what rings past its end is faded away rather than wrapped round, so neither the first
// play nor any repeat can click.

#include <algorithm>
#include <array>
#include <limits>

#include "sound/ClipTools.h"
#include "sound/music/DrumKit.h"
#include "sound/music/DrumPattern.h"
#include "sound/music/Music.h"
#include "sound/music/NoteBank.h"
#include "sound/music/Song.h"
#include "sound/music/SongReader.h"
#include "sound/music/Voices.h"

namespace tumbler::synth {

namespace {

constexpr int kBars = 8;

struct Chord {
    float root;
    std::array<float, 3> tones;
};
constexpr std::array<Chord, 4> kChords{{
    {43.0f, {67.0f, 70.0f, 74.0f}},  // Gm
    {39.0f, {67.0f, 70.0f, 75.0f}},  // Eb
    {46.0f, {65.0f, 70.0f, 74.0f}},  // Bb
    {41.0f, {65.0f, 69.0f, 72.0f}},  // F
}};

constexpr Note kWobble[] = {{0, 3, 0, 4}, {3, 1, 12, 4},  {4, 4, 0, 3},
                            {8, 2, 0, 8}, {10, 2, 12, 8}, {12, 4, 7, 2}};

constexpr Note kHook[] = {
    {0, 1, 79},  {2, 1, 79},  {3, 1, 82},  {4, 2, 81},  {6, 2, 79},  {8, 1, 74},  {10, 1, 77}, {11, 1, 79},
    {12, 4, 74}, {16, 1, 79}, {18, 1, 79}, {19, 1, 82}, {20, 2, 84}, {22, 2, 82}, {24, 4, 79}, {28, 2, 77},
    {30, 2, 75}, {32, 1, 74}, {34, 1, 77}, {35, 1, 79}, {36, 2, 82}, {38, 2, 81}, {40, 2, 77}, {42, 2, 74},
    {44, 4, 77}, {48, 1, 77}, {50, 1, 81}, {51, 1, 84}, {52, 2, 81}, {54, 2, 77}, {56, 6, 72}, {62, 2, 74},
};
// The same hook, ending on the tonic so the loop closes.
constexpr Note kHookEnd[] = {
    {0, 1, 79},  {2, 1, 79},  {3, 1, 82},  {4, 2, 81},  {6, 2, 79},  {8, 1, 74},  {10, 1, 77}, {11, 1, 79},
    {12, 4, 74}, {16, 1, 79}, {18, 1, 79}, {19, 1, 82}, {20, 2, 84}, {22, 2, 82}, {24, 4, 79}, {28, 2, 77},
    {30, 2, 75}, {32, 1, 74}, {34, 1, 77}, {35, 1, 79}, {36, 2, 82}, {38, 2, 81}, {40, 2, 77}, {42, 2, 74},
    {44, 4, 77}, {48, 2, 86}, {50, 2, 84}, {52, 2, 82}, {54, 2, 81}, {56, 8, 79},
};

// The loop as placed, ready to mix: its sounds, the song and the mix settings.
struct FeverPiece {
    explicit FeverPiece(int sampleRate)
        : grid{sampleRate, 128},
          kit(grid.Rate(), 16.0f * grid.StepSeconds(), false),
          bank(grid),
          song(grid, kBars, false) {
        using B = Song::Bus;
        const float rate = grid.Rate();
        beat = bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x...", 0.75f, true},
                                             {&kit.clap, "....x.......x...", 0.85f},
                                             {&kit.snare, "....5.....2.5..3", 0.8f},
                                             {&kit.hatClosed, "7373737373737373", 0.9f},
                                             {&kit.hatOpen, "..6...6...6...6.", 0.75f}}));
        fill = bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x.x.", 0.75f, true},
                                             {&kit.clap, "....x.......x...", 0.85f},
                                             {&kit.snare, "....5...5.6.789x", 0.8f},
                                             {&kit.hatClosed, "737373737373....", 0.9f},
                                             {&kit.hatOpen, "..6...6...6.....", 0.75f}}));
        for (const Chord& chord : kChords) {
            wobble.push_back(bank.Part(Voice::WobbleBass, kWobble, 1, chord.root));
            const auto stab = bank.Keep(ChordStab(chord.tones, 1.0f * grid.StepSeconds(), rate));
            Pattern stabBar;
            for (double step : {2.0, 6.0, 10.0, 14.0})
                stabBar.Add(stab, step);
            stabs.push_back(std::move(stabBar));
        }
        hook = bank.Part(Voice::Lead, kHook, 4);
        hookEnd = bank.Part(Voice::Lead, kHookEnd, 4);
        for (Pattern* melody : {&hook, &hookEnd})
            bank.Echo(*melody, 3.0, 0.3f, 0.28f);

        for (int bar = 0; bar < kBars; ++bar) {
            const std::size_t c = static_cast<std::size_t>(bar % 4);
            song.Place(bar == kBars - 1 ? fill : beat, bar, B::Dry);
            song.Place(wobble[c], bar, B::Ducked, 0.6f);
            song.Place(stabs[c], bar, B::Ducked, 0.8f);
        }
        song.Place(hook, 0, B::Dry, 0.28f);
        song.Place(hookEnd, 4, B::Dry, 0.28f);
        song.PlaceSound(kit.crash, 0, 0, B::Dry, 0.35f);
        song.PlaceSound(kit.crash, 4, 0, B::Dry, 0.25f);
        song.PlaceSound(kit.riser, kBars - 1, 0, B::Dry, 0.25f);
        mix.duckDepth = 0.6f;
        mix.drive = 0.85f;
        // The game plays it at twice the main track's volume; this puts the two level as played.
        mix.ceiling = 0.25f;
    }
    std::size_t FadeInSamples() const { return SampleCount(0.002f, grid.Rate()); }
    std::size_t FadeOutSamples() const { return SampleCount(0.01f, grid.Rate()); }
    // Played through to its end: nothing is rewound.
    std::size_t RewindFrom() const { return std::numeric_limits<std::size_t>::max(); }
    std::size_t RewindBy() const { return 0; }

    FeverPiece(const FeverPiece&) = delete;
    FeverPiece& operator=(const FeverPiece&) = delete;

    Grid grid;
    DrumKit kit;
    NoteBank bank;
    Pattern beat, fill, hook, hookEnd;
    std::vector<Pattern> wobble, stabs;
    Song song;
    Song::Mix mix;
};

}  // namespace

std::vector<float> RenderFeverLoop(int sampleRate) {
    const FeverPiece piece(sampleRate);
    std::vector<float> out = piece.song.Render(piece.mix);
    FadeIn(out, piece.FadeInSamples());
    FadeOut(out, piece.FadeOutSamples());
    return out;
}

std::unique_ptr<PieceReader> OpenFeverLoop(int sampleRate) {
    return std::make_unique<SongReader<FeverPiece>>(sampleRate, Grid{sampleRate, 128}.BarToSample(kBars));
}

}  // namespace tumbler::synth
