#!/usr/bin/env python3
"""Checks that every voice line of the pack is intelligible: a speech recogniser (pocketsphinx,
with its general US English model, knowing nothing of the game's lines) must hear its words.

  check_voice_lines.py VOICE_TABLE PACK_FOLDER [--report]

Each rendered line is decoded with sox to 16 kHz, the pause that the table puts before it cut, and
shifted back down by the voice's pitch shift (the recogniser's model is of adult voices), then
recognised, each line normalised on its own. A line passes when the words heard match at least
MINIMUM_WORD_ACCURACY of its words (word accuracy = 1 - word error rate, from the edit distance
between the word lists). Ends with status 1 if a line fails, 77 when sox or pocketsphinx is
missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_sound import VOICE_PITCH_CENTS  # noqa: E402

MINIMUM_WORD_ACCURACY = 0.7
# Short forms written out, so that "you're" and "you are" compare as the same words.
LONG_FORMS = {"you're": "you are", "that's": "that is", "i'm": "i am", "it's": "it is", "we're": "we are"}
EXIT_SKIPPED = 77


def words(text):
    spoken = re.sub(r"[^a-z' ]", " ", text.lower().replace("-", " "))
    return " ".join(LONG_FORMS.get(word, word) for word in spoken.split()).split()


def word_accuracy(expected, heard):
    """1 - (substitutions + deletions + insertions) / len(expected), at least 0."""
    previous = list(range(len(heard) + 1))
    for row, word in enumerate(expected, 1):
        current = [row]
        for column, other in enumerate(heard, 1):
            current.append(min(previous[column] + 1, current[column - 1] + 1, previous[column - 1] + (word != other)))
        previous = current
    return max(0.0, 1 - previous[-1] / max(1, len(expected)))


def read_table(path):
    lines = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                columns = line.split("\t")
                lines.append((columns[0], columns[1], float(columns[2]) if len(columns) > 2 else 0.0))
    return lines


def recognise(files, work):
    """What pocketsphinx hears in each (file, pause before the words), by index."""
    control = os.path.join(work, "lines.ctl")
    with open(control, "w") as listing:
        for index, (path, pause) in enumerate(files):
            listing.write("line%d\n" % index)
            subprocess.run(["sox", "-R", "-V1", path, "-r", "16000", "-c", "1", "-b", "16", os.path.join(work, "line%d.wav" % index),
                            "trim", "%.3f" % pause, "pitch", str(-VOICE_PITCH_CENTS)], check=True)
    hypotheses = os.path.join(work, "heard.txt")
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", work, "-cepext", ".wav",
                    "-ctl", control, "-hyp", hypotheses, "-cmn", "batch", "-logfn", os.devnull], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    heard = {}
    with open(hypotheses) as results:
        for line in results:
            match = re.match(r"^(.*?)\s*\((line(\d+))[ )]", line)
            if match:
                heard[int(match.group(3))] = match.group(1)
    return heard


def main():
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    report = "--report" in sys.argv
    if len(arguments) != 2:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    if not shutil.which("sox") or not shutil.which("pocketsphinx_batch"):
        print("check_voice_lines: sox or pocketsphinx_batch is missing; skipped")
        return EXIT_SKIPPED
    table, pack = arguments
    lines = read_table(table)
    with tempfile.TemporaryDirectory(prefix="voice-check-") as work:
        heard = recognise([(os.path.join(pack, path), pause) for path, _, pause in lines], work)
    failures = 0
    for index, (path, text, _) in enumerate(lines):
        accuracy = word_accuracy(words(text), words(heard.get(index, "")))
        passed = accuracy >= MINIMUM_WORD_ACCURACY
        failures += not passed
        if report or not passed:
            print("%s %.2f %s: said %r, heard %r" % ("ok  " if passed else "FAIL", accuracy, path, text, heard.get(index, "")))
    print("%d of %d voice lines intelligible" % (len(lines) - failures, len(lines)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
