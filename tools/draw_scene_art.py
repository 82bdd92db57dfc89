#!/usr/bin/env python3
"""Writes the drawings of the hair salon, the make-up and the dress-up into assets/art/.

These scenes hold families of pictures that differ only by colour or pattern (fifteen hair
styles, twelve items of each make-up and dress-up group in several forms), so they are drawn here
from a few shapes rather than by hand. Run it after changing a shape; its output is committed:
    python3 tools/draw_scene_art.py
Single pictures use the classes of assets/art/palette.css; item families take each item's colour
from its manifest row, so a picture and its placeholder name the same colour.
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
ART = os.path.join(ROOT, "assets", "art")
MANIFESTS = os.path.join(ROOT, "assets", "manifests", "pictures")


def manifest_rows(name):
    with open(os.path.join(MANIFESTS, name)) as manifest:
        return {row["path"]: row for row in json.load(manifest)}


def write(path, title, body, rows):
    """Writes one drawing at its manifest row's size."""
    width, height = rows[path]["size"]
    drawing = os.path.join(ART, path[:-4] + ".svg")
    os.makedirs(os.path.dirname(drawing), exist_ok=True)
    depth = path.count("/")
    palette = "../" * depth + "palette.css"
    with open(drawing, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write(f'<?xml-stylesheet type="text/css" href="{palette}"?>\n')
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n')
        out.write(f"  <title>{title}</title>\n")
        for line in body.strip("\n").split("\n"):
            out.write("  " + line.strip() + "\n")
        out.write("</svg>\n")


def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


def mix(rgb, other, amount):
    return [round(a + (b - a) * amount) for a, b in zip(rgb, other)]


def fill(rgb):
    return f'style="fill:{hex_colour(rgb)}"'


def lighter(rgb, amount=0.45):
    return mix(rgb, [255, 255, 255], amount)


def darker(rgb, amount=0.3):
    return mix(rgb, [60, 30, 50], amount)


def group(content, dx=0, dy=0, scale=1.0, rotate=0, about=(0, 0)):
    turn = f" rotate({rotate} {about[0]} {about[1]})" if rotate else ""
    return f'<g transform="translate({dx} {dy}) scale({scale}){turn}">\n{content}\n</g>'


def fitted(content, width, height, scale):
    """The content shrunk about the middle of its width x height box, to keep it off the edges."""
    return group(content, width * (1 - scale) / 2, height * (1 - scale) / 2, scale)


def glass_button(size, frame_class):
    """The rounded glassy frame of a tool button."""
    inset = 3
    side = size - 2 * inset
    return f"""
<rect class="{frame_class} line" x="{inset}" y="{inset}" width="{side}" height="{side}" rx="{side * 0.3:.1f}"/>
<rect class="shade" x="{inset + 2}" y="{size * 0.62:.1f}" width="{side - 4}" height="{size * 0.32:.1f}" rx="{side * 0.24:.1f}"/>
<rect class="shine" x="{size * 0.18:.1f}" y="{size * 0.14:.1f}" width="{size * 0.64:.1f}" height="{size * 0.16:.1f}" rx="{size * 0.08:.1f}"/>
"""


def round_button(size, frame_class):
    """The round glassy frame of a category button."""
    centre = size / 2
    radius = centre - 3
    return f"""
<circle class="{frame_class} line" cx="{centre}" cy="{centre}" r="{radius}"/>
<path class="shade" d="M{centre - radius + 2},{centre} A{radius - 2},{radius - 2} 0 0 0 {centre + radius - 2},{centre} A{radius - 2},{(radius - 2) * 0.8:.1f} 0 0 1 {centre - radius + 2},{centre} Z"/>
<ellipse class="shine" cx="{centre}" cy="{size * 0.3:.1f}" rx="{radius * 0.62:.1f}" ry="{radius * 0.28:.1f}"/>
"""


def panel(path, title, frame_class, radius, band, rows):
    """A rounded panel behind buttons or thumbnails; band is (class, x, y, width, height, radius)."""
    width, height = rows[path]["size"]
    band_class, x, y, band_width, band_height, band_radius = band
    write(path, title, f"""
<rect class="{frame_class} line" x="3" y="3" width="{width - 6}" height="{height - 6}" rx="{radius}"/>
<rect class="{band_class}" x="{x}" y="{y}" width="{band_width}" height="{band_height}" rx="{band_radius}"/>
""", rows)


def eye(cx, cy, scale=1.0, lashes_left=True):
    """One of her big eyes: dark, a blue iris below, a white glint, two lashes."""
    rx, ry = 7.6 * scale, 9.4 * scale
    side = -1 if lashes_left else 1
    lash = (f'M{cx + side * 5.4 * scale:.1f},{cy - 6.6 * scale:.1f} L{cx + side * 11 * scale:.1f},{cy - 10.8 * scale:.1f} '
            f'M{cx + side * 7.2 * scale:.1f},{cy - 2.4 * scale:.1f} L{cx + side * 13 * scale:.1f},{cy - 4.8 * scale:.1f}')
    return f"""
<ellipse class="eye" cx="{cx}" cy="{cy}" rx="{rx:.1f}" ry="{ry:.1f}"/>
<path class="thin stroke-only" d="{lash}"/>
<ellipse class="iris" cx="{cx}" cy="{cy + 3.3 * scale:.1f}" rx="{5.2 * scale:.1f}" ry="{4.3 * scale:.1f}"/>
<circle class="white" cx="{cx - 2.8 * scale:.1f}" cy="{cy - 3.8 * scale:.1f}" r="{3 * scale:.1f}"/>
"""


def bubbles(circles, fill_class="foam", between=""):
    """A cloud of round shapes with one outline around the whole: outlined circles below, the
    same circles without outline on top, and `between` the two (a fill that closes inner gaps)."""
    outlined = "\n".join(f'<circle class="{fill_class} line" cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in circles)
    filled = "\n".join(f'<circle class="{fill_class}" cx="{x}" cy="{y}" r="{r - 1.6:.1f}"/>' for x, y, r in circles)
    return "\n".join(part for part in (outlined, between, filled) if part)


# ---------------------------------------------------------------------------------------------
# Hair salon

HAIR_COLOURS = ["hair", "hair-blonde", "hair-black", "hair-red", "hair-pink"]
HAIR_NAMES = ["Brown", "Blonde", "Black", "Red", "Pink"]
STYLE_NAMES = ["bob", "curls", "long hair"]


def salon_tools():
    """Each tool in its own box, drawn at the size of its picture; buttons scale them."""
    shampoo = """
<rect class="rose line" x="24" y="4" width="12" height="14" rx="3"/>
<path class="rose line" d="M24,8 L10,8 L10,14 L24,14"/>
<rect class="white line" x="20" y="16" width="20" height="12" rx="3"/>
<path class="pink line" d="M14,30 Q14,24 22,24 L38,24 Q46,24 46,30 L50,98 Q50,106 42,106 L18,106 Q10,106 10,98 Z"/>
<path class="shade" d="M38,26 Q44,26 45,32 L48,98 Q48,104 42,104 L34,104 Q40,70 38,26 Z"/>
<rect class="white thin" x="15" y="48" width="30" height="34" rx="6"/>
<circle class="blue-light thin" cx="25" cy="62" r="6"/>
<circle class="blue-light thin" cx="35" cy="70" r="4.5"/>
<circle class="blue-light thin" cx="32" cy="57" r="3"/>
<path class="shine" d="M16,36 Q18,30 22,30 L20,90 Q16,90 16,84 Z"/>
"""
    shower = """
<path class="grey-dark stroke-only" style="stroke:#4b2e43;stroke-width:9;fill:none" d="M84,6 Q96,30 78,40"/>
<path class="stroke-only" style="stroke:#c4c8d4;stroke-width:5;fill:none" d="M84,6 Q96,30 78,40"/>
<path class="grey line" d="M58,40 L80,30 Q88,28 88,36 L86,42 Q84,46 78,48 L62,56 Z"/>
<path class="grey-light line" d="M14,68 Q14,54 32,48 L58,40 L66,58 L48,78 Q40,92 26,90 Q14,86 14,68 Z"/>
<ellipse class="blue line" cx="31" cy="84" rx="24" ry="11" transform="rotate(-18 31 84)"/>
<ellipse class="blue-light" cx="31" cy="84" rx="18" ry="6.5" transform="rotate(-18 31 84)"/>
<circle class="blue-dark" cx="20" cy="88" r="2"/><circle class="blue-dark" cx="28" cy="85" r="2"/>
<circle class="blue-dark" cx="36" cy="82" r="2"/><circle class="blue-dark" cx="44" cy="79" r="2"/>
<circle class="blue-dark" cx="26" cy="90" r="2"/><circle class="blue-dark" cx="36" cy="88" r="2"/>
<path class="water thin" d="M22,98 Q18,104 22,106 Q26,104 22,98 Z"/>
<path class="water thin" d="M40,96 Q36,102 40,104 Q44,102 40,96 Z"/>
<path class="shine" d="M22,62 Q28,52 44,48 L40,54 Q30,58 26,66 Z"/>
"""
    towel = """
<rect class="yellow line" x="8" y="14" width="104" height="56" rx="12"/>
<path class="orange" d="M10,30 L110,30 L110,36 L10,36 Z"/>
<path class="orange" d="M10,52 L110,52 L110,58 L10,58 Z"/>
<rect class="yellow line" x="8" y="6" width="104" height="20" rx="9"/>
<path class="shade" d="M10,60 L110,60 Q110,68 102,68 L18,68 Q10,68 10,60 Z"/>
<path class="shine" d="M18,10 L100,10 Q104,10 104,14 L16,14 Q16,10 18,10 Z"/>
<path class="thin stroke-only" d="M20,70 L20,76 M34,70 L34,76 M48,70 L48,76 M62,70 L62,76 M76,70 L76,76 M90,70 L90,76 M104,70 L104,76"/>
"""
    towel_hand = """
<path class="yellow line" d="M10,30 Q20,6 48,14 Q70,2 96,14 Q124,16 120,42 Q128,66 104,76 Q84,90 60,80 Q34,90 18,72 Q2,56 10,30 Z"/>
<path class="orange" d="M18,40 Q60,26 116,40 L116,46 Q60,32 16,47 Z"/>
<path class="orange" d="M16,58 Q62,46 114,60 L112,66 Q62,52 18,64 Z"/>
<path class="shade" d="M18,72 Q34,90 60,80 Q84,90 104,76 Q118,70 120,58 Q100,74 60,70 Q30,74 18,72 Z"/>
<path class="thin stroke-only" d="M40,22 Q52,30 66,20 M84,24 Q94,32 104,26"/>
<path class="shine" d="M24,24 Q34,14 48,20 Q34,22 26,30 Z"/>
"""
    steamer = """
<rect class="grey-dark line" x="49" y="70" width="12" height="26" rx="3"/>
<ellipse class="grey line" cx="55" cy="100" rx="30" ry="7"/>
<path class="purple line" d="M6,64 Q6,10 55,8 Q104,10 104,64 Q104,72 96,72 L14,72 Q6,72 6,64 Z"/>
<path class="shade" d="M104,60 Q104,72 96,72 L14,72 Q6,72 6,62 Q54,70 104,60 Z"/>
<ellipse class="lilac line" cx="55" cy="66" rx="40" ry="8"/>
<ellipse class="charcoal" cx="55" cy="66" rx="30" ry="4.5"/>
<path class="shine" d="M20,40 Q26,18 50,14 Q32,26 28,44 Z"/>
<circle class="white thin" cx="80" cy="38" r="7"/>
<path class="thin stroke-only" d="M80,33 L80,38 L84,40"/>
<path class="white thin" d="M30,56 Q26,50 30,46 Q36,44 36,50 Q42,48 42,54 Q40,58 34,58 Z"/>
"""
    comb = """
<path class="pink line" d="M6,10 Q6,4 12,4 L118,4 Q126,4 126,12 L126,18 L6,18 Z"/>
<path class="pink line" d="M10,18 L10,40 M18,18 L18,44 M26,18 L26,44 M34,18 L34,44 M42,18 L42,44 M50,18 L50,44 M58,18 L58,44 M66,18 L66,44 M74,18 L74,44 M82,18 L82,44 M90,18 L90,44 M98,18 L98,44 M106,18 L106,44 M114,18 L114,44 M122,18 L122,40" style="stroke-width:5"/>
<path class="stroke-only" style="stroke:#ff78b0;stroke-width:2.4;fill:none" d="M10,18 L10,39 M18,18 L18,43 M26,18 L26,43 M34,18 L34,43 M42,18 L42,43 M50,18 L50,43 M58,18 L58,43 M66,18 L66,43 M74,18 L74,43 M82,18 L82,43 M90,18 L90,43 M98,18 L98,43 M106,18 L106,43 M114,18 L114,43 M122,18 L122,39"/>
<path class="pink" d="M7,12 L125,12 L125,20 L7,20 Z"/>
<path class="shine" d="M12,7 L116,7 Q120,7 120,10 L12,10 Z"/>
"""
    return {"shampoo": (shampoo, 60, 110), "shower": (shower, 100, 110), "towel": (towel, 120, 80),
            "towel_hand": (towel_hand, 130, 90), "steamer": (steamer, 110, 110), "comb": (comb, 130, 50)}


def buns(left, right, y, radius, tie_radius, colour="hair"):
    """Her two buns with their pink ties, which every scene's hair has."""
    tie = radius * 0.7
    return f"""
<circle class="{colour} line" cx="{left}" cy="{y}" r="{radius}"/>
<circle class="{colour} line" cx="{right}" cy="{y}" r="{radius}"/>
<circle class="pink line" cx="{left + tie:.1f}" cy="{y - tie * 0.7:.1f}" r="{tie_radius}"/>
<circle class="pink line" cx="{right - tie:.1f}" cy="{y - tie * 0.7:.1f}" r="{tie_radius}"/>"""


def hair_cap(colour, light):
    """The heroine's own hair as she arrives: a round cap with a scalloped fringe and two buns."""
    return buns(22, 188, 66, 23, 7, colour) + f"""
<path class="{colour} line" d="M26,112 C14,-30 196,-30 184,112 L166,112 C164,90 158,78 148,70 Q136,92 120,72 Q106,96 90,72 Q74,94 62,70 C52,78 46,92 44,112 Z"/>
<path class="{light}" d="M64,22 Q104,6 146,22 Q104,16 64,22 Z"/>
<path class="shade" d="M166,112 C164,90 158,78 148,70 Q170,70 180,110 Z"/>
"""


def salon_wet_hair():
    """Her hair wet and flat, with her two buns where the combed hair has them: the combed picture
    fades in over this one from the start, so every part of it must lie over wet hair."""
    wet_buns = group(buns(22, 188, 66, 23, 7) + """
<circle class="shade" cx="22" cy="66" r="23"/><circle class="shade" cx="188" cy="66" r="23"/>""", 6.3, 3.6, 0.94)
    return wet_buns + """
<path class="hair line" d="M22,116 C10,-24 200,-24 188,116 Q180,108 176,116 Q170,104 166,116 C164,92 160,80 150,72 Q140,96 128,76 Q118,94 104,76 Q92,96 80,76 Q70,94 60,72 C50,80 46,92 44,116 Q40,104 34,116 Q28,106 22,116 Z"/>
<path class="shade" d="M22,116 C10,-24 200,-24 188,116 Q180,108 176,116 Q170,104 166,116 C164,92 160,80 150,72 Q140,96 128,76 Q118,94 104,76 Q92,96 80,76 Q70,94 60,72 C50,80 46,92 44,116 Q40,104 34,116 Q28,106 22,116 Z"/>
<path class="shade" d="M40,30 Q104,4 170,30 Q104,18 40,30 Z"/>
<path class="thin stroke-only" d="M60,30 Q56,50 60,70 M84,20 Q80,44 84,74 M126,20 Q130,44 126,74 M150,30 Q154,50 150,70 M30,70 Q28,90 32,110 M180,70 Q182,90 178,110"/>
<path class="shine" d="M56,26 Q80,12 110,12 Q80,18 60,34 Z"/>
<path class="water thin" d="M72,98 Q66,108 72,112 Q78,108 72,98 Z"/>
<path class="water thin" d="M140,96 Q134,106 140,110 Q146,106 140,96 Z"/>
<path class="water thin" d="M38,112 Q34,118 38,119 Q42,118 38,112 Z"/>
"""


def salon_foam():
    circles = [(30, 70, 22), (52, 50, 24), (80, 36, 26), (110, 28, 25), (140, 32, 25), (168, 42, 24),
               (194, 56, 22), (212, 74, 20), (50, 78, 18), (190, 80, 16), (120, 60, 24), (86, 64, 20), (156, 66, 20)]
    extra = """
<circle class="shine" cx="78" cy="30" r="7"/>
<circle class="shine" cx="138" cy="26" r="6"/>
<circle class="blue-light thin" cx="224" cy="28" r="9"/>
<circle class="shine" cx="221" cy="25" r="3"/>
<circle class="blue-light thin" cx="14" cy="34" r="7"/>
<circle class="blue-light thin" cx="206" cy="12" r="5"/>
<path class="thin stroke-only" d="M100,40 Q108,34 116,40 M150,50 Q156,46 162,50 M56,58 Q62,54 68,58"/>
"""
    return bubbles(circles) + extra


def water_drop(x, y, size):
    return (f'<path class="water thin" d="M{x},{y - size} Q{x - size * 0.75:.1f},{y + size * 0.1:.1f} '
            f'{x - size * 0.55:.1f},{y + size * 0.45:.1f} Q{x},{y + size * 0.95:.1f} {x + size * 0.55:.1f},{y + size * 0.45:.1f} '
            f'Q{x + size * 0.75:.1f},{y + size * 0.1:.1f} {x},{y - size} Z"/>\n'
            f'<ellipse class="shine" cx="{x - size * 0.22:.1f}" cy="{y + size * 0.15:.1f}" rx="{size * 0.13:.1f}" ry="{size * 0.22:.1f}"/>')


def salon_water_drops():
    spots = [(40, 40, 11), (70, 22, 10), (104, 14, 12), (140, 20, 10), (172, 36, 11), (200, 60, 10), (20, 72, 10),
             (58, 62, 9), (150, 58, 9), (110, 46, 9), (196, 100, 9), (24, 110, 9), (206, 134, 8), (14, 138, 8), (88, 30, 8)]
    return "\n".join(water_drop(x, y, s) for x, y, s in spots)


def germ(colour, kind):
    """A cheeky germ: spikes, a blob body, two eyes and a grin."""
    spikes = []
    count = 9 if kind % 2 == 0 else 7
    for index in range(count):
        angle = 2 * math.pi * index / count + kind * 0.3
        x1, y1 = 28 + 17 * math.cos(angle), 29 + 17 * math.sin(angle)
        x2, y2 = 28 + 25 * math.cos(angle), 29 + 25 * math.sin(angle)
        spikes.append(f'<line class="line" x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}"/>'
                      f'<circle class="thin" {fill(colour)} cx="{x2:.1f}" cy="{y2:.1f}" r="3.2"/>')
    body_shapes = [
        "M28,10 Q44,10 46,26 Q50,42 34,47 Q18,50 12,36 Q6,18 28,10 Z",
        "M10,30 Q8,12 28,10 Q48,8 47,30 Q48,48 28,48 Q10,48 10,30 Z",
        "M14,20 Q24,6 38,12 Q52,20 44,38 Q38,52 22,46 Q6,38 14,20 Z",
        "M12,28 Q12,10 30,11 Q46,12 46,28 Q50,44 30,47 Q8,48 12,28 Z"]
    body = body_shapes[kind]
    spots = darker(colour, 0.25)
    return fitted("\n".join(spikes) + f"""
<path class="line" {fill(colour)} d="{body}"/>
<path class="shade" d="M44,30 Q44,46 28,46 Q16,46 12,36 Q28,44 44,30 Z"/>
<circle {fill(spots)} cx="38" cy="38" r="3"/><circle {fill(spots)} cx="16" cy="22" r="2.4"/>
<ellipse class="eye-white thin" cx="22" cy="25" rx="6" ry="7"/>
<ellipse class="eye-white thin" cx="35" cy="25" rx="6" ry="7"/>
<circle class="eye" cx="23" cy="26.5" r="3"/><circle class="eye" cx="34" cy="26.5" r="3"/>
<circle class="white" cx="22" cy="25" r="1.1"/><circle class="white" cx="33" cy="25" r="1.1"/>
<path class="thin" style="fill:#7a2f4a" d="M20,35 Q28,44 37,35 Z"/>
<path class="white" d="M24,36 L26,39 L28,36 Z"/>
""", 56, 56, 0.88)


def hair_style(colour, light, style):
    """One of the fifteen styles (230 x 150) sitting over the face, whose top is at y 75."""
    if style == 0:  # a bob: a round helmet with a straight fringe and the ends turned in
        return f"""
<path class="{colour} line" d="M24,140 C4,-30 226,-30 206,140 Q196,150 182,142 C184,120 180,104 176,100 L54,100 C50,104 46,120 48,142 Q34,150 24,140 Z"/>
<path class="{colour} line" d="M52,102 Q50,74 66,70 L164,70 Q180,74 178,102 Q170,112 160,104 Q150,114 138,104 Q126,114 114,104 Q102,114 90,104 Q78,114 68,104 Q58,112 52,102 Z"/>
<path class="{light}" d="M62,26 Q114,4 170,26 Q114,16 62,26 Z"/>
<path class="shade" d="M182,142 C184,120 180,104 176,100 Q196,100 204,132 Q200,144 182,142 Z"/>
<path class="thin stroke-only" d="M90,40 Q86,60 90,70 M140,40 Q144,60 140,70"/>
<path class="pink line" d="M40,70 Q116,44 190,70 Q116,54 40,76 Z"/>
"""
    if style == 1:  # curls: a cloud of round curls and ringlets at the sides
        crown = [(40, 64, 24), (56, 38, 24), (84, 22, 25), (115, 16, 25), (146, 22, 25), (174, 38, 24), (190, 64, 24),
                 (30, 92, 19), (200, 92, 19), (28, 118, 16), (202, 118, 16), (32, 138, 11), (198, 138, 11),
                 (60, 74, 18), (86, 72, 18), (115, 70, 19), (144, 72, 18), (170, 74, 18), (115, 44, 24),
                 (62, 94, 13), (88, 99, 13), (115, 97, 14), (142, 99, 13), (168, 94, 13)]
        ringlets = "".join(f'<path class="thin stroke-only" d="M{x - r * 0.5:.1f},{y} q{r * 0.5:.1f},{-r * 0.6:.1f} {r * 0.9:.1f},0"/>'
                           for x, y, r in crown[:13])
        # One fill over the inner outlines closes the gaps between the curls; the curls go on top.
        ring = [(30, 92), (40, 64), (56, 38), (84, 22), (115, 16), (146, 22), (174, 38), (190, 64), (200, 92),
                (168, 94), (142, 99), (115, 97), (88, 99), (62, 94)]
        base = f'<polygon class="{colour}" points="{" ".join(f"{x},{y}" for x, y in ring)}"/>'
        return group(bubbles(crown, colour, base) + f"""
{ringlets}
<circle class="{light}" cx="96" cy="22" r="7"/><circle class="{light}" cx="146" cy="26" r="5"/>
<circle class="pink line" cx="176" cy="46" r="9"/><circle class="white" cx="176" cy="46" r="3"/>
""", 13.8, 14, 0.88)
    return f"""
<path class="{colour} line" d="M28,146 L34,120 C10,-30 220,-30 196,120 L202,146 Q190,136 186,148 Q178,138 172,148 C170,118 166,104 158,96 Q140,80 116,80 Q98,96 60,104 C58,120 58,134 58,148 Q52,138 44,148 Q38,138 28,146 Z"/>
<path class="{light}" d="M60,30 Q110,4 168,28 Q112,16 60,30 Z"/>
<path class="thin stroke-only" d="M40,100 Q38,124 44,146 M188,100 Q190,124 184,146 M116,80 Q120,40 112,12"/>
<path class="shade" d="M172,148 C170,118 166,104 158,96 Q190,96 196,120 L202,146 Q190,136 186,148 Q178,138 172,148 Z"/>
<path class="{colour} line" d="M118,78 Q98,96 56,106 Q70,80 68,56 Q98,56 118,78 Z" />
<circle class="yellow line" cx="170" cy="50" r="8"/><path class="orange" d="M166,50 L174,50 M170,46 L170,54" style="stroke:#ff9838;stroke-width:2"/>
"""


def hair_lock(colour, light):
    """A curl of hair, the picture of a colour on its button."""
    return f"""
<path class="{colour} line" d="M26,62 Q12,40 26,24 Q42,8 58,22 Q68,34 58,48 Q50,58 42,50 Q36,42 44,36 Q50,40 48,44 Q52,36 46,30 Q34,26 30,38 Q26,50 38,58 Q48,66 60,62 Q52,72 40,70 Q30,68 26,62 Z"/>
<path class="{light}" d="M28,30 Q36,18 50,20 Q38,24 32,34 Z"/>
"""


def draw_salon():
    rows = manifest_rows("hairSalon.json")
    tools = salon_tools()
    write("salon_body.png", "Her shoulders under a pink salon cape", """
<rect class="skin line" x="70" y="0" width="30" height="44"/>
<path class="shade" d="M70,30 L100,30 L100,40 L70,40 Z"/>
<path class="pink line" d="M20,90 Q26,46 62,40 L108,40 Q144,46 150,90 L164,214 Q164,226 150,226 L20,226 Q6,226 6,214 Z"/>
<path class="shade" d="M150,90 L164,214 Q164,226 150,226 L118,226 Q150,160 140,70 Q148,78 150,90 Z"/>
<path class="white line" d="M56,42 Q85,66 114,42 Q100,36 85,48 Q70,36 56,42 Z"/>
<circle class="white" cx="50" cy="120" r="7"/><circle class="white" cx="110" cy="104" r="7"/>
<circle class="white" cx="82" cy="160" r="7"/><circle class="white" cx="130" cy="170" r="7"/>
<circle class="white" cx="36" cy="184" r="7"/><circle class="white" cx="96" cy="206" r="7"/>
<circle class="white" cx="70" cy="90" r="5"/><circle class="white" cx="140" cy="130" r="5"/>
<ellipse class="skin line" cx="50" cy="214" rx="16" ry="10"/>
<ellipse class="skin line" cx="120" cy="214" rx="16" ry="10"/>
""", rows)
    write("salon_face.png", "Her face: big eyes, rosy cheeks, a little smile", f"""
<ellipse class="skin line" cx="75" cy="80" rx="71" ry="76"/>
<path class="shade" d="M104,150 A71,76 0 0 0 145,86 A74,80 0 0 1 104,150 Z"/>
{eye(50, 92, 1.05, True)}
{eye(100, 92, 1.05, False)}
<ellipse class="cheek" cx="34" cy="114" rx="11" ry="6.5"/>
<ellipse class="cheek" cx="116" cy="114" rx="11" ry="6.5"/>
<path class="skin-shade" d="M72,106 Q75,111 78,106 Z"/>
<path class="lip thin" d="M64,122 Q75,132 86,122 Q75,125 64,122 Z"/>
""", rows)
    write("salon_smile.png", "A big happy smile", fitted("""
<ellipse class="skin" cx="25" cy="9" rx="24" ry="9"/>
<path class="thin" style="fill:#8c2c4e" d="M6,4 Q25,8 44,4 Q42,19 25,19 Q8,19 6,4 Z"/>
<path class="white" d="M9,5.5 Q25,9 41,5.5 L40.5,8 Q25,11 9.5,8 Z"/>
<path class="lip" d="M15,16 Q25,11 35,16 Q25,20 15,16 Z"/>
""", 50, 20, 0.86), rows)
    write("salon_hair_wet.png", "Her hair wet and flat, dripping", salon_wet_hair(), rows)
    write("salon_hair_combed.png", "Her hair combed and shining, in two buns", fitted(hair_cap("hair", "hair-light") + """
<path class="shine" d="M70,34 Q100,20 132,24 Q100,28 76,40 Z"/>
""", 210, 120, 0.94), rows)
    write("salon_foam.png", "Shampoo foam: a heap of white bubbles", salon_foam(), rows)
    write("salon_water_drops.png", "Water drops all over her hair", salon_water_drops(), rows)
    write("salon_hair_clip.png", "A little pink flower clip", fitted("""
<circle class="pink line" cx="13" cy="6.5" r="5"/><circle class="pink line" cx="19.5" cy="11.5" r="5"/>
<circle class="pink line" cx="17" cy="19" r="5"/><circle class="pink line" cx="9" cy="19" r="5"/>
<circle class="pink line" cx="6.5" cy="11.5" r="5"/>
<circle class="yellow thin" cx="13" cy="13.5" r="4.5"/>
""", 26, 26, 0.88), rows)
    folds = "".join(f'<path class="shade" d="M{x},34 Q{x + 6},200 {x - 4},412 L{x + 8},412 Q{x + 14},200 {x + 8},34 Z"/>'
                    for x in (24, 54, 84, 114))
    write("salon_curtain.png", "A velvet curtain tied with a golden cord", f"""
<path class="rose line" d="M6,20 L134,20 L134,400 Q104,416 70,404 Q36,416 6,400 Z"/>
{folds}
<path class="shine" d="M14,40 Q18,200 14,380 L18,380 Q22,200 20,40 Z"/>
<path class="pink line" d="M2,4 L138,4 L138,30 Q120,46 104,30 Q88,46 70,30 Q52,46 36,30 Q20,46 2,30 Z"/>
<path class="gold line" d="M4,250 Q70,272 136,250 L136,262 Q70,284 4,262 Z"/>
<circle class="gold line" cx="70" cy="270" r="10"/>
<path class="gold line" d="M62,278 L58,306 L82,306 L78,278 Z"/>
""", rows)
    # The mirror hangs beside her, turned away: it shows the room's light, never her hair, so it
    # cannot disagree with the style she is given.
    stripes = "".join(f'<path class="lilac" style="fill-opacity:0.55" d="M{x},20 L{x + 22},20 L{x + 22},270 L{x},270 Z" clip-path="url(#glass)"/>'
                      for x in (34, 94, 154))
    write("salon_mirror.png", "A tall mirror in a golden frame, shining", f"""
<defs><clipPath id="glass"><rect x="20" y="20" width="170" height="250" rx="84"/></clipPath></defs>
<rect class="gold line" x="6" y="6" width="198" height="278" rx="96"/>
<rect class="shade" x="8" y="150" width="194" height="132" rx="90"/>
<rect class="blue-light line" x="20" y="20" width="170" height="250" rx="84"/>
{stripes}
<path class="white" style="fill-opacity:0.45" d="M20,200 Q105,170 190,200 L190,270 L20,270 Z" clip-path="url(#glass)"/>
<path class="shine" d="M40,120 L104,40 L124,52 L52,146 Z"/>
<path class="shine" d="M56,172 L140,70 L148,78 L62,182 Z"/>
<path class="shine" d="M118,226 L166,166 L170,172 L124,232 Z"/>
<path class="white" d="M150,96 L153,106 L163,109 L153,112 L150,122 L147,112 L137,109 L147,106 Z"/>
<path class="white" d="M62,216 L64,222 L70,224 L64,226 L62,232 L60,226 L54,224 L60,222 Z"/>
<rect class="line stroke-only" x="20" y="20" width="170" height="250" rx="84"/>
<circle class="pink line" cx="105" cy="11" r="8"/>
<circle class="yellow thin" cx="105" cy="11" r="3.5"/>
""", rows)
    write("salon_style_cell.png", "A light cell behind a hair style to choose", """
<rect class="pink line" x="3" y="3" width="134" height="98" rx="22"/>
<rect class="cream" x="9" y="9" width="122" height="86" rx="17"/>
<rect class="shine" x="18" y="12" width="104" height="10" rx="5"/>
""", rows)
    write("salon_chair.png", "A purple salon chair", """
<ellipse class="grey line" cx="150" cy="140" rx="56" ry="8"/>
<rect class="grey-dark line" x="140" y="108" width="20" height="32"/>
<rect class="grey line" x="108" y="100" width="84" height="14" rx="6"/>
<rect class="purple line" x="44" y="4" width="212" height="104" rx="40"/>
<path class="shade" d="M44,70 Q150,96 256,70 L256,72 Q256,108 216,108 L84,108 Q44,108 44,72 Z"/>
<path class="shine" d="M70,14 L230,14 Q240,14 240,20 L60,20 Q60,14 70,14 Z"/>
<rect class="purple line" x="4" y="56" width="66" height="30" rx="15"/>
<rect class="purple line" x="230" y="56" width="66" height="30" rx="15"/>
<rect class="grey-dark line" x="26" y="86" width="14" height="20"/>
<rect class="grey-dark line" x="260" y="86" width="14" height="20"/>
<path class="shine" d="M14,62 L58,62 Q62,62 62,66 L12,66 Q12,62 14,62 Z"/>
<path class="shine" d="M240,62 L284,62 Q288,62 288,66 L238,66 Q238,62 240,62 Z"/>
""", rows)
    write("salon_lens.png", "A magnifying glass close over her hair", """
<path class="wood-dark line" d="M246,230 L312,296 Q322,310 308,318 Q296,324 286,312 L222,250 Z"/>
<path class="shine" d="M254,248 L304,298 L300,302 L250,252 Z"/>
<circle class="grey-dark line" cx="150" cy="150" r="144"/>
<circle class="green-light line" cx="150" cy="150" r="126"/>
<path class="hair" style="fill-opacity:0.35" d="M40,110 Q150,40 262,110 L268,150 Q150,80 34,150 Z"/>
<path class="hair" style="fill-opacity:0.35" d="M30,190 Q150,120 272,190 L262,220 Q150,150 40,226 Z"/>
<path class="stroke-only" style="stroke:#8a4a2b;stroke-opacity:0.5;stroke-width:6;fill:none" d="M50,80 Q150,30 250,80 M34,250 Q150,180 266,250"/>
<path class="shine" d="M70,70 Q110,36 160,34 Q110,50 80,84 Z"/>
""", rows)
    for name in ("shampoo", "shower", "towel", "towel_hand", "steamer", "comb"):
        content, _, _ = tools[name]
        titles = {"shampoo": "A pink shampoo bottle with bubbles", "shower": "A shower head spraying water",
                  "towel": "A folded striped towel", "towel_hand": "A soft towel rubbing",
                  "steamer": "A purple hair steamer hood", "comb": "A pink comb"}
        write(f"salon_{name}.png", titles[name], content, rows)
    germ_colours = [[108, 194, 106], [255, 210, 63], [64, 191, 174], [154, 106, 216]]
    for index, colour in enumerate(germ_colours):
        write(f"salon_germ_{index + 1}.png", "A cheeky germ", germ(colour, index), rows)
    buttons = ["shampoo", "towel", "shower", "steamer", "comb"]
    for index, name in enumerate(buttons):
        content, width, height = tools[name]
        scale = min(54 / width, 54 / height)
        icon = group(content, 40 - width * scale / 2, 42 - height * scale / 2, round(scale, 3))
        write(f"salon_tool_btn_{index + 1}.png", f"Button: the {name}", glass_button(80, "lilac") + icon, rows)
    for index, (colour, name) in enumerate(zip(HAIR_COLOURS, HAIR_NAMES)):
        lock = group(hair_lock(colour, colour + "-light" if colour != "hair" else "hair-light"), 4, 6, 0.9)
        write(f"salon_style_btn_{index + 1}.png", f"Button: {name.lower()} hair", round_button(80, "white") + lock, rows)
        light = colour + "-light" if colour != "hair" else "hair-light"
        for style in range(3):
            write(f"hairs/d_{index}_{style}.png", f"{name} {STYLE_NAMES[style]}", hair_style(colour, light, style), rows)


# ---------------------------------------------------------------------------------------------
# Make-up: a big face whose parts are separate pictures (each placed by the layout), the tools
# held by their tip at the bottom, and five item families of twelve colours.

def lips(colour_attribute, width, height, outline="thin"):
    """Her open smile filling a box, as every face of hers smiles, in the lips' colour."""
    w, h = width, height
    return f"""
<path class="{outline}" {colour_attribute} d="M{w * 0.1:.1f},{h * 0.18:.1f} Q{w * 0.5:.1f},{h * 0.32:.1f} {w * 0.9:.1f},{h * 0.18:.1f} Q{w * 0.82:.1f},{h * 0.9:.1f} {w * 0.5:.1f},{h * 0.9:.1f} Q{w * 0.18:.1f},{h * 0.9:.1f} {w * 0.1:.1f},{h * 0.18:.1f} Z"/>
<ellipse class="shine" cx="{w * 0.4:.1f}" cy="{h * 0.62:.1f}" rx="{w * 0.1:.1f}" ry="{h * 0.08:.1f}"/>
"""


def lipstick_tube(colour, tip_down):
    """A lipstick 46 x 130: a golden case and the coloured stick, its tip up or down."""
    body = f"""
<rect class="gold line" x="7" y="60" width="32" height="66" rx="5"/>
<rect class="shade" x="26" y="62" width="11" height="62" rx="4"/>
<rect class="gold line" x="5" y="56" width="36" height="12" rx="3"/>
<rect class="line" {fill(darker(colour, 0.15))} x="10" y="30" width="26" height="28" rx="2"/>
<path class="line" {fill(colour)} d="M12,32 L12,14 Q12,6 34,2 L34,32 Z"/>
<path class="shine" d="M15,30 L15,14 Q16,10 20,9 L20,30 Z"/>
<rect class="shine" x="11" y="70" width="5" height="50" rx="2"/>
"""
    return f'<g transform="translate(0 130) scale(1 -1)">\n{body}\n</g>' if tip_down else body


def applicator(colour):
    """An eye-shadow applicator 50 x 120 with its coloured sponge at the bottom."""
    return f"""
<rect class="purple line" x="19" y="4" width="12" height="76" rx="6"/>
<rect class="shine" x="21" y="8" width="4" height="64" rx="2"/>
<rect class="grey line" x="17" y="76" width="16" height="12" rx="3"/>
<path class="line" {fill(colour)} d="M13,88 L37,88 Q42,102 25,116 Q8,102 13,88 Z"/>
<path class="shine" d="M17,92 L23,92 Q22,102 18,104 Z"/>
"""


def compact(colour, powder_pattern):
    """An open round compact holding a pan of colour (blush and eye shade thumbnails)."""
    return f"""
<ellipse class="pink-light line" cx="65" cy="34" rx="44" ry="26"/>
<ellipse class="white" cx="65" cy="34" rx="34" ry="18" style="fill-opacity:0.6"/>
<ellipse class="pink line" cx="65" cy="62" rx="50" ry="30"/>
<ellipse class="line" {fill(colour)} cx="65" cy="60" rx="38" ry="21"/>
{powder_pattern}
<ellipse class="shine" cx="52" cy="53" rx="14" ry="5"/>
"""


def earring(colour, shape, width=26, height=42):
    """One earring hanging from its hook; the shape changes with the item, the colour with it."""
    cx = width / 2
    hook = f'<path class="thin stroke-only" d="M{cx},{1.5} Q{cx + 5},{3} {cx},{8}"/><circle class="gold thin" cx="{cx}" cy="10" r="3"/>'
    c = fill(colour)
    if shape == 0:  # a drop
        jewel = f'<path class="thin" {c} d="M{cx},13 Q{cx + 10},28 {cx + 9},32 Q{cx + 6},40 {cx},40 Q{cx - 6},40 {cx - 9},32 Q{cx - 10},28 {cx},13 Z"/>'
    elif shape == 1:  # a hoop
        jewel = f'<circle class="stroke-only" style="stroke:#4b2e43;stroke-width:6;fill:none" cx="{cx}" cy="27" r="8.5"/><circle style="stroke:{hex_colour(colour)};stroke-width:3.5;fill:none" cx="{cx}" cy="27" r="8.5"/>'
    elif shape == 2:  # a star
        points = " ".join(f"{cx + (11 if k % 2 == 0 else 4.6) * math.sin(math.pi * k / 5):.1f},{28 - (11 if k % 2 == 0 else 4.6) * math.cos(math.pi * k / 5):.1f}" for k in range(10))
        jewel = f'<polygon class="thin" {c} points="{points}"/>'
    else:  # a heart
        jewel = f'<path class="thin" {c} d="M{cx},38 Q{cx - 12},28 {cx - 10},20 Q{cx - 7},14 {cx},20 Q{cx + 7},14 {cx + 10},20 Q{cx + 12},28 {cx},38 Z"/>'
    return hook + "\n" + jewel + f'\n<circle class="shine" cx="{cx - 3}" cy="24" r="2.2"/>'


def iris(cx, cy, radius, colour):
    return f"""
<circle class="thin" {fill(colour)} cx="{cx}" cy="{cy}" r="{radius}"/>
<circle {fill(lighter(colour, 0.35))} cx="{cx}" cy="{cy + radius * 0.35:.1f}" r="{radius * 0.55:.1f}"/>
<circle class="eye" cx="{cx}" cy="{cy}" r="{radius * 0.45:.1f}"/>
<circle class="white" cx="{cx - radius * 0.35:.1f}" cy="{cy - radius * 0.35:.1f}" r="{radius * 0.28:.1f}"/>
"""


def closed_eyes(lid_class, lid_style=""):
    """Both eyes shut (130 x 40): lids over her round eyes and a lashed line."""
    shapes = []
    for cx in (32.5, 97.5):
        shapes.append(f'<ellipse class="{lid_class}" {lid_style} cx="{cx}" cy="20" rx="18" ry="19"/>')
        shapes.append(f'<path class="line stroke-only" d="M{cx - 15},{21} Q{cx},{31} {cx + 15},{21}"/>')
        side = -1 if cx < 60 else 1
        shapes.append(f'<path class="thin stroke-only" d="M{cx + side * 13},{25} L{cx + side * 19},{29} M{cx + side * 7},{28} L{cx + side * 9},{33}"/>')
    return "\n".join(shapes)


def eye_shade(colour):
    """Coloured lids above both eyes (130 x 30); the eyes' tops lie at y 17."""
    shapes = []
    for cx in (32.5, 97.5):
        shapes.append(f'<path style="fill:{hex_colour(colour)};fill-opacity:0.8" d="M{cx - 29},{24} Q{cx},{-6} {cx + 29},{24} Q{cx},{8} {cx - 29},{24} Z"/>')
        shapes.append(f'<path class="shine" style="fill-opacity:0.35" d="M{cx - 12},{9} Q{cx},{4} {cx + 10},{8} Q{cx},{8} {cx - 12},{11} Z"/>')
    return "\n".join(shapes)


def draw_make_up():
    rows = manifest_rows("makeUp.json")
    stripes = "\n".join(f'<rect class="white" style="fill-opacity:0.45" x="{x}" y="0" width="36" height="520"/>' for x in range(20, 960, 96))
    bulbs = "\n".join(f'<circle class="yellow line" cx="{x}" cy="{y}" r="10"/><circle class="shine" cx="{x - 3}" cy="{y - 3}" r="3"/>'
                      for x, y in [(640, 130), (690, 130), (740, 130), (790, 130), (840, 130), (890, 130), (640, 300), (890, 300)])
    write("makeUp/background.png", "A pink dressing room with a lit mirror and a make-up table", f"""
<rect class="pink-light" width="960" height="640"/>
{stripes}
<rect class="white line" x="620" y="110" width="290" height="210" rx="20"/>
<rect class="sky line" x="650" y="150" width="230" height="140" rx="12"/>
<path class="shine" d="M680,270 L760,160 L790,160 L700,280 Z"/>
{bulbs}
<rect class="wood line" x="-5" y="500" width="970" height="150"/>
<rect class="wood-dark line" x="-5" y="500" width="970" height="22"/>
<rect class="purple line" x="700" y="430" width="26" height="72" rx="7"/><rect class="gold line" x="703" y="414" width="20" height="18" rx="3"/>
<rect class="teal line" x="744" y="450" width="34" height="52" rx="9"/><rect class="white line" x="752" y="436" width="18" height="16" rx="3"/>
<ellipse class="pink line" cx="818" cy="492" rx="26" ry="11"/><ellipse class="rose" cx="818" cy="489" rx="17" ry="5"/>
<rect class="gold line" x="858" y="440" width="14" height="62" rx="4"/><path class="red line" d="M859,440 L859,424 Q860,418 871,416 L871,440 Z"/>
""", rows)
    write("makeUp/body.png", "Her shoulders in a pink T-shirt with a star", """
<path class="pink line" d="M14,50 Q24,10 72,4 Q105,24 138,4 Q186,10 196,50 L204,140 L6,140 Z"/>
<path class="white line" d="M72,4 Q105,30 138,4 Q105,16 72,4 Z"/>
<path class="shade" d="M190,60 L204,140 L160,140 Q184,100 176,40 Q188,48 190,60 Z"/>
<polygon class="yellow thin" points="105,66 112,82 129,83 116,94 120,111 105,102 90,111 94,94 81,83 98,82"/>
""", rows)
    write("makeUp/hair_back.png", "Her hair behind her head, with two buns", buns(44, 256, 86, 42, 10) + """
<path class="hair line" d="M150,12 C250,12 292,100 286,200 Q282,262 246,300 Q224,292 214,300 L204,240 L96,240 L86,300 Q76,292 54,300 Q18,262 14,200 C8,100 50,12 150,12 Z"/>
<path class="hair-light" d="M80,50 Q150,20 220,50 Q150,34 80,50 Z"/>
<path class="shade" d="M214,300 L204,240 L252,230 Q266,270 246,300 Q224,292 214,300 Z"/>
""", rows)
    write("makeUp/hair_fringe.png", "Her fringe", """
<path class="hair line" d="M14,56 C10,2 240,2 236,56 C220,40 210,36 196,36 Q184,60 162,42 Q146,64 124,42 Q104,64 86,42 Q66,62 52,36 C36,38 24,44 14,56 Z"/>
<path class="stroke-only" style="stroke:#4b2e43;stroke-width:11;fill:none;stroke-linecap:round" d="M22,44 C20,10 230,10 228,44"/>
<path class="stroke-only" style="stroke:#ff78b0;stroke-width:6;fill:none;stroke-linecap:round" d="M22,44 C20,10 230,10 228,44"/>
""", rows)
    # Her round face of every scene, larger; the neck reaches down under the T-shirt.
    write("makeUp/face.png", "Her round face and her neck", """
<rect class="skin" x="93" y="200" width="44" height="86"/>
<path class="line stroke-only" d="M93,200 L93,286 M137,200 L137,286"/>
<circle class="skin line" cx="115" cy="135" r="108"/>
<path class="shade" d="M136.6,239.7 A108,108 0 0 0 219.7,156.6 A118.8,118.8 0 0 1 136.6,239.7 Z"/>
<ellipse class="cheek" cx="52" cy="170" rx="17" ry="10.5"/>
<ellipse class="cheek" cx="178" cy="170" rx="17" ry="10.5"/>
""", rows)
    write("makeUp/ears.png", "Her ears", """
<ellipse class="skin line" cx="33" cy="30" rx="20" ry="26"/>
<path class="skin-shade" d="M29,16 Q40,20 38,34 Q35,44 29,40 Q35,30 29,16 Z"/>
<ellipse class="skin line" cx="257" cy="30" rx="20" ry="26"/>
<path class="skin-shade" d="M261,16 Q250,20 252,34 Q255,44 261,40 Q255,30 261,16 Z"/>
""", rows)
    write("makeUp/eyes_white.png", "Her big round eyes with lashes", "\n".join(
        f'<ellipse class="eye" cx="{cx}" cy="20" rx="16" ry="18"/>'
        f'<path class="thin stroke-only" d="M{cx + side * 12},{8} L{cx + side * 20},{3} M{cx + side * 15},{14} L{cx + side * 23},{11}"/>'
        for cx, side in ((32.5, -1), (97.5, 1))), rows)
    write("makeUp/lens_default.png", "Her own blue eyes", iris(17.5, 15, 13, [79, 155, 217]) + iris(82.5, 15, 13, [79, 155, 217]), rows)
    write("makeUp/eyes_closed.png", "Her eyes closed", closed_eyes("skin"), rows)
    write("makeUp/nose.png", "Her little nose", '<path d="M8,18 Q11,21 14,18" style="stroke:#e8a080;stroke-width:2.5;fill:none;stroke-linecap:round"/>', rows)
    write("makeUp/lips_natural.png", "Her lips, soft pink", lips(fill([236, 150, 150]), 70, 26), rows)
    write("makeUp/blush_brush.png", "A blush brush", """
<rect class="wood-dark line" x="24" y="4" width="12" height="70" rx="6"/>
<rect class="shine" x="26" y="8" width="4" height="58" rx="2"/>
<path class="gold line" d="M22,72 L38,72 L42,92 L18,92 Z"/>
<path class="cream line" d="M18,92 L42,92 Q58,112 46,130 Q30,142 14,130 Q2,112 18,92 Z"/>
<path class="pink" style="fill-opacity:0.6" d="M14,124 Q30,138 46,124 Q50,130 46,132 Q30,142 14,132 Z"/>
<path class="thin stroke-only" d="M26,96 L24,128 M34,96 L36,128"/>
""", rows)
    panel("makeUp/button_panel.png", "The panel of make-up kinds", "white", 40, ("pink-light", 10, 58, 520, 32, 20), rows)
    panel("makeUp/grid_panel.png", "The tray of colours", "white", 30, ("pink-light", 10, 80, 570, 40, 20), rows)
    arrow = lambda flip: f"""
<rect class="pink line" x="3" y="3" width="42" height="84" rx="18"/>
<rect class="shine" x="9" y="10" width="9" height="60" rx="4.5"/>
<path class="white line" d="{'M15,26 L35,45 L15,64 Z' if flip else 'M33,26 L13,45 L33,64 Z'}"/>
"""
    write("makeUp/arrow_next.png", "More colours: an arrow to the right", arrow(True), rows)
    write("makeUp/arrow_previous.png", "Back: an arrow to the left", arrow(False), rows)
    red, pink = [232, 60, 100], [255, 140, 170]
    icons = [
        group(lipstick_tube(red, False), 28, 10, 0.48, 25, (23, 65)),
        group(compact([255, 140, 160], ""), 14, 20, 0.43) + group('<ellipse class="cheek" cx="30" cy="30" rx="16" ry="9"/>', 16, 2, 1),
        '<path class="white line" d="M16,46 Q42,16 68,46 Q42,70 16,46 Z"/>' + iris(42, 46, 11, [79, 155, 217])
        + '<path style="fill:#9a6ad8" class="thin" d="M14,44 Q42,8 70,44 Q42,26 14,44 Z"/>',
        '<circle class="white line" cx="42" cy="44" r="22"/>' + iris(42, 44, 15, [64, 191, 174]),
        group(earring(pink, 3), 14, 18, 1.1) + group(earring([255, 210, 63], 0), 40, 18, 1.1),
    ]
    titles = ["lipstick", "blush", "eye shade", "coloured lenses", "earrings"]
    for index, icon in enumerate(icons):
        write(f"makeUp/btn_{index}.png", f"Button: {titles[index]}", round_button(84, "pink-light") + icon, rows)
    for n in range(12):
        colour = rows[f"makeUp/item_0/{n}.png"]["colour"]
        write(f"makeUp/item_0/{n}.png", "Coloured lips", lips(fill(colour), 74, 28), rows)
        write(f"makeUp/item_0/small/{n}.png", "A lipstick", group(lipstick_tube(colour, False), 40, 4, 0.7, 20, (23, 65))
              + group(lips(fill(colour), 74, 28), 56, 56, 0.8), rows)
        write(f"makeUp/item_0/small_0/{n}.png", "A lipstick held tip down", lipstick_tube(colour, True), rows)
        colour = rows[f"makeUp/item_1/{n}.png"]["colour"]
        write(f"makeUp/item_1/{n}.png", "Blush on both cheeks", "\n".join(
            f'<ellipse style="fill:{hex_colour(colour)};fill-opacity:0.75" cx="{cx}" cy="18" rx="34" ry="15"/>'
            f'<ellipse class="shine" style="fill-opacity:0.3" cx="{cx - 8}" cy="13" rx="10" ry="4"/>' for cx in (40, 160)), rows)
        dots = "".join(f'<circle class="shine" style="fill-opacity:0.3" cx="{x}" cy="{y}" r="2"/>' for x, y in ((50, 64), (74, 56), (84, 68), (62, 70)))
        write(f"makeUp/item_1/small/{n}.png", "A blush compact", compact(colour, dots), rows)
        colour = rows[f"makeUp/item_2/{n}.png"]["colour"]
        write(f"makeUp/item_2/{n}.png", "Eye shade on both lids", eye_shade(colour), rows)
        write(f"makeUp/item_2/eyeClose/{n}.png", "Closed eyes with shaded lids", closed_eyes("", fill(mix(colour, [255, 220, 196], 0.3))), rows)
        sparkle = "".join(f'<circle class="white" style="fill-opacity:0.7" cx="{x}" cy="{y}" r="1.6"/>' for x, y in ((48, 56), (60, 66), (80, 54), (86, 66), (70, 58)))
        write(f"makeUp/item_2/small/{n}.png", "An eye-shadow compact", compact(colour, sparkle), rows)
        write(f"makeUp/item_2/small_0/{n}.png", "An eye-shadow applicator", applicator(colour), rows)
        colour = rows[f"makeUp/item_3/{n}.png"]["colour"]
        write(f"makeUp/item_3/{n}.png", "Coloured lenses", iris(17.5, 15, 13, colour) + iris(82.5, 15, 13, colour), rows)
        write(f"makeUp/item_3/small/{n}.png", "An eye with a coloured lens",
              '<path class="white line" d="M14,50 Q65,0 116,50 Q65,96 14,50 Z"/>' + iris(65, 50, 24, colour)
              + '<path class="thin stroke-only" d="M22,38 L14,28 M36,28 L32,16 M52,22 L50,10 M78,22 L80,10 M94,28 L98,16 M108,38 L116,28"/>', rows)
        colour = rows[f"makeUp/item_4/{n}.png"]["colour"]
        write(f"makeUp/item_4/{n}.png", "An earring", earring(colour, n % 4), rows)
        write(f"makeUp/item_4/small/{n}.png", "A pair of earrings",
              group(earring(colour, n % 4), 24, 8, 2.0) + group(earring(colour, n % 4), 62, 8, 2.0), rows)


# ---------------------------------------------------------------------------------------------
# Dress-up: the heroine standing in pieces (head, hair, arms, legs, shoes, upper and lower dress);
# the outfits come in colour and pattern families.

def pattern(kind, colour, clip_id, box):
    """A pattern over a garment, clipped to it: 0 plain, 1 stripes, 2 dots, 3 stars."""
    x, y, w, h = box
    ink = lighter(colour, 0.55)
    if kind == 1:
        marks = "".join(f'<rect {fill(ink)} x="{x}" y="{y + k}" width="{w}" height="{max(4, h // 14)}"/>' for k in range(6, h, max(12, h // 6)))
    elif kind == 2:
        marks = "".join(f'<circle {fill(ink)} cx="{x + i + (j % 2) * 8}" cy="{y + j * 14 + 8}" r="3.6"/>'
                        for j in range(h // 14 + 1) for i in range(6, w, 16))
    elif kind == 3:
        marks = "".join(f'<path {fill(ink)} d="M{x + i},{y + j - 5} L{x + i + 1.6},{y + j - 1.5} L{x + i + 5},{y + j} L{x + i + 1.6},{y + j + 1.5} L{x + i},{y + j + 5} L{x + i - 1.6},{y + j + 1.5} L{x + i - 5},{y + j} L{x + i - 1.6},{y + j - 1.5} Z"/>'
                        for j in range(12, h, 24) for i in range(12 + (j // 24 % 2) * 12, w, 24))
    else:
        return ""
    return f'<g clip-path="url(#{clip_id})">{marks}</g>'


def clipped(shape_d, colour, kind, box, extra=""):
    """A garment outline filled with its colour and its pattern, the outline drawn on top."""
    return f"""
<defs><clipPath id="garment"><path d="{shape_d}"/></clipPath></defs>
<path {fill(colour)} d="{shape_d}"/>
{pattern(kind, colour, "garment", box)}
<path class="shade" d="{shape_d}" clip-path="url(#shadeSide)"/>
<defs><clipPath id="shadeSide"><rect x="{box[0] + box[2] * 0.72:.1f}" y="{box[1]}" width="{box[2]}" height="{box[3]}"/></clipPath></defs>
{extra}
<path class="line stroke-only" d="{shape_d}"/>
"""


TOP = "M28,8 Q50,0 56,6 Q70,18 84,6 Q90,0 112,8 L138,30 L128,50 L124,48 L126,146 L14,146 L16,48 L12,50 L2,30 Z"
TANK = "M34,8 L50,6 Q70,30 90,6 L106,8 Q108,34 124,46 L126,146 L14,146 L16,46 Q32,34 34,8 Z"
DRESS_TOP = "M30,8 Q50,2 56,8 Q70,20 84,8 Q90,2 110,8 L124,40 Q120,60 122,80 L130,146 L10,146 L18,80 Q20,60 16,40 Z"
SKIRTS = [
    "M26,4 L124,4 L146,92 Q75,104 4,92 Z",
    "M28,4 L122,4 L128,34 Q143,48 138,66 Q145,80 134,94 Q75,100 16,94 Q5,80 12,66 Q7,48 22,34 Z",
    "M28,4 L122,4 L140,90 L118,96 L100,90 L75,96 L50,90 L32,96 L10,90 Z",
]
SHORTS = "M24,4 L126,4 L136,92 L84,96 L76,44 L74,44 L66,96 L14,92 Z"


def upper_dress(colour, kind):
    neck = f'<path class="thin" {fill(lighter(colour, 0.6))} d="M56,6 Q70,18 84,6 Q70,26 56,6 Z"/>'
    shape = [TOP, TANK, DRESS_TOP][kind % 3]
    return clipped(shape, colour, kind % 4, (0, 0, 140, 150), neck if kind % 3 != 1 else "")


def lower_dress(colour, kind):
    return clipped(SKIRTS[kind % 3], colour, (kind + 1) % 4, (0, 0, 150, 100),
                   f'<rect class="thin" {fill(darker(colour, 0.15))} x="26" y="4" width="98" height="14" rx="3"/>')


def leg_piece(colour, width, height, kind):
    d = f"M{width * 0.14:.1f},6 Q{width / 2:.1f},0 {width * 0.86:.1f},6 L{width * 0.8:.1f},{height - 6} Q{width / 2:.1f},{height} {width * 0.2:.1f},{height - 6} Z"
    box = (0, 0, width, height)
    return f"""
<defs><clipPath id="leg"><path d="{d}"/></clipPath></defs>
<path class="line" {fill(colour)} d="{d}"/>
{pattern(kind, colour, "leg", box) if kind else ""}
<rect class="shade" x="{width * 0.6:.1f}" y="2" width="{width * 0.3:.1f}" height="{height - 6}" clip-path="url(#leg)"/>
<path class="line stroke-only" d="{d}"/>
"""


def shoe(colour, kind):
    """A shoe seen from the front, the same for both feet (66 x 34)."""
    if kind == 0:  # a sneaker with laces
        return f"""
<path class="line" {fill(colour)} d="M12,26 Q6,8 22,6 L44,6 Q60,8 54,26 Z"/>
<path class="thin stroke-only" d="M26,12 L40,12 M25,17 L41,17"/>
<rect class="white line" x="6" y="24" width="54" height="8" rx="4"/>
<ellipse class="shine" cx="22" cy="11" rx="5" ry="2.5"/>
"""
    if kind == 1:  # a ballet flat with a bow
        return f"""
<path class="line" {fill(colour)} d="M8,28 Q6,14 20,12 L46,12 Q60,14 58,28 Q33,34 8,28 Z"/>
<path class="skin thin" d="M18,14 Q33,22 48,14 Q33,12 18,14 Z"/>
<path class="white thin" d="M33,18 L25,13 L25,23 Z M33,18 L41,13 L41,23 Z"/>
<circle class="white thin" cx="33" cy="18" r="2.5"/>
"""
    return f"""
<path class="line" {fill(colour)} d="M16,28 L18,2 L48,2 L50,28 Z"/>
<rect class="line" {fill(darker(colour, 0.2))} x="12" y="24" width="42" height="8" rx="3"/>
<path class="thin stroke-only" style="stroke:#ffffff" d="M20,8 L46,8"/>
<polygon class="yellow thin" points="33,12 35,16.5 40,17 36,20 37,25 33,22.5 29,25 30,20 26,17 31,16.5"/>
"""


def necklace(colour, kind, width=70, height=30):
    beads = "".join(f'<circle class="thin" {fill(colour if k % 2 == 0 else lighter(colour, 0.5))} cx="{width / 2 + 30 * math.sin(a):.1f}" cy="{4 + 16 * math.cos(a):.1f}" r="3.2"/>'
                    for k, a in enumerate([-1.4 + 0.25 * i for i in range(12)]))
    chain = f'<path class="thin stroke-only" d="M5,2 Q35,30 65,2"/>'
    if kind == 0:
        pendant = f'<path class="thin" {fill(colour)} d="M35,28 Q24,20 26,14 Q29,9 35,14 Q41,9 44,14 Q46,20 35,28 Z"/>'
        return chain + pendant
    if kind == 1:
        return beads
    star = " ".join(f"{35 + (8 if k % 2 == 0 else 3.4) * math.sin(math.pi * k / 5):.1f},{20 - (8 if k % 2 == 0 else 3.4) * math.cos(math.pi * k / 5):.1f}" for k in range(10))
    return chain + f'<polygon class="thin" {fill(colour)} points="{star}"/>'


def bracelet(colour, kind):
    band = f'<rect class="line" {fill(colour)} x="3" y="4" width="34" height="10" rx="5"/>'
    if kind == 0:
        return band + '<rect class="shine" x="6" y="6" width="26" height="2.5" rx="1.2"/>'
    if kind == 1:
        return "".join(f'<circle class="thin" {fill(colour if k % 2 else lighter(colour, 0.5))} cx="{6 + k * 5.6:.1f}" cy="9" r="4"/>' for k in range(6))
    return band + f'<circle class="white thin" cx="20" cy="9" r="4.5"/><circle {fill(darker(colour, 0.1))} cx="20" cy="9" r="2"/>'


def draw_dress_up():
    rows = manifest_rows("dressUp.json")
    # Her head: the treatment's face drawn at four fifths, with a neck long enough for her dress.
    with open(os.path.join(ART, "scenes", "treatment", "girl_head.svg")) as treatment:
        head = treatment.read()
    face = head[head.index("</title>") + len("</title>"):head.index("</svg>")]
    face = face[face.index("/>") + 2:]  # her own neck below, shorter, so that it ends inside the picture
    write("dressUp/girl_head.png", "Her face with a fringe", f"""
<rect class="skin line" x="42.4" y="80" width="19.2" height="34"/>
{group(face, 0, 0, 0.8)}
""", rows)
    write("dressUp/girl_hair.png", "Her hair behind her head, in two buns", buns(24, 126, 92, 22, 6) + """
<ellipse class="hair line" cx="75" cy="82" rx="52" ry="54"/>
""", rows)
    write("dressUp/girl_arm_upper.png", "Her upper arm", """
<rect class="skin line" x="4" y="3" width="20" height="74" rx="10"/>
<rect class="shade" x="16" y="8" width="6" height="64" rx="3"/>
""", rows)
    write("dressUp/girl_arm_lower.png", "Her lower arm and hand", """
<rect class="skin line" x="5" y="3" width="16" height="60" rx="8"/>
<circle class="skin line" cx="13" cy="64" r="11"/>
<path class="thin stroke-only" d="M9,66 Q13,70 17,66"/>
""", rows)
    write("dressUp/girl_upper_dress.png", "A white T-shirt with a star", upper_dress([245, 245, 245], 0)
          + '<polygon class="pink thin" points="70,50 76,64 91,65 80,75 83,90 70,82 57,90 60,75 49,65 64,64"/>', rows)
    write("dressUp/girl_lower_dress.png", "Blue shorts", clipped(SHORTS, [80, 110, 170], 0, (0, 0, 150, 100),
          '<rect class="thin" style="fill:#5d7fbf" x="24" y="4" width="102" height="12" rx="3"/><path class="thin stroke-only" d="M40,30 Q48,40 56,30"/>'), rows)
    write("dressUp/girl_leg_upper.png", "Her thigh", leg_piece([255, 220, 196], 46, 96, 0), rows)
    write("dressUp/girl_leg_lower.png", "Her lower leg", leg_piece([255, 220, 196], 40, 92, 0), rows)
    write("dressUp/girl_shoe.png", "A grey sneaker", shoe([90, 90, 100], 0), rows)
    write("dressUp/girl_necklace.png", "A golden necklace", necklace([242, 182, 50], 0), rows)
    write("dressUp/girl_bracelet.png", "A golden bracelet", bracelet([242, 182, 50], 0), rows)
    write("dressUp/girl_shadow.png", "Her shadow on the floor", '<ellipse class="shade" style="fill-opacity:0.25" cx="85" cy="15" rx="80" ry="12"/>', rows)
    clothes = "\n".join(f'<path class="line" {fill(c)} d="M{x},160 L{x + 40},160 L{x + 48},270 L{x - 8},270 Z"/><path class="line stroke-only" d="M{x + 20},160 L{x + 20},146 Q{x + 20},138 {x + 27},140"/>'
                        for x, c in ((700, [255, 120, 176]), (770, [79, 163, 232]), (840, [255, 210, 63])))
    write("dressUp/background.png", "A dressing room with a window and a lamp", f"""
<rect class="mint" width="960" height="640"/>
<path class="white" style="fill-opacity:0.4" d="M0,0 L960,0 L960,40 L0,40 Z"/>
<rect class="white line" x="80" y="90" width="200" height="220" rx="14"/>
<rect class="sky" x="96" y="106" width="168" height="188" rx="8"/>
<circle class="white" cx="150" cy="170" r="24" style="fill-opacity:0.8"/><circle class="white" cx="180" cy="176" r="30" style="fill-opacity:0.8"/><circle class="white" cx="212" cy="172" r="20" style="fill-opacity:0.8"/>
<path class="line stroke-only" d="M180,90 L180,310 M80,200 L280,200"/>
<path class="pink line" d="M70,80 L140,80 Q120,200 100,320 L70,320 Z"/>
<path class="pink line" d="M290,80 L220,80 Q240,200 260,320 L290,320 Z"/>
<rect class="wood-dark line" x="60" y="70" width="240" height="14" rx="7"/>
<rect class="wood-dark line" x="680" y="120" width="200" height="10" rx="5"/>
{clothes}
<rect class="white line" x="-5" y="500" width="970" height="12"/>
""", rows)
    boards = "\n".join(f'<path class="line stroke-only" d="M{x},0 L{x - 30},130"/>' for x in range(80, 1040, 120))
    write("dressUp/floor.png", "A wooden floor with a round rug", f"""
<rect class="wood line" x="-5" y="0" width="970" height="135"/>
{boards}
<ellipse class="pink-light line" cx="430" cy="92" rx="190" ry="30"/>
<ellipse class="pink" style="fill-opacity:0.5" cx="430" cy="92" rx="150" ry="20"/>
""", rows)
    hanging = "\n".join(f'<path class="thin stroke-only" d="M{x + 14},44 L{x + 14},34 Q{x + 14},28 {x + 20},30"/><path class="line" {fill(c)} d="M{x},44 L{x + 28},44 L{x + 34},120 L{x - 6},120 Z"/>'
                        for x, c in ((34, [154, 106, 216]), (86, [238, 75, 91]), (138, [64, 191, 174])))
    write("dressUp/wardrobe.png", "An open wardrobe full of clothes", f"""
<rect class="wood line" x="8" y="4" width="184" height="256" rx="12"/>
<rect class="cream line" x="22" y="20" width="156" height="220" rx="6"/>
<path class="line stroke-only" d="M22,36 L178,36"/>
{hanging}
<rect class="wood-dark line" x="22" y="150" width="156" height="10"/>
<path class="line" style="fill:#ff78b0" d="M40,196 Q40,180 56,180 L70,180 Q74,196 86,198 L86,206 L40,206 Z"/>
<path class="line" style="fill:#4fa3e8" d="M100,196 Q100,180 116,180 L130,180 Q134,196 146,198 L146,206 L100,206 Z"/>
<rect class="wood line" x="14" y="246" width="24" height="22" rx="4"/><rect class="wood line" x="162" y="246" width="24" height="22" rx="4"/>
""", rows)
    panel("dressUp/button_grid.png", "The panel of clothes kinds", "lilac", 36, ("shade", 8, 400, 114, 180, 30), rows)
    hooks = "".join(f'<path class="thin stroke-only" d="M{x},24 L{x},30 Q{x},36 {x + 5},34"/>' for x in (44, 80, 116))
    write("dressUp/grid_back.png", "The rail of clothes to pick, with its rod and hooks", f"""
<rect class="cream line" x="3" y="3" width="154" height="594" rx="30"/>
<rect class="wood-dark line" x="16" y="16" width="128" height="10" rx="5"/>
<circle class="gold thin" cx="18" cy="21" r="6"/><circle class="gold thin" cx="142" cy="21" r="6"/>
{hooks}
""", rows)
    for name, d in (("arrow_up", "M32,18 L50,42 L14,42 Z"), ("arrow_down", "M32,46 L50,22 L14,22 Z")):
        write(f"dressUp/{name}.png", "More clothes: an arrow " + name[6:], round_button(64, "orange") + f'<path class="white line" d="{d}"/>', rows)
    pink, blue, green, yellow, lilac = [255, 120, 176], [79, 163, 232], [108, 194, 106], [255, 210, 63], [154, 106, 216]
    icons = [
        group(upper_dress(pink, 2), 18, 12, 0.43) + group(lower_dress(pink, 0), 28, 62, 0.27),
        group(lower_dress(blue, 1), 10, 22, 0.5),
        group(shoe(green, 0), 4, 30, 0.62) + group(shoe(green, 0), 44, 40, 0.62),
        group(necklace(yellow, 0), 6, 24, 1.2),
        group(bracelet(lilac, 1), 8, 36, 2.0),
    ]
    frames = ["pink-light", "blue-light", "green-light", "cream", "lilac"]
    titles = ["outfits", "skirts", "shoes", "necklaces", "bracelets"]
    for index, icon in enumerate(icons):
        write(f"dressUp/btn{index}.png", f"Button: {titles[index]}", glass_button(96, frames[index]) + icon, rows)
    for n in range(12):
        top = rows[f"dressUp/item_0/{n}/0.png"]["colour"]
        skirt = rows[f"dressUp/item_0/{n}/1.png"]["colour"]
        thigh = rows[f"dressUp/item_0/{n}/2.png"]["colour"]
        shin = rows[f"dressUp/item_0/{n}/3.png"]["colour"]
        foot = rows[f"dressUp/item_0/{n}/4.png"]["colour"]
        write(f"dressUp/item_0/{n}/0.png", "The top of an outfit", upper_dress(top, n), rows)
        write(f"dressUp/item_0/{n}/1.png", "The skirt of an outfit", lower_dress(skirt, n + 1), rows)
        write(f"dressUp/item_0/{n}/2.png", "Tights over the thigh", leg_piece(thigh, 46, 96, n % 3), rows)
        write(f"dressUp/item_0/{n}/3.png", "Tights over the lower leg", leg_piece(shin, 40, 92, n % 3), rows)
        write(f"dressUp/item_0/{n}/4.png", "A shoe of an outfit", shoe(foot, n % 3), rows)
        write(f"dressUp/item_0/small/{n}.png", "A whole outfit", group(upper_dress(top, n), 24, 4, 0.52)
              + group(lower_dress(skirt, n + 1), 26, 64, 0.32) + group(shoe(foot, n % 3), 18, 76, 0.4) + group(shoe(foot, n % 3), 56, 76, 0.4), rows)
        colour = rows[f"dressUp/item_1/{n}.png"]["colour"]
        write(f"dressUp/item_1/{n}.png", "A skirt", lower_dress(colour, n), rows)
        write(f"dressUp/item_1/small/{n}.png", "A skirt", group(lower_dress(colour, n), 8, 18, 0.56), rows)
        colour = rows[f"dressUp/item_2/{n}.png"]["colour"]
        write(f"dressUp/item_2/{n}.png", "A shoe", shoe(colour, n % 3), rows)
        write(f"dressUp/item_2/small/{n}.png", "A pair of shoes", group(shoe(colour, n % 3), 4, 30, 0.7) + group(shoe(colour, n % 3), 50, 42, 0.7), rows)
        colour = rows[f"dressUp/item_3/{n}.png"]["colour"]
        write(f"dressUp/item_3/{n}.png", "A necklace", necklace(colour, n % 3), rows)
        write(f"dressUp/item_3/small/{n}.png", "A necklace", group(necklace(colour, n % 3), 8, 26, 1.2), rows)
        colour = rows[f"dressUp/item_4/{n}.png"]["colour"]
        write(f"dressUp/item_4/{n}.png", "A bracelet", bracelet(colour, n % 3), rows)
        write(f"dressUp/item_4/small/{n}.png", "A bracelet", group(bracelet(colour, n % 3), 10, 34, 2.0), rows)


if __name__ == "__main__":
    draw_salon()
    draw_make_up()
    draw_dress_up()
