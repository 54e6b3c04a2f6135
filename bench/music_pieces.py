#!/usr/bin/env python3
"""Writes the music bench/music_cpu.sh plays behind the show.

  music_pieces.py MIDI_OUT WAV_OUT

MIDI_OUT is a General MIDI piece of the kind a screen saver loops behind
its pictures: 8 bars at 120 beats a minute (16 s), piano arpeggios, a
string pad, a bass line, a flute tune and a drum kit, about 40 voices of
Debian's sound font sounding at once (56 at most). WAV_OUT is as long: CD
quality, 44.1 kHz 16-bit stereo, the same chords as held tones.
"""
import array
import math
import struct
import sys
import wave

TPQ = 480  # ticks a beat
BAR = 4 * TPQ
# I - vi - IV - V in C, twice over.
CHORDS = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]] * 2
TUNE = [76, 74, 72, 74, 76, 76, 76, 74, 74, 74, 76, 79, 79, 76, 74, 72]


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def track(events):
    # At one tick a note's end comes before the next note's start.
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
    data, last = b"", 0
    for tick, event in events:
        data += vlq(tick - last) + event
        last = tick
    data += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def note(events, channel, key, start, length, velocity):
    events.append((start, bytes([0x90 | channel, key, velocity])))
    events.append((start + length, bytes([0x80 | channel, key, 0x40])))


def midi(path):
    tempo = [(0, b"\xff\x51\x03" + (500000).to_bytes(3, "big"))]
    piano = [(0, bytes([0xC0, 0])), (0, bytes([0xB0, 7, 90]))]
    pad = [(0, bytes([0xC1, 48])), (0, bytes([0xB1, 7, 70]))]
    bass = [(0, bytes([0xC2, 33]))]
    flute = [(0, bytes([0xC3, 73]))]
    drums = []
    for b, chord in enumerate(CHORDS):
        t0 = b * BAR
        for i in range(8):  # an eighth-note arpeggio over two octaves
            key = chord[i % 3] + (12 if 3 <= i < 6 else 0)
            note(piano, 0, key, t0 + i * TPQ // 2, TPQ // 2, 70 + (i % 2) * 10)
        for key in chord:
            note(pad, 1, key, t0, BAR - 10, 50)
        for i in range(4):
            note(bass, 2, chord[0] - 24 + (7 if i % 2 else 0), t0 + i * TPQ, TPQ - 30, 90)
            note(flute, 3, TUNE[(b * 4 + i) % len(TUNE)], t0 + i * TPQ, TPQ - 20, 80)
        for i in range(8):
            note(drums, 9, 42, t0 + i * TPQ // 2, TPQ // 4, 60)  # closed hi-hat
        for i in (0, 2):
            note(drums, 9, 36, t0 + i * TPQ, TPQ // 2, 100)  # bass drum
        for i in (1, 3):
            note(drums, 9, 38, t0 + i * TPQ, TPQ // 2, 90)  # snare
        if b % 4 == 0:
            note(drums, 9, 49, t0, 2 * TPQ, 80)  # crash cymbal
    tracks = [tempo, piano, pad, bass, flute, drums]
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TPQ))
        for t in tracks:
            out.write(track(t))


def wav(path):
    rate, seconds_a_bar = 44100, 2.0
    frames = array.array("h")
    for chord in CHORDS:
        hz = [440 * 2 ** ((key - 69) / 12) for key in chord]
        for i in range(int(rate * seconds_a_bar)):
            v = sum(math.sin(2 * math.pi * f * i / rate) for f in hz)
            s = int(6000 * v * min(1.0, (rate * seconds_a_bar - i) / 2000))
            frames.extend((s, s))
    if sys.byteorder != "little":
        frames.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames.tobytes())


if __name__ == "__main__":
    midi(sys.argv[1])
    wav(sys.argv[2])
