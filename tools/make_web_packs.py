#!/usr/bin/env python3
"""Splits the built data pack into the browser's packs, as web/packs.json says.

A pack file is: the length of its index (4 bytes, little-endian), the index (UTF-8 JSON), then the
files' bytes one after the other. The index lists each file as {"path", "offset", "bytes"}, the
offset counted from the end of the index; the first pack's index also lists the later packs
({"name", "file", "bytes", "screens"}), so the page learns from it what to fetch. Paths are sorted
and nothing of the time or the machine goes in: one data pack always gives the same bytes.

    make_web_packs.py --assets DIR --manifests DIR --plan web/packs.json --output DIR

writes the packs into the output folder and beside them pack-plan.json: which files each pack
holds and which packs each screen needs (for the check that plays every screen with its packs).
"""

import argparse
import json
import os
import struct
import sys

# The engine's search folders below the data pack's root, in its order.
SEARCH_FOLDERS = ["", "Armatures/", "misc/", "scenes/", "sounds/", "starsPop/", "promotion/"]
LAYOUT_ENDINGS = (".csb", ".layout.json")
PARTICLE_ENDINGS = (".plist", ".particles.json")


class PlanError(Exception):
    pass


def all_files(root):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def strip_ending(name, endings):
    for ending in endings:
        if name.endswith(ending):
            return name[: -len(ending)]
    return None


def pack_name_of(name):
    """The name a data file has in the pack: layouts and particle files under their pack endings."""
    stem = strip_ending(name, LAYOUT_ENDINGS)
    if stem is not None:
        return stem + ".layout.json"
    stem = strip_ending(name, PARTICLE_ENDINGS)
    if stem is not None:
        return stem + ".particles.json"
    return name


def resolve(name, files):
    """The pack path a name the game or a layout uses stands for, found as the engine finds it."""
    name = pack_name_of(name)
    for folder in SEARCH_FOLDERS:
        if folder + name in files:
            return folder + name
    return None


def referenced_names(value):
    """Every text in a layout or particle file that names another data file."""
    if isinstance(value, dict):
        for item in value.values():
            yield from referenced_names(item)
    elif isinstance(value, list):
        for item in value:
            yield from referenced_names(item)
    elif isinstance(value, str) and value.endswith((".png", ".mp3") + LAYOUT_ENDINGS + PARTICLE_ENDINGS):
        yield value


def layout_closure(root_names, assets, files):
    """The layouts named, every file they reference, and so on through the files referenced."""
    claimed = set()
    waiting = []
    for name in root_names:
        path = resolve(name, files)
        if path is None:
            raise PlanError(f"the layout {name} is not in the data pack")
        waiting.append(path)
    while waiting:
        path = waiting.pop()
        if path in claimed:
            continue
        claimed.add(path)
        if not path.endswith(".json"):
            continue
        with open(os.path.join(assets, path), encoding="utf-8") as file:
            content = json.load(file)
        for name in referenced_names(content):
            found = resolve(name, files)
            if found is not None:
                waiting.append(found)
    return claimed


def manifest_rows(manifests, name):
    paths = set()
    for kind in ("pictures", "sounds"):
        manifest = os.path.join(manifests, kind, name + ".json")
        if not os.path.exists(manifest):
            continue
        with open(manifest, encoding="utf-8") as file:
            paths.update(row["path"] for row in json.load(file) if "path" in row)
    if not paths:
        raise PlanError(f"no manifest {name} under {manifests}")
    return paths


def plan_packs(plan, assets, manifests):
    """The files of each pack by pack file name, the first pack's first.

    A file goes to the first pack when the first screens claim it; else to the shared pack (the one
    marked "shared", which every screen after the first ones needs) when that pack's layouts or
    files claim it; else to the one other pack that claims it; else, claimed by several packs or
    under one of the shared pack's "fallbackFolders", to the shared pack; else to the first pack.
    """
    files = set(all_files(assets))
    first = plan["first"]["file"]
    first_claims = claimed_files(plan["first"], assets, manifests, files)
    shared_packs = [pack for pack in plan["packs"] if pack.get("shared")]
    if len(shared_packs) > 1:
        raise PlanError("more than one pack is marked shared")
    shared = later_file_name(shared_packs[0]) if shared_packs else None
    shared_claims = claimed_files(shared_packs[0], assets, manifests, files) if shared_packs else set()
    fallback_claims = set()
    for folder in shared_packs[0].get("fallbackFolders", []) if shared_packs else []:
        fallback_claims.update(path for path in files if path.startswith(folder))
    claims = {}
    for pack in plan["packs"]:
        if pack.get("shared"):
            continue
        for path in claimed_files(pack, assets, manifests, files):
            claims.setdefault(path, []).append(pack["name"])
    contents = {first: []}
    for pack in plan["packs"]:
        contents[later_file_name(pack)] = []
    names = {pack["name"]: later_file_name(pack) for pack in plan["packs"]}
    for path in sorted(files):
        owners = claims.get(path, [])
        if path in first_claims:
            contents[first].append(path)
        elif path in shared_claims:
            contents[shared].append(path)
        elif len(owners) == 1:
            contents[names[owners[0]]].append(path)
        elif shared and (owners or path in fallback_claims):
            contents[shared].append(path)
        else:
            contents[first].append(path)
    return contents


def claimed_files(pack, assets, manifests, files):
    """The files a pack of the plan claims."""
    claimed = layout_closure(pack.get("layouts", []), assets, files)
    for manifest in pack.get("manifests", []):
        claimed.update(path for path in manifest_rows(manifests, manifest) if path in files)
    for path in pack.get("files", []):
        if path not in files:
            raise PlanError(f"the file {path} is not in the data pack")
        claimed.add(path)
    for folder in pack.get("folders", []):
        claimed.update(path for path in files if path.startswith(folder))
    return claimed


def later_file_name(pack):
    return f"kestrova-{pack['name']}.data"


def pack_bytes(assets, paths, extra_index=None):
    entries = []
    offset = 0
    for path in paths:
        size = os.path.getsize(os.path.join(assets, path))
        entries.append({"path": path, "offset": offset, "bytes": size})
        offset += size
    index = {"files": entries}
    if extra_index:
        index.update(extra_index)
    index_text = json.dumps(index, sort_keys=True, separators=(",", ":")).encode("utf-8")
    parts = [struct.pack("<I", len(index_text)), index_text]
    for path in paths:
        with open(os.path.join(assets, path), "rb") as file:
            parts.append(file.read())
    return b"".join(parts)


def write_if_changed(path, content):
    """Writes only a changed file, so that a pack that did not change keeps its time."""
    if os.path.exists(path):
        with open(path, "rb") as file:
            if file.read() == content:
                return
    temporary = path + ".part"
    with open(temporary, "wb") as file:
        file.write(content)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--manifests", required=True)
    parser.add_argument("--plan", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    try:
        with open(arguments.plan, encoding="utf-8") as file:
            plan = json.load(file)
        contents = plan_packs(plan, arguments.assets, arguments.manifests)
    except (OSError, ValueError, KeyError, PlanError) as problem:
        print(f"make_web_packs: {problem}", file=sys.stderr)
        return 1
    os.makedirs(arguments.output, exist_ok=True)
    later = []
    for pack in plan["packs"]:
        name = later_file_name(pack)
        content = pack_bytes(arguments.assets, contents[name])
        write_if_changed(os.path.join(arguments.output, name), content)
        later.append({"name": pack["name"], "file": name, "bytes": len(content), "screens": sorted(pack["screens"])})
    first_name = plan["first"]["file"]
    first = pack_bytes(arguments.assets, contents[first_name], {"packs": later})
    write_if_changed(os.path.join(arguments.output, first_name), first)
    screens = {}
    for pack in later:
        for screen in pack["screens"]:
            screens.setdefault(screen, []).append(pack["file"])
    record = {"first": first_name, "packs": contents, "screens": screens}
    write_if_changed(os.path.join(arguments.output, "pack-plan.json"),
                     (json.dumps(record, sort_keys=True, indent=1) + "\n").encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
