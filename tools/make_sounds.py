#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/sounds/*.wav.

Effects are 16-bit mono at 44100 Hz, the music loop 16-bit mono at 22050 Hz. Every random choice
comes from a generator seeded per sound, so a run writes the same bytes each time; the WAVs are
committed and the build never needs Python.

    tools/make_sounds.py            write assets/sounds/
    tools/make_sounds.py --check    compare with what is on disk, write nothing (exit 1 on a difference)
    tools/make_sounds.py --out DIR  write somewhere else
"""
import argparse
import io
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
MUSIC_RATE = 22050
TAU = 2 * math.pi


# --- building blocks ---------------------------------------------------------------------------------


def count(seconds, rate=RATE):
    return int(round(seconds * rate))


def mix_into(target, start, samples, gain=1.0, wrap=False):
    """Adds samples at `start`; with `wrap` a tail past the end comes round to the start (loops)."""
    n = len(target)
    for i, value in enumerate(samples):
        at = start + i
        if wrap:
            at %= n
        elif at >= n:
            break
        target[at] += value * gain


def sweep_phases(n, f0, f1, rate=RATE, glide=None):
    """Running phase of a tone gliding exponentially from f0 to f1 over `glide` samples (all of n)."""
    glide = glide or n
    phases = []
    phase = 0.0
    ratio = f1 / f0
    for i in range(n):
        phases.append(phase)
        f = f0 * ratio ** min(i / glide, 1.0)
        phase += TAU * f / rate
    return phases


def attack_decay(n, attack, decay, rate=RATE):
    """A linear rise over `attack` seconds, then an exponential fall with time constant `decay`."""
    a = max(1, count(attack, rate))
    env = []
    for i in range(n):
        if i < a:
            env.append(i / a)
        else:
            env.append(math.exp(-(i - a) / (decay * rate)))
    return env


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def low_pass(samples, cutoffs, rate=RATE):
    """One-pole low-pass; `cutoffs` is one frequency or one per sample (a sweep)."""
    out = []
    y = 0.0
    for i, x in enumerate(samples):
        fc = cutoffs[i] if isinstance(cutoffs, list) else cutoffs
        y += (1 - math.exp(-TAU * fc / rate)) * (x - y)
        out.append(y)
    return out


def high_pass(samples, cutoff, rate=RATE):
    return [x - y for x, y in zip(samples, low_pass(samples, cutoff, rate))]


def band_pass(samples, cutoffs, q, rate=RATE):
    """State-variable band-pass with a centre per sample: the resonant, vowel-like part of a squish."""
    out = []
    low = band = 0.0
    for x, fc in zip(samples, cutoffs):
        f = 2 * math.sin(math.pi * min(fc, rate / 6) / rate)
        low += f * band
        high = x - low - band / q
        band += f * high
        out.append(band)
    return out


def glide(n, f0, f1):
    return [f0 * (f1 / f0) ** (i / max(1, n - 1)) for i in range(n)]


def harmonic_tone(phases, partials):
    """Sum of sines at whole multiples of the phase: [(multiple, amplitude), ...]."""
    return [sum(a * math.sin(k * p) for k, a in partials) for p in phases]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def fade_edges(samples, rate, seconds=0.003):
    """Starts and ends exactly at zero so no clip clicks on or off."""
    n = min(count(seconds, rate), len(samples) // 2)
    out = list(samples)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def finished(samples, peak, rate=RATE):
    return fade_edges(normalise(samples, peak), rate)


def wav_bytes(samples, rate):
    pcm = struct.pack("<%dh" % len(samples), *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm)
    return buffer.getvalue()


# --- effects -----------------------------------------------------------------------------------------


def pop():
    """A round bloop: a sine dropping fast in pitch."""
    n = count(0.11)
    tone = harmonic_tone(sweep_phases(n, 1000, 260, glide=count(0.05)), [(1, 1.0), (2, 0.15)])
    return finished(times(tone, attack_decay(n, 0.002, 0.03)), 0.8)


def pop_light():
    """The pop's small sibling: higher, shorter, quieter."""
    n = count(0.08)
    tone = harmonic_tone(sweep_phases(n, 1500, 620, glide=count(0.035)), [(1, 1.0), (2, 0.1)])
    return finished(times(tone, attack_decay(n, 0.002, 0.02)), 0.5)


def upgrade():
    """A rising major arpeggio, slightly detuned pairs for a brighter chime."""
    out = [0.0] * count(0.75)
    notes = [523.25, 659.25, 783.99, 1046.50, 1318.51]
    for index, f in enumerate(notes):
        last = index == len(notes) - 1
        n = count(0.45 if last else 0.2)
        env = attack_decay(n, 0.004, 0.22 if last else 0.07)
        for detune in (1.0, 1.0023):
            phases = sweep_phases(n, f * detune, f * detune)
            tone = harmonic_tone(phases, [(1, 1.0), (2, 0.25), (3, 0.1)])
            mix_into(out, count(0.06 * index), times(tone, env), 0.5)
    return finished(out, 0.75)


def poof(rng):
    """A soft puff of air with a little thump under it."""
    n = count(0.45)
    air = low_pass(noise(n, rng), glide(n, 3000, 300))
    out = times(air, attack_decay(n, 0.012, 0.12))
    thump = harmonic_tone(sweep_phases(n, 140, 70), [(1, 1.0)])
    mix_into(out, 0, times(thump, attack_decay(n, 0.003, 0.06)), 0.12)
    return finished(out, 0.7)


def lightning(rng):
    """A buzzing zap sweeping upwards: band-limited saws a fifth apart, with crackle."""
    n = count(0.5)
    out = [0.0] * n
    for ratio, gain in ((1.0, 1.0), (1.5, 0.5)):
        phases = sweep_phases(n, 150 * ratio, 1800 * ratio, glide=count(0.35))
        harmonics = [(k, 1.0 / k) for k in range(1, 9)]
        mix_into(out, 0, harmonic_tone(phases, harmonics), gain)
    buzz = [1.0 if math.sin(TAU * 37 * i / RATE) > -0.3 else 0.4 for i in range(n)]
    out = times(out, buzz)
    crackle = high_pass(noise(n, rng), 3000)
    gate = [1.0 if rng.random() < 0.2 else 0.0 for _ in range(n // 200 + 1)]
    mix_into(out, 0, [c * gate[i // 200] for i, c in enumerate(crackle)], 0.35)
    return finished(times(low_pass(out, 7000), attack_decay(n, 0.005, 0.16)), 0.7)


def squish(rng):
    """Wet squish: a resonance sliding down through noise, and a wobbling blorp."""
    n = count(0.3)
    wet = band_pass(noise(n, rng), glide(n, 1800, 350), 4.0)
    out = times(wet, attack_decay(n, 0.01, 0.08))
    wobble = [1 + 0.15 * math.sin(TAU * 25 * i / RATE) for i in range(n)]
    phases = sweep_phases(n, 420, 150)
    blorp = [math.sin(p * w) for p, w in zip(phases, wobble)]
    mix_into(out, 0, times(blorp, attack_decay(n, 0.006, 0.07)), 0.35)
    return finished(out, 0.75)


def splat(rng):
    """A blob bursting: a wet slap falling low, then droplets pattering around it."""
    n = count(0.45)
    slap = low_pass(noise(n, rng), glide(n, 2500, 200))
    out = times(slap, attack_decay(n, 0.004, 0.1))
    body = harmonic_tone(sweep_phases(n, 260, 55), [(1, 1.0), (2, 0.2)])
    mix_into(out, 0, times(body, attack_decay(n, 0.003, 0.09)), 0.45)
    for _ in range(5):
        start = count(rng.uniform(0.05, 0.25))
        f = rng.uniform(900, 1800)
        d = count(0.06)
        drop = harmonic_tone(sweep_phases(d, f, f * 0.5, glide=count(0.025)), [(1, 1.0)])
        mix_into(out, start, times(drop, attack_decay(d, 0.002, 0.015)), 0.12)
    return finished(out, 0.8)


def cannon_explode(rng):
    """A boom: a falling sub tone, a rumble of darkening noise and a sharp crack at the front."""
    n = count(1.1)
    sub = harmonic_tone(sweep_phases(n, 110, 32, glide=count(0.4)), [(1, 1.0), (2, 0.2)])
    out = times(sub, attack_decay(n, 0.003, 0.3))
    rumble = low_pass(noise(n, rng), glide(n, 1800, 120))
    mix_into(out, 0, times(rumble, attack_decay(n, 0.002, 0.25)), 1.6)
    crack = high_pass(noise(n, rng), 2500)
    mix_into(out, 0, times(crack, attack_decay(n, 0.001, 0.015)), 0.5)
    return finished([math.tanh(1.8 * s) for s in out], 0.9)


def lightning_shot(rng):
    """An electric crack: a hard snap of noise over a jittering buzz that cuts in and out."""
    n = count(0.35)
    snap = high_pass(noise(n, rng), 2000)
    out = times(snap, attack_decay(n, 0.001, 0.02))
    phases = []
    phase = 0.0
    f = 90.0
    for i in range(n):
        if i % count(0.005) == 0:
            f = min(140.0, max(60.0, f + rng.uniform(-15, 15)))
        phases.append(phase)
        phase += TAU * f / RATE
    buzz = harmonic_tone(phases, [(k, 1.0 / k) for k in range(1, 13)])
    chunk = count(0.012)
    gate = [1.0 if rng.random() < 0.7 else 0.15 for _ in range(n // chunk + 1)]
    buzz = [b * gate[i // chunk] for i, b in enumerate(buzz)]
    mix_into(out, 0, times(buzz, attack_decay(n, 0.002, 0.09)), 0.5)
    whistle = harmonic_tone(sweep_phases(n, 3000, 900, glide=count(0.08)), [(1, 1.0)])
    mix_into(out, 0, times(whistle, attack_decay(n, 0.001, 0.05)), 0.25)
    return finished(out, 0.8)


def gold():
    """A coin ding: two bright notes, the second ringing longer."""
    out = [0.0] * count(0.4)
    for start, f, decay in ((0.0, 1318.51, 0.06), (0.06, 1975.53, 0.14)):
        n = count(0.4 - start)
        tone = harmonic_tone(sweep_phases(n, f, f), [(1, 1.0), (2, 0.12), (3, 0.05)])
        mix_into(out, count(start), times(tone, attack_decay(n, 0.002, decay)))
    return finished(out, 0.7)


def skip_ads(rng):
    """A sparkle: quick high pings climbing a pentatonic scale over a faint shimmer."""
    n = count(0.8)
    scale = [2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0]
    out = [0.0] * n
    for index in range(10):
        start = count(index * 0.05 + rng.uniform(0.0, 0.015))
        f = scale[min(len(scale) - 1, index * len(scale) // 10 + rng.randint(0, 1))]
        d = count(0.3)
        tone = harmonic_tone(sweep_phases(d, f, f), [(1, 1.0), (2, 0.3)])
        mix_into(out, start, times(tone, attack_decay(d, 0.002, rng.uniform(0.05, 0.09))), 0.5)
    shimmer = high_pass(noise(n, rng), 7000)
    mix_into(out, 0, times(shimmer, attack_decay(n, 0.1, 0.15)), 0.15)
    return finished(out, 0.65)


# --- music -------------------------------------------------------------------------------------------

BPM = 105
BEAT = MUSIC_RATE * 60 // BPM  # 12600 samples: every beat falls on a whole sample
BARS = 8


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# I-vi-IV-V twice, in C. Chord voicings sit around middle C, bass roots two octaves below.
PROGRESSION = [
    ((60, 64, 67), 36),  # C
    ((57, 60, 64), 45),  # Am
    ((57, 60, 65), 41),  # F
    ((55, 59, 62), 43),  # G
    ((60, 64, 67), 36),
    ((57, 60, 64), 45),
    ((57, 60, 65), 41),
    ((55, 59, 62), 43),
]

# (beat in the bar, note, beats held) per bar. The last bar rests its second half, so the seam of
# the loop falls in a breath rather than on a note.
MELODY = [
    [(0, 76, 0.5), (0.5, 79, 0.5), (1, 84, 1.5), (2.5, 79, 0.5), (3, 76, 1)],
    [(0, 81, 0.5), (0.5, 76, 0.5), (1, 72, 1.5), (2.5, 76, 0.5), (3, 81, 1)],
    [(0, 81, 0.5), (0.5, 84, 0.5), (1, 81, 1), (2, 77, 1), (3, 72, 1)],
    [(0, 74, 0.5), (0.5, 79, 0.5), (1, 83, 1.5), (2.5, 81, 0.5), (3, 79, 1)],
    [(0, 76, 0.5), (0.5, 79, 0.5), (1, 84, 1.5), (2.5, 79, 0.5), (3, 76, 1)],
    [(0, 84, 0.5), (0.5, 81, 0.5), (1, 76, 1), (2, 81, 0.5), (2.5, 84, 0.5), (3, 88, 1)],
    [(0, 84, 1), (1, 81, 0.5), (1.5, 77, 0.5), (2, 81, 1), (3, 84, 1)],
    [(0, 83, 0.5), (0.5, 79, 0.5), (1, 74, 0.5), (1.5, 79, 0.5), (2, 83, 1)],
]


def held_envelope(n, attack, release, rate, sustain_decay):
    """Rises, sags slowly while held, releases over the last `release` seconds."""
    a = max(1, count(attack, rate))
    r = max(1, count(release, rate))
    env = []
    for i in range(n):
        level = math.exp(-i / (sustain_decay * rate))
        if i < a:
            level *= i / a
        if i > n - r:
            level *= (n - i) / r
        env.append(level)
    return env


def pluck(f, rate):
    n = count(0.35, rate)
    tone = harmonic_tone(sweep_phases(n, f, f, rate), [(1, 1.0), (2, 0.5), (3, 0.25)])
    return times(tone, attack_decay(n, 0.003, 0.14, rate))


def bass_note(f, beats, rate):
    n = int(beats * BEAT)
    tone = harmonic_tone(sweep_phases(n, f, f, rate), [(1, 1.0), (2, 0.3), (3, 0.12)])
    return times(tone, held_envelope(n, 0.005, 0.03, rate, 0.6))


def lead_note(f, beats, rate):
    n = int(beats * BEAT)
    phases = []
    phase = 0.0
    for i in range(n):
        phases.append(phase)
        vibrato = 1 + 0.004 * math.sin(TAU * 5.5 * i / rate) * min(1.0, i / (0.15 * rate))
        phase += TAU * f * vibrato / rate
    tone = harmonic_tone(phases, [(1, 1.0), (2, 0.2), (3, 0.06)])
    return times(tone, held_envelope(n, 0.01, 0.06, rate, 0.5))


def kick(rate):
    n = count(0.3, rate)
    tone = harmonic_tone(sweep_phases(n, 140, 45, rate, glide=count(0.08, rate)), [(1, 1.0)])
    return times(tone, attack_decay(n, 0.001, 0.12, rate))


def snare(rng, rate):
    n = count(0.25, rate)
    out = times(high_pass(noise(n, rng), 1000, rate), attack_decay(n, 0.001, 0.07, rate))
    body = harmonic_tone(sweep_phases(n, 190, 190, rate), [(1, 1.0)])
    mix_into(out, 0, times(body, attack_decay(n, 0.001, 0.05, rate)), 0.5)
    return out


def hat(rng, rate):
    n = count(0.06, rate)
    return times(high_pass(noise(n, rng), 6000, rate), attack_decay(n, 0.0005, 0.015, rate))


def music(rng):
    """A cheerful loop: offbeat chord plucks, a walking bass, a bell-ish tune and light drums."""
    rate = MUSIC_RATE
    out = [0.0] * (BARS * 4 * BEAT)

    def at(bar, beat):
        return int((bar * 4 + beat) * BEAT)

    for bar, (chord, root) in enumerate(PROGRESSION):
        last = bar == BARS - 1
        for beat in (0.5, 1.5, 2.5) if last else (0.5, 1.5, 2.5, 3.5):
            for note in chord:
                mix_into(out, at(bar, beat), pluck(midi(note), rate), 0.1, wrap=True)
        bass = [(0, root, 0.9), (3, root + 7, 0.9)] if last else [
            (0, root, 0.9), (1.5, root, 0.4), (2, root + 7, 0.9), (3.5, root + 12, 0.4)]
        for beat, note, beats in bass:
            mix_into(out, at(bar, beat), bass_note(midi(note), beats, rate), 0.35, wrap=True)
        for beat, note, beats in MELODY[bar]:
            mix_into(out, at(bar, beat), lead_note(midi(note), beats, rate), 0.14, wrap=True)

        for beat in (0, 2):
            mix_into(out, at(bar, beat), kick(rate), 0.5, wrap=True)
        for beat in (1, 3, 3.25) if last else (1, 3):
            mix_into(out, at(bar, beat), snare(rng, rate), 0.22, wrap=True)
        for eighth in range(8):
            mix_into(out, at(bar, eighth / 2), hat(rng, rate), 0.07 if eighth % 2 else 0.035, wrap=True)
    return fade_edges(normalise(out, 0.5), rate, 0.002)


# --- the list ----------------------------------------------------------------------------------------

# name -> (builder, sample rate, seed or None for a sound without randomness)
SOUNDS = {
    "Pop": (pop, RATE, None),
    "PopLight": (pop_light, RATE, None),
    "Upgrade": (upgrade, RATE, None),
    "Poof": (poof, RATE, 11),
    "Lightning": (lightning, RATE, 12),
    "Squish_2": (squish, RATE, 13),
    "Splat": (splat, RATE, 14),
    "CannonExplode": (cannon_explode, RATE, 15),
    "LightningShot": (lightning_shot, RATE, 16),
    "Gold": (gold, RATE, None),
    "SkipAds": (skip_ads, RATE, 17),
    "Music": (music, MUSIC_RATE, 18),
}


def render(name):
    build, rate, seed = SOUNDS[name]
    samples = build() if seed is None else build(random.Random(seed))
    return wav_bytes(samples, rate)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent.parent / "assets" / "sounds")
    parser.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    args = parser.parse_args()

    differences = 0
    if not args.check:
        args.out.mkdir(parents=True, exist_ok=True)
    for name in SOUNDS:
        data = render(name)
        file = args.out / (name + ".wav")
        if args.check:
            same = file.is_file() and file.read_bytes() == data
            differences += 0 if same else 1
            print(("same     " if same else "DIFFERS  ") + str(file))
        else:
            file.write_bytes(data)
            print("%-48s %7d bytes" % (file, len(data)))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
