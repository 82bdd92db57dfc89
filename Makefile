.PHONY: play test

# Builds the game and starts it.
play:
	bash scripts/play.sh

# Builds everything and passes the whole test suite (plain, sanitizers, fuzzing).
test:
	bash scripts/test.sh
