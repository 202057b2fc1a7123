#!/usr/bin/env python3
"""Writes the game's ten numbered sound clips, composed and synthesized here.

Every scene refers to its sounds by number; the clip of number n is Sound_<n> in the
output folder (the resource "Sound/Sound_<n>"):

     1  lobby and story music (loops)      6  a reward credited
     2  correct answer                     7  rebirth or hero level-up
     3  wrong answer or time-out           8  stage group unlocked or new hero
     4  battle won, dungeon result         9  a blow landing or a monster slain
     5  battle lost                       10  battle music (loops)

The instruments are additive: each note is a sum of sine partials, each partial with its
own decay, which gives plucked strings, bells and soft leads that stay in tune and never
alias. Drums are shaped noise and pitch sweeps. The music is rendered into a circular
buffer, so note tails and echoes past the last bar land at the start: the clip loops
without a seam. Effects stay under 1.5 s and end in silence.

Clips are mono at 22050 Hz. With sox they are stored as Ogg Vorbis, otherwise as WAV.
Rendering is deterministic (fixed noise seed): the same script gives the same clips.

    make_sounds.py --output-dir Sound [--sox PATH] [--only 1 2 ...]
"""

import argparse
import concurrent.futures
import functools
import itertools
import math
import operator
import os
import random
import struct
import subprocess
import sys
import wave

RATE = 22050
TAU = 2 * math.pi
PEAK = 0.89  # -1 dBFS
IMAGINARY = operator.attrgetter("imag")
VORBIS_QUALITY = 4

# Partials (frequency ratio, amplitude, decay time factor) of the instruments. A partial's
# decay time is the note's decay time times its factor, so upper partials fade first.
PLUCK = ((1, 1.0, 1.0), (2, 0.5, 0.6), (3, 0.25, 0.4), (4, 0.12, 0.3), (5, 0.06, 0.25))
HARP = ((1, 1.0, 1.0), (2, 0.3, 0.5), (3, 0.1, 0.35))
BELL = ((1, 1.0, 1.0), (2.76, 0.4, 0.5), (5.4, 0.2, 0.3), (8.93, 0.08, 0.2))
PAD = ((1, 1.0, 1.0), (2, 0.25, 1.0), (1.003, 0.6, 1.0))
BASS = ((1, 1.0, 1.0), (2, 0.45, 0.7), (3, 0.15, 0.5))
LEAD = ((1, 1.0, 1.0), (2, 0.18, 0.9), (3, 0.33, 0.8), (5, 0.16, 0.6), (7, 0.08, 0.5),
        (9, 0.04, 0.4))
BRASS = ((1, 1.0, 1.0), (2, 0.6, 0.9), (3, 0.4, 0.8), (4, 0.25, 0.7), (5, 0.15, 0.6),
         (6, 0.08, 0.5))


def hz(note):
    """Frequency of a MIDI note number (69 is A4, 440 Hz)."""
    return 440.0 * 2 ** ((note - 69) / 12)


def samples(seconds):
    return int(round(seconds * RATE))


def add(target, source):
    """Sample-wise sum; the shorter list counts as padded with silence."""
    if len(source) > len(target):
        target, source = source, target
    return list(map(operator.add, target, source)) + target[len(source):]


def scale(values, factor):
    return list(map(operator.mul, values, itertools.repeat(factor, len(values))))


def decaying_sine(freq, count, decay, amplitude):
    """amplitude * sin(2 pi f t) * exp(-t / decay) over count samples.

    The damped sine is the imaginary part of the powers of one complex number, so each
    sample is a single multiplication. It stops early once it has decayed below -100 dB.
    """
    step = TAU * freq / RATE
    ratio = math.exp(-1 / (decay * RATE))
    count = min(count, int(decay * RATE * math.log(1e5)) + 1)
    rotation = complex(ratio * math.cos(step), ratio * math.sin(step))
    powers = itertools.accumulate(itertools.repeat(rotation, count - 1), operator.mul,
                                  initial=complex(amplitude, 0))
    return list(map(IMAGINARY, powers))


def shape(values, attack, release):
    """Linear fade in over attack seconds and out over the last release seconds."""
    count = len(values)
    rise = min(count, max(1, samples(attack)))
    fall = min(count - rise, max(1, samples(release)))
    gains = ([i / rise for i in range(rise)] + [1.0] * (count - rise - fall)
             + [(fall - i) / fall for i in range(fall)])
    return list(map(operator.mul, values, gains))


@functools.lru_cache(maxsize=None)
def note(freq, seconds, partials, decay, attack=0.004, release=0.05):
    """One note of an additive instrument, seconds long plus its release.

    Notes repeat a lot (bass lines, chords), so each distinct one is made once; callers
    only read the list.
    """
    count = samples(seconds + release)
    out = [0.0] * count
    for ratio, amplitude, decay_factor in partials:
        if freq * ratio < RATE * 0.45:
            out = add(out, decaying_sine(freq * ratio, count, decay * decay_factor, amplitude))
    return shape(out, attack, release)


def sweep(start_hz, end_hz, seconds, decay, amplitude=1.0):
    """A sine gliding exponentially from start_hz to end_hz, decaying: drums, thumps."""
    count = samples(seconds)
    growth = math.log(end_hz / start_hz)
    factor = TAU * start_hz * seconds / growth
    phases = [factor * (math.exp(growth * i / count) - 1) for i in range(count)]
    ratio = math.exp(-1 / (decay * RATE))
    envelope = itertools.accumulate(itertools.repeat(ratio, count - 1), operator.mul,
                                    initial=amplitude)
    return shape(list(map(operator.mul, map(math.sin, phases), envelope)), 0.001, 0.01)


def noise(seconds, decay, rng, brightness=0.5):
    """Decaying noise; brightness 0 is dull (low-passed), 1 is hiss (high-passed)."""
    count = samples(seconds)
    white = [rng.uniform(-1, 1) for _ in range(count)]
    smooth, last = [], 0.0
    for value in white:
        last += 0.35 * (value - last)
        smooth.append(last)
    hiss = list(map(operator.sub, white, smooth))
    mixed = add(scale(smooth, 1 - brightness), scale(hiss, brightness))
    ratio = math.exp(-1 / (decay * RATE))
    envelope = itertools.accumulate(itertools.repeat(ratio, count - 1), operator.mul,
                                    initial=1.0)
    return shape(list(map(operator.mul, mixed, envelope)), 0.001, 0.01)


class Track:
    """A mono mix. A looping track wraps everything written past its end to its start."""

    def __init__(self, seconds, loop):
        self.data = [0.0] * samples(seconds)
        self.loop = loop

    def put(self, sound, at_seconds, gain=1.0):
        start = samples(at_seconds)
        length = len(self.data)
        for offset in range(0, len(sound), length):
            piece = sound[offset:offset + length]
            begin = (start + offset) % length if self.loop else start + offset
            if begin >= length:
                return
            first = piece[:length - begin]
            self.data[begin:begin + len(first)] = add(self.data[begin:begin + len(first)],
                                                      scale(first, gain))
            if self.loop and len(first) < len(piece):
                rest = piece[len(first):]
                self.data[:len(rest)] = add(self.data[:len(rest)], scale(rest, gain))

    def mix(self, other, gain=1.0):
        self.data = add(self.data, scale(other.data, gain))

    def echo(self, delay_seconds, feedback, wet):
        """Feedback echo; on a loop it runs two laps so the tail feeds the start.

        Each output sample depends on the one a delay back, so whole blocks of one delay's
        length are computed at a time from the block before.
        """
        delay = samples(delay_seconds)
        length = len(self.data)
        dry = self.data
        line = list(dry)
        for _ in range(2 if self.loop else 1):
            for begin in range(0 if self.loop else delay, length, delay):
                end = min(begin + delay, length)
                source = [line[(i - delay) % length] for i in range(begin, end)] \
                    if begin < delay else line[begin - delay:end - delay]
                line[begin:end] = add(dry[begin:end], scale(source, feedback))
        self.data = add(dry, scale(list(map(operator.sub, line, dry)), wet))


class Song:
    """A loop of bars at a tempo; positions are given in beats."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.seconds = bars * beats_per_bar * self.beat
        self.beats_per_bar = beats_per_bar

    def track(self):
        return Track(self.seconds, loop=True)

    def time(self, bar, beat=0.0):
        return (bar * self.beats_per_bar + beat) * self.beat

    def play_line(self, track, line, instrument, gain, unit=1.0):
        """Plays (note, length in units of beats) pairs from the first bar on, one after
        another; a note None is a rest."""
        position = 0.0
        for pitch, length in line:
            if pitch is not None:
                track.put(instrument(pitch, length * unit * self.beat), self.time(0, position),
                          gain)
            position += length * unit


# Lobby and story music: D major pentatonic at 84 BPM, eight bars (22.9 s). A plucked
# melody over a harp arpeggio, a soft pad and a round bass, with a dotted-eighth echo.
LOBBY_CHORDS = (  # bass root, pad notes, arpeggio notes
    (50, (62, 66, 69), (50, 57, 62, 66)),  # D
    (47, (59, 62, 66), (47, 54, 59, 62)),  # Bm
    (43, (55, 59, 62), (43, 50, 55, 59)),  # G
    (45, (57, 61, 64), (45, 52, 57, 61)),  # A
)
LOBBY_MELODY = (
    (69, 1), (74, 1), (76, 1), (78, 1),
    (76, 1.5), (74, 0.5), (71, 2),
    (74, 1), (71, 1), (69, 1), (71, 1),
    (69, 2.5), (None, 1.5),
    (69, 1), (74, 1), (76, 1), (78, 1),
    (78, 1.5), (81, 0.5), (78, 1), (76, 1),
    (74, 1), (76, 1), (74, 1), (71, 1),
    (76, 3), (None, 1),
)
ARPEGGIO_PATTERN = (0, 1, 2, 3, 2, 1, 2, 1)


def lobby_music():
    song = Song(bpm=84, bars=8)
    melody, harp, pad, bass = song.track(), song.track(), song.track(), song.track()
    song.play_line(melody, LOBBY_MELODY,
                   lambda n, s: note(hz(n), s, PLUCK, decay=0.9, release=0.35), 1.0)
    for bar in range(8):
        root, chord, arpeggio = LOBBY_CHORDS[bar % 4]
        for step, index in enumerate(ARPEGGIO_PATTERN):
            harp.put(note(hz(arpeggio[index] + 12), song.beat * 0.5, HARP, decay=0.5,
                          release=0.3), song.time(bar, step * 0.5), 0.8 if step % 2 else 1.0)
        for pitch in chord:
            pad.put(note(hz(pitch), song.beat * 4, PAD, decay=6, attack=0.4, release=0.5),
                    song.time(bar))
        bass.put(note(hz(root), song.beat * 2, BASS, decay=0.8, release=0.2), song.time(bar))
        bass.put(note(hz(root + 7), song.beat * 2, BASS, decay=0.8, release=0.2),
                 song.time(bar, 2))
    melody.echo(song.beat * 0.75, feedback=0.3, wet=0.35)
    harp.echo(song.beat * 0.75, feedback=0.2, wet=0.25)
    mix = song.track()
    for part, gain in ((melody, 0.5), (harp, 0.16), (pad, 0.07), (bass, 0.3)):
        mix.mix(part, gain)
    return mix


# Battle music: A minor at 150 BPM, sixteen bars (25.6 s). A driving bass in eighths, a
# drum kit, a square-ish lead and a quiet pad; the second half turns more lyrical.
BATTLE_CHORDS = {  # bass root, pad notes
    "Am": (45, (57, 60, 64)), "F": (41, (53, 57, 60)), "G": (43, (55, 59, 62)),
    "Em": (40, (52, 55, 59)), "E": (40, (52, 56, 59)),
}
BATTLE_PROGRESSION = ("Am", "F", "G", "Am", "Am", "F", "G", "E",
                      "F", "G", "Em", "Am", "F", "G", "E", "E")
BATTLE_LEAD = (  # lengths in eighths
    (76, 2), (81, 2), (79, 1), (76, 1), (74, 2),
    (72, 2), (74, 1), (76, 1), (77, 2), (76, 2),
    (74, 2), (79, 2), (77, 1), (76, 1), (74, 2),
    (76, 4), (None, 2), (69, 1), (72, 1),
    (76, 2), (81, 2), (83, 1), (81, 1), (79, 2),
    (81, 2), (79, 1), (77, 1), (76, 2), (72, 2),
    (74, 2), (76, 1), (77, 1), (79, 2), (71, 2),
    (76, 4), (71, 2), (68, 2),
    (81, 4), (79, 2), (77, 2),
    (79, 4), (77, 2), (74, 2),
    (76, 2), (79, 2), (83, 2), (79, 2),
    (81, 6), (None, 2),
    (84, 2), (81, 2), (77, 2), (81, 2),
    (83, 2), (79, 2), (74, 2), (79, 2),
    (80, 4), (83, 4),
    (76, 2), (71, 2), (76, 2), (80, 2),
)
BASS_PATTERN = (0, 0, 12, 0, 0, 0, 12, 0)


def drums(song, bars, rng):
    kit = song.track()
    kick = sweep(130, 45, 0.22, decay=0.09)
    snare = add(noise(0.18, 0.05, rng, brightness=0.6),
                scale(sweep(200, 170, 0.18, decay=0.04), 0.5))
    for bar in range(bars):
        for beat in (0, 2, 2.5) if bar % 2 else (0, 1.5, 2):
            kit.put(kick, song.time(bar, beat), 0.9)
        for beat in (1, 3):
            kit.put(snare, song.time(bar, beat), 0.55)
        for eighth in range(8):
            hat = noise(0.05, 0.015, rng, brightness=1.0)
            kit.put(hat, song.time(bar, eighth * 0.5), 0.35 if eighth % 2 else 0.2)
    return kit


def battle_music():
    rng = random.Random(10)
    bars = len(BATTLE_PROGRESSION)
    song = Song(bpm=150, bars=bars)
    lead, bass, pad = song.track(), song.track(), song.track()
    song.play_line(lead, BATTLE_LEAD,
                   lambda n, s: note(hz(n), s * 0.92, LEAD, decay=1.2, attack=0.01,
                                     release=0.08), 1.0, unit=0.5)
    for bar, name in enumerate(BATTLE_PROGRESSION):
        root, chord = BATTLE_CHORDS[name]
        for step, lift in enumerate(BASS_PATTERN):
            bass.put(note(hz(root + lift), song.beat * 0.45, BASS, decay=0.25, release=0.04),
                     song.time(bar, step * 0.5))
        for pitch in chord:
            pad.put(note(hz(pitch), song.beat * 4, PAD, decay=4, attack=0.2, release=0.3),
                    song.time(bar))
    lead.echo(song.beat * 0.75, feedback=0.25, wet=0.25)
    mix = song.track()
    for part, gain in ((lead, 0.32), (bass, 0.34), (pad, 0.06), (drums(song, bars, rng), 0.5)):
        mix.mix(part, gain)
    return mix


def effect(seconds, parts):
    """An effect: (sound, start seconds, gain) parts, then a short fade to silence."""
    track = Track(seconds, loop=False)
    for sound, at, gain in parts:
        track.put(sound, at, gain)
    track.data = shape(track.data, 0.001, 0.03)
    return track


def correct_answer():
    # Two bright bell strokes a fourth apart: "ding-ding".
    return effect(0.6, [(note(hz(83), 0.1, BELL, decay=0.3, release=0.05), 0, 0.6),
                        (note(hz(88), 0.45, BELL, decay=0.35, release=0.1), 0.08, 0.8)])


def wrong_answer():
    # Two low, soft buzzes falling a minor third, the second one sagging.
    return effect(0.65, [(note(hz(52), 0.16, LEAD, decay=0.4, attack=0.01), 0, 0.7),
                         (sweep(hz(49), hz(46), 0.4, decay=0.3), 0.2, 0.5),
                         (note(hz(49), 0.35, LEAD, decay=0.35, attack=0.01), 0.2, 0.55)])


def battle_won():
    # A brass fanfare: a rising triplet into a held major chord with a bell on top.
    parts = [(note(hz(pitch), 0.09, BRASS, decay=0.5, attack=0.01), at, 0.5)
             for pitch, at in ((72, 0), (76, 0.1), (79, 0.2))]
    parts += [(note(hz(pitch), 0.75, BRASS, decay=0.9, attack=0.02, release=0.3), 0.3, 0.42)
              for pitch in (72, 76, 79, 84)]
    parts.append((note(hz(96), 0.6, BELL, decay=0.5, release=0.3), 0.3, 0.25))
    return effect(1.45, parts)


def battle_lost():
    # A slow fall through a minor chord, ending on a long, low note.
    parts = [(note(hz(pitch), length, PAD, decay=1.2, attack=0.03, release=0.15), at, 0.5)
             for pitch, at, length in ((67, 0, 0.3), (63, 0.32, 0.3), (60, 0.64, 0.55))]
    parts.append((note(hz(48), 0.55, BASS, decay=0.8, attack=0.03, release=0.15), 0.64, 0.4))
    return effect(1.45, parts)


def reward_credited():
    # A coin: a short high note leaping a fourth, with a sparkle of bells above.
    parts = [(note(hz(83), 0.07, LEAD, decay=0.3, attack=0.002, release=0.01), 0, 0.45),
             (note(hz(88), 0.35, LEAD, decay=0.25, attack=0.002, release=0.15), 0.075, 0.45)]
    parts += [(note(hz(pitch), 0.15, BELL, decay=0.2, release=0.1), at, 0.2)
              for pitch, at in ((95, 0.12), (100, 0.18), (103, 0.24))]
    return effect(0.7, parts)


def level_up():
    # A fast rising arpeggio over two octaves that settles on a shimmering chord.
    pitches = (72, 76, 79, 84, 88, 91)
    parts = [(note(hz(pitch), 0.12, HARP, decay=0.4, release=0.1), 0.06 * i, 0.5)
             for i, pitch in enumerate(pitches)]
    parts += [(note(hz(pitch), 0.5, BELL, decay=0.45, release=0.3), 0.38, 0.3)
              for pitch in (84, 88, 91)]
    parts.append((sweep(400, 1600, 0.5, decay=0.3, amplitude=0.15), 0.0, 1.0))
    return effect(1.25, parts)


def stage_unlocked():
    # A harp glissando up a pentatonic scale, then a bell chord that rings out.
    scale_notes = (60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84)
    parts = [(note(hz(pitch), 0.2, HARP, decay=0.5, release=0.15), 0.045 * i, 0.4)
             for i, pitch in enumerate(scale_notes)]
    parts += [(note(hz(pitch), 0.75, BELL, decay=0.6, release=0.3), 0.52, 0.3)
              for pitch in (72, 79, 84, 88)]
    return effect(1.45, parts)


def blow_landed():
    # A thump with a short burst of grit.
    rng = random.Random(9)
    return effect(0.3, [(sweep(220, 55, 0.25, decay=0.06), 0, 1.0),
                        (noise(0.12, 0.03, rng, brightness=0.4), 0, 0.6)])


# The numbered clips; the table of uses is at the top of this file.
CLIPS = {1: lobby_music, 2: correct_answer, 3: wrong_answer, 4: battle_won, 5: battle_lost,
         6: reward_credited, 7: level_up, 8: stage_unlocked, 9: blow_landed, 10: battle_music}
MUSIC = (1, 10)


def normalized(values):
    peak = max(map(abs, values), default=0.0)
    return scale(values, PEAK / peak) if peak > 0 else values


def pcm16(values):
    clipped = (max(-32767, min(32767, int(round(v * 32767)))) for v in values)
    return struct.pack(f"<{len(values)}h", *clipped)


def write_wav(path, values):
    with wave.open(path, "wb") as output:
        output.setnchannels(1)
        output.setsampwidth(2)
        output.setframerate(RATE)
        output.writeframes(pcm16(values))


def write_clip(folder, number, values, sox):
    """Writes Sound_<number>.ogg (with sox) or .wav; returns the path, or None on failure."""
    stem = os.path.join(folder, f"Sound_{number}")
    wav = stem + ".tmp.wav"
    write_wav(wav, normalized(values))
    extension, stale = (".ogg", ".wav") if sox else (".wav", ".ogg")
    if sox:
        encoded = stem + ".tmp.ogg"
        result = subprocess.run([sox, "-q", wav, "-C", str(VORBIS_QUALITY), encoded],
                                capture_output=True)
        os.remove(wav)
        if result.returncode != 0:
            print(f"make_sounds: sox failed on clip {number}: "
                  f"{result.stderr.decode(errors='replace').strip()}", file=sys.stderr)
            return None
        os.replace(encoded, stem + extension)
    else:
        os.replace(wav, stem + extension)
    # A clip of an earlier build in the other format would be stale (and Ogg is looked up
    # first): remove it.
    if os.path.exists(stem + stale):
        os.remove(stem + stale)
    return stem + extension


def make_clip(folder, number, sox):
    return write_clip(folder, number, CLIPS[number]().data, sox) is not None


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", required=True, help="folder of the clips")
    parser.add_argument("--sox", default="", help="sox program; none: WAV clips")
    parser.add_argument("--only", type=int, nargs="*", choices=sorted(CLIPS),
                        help="clip numbers to write (default: all)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args(arguments)
    os.makedirs(options.output_dir, exist_ok=True)
    # The two pieces of music take most of the time: longest first, one process each.
    numbers = sorted(options.only or CLIPS, key=lambda n: (n not in MUSIC, n))
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        made = list(pool.map(make_clip, itertools.repeat(options.output_dir), numbers,
                             itertools.repeat(options.sox)))
    return 0 if all(made) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
