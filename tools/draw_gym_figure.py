#!/usr/bin/env python3
"""Writes the gym heroine's jointed figure: her pieces (assets/art/gym/heroine_*.svg) and the three
trainer layouts that pose them on the hula hoop, the exercise machine and the bicycle.

Every limb is a picture of its own turned at its joint (shoulder, elbow, hip, knee), so the poses
are rotation tracks. They are worked out here by two-bone reach, frame by frame, so that her hands
stay on the bar and her feet on the pedals wherever the machine's part moves. Run it after changing
a piece or a pose; its output is committed:
    python3 tools/draw_gym_figure.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw_scene_art import manifest_rows, write  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

# Limb lengths between joints, in points, and where each joint lies in its piece's picture
# (pixels from the top-left corner).
UPPER_ARM, FOREARM, THIGH, SHIN = 40, 42, 54, 50
PIECES = {
    "gym/heroine_torso.png": {"joint": (36, 84)},
    "gym/heroine_upper_arm.png": {"joint": (11, 11)},
    "gym/heroine_forearm.png": {"joint": (13, 10)},
    "gym/heroine_thigh.png": {"joint": (14, 14)},
    "gym/heroine_shin.png": {"joint": (16, 12)},
    "gym/heroine_shin_side.png": {"joint": (16, 12)},
    "gym/heroine_head.png": {"joint": (40, 40)},
    "gym/heroine_head_effort.png": {"joint": (40, 40)},
}
# Joints on the torso, from its pelvis point (y up).
SHOULDER = (24, 66)
NECK = (0, 78)
HIP = (13, 0)
# The head's centre above the neck joint.
HEAD_ABOVE_NECK = 26
# The far side's limbs are a little darker, so that near and far read apart.
FAR_TINT = [225, 205, 215]
GRIP_OFFSET = 50  # the handles' grips from their centre
PULLEY = (0, 170)  # the machine's pulley, in the machine trainer's space
PEDAL_CRANK = 26  # a pedal's centre from the crank's axle


def draw_pieces():
    rows = manifest_rows("gym.json")
    write("gym/heroine_torso.png", "Her sports top and shorts, the pelvis at the joint", """
<rect class="skin line" x="29" y="2" width="14" height="14"/>
<path class="purple line" d="M11,62 L61,62 L64,94 L40,94 L36,86 L32,94 L8,94 Z"/>
<path class="pink line" d="M16,10 Q36,20 56,10 L65,18 L62,68 L10,68 L7,18 Z"/>
<path class="shade" d="M41,15 L56,10 L65,18 L62,68 L41,68 Z"/>
<path class="white" d="M9,44 L63,44 L63,50 L9,50 Z" style="fill-opacity:0.8"/>
<path class="yellow thin" d="M36,21 L38.4,26.8 L44.6,27.3 L39.9,31.3 L41.3,37.4 L36,34.1 L30.7,37.4 L32.1,31.3 L27.4,27.3 L33.6,26.8 Z"/>
""", rows)
    write("gym/heroine_upper_arm.png", "Her upper arm in a pink sleeve", """
<rect class="skin line" x="4" y="4" width="14" height="54" rx="7"/>
<rect class="pink line" x="2.5" y="2.5" width="17" height="20" rx="8"/>
""", rows)
    write("gym/heroine_forearm.png", "Her forearm, a wristband and her closed hand", """
<rect class="skin line" x="6" y="3" width="14" height="46" rx="7"/>
<rect class="pink thin" x="5" y="34" width="16" height="8" rx="3"/>
<circle class="skin line" cx="13" cy="52" r="10"/>
<path class="thin stroke-only" d="M8,50 Q13,55 18,50"/>
""", rows)
    write("gym/heroine_thigh.png", "Her thigh under the leg of her shorts", """
<rect class="skin line" x="4" y="4" width="20" height="74" rx="10"/>
<path class="purple line" d="M2.5,14 Q2.5,2.5 14,2.5 Q25.5,2.5 25.5,14 L25.5,28 L2.5,30 Z"/>
""", rows)
    write("gym/heroine_shin.png", "Her lower leg and trainer seen from the front", """
<rect class="skin line" x="6" y="3" width="20" height="62" rx="10"/>
<rect class="pink-light thin" x="6" y="48" width="20" height="9"/>
<path class="white line" d="M4,80 L4,68 Q6,58 16,58 Q26,58 28,68 L28,80 Z"/>
<path class="pink" d="M5.5,76 L26.5,76 L26.5,78.5 L5.5,78.5 Z"/>
""", rows)
    write("gym/heroine_shin_side.png", "Her lower leg and trainer seen from the side, toe forward", """
<rect class="skin line" x="6" y="3" width="20" height="62" rx="10"/>
<rect class="pink-light thin" x="6" y="48" width="20" height="9"/>
<path class="white line" d="M4,80 L4,62 Q6,56 16,57 Q26,58 30,64 Q48,66 52,74 L52,80 Z"/>
<path class="pink" d="M5.5,76 L50.5,76 L50.5,78.5 L5.5,78.5 Z"/>
<path class="thin stroke-only" d="M30,64 L34,70 M36,65 L40,71"/>
""", rows)
    face_back = """
<g transform="translate(5.6 5.6) scale(0.86)">
<circle class="hair line" cx="10.6" cy="46.8" r="12.6"/>
<circle class="hair line" cx="69.4" cy="46.8" r="12.6"/>
<circle class="pink line" cx="18.2" cy="40.6" r="3.4"/>
<circle class="pink line" cx="61.8" cy="40.6" r="3.4"/>
<ellipse class="hair line" cx="40" cy="41.8" rx="30.8" ry="30.2"/>
<circle class="skin line" cx="40" cy="44" r="28"/>
<path class="shade" d="M45.6,71.2 A28,28 0 0 0 67.2,49.6 A30.8,30.8 0 0 1 45.6,71.2 Z"/>
"""
    open_eyes = """
<ellipse class="eye-white thin" cx="29" cy="46" rx="5.6" ry="6.8"/>
<ellipse class="eye-white thin" cx="51" cy="46" rx="5.6" ry="6.8"/>
<circle class="iris" cx="29.6" cy="47" r="4"/>
<circle class="iris" cx="50.4" cy="47" r="4"/>
<circle class="eye" cx="29.8" cy="47.4" r="2.2"/>
<circle class="eye" cx="50.2" cy="47.4" r="2.2"/>
<circle class="white" cx="31" cy="45.4" r="1.3"/>
<circle class="white" cx="51.6" cy="45.4" r="1.3"/>
"""
    hair_front = """
<ellipse class="cheek" cx="22.4" cy="56" rx="4.5" ry="2.8"/>
<ellipse class="cheek" cx="57.6" cy="56" rx="4.5" ry="2.8"/>
{mouth}
<path class="hair line" d="M11.4,45.4 C10.6,4.8 69.4,4.8 68.6,45.4 C62.4,34.2 54.0,31.4 48.4,32.2 Q42.8,38.4 38.6,30.6 Q30.2,37.0 24.6,31.4 C17.6,34.2 13.4,38.4 11.4,45.4 Z"/>
<path class="hair-light" d="M26.0,23.0 Q37.2,17.4 49.8,21.6 Q38.6,21.0 26.0,23.0 Z"/>
<path class="pink line" d="M12,30 Q40,14 68,30 L66,36 Q40,22 14,36 Z"/>
{extra}
</g>
"""
    write("gym/heroine_head.png", "Her happy face, eyes open, with a sweatband", face_back + open_eyes + """
<path class="line stroke-only" style="stroke-width:2" d="M23.5,37.5 Q29,35 34,37.5 M46,37.5 Q51,35 56.5,37.5"/>
""" + hair_front.format(mouth='<path class="lip thin" d="M33.4,57 Q40.0,66.5 46.6,57 Z"/>', extra=""), rows)
    write("gym/heroine_head_effort.png", "Her face working hard: eyes open, brows set, a puffed breath, a drop of sweat",
          face_back + open_eyes + """
<path class="line stroke-only" style="stroke-width:2.4" d="M23,36 L34,39 M57,36 L46,39"/>
""" + hair_front.format(mouth='<ellipse class="lip thin" cx="40" cy="60" rx="4.2" ry="3.4"/>',
                        extra='<path class="water thin" d="M66,30 Q71,38 71,41 Q71,45 67.5,45 Q64,45 64,41 Q64,38 66,30 Z"/>'),
          rows)


# Poses -------------------------------------------------------------------------------------------


def rotation_towards(vector):
    """The clockwise rotation (degrees) that turns a piece hanging straight down towards `vector`."""
    return math.degrees(math.atan2(-vector[0], -vector[1]))


def reach(joint, target, first, second, bend):
    """Two-bone reach from `joint` to `target`: the two pieces' rotations, the first absolute and
    the second relative to the first, with the middle joint towards the side of `bend`."""
    dx, dy = target[0] - joint[0], target[1] - joint[1]
    distance = max(abs(first - second) + 0.5, min(math.hypot(dx, dy), first + second - 0.5))
    towards = math.atan2(dy, dx)
    opening = math.acos((first * first + distance * distance - second * second) / (2 * first * distance))
    candidates = []
    for sign in (1, -1):
        angle = towards + sign * opening
        middle = (joint[0] + first * math.cos(angle), joint[1] + first * math.sin(angle))
        candidates.append((middle[0] * bend[0] + middle[1] * bend[1], middle))
    middle = max(candidates)[1]
    upper = rotation_towards((middle[0] - joint[0], middle[1] - joint[1]))
    lower = rotation_towards((target[0] - middle[0], target[1] - middle[1]))
    return upper, wrap(lower - upper)


def wrap(degrees):
    return (degrees + 180) % 360 - 180


def turned(point, degrees):
    """`point` turned clockwise by `degrees` about the origin (y up)."""
    r = math.radians(degrees)
    return (point[0] * math.cos(r) + point[1] * math.sin(r), -point[0] * math.sin(r) + point[1] * math.cos(r))


def plus(a, b):
    return (a[0] + b[0], a[1] + b[1])


def rounded(value):
    """A value as the layout writes it: two decimals, whole numbers without a point."""
    if isinstance(value, (tuple, list)):
        return [rounded(v) for v in value]
    if isinstance(value, bool):
        return value
    value = round(value, 2)
    return int(value) if value == int(value) else value


def sprite(name, picture, z=0, colour=None, visible=None):
    width, height = manifest_rows("gym.json")[picture]["size"]
    jx, jy = PIECES[picture]["joint"]
    entry = {"kind": "sprite", "name": name, "picture": picture,
             "anchor": [round(jx / width, 4), round(1 - jy / height, 4)]}
    if z:
        entry["z"] = z
    if colour:
        entry["colour"] = colour
    if visible is not None:
        entry["visible"] = visible
    return entry


def limb(side, first, second, first_picture, second_picture, z, colour=None, end_marker=None):
    """A two-piece limb at root level or inside the torso: joint node, piece, middle joint, piece."""
    lower_children = [sprite(second + "Piece" + side, second_picture, colour=colour)]
    if end_marker:
        lower_children.append({"name": end_marker + side, "position": list(end_marker_at[end_marker])})
    return {"name": first + side, "z": z, "children": [
        sprite(first + "Piece" + side, first_picture, colour=colour),
        {"name": second + side, "position": [0, -(UPPER_ARM if first == "arm" else THIGH)],
         "children": lower_children}]}


# Markers at the ends of the limbs, in the lower piece's joint space: the ball of the foot.
BALL_OF_FOOT = (24, -18)  # from the ankle, in the side-view shin piece
end_marker_at = {"foot": (BALL_OF_FOOT[0], -SHIN + BALL_OF_FOOT[1])}


def figure(side_view, arms_behind=True, with_hoop=False, machine=None):
    """The node tree of one trainer layout."""
    far = FAR_TINT if side_view else None
    shin = "gym/heroine_shin_side.png" if side_view else "gym/heroine_shin.png"
    marker = "foot" if side_view else None
    arm_z = (-1, 2) if side_view else (-1, -1)
    torso = {"name": "torso", "children": [
        sprite("torsoPiece", "gym/heroine_torso.png"),
        {"name": "neck", "position": list(NECK), "z": 1, "children": [
            dict(sprite("head", "gym/heroine_head.png"), position=[0, HEAD_ABOVE_NECK]),
            dict(sprite("headEffort", "gym/heroine_head_effort.png", visible=False), position=[0, HEAD_ABOVE_NECK]),
        ]},
        dict(limb("L", "arm", "elbow", "gym/heroine_upper_arm.png", "gym/heroine_forearm.png", arm_z[0], far),
             position=[-SHOULDER[0], SHOULDER[1]]),
        dict(limb("R", "arm", "elbow", "gym/heroine_upper_arm.png", "gym/heroine_forearm.png", arm_z[1]),
             position=[SHOULDER[0], SHOULDER[1]]),
    ]}
    children = []
    if with_hoop:
        children.append({"kind": "sprite", "name": "hoopBack", "picture": "gym/hoop.png", "rect": [0, 0, 190, 19],
                         "anchor": [0.5, 0], "z": -3})
    if machine == "handles":
        children.append({"kind": "sprite", "name": "cable", "picture": "gym/cable.png", "anchor": [0.5, 1],
                         "position": [PULLEY[0], PULLEY[1] - 12], "z": -3})
        children.append({"kind": "sprite", "name": "handles", "picture": "gym/handles.png", "z": -3})
    children.append(limb("L", "leg", "knee", "gym/heroine_thigh.png", shin, -2, far, marker))
    if machine == "pedals":
        children.append({"kind": "sprite", "name": "pedals", "picture": "gym/pedals.png", "position": list(AXLE), "z": -1})
    children.append(limb("R", "leg", "knee", "gym/heroine_thigh.png", shin, 1 if side_view else -2, None, marker))
    children.append(torso)
    if with_hoop:
        children.append({"kind": "sprite", "name": "hoop", "picture": "gym/hoop.png", "rect": [0, 19, 190, 19],
                         "anchor": [0.5, 1], "z": 3})
    return {"name": "trainer", "children": children}


class Tracks:
    """Key frames per node and property, written out in the layout's track order."""

    def __init__(self):
        self.tracks = {}

    def key(self, node, prop, frame, value):
        self.tracks.setdefault((node, prop), {})[frame] = value

    def pose(self, frame, pose):
        for (node, prop), value in pose.items():
            self.key(node, prop, frame, value)

    def as_json(self):
        out = []
        for (node, prop), keys in self.tracks.items():
            frames = sorted(keys)
            values = [keys[f] for f in frames]
            if prop == "rotation":
                values = unwrapped(values)
            out.append({"node": node, "property": prop,
                        "keys": [{"frame": f, "value": rounded(v)} for f, v in zip(frames, values)]})
        return out


def unwrapped(angles):
    """Angles moved by whole turns so that each is within half a turn of the one before: the
    timeline blends between keys and would otherwise spin the long way round."""
    out = [angles[0]]
    for angle in angles[1:]:
        out.append(angle + 360 * round((out[-1] - angle) / 360))
    return out


def body_pose(pelvis, torso_turn, head_turn, hands, feet, elbow_bend, knee_bend, side_view=False):
    """Rotations and positions of every joint for hands and ankles at the given points (figure
    space, y up), the torso's pelvis at `pelvis` turned by `torso_turn` degrees. In the side view
    `feet` gives where the ball of each foot rests instead of the ankle."""
    pose = {("torso", "position"): pelvis, ("torso", "rotation"): torso_turn, ("neck", "rotation"): head_turn}
    for side, sign in (("L", -1), ("R", 1)):
        hip = pelvis if side_view else plus(pelvis, turned((sign * HIP[0], HIP[1]), torso_turn))
        ankle = feet[side]
        for _ in range(24 if side_view else 1):
            if knee_bend is None:
                # Seen from the front a knee bends towards the viewer: the leg shows straight.
                thigh, knee = rotation_towards((ankle[0] - hip[0], ankle[1] - hip[1])), 0
            else:
                thigh, knee = reach(hip, ankle, THIGH, SHIN, knee_bend(sign))
            if side_view:
                # Half steps: the foot's turn follows the ankle, and full steps swing to and fro.
                settled = plus(feet[side], tuple(-c for c in turned(BALL_OF_FOOT, thigh + knee)))
                ankle = ((ankle[0] + settled[0]) / 2, (ankle[1] + settled[1]) / 2)
        pose[("leg" + side, "position")] = hip
        pose[("leg" + side, "rotation")] = thigh
        pose[("knee" + side, "rotation")] = knee
        shoulder = plus(pelvis, turned((sign * SHOULDER[0], SHOULDER[1]), torso_turn))
        upper, lower = reach(shoulder, hands[side], UPPER_ARM, FOREARM, elbow_bend(sign))
        pose[("arm" + side, "rotation")] = wrap(upper - torso_turn)
        pose[("elbow" + side, "rotation")] = lower
    return pose


def cycle(start, end):
    """The frames of one round of an animation with the phase (0 to 1) of each."""
    return [(frame, (frame - start) / (end - start)) for frame in range(start, end + 1)]


def write_layout(name, root, animations, tracks):
    layout = {"root": root, "timeline": {"frameRate": 30, "animations": animations, "tracks": tracks.as_json()}}
    with open(os.path.join(SCENES, name), "w") as out:
        out.write(compact_json(layout) + "\n")


def compact_json(value, indent=""):
    """JSON with one line per node entry, track key and plain object, nested entries indented."""
    inner = indent + "  "
    if isinstance(value, dict) and any(isinstance(v, (dict, list)) and v and not plain_list(v) for v in value.values()):
        members = [f"{inner}{json.dumps(k)}: {compact_json(v, inner)}" for k, v in value.items()]
        return "{\n" + ",\n".join(members) + "\n" + indent + "}"
    if isinstance(value, list) and not plain_list(value):
        return "[\n" + ",\n".join(inner + compact_json(v, inner) for v in value) + "\n" + indent + "]"
    return json.dumps(value, separators=(", ", ": "))


def plain_list(value):
    return isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value)


# Standing figures: feet on the floor at y = 0 below the root's origin by FLOOR.
ANKLE_HEIGHT = 18
FEET = {"L": (-15, ANKLE_HEIGHT), "R": (15, ANKLE_HEIGHT)}


def standing(floor, pelvis_shift=(0, 0)):
    return (pelvis_shift[0], floor + ANKLE_HEIGHT + THIGH + SHIN - 1 + pelvis_shift[1])


def outward(sign):
    return (sign, 0)


def feet_at(floor):
    return {side: (x, floor + y) for side, (x, y) in FEET.items()}


def set_effort(tracks, frame, effort):
    tracks.key("head", "visible", frame, not effort)
    tracks.key("headEffort", "visible", frame, effort)


def breathing(tracks, pose_at):
    """Frames 0 to 40: a calm breath, the same pose at both ends and frame 20 its deepest."""
    for frame, phase in cycle(0, 40):
        if frame % 4 and frame != 40:
            continue
        tracks.pose(frame, pose_at(0.5 - 0.5 * math.cos(2 * math.pi * phase)))
    set_effort(tracks, 0, False)
    set_effort(tracks, 40, False)


def hoop_layout():
    floor = -115
    tracks = Tracks()
    waist = 20  # the hoop's centre above the pelvis point

    def resting(breath):
        pelvis = standing(floor, (0, -breath))
        hands = {"L": (-44, pelvis[1] + waist - 4 + breath), "R": (44, pelvis[1] + waist - 4 + breath)}
        pose = body_pose(pelvis, 0, 0, hands, feet_at(floor), outward, None)
        pose[("hoop", "position")] = (0, pelvis[1] + waist)
        pose[("hoopBack", "position")] = (0, pelvis[1] + waist)
        pose[("hoop", "rotation")] = 0
        pose[("hoopBack", "rotation")] = 0
        return pose

    breathing(tracks, resting)
    for frame, phase in cycle(50, 70):
        turn = 2 * math.pi * phase
        sway = math.sin(turn)
        pelvis = standing(floor, (8 * sway, -1 - abs(math.cos(turn))))
        torso_turn = -5 * sway
        up = pelvis[1] + 80
        hands = {"L": (-58 + 3 * sway, up + 30 + 4 * math.cos(turn)), "R": (58 + 3 * sway, up + 30 - 4 * math.cos(turn))}
        pose = body_pose(pelvis, torso_turn, 6 * sway, hands, feet_at(floor), outward, None)
        centre = (pelvis[0] + 12 * math.sin(turn + 0.6), pelvis[1] + waist + 3 * math.cos(turn))
        for node in ("hoop", "hoopBack"):
            pose[(node, "position")] = centre
            pose[(node, "rotation")] = 7 * math.cos(turn + 0.6)
        tracks.pose(frame, pose)
    set_effort(tracks, 50, False)
    set_effort(tracks, 70, False)
    write_layout("trainerForGym1.layout.json", figure(False, with_hoop=True),
                 {"breathing": {"start": 0, "end": 40}, "hulaAni": {"start": 50, "end": 70}}, tracks)


def eased(phase):
    """Down and up again in one round, easing at both turns: 0 at the ends, 1 in the middle."""
    return 0.5 - 0.5 * math.cos(2 * math.pi * phase)


def bar_at(height):
    """The pull bar at `height` and the cable stretched from the pulley down to its hook."""
    hook = height + 6
    cable = max(1, PULLEY[1] - 12 - hook)
    return {("handles", "position"): (0, height), ("cable", "scale"): (1, cable / 100)}


def machine_layout():
    floor = -115
    tracks = Tracks()
    pelvis = standing(floor)
    shoulder_y = pelvis[1] + SHOULDER[1]
    top = shoulder_y + 72   # the bar with her arms up, as high as she reaches
    bottom = shoulder_y + 6  # the bar behind her shoulders

    def resting(breath):
        p = standing(floor, (0, -breath))
        hands = {"L": (-32, p[1] + 4), "R": (32, p[1] + 4)}
        pose = body_pose(p, 0, 0, hands, feet_at(floor), outward, None)
        pose.update(bar_at(top + 4))
        return pose

    breathing(tracks, resting)
    for frame, phase in cycle(50, 70):
        depth = eased(phase)
        bar = top + (bottom - top) * depth
        p = standing(floor, (0, -2 * depth))
        hands = {"L": (-GRIP_OFFSET, bar), "R": (GRIP_OFFSET, bar)}
        pose = body_pose(p, 0, 0, hands, feet_at(floor), lambda sign: (sign, -0.4), None)
        pose.update(bar_at(bar))
        tracks.pose(frame, pose)
    set_effort(tracks, 50, False)
    set_effort(tracks, 56, True)
    set_effort(tracks, 64, False)
    set_effort(tracks, 70, False)
    write_layout("trainerForGym2.layout.json", figure(False, machine="handles"),
                 {"breathing": {"start": 0, "end": 40}, "exercise": {"start": 50, "end": 70}}, tracks)


# The bicycle, in this layout's space (its root stands 150 points above the bicycle's centre).
SADDLE_HIP = (-30, -90)   # her hip joint, seated on the saddle
GRIPS = (68, -98)         # the handlebar's grip
AXLE = (0, -180)          # the pedals' axle
LEAN = 38                 # her torso leaning forward to the handlebar


def bicycle_layout():
    tracks = Tracks()

    def seated(crank, breath=0.0):
        pedals = {"R": plus(AXLE, turned((0, PEDAL_CRANK), crank)), "L": plus(AXLE, turned((0, -PEDAL_CRANK), crank))}
        # The ball of each foot rests on the top of its pedal.
        balls = {side: plus(p, (0, 4)) for side, p in pedals.items()}
        lean = LEAN + 2 * breath
        pose = body_pose(SADDLE_HIP, lean, -lean + 4, {"L": plus(GRIPS, (-6, 2)), "R": GRIPS}, balls,
                         lambda sign: (-0.3, -1), lambda sign: (1, 0.6), side_view=True)
        pose[("pedals", "rotation")] = crank
        return pose

    breathing(tracks, lambda breath: seated(0, breath))
    for frame, phase in cycle(50, 70):
        tracks.pose(frame, seated(360 * phase))
    set_effort(tracks, 50, True)
    set_effort(tracks, 70, True)
    write_layout("trainerForGym3.layout.json", figure(True, machine="pedals"),
                 {"breathing": {"start": 0, "end": 40}, "cycleAni": {"start": 50, "end": 70}}, tracks)


if __name__ == "__main__":
    draw_pieces()
    hoop_layout()
    machine_layout()
    bicycle_layout()
