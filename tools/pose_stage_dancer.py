#!/usr/bin/env python3
"""Writes assets/scenes/char_girlA_dance_0.layout.json: the heroine on the stage as a jointed figure
(the pictures of draw_stage_art.py) and her animations, each a row of key poses.

A pose places her hands and feet (or gives her joints' angles); the joints' turns are worked out
here, once, so that the layout holds plain rotation tracks at her shoulders, elbows, hips, knees and
ankles, and feet that stand on the floor stay where they stand. Run it after changing a pose; its
output is committed:
    python3 tools/pose_stage_dancer.py
"""
import json
import math
import os

from draw_stage_art import FOREARM, HAND_CENTRE, JOINT_INSET, POINTING_PALM, SHIN, SHOE_ANKLE, THIGH, UPPER_ARM

LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "char_girlA_dance_0.layout.json")

# Her figure in the 130 x 240 box of girl_dance.svg, in layout points (y up) from the box's
# bottom-left: the pelvis, and the joints relative to the part they hang from.
FIGURE_SIZE = [130, 240]
PELVIS = (65, 82)
HIPS = [(-9, 0), (9, 0)]
WAIST = (0, 18)
SHOULDERS = [(-21, 48), (21, 48)]
NECK = (0, 56)
TOP_CENTRE = (0, 30)
# Each piece's picture size, as in the manifest.
LIMB_HEIGHT = {"arm_upper": 52, "arm_lower": 56, "leg_upper": 52, "leg_lower": 52}
LIMB_WIDTH = 20
HEAD_SIZE, HEAD_NECK = (116, 88), (58, 80)
SKIRT_SIZE, SKIRT_WAIST = (62, 38), (31, 6)
SHOE_SIZE = (36, 19)
POINTING_SIZE = (24, 34)

SIDES = (0, 1)
FRAME_RATE = 60
# The Stage plays each move for 3 s: 180 frames at 60 a second.
ANIMATIONS = {"breathing": (0, 120), "dance_0": (130, 310), "dance_1": (320, 500), "dance_2": (510, 690)}


# ---------------------------------------------------------------------------------------------
# Joints. A bone at rotation r (degrees clockwise, as the engine turns nodes) points along
# (-sin r, -cos r): 0 hangs down, 90 points to the picture's left, 180 straight up.

def direction_angle(dx, dy):
    return math.degrees(math.atan2(-dx, -dy))


def normalised(angle):
    while angle > 180:
        angle -= 360
    while angle <= -180:
        angle += 360
    return angle


def reach(origin, target, first, second, bend):
    """The turns of a two-bone limb from origin whose end reaches target (or points at it when too
    far): the first bone's angle and the second's relative to it. bend +1 puts the middle joint
    counter-clockwise of the line from origin to target, -1 clockwise."""
    dx, dy = target[0] - origin[0], target[1] - origin[1]
    distance = min(max(math.hypot(dx, dy), abs(first - second) + 0.01), first + second - 0.01)
    base = math.atan2(dy, dx)
    spread = math.acos((first * first + distance * distance - second * second) / (2 * first * distance))
    along = base + bend * spread
    middle = (origin[0] + first * math.cos(along), origin[1] + first * math.sin(along))
    end = (origin[0] + distance * math.cos(base), origin[1] + distance * math.sin(base))
    first_angle = direction_angle(math.cos(along), math.sin(along))
    second_angle = direction_angle(end[0] - middle[0], end[1] - middle[1])
    return first_angle, normalised(second_angle - first_angle)


def outward(side):
    """-1 for the figure's left side of the picture, +1 for its right: how x grows away from her middle."""
    return -1 if side == 0 else 1


# Limbs as poses give them. Angles are measured away from her middle: an arm at 90 is held out
# sideways, at 180 straight up; an elbow or knee at a positive angle turns the lower bone on the same
# way (outwards from a hanging limb, over her head from a raised arm).

def arm(side, raised, elbow=0):
    return ("angles", side, raised, elbow)


def hand(side, out, up, bend=1):
    """Her hand at (out from her middle, up) in the waist's space; bend 1 keeps the elbow on the outer
    side of the line from shoulder to hand."""
    return ("hand", side, out, up, bend)


def foot(side, out, up=-64, point=0, bend=1):
    """Her ankle at (out from her middle, up) from where her pelvis stands at rest, so a foot on the
    floor stays put as her body moves; point tips the toe down by that many degrees."""
    return ("foot", side, out, up, point, bend)


def leg(side, raised, knee=0, point=0):
    return ("leg", side, raised, knee, point)


def arm_turns(spec):
    kind, side = spec[0], spec[1]
    sign = outward(side)
    if kind == "angles":
        _, _, raised, elbow = spec
        return -sign * raised, -sign * elbow
    _, _, out, up, bend = spec
    return reach(SHOULDERS[side], (sign * out, up), UPPER_ARM, FOREARM, sign * bend)


def leg_turns(spec, pelvis):
    """The hip, knee and ankle turns; the ankle keeps the shoe level unless its toe is pointed."""
    kind, side = spec[0], spec[1]
    sign = outward(side)
    if kind == "leg":
        _, _, raised, knee, point = spec
        hip, knee_turn = -sign * raised, -sign * knee
    else:
        _, _, out, up, point, bend = spec
        hip_at = (HIPS[side][0] + pelvis[0], HIPS[side][1] + pelvis[1])
        hip, knee_turn = reach(hip_at, (sign * out, up), THIGH, SHIN, sign * bend)
    # The toe of each shoe points out to her side; tipping it down turns it towards her middle.
    shoe = sign * point
    return hip, knee_turn, normalised(shoe - hip - knee_turn)


def pose(arms, legs, pelvis=(0, 0), lean=0, neck=0, flare=1.0, pointing=()):
    """A whole pose: both arms, both legs, where the pelvis is from its rest, how far the upper body
    leans (degrees clockwise), the head's tilt, how far the skirt flares and the sides whose hand
    points a finger."""
    turns = {"body/position": [PELVIS[0] + pelvis[0], PELVIS[1] + pelvis[1]], "waist/rotation": lean,
             "neck/rotation": neck, "skirt/scale": [flare, 1]}
    for side in SIDES:
        turns[f"point_{side}/visible"] = side in pointing
    for side in SIDES:
        shoulder, elbow = arm_turns(arms[side])
        hip, knee, ankle = leg_turns(legs[side], pelvis)
        turns.update({f"shoulder_{side}/rotation": shoulder, f"elbow_{side}/rotation": elbow,
                      f"hip_{side}/rotation": hip, f"knee_{side}/rotation": knee, f"ankle_{side}/rotation": ankle})
    return turns


# ---------------------------------------------------------------------------------------------
# The poses.

def standing(out=9):
    return [foot(0, out), foot(1, out)]


HANDS_ON_HIPS = [hand(0, 24, 2), hand(1, 24, 2)]
READY = pose(HANDS_ON_HIPS, standing())


def crouch(arms, depth=10, out=12):
    return pose(arms, standing(out), pelvis=(0, -depth))


def in_the_air(arms, legs, height):
    return pose(arms, legs, pelvis=(0, height))


ARMS_LOW = [arm(0, 28, 10), arm(1, 28, 10)]
ARMS_V = [arm(0, 148, 8), arm(1, 148, 8)]
ARMS_WIDE = [arm(0, 118, 0), arm(1, 118, 0)]
ARMS_OUT = [arm(0, 82, -8), arm(1, 82, -8)]
# Ballet: arms rounded low in front, one curved over her head with the other held out (the move
# button's picture), and both curved over her head.
ARMS_BAS = [arm(0, 18, -55), arm(1, 18, -55)]
ARMS_PASSE = [arm(0, 150, 50), arm(1, 84, -12)]
ARMS_CROWN = [arm(0, 155, 25), arm(1, 155, 25)]

TUCKED = [leg(0, 36, -58, 40), leg(1, 36, -58, 40)]
SPREAD = [leg(0, 22, 0, 45), leg(1, 22, 0, 45)]
ON_TIPTOE = [foot(0, 5, -64, 62), foot(1, 5, -64, 62)]
# Standing on her left foot's toes, the right foot drawn up to the left knee (a passé).
PASSE = [foot(0, 6, -62, 62), foot(1, -4, -32, 50)]

BREATHING = [(0, READY), (60, pose(HANDS_ON_HIPS, standing(), pelvis=(0, -0.6), neck=3)), (120, READY)]

# Jump: a star jump, a hop, then the tucked jump of the move button with both arms up.
JUMP = [
    (0, READY),
    (14, crouch(ARMS_LOW), "quadraticOut"),
    (30, in_the_air(ARMS_WIDE, SPREAD, 30), "quadraticIn"),
    (46, crouch(ARMS_LOW), "sineInOut"),
    (60, pose(ARMS_LOW, standing())),
    (74, crouch(ARMS_LOW), "quadraticOut"),
    (90, in_the_air(ARMS_V, TUCKED, 36), "quadraticIn"),
    (106, crouch(ARMS_V, 8), "sineInOut"),
    (124, pose(ARMS_V, standing())),
    (140, crouch(ARMS_V, 5)),
    (158, pose(ARMS_V, standing(), neck=-6)),
    (180, READY),
]

# Ballet: a plié, up on her toes into the passé of the move button and a pirouette, a plié in
# second with open arms, up again with the arms over her head and a second pirouette, a curtsy.
BALLET = [
    (0, READY),
    (16, pose(ARMS_BAS, [foot(0, 6), foot(1, 6)], pelvis=(0, -8), neck=-4)),
    (36, pose(ARMS_PASSE, PASSE, pelvis=(0, 6), flare=1.15)),
    (76, pose(ARMS_PASSE, PASSE, pelvis=(0, 6), flare=1.15)),
    (96, pose(ARMS_PASSE, PASSE, pelvis=(0, 6), neck=4, flare=1.05)),
    (108, pose(ARMS_OUT, standing(18), pelvis=(0, -8))),
    (120, pose(ARMS_CROWN, ON_TIPTOE, pelvis=(0, 6), flare=1.15)),
    (150, pose(ARMS_CROWN, ON_TIPTOE, pelvis=(0, 6), flare=1.15)),
    (166, pose([arm(0, 40, -10), arm(1, 40, -10)], [foot(0, 12), foot(1, 12)], pelvis=(0, -9), lean=5, neck=10)),
    (180, READY),
]
# The pirouettes: she turns about herself (seen from the front, her width narrows and she comes
# round mirrored, then narrows back), between these frames of the ballet.
BALLET_TURNS = [(36, 76), (120, 150)]


# Pointing: disco points up to one side and down across her body with the hips swaying, first with
# her left arm, then her right; then side steps with one arm up and the other out, the move
# button's sway.
def pointing_pose(side, raised, sway, drop, lean, neck):
    """Her arm on one side pointing straight at the angle raised, the other hand on her hip, the hips
    swayed (towards the pointing side when sway is positive), leaning and tilting her head that way."""
    other = 1 - side
    arms = [None, None]
    arms[side] = arm(side, raised, 0)
    arms[other] = hand(other, 24, 2)
    away = outward(side)
    return pose(arms, standing(14), pelvis=(away * sway, -drop), lean=away * lean, neck=away * neck, pointing=(side,))


def point_up(side, sway):
    return pointing_pose(side, 130, -sway, 0, 7, 8)


def point_down(side, sway):
    return pointing_pose(side, 32, sway, 4, -4, -6)


def swaying(side, step):
    """One arm up and the other out, leaning towards the raised arm, the weight over one foot."""
    other = 1 - side
    arms = [None, None]
    arms[side] = arm(side, 150, 12)
    arms[other] = arm(other, 70, 30)
    feet = [foot(0, 14 - step), foot(1, 14 + step)]
    return pose(arms, feet, pelvis=(step + outward(side) * 6, -2), lean=outward(side) * 10, neck=outward(side) * 6)


POINTING = [
    (0, READY),
    (15, point_up(1, 8)),
    (30, point_down(1, 8)),
    (45, point_up(1, 8)),
    (60, pose(HANDS_ON_HIPS, standing(14), pelvis=(0, -3))),
    (75, point_down(0, 8)),
    (90, point_up(0, 8)),
    (105, point_down(0, 8)),
    (120, point_up(0, 8)),
    (135, swaying(1, 14)),
    (143, pose([arm(0, 80, 20), arm(1, 120, 10)], [foot(0, 0, -56, 30), foot(1, 28)], pelvis=(14, 2), lean=-4)),
    (150, swaying(0, 14)),
    (160, swaying(0, -14)),
    (170, pose([arm(0, 120, 10), arm(1, 80, 20)], [foot(0, 14), foot(1, 0, -56, 30)], pelvis=(-6, 1), lean=4)),
    (180, READY),
]

MOVES = {"breathing": BREATHING, "dance_0": JUMP, "dance_1": BALLET, "dance_2": POINTING}
TURNS = {"dance_1": BALLET_TURNS}


# ---------------------------------------------------------------------------------------------
# The layout.

def limb_sprite(name, picture):
    return {"kind": "sprite", "name": name, "picture": picture,
            "anchor": [0.5, round(1 - JOINT_INSET / LIMB_HEIGHT[picture.split("/")[-1][:-4]], 4)]}


def figure():
    def leg_of(side):
        return {"name": f"hip_{side}", "position": list(HIPS[side]), "z": -2, "children": [
            limb_sprite(f"thigh_{side}", "stage/dancer/leg_upper.png"),
            {"name": f"knee_{side}", "position": [0, -THIGH], "children": [
                limb_sprite(f"shin_{side}", "stage/dancer/leg_lower.png"),
                {"name": f"ankle_{side}", "position": [0, -SHIN], "children": [
                    {"kind": "sprite", "name": f"shoe_{side}", "picture": f"stage/dancer/shoe_{side}.png",
                     "anchor": [round((SHOE_SIZE[0] - SHOE_ANKLE[0] if side else SHOE_ANKLE[0]) / SHOE_SIZE[0], 4),
                                round(1 - SHOE_ANKLE[1] / SHOE_SIZE[1], 4)]}]}]}]}

    def arm_of(side):
        return {"name": f"shoulder_{side}", "position": list(SHOULDERS[side]), "z": 2, "children": [
            limb_sprite(f"arm_upper_{side}", "stage/dancer/arm_upper.png"),
            {"name": f"elbow_{side}", "position": [0, -UPPER_ARM], "children": [
                limb_sprite(f"arm_lower_{side}", "stage/dancer/arm_lower.png"),
                {"kind": "sprite", "name": f"point_{side}", "picture": "stage/dancer/hand_point.png",
                 "position": [0, JOINT_INSET - HAND_CENTRE], "visible": False,
                 "anchor": [0.5, round(1 - POINTING_PALM[1] / POINTING_SIZE[1], 4)]}]}]}

    waist = {"name": "waist", "position": list(WAIST), "children": [
        {"kind": "sprite", "name": "skirt", "picture": "stage/dancer/skirt.png", "z": -1,
         "anchor": [0.5, round(1 - SKIRT_WAIST[1] / SKIRT_SIZE[1], 4)]},
        {"kind": "sprite", "name": "top", "picture": "stage/dancer/top.png", "position": list(TOP_CENTRE)},
        {"name": "neck", "position": list(NECK), "z": 1, "children": [
            {"kind": "sprite", "name": "head", "picture": "stage/dancer/head.png",
             "anchor": [round(HEAD_NECK[0] / HEAD_SIZE[0], 4), round(1 - HEAD_NECK[1] / HEAD_SIZE[1], 4)]}]},
        arm_of(0), arm_of(1)]}
    body = {"name": "body", "position": list(PELVIS), "children": [leg_of(0), leg_of(1), waist]}
    return {"name": "char_girlA_dance_0", "size": FIGURE_SIZE, "anchor": [0.5, 0], "children": [body]}


def rounded(value):
    if isinstance(value, list):
        return [rounded(v) for v in value]
    value = round(value, 2)
    return int(value) if value == int(value) else value


def turn_keys(start, end):
    """Body scale keys of one turn about herself: narrowing to a quarter turn, passing the edge-on
    moment between two frames, round mirrored at the half turn and back."""
    quarter, half = (end - start) / 4, (end - start) / 2
    first, third = start + round(quarter), start + round(quarter + half)
    middle = start + round(half)
    return [(start, [1, 1], "sineIn"), (first, [0.5, 1], "linear"), (first + 1, [-0.5, 1], "sineOut"),
            (middle, [-1, 1], "sineIn"), (third, [-0.5, 1], "linear"), (third + 1, [0.5, 1], "sineOut"), (end, [1, 1], "linear")]


def pose_keys(name, start, keys):
    """Adds the keys of one animation's poses to keys (track name to its keys)."""
    last_turns = {}
    poses = MOVES[name]
    for index, entry in enumerate(poses):
        frame, turns = start + entry[0], entry[1]
        ease = entry[2] if len(entry) > 2 else "sineInOut"
        for track, value in turns.items():
            if track.endswith("visible"):
                # A pointing finger shows in the poses that point and on the way to them.
                value = value or poses[min(index + 1, len(poses) - 1)][1][track]
                keys.setdefault(track, []).append({"frame": frame, "value": value})
                continue
            if track.endswith("rotation"):
                # Each joint turns the short way from its last key.
                if track in last_turns:
                    value = last_turns[track] + normalised(value - last_turns[track])
                last_turns[track] = value
            keys.setdefault(track, []).append({"frame": frame, "value": rounded(value), "ease": ease})
    for track, value in MOVES[name][-1][1].items():
        if track.endswith("rotation"):
            assert abs(last_turns[track] - value) < 1e-6, f"{name} ends with {track} a whole turn away"


def scale_keys(name, start, keys):
    """Adds the body's scale keys of one animation: upright at every pose, but for its turns."""
    turns = [(start + a, start + b) for a, b in TURNS.get(name, [])]
    scale = [(start + entry[0], [1, 1], "sineInOut") for entry in MOVES[name]
             if not any(a <= start + entry[0] <= b for a, b in turns)]
    for a, b in turns:
        scale.extend(turn_keys(a, b))
    for frame, value, ease in sorted(scale, key=lambda key: key[0]):
        keys.setdefault("body/scale", []).append({"frame": frame, "value": value, "ease": ease})


def tracks():
    """Every animation keys every track, so that each one starts from where it means to whatever
    played before it."""
    keys = {}
    for name, (start, end) in ANIMATIONS.items():
        assert start + MOVES[name][-1][0] == end, f"{name} does not end on its last pose"
        pose_keys(name, start, keys)
        scale_keys(name, start, keys)
    result = []
    for track, track_keys in keys.items():
        node, prop = track.split("/")
        track_keys[-1].pop("ease", None)
        result.append({"node": node, "property": prop, "keys": track_keys})
    return result


def main():
    layout = {"root": figure(),
              "timeline": {"frameRate": FRAME_RATE,
                           "animations": {name: {"start": a, "end": b} for name, (a, b) in ANIMATIONS.items()},
                           "tracks": tracks()}}
    with open(LAYOUT, "w") as out:
        json.dump(layout, out, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
