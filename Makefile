.PHONY: play test screens sounds-sheet voice-mix web play-web

# Builds the game and starts it.
play:
	bash scripts/play.sh

# Builds everything and passes the whole test suite (plain, sanitizers, fuzzing).
test:
	bash scripts/test.sh

# Writes a screenshot of every scene into docs/screens/ and the contact sheet of every picture
# into docs/art/contact-sheet.png.
screens:
	bash scripts/screens.sh

# Writes docs/sounds/index.html: every sound with its waveform and a player.
sounds-sheet:
	bash scripts/sounds_sheet.sh

# Measures with a speech recogniser how well the voice lines come through the music and the praise.
voice-mix:
	bash scripts/voice_mix.sh

# Builds the game for the browser into build/web/ (page, script, WebAssembly, data pack).
web:
	bash scripts/web.sh

# Builds the browser game and serves it on 127.0.0.1:$${PORT:-8080}.
play-web:
	bash scripts/play-web.sh
