#!/usr/bin/env python3
"""Writes the drawings of the Stage and of the level-up popup into assets/art/.

The Stage's costume comes in three families of six (curtains, garlands, floors) that differ by
colour and form, and its dance buttons show the heroine in three poses, so they are drawn here
from a few shapes, with the helpers of draw_scene_art.py. Run it after changing a shape; its output
is committed:
    python3 tools/draw_stage_art.py
Costume items take their colour from their manifest row; everything else uses the palette.
"""
import math

from draw_scene_art import darker, fill, glass_button, group, hex_colour, lighter, manifest_rows, panel, round_button, write

GOLD = [242, 182, 50]
WHITE = [255, 255, 255]


def star_points(cx, cy, outer, inner, points=5, turn=0.0):
    """The corners of a star, its first point straight up."""
    corners = []
    for k in range(points * 2):
        radius = outer if k % 2 == 0 else inner
        angle = math.pi * k / points + turn
        corners.append(f"{cx + radius * math.sin(angle):.1f},{cy - radius * math.cos(angle):.1f}")
    return " ".join(corners)


def heart_path(cx, cy, size):
    """A heart whose width is about 2 * size, its point at the bottom."""
    s = size
    return (f"M{cx:.1f},{cy + s * 0.9:.1f} C{cx - s * 1.3:.1f},{cy + s * 0.1:.1f} {cx - s * 1.1:.1f},{cy - s * 1.0:.1f} {cx:.1f},{cy - s * 0.45:.1f} "
            f"C{cx + s * 1.1:.1f},{cy - s * 1.0:.1f} {cx + s * 1.3:.1f},{cy + s * 0.1:.1f} {cx:.1f},{cy + s * 0.9:.1f} Z")


def framed(size, colour, round_frame):
    """A glassy button frame in a colour of its own: a rounded square or a circle."""
    centre, inset = size / 2, 3
    if round_frame:
        outline = f'<circle class="line" {fill(colour)} cx="{centre}" cy="{centre}" r="{centre - inset}"/>'
    else:
        outline = f'<rect class="line" {fill(colour)} x="{inset}" y="{inset}" width="{size - 2 * inset}" height="{size - 2 * inset}" rx="{size * 0.28:.1f}"/>'
    return outline + f"""
<ellipse class="shade" cx="{centre}" cy="{size * 0.78:.1f}" rx="{size * 0.36:.1f}" ry="{size * 0.13:.1f}"/>
<ellipse class="shine" cx="{centre}" cy="{size * 0.18:.1f}" rx="{size * 0.3:.1f}" ry="{size * 0.07:.1f}"/>
"""


# ---------------------------------------------------------------------------------------------
# The heroine dancing: the figure of girl_dance.svg (130 x 240) with its arms and legs placed for
# each move, so the move buttons show what she will do.

def limb(points, width, colour="#ffdcc4"):
    """An arm or a leg through its joints: an outlined round-capped stroke."""
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return (f'<path class="line stroke-only" style="stroke-width:{width + 3};stroke-linecap:round" d="{d}"/>'
            f'<path class="stroke-only" style="stroke:{colour};stroke-width:{width};stroke-linecap:round;stroke-linejoin:round" d="{d}"/>')


def dance_shoe(x, y, turn=0):
    return (f'<g transform="rotate({turn} {x} {y})"><path class="white line" d="M{x - 9},{y + 5} L{x - 9},{y - 4} Q{x},{y - 8} {x + 10},{y - 1} L{x + 10},{y + 5} Z"/>'
            f'<rect class="pink" x="{x - 9}" y="{y + 1.5}" width="19" height="3.5"/></g>')


def head():
    """Her head with the buns, the fringe and the smile of the other scenes."""
    return """
<circle class="hair line" cx="28.1" cy="53.4" r="15.8"/>
<circle class="hair line" cx="101.9" cy="53.4" r="15.8"/>
<circle class="pink line" cx="37.6" cy="45.7" r="4.2"/>
<circle class="pink line" cx="92.4" cy="45.7" r="4.2"/>
<ellipse class="hair line" cx="65.0" cy="47.1" rx="38.6" ry="37.9"/>
<rect class="skin line" x="58.7" y="74.4" width="12.6" height="12.3"/>
<circle class="skin line" cx="65.0" cy="49.9" r="35.1"/>
<path class="shade" d="M72.0,83.9 A35.1,35.1 0 0 0 99.0,56.9 A38.6,38.6 0 0 1 72.0,83.9 Z"/>
<ellipse class="eye" cx="51.7" cy="51.6" rx="4.8" ry="6.0"/>
<path class="thin stroke-only" d="M48.3,47.4 L44.7,44.7 M47.1,50.1 L43.5,48.6"/>
<ellipse class="iris" cx="51.7" cy="53.7" rx="3.3" ry="2.7"/>
<circle class="white" cx="49.9" cy="49.2" r="1.9"/>
<ellipse class="eye" cx="78.3" cy="51.6" rx="4.8" ry="6.0"/>
<path class="thin stroke-only" d="M81.7,47.4 L85.3,44.7 M82.9,50.1 L86.5,48.6"/>
<ellipse class="iris" cx="78.3" cy="53.7" rx="3.3" ry="2.7"/>
<circle class="white" cx="76.5" cy="49.2" r="1.9"/>
<ellipse class="cheek" cx="44.6" cy="63.2" rx="5.6" ry="3.5"/>
<ellipse class="cheek" cx="85.4" cy="63.2" rx="5.6" ry="3.5"/>
<path class="lip thin" d="M57.3,64.6 Q65.0,76.2 72.7,64.6 Z"/>
<path class="hair line" d="M29.2,51.6 C28.1,0.8 101.9,0.8 100.8,51.6 C93.1,37.6 82.5,34.1 75.5,35.1 Q68.5,42.9 63.2,33.0 Q52.7,41.1 45.7,34.1 C36.9,37.6 31.7,42.9 29.2,51.6 Z"/>
<path class="hair-light" d="M47.5,23.5 Q61.5,16.5 77.3,21.8 Q63.2,21.1 47.5,23.5 Z"/>
"""


def body(skirt_flare=0.0):
    """Her pink top with the star and the blue skirt, which flares out when she turns."""
    flare = 10 * skirt_flare
    return f"""
<path class="blue line" d="M43.2,139.6 L86.8,139.6 L{90.9 + flare:.1f},{165.9 - flare * 0.4:.1f} L66.8,165.9 L65.0,157.4 L63.2,165.9 L{39.1 - flare:.1f},{165.9 - flare * 0.4:.1f} Z"/>
<path class="pink line" d="M43.9,79.7 Q65.0,85.7 86.1,79.7 L93,92 L87.8,100.8 L86.8,141.3 L43.2,141.3 L42.2,100.8 L37,92 Z"/>
<path class="shade" d="M72.0,83.7 L86.1,81.7 L86.8,141.3 L72.0,141.3 Z"/>
<polygon class="yellow thin" points="{star_points(65, 112, 10, 4.2)}"/>
"""


POSES = {
    # Jump: both arms up, knees bent, feet off the floor over her shadow.
    "jump": {"arms": [[(47, 92), (20, 78), (4, 46)], [(83, 92), (110, 78), (126, 46)]],
             "legs": [[(56, 162), (40, 186), (46, 208)], [(74, 162), (90, 186), (84, 208)]],
             "shoes": [(47, 212, 30), (83, 212, -30)], "lift": -14, "tilt": 0, "flare": 0.3},
    # Spin: one arm curved over her head, the other out, one foot at her knee.
    "spin": {"arms": [[(47, 92), (12, 62), (44, 4)], [(83, 92), (106, 96), (124, 84)]],
             "legs": [[(60, 162), (60, 194), (60, 222)], [(72, 162), (98, 180), (66, 190)]],
             "shoes": [(61, 226, 0), (64, 192, 160)], "lift": 0, "tilt": 0, "flare": 1.0},
    # Sway: leaning to one side, one arm up and waving, the other out.
    "sway": {"arms": [[(47, 92), (26, 104), (8, 96)], [(83, 92), (108, 78), (124, 50)]],
             "legs": [[(57, 162), (50, 194), (46, 222)], [(73, 162), (80, 194), (84, 222)]],
             "shoes": [(46, 226, 0), (85, 226, 0)], "lift": 0, "tilt": -12, "flare": 0.5},
}


def dancer(pose):
    """The whole heroine in a pose, in the 130 x 240 box of girl_dance.svg; her arms in front of
    her hair, so that raised hands show."""
    shape = POSES[pose]
    legs = "\n".join(limb(points, 11) for points in shape["legs"])
    shoes = "\n".join(dance_shoe(x, y, turn) for x, y, turn in shape["shoes"])
    arms = "\n".join(limb(points, 11) for points in shape["arms"])
    figure = legs + "\n" + shoes + "\n" + body(shape["flare"]) + "\n" + head() + "\n" + arms
    return f'<g transform="translate(0 {shape["lift"]}) rotate({shape["tilt"]} 65 226)">\n{figure}\n</g>'


def pose_marks(pose):
    """What tells the moves apart at a glance: a shadow under the jump, a swirl round the spin,
    music notes beside the sway."""
    if pose == "jump":
        return """
<ellipse class="shade" style="fill-opacity:0.3" cx="65" cy="232" rx="40" ry="7"/>
<path class="line stroke-only" d="M34,206 L30,222 M65,206 L65,224 M96,206 L100,222" style="stroke-width:4"/>
"""
    if pose == "spin":
        return """
<path class="stroke-only" style="stroke:#ffffff;stroke-width:9;fill:none;stroke-linecap:round" d="M12,160 Q65,196 118,160"/>
<path class="line stroke-only" style="stroke-width:4" d="M12,160 Q65,196 118,160"/>
<path class="line" style="fill:#4b2e43" d="M118,160 L104,158 L114,148 Z"/>
<ellipse class="shade" style="fill-opacity:0.3" cx="62" cy="232" rx="34" ry="6"/>
"""
    return """
<path class="ink thin" d="M106,110 L106,140 M106,110 L122,104 L122,132"/>
<ellipse class="ink" cx="101" cy="141" rx="6" ry="4.5"/><ellipse class="ink" cx="117" cy="133" rx="6" ry="4.5"/>
<path class="ink thin" d="M16,140 L16,166"/><ellipse class="ink" cx="11" cy="167" rx="6" ry="4.5"/>
<path class="line stroke-only" style="stroke-width:4" d="M22,40 Q10,70 20,100 M108,150 Q120,176 110,200"/>
<ellipse class="shade" style="fill-opacity:0.3" cx="65" cy="232" rx="38" ry="6"/>
"""


def pose_icon(pose, size):
    """The posed heroine with her marks, fitted into a button of the given size."""
    scale = size * 0.82 / 250
    dx = size / 2 - 65 * scale
    dy = size * 0.52 - 120 * scale
    return group(pose_marks(pose) + dancer(pose), round(dx, 2), round(dy, 2), round(scale, 4))


# ---------------------------------------------------------------------------------------------
# The heroine on the stage: the figure of girl_dance.svg cut at her joints, so that the dance layout
# (tools/pose_stage_dancer.py) turns her limbs. Each limb is drawn hanging down from the joint it
# turns about, which lies JOINT_INSET below the picture's top, its next joint LENGTH below that.
# A piece that hangs from another is drawn over it without an outline round its top, so the two
# read as one bent limb.

JOINT_INSET = 10
UPPER_ARM, FOREARM, THIGH, SHIN = 32, 32, 32, 32
ARM_WIDTH, LEG_WIDTH = 11, 12
# Where the hand's centre lies in a forearm's picture; the pointing hand's palm is at POINTING_PALM
# of its 24 x 34 picture.
HAND_CENTRE = JOINT_INSET + FOREARM + 3
POINTING_PALM = (12, 10)


def jointed_limb(length, width, outlined_top):
    """A limb from (JOINT_INSET, JOINT_INSET) straight down by length, centred in its picture."""
    x, top, bottom = JOINT_INSET, JOINT_INSET, JOINT_INSET + length
    outline = width + 3
    if outlined_top:
        edge = f'<path class="line stroke-only" style="stroke-width:{outline}" d="M{x},{top} L{x},{bottom}"/>'
    else:
        edge = (f'<path class="stroke-only" style="stroke:#4b2e43;stroke-width:{outline};stroke-linecap:butt" d="M{x},{top} L{x},{bottom}"/>'
                f'<circle class="ink" cx="{x}" cy="{bottom}" r="{outline / 2}"/>')
    return edge + f'<path class="stroke-only" style="stroke:#ffdcc4;stroke-width:{width};stroke-linecap:round" d="M{x},{top} L{x},{bottom}"/>'


def dancer_pieces():
    """Each piece's picture path, title and drawing. The head, top and skirt keep the coordinates of
    girl_dance.svg, moved into their own boxes."""
    sleeve = '<path class="pink line" d="M2.5,19 L2.5,10 A7.5,7.5 0 0 1 17.5,10 L17.5,19 Q10,22 2.5,19 Z"/>'
    hand = f'<circle class="skin line" cx="{JOINT_INSET}" cy="{HAND_CENTRE}" r="6.5"/>'
    # Her hand pointing, laid over the round one: a fist and the index finger along the arm.
    pointing = ('<path class="line stroke-only" style="stroke-width:8" d="M12,14 L12,26"/>'
                '<circle class="skin line" cx="12" cy="10" r="7"/>'
                '<path class="stroke-only" style="stroke:#ffdcc4;stroke-width:5;stroke-linecap:round" d="M12,13 L12,26"/>')
    knee_pad = f'<rect class="purple thin" x="2.5" y="{JOINT_INSET - 6}" width="15" height="12" rx="5"/>'
    top = """
<path class="pink line" d="M43.9,79.7 Q65.0,85.7 86.1,79.7 Q90.5,82.5 89.5,92 L87.8,100.8 L86.8,141.3 L43.2,141.3 L42.2,100.8 L40.5,92 Q39.5,82.5 43.9,79.7 Z"/>
<path class="shade" d="M72.0,83.7 L86.1,81.7 Q89,84 88.3,92 L86.8,141.3 L72.0,141.3 Z"/>
""" + f'<polygon class="yellow thin" points="{star_points(65, 112, 10, 4.2)}"/>'
    skirt = """
<path class="blue line" d="M44.2,139.6 L85.8,139.6 Q91,152 92.5,165 Q65,170 37.5,165 Q39,152 44.2,139.6 Z"/>
<path class="shade" d="M72,140 L85.8,139.6 Q91,152 92.5,165 Q84,167 76,167.5 Z"/>
<path class="thin stroke-only" d="M55,142 L51,166 M65,142 L65,168 M75,142 L79,166"/>
<rect class="blue-dark line" x="43" y="137.5" width="44" height="6" rx="3"/>
"""
    return [
        ("stage/dancer/head.png", "Her head, turning at the neck", group(head(), -7, -4)),
        ("stage/dancer/top.png", "Her pink top", group(top, -35, -75)),
        ("stage/dancer/skirt.png", "Her blue skirt, flaring as she turns", group(skirt, -34, -134)),
        ("stage/dancer/arm_upper.png", "An upper arm in its sleeve", jointed_limb(UPPER_ARM, ARM_WIDTH, True) + sleeve),
        ("stage/dancer/arm_lower.png", "A forearm and hand", jointed_limb(FOREARM, ARM_WIDTH, False) + hand),
        ("stage/dancer/hand_point.png", "Her hand pointing", pointing),
        ("stage/dancer/leg_upper.png", "A thigh", jointed_limb(THIGH, LEG_WIDTH, True)),
        ("stage/dancer/leg_lower.png", "A shin with its knee pad", jointed_limb(SHIN, LEG_WIDTH, False) + knee_pad),
        ("stage/dancer/shoe_0.png", "Her left shoe", dancer_shoe(False)),
        ("stage/dancer/shoe_1.png", "Her right shoe", dancer_shoe(True)),
    ]


SHOE_ANKLE = (21, 8)


def dancer_shoe(toe_right):
    """A shoe whose ankle lies at SHOE_ANKLE of its 36 x 19 picture, the toe out to her side."""
    shoe = ('<path class="white line" d="M31.3,16.5 L31.3,6 Q20.8,2 5,10 L5,16.5 Z"/>'
            '<path class="pink" d="M31.3,13.5 L5,13.5 L5,16.5 L31.3,16.5 Z"/>')
    return f'<g transform="translate(36 0) scale(-1 1)">{shoe}</g>' if toe_right else shoe


# ---------------------------------------------------------------------------------------------
# The costume: curtains over the top of the stage, garlands across it and floors under it.

def curtain(colour, kind, width, height):
    """A valance across the top: swags with tassels, pleats with a fringe or scallops with dots."""
    deep = darker(colour, 0.25)
    light = lighter(colour, 0.35)
    rod = f'<rect class="line" {fill(deep)} x="-4" y="-4" width="{width + 8}" height="{height * 0.26:.1f}"/>'
    if kind % 3 == 0:
        count = 5
        step = width / count
        swags = []
        for k in range(count):
            x = k * step
            swags.append(f'<path class="line" {fill(colour)} d="M{x - 6:.1f},{height * 0.2:.1f} L{x + step + 6:.1f},{height * 0.2:.1f} Q{x + step:.1f},{height * 0.9:.1f} {x + step / 2:.1f},{height * 0.92:.1f} Q{x:.1f},{height * 0.9:.1f} {x - 6:.1f},{height * 0.2:.1f} Z"/>')
            swags.append(f'<path class="shade" d="M{x + 8:.1f},{height * 0.36:.1f} Q{x + step / 2:.1f},{height * 0.62:.1f} {x + step - 8:.1f},{height * 0.36:.1f} Q{x + step / 2:.1f},{height * 0.8:.1f} {x + 8:.1f},{height * 0.36:.1f} Z"/>')
            swags.append(f'<path class="shine" style="fill-opacity:0.3" d="M{x + 14:.1f},{height * 0.26:.1f} Q{x + step / 2:.1f},{height * 0.46:.1f} {x + step - 14:.1f},{height * 0.26:.1f} Q{x + step / 2:.1f},{height * 0.38:.1f} {x + 14:.1f},{height * 0.26:.1f} Z"/>')
        tassels = "".join(f'<circle class="gold line" cx="{k * step:.1f}" cy="{height * 0.3:.1f}" r="{height * 0.08:.1f}"/>'
                          f'<path class="gold line" d="M{k * step - height * 0.06:.1f},{height * 0.36:.1f} L{k * step - height * 0.1:.1f},{height * 0.62:.1f} L{k * step + height * 0.1:.1f},{height * 0.62:.1f} L{k * step + height * 0.06:.1f},{height * 0.36:.1f} Z"/>'
                          for k in range(count + 1))
        return rod + "\n".join(swags) + tassels
    if kind % 3 == 1:
        folds = "".join(f'<path class="shade" d="M{x:.1f},{height * 0.2:.1f} L{x + width / 48:.1f},{height * 0.2:.1f} L{x + width / 40:.1f},{height * 0.74:.1f} L{x - width / 120:.1f},{height * 0.74:.1f} Z"/>'
                        for x in [k * width / 16 + width / 40 for k in range(16)])
        edge = " ".join(f"Q{(k + 0.5) * width / 16:.1f},{height * 0.84:.1f} {(k + 1) * width / 16:.1f},{height * 0.74:.1f}" for k in range(16))
        fringe = "".join(f'<path class="gold thin" d="M{x:.1f},{height * 0.74:.1f} L{x + 5:.1f},{height * 0.74:.1f} L{x + 3.5:.1f},{height * 0.97:.1f} L{x + 1.5:.1f},{height * 0.97:.1f} Z"/>'
                         for x in range(0, width, 10))
        return (rod + fringe + f'<path class="line" {fill(colour)} d="M-4,{height * 0.2:.1f} L-4,{height * 0.74:.1f} L0,{height * 0.74:.1f} {edge} L{width + 4},{height * 0.74:.1f} L{width + 4},{height * 0.2:.1f} Z"/>'
                + folds + f'<rect class="gold line" x="-4" y="{height * 0.2:.1f}" width="{width + 8}" height="{height * 0.09:.1f}"/>')
    count = 8
    step = width / count
    edge = " ".join(f"Q{(k + 0.5) * step:.1f},{height * 1.06:.1f} {(k + 1) * step:.1f},{height * 0.62:.1f}" for k in range(count))
    trim = " ".join(f"Q{(k + 0.5) * step:.1f},{height * 0.96:.1f} {(k + 1) * step:.1f},{height * 0.56:.1f}" for k in range(count))
    dots = "".join(f'<circle {fill(light)} cx="{(k + 0.5) * step + dx:.1f}" cy="{height * (0.42 + row * 0.2):.1f}" r="{height * 0.05:.1f}"/>'
                   for k in range(count) for row, dx in ((0, -step * 0.25), (0, step * 0.25), (1, 0)))
    return (rod + f'<path class="line" {fill(GOLD)} d="M-4,{height * 0.2:.1f} L-4,{height * 0.62:.1f} L0,{height * 0.62:.1f} {edge} L{width + 4},{height * 0.62:.1f} L{width + 4},{height * 0.2:.1f} Z"/>'
            + f'<path class="line" {fill(colour)} d="M-4,{height * 0.2:.1f} L-4,{height * 0.56:.1f} L0,{height * 0.56:.1f} {trim} L{width + 4},{height * 0.56:.1f} L{width + 4},{height * 0.2:.1f} Z"/>'
            + dots)


def curtain_thumbnail(colour, kind):
    """A little stage (130 x 130): the drapes at the sides and the valance of this item on top."""
    deep = darker(colour, 0.2)
    drapes = (f'<path class="line" {fill(colour)} d="M8,14 L44,14 Q30,70 42,122 L8,122 Z"/>'
              f'<path class="line" {fill(colour)} d="M122,14 L86,14 Q100,70 88,122 L122,122 Z"/>'
              f'<path class="shade" d="M20,20 Q14,70 22,120 L28,120 Q22,70 28,20 Z M110,20 Q116,70 108,120 L102,120 Q108,70 102,20 Z"/>'
              f'<path class="line" {fill(GOLD)} d="M10,80 Q26,86 38,78 L40,86 Q26,94 10,88 Z M120,80 Q104,86 92,78 L90,86 Q104,94 120,88 Z"/>')
    return f"""
<rect class="night line" x="6" y="10" width="118" height="114" rx="14"/>
<path class="wood line" d="M6,106 L124,106 L124,110 Q124,124 110,124 L20,124 Q6,124 6,110 Z"/>
<polygon class="yellow" style="fill-opacity:0.8" points="{star_points(65, 62, 8, 3.4)}"/>
{drapes}
<rect class="line" {fill(deep)} x="6" y="6" width="118" height="10" rx="5"/>
{group(curtain(colour, kind, 520, 110), 8, 12, 0.22)}
"""


def garland_points(width, count, top, sag):
    """Points spread along a rope that hangs from both ends."""
    points = []
    for k in range(count):
        t = (k + 0.5) / count
        x = width * t
        y = top + 4 * sag * t * (1 - t)
        points.append((x, y))
    return points


def garland_piece(kind, x, y, colour, other, index):
    """One piece on the rope: a flag, a pom-pom, a bulb, a star, a heart or a flower."""
    shade = colour if index % 2 == 0 else other
    c = fill(shade)
    if kind == 0:
        return f'<path class="thin" {c} d="M{x - 15:.1f},{y - 2:.1f} L{x + 15:.1f},{y - 2:.1f} L{x:.1f},{y + 30:.1f} Z"/><path class="shine" style="fill-opacity:0.35" d="M{x - 10:.1f},{y + 1:.1f} L{x - 2:.1f},{y + 1:.1f} L{x - 4:.1f},{y + 12:.1f} Z"/>'
    if kind == 1:
        return f'<circle class="thin" {c} cx="{x:.1f}" cy="{y + 14:.1f}" r="13"/><circle class="shine" cx="{x - 4:.1f}" cy="{y + 9:.1f}" r="4"/><path class="thin stroke-only" d="M{x:.1f},{y - 2:.1f} L{x:.1f},{y + 1:.1f}"/>'
    if kind == 2:
        return (f'<rect class="grey-dark thin" x="{x - 4:.1f}" y="{y - 2:.1f}" width="8" height="8" rx="2"/>'
                f'<path class="thin" {c} d="M{x:.1f},{y + 6:.1f} Q{x + 11:.1f},{y + 14:.1f} {x + 7:.1f},{y + 24:.1f} Q{x:.1f},{y + 31:.1f} {x - 7:.1f},{y + 24:.1f} Q{x - 11:.1f},{y + 14:.1f} {x:.1f},{y + 6:.1f} Z"/>'
                f'<circle style="fill:#ffffff;fill-opacity:0.35" cx="{x:.1f}" cy="{y + 19:.1f}" r="15"/>'
                f'<ellipse class="shine" cx="{x - 3:.1f}" cy="{y + 15:.1f}" rx="2.4" ry="4"/>')
    if kind == 3:
        return f'<polygon class="thin" {c} points="{star_points(x, y + 14, 15, 6.5)}"/><circle class="shine" cx="{x - 3:.1f}" cy="{y + 11:.1f}" r="2.6"/>'
    if kind == 4:
        return f'<path class="thin" {c} d="{heart_path(x, y + 13, 12)}"/><circle class="shine" cx="{x - 6:.1f}" cy="{y + 8:.1f}" r="3"/>'
    petals = "".join(f'<circle class="thin" {c} cx="{x + 8 * math.sin(a):.1f}" cy="{y + 14 - 8 * math.cos(a):.1f}" r="6.5"/>'
                     for a in [2 * math.pi * k / 5 for k in range(5)])
    return petals + f'<circle class="yellow thin" cx="{x:.1f}" cy="{y + 14:.1f}" r="5"/>'


def garland(colour, kind, width, height, count):
    """A rope hanging across with its pieces on it, two shades taking turns."""
    other = lighter(colour, 0.55) if kind != 2 else [255, 240, 150]
    top, sag = 6, height * 0.22
    rope = f'<path class="line stroke-only" d="M2,{top} Q{width / 2},{top + 2 * sag:.1f} {width - 2},{top}"/>'
    pieces = "\n".join(garland_piece(kind, x, y, colour, other, k) for k, (x, y) in enumerate(garland_points(width, count, top, sag)))
    knots = f'<circle class="ink" cx="4" cy="{top}" r="4"/><circle class="ink" cx="{width - 4}" cy="{top}" r="4"/>'
    return rope + "\n" + pieces + "\n" + knots


def garland_thumbnail(colour, kind):
    return group(garland(colour, kind, 170, 70, 5), 4, 30, 0.72) + group(garland(colour, kind, 170, 70, 4), 10, 72, 0.64)


def floor_pattern(colour, kind, width, height, centre):
    """The floor seen from the front: its lines run towards the back of the stage."""
    deep = darker(colour, 0.22)
    light = lighter(colour, 0.3)
    rows = [0, height * 0.14, height * 0.32, height * 0.55, height * 0.82, height * 1.15]
    spread = 1.6

    def at_depth(x, y):
        return centre + (x - centre) * (1 + (spread - 1) * y / height)

    shapes = [f'<rect {fill(colour)} x="-4" y="0" width="{width + 8}" height="{height + 4}"/>']
    columns = [centre + k * width / 12 for k in range(-14, 15)]
    if kind in (0, 4):  # planks or a carpet: lines to the back
        for x in columns:
            shapes.append(f'<path class="thin stroke-only" style="stroke-opacity:{0.7 if kind == 0 else 0.3}" d="M{x:.1f},0 L{at_depth(x, height):.1f},{height}"/>')
        if kind == 0:
            for k, y in enumerate(rows[1:-1]):
                for x in columns[k % 2::2]:
                    shapes.append(f'<path class="thin stroke-only" style="stroke-opacity:0.5" d="M{at_depth(x, y):.1f},{y:.1f} L{at_depth(x + width / 24, y):.1f},{y:.1f}"/>')
            shapes.append(f'<rect class="shine" style="fill-opacity:0.25" x="-4" y="{height * 0.06:.1f}" width="{width + 8}" height="{height * 0.05:.1f}"/>')
        else:
            for y in rows[1:-1]:
                for x in columns[::2]:
                    cx, half = at_depth(x, y), width / 60
                    shapes.append(f'<path style="fill:#f2b632;fill-opacity:0.8" d="M{cx:.1f},{y - half * 0.5:.1f} L{cx + half:.1f},{y:.1f} L{cx:.1f},{y + half * 0.5:.1f} L{cx - half:.1f},{y:.1f} Z"/>')
            shapes.append(f'<rect {fill(GOLD)} x="-4" y="{height * 0.9:.1f}" width="{width + 8}" height="{height * 0.04:.1f}"/>')
    else:  # tiles: a checked or plain grid, or a starry dance floor
        for r in range(len(rows) - 1):
            for c in range(len(columns) - 1):
                if kind == 3 or (r + c) % 2 == 0:
                    continue
                y0, y1 = rows[r], rows[r + 1]
                x0, x1 = columns[c], columns[c + 1]
                tone = deep if kind == 2 else light
                if kind == 5:
                    tone = lighter([[255, 120, 176], [79, 163, 232], [255, 210, 63], [108, 194, 106]][(r + c // 2) % 4], 0.55)
                shapes.append(f'<path {fill(tone)} d="M{at_depth(x0, y0):.1f},{y0:.1f} L{at_depth(x1, y0):.1f},{y0:.1f} L{at_depth(x1, y1):.1f},{y1:.1f} L{at_depth(x0, y1):.1f},{y1:.1f} Z"/>')
        opacity = 0.25 if kind == 3 else 0.45
        for x in columns:
            shapes.append(f'<path class="thin stroke-only" style="stroke-opacity:{opacity}" d="M{x:.1f},0 L{at_depth(x, height):.1f},{height}"/>')
        for y in rows[1:-1]:
            shapes.append(f'<path class="thin stroke-only" style="stroke-opacity:{opacity}" d="M-4,{y:.1f} L{width + 4},{y:.1f}"/>')
        if kind == 3:
            for k, (fx, fy) in enumerate([(0.08, 0.3), (0.22, 0.7), (0.38, 0.2), (0.55, 0.62), (0.7, 0.28), (0.86, 0.72), (0.95, 0.25), (0.3, 0.45), (0.64, 0.85)]):
                shapes.append(f'<polygon class="yellow" style="fill-opacity:0.9" points="{star_points(fx * width, fy * height, height * 0.07, height * 0.028)}"/>')
        if kind == 5:
            shapes.append(f'<rect class="shine" style="fill-opacity:0.3" x="-4" y="0" width="{width + 8}" height="{height * 0.14:.1f}"/>')
    return "\n".join(shapes)


def floor(colour, kind, width, height):
    """The front of the stage: the pattern under a lit edge."""
    return floor_pattern(colour, kind, width, height, width / 2) + f"""
<path class="shade" d="M-4,{height * 0.72:.1f} L{width + 4},{height * 0.72:.1f} L{width + 4},{height + 4} L-4,{height + 4} Z"/>
<rect class="line" {fill(darker(colour, 0.35))} x="-4" y="0" width="{width + 8}" height="6"/>
"""


def floor_thumbnail(colour, kind):
    """A rounded tile of the floor."""
    return f"""
<defs><clipPath id="tile"><rect x="8" y="8" width="114" height="114" rx="22"/></clipPath></defs>
<g clip-path="url(#tile)">{group(floor_pattern(colour, kind, 114, 114, 57), 8, 8)}</g>
<rect class="line stroke-only" x="8" y="8" width="114" height="114" rx="22"/>
<rect class="shine" style="fill-opacity:0.35" x="18" y="14" width="94" height="8" rx="4"/>
"""


# ---------------------------------------------------------------------------------------------
# The stage's own pictures and buttons

def radial(gradient_id, stops):
    """A radial gradient, stops as (offset 0-1, colour, opacity)."""
    entries = "".join(f'<stop offset="{offset}" style="stop-color:{hex_colour(colour)};stop-opacity:{opacity}"/>' for offset, colour, opacity in stops)
    return f'<defs><radialGradient id="{gradient_id}">{entries}</radialGradient></defs>'


def tick_mark(cx, cy, size):
    """A white check mark with a plum outline."""
    d = f"M{cx - size * 0.5:.1f},{cy:.1f} L{cx - size * 0.15:.1f},{cy + size * 0.35:.1f} L{cx + size * 0.5:.1f},{cy - size * 0.35:.1f}"
    return (f'<path class="stroke-only" style="stroke:#4b2e43;stroke-width:{size * 0.34:.1f};stroke-linecap:round;stroke-linejoin:round" d="{d}"/>'
            f'<path class="stroke-only" style="stroke:#ffffff;stroke-width:{size * 0.2:.1f};stroke-linecap:round;stroke-linejoin:round" d="{d}"/>')


def replay_arrow(cx, cy, radius):
    """A round arrow: play it again. The arc runs clockwise nearly all the way round and ends in
    the arrow's head, which points along it."""
    start, end = math.radians(120), math.radians(400)
    begin = (cx + radius * math.cos(start), cy + radius * math.sin(start))
    finish = (cx + radius * math.cos(end), cy + radius * math.sin(end))
    d = f"M{begin[0]:.1f},{begin[1]:.1f} A{radius},{radius} 0 1 1 {finish[0]:.1f},{finish[1]:.1f}"
    along = (-math.sin(end), math.cos(end))
    outward = (math.cos(end), math.sin(end))
    size = radius * 0.6
    tip = (finish[0] + along[0] * size, finish[1] + along[1] * size)
    wing_out = (finish[0] + outward[0] * size * 0.8, finish[1] + outward[1] * size * 0.8)
    wing_in = (finish[0] - outward[0] * size * 0.8, finish[1] - outward[1] * size * 0.8)
    arrow_head = f"M{tip[0]:.1f},{tip[1]:.1f} L{wing_out[0]:.1f},{wing_out[1]:.1f} L{wing_in[0]:.1f},{wing_in[1]:.1f} Z"
    return (f'<path class="stroke-only" style="stroke:#4b2e43;stroke-width:{radius * 0.5:.1f};stroke-linecap:round" d="{d}"/>'
            f'<path class="stroke-only" style="stroke:#ffffff;stroke-width:{radius * 0.3:.1f};stroke-linecap:round" d="{d}"/>'
            f'<path class="white line" d="{arrow_head}"/>')


def trail(x, y):
    """Fading dots above something falling."""
    return "".join(f'<circle class="white" style="fill-opacity:{opacity}" cx="{x}" cy="{y - gap}" r="{radius}"/>'
                   for gap, radius, opacity in ((4, 2.6, 0.8), (10, 2, 0.55), (15, 1.4, 0.35)))


def draw_stage():
    rows = manifest_rows("stage.json")
    # The falling stars and hearts: white, so that each particle takes its system's colour.
    write("particles/star.png", "A star for the particles", f'<polygon class="white" style="stroke:#e8d8e0;stroke-width:1.5" points="{star_points(16, 17, 14.5, 6.2)}"/>', rows)
    write("particles/heart.png", "A heart for the particles", f'<path class="white" style="stroke:#e8d8e0;stroke-width:1.5" d="{heart_path(16, 16.5, 12)}"/>', rows)
    for n in range(6):
        colour = rows[f"stage/item_0/{n}.png"]["colour"]
        write(f"stage/item_0/{n}.png", "A stage curtain across the top", curtain(colour, n, 960, 110), rows)
        write(f"stage/item_0/small/{n}.png", "A little stage with its curtain", curtain_thumbnail(colour, n), rows)
        colour = rows[f"stage/item_1/{n}.png"]["colour"]
        write(f"stage/item_1/{n}.png", "A garland hanging across the stage", garland(colour, n, 520, 70, 13), rows)
        write(f"stage/item_1/small/{n}.png", "A garland", garland_thumbnail(colour, n), rows)
        colour = rows[f"stage/item_2/{n}.png"]["colour"]
        write(f"stage/item_2/{n}.png", "The stage floor, from the stage's edge to the front", floor(colour, n, 960, 200), rows)
        write(f"stage/item_2/small/{n}.png", "A tile of stage floor", floor_thumbnail(colour, n), rows)

    lights = [(200, 230, [255, 120, 176]), (410, 180, [255, 230, 110]), (620, 230, [120, 200, 255]), (300, 380, [190, 140, 255]), (520, 380, [255, 180, 90])]
    glows = "".join(radial(f"light{k}", [(0, colour, 0.95), (0.5, colour, 0.5), (1, colour, 0)]) for k, (_, _, colour) in enumerate(lights))
    write("stage/lights.png", "Coloured spotlights glowing over the stage", glows + "".join(
        f'<circle cx="{x}" cy="{y}" r="230" style="fill:url(#light{k})"/>' for k, (x, y, _) in enumerate(lights)), rows)
    write("stage/light_beam.png", "A beam of light from above", """
<defs><linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" style="stop-color:#fffbe0;stop-opacity:1"/><stop offset="1" style="stop-color:#fff2a8;stop-opacity:0.15"/>
</linearGradient></defs>
<path style="fill:url(#beam)" d="M42,0 L68,0 L110,540 L0,540 Z"/>
<path style="fill:#ffffff;fill-opacity:0.5" d="M50,0 L60,0 L74,540 L36,540 Z"/>
""", rows)
    icons = [
        curtain_thumbnail(rows["stage/item_0/0.png"]["colour"], 0),
        garland_thumbnail(rows["stage/item_1/0.png"]["colour"], 0),
        floor_thumbnail(rows["stage/item_2/0.png"]["colour"], 0),
        """
<path class="yellow" style="fill-opacity:0.55" d="M52,58 L96,124 L20,124 Z"/>
<rect class="grey-dark line" x="54" y="16" width="14" height="24" rx="4"/>
<path class="charcoal line" d="M30,24 L78,24 L72,62 L36,62 Z"/>
<ellipse class="yellow line" cx="54" cy="62" rx="20" ry="7"/>
<path class="shine" d="M38,30 L46,30 L42,56 L38,56 Z"/>
<path class="line stroke-only" style="stroke-width:4" d="M90,58 L108,52 M92,76 L112,80 M86,42 L100,30"/>
""",
    ]
    frames = [[255, 214, 224], [255, 232, 242], [250, 234, 214], [255, 246, 196]]
    titles = ["curtains", "garlands", "floors", "lights"]
    for index, icon in enumerate(icons):
        write(f"stage/cat_{index}.png", f"Button: {titles[index]}", framed(80, frames[index], False) + group(icon, 10, 10, 0.46), rows)

    write("stage/tick.png", "Done: a green tick", f"""
<circle class="green line" cx="18" cy="18" r="15.5"/>
<ellipse class="shine" style="fill-opacity:0.4" cx="18" cy="10" rx="9" ry="3.5"/>
{tick_mark(18, 18.5, 16)}
""", rows)
    write("stage/glow.png", "A soft glow behind a chosen button",
          radial("glow", [(0, [255, 255, 230], 1), (0.55, [255, 240, 150], 0.7), (1, [255, 230, 120], 0)])
          + '<circle cx="50" cy="50" r="50" style="fill:url(#glow)"/>', rows)
    tray_stars = "".join(f'<polygon class="{"gold" if k % 2 else "purple"}" points="{star_points(40 + 40 * k, 126, 7, 3)}"/>' for k in range(13))
    write("stage/grid_bg.png", "The tray of costume pieces, edged with little stars", f"""
<rect class="white line" x="3" y="3" width="554" height="144" rx="32"/>
{tray_stars}
""", rows)
    write("stage/go_on.png", "Go on: a green arrow", round_button(140, "green") + """
<path class="white line" style="stroke-width:5" d="M40,56 L76,56 L76,34 L110,70 L76,106 L76,84 L40,84 Z"/>
""", rows)
    write("stage/start.png", "Start the show: a play button with music", round_button(140, "orange") + """
<path class="white line" style="stroke-width:5" d="M52,34 L108,70 L52,106 Z"/>
<path class="ink thin" d="M30,40 L30,60 M30,40 L40,37 L40,56"/>
<ellipse class="ink" cx="26.5" cy="61" rx="5" ry="3.8"/><ellipse class="ink" cx="36.5" cy="57" rx="5" ry="3.8"/>
""", rows)
    for path, title, drawing in dancer_pieces():
        write(path, title, drawing, rows)
    for index, pose in enumerate(["jump", "spin", "sway"]):
        colour = rows[f"stage/move_btn_{index}.png"]["colour"]
        write(f"stage/move_btn_{index}.png", f"Button: she can {pose}", framed(90, lighter(colour, 0.45), False) + pose_icon(pose, 90), rows)
        write(f"stage/d_{index}.png", f"She will {pose}", framed(90, lighter(colour, 0.3), True) + pose_icon(pose, 90), rows)
    falling_stars = "".join(trail(x, y - r) + f'<polygon class="yellow thin" points="{star_points(x, y, r, r * 0.45)}"/>' for x, y, r in ((30, 38, 12), (60, 30, 10), (46, 66, 13), (70, 62, 9)))
    write("stage/effect_btn_0.png", "Button: stars falling", framed(90, [60, 54, 110], False) + falling_stars, rows)
    falling_hearts = "".join(trail(x, y - s) + f'<path class="rose thin" d="{heart_path(x, y, s)}"/><circle class="shine" cx="{x - s * 0.45:.1f}" cy="{y - s * 0.3:.1f}" r="{s * 0.22:.1f}"/>'
                             for x, y, s in ((30, 38, 10), (62, 30, 8), (44, 64, 11), (70, 62, 7)))
    write("stage/effect_btn_1.png", "Button: hearts falling", framed(90, [255, 196, 222], False) + falling_hearts, rows)
    write("stage/slot.png", "An empty place for a dance move", """
<rect class="line" style="fill:#463c64" x="3" y="3" width="94" height="94" rx="24"/>
<rect class="shade" style="fill-opacity:0.3" x="6" y="6" width="88" height="26" rx="20"/>
<rect class="stroke-only" style="stroke:#d6c2f5;stroke-width:3;stroke-dasharray:9 7" x="14" y="14" width="72" height="72" rx="16"/>
<path class="stroke-only" style="stroke:#d6c2f5;stroke-width:4;stroke-linecap:round" d="M46,36 L46,62 M46,36 L60,32 L60,56"/>
<ellipse style="fill:#d6c2f5" cx="41" cy="63" rx="6" ry="4.5"/><ellipse style="fill:#d6c2f5" cx="55" cy="57" rx="6" ry="4.5"/>
""", rows)
    write("stage/slot_cross.png", "Take the move away: a red cross", """
<circle class="red line" cx="15" cy="15" r="12.5"/>
<path class="stroke-only" style="stroke:#ffffff;stroke-width:3.5;stroke-linecap:round" d="M10,10 L20,20 M20,10 L10,20"/>
""", rows)
    write("stage/replay.png", "Replay: a round arrow", round_button(110, "blue") + replay_arrow(55, 57, 25), rows)
    sparkles = "".join(f'<polygon class="yellow" style="fill-opacity:0.5" points="{star_points(x, y, 6, 2.4)}"/>'
                       for x, y in ((340, 40), (380, 128), (720, 36), (760, 130), (610, 140), (470, 22)))
    write("stage/bar_bg.png", "The band that holds the dance buttons", f"""
<rect style="fill:#2d2350" x="-4" y="0" width="968" height="174"/>
<rect class="shine" style="fill-opacity:0.12" x="-4" y="14" width="968" height="40"/>
<rect class="gold line" x="-4" y="0" width="968" height="9"/>
<rect class="gold line" x="-4" y="161" width="968" height="13"/>
{sparkles}
""", rows)
    write("stage/spot.png", "A spot of light on the floor",
          radial("spot", [(0, WHITE, 0.95), (0.6, [255, 250, 220], 0.6), (1, [255, 245, 200], 0)])
          + '<ellipse cx="260" cy="85" rx="260" ry="85" style="fill:url(#spot)"/>', rows)


# ---------------------------------------------------------------------------------------------
# The level-up popup: a panel, a wheel of eight rewards and the reward popping up.

def reward(kind):
    """Reward number kind drawn in a 100 x 100 box."""
    if kind == 0:
        return f'<polygon class="yellow line" style="stroke-width:4" points="{star_points(50, 54, 44, 20)}"/><polygon class="shine" style="fill-opacity:0.45" points="{star_points(44, 46, 14, 6)}"/>'
    if kind == 1:
        return """
<path class="gold line" style="stroke-width:4" d="M14,34 L32,54 L50,18 L68,54 L86,34 L80,80 L20,80 Z"/>
<rect class="gold line" style="stroke-width:4" x="18" y="74" width="64" height="14" rx="4"/>
<circle class="red thin" cx="50" cy="62" r="7"/><circle class="blue thin" cx="32" cy="66" r="5"/><circle class="green thin" cx="68" cy="66" r="5"/>
<circle class="white thin" cx="14" cy="32" r="5"/><circle class="white thin" cx="50" cy="16" r="5"/><circle class="white thin" cx="86" cy="32" r="5"/>
<path class="shine" d="M24,76 L76,76 L76,80 L24,80 Z"/>
"""
    if kind == 2:
        return f'<path class="red line" style="stroke-width:4" d="{heart_path(50, 52, 38)}"/><ellipse class="shine" cx="32" cy="38" rx="8" ry="5" transform="rotate(-30 32 38)"/>'
    if kind == 3:
        return """
<path class="stroke-only" style="stroke:#4b2e43;stroke-width:12;fill:none" d="M26,30 Q6,30 10,48 Q14,60 32,60 M74,30 Q94,30 90,48 Q86,60 68,60"/>
<path class="stroke-only" style="stroke:#f2b632;stroke-width:6;fill:none" d="M26,30 Q6,30 10,48 Q14,60 32,60 M74,30 Q94,30 90,48 Q86,60 68,60"/>
<path class="gold line" style="stroke-width:4" d="M24,14 L76,14 L76,34 Q76,66 50,68 Q24,66 24,34 Z"/>
<rect class="gold line" x="42" y="66" width="16" height="14"/>
<rect class="wood-dark line" style="stroke-width:4" x="28" y="78" width="44" height="14" rx="3"/>
<polygon class="yellow thin" points="50,26 53,34 61,34 55,39 57,47 50,42 43,47 45,39 39,34 47,34"/>
<path class="shine" d="M30,20 L36,20 L36,44 Q32,40 30,34 Z"/>
"""
    if kind == 4:
        return f"""
<path class="blue line" d="M30,4 L46,4 L56,44 L40,44 Z"/><path class="red line" d="M70,4 L54,4 L44,44 L60,44 Z"/>
<circle class="gold line" style="stroke-width:4" cx="50" cy="64" r="28"/>
<circle class="yellow thin" cx="50" cy="64" r="20"/>
<polygon class="gold thin" points="{star_points(50, 65, 13, 5.5)}"/>
<ellipse class="shine" cx="40" cy="52" rx="7" ry="4" transform="rotate(-30 40 52)"/>
"""
    if kind == 5:
        return """
<rect class="purple line" style="stroke-width:4" x="14" y="42" width="72" height="50" rx="5"/>
<rect class="purple line" style="stroke-width:4" x="8" y="30" width="84" height="18" rx="4"/>
<rect class="pink line" x="43" y="30" width="14" height="62"/>
<path class="pink line" d="M50,30 Q30,4 22,18 Q18,30 50,30 Z M50,30 Q70,4 78,18 Q82,30 50,30 Z"/>
<path class="shade" d="M16,72 L84,72 L84,88 Q84,90 82,90 L18,90 Q16,90 16,88 Z"/>
<path class="shine" d="M14,33 L40,33 L40,37 L14,37 Z"/>
"""
    if kind == 6:
        return """
<rect class="grey-light line" x="10" y="84" width="80" height="10" rx="5"/>
<path class="pink-light line" style="stroke-width:4" d="M16,52 L84,52 L84,86 L16,86 Z"/>
<path class="pink line" d="M14,52 Q14,42 24,42 L76,42 Q86,42 86,52 Q80,62 72,54 Q64,64 56,54 Q48,64 40,54 Q32,64 24,54 Q18,62 14,52 Z"/>
<path class="rose" d="M16,72 L84,72 L84,78 L16,78 Z"/>
<circle class="red line" cx="34" cy="40" r="6"/><circle class="red line" cx="66" cy="40" r="6"/>
<rect class="blue-light line" x="46" y="18" width="8" height="24" rx="2"/>
<path class="orange line" d="M50,4 Q57,12 50,18 Q43,12 50,4 Z"/>
<path class="shine" d="M20,46 L40,46 L38,48 L20,48 Z"/>
"""
    petals = "".join(f'<ellipse class="pink line" cx="{50 + 17 * math.sin(a):.1f}" cy="{38 - 17 * math.cos(a):.1f}" rx="12" ry="14" transform="rotate({math.degrees(a):.0f} {50 + 17 * math.sin(a):.1f} {38 - 17 * math.cos(a):.1f})"/>'
                     for a in [2 * math.pi * k / 6 for k in range(6)])
    return f"""
<path class="green-dark stroke-only" style="stroke:#4b2e43;stroke-width:9" d="M50,50 Q46,74 50,96"/>
<path class="stroke-only" style="stroke:#3f8f4a;stroke-width:5" d="M50,50 Q46,74 50,96"/>
<path class="green line" d="M48,78 Q28,64 16,74 Q30,90 48,82 Z"/><path class="green line" d="M52,70 Q72,56 84,66 Q70,82 52,74 Z"/>
{petals}
<circle class="yellow line" cx="50" cy="38" r="11"/><circle class="shine" cx="46" cy="34" r="3.5"/>
"""


def level_up_stage_edge():
    """The pink ground under the panel's buttons, scalloped along its top and strewn with stars, so
    that it reads as a decoration and not as a field to write in."""
    scallops = "".join(f" Q{46 + 44 * k},404 {68 + 44 * k},420" for k in range(13))
    stars = "".join(f'<polygon class="white" style="fill-opacity:0.8" points="{star_points(x, y, 6, 2.6)}"/>'
                    for x, y in ((60, 470), (110, 510), (200, 452), (420, 452), (510, 512), (560, 468), (300, 522)))
    return f"""<path class="pink-light" d="M24,420{scallops} L596,508 Q596,536 568,536 L52,536 Q24,536 24,508 L24,420 Z"/>
<path style="fill:none;stroke:#ff78b0;stroke-width:3;stroke-linecap:round" d="M24,420{scallops}"/>
{stars}"""


REWARD_NAMES = ["a star", "a crown", "a heart", "a trophy", "a medal", "a gift", "a cake", "a flower"]


def draw_level_up():
    rows = manifest_rows("stage.json")
    confetti = "".join(f'<rect {fill(c)} x="{x}" y="{y}" width="12" height="6" rx="2" transform="rotate({r} {x + 6} {y + 3})"/>'
                       for x, y, r, c in ((40, 40, 20, [255, 120, 176]), (560, 60, -30, [79, 163, 232]), (60, 470, -15, [108, 194, 106]),
                                          (550, 480, 35, [255, 210, 63]), (30, 250, 60, [154, 106, 216]), (580, 270, -50, [255, 152, 56]),
                                          (110, 120, 10, [255, 210, 63]), (500, 150, -20, [255, 120, 176])))
    write("scenes/reward/panel.png", "A party panel with a golden frame", f"""
<rect class="gold line" x="4" y="4" width="612" height="552" rx="44"/>
<rect class="cream line" x="20" y="20" width="580" height="520" rx="32"/>
{level_up_stage_edge()}
<rect class="shine" x="40" y="28" width="540" height="18" rx="9"/>
{confetti}
""", rows)
    write("scenes/reward/title.png", "A ribbon saying Level up!", """
<path class="rose line" d="M4,22 L44,22 L44,62 L4,62 L18,42 Z"/><path class="rose line" d="M356,22 L316,22 L316,62 L356,62 L342,42 Z"/>
<rect class="pink line" x="30" y="6" width="300" height="52" rx="14"/>
<rect class="shine" style="fill-opacity:0.35" x="40" y="11" width="280" height="10" rx="5"/>
<text x="180" y="45" style="font-family:'DejaVu Sans';font-weight:bold;font-size:32px;text-anchor:middle;fill:#ffffff;stroke:#4b2e43;stroke-width:5;paint-order:stroke;stroke-linejoin:round">Level up!</text>
""", rows)
    segment_colours = [[255, 120, 176], [255, 210, 63], [79, 163, 232], [108, 194, 106], [154, 106, 216], [255, 152, 56], [64, 191, 174], [238, 75, 91]]
    segments = []
    for k, colour in enumerate(segment_colours):
        a0, a1 = math.radians(-90 + 45 * k - 22.5), math.radians(-90 + 45 * k + 22.5)
        r = 150
        segments.append(f'<path class="thin" {fill(lighter(colour, 0.25))} d="M170,170 L{170 + r * math.cos(a0):.1f},{170 + r * math.sin(a0):.1f} A{r},{r} 0 0 1 {170 + r * math.cos(a1):.1f},{170 + r * math.sin(a1):.1f} Z"/>')
    bulbs = "".join(f'<circle class="yellow thin" cx="{170 + 160 * math.cos(math.radians(22.5 * k)):.1f}" cy="{170 + 160 * math.sin(math.radians(22.5 * k)):.1f}" r="5"/>' for k in range(16))
    write("scenes/reward/wheel.png", "A prize wheel of eight colours", f"""
<circle class="gold line" cx="170" cy="170" r="166"/>
<circle class="shade" cx="170" cy="178" r="158"/>
{bulbs}
{''.join(segments)}
<circle class="line stroke-only" cx="170" cy="170" r="150"/>
<circle class="white" style="fill-opacity:0.25" cx="170" cy="170" r="92"/>
<circle class="gold line" cx="170" cy="170" r="24"/><circle class="shine" cx="164" cy="163" r="7"/>
""", rows)
    write("scenes/reward/pointer.png", "The wheel's pointer", """
<path class="red line" d="M4,6 Q4,3 8,3 L28,3 Q32,3 32,6 L18,37 Z"/>
<path class="shine" d="M9,7 L17,7 L13,17 Z"/>
""", rows)
    write("scenes/reward/replay.png", "Replay: a round arrow", round_button(100, "blue") + replay_arrow(50, 52, 23), rows)
    rays = "".join(f'<path class="yellow" style="fill-opacity:0.75" d="M85,85 L{85 + 90 * math.cos(math.radians(a - 9)):.1f},{85 + 90 * math.sin(math.radians(a - 9)):.1f} L{85 + 90 * math.cos(math.radians(a + 9)):.1f},{85 + 90 * math.sin(math.radians(a + 9)):.1f} Z"/>'
                   for a in range(0, 360, 30))
    for k, name in enumerate(REWARD_NAMES):
        write(f"scenes/reward/Item_{k}.png", f"A prize: {name}", '<circle class="white thin" cx="35" cy="35" r="31" style="fill-opacity:0.85"/>'
              + group(reward(k), 9, 9, 0.52), rows)
        write(f"scenes/reward/bItem_{k}.png", f"The prize won: {name}", f"""
<defs><clipPath id="burst"><circle cx="85" cy="85" r="84"/></clipPath></defs>
<g clip-path="url(#burst)">{rays}</g>
<circle class="white line" cx="85" cy="85" r="58"/>
{group(reward(k), 40, 40, 0.9)}
""", rows)


if __name__ == "__main__":
    draw_stage()
    draw_level_up()
