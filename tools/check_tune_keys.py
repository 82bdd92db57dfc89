#!/usr/bin/env python3
"""Checks that the pack's tunes are in the music's key: every note and every accompaniment chord of
every ABC tune, read with its key signature, its accidentals and any MIDI transposition, must be a
note of the scale (C major, the key of the background music and of every chime and note that plays
over it).

  check_tune_keys.py MUSIC_FOLDER

Prints each tune that leaves the key with the notes that do, and ends with status 1 if any does.
"""
import os
import re
import sys

SCALE_NAME = "C major"
SCALE = {0, 2, 4, 5, 7, 9, 11}
NATURAL = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SHARP_ORDER = "FCGDAEB"
# Major keys by the sharps (positive) or flats (negative) of their signature.
SIGNATURES = {"C": 0, "G": 1, "D": 2, "A": 3, "E": 4, "B": 5, "F#": 6, "C#": 7,
              "F": -1, "Bb": -2, "Eb": -3, "Ab": -4, "Db": -5, "Gb": -6, "Cb": -7}
# A minor key has the signature of the major key a minor third above it.
RELATIVE_MAJOR = {"A": "C", "E": "G", "B": "D", "F#": "A", "C#": "E", "G#": "B", "D#": "F#",
                  "D": "F", "G": "Bb", "C": "Eb", "F": "Ab", "Bb": "Db", "Eb": "Gb"}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
                "dim": (0, 3, 6), "aug": (0, 4, 8), "sus4": (0, 5, 7), "sus2": (0, 2, 7)}
NOTE = re.compile(r"(\^\^|\^|__|_|=)?([A-Ga-g])")
CHORD_NAME = re.compile(r"^([A-G])([#b]?)(maj7|m7|m|7|dim|aug|sus4|sus2|)$")
ACCIDENTAL = {"^": 1, "^^": 2, "_": -1, "__": -2, "=": 0}


def signature_of(key):
    """The shift (in semitones) that the key signature gives each letter."""
    match = re.match(r"^([A-G][#b]?)\s*(m|min|minor|maj|major)?", key.strip())
    if not match:
        raise ValueError("unreadable key %r" % key)
    tonic, mode = match.group(1), match.group(2) or ""
    major = RELATIVE_MAJOR[tonic] if mode in ("m", "min", "minor") else tonic
    count = SIGNATURES[major]
    letters = SHARP_ORDER[:count] if count > 0 else SHARP_ORDER[::-1][:-count]
    return {letter: (1 if count > 0 else -1) for letter in letters}


def chord_pitches(name):
    match = CHORD_NAME.match(name)
    if not match:
        raise ValueError("unreadable chord name %r" % name)
    root = NATURAL[match.group(1)] + {"#": 1, "b": -1, "": 0}[match.group(2)]
    return [(root + step) % 12 for step in CHORD_SHAPES[match.group(3)]]


def pitches_of(text):
    """(pitch class, how it was written) of every note and chord name of an ABC tune."""
    signature, transpose, found = {}, 0, []
    for line in text.splitlines():
        line = line.strip()
        transposition = re.match(r"^%%MIDI\s+transpose\s+(-?\d+)", line)
        if transposition:
            transpose = int(transposition.group(1))
            continue
        if line.startswith("%") or not line:
            continue
        if re.match(r"^[A-Za-z]:", line):
            if line.startswith("K:"):
                signature = signature_of(line[2:])
            continue
        body = line.split("%", 1)[0]
        for name in re.findall(r'"([^"]*)"', body):
            found.extend(((pitch + transpose) % 12, "chord " + name) for pitch in chord_pitches(name))
        body = re.sub(r'"[^"]*"|![^!]*!', " ", body)
        for bar in body.split("|"):
            accidentals = {}
            for match in NOTE.finditer(bar):
                letter = match.group(2).upper()
                if match.group(1):
                    accidentals[letter] = ACCIDENTAL[match.group(1)]
                shift = accidentals.get(letter, signature.get(letter, 0))
                found.append(((NATURAL[letter] + shift + transpose) % 12, match.group(0)))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[6].strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1]
    failures = 0
    tunes = sorted(name for name in os.listdir(folder) if name.endswith(".abc"))
    for name in tunes:
        with open(os.path.join(folder, name), encoding="utf-8") as tune:
            try:
                outside = sorted({written for pitch, written in pitches_of(tune.read()) if pitch not in SCALE})
            except (ValueError, KeyError) as error:
                outside = ["(%s)" % error]
        if outside:
            failures += 1
            print("%s leaves %s: %s" % (name, SCALE_NAME, ", ".join(outside)))
    print("%d of %d tunes in %s" % (len(tunes) - failures, len(tunes), SCALE_NAME))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
