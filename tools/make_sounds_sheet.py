#!/usr/bin/env python3
"""Writes the sound sheet: a page with a player of every praise combination as the game plays it
(line, chime and note at once, over the music), and every sound of the pack, its waveform, a
player, what it is and its source, grouped by manifest (run by scripts/sounds_sheet.sh).

  make_sounds_sheet.py SOURCE_FOLDER PACK_FOLDER OUTPUT_FOLDER DECODE_TOOL

SOURCE_FOLDER is the repository; the page is OUTPUT_FOLDER/index.html, with a copy of each sound
under OUTPUT_FOLDER/files/ so that the page plays on its own. DECODE_TOOL (decode_sound) decodes
each sound as the game hears it, for its waveform.
"""
import array
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

WAVE_WIDTH = 360
WAVE_HEIGHT = 48
MANIFEST_TITLES = [("shell", "Shared sounds, menu and popups"), ("treatment", "Treatment"), ("gym", "Gym"),
                   ("hairSalon", "Hair salon"), ("makeUp", "Make-up and dress-up"), ("stage", "Stage")]


def voice_table(sources):
    lines = {}
    with open(os.path.join(sources, "assets/sounds/voice.tsv"), encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                columns = line.rstrip("\n").split("\t")
                lines[columns[0]] = columns[1]
    return lines


def first_comment(path):
    """The comment at the top of a recipe or tune: what the sound is."""
    words = []
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("#") or line.startswith("% "):
                words.append(line.lstrip("#% ").strip())
            elif words:
                break
    return " ".join(words)


def describe(sources, path, voices):
    """(source, what it is) for a manifest path."""
    if path in voices:
        return "voice.tsv", "Says \u201c%s\u201d" % voices[path]
    name = re.sub(r"^sounds/", "", path).rsplit(".", 1)[0]
    for folder, ending in (("effects", ".sox"), ("music", ".abc")):
        source = os.path.join(sources, "assets/sounds", folder, name + ending)
        if os.path.exists(source):
            return "%s/%s%s" % (folder, name, ending), first_comment(source)
    return "none", "a placeholder"


def waveform(path, decode_tool):
    """An SVG picture of the sound: the highest and lowest sample of each column."""
    with tempfile.TemporaryDirectory(prefix="sound-sheet-") as work:
        decoded = os.path.join(work, "decoded.wav")
        subprocess.run([decode_tool, path, decoded], check=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        with wave.open(decoded) as sound:
            samples = array.array("h", sound.readframes(sound.getnframes()))
    middle = WAVE_HEIGHT / 2
    points_top, points_bottom = [], []
    for column in range(WAVE_WIDTH):
        part = samples[column * len(samples) // WAVE_WIDTH:(column + 1) * len(samples) // WAVE_WIDTH] or array.array("h", [0])
        points_top.append("%d,%.1f" % (column, middle - max(part) / 32768 * middle))
        points_bottom.append("%d,%.1f" % (column, middle - min(part) / 32768 * middle))
    outline = " ".join(points_top + list(reversed(points_bottom)))
    return ('<svg width="%d" height="%d" viewBox="0 0 %d %d"><line x1="0" y1="%g" x2="%d" y2="%g" class="axis"/>'
            '<polygon points="%s"/></svg>' % (WAVE_WIDTH, WAVE_HEIGHT, WAVE_WIDTH, WAVE_HEIGHT, middle, WAVE_WIDTH, middle, outline))


# The praise: a voice line, a chime and a note that the game starts at the same moment.
PRAISE = [("voice line", ["sounds/ex_%d.mp3" % number for number in range(6)]),
          ("chime", ["sounds/success_%d.mp3" % number for number in range(3)]),
          ("note", ["sounds/mu_7%d.mp3" % number for number in range(8)])]
MUSIC = "sounds/bg.mp3"
# Under a voice line the game ducks the music and the jingles 20 dB, and brings them back up over
# about half a second after it (engine/sound/MusicDucking).
DUCKED_GAIN = round(10 ** (-20 / 20), 3)
DUCKING_RISE_SECONDS = 0.5


def praise_player(voices):
    """A player of every praise combination: three choices, played together, over the music if asked."""
    choices = []
    for index, (title, paths) in enumerate(PRAISE):
        options = "".join('<option value="files/%s">%s</option>'
                          % (html.escape(path), html.escape(path + (" \u201c%s\u201d" % voices[path] if path in voices else "")))
                          for path in paths)
        choices.append('<label>%s <select id="praise%d">%s</select></label>' % (html.escape(title), index, options))
    return """<h2>Praise, as the game plays it</h2>
<p>The game starts a voice line, a chime and a note at once (%d combinations), over the music.</p>
<div class="praise">%s
<label><input type="checkbox" id="praiseMusic" checked> over the music</label>
<button id="praisePlay">Play together</button> <button id="praiseRandom">Play one at random</button></div>
<script>
(function () {
  var playing = [];
  // The chime, the note and the music duck under the voice line as the game's sound backend ducks
  // them, and come back up after it.
  function play(files) {
    playing.forEach(function (sound) { sound.pause(); });
    playing = files.map(function (file) { return new Audio(file); });
    if (document.getElementById("praiseMusic").checked) playing.push(new Audio("files/%s"));
    var voice = playing[0], ducked = playing.slice(1), started = playing;
    ducked.forEach(function (sound) { sound.volume = %s; });
    voice.onended = function () {
      var ended = performance.now();
      (function rise() {
        if (playing !== started) return;
        var gain = 1 + (%s - 1) * Math.exp(-(performance.now() - ended) / %s);
        ducked.forEach(function (sound) { sound.volume = gain; });
        if (gain < 0.999) requestAnimationFrame(rise);
      })();
    };
    playing.forEach(function (sound) { sound.play(); });
  }
  function chosen() { return [0, 1, 2].map(function (i) { return document.getElementById("praise" + i).value; }); }
  document.getElementById("praisePlay").onclick = function () { play(chosen()); };
  document.getElementById("praiseRandom").onclick = function () {
    [0, 1, 2].forEach(function (i) {
      var list = document.getElementById("praise" + i);
      list.selectedIndex = Math.floor(Math.random() * list.options.length);
    });
    play(chosen());
  };
})();
</script>""" % (6 * 3 * 8, "\n".join(choices), html.escape(MUSIC), DUCKED_GAIN, DUCKED_GAIN, DUCKING_RISE_SECONDS * 1000)


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    sources, pack, output, decode_tool = sys.argv[1:]
    voices = voice_table(sources)
    files = os.path.join(output, "files")
    shutil.rmtree(files, ignore_errors=True)
    sections = []
    for manifest, title in MANIFEST_TITLES:
        with open(os.path.join(sources, "assets/manifests/sounds", manifest + ".json"), encoding="utf-8") as text:
            rows = json.load(text)
        cards = []
        for row in rows:
            path = row["path"]
            rendered = os.path.join(pack, path)
            copy = os.path.join(files, path)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copyfile(rendered, copy)
            source, what = describe(sources, path, voices)
            loop = " (loop)" if row["kind"] == "loop" else ""
            cards.append('<div class="sound"><h3>%s%s</h3>%s<audio controls preload="none" src="%s"%s></audio>'
                         '<p>%s</p><p class="source">%s</p></div>'
                         % (html.escape(path), loop, waveform(rendered, decode_tool), html.escape(os.path.relpath(copy, output)),
                            " loop" if loop else "", html.escape(what), html.escape(source)))
        sections.append("<h2>%s</h2>\n%s" % (html.escape(title), "\n".join(cards)))
    page = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Kestrova sounds</title>
<style>
body { font-family: sans-serif; margin: 2em; background: #fbf7fb; color: #3a2340; }
.sound { display: inline-block; vertical-align: top; width: 380px; margin: 0 12px 18px 0; }
.sound h3 { font-size: 0.95em; margin: 0 0 4px; word-break: break-all; }
.sound p { margin: 4px 0; font-size: 0.9em; }
.sound .source { color: #8a7190; font-family: monospace; }
svg { background: #fff; border: 1px solid #e3d5e6; display: block; }
svg polygon { fill: #c2418f; }
svg .axis { stroke: #e3d5e6; }
audio { width: 362px; margin-top: 4px; }
.praise label { margin-right: 12px; }
</style></head><body>
<h1>Every sound of the game</h1>
<p>Made from the sources in assets/sounds/ (see docs/sounds.md). Loops play looped.</p>
%s
%s
</body></html>
""" % (praise_player(voices), "\n".join(sections))
    with open(os.path.join(output, "index.html"), "w", encoding="utf-8") as sheet:
        sheet.write(page)
    print("wrote %s" % os.path.join(output, "index.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
