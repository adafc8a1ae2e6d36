// The main track: an upbeat F-minor groove in the changes i–VI–III–VII (Fm, Db, Ab, Eb), which stays
// danceable when the game speeds it up a tenth per zone. Its form, in bars of two seconds:
//   0 intro · 4 build · 6 groove · 14 groove with the hook · 22 variation · 30 break · 34 build ·
//   36 drop (half-time wobble) · 44 drop with the hook · 52 breakdown · 54 build · 56 groove again
// Bars 52-57 repeat bars 2-7, so the game's rewind from 112 s to 12 s lands in the same music.

#include <algorithm>
#include <array>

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

// Must equal the end of the last span in kForm, 56 + 2. At two seconds a bar the track lasts 116
// s.
constexpr int kBars = 58;

// Pitches are note numbers. The bass lines are transposed by `root`, while the stabs, pads and
// arpeggios are built from `tones`.
struct Chord {
    float root;
    std::array<float, 3> tones;
};
// The tones are inverted so that no voice moves more than two semitones from one chord to the
// next, the step from Eb back to Fm included: Fm to Db only lifts 72 to 73.
constexpr std::array<Chord, 4> kChords{{
    {41.0f, {65.0f, 68.0f, 72.0f}},  // Fm
    {37.0f, {65.0f, 68.0f, 73.0f}},  // Db
    {44.0f, {63.0f, 68.0f, 72.0f}},  // Ab
    {39.0f, {63.0f, 67.0f, 70.0f}},  // Eb
}};

// Bass lines as offsets from the chord's root.
constexpr Note kBassGroove[] = {{0, 2, 0}, {3, 1, 0},   {4, 1, 12}, {6, 2, 0},
                                {8, 1, 0}, {10, 1, 12}, {11, 1, 0}, {14, 2, 7}};
constexpr Note kBassVariation[] = {{0, 1, 0}, {2, 1.5, 0},  {5, 1, 12},  {6, 1.5, 0},
                                   {9, 1, 7}, {10, 1.5, 0}, {13, 1, 12}, {14, 1.5, 7}};
constexpr Note kWobble[] = {{0, 6, 0, 1}, {6, 2, 12, 4}, {8, 4, 0, 3}, {12, 4, 7, 2}};
// Differs from kWobble in its last note alone, which sits on the root instead of a fifth above it.
// It is used under the fourth chord, just before the changes start over.
constexpr Note kWobbleTurn[] = {{0, 6, 0, 1}, {6, 2, 12, 4}, {8, 4, 0, 3}, {12, 4, 0, 8}};

// The hook, four bars over the four chords.
constexpr Note kHook[] = {
    {0, 2, 72},  {3, 1, 75},  {4, 2, 77},  {6, 2, 75},  {8, 3, 72},  {12, 2, 68}, {14, 2, 70}, {16, 2, 72},
    {19, 1, 70}, {20, 4, 68}, {26, 2, 65}, {28, 4, 68}, {32, 2, 72}, {35, 1, 75}, {36, 2, 77}, {38, 2, 79},
    {40, 3, 80}, {44, 2, 79}, {46, 2, 77}, {48, 3, 75}, {52, 2, 70}, {54, 2, 67}, {56, 6, 70}, {62, 2, 72},
};
// Its answer, higher, for the variation.
constexpr Note kAnswer[] = {
    {0, 1, 77},  {1, 1, 79},  {2, 2, 80},  {4, 2, 79},  {6, 2, 77},  {8, 4, 75},  {12, 4, 72},
    {16, 1, 77}, {17, 1, 79}, {18, 2, 80}, {20, 2, 82}, {22, 2, 80}, {24, 6, 77}, {30, 2, 75},
    {32, 2, 72}, {34, 2, 75}, {36, 2, 80}, {38, 2, 84}, {40, 4, 82}, {44, 4, 80}, {48, 2, 79},
    {50, 2, 75}, {52, 4, 70}, {56, 4, 79}, {60, 4, 75},
};

// PlaceBar's switch has a case for each of these and no default, so a new section places nothing
// until it gets its own case.
enum class Section { Intro, Build, Groove, GrooveHook, Variation, Break, Drop, DropHook, Breakdown };
// A run of bars with one arrangement. `firstChord` is the index in kChords of its first bar, and
// later bars step on from there, wrapping after four.
struct Span {
    int start, bars;
    Section section;
    int firstChord;
};
// The spans follow one another without gap or overlap: each start is the previous start plus its
// bars. Builds begin on chord 2, so their two bars play Ab and Eb and the section after them opens
// on Fm.
constexpr std::array<Span, 12> kForm{{
    {0, 4, Section::Intro, 0},
    {4, 2, Section::Build, 2},
    {6, 8, Section::Groove, 0},
    {14, 8, Section::GrooveHook, 0},
    {22, 8, Section::Variation, 0},
    {30, 4, Section::Break, 0},
    {34, 2, Section::Build, 2},
    {36, 8, Section::Drop, 0},
    {44, 8, Section::DropHook, 0},
    {52, 2, Section::Breakdown, 0},
    {54, 2, Section::Build, 2},
    {56, 2, Section::Groove, 0},
}};

// Everything the arrangement places: each part rendered once, to be repeated bar after bar.
struct Parts {
    Parts(const Grid& grid, NoteBank& bank);

    // Declared ahead of the patterns because members are initialised in declaration order, and the
    // drum patterns' initialisers read the kit's sounds.
    DrumKit kit;
    Pattern intro, intro2, build1, build2, groove, grooveFill, variation, breakBeat, drop, dropFill;
    // One of each per chord.
    std::vector<Pattern> bassGroove, bassVariation, wobble, stabs, pads, arps;
    Pattern hook, answer, bells;
};

// The riser is given 2 × 16 × 0.125 = 4 s, the two bars of a build, so that one placed on a
// build's first bar runs out exactly where the next section starts.
Parts::Parts(const Grid& grid, NoteBank& bank)
    : kit(grid.Rate(), 2.0f * 16.0f * grid.StepSeconds(), true),
      intro(bank.Flatten(MakeDrumPattern({{&kit.kick, "x.......7.......", 0.7f, true},
                                          {&kit.hatClosed, "5.3.5.3.5.3.5.3.", 0.9f},
                                          {&kit.hatOpen, "..............4.", 0.75f}}))),
      intro2(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...8...x...8...", 0.7f, true},
                                           {&kit.clap, "....6.......6...", 0.7f},
                                           {&kit.hatClosed, "5353535353535353", 0.9f},
                                           {&kit.hatOpen, "..4...4...4...4.", 0.75f}}))),
      build1(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x...", 0.7f, true},
                                           {&kit.snare, "3.3.4.4.5.5.6.6.", 0.8f},
                                           {&kit.hatClosed, "5.5.5.5.5.5.5.5.", 0.9f}}))),
      build2(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x.......", 0.7f, true},
                                           {&kit.snare, "667778889xxx....", 0.8f},
                                           {&kit.hatClosed, "5.5.5.5.5.5.....", 0.9f}}))),
      groove(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x...", 0.75f, true},
                                           {&kit.clap, "....x.......x...", 0.85f},
                                           {&kit.snare, "....4.......4...", 0.8f},
                                           {&kit.hatClosed, "63.363.363.363.3", 0.9f},
                                           {&kit.hatOpen, "..5...5...5...5.", 0.75f}}))),
      grooveFill(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x...", 0.75f, true},
                                               {&kit.clap, "....x.......x...", 0.85f},
                                               {&kit.snare, "....4.......4579", 0.8f},
                                               {&kit.hatClosed, "63.363.363.3....", 0.9f},
                                               {&kit.hatOpen, "..5...5...5.....", 0.75f}}))),
      variation(bank.Flatten(MakeDrumPattern({{&kit.kick, "x...x...x...x.6.", 0.75f, true},
                                              {&kit.clap, "....x.......x...", 0.85f},
                                              {&kit.snare, "...2...3...2...3", 0.8f},
                                              {&kit.hatClosed, "6336633663366336", 0.9f},
                                              {&kit.hatOpen, "..5...5...5...5.", 0.75f}}))),
      breakBeat(bank.Flatten(MakeDrumPattern(
          {{&kit.clap, "............4...", 0.7f}, {&kit.hatClosed, "4.2.4.2.4.2.4.2.", 0.9f}}))),
      drop(bank.Flatten(MakeDrumPattern({{&kit.kick, "x.........8.....", 0.75f, true},
                                         {&kit.snare, "........x.......", 0.8f},
                                         {&kit.clap, "........7.......", 0.7f},
                                         {&kit.hatClosed, "5232523252325232", 0.9f},
                                         {&kit.hatOpen, "....4.......4...", 0.75f}}))),
      dropFill(bank.Flatten(MakeDrumPattern({{&kit.kick, "x.........8.8...", 0.75f, true},
                                             {&kit.snare, "........x....579", 0.8f},
                                             {&kit.clap, "........7.......", 0.7f},
                                             {&kit.hatClosed, "5232523252325...", 0.9f},
                                             {&kit.hatOpen, "....4...........", 0.75f}}))),
      hook(bank.Part(Voice::Lead, kHook, 4)),
      answer(bank.Part(Voice::Lead, kAnswer, 4)),
      bells(bank.Part(Voice::Bell, kHook, 4, 12.0f)) {
    const float rate = grid.Rate();
    // Each pass appends one entry to each of the six vectors, so an index into them is an index
    // into kChords. PlaceBar relies on that when it picks parts by `c`.
    for (std::size_t c = 0; c < kChords.size(); ++c) {
        const Chord& chord = kChords[c];
        bassGroove.push_back(bank.Part(Voice::PluckBass, kBassGroove, 1, chord.root));
        bassVariation.push_back(bank.Part(Voice::PluckBass, kBassVariation, 1, chord.root));
        wobble.push_back(bank.Part(
            Voice::WobbleBass, c == 3 ? std::span<const Note>(kWobbleTurn) : std::span<const Note>(kWobble),
            1, chord.root));

        // One stab of 1.5 steps, 0.1875 s, is rendered per chord and reused at steps 2, 6, 10 and
        // 14, halfway between the beats.
        const auto stab = bank.Keep(ChordStab(chord.tones, 1.5f * grid.StepSeconds(), rate));
        Pattern offbeats;
        for (double step : {2.0, 6.0, 10.0, 14.0})
            offbeats.Add(stab, step);
        stabs.push_back(std::move(offbeats));

        // The pad plays an octave below the stabs, which keeps the two apart: Fm's 65, 68, 72
        // become 53, 56, 60.
        const std::array<float, 3> low{chord.tones[0] - 12.0f, chord.tones[1] - 12.0f,
                                       chord.tones[2] - 12.0f};
        Pattern pad;
        pad.Add(bank.Keep(ChordPad(low, 16.0f * grid.StepSeconds(), rate)), 0.0);
        pads.push_back(std::move(pad));

        // Up and down the chord in sixteenths.
        const std::array<float, 4> tones{chord.tones[0], chord.tones[1], chord.tones[2],
                                         chord.tones[0] + 12.0f};
        // The figure repeats every six steps, so it drifts against the four-step beat. Sixteen
        // steps hold two rounds and four more notes, which ends the bar on the top tone; for Fm it
        // runs 65, 68, 72, 77, 72, 68 and round again.
        constexpr std::array<int, 16> kOrder{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3};
        std::vector<Note> arp;
        for (std::size_t s = 0; s < kOrder.size(); ++s)
            arp.push_back({static_cast<double>(s), 1, tones[kOrder[s]]});
        arps.push_back(bank.Part(Voice::Pluck, arp, 1));
    }
    // Dotted-eighth echoes: the melody's space, and its swing against the straight drums. The bells
    // ring long enough without.
    bank.Echo(hook, 3.0, 0.35f, 0.3f);
    // Three steps at this tempo are 0.375 s. The bells were built from the notes of kHook, not
    // from the `hook` pattern, so these echoes don't reach them.
    bank.Echo(answer, 3.0, 0.35f, 0.3f);
}

// Bar `i` of a span of the form, with chord `c`.
void PlaceBar(Song& song, const Parts& p, const Span& span, int i, std::size_t c) {
    using B = Song::Bus;
    const int bar = span.start + i;
    const bool first = i == 0;
    const bool last = i == span.bars - 1;
    switch (span.section) {
        case Section::Intro:
            song.Place(i < 2 ? p.intro : p.intro2, bar, B::Dry);
            // The pads swell over the intro's four bars, 0.5, 0.6, 0.7, 0.8, and arrive at the
            // level the build holds.
            song.Place(p.pads[c], bar, B::Ducked, 0.5f + 0.1f * static_cast<float>(i));
            if (i >= 2)
                song.Place(p.arps[c], bar, B::Ducked, 0.12f);
            if (first)
                song.PlaceSound(p.kit.crash, bar, 0, B::Dry, 0.25f);
            break;
        case Section::Breakdown:
            song.Place(p.intro2, bar, B::Dry);
            song.Place(p.pads[c], bar, B::Ducked, 0.8f);
            song.Place(p.arps[c], bar, B::Ducked, 0.12f);
            break;
        case Section::Build:
            // Assumes a span of two bars: the second one drops its drums for the last beat, and
            // the riser started on the first one ends with it.
            song.Place(first ? p.build1 : p.build2, bar, B::Dry);
            song.Place(p.pads[c], bar, B::Ducked, 0.8f);
            song.Place(p.bassGroove[c], bar, B::Ducked, 0.4f);
            if (first)
                song.PlaceSound(p.kit.riser, bar, 0, B::Dry, 0.3f);
            break;
        case Section::Groove:
        case Section::GrooveHook:
            // Only the eight-bar grooves end in a fill. The closing two-bar groove must not,
            // because its bars 56 and 57 have to match bars 6 and 7 for the rewind.
            song.Place(last && span.bars == 8 ? p.grooveFill : p.groove, bar, B::Dry);
            song.Place(p.bassGroove[c], bar, B::Ducked, 0.62f);
            song.Place(p.stabs[c], bar, B::Ducked, 1.2f);
            if (first)
                song.PlaceSound(p.kit.crash, bar, 0, B::Dry, 0.3f);
            // The hook is four bars long, so it is placed once per round of the chords, at i = 0
            // and i = 4.
            if (span.section == Section::GrooveHook && i % 4 == 0)
                song.Place(p.hook, bar, B::Dry, 0.28f);
            break;
        case Section::Variation:
            song.Place(last ? p.grooveFill : p.variation, bar, B::Dry);
            song.Place(p.bassVariation[c], bar, B::Ducked, 0.62f);
            song.Place(p.arps[c], bar, B::Ducked, 0.2f);
            if (first)
                song.PlaceSound(p.kit.crash, bar, 0, B::Dry, 0.3f);
            // The answer is four bars long and fills the second half of the variation; the first
            // half has no lead.
            if (i == 4)
                song.Place(p.answer, bar, B::Dry, 0.27f);
            break;
        case Section::Break:
            song.Place(p.breakBeat, bar, B::Dry);
            song.Place(p.pads[c], bar, B::Ducked, 0.9f);
            // The bells' part covers all four bars of the break, so it is placed once.
            if (first) {
                song.PlaceSound(p.kit.impact, bar, 0, B::Dry, 0.4f);
                song.Place(p.bells, bar, B::Dry, 0.28f);
            }
            break;
        case Section::Drop:
        case Section::DropHook:
            // Every fourth bar is a fill, i = 3 and i = 7, matching the bars on which the chords
            // come to Eb.
            song.Place(i % 4 == 3 ? p.dropFill : p.drop, bar, B::Dry);
            song.Place(p.wobble[c], bar, B::Ducked, 0.55f);
            song.Place(p.pads[c], bar, B::Ducked, 0.3f);
            if (first) {
                song.PlaceSound(p.kit.crash, bar, 0, B::Dry, 0.35f);
                // The impact marks the start of the drop only. DropHook carries on from it and
                // gets just the crash.
                if (span.section == Section::Drop)
                    song.PlaceSound(p.kit.impact, bar, 0, B::Dry, 0.6f);
            }
            if (span.section == Section::DropHook && i % 4 == 0)
                song.Place(p.hook, bar, B::Dry, 0.3f);
            break;
    }
}

// The track as placed, ready to mix: its sounds, the song and the mix settings.
struct GroovyPiece {
    explicit GroovyPiece(int sampleRate)
        : grid{sampleRate, 120}, bank(grid), parts(grid, bank), song(grid, kBars, false) {
        for (const Span& span : kForm) {
            for (int i = 0; i < span.bars; ++i) {
                // The chord index wraps at four: a build has firstChord 2, so its bars take chords
                // 2 and 3, and an eight-bar span runs through all four twice.
                PlaceBar(song, parts, span, i, static_cast<std::size_t>((span.firstChord + i) % 4));
            }
        }
        mix.duckDepth = 0.55f;
        mix.drive = 1.4f;
        // Low enough for the shortest effect, the pop at its highest pitch, to stand over it.
        mix.ceiling = 0.47f;
    }
    // Declaring the copy constructor also suppresses the implicit move, so a piece stays where it
    // was built, along with the kit and bank its parts were made from.
    GroovyPiece(const GroovyPiece&) = delete;
    GroovyPiece& operator=(const GroovyPiece&) = delete;

    // The audio past the rewind point is the audio it rewinds to.
    std::size_t RewindFrom() const { return grid.BarToSample(static_cast<int>(kGroovyRewindFrom / 2.0f)); }
    // A bar at 120 beats per minute lasts two seconds, so halving the seconds gives bars, and the
    // cast drops any part of a bar. The jump from 112 s to 12 s is 50 bars.
    std::size_t RewindBy() const { return grid.BarToSample(static_cast<int>(kGroovyRewindBy / 2.0f)); }
    // Played to its very end it wraps to the intro; short fades keep that from clicking.
    std::size_t FadeInSamples() const { return SampleCount(0.002f, grid.Rate()); }
    std::size_t FadeOutSamples() const { return SampleCount(0.02f, grid.Rate()); }

    // The order of these members matters: the bank is built from the grid, the parts from both,
    // and the song from the grid, before the constructor body places anything.
    Grid grid;
    NoteBank bank;
    Parts parts;
    Song song;
    Song::Mix mix;
};

}  // namespace

std::vector<float> RenderGroovyTrack(int sampleRate) {
    const GroovyPiece piece(sampleRate);
    std::vector<float> out = piece.song.Render(piece.mix);
    const std::size_t from = piece.RewindFrom();
    const std::size_t by = piece.RewindBy();
    // Overwrites the end, from the rewind point on, with the audio `by` samples earlier, so the
    // two passages are identical, including whatever rings over from the bars before. Bars 6 and 7
    // go over bars 56 and 57. This comes before FadeOut, since the copy would otherwise replace
    // the faded ending.
    std::copy(out.begin() + static_cast<std::ptrdiff_t>(from - by),
              out.end() - static_cast<std::ptrdiff_t>(by), out.begin() + static_cast<std::ptrdiff_t>(from));
    FadeIn(out, piece.FadeInSamples());
    FadeOut(out, piece.FadeOutSamples());
    return out;
}

std::unique_ptr<PieceReader> OpenGroovyTrack(int sampleRate) {
    // The length comes from a bare Grid, without building a piece. The tempo has to agree with the
    // 120 in GroovyPiece's constructor; at 22050 Hz the 58 bars make 2,557,800 samples.
    return std::make_unique<SongReader<GroovyPiece>>(sampleRate, Grid{sampleRate, 120}.BarToSample(kBars));
}

}  // namespace tumbler::synth
