#!/usr/bin/env python3
"""Checks that every voice line of the pack is intelligible: a speech recogniser (pocketsphinx,
with its general US English model, knowing nothing of the game's lines) must hear its words.

  check_voice_lines.py VOICE_TABLE PACK_FOLDER DECODE_TOOL [--report] [--mix]

Each rendered line is decoded as the game hears it (DECODE_TOOL, decode_sound: SDL_mixer's exact
decoding), the silence before its words cut wherever it ends (so a longer pause does not change what
is heard), a fixed short silence put either side, taken to 16 kHz and shifted back down by the
voice's pitch shift (the recogniser's model is of adult voices), then recognised, each line
normalised on its own. A line passes when the words heard match at least MINIMUM_WORD_ACCURACY of
its words (word accuracy = 1 - word error rate, from the edit distance between the word lists).
Ends with status 1 if a line fails, 77 when sox or pocketsphinx is missing.

--mix measures what a child hears instead (nothing passes or fails): every line over the music as
the game plays it (full volume, from the music's start, ducked under the line as the sound backend
ducks it), and every praise combination (line, chime and note at once) over the music, the chime
and note ducked while the line plays as the backend ducks a jingle; each mix turned down as a whole
to keep it under full scale as the sound backend's limiter does; it prints the word accuracy of each
and the lowest and median.
"""
import array
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_sound import VOICE_PITCH_CENTS  # noqa: E402

MINIMUM_WORD_ACCURACY = 0.7
# Short forms written out, so that "you're" and "you are" compare as the same words.
LONG_FORMS = {"you're": "you are", "that's": "that is", "i'm": "i am", "it's": "it is", "we're": "we are",
              "she's": "she is", "let's": "let us", "what's": "what is", "here's": "here is"}
EXIT_SKIPPED = 77
# The silence the recogniser gets either side of the words (seconds), and what counts as silence.
FRAME_SILENCE = "0.2"
SILENCE_LEVEL = "-45d"
CUT_LEAD = ["silence", "1", "0.01", SILENCE_LEVEL]
MUSIC = "sounds/bg.mp3"
PRAISE_LINES = ["sounds/ex_%d.mp3" % number for number in range(6)]
PRAISE_CHIMES = ["sounds/success_%d.mp3" % number for number in range(3)]
PRAISE_NOTES = ["sounds/mu_7%d.mp3" % number for number in range(8)]
# A mix is turned down to this peak, as the limiter keeps the output under full scale.
MIX_PEAK = 0.9
# The music and the jingles under a voice line, as the sound backend ducks them
# (engine/sound/MusicDucking): in dB, and how quickly a jingle comes back up after the line (seconds).
DUCKING_DECIBELS = -20
DUCKING_RISE_SECONDS = 0.5
SAMPLE_RATE = 44100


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
                lines.append((columns[0], columns[1]))
    return lines


class Decoder:
    """Sounds of the pack decoded as the game hears them (44.1 kHz mono WAV files), each decoded once."""

    def __init__(self, pack, tool, work):
        self.pack, self.tool, self.work, self.files, self.sounds = pack, tool, work, {}, {}

    def file(self, path):
        if path not in self.files:
            decoded = os.path.join(self.work, "decoded%d.wav" % len(self.files))
            subprocess.run([self.tool, os.path.join(self.pack, path), decoded], check=True,
                           env=dict(os.environ, SDL_AUDIODRIVER="dummy"), stdout=subprocess.DEVNULL)
            self.files[path] = decoded
        return self.files[path]

    def samples(self, path):
        """The samples in [-1, 1]."""
        if path not in self.sounds:
            self.sounds[path] = read_wave(self.file(path))
        return self.sounds[path]


def read_wave(path):
    with wave.open(path) as sound:
        return [value / 32768 for value in array.array("h", sound.readframes(sound.getnframes()))]


def write_wave(path, samples):
    with wave.open(path, "wb") as sound:
        sound.setnchannels(1)
        sound.setsampwidth(2)
        sound.setframerate(44100)
        sound.writeframes(array.array("h", (max(-32767, min(32767, round(value * 32767))) for value in samples)).tobytes())


def cut_lead(path, work):
    """The sound from where its words start (sox's silence detector), as samples."""
    cut = os.path.join(work, "cut.wav")
    subprocess.run(["sox", "-V1", path, cut, *CUT_LEAD], check=True)
    return read_wave(cut)


def mixed(voice, loops, once=()):
    """The voice with each other sound from its start (a loop repeating, a sound in `once` played
    once), turned down under full scale."""
    mix = list(voice)
    for loop in loops:
        for i in range(len(mix)):
            mix[i] += loop[i % len(loop)]
    for sound in once:
        for i in range(min(len(mix), len(sound))):
            mix[i] += sound[i]
    peak = max(abs(value) for value in mix) or 1
    return [value * min(1, MIX_PEAK / peak) for value in mix]


def ducked_jingle(samples, voice_frames):
    """A jingle started with a voice line `voice_frames` long, as the backend ducks it: ducked from its
    first sample while the line plays, then coming back up."""
    kept = math.exp(-1 / (DUCKING_RISE_SECONDS * SAMPLE_RATE))
    ducked, gain = [], 10 ** (DUCKING_DECIBELS / 20)
    for index, value in enumerate(samples):
        if index >= voice_frames:
            gain = 1 + (gain - 1) * kept
        ducked.append(value * gain)
    return ducked


def recognise(sounds, work, cut=False):
    """What pocketsphinx hears in each sound (a WAV file, or samples), in order; `cut` takes off the
    silence before the words."""
    control = os.path.join(work, "lines.ctl")
    with open(control, "w") as listing:
        for index, sound in enumerate(sounds):
            listing.write("line%d\n" % index)
            source = sound
            if not isinstance(sound, str):
                source = os.path.join(work, "source%d.wav" % index)
                write_wave(source, sound)
            subprocess.run(["sox", "-R", "-V1", source, "-r", "16000", "-c", "1", "-b", "16", os.path.join(work, "line%d.wav" % index),
                            *(CUT_LEAD if cut else []), "pad", FRAME_SILENCE, FRAME_SILENCE, "pitch", str(-VOICE_PITCH_CENTS)],
                           check=True)
    hypotheses = os.path.join(work, "heard.txt")
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", work, "-cepext", ".wav",
                    "-ctl", control, "-hyp", hypotheses, "-cmn", "batch", "-logfn", os.devnull], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    heard = [""] * len(sounds)
    with open(hypotheses) as results:
        for line in results:
            match = re.match(r"^(.*?)\s*\((line(\d+))[ )]", line)
            if match:
                heard[int(match.group(3))] = match.group(1)
    return heard


def check_lines(lines, decoder, work, report):
    heard = recognise([decoder.file(path) for path, _ in lines], work, cut=True)
    failures = 0
    for (path, text), hypothesis in zip(lines, heard):
        accuracy = word_accuracy(words(text), words(hypothesis))
        passed = accuracy >= MINIMUM_WORD_ACCURACY
        failures += not passed
        if report or not passed:
            print("%s %.2f %s: said %r, heard %r" % ("ok  " if passed else "FAIL", accuracy, path, text, hypothesis))
    print("%d of %d voice lines intelligible" % (len(lines) - failures, len(lines)))
    return 1 if failures else 0


def summarise(title, accuracies):
    print("%s: lowest %.2f, median %.2f, %d mixes" % (title, min(accuracies), statistics.median(accuracies), len(accuracies)))


def measure_mixes(lines, decoder, work):
    texts = dict(lines)
    music = [value * 10 ** (DUCKING_DECIBELS / 20) for value in decoder.samples(MUSIC)]
    over_music = [(path, text, mixed(cut_lead(decoder.file(path), work), [music])) for path, text in lines]
    # The praise as the game starts it: the line (with any pause before its words) and its tunes at
    # once, the tunes ducked while the line plays.
    def praise_mix(line, chime, note):
        voice = decoder.samples(line)
        tunes = [ducked_jingle(decoder.samples(tune), len(voice)) for tune in (chime, note)]
        return mixed(voice, [music], tunes)
    praise = [("%s + %s + %s" % (line, chime, note), texts[line], praise_mix(line, chime, note))
              for line in PRAISE_LINES for chime in PRAISE_CHIMES for note in PRAISE_NOTES]
    for title, mixes in (("over the music", over_music), ("praise over the music", praise)):
        heard = recognise([samples for _, _, samples in mixes], work)
        accuracies = []
        for (what, text, _), hypothesis in zip(mixes, heard):
            accuracies.append(word_accuracy(words(text), words(hypothesis)))
            print("%.2f %s: said %r, heard %r" % (accuracies[-1], what, text, hypothesis))
        summarise(title, accuracies)
    return 0


def main():
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    if not shutil.which("sox") or not shutil.which("pocketsphinx_batch"):
        print("check_voice_lines: sox or pocketsphinx_batch is missing; skipped")
        return EXIT_SKIPPED
    table, pack, tool = arguments
    lines = read_table(table)
    with tempfile.TemporaryDirectory(prefix="voice-check-") as work:
        decoder = Decoder(pack, tool, work)
        if "--mix" in sys.argv:
            return measure_mixes(lines, decoder, work)
        return check_lines(lines, decoder, work, "--report" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
