#!/usr/bin/env python3
"""Renders one sound of the pack from its source (run by the build, one command per sound).

  render_sound.py voice TEXT_FILE OUTPUT --level-tool PATH [--pause SECONDS]
  render_sound.py effect RECIPE.sox OUTPUT --level-tool PATH [--loop SECONDS]
  render_sound.py music TUNE.abc OUTPUT --level-tool PATH --soundfont SF2 [--loop SECONDS]

Voice lines are spoken by festival (the cmu_us_slt_arctic_hts voice) and brightened with sox;
effects are mixed from the sox layers of their recipe; music is written in ABC, turned into MIDI
by abc2midi and played by fluidsynth. Every sound is then finished by level_sound (mono, 44.1 kHz,
its group's loudness, peaks below the ceiling, loops closed seamlessly) and encoded for the ending
of OUTPUT: lame for .mp3, plain WAV for .wav.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

SAMPLE_RATE = 44100
# Loudness of each group (LUFS), set for how the sounds play together: the game starts a voice line
# with a chime and a note at once, over the music at full volume, so the looped music sits 10 LU
# and every one-shot tune (chimes, notes, jingles) 11 LU under the voice; the effects a little
# under the voice.
LOUDNESS = {"voice": -16.0, "effect": -18.0, "music": -26.0, "jingle": -27.0}
# The highest sample (dBFS), with room for the MP3 encoding to overshoot.
CEILING = -2.0
# A one-shot sound fades in and out over its first and last moments, so it never starts with a click.
END_FADE_SECONDS = 0.004
# An effect loop is rendered this much longer and its end crossfaded over its start.
LOOP_CROSSFADE_SECONDS = 0.3
# The voice: one warm narrator speaking to the child, a little higher and slower than festival's
# (its HTS engine's speed rate), slightly bright, in a small room; taken down first so that no effect
# clips (level_sound sets the level afterwards). Last, a high-pass takes off the offset that the
# synthesis leaves under the speech, and the speech fades in over its first moment, so it starts
# without a jump where the words begin.
VOICE = "(voice_cmu_us_slt_arctic_hts)"
VOICE_SPEED = "(set! hts_engine_params (append hts_engine_params '((\"-r\" 0.94))))"
VOICE_HEADROOM = ["gain", "-6"]
VOICE_PITCH_CENTS = 200
VOICE_EFFECTS = ["treble", "+3", "reverb", "12", "50", "40", "highpass", "70", "fade", "q", "0.012"]
# Festival's leading and trailing silence is trimmed to this much: the trailing part is added
# before the reverb, so that the room rings out after the last word.
VOICE_LEAD = ["pad", "0.03", "0"]
VOICE_TAIL = ["pad", "0", "0.12"]
TRIM_SILENCE = ["silence", "1", "0.01", "-50d", "reverse", "silence", "1", "0.01", "-50d", "reverse"]
# A file is tagged with what it is, as the sound backend reads it (engine/sound/MusicDucking): a voice
# line as speech (ID3 genre "Speech"), while which the backend ducks the music and the jingles; a
# jingle (a one-shot tune, as the praise's chime and note) as a sound clip ("Sound Clip").
TAGS = {"voice": ["--tg", "Speech", "--id3v2-only"], "jingle": ["--tg", "Sound Clip", "--id3v2-only"]}
# MP3: variable bit rate around 80 kbit/s, mono; lame writes the gapless tag the decoders use.
LAME = ["lame", "--quiet", "-V", "4", "-m", "m", "--resample", "44.1"]


class RenderError(Exception):
    pass


def run(command, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **options)
    if result.returncode != 0:
        raise RenderError("%s failed: %s" % (" ".join(shlex.quote(part) for part in command), result.stderr.strip()))
    return result.stdout


def sox(*arguments):
    # -R: noise and dither repeat exactly, so a sound renders the same every time.
    run(["sox", "-R", "-V1", *arguments])


def mono(path):
    return ["-r", str(SAMPLE_RATE), "-c", "1", "-b", "16", "-e", "signed-integer", path]


def floating(path):
    """Layers and mixes are kept in floating point, so that no step clips before the levelling."""
    return ["-r", str(SAMPLE_RATE), "-c", "1", "-b", "32", "-e", "floating-point", path]


def render_voice(source, work, pause):
    raw = os.path.join(work, "spoken.wav")
    run(["text2wave", "-eval", VOICE, "-eval", VOICE_SPEED, source, "-o", raw])
    bright = os.path.join(work, "bright.wav")
    lead = ["pad", "%.3f" % pause, "0"] if pause > 0 else []
    sox(raw, *mono(bright), *TRIM_SILENCE, *VOICE_HEADROOM, *VOICE_TAIL, "pitch", str(VOICE_PITCH_CENTS), *VOICE_EFFECTS, *VOICE_LEAD, *lead)
    return bright, ["--fade-ends", str(END_FADE_SECONDS)]


def recipe_lines(source, length):
    """The (keyword, sox arguments) lines of a recipe, with {length} filled in."""
    lines = []
    with open(source, encoding="utf-8") as recipe:
        for number, line in enumerate(recipe, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            keyword, _, rest = line.partition(" ")
            if keyword not in ("layer", "mix", "seam"):
                raise RenderError("%s:%d: a line starts with layer, mix or seam, not %r" % (source, number, keyword))
            if keyword == "seam" and rest.strip() not in ("wrap", "crossfade"):
                raise RenderError("%s:%d: the seam is wrap or crossfade, not %r" % (source, number, rest))
            lines.append((keyword, shlex.split(rest.replace("{length}", "%.4f" % length))))
    if not any(keyword == "layer" for keyword, _ in lines):
        raise RenderError("%s: a recipe needs at least one layer" % source)
    return lines


def recipe_seam(source):
    """How a loop of the recipe closes: "crossfade" (textures such as noise) or "wrap" (rhythms)."""
    for keyword, arguments in recipe_lines(source, 1.0):
        if keyword == "seam":
            return arguments[0]
    return "crossfade"


def render_effect(source, work, loop):
    seam = recipe_seam(source) if loop else None
    # A crossfaded loop is rendered longer by the crossfade; a wrapped one at its length, its
    # layers repeating with the loop and any ring past its end folded onto its start.
    length = loop + (LOOP_CROSSFADE_SECONDS if seam == "crossfade" else 0) if loop else 1.0
    lines = recipe_lines(source, length)
    layers = []
    for keyword, arguments in lines:
        if keyword == "layer":
            layer = os.path.join(work, "layer%d.wav" % len(layers))
            sox("-n", *floating(layer), *arguments)
            layers.append(layer)
    mixed = os.path.join(work, "mixed.wav")
    mix_effects = [argument for keyword, arguments in lines if keyword == "mix" for argument in arguments]
    sox(*(["-m"] if len(layers) > 1 else []), *layers, *floating(mixed), *mix_effects)
    effect = os.path.join(work, "effect.wav")
    sox(mixed, *mono(effect), "gain", "-n", "-1")
    if seam == "wrap":
        return effect, ["--wrap-loop", str(loop)]
    if seam == "crossfade":
        return effect, ["--crossfade-loop", str(loop), str(LOOP_CROSSFADE_SECONDS)]
    return effect, ["--fade-ends", str(END_FADE_SECONDS)]


def render_music(source, work, loop, soundfont):
    midi = os.path.join(work, "tune.mid")
    run(["abc2midi", source, "-o", midi, "-silent"])
    if not os.path.exists(midi):
        raise RenderError("%s: abc2midi wrote no tune" % source)
    played = os.path.join(work, "played.wav")
    run(["fluidsynth", "-n", "-i", "-q", "-g", "0.6", "-r", str(SAMPLE_RATE), "-F", played, soundfont, midi])
    tune = os.path.join(work, "tune.wav")
    if loop:
        # The whole render, ring included: level_sound folds what sounds past the loop onto its start.
        sox(played, *mono(tune))
        return tune, ["--wrap-loop", str(loop)]
    sox(played, *mono(tune), "reverse", "silence", "1", "0.01", "-60d", "reverse")
    return tune, ["--fade-ends", str(END_FADE_SECONDS)]


def encode_whole_file(finished, output, tags):
    """Encodes the finished sound under its name whole or not at all, by the writer rule of the C++
    tools (engine/files/WholeFileWriter): written beside its name, then renamed over it."""
    partial = output + ".part"
    if output.endswith(".mp3"):
        run([*LAME, *tags, finished, partial])
    elif output.endswith(".wav"):
        sox(finished, "-t", "wav", partial)
    else:
        raise RenderError("%s: only .mp3 and .wav sounds are rendered" % output)
    os.replace(partial, output)


def main():
    parser = argparse.ArgumentParser(description="Renders one sound of the pack from its source.")
    parser.add_argument("kind", choices=["voice", "effect", "music"])
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--level-tool", required=True)
    parser.add_argument("--loop", type=float, default=0.0, help="loop length in seconds; none for a one-shot sound")
    parser.add_argument("--pause", type=float, default=0.0, help="silence before a voice line, in seconds")
    parser.add_argument("--soundfont")
    options = parser.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(options.output)), exist_ok=True)
    try:
        with tempfile.TemporaryDirectory(prefix="render-sound-") as work:
            if options.kind == "voice":
                rendered, finish = render_voice(options.source, work, options.pause)
            elif options.kind == "effect":
                rendered, finish = render_effect(options.source, work, options.loop)
            else:
                if not options.soundfont:
                    raise RenderError("music needs --soundfont")
                rendered, finish = render_music(options.source, work, options.loop, options.soundfont)
            finished = os.path.join(work, "finished.wav")
            group = "jingle" if options.kind == "music" and not options.loop else options.kind
            run([options.level_tool, rendered, finished, "--loudness", str(LOUDNESS[group]),
                 "--ceiling", str(CEILING), *finish])
            encode_whole_file(finished, options.output, TAGS.get(group, []))
    except (RenderError, OSError) as error:
        print("render_sound: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
