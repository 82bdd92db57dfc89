#!/usr/bin/env python3
"""Writes the hint pictures that show a hand: the gym's hold bars, the treatment's pointer and the
salon's hand, all with one pointing hand seen from the side (index finger out along the front edge,
the other fingers curled under it, the thumb across them), and the drawn-art test's reference of
that hand (tests/render/reference/pointing_hand.png). Run it after changing the hand:
    python3 tools/draw_hint_hands.py
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw_scene_art import ART, ROOT, manifest_rows, write  # noqa: E402

# The hand pointing up in a 40 x 60 box, its fingertip at (11, 2).
HAND_SIZE = (40, 60)
FINGERTIP = (11, 2)
HAND = """
<path class="skin line" d="M5,34 L5,8 Q5,2 11,2 Q17,2 17,8 L17,34 Z"/>
<path class="skin line" d="M4,35 Q4,26 13,26 L22,26 Q30,26 30,35 L30,49 Q30,58 21,58 L13,58 Q4,58 4,49 Z"/>
<rect class="skin line" x="16" y="27" width="21" height="9.5" rx="4.75"/>
<rect class="skin line" x="16" y="36.5" width="21" height="9.5" rx="4.75"/>
<rect class="skin line" x="16" y="46" width="19" height="9.5" rx="4.75"/>
<path class="skin line" d="M4.5,41 L22,37 Q27,36 27.5,40.5 Q28,45 23,45.5 L4.5,49 Z"/>
<path class="shade" d="M17,55.5 L30.5,55.5 Q28,58 21,58 L13,58 Q8,58 6,55 Z"/>
"""


def hand(x, y, scale=1.0, down=False):
    """The hand with its fingertip at (x, y) of the picture, pointing up or (mirrored) down."""
    tx, ty = x - FINGERTIP[0] * scale, y - FINGERTIP[1] * scale
    flip = f"translate({tx:g} {2 * y - ty:g}) scale({scale:g} {-scale:g})" if down else \
        f"translate({tx:g} {ty:g}) scale({scale:g})"
    return f'<g transform="{flip}">' + HAND.replace("\n", "") + "</g>"


# The gym's bars: the hand presses a button seen from the side, then what comes of holding it.
BAR_BUTTON = '<rect class="pink line" x="64" y="45" width="44" height="7" rx="3"/>' \
             '<rect class="grey-dark thin" x="58" y="51" width="56" height="4" rx="2"/>'
BAR_HAND_TIP = (86, 45)
BAR_HAND_SCALE = 0.72


def main():
    gym = manifest_rows("gym.json")
    bar = '<rect class="cream line" x="4" y="4" width="372" height="52" rx="26"/>\n' + BAR_BUTTON + "\n" + \
        hand(*BAR_HAND_TIP, BAR_HAND_SCALE, down=True)
    write("gym/text_hold.png", "Keep holding: a finger pressing the button, the bar filling", bar + """
<rect class="grey-light line" x="150" y="20" width="120" height="22" rx="11"/>
<rect class="green" x="153" y="23" width="76" height="16" rx="8"/>
<path class="line stroke-only" style="stroke:#6cc26a;stroke-width:6" d="M286,31 L326,31"/>
<path class="green line" d="M322,19 L346,31 L322,43 Z"/>
""", gym)
    write("gym/text_again.png", "Hold again: a finger on the button, a round-again arrow", bar + """
<path class="line stroke-only" style="stroke:#ff9838;stroke-width:6;fill:none" d="M190,42 A14,14 0 1 1 218,34"/>
<path class="orange line" d="M210,26 L228,34 L212,44 Z"/>
""", gym)
    write("scenes/treatment/pointer.png", "A hand pointing down", hand(19, 61, down=True),
          manifest_rows("treatment.json"))
    write("salon_hand.png", "A hand pointing the way", hand(41, 5), manifest_rows("hairSalon.json"))
    reference = os.path.join(ROOT, "tests", "render", "reference", "pointing_hand.svg")
    os.makedirs(os.path.dirname(reference), exist_ok=True)
    with open(reference, "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{HAND_SIZE[0]}" height="{HAND_SIZE[1]}">'
                  f'{HAND.strip()}</svg>\n')
    subprocess.run(["rsvg-convert", "--stylesheet", os.path.join(ART, "palette.css"), "--output",
                    reference[:-4] + ".png", reference], check=True)
    os.remove(reference)


if __name__ == "__main__":
    main()
