// The game's sound effects as recipes of the synthesiser. Battle sounds sit in the battle music's key
// (D minor), menu sounds in the menu music's (C major); the victory jingle turns to D major.
#include "Sounds.h"

#include <cmath>

namespace ag {

namespace {

// The six tanks' shots: each type its own voice, short enough for a fast cadence.
Track shot(int type, Rng& rng) {
    // Types 0 to 4 have their own case and any other value gets the burst's tick; makeRecipes()
    // passes 0 to 5, so 5 is the one that lands in the default.
    switch (type) {
    case 0: { // a light "pew"
        Track t(0.16);
        t.tone(0, 0.16, 1400, 380, Shape::Square, 0.5, 0.002, 0.05);
        t.noise(0, 0.03, Pass::High, 3000, 3000, 0.7, 0.3, rng);
        return t;
    }
    case 1: { // a cannon thump
        Track t(0.3);
        // The body is a sine falling from 150 to 45 Hz; the low-passed noise below closes from
        // 2500 to 300 Hz with it and stops 0.05 s earlier.
        t.tone(0, 0.3, 150, 45, Shape::Sine, 0.9, 0.002, 0.08);
        t.noise(0, 0.25, Pass::Low, 2500, 300, 0.8, 0.7, rng, 0.001, 0.05);
        return t;
    }
    case 2: { // a mortar's hollow "bloop" rising
        Track t(0.22);
        t.tone(0, 0.22, 220, 520, Shape::Triangle, 0.7, 0.004, 0.09);
        t.noise(0, 0.05, Pass::Band, 900, 600, 2, 0.5, rng);
        return t;
    }
    case 3: { // a laser zap
        Track t(0.2);
        t.tone(0, 0.2, 2400, 300, Shape::Saw, 0.4, 0.001, 0.07);
        // Filters the saw after it is in the track, closing from 6000 to 900 while the pitch
        // itself drops.
        t.filter(Pass::Low, 6000, 900, 3);
        return t;
    }
    case 4: { // an electric crackle
        Track t(0.24);
        t.tone(0, 0.24, 1100, 900, Shape::Square, 0.25, 0.002, 0.08, 1.5);
        // Six separate sparks: they start 0.035 s apart and last 0.03 s, which leaves 5 ms between
        // them. The band's start climbs from 2500 to 4500, and the last spark ends at 0.205 s,
        // inside the 0.24 s track.
        for (int k = 0; k < 6; ++k)
            t.noise(k * 0.035, 0.03, Pass::Band, 2500 + 400 * k, 1800, 3, 0.6, rng, 0.001, 0.01);
        return t;
    }
    default: { // the burst's quick tick
        Track t(0.08);
        t.noise(0, 0.08, Pass::Band, 4200, 2400, 1.5, 0.9, rng, 0.001, 0.018);
        t.tone(0, 0.05, 900, 500, Shape::Sine, 0.4, 0.001, 0.015);
        return t;
    }
    }
}

// One recipe for both sizes: the boss version is longer, starts and ends lower, and gets a second
// burst. The times scale with `len`, so the tone lasts 0.8 of it: 0.44 s for a monster, 1.04 s for
// a boss.
Track explosion(bool boss, Rng& rng) {
    const double len = boss ? 1.3 : 0.55;
    Track t(len);
    t.noise(0, len, Pass::Low, boss ? 3000 : 4500, boss ? 120 : 250, 0.9, 1.0, rng, 0.002,
            boss ? 0.35 : 0.14);
    t.tone(0, len * 0.8, boss ? 90 : 140, boss ? 30 : 50, Shape::Sine, 0.9, 0.003, boss ? 0.4 : 0.15);
    // Starts 0.18 s in and ends at 1.18 s, within the boss's 1.3 s; a monster's 0.55 s track would
    // be too short for it.
    if (boss) // a second, deeper burst and rumble
        t.noise(0.18, 1.0, Pass::Low, 900, 80, 1.2, 0.8, rng, 0.01, 0.3);
    // The drive comes last so that it acts on the noise, the tone and the second burst together.
    return t.drive(1.6);
}

// A skill as it is fired, in its tank's character: meteors, fire, blasts, frost, shields, healing.
Track skillCast(int skill, Rng& rng) {
    // The cases follow the same order as castWhat in makeRecipes(), and 5 reaches the default.
    // Change both together, or the descriptions no longer match the sounds.
    switch (skill) {
    case 0: { // meteors: a whistle falling from high, an airy rush under it
        Track t(0.7);
        t.tone(0, 0.7, 2600, 420, Shape::Sine, 0.45, 0.02, 0, 0.4);
        t.noise(0, 0.7, Pass::Band, 3500, 500, 1.5, 0.6, rng, 0.1, 0);
        // The impact under the end of the whistle: it starts at 0.55 s and ends with the track at
        // 0.7 s.
        t.tone(0.55, 0.15, 110, 45, Shape::Sine, 0.6, 0.003, 0.05);
        return t;
    }
    case 1: { // fire: an ignition "whoomp" swelling into a crackling roar
        Track t(0.7);
        t.noise(0, 0.7, Pass::Low, 250, 3200, 1.2, 1.0, rng, 0.06, 0.35);
        t.tone(0, 0.6, 70, 110, Shape::Saw, 0.3, 0.03, 0.3);
        // Each crackle is shifted at random by up to 0.02 s so they don't tick evenly. Starts stay
        // at least 0.055 s apart, longer than a crackle's 0.02 s, so they never overlap; the last
        // one ends by 0.61 s.
        for (int k = 0; k < 7; ++k)
            t.noise(0.12 + k * 0.075 + rng.uniform(0, 0.02), 0.02, Pass::High, 3500, 3500, 1, 0.55, rng,
                    0.001, 0.005);
        return t.drive(1.3);
    }
    case 2: { // blasts: a gun loading, a rising charge, the shot's thump
        Track t(0.6);
        t.noise(0, 0.04, Pass::Band, 2500, 2500, 4, 0.8, rng, 0.001, 0.01);
        t.noise(0.1, 0.04, Pass::Band, 1800, 1800, 4, 0.8, rng, 0.001, 0.01);
        // The charge runs from 0.15 to 0.45 s, and the thump's tone and noise both start at 0.45
        // s, exactly where it stops. Move one and the others have to follow.
        t.tone(0.15, 0.3, 180, 900, Shape::Square, 0.25, 0.01, 0);
        t.tone(0.45, 0.15, 140, 50, Shape::Sine, 0.9, 0.002, 0.05);
        t.noise(0.45, 0.15, Pass::Low, 3000, 400, 0.8, 0.7, rng, 0.001, 0.04);
        return t;
    }
    case 3: { // frost: glassy notes climbing over a cold hiss
        Track t(0.7);
        const int notes[4] = {81, 86, 89, 93}; // A D F A, high
        // Each bell starts 0.1 s after the one before and is 0.1 s shorter, so all four ring on
        // together and end at 0.7 s.
        for (int k = 0; k < 4; ++k)
            t.bell(k * 0.1, 0.7 - k * 0.1, noteHz(notes[k]), 0.3, 0.18, 3.01, 1.2);
        t.noise(0, 0.7, Pass::High, 5000, 8000, 1, 0.25, rng, 0.2, 0);
        return t;
    }
    case 4: { // shields: a metallic "shing" over a hum that swells
        Track t(0.7);
        t.tone(0, 0.7, noteHz(45), noteHz(45), Shape::Saw, 0.3, 0.2, 0, 0.1);
        // Filtered before the bell and the hiss are added, so that the opening low-pass shapes the
        // hum alone and leaves the metallic part bright.
        t.filter(Pass::Low, 300, 1800, 2);
        t.bell(0.12, 0.58, noteHz(88), 0.4, 0.2, 1.41, 3.0);
        t.noise(0.12, 0.1, Pass::High, 6000, 6000, 1, 0.3, rng, 0.001, 0.03);
        return t;
    }
    default: { // healing: a soft, quick rising chime in D major
        Track t(0.6);
        const int notes[4] = {74, 78, 81, 86};
        // The same staggering as in the frost: later notes are shorter by their delay, so the
        // chord of D, F sharp, A and D ends together at 0.6 s.
        for (int k = 0; k < 4; ++k)
            t.tone(k * 0.07, 0.6 - k * 0.07, noteHz(notes[k]), noteHz(notes[k]), Shape::Sine, 0.3, 0.01, 0.2);
        t.noise(0, 0.6, Pass::Band, 3000, 6000, 2, 0.12, rng, 0.15, 0.2);
        return t;
    }
    }
}

// A skill as it lands on every monster or defender.
Track skillLand(int skill, Rng& rng) {
    // The cases follow the order of skillWhat in makeRecipes(), with 5 again in the default.
    switch (skill) {
    case 0: { // fire sweeping the city: a roar with crackles
        Track t(1.2);
        t.noise(0, 1.2, Pass::Low, 1800, 400, 1, 0.9, rng, 0.05, 0.5);
        // Crackles at an even 0.1 s, from 0.05 to 0.95 s; the last ends at 0.98 s and leaves the
        // roar to finish alone.
        for (int k = 0; k < 10; ++k)
            t.noise(0.05 + k * 0.1, 0.03, Pass::High, 3000, 3000, 1, 0.5, rng, 0.001, 0.008);
        return t.drive(1.4);
    }
    case 1: { // the burning warrior: a blast and a low roar
        Track t(1.0);
        t.noise(0, 1.0, Pass::Low, 3500, 200, 1.2, 1.0, rng, 0.003, 0.3);
        t.tone(0, 0.8, 110, 40, Shape::Saw, 0.35, 0.003, 0.3);
        // The order matters: the low-pass closes over the blast first, and the drive then adds its
        // harmonics to the filtered sound.
        return t.filter(Pass::Low, 5000, 800, 0.8).drive(1.5);
    }
    case 2: { // a shower of shells: several thumps
        Track t(1.1);
        for (int k = 0; k < 5; ++k) {
            // Drawn once per shell and used for both layers, so that the tone and the noise of a
            // shell strike together. The last shell starts at 0.72 s at the latest and its 0.25 s
            // tone ends by 0.97 s, inside the 1.1 s track.
            const double s = k * 0.17 + rng.uniform(0, 0.04);
            // Every shell starts 10 Hz lower than the one before, from 160 down to 120, so the
            // shower doesn't sound like one sample repeated.
            t.tone(s, 0.25, 160 - 10 * k, 50, Shape::Sine, 0.8, 0.002, 0.07);
            t.noise(s, 0.2, Pass::Low, 3000, 400, 0.8, 0.6, rng, 0.001, 0.05);
        }
        return t;
    }
    case 3: { // freezing: glassy bells and a cold shimmer
        Track t(1.2);
        const int notes[4] = {86, 81, 89, 84}; // D A F C, high
        // The bells come 0.09 s apart and all end at 1.1 s, which leaves the shimmer the last 0.1
        // s of the track.
        for (int k = 0; k < 4; ++k)
            t.bell(k * 0.09, 1.1 - k * 0.09, noteHz(notes[k]), 0.3, 0.35, 2.76, 1.8);
        t.noise(0, 1.2, Pass::High, 6000, 4000, 1, 0.12, rng, 0.1, 0.4);
        return t;
    }
    case 4: { // shields: a hum swelling with a bright ring
        Track t(1.0);
        t.tone(0, 1.0, noteHz(50), noteHz(50), Shape::Saw, 0.3, 0.15, 0.5, 0.2);
        t.tone(0, 1.0, noteHz(57), noteHz(57), Shape::Saw, 0.2, 0.15, 0.5, 0.2);
        // Acts on the two hums, a D and the A above it, before the bell goes in, so the ring isn't
        // dulled.
        t.filter(Pass::Low, 600, 2500, 2);
        t.bell(0.05, 0.9, noteHz(81), 0.25, 0.3, 2, 1.5);
        return t;
    }
    default: { // healing: a gentle rising arpeggio
        Track t(1.1);
        const int notes[5] = {62, 65, 69, 74, 77};
        // The table is written an octave low and raised by 12 here: 62 becomes 74, a D. The five
        // notes D, F, A, D, F spell D minor, and all end at 1.1 s.
        for (int k = 0; k < 5; ++k)
            t.bell(k * 0.12, 1.1 - k * 0.12, noteHz(notes[k] + 12), 0.28, 0.35, 1, 0.8);
        return t;
    }
    }
}

// A short melody of bells or tones: {note, start in beats, length in beats}.
struct Note {
    int note;
    // Both are in beats and become seconds in jingle(). Notes with the same `at` sound as a chord.
    double at, len;
};
// `seconds` is the length of the whole track and isn't worked out from the notes, so the caller
// has to leave room for the last one. `shape` has an effect only when `bells` is false.
Track jingle(std::initializer_list<Note> notes, double beat, Shape shape, double seconds, bool bells) {
    Track t(seconds);
    for (const Note& n : notes) {
        // A bell gets 0.25 s beyond its written length to ring into the next note. For the revive
        // jingle the last bell starts at 3 * 0.14 = 0.42 s and lasts 0.28 + 0.25 s, so it ends at
        // 0.95 s of 1.0.
        if (bells)
            t.bell(n.at * beat, n.len * beat + 0.25, noteHz(n.note), 0.35, 0.3, 2, 1.2);
        else
            t.tone(n.at * beat, n.len * beat, noteHz(n.note), noteHz(n.note), shape, 0.35, 0.01, 0.4, 0.15);
    }
    return t;
}

// Builds the table without rendering anything: an entry holds the file name, a description, the
// loudness and a function that renderSound() calls later with a generator. The file name also
// seeds that generator, so renaming an entry can change its noise.
std::vector<SoundRecipe> makeRecipes() {
    std::vector<SoundRecipe> r;
    const char* shotWhat[6] = {"light pew", "cannon thump",     "hollow rising bloop",
                               "laser zap", "electric crackle", "quick burst tick"};
    // The lambda captures `k` by value because it runs long after the loop has ended.
    for (int k = 0; k < 6; ++k)
        r.push_back({"sound/shot-" + std::to_string(k) + ".wav", shotWhat[k], k == 5 ? 0.8 : 0.9,
                     [k](Rng& g) { return shot(k, g); }});
    r.push_back({"sound/hit.wav", "dull smack", 0.8, [](Rng& g) {
                     Track t(0.1);
                     t.noise(0, 0.1, Pass::Band, 1800, 700, 1.2, 0.9, g, 0.001, 0.025);
                     t.tone(0, 0.08, 220, 110, Shape::Sine, 0.6, 0.001, 0.03);
                     return t;
                 }});
    r.push_back(
        {"sound/explode-monster.wav", "bang and rumble", 1.0, [](Rng& g) { return explosion(false, g); }});
    r.push_back({"sound/explode-boss.wav", "big double blast, long rumble", 1.1,
                 [](Rng& g) { return explosion(true, g); }});
    // The generator is left unnamed in recipes without noise or random timing; their sound doesn't
    // depend on the seed.
    r.push_back({"sound/diamond.wav", "two-note chime", 0.8, [](Rng&) {
                     Track t(0.4);
                     t.bell(0, 0.4, noteHz(88), 0.4, 0.12, 2, 1.0);
                     t.bell(0.06, 0.34, noteHz(93), 0.4, 0.12, 2, 1.0);
                     return t;
                 }});
    r.push_back({"sound/tank-built.wav", "clank, then a rising chord", 1.0, [](Rng& g) {
                     Track t(0.6);
                     t.noise(0, 0.12, Pass::Band, 1200, 900, 4, 0.8, g, 0.001, 0.03);
                     t.tone(0, 0.1, 300, 250, Shape::Square, 0.3, 0.001, 0.03);
                     // The offset picks 0, 5 and 7 semitones for k = 0, 1, 2, so the notes are 62,
                     // 67 and 69: D, G, A. They start at 0.14, 0.21 and 0.28 s, after the clank,
                     // and all end at 0.58 s.
                     for (int k = 0; k < 3; ++k)
                         t.tone(0.14 + 0.07 * k, 0.44 - 0.07 * k, noteHz(62 + (k == 1 ? 5 : k * 3.5)),
                                noteHz(62 + (k == 1 ? 5 : k * 3.5)), Shape::Triangle, 0.3, 0.005, 0.2);
                     return t;
                 }});
    r.push_back({"sound/purchase.wav", "coin ka-ching", 0.9, [](Rng& g) {
                     Track t(0.5);
                     t.noise(0, 0.04, Pass::High, 5000, 5000, 1, 0.4, g);
                     t.bell(0, 0.2, noteHz(84), 0.35, 0.08, 1.4, 2.0);
                     t.bell(0.08, 0.42, noteHz(91), 0.4, 0.15, 1.4, 2.0);
                     return t;
                 }});
    r.push_back({"sound/no-diamonds.wav", "low two-note buzz, falling", 0.9, [](Rng&) {
                     Track t(0.4);
                     t.tone(0, 0.16, noteHz(50), noteHz(50), Shape::Square, 0.35, 0.005);
                     // Starts 0.03 s after the first buzz ends, so the two are heard apart, and
                     // slides down a semitone from 46 to 45.
                     t.tone(0.19, 0.2, noteHz(46), noteHz(45), Shape::Square, 0.35, 0.005, 0.15);
                     return t.filter(Pass::Low, 1800, 1200, 0.8);
                 }});
    // Indexed by the skill number, so these must stay in the order of the cases in skillLand(),
    // and castWhat below in the order of skillCast().
    const char* skillWhat[6] = {"fire roar with crackles",  "blast and low roar",
                                "five shell thumps",        "glassy bells, cold shimmer",
                                "swelling hum with a ring", "gentle rising arpeggio"};
    const char* castWhat[6] = {"falling whistle, airy rush",    "whoomp into a crackling roar",
                               "loading clicks, charge, thump", "glassy notes climbing, cold hiss",
                               "metallic shing over a hum",     "soft rising chime"};
    for (int k = 0; k < 6; ++k) {
        r.push_back({"sound/skill-cast-" + std::to_string(k) + ".wav", castWhat[k], 1.0,
                     [k](Rng& g) { return skillCast(k, g); }});
        r.push_back({"sound/skill-land-" + std::to_string(k) + ".wav", skillWhat[k], 1.0,
                     [k](Rng& g) { return skillLand(k, g); }});
    }
    r.push_back({"sound/boss-arrives.wav", "low horn over a drum roll, D", 1.0, [](Rng& g) {
                     Track t(1.3);
                     // The roll: hits every 0.06 s that last 0.08 s and so run into each other,
                     // growing from 0.35 to 0.70. The last ends at 0.5 s, just after the deep
                     // thump at 0.48 s has taken over.
                     for (int k = 0; k < 8; ++k)
                         t.noise(k * 0.06, 0.08, Pass::Low, 700, 300, 1, 0.35 + 0.05 * k, g, 0.002, 0.03);
                     t.tone(0.1, 1.2, noteHz(38), noteHz(38), Shape::Saw, 0.4, 0.15, 0, 0.15);
                     t.tone(0.1, 1.2, noteHz(45), noteHz(44), Shape::Saw, 0.25, 0.2, 0, 0.15);
                     // Opens over the roll and both horns; the thump is added afterwards to keep
                     // it out of the filter. The drive at the end then takes in everything.
                     t.filter(Pass::Low, 500, 1400, 1.2);
                     t.tone(0.48, 0.6, 90, 35, Shape::Sine, 0.8, 0.003, 0.25);
                     return t.drive(1.4);
                 }});
    r.push_back({"sound/skill-refused.wav", "short dull double knock", 0.9, [](Rng& g) {
                     Track t(0.2);
                     // The second knock is the first one lower: 330 to 200 Hz, then 270 to 160. It
                     // ends at 0.17 s of the 0.2 s track.
                     for (int k = 0; k < 2; ++k) {
                         t.tone(k * 0.09, 0.08, 330 - 60 * k, 200 - 40 * k, Shape::Triangle, 0.6, 0.002,
                                0.025);
                         t.noise(k * 0.09, 0.03, Pass::Band, 900, 700, 2, 0.3, g, 0.001, 0.01);
                     }
                     return t;
                 }});
    r.push_back({"sound/defender-hit.wav", "short grunt", 0.85, [](Rng& g) {
                     Track t(0.18);
                     t.tone(0, 0.18, 240, 150, Shape::Saw, 0.5, 0.004, 0.06);
                     // The narrow band gives the saw its voice-like colour; the low noise is added
                     // after it so that it keeps its own range.
                     t.filter(Pass::Band, 900, 600, 3);
                     t.noise(0, 0.05, Pass::Low, 1500, 800, 1, 0.3, g);
                     return t;
                 }});
    r.push_back({"sound/defender-fall.wav", "long falling slide and thud", 1.0, [](Rng& g) {
                     Track t(0.9);
                     t.tone(0, 0.7, noteHz(69), noteHz(50), Shape::Triangle, 0.4, 0.01, 0, 0.5);
                     // The thud starts at 0.65 s, while the slide still has 0.05 s to go, so there
                     // is no gap between the fall and the landing.
                     t.tone(0.65, 0.25, 120, 45, Shape::Sine, 0.8, 0.002, 0.06);
                     t.noise(0.65, 0.2, Pass::Low, 1200, 300, 1, 0.5, g, 0.001, 0.05);
                     return t;
                 }});
    // D, F sharp, A and the D above: the major chord, as in the victory jingle. The triangle shape
    // is passed but plays no part, since `bells` is true.
    r.push_back({"sound/revive.wav", "rising bright arpeggio", 1.0, [](Rng&) {
                     return jingle({{62, 0, 1}, {66, 1, 1}, {69, 2, 1}, {74, 3, 2}}, 0.14, Shape::Triangle,
                                   1.0, true);
                 }});
    r.push_back({"sound/tick.wav", "wood-block tick", 0.7, [](Rng& g) {
                     Track t(0.09);
                     t.tone(0, 0.09, 1500, 1400, Shape::Sine, 0.6, 0.001, 0.02);
                     t.noise(0, 0.02, Pass::Band, 3000, 3000, 2, 0.3, g, 0.001, 0.005);
                     return t;
                 }});
    r.push_back({"sound/wave.wav", "horn call, D then A", 1.0, [](Rng&) {
                     Track t(0.8);
                     // Ends 0.02 s before the second note, so the call is heard as two separate
                     // blows.
                     t.tone(0, 0.28, noteHz(62), noteHz(62), Shape::Saw, 0.3, 0.02, 0, 0.1);
                     t.tone(0.3, 0.5, noteHz(69), noteHz(69), Shape::Saw, 0.3, 0.02, 0.4, 0.2);
                     return t.filter(Pass::Low, 1400, 2200, 1);
                 }});
    // The last two notes share beat 1.5, so the fanfare ends on D and F sharp held together. At
    // 0.2 s a beat they stop at 0.6 s, and the rest of the 1.3 s track is left over.
    r.push_back({"sound/victory.wav", "fanfare in D major", 1.0, [](Rng&) {
                     return jingle(
                         {{62, 0, 0.5}, {66, 0.5, 0.5}, {69, 1, 0.5}, {74, 1.5, 1.5}, {78, 1.5, 1.5}}, 0.2,
                         Shape::Square, 1.3, false);
                 }});
    // A, F, D and then C sharp, a semitone below the key note, so the tune doesn't settle. The
    // last note runs from 0.78 to 1.17 s of the 1.45 s.
    r.push_back({"sound/defeat.wav", "slow fall in D minor", 1.0, [](Rng&) {
                     return jingle({{69, 0, 1}, {65, 1, 1}, {62, 2, 1}, {61, 3, 1.5}}, 0.26, Shape::Triangle,
                                   1.45, false);
                 }});
    r.push_back({"sound/move.wav", "soft tick", 0.7, [](Rng&) {
                     Track t(0.06);
                     t.tone(0, 0.06, noteHz(79), noteHz(79), Shape::Sine, 0.5, 0.001, 0.015);
                     return t;
                 }});
    r.push_back({"sound/ok.wav", "two blips up, C to G", 0.7, [](Rng&) {
                     Track t(0.16);
                     t.tone(0, 0.06, noteHz(72), noteHz(72), Shape::Square, 0.3, 0.002, 0.03);
                     t.tone(0.06, 0.1, noteHz(79), noteHz(79), Shape::Square, 0.3, 0.002, 0.04);
                     return t.filter(Pass::Low, 3000, 3000, 0.7);
                 }});
    // The notes of ok.wav in reverse order with the same lengths, shape and filter; keep the two
    // alike so they are heard as a pair.
    r.push_back({"sound/back.wav", "two blips down, G to C", 0.7, [](Rng&) {
                     Track t(0.16);
                     t.tone(0, 0.06, noteHz(79), noteHz(79), Shape::Square, 0.3, 0.002, 0.03);
                     t.tone(0.06, 0.1, noteHz(72), noteHz(72), Shape::Square, 0.3, 0.002, 0.04);
                     return t.filter(Pass::Low, 3000, 3000, 0.7);
                 }});
    r.push_back({"sound/box-open.wav", "soft pop and swish", 0.75, [](Rng& g) {
                     Track t(0.25);
                     t.tone(0, 0.12, 300, 900, Shape::Sine, 0.5, 0.003, 0.05);
                     t.noise(0, 0.25, Pass::Band, 1500, 4000, 1.5, 0.3, g, 0.05, 0.08);
                     return t;
                 }});
    return r;
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<SoundRecipe>& soundRecipes() {
    static const std::vector<SoundRecipe> recipes = makeRecipes();
    return recipes;
}

// Every call makes a new generator seeded from the file name, so a sound comes out the same
// whatever was rendered before it, and editing one recipe doesn't alter the noise in another. The
// recipe's loudness goes to finish() and not into the recipe itself.
std::vector<float> renderSound(const SoundRecipe& r) {
    Rng rng("sound:" + r.file);
    return finish(r.make(rng), r.loudness);
}

// Pass the first language's writer: for a variant, Output::bytes() returns without writing, and
// the rendering would be wasted.
void writeSounds(Output& out, int rate) {
    for (const SoundRecipe& r : soundRecipes()) {
        const std::vector<float> s = renderSound(r);
        // Any rate other than kSoundRate goes through a single halving and is then labelled with
        // `rate`, so the other rate to pass is half of kSoundRate.
        out.bytes(r.file, rate == kSoundRate ? encodeWav(s) : encodeWav(halveRate(s), rate));
    }
}

} // namespace ag
