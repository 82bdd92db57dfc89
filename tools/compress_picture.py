#!/usr/bin/env python3
"""Writes a rendered picture into the pack as the smallest PNG file with the same pixels.

    compress_picture.py RENDERED OUTPUT --zopflipng PATH --same-pixels PATH [--cache FOLDER]...

zopflipng chooses the colour type, the row filters and the deflate stream. Its file is used only
when same_pixels decodes it to exactly the rendered pixels and it is smaller; otherwise the rendered
file is used as it is. Compressing is slow (a few seconds for a large picture), so each result is
kept in the cache folder under the checksum of the rendered bytes: a picture rendered again to the
same bytes (a fresh build folder, another checkout) costs a copy and the pixel check. The first
cache folder given that can be written is used; none, when none can.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

# The options are part of the cache key: other options make other files.
ZOPFLIPNG_OPTIONS = ["-y"]
CACHE_KEY_VERSION = "zopflipng " + " ".join(ZOPFLIPNG_OPTIONS)


def cache_key(rendered_bytes):
    digest = hashlib.sha256(CACHE_KEY_VERSION.encode() + b"\0" + rendered_bytes)
    return digest.hexdigest()


def usable_cache(folders):
    for folder in folders:
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError:
            continue
        if os.access(folder, os.W_OK | os.X_OK):
            return folder
    return None


def write_atomically(source, target, staging_folder=None):
    """Copies source to target through a whole file renamed into place, so that no reader sees half
    a file. The partial file is made in staging_folder (default: beside target), so that an
    interrupted build leaves nothing in the pack."""
    folder = staging_folder or os.path.dirname(os.path.abspath(target))
    handle, partial = tempfile.mkstemp(dir=folder, prefix=".partial-", suffix=".png")
    os.close(handle)
    try:
        shutil.copyfile(source, partial)
        os.chmod(partial, 0o644)
        os.replace(partial, target)
    finally:
        if os.path.exists(partial):
            os.unlink(partial)


def same_pixels(tool, first, second):
    """Whether both files decode to the same pixels, and what differs if not (a file that cannot be
    decoded differs)."""
    result = subprocess.run([tool, first, second], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode == 0, result.stdout.strip()


def compressed_candidate(arguments, rendered, work):
    """A smaller file with the rendered pixels, from the cache or made now; None if there is none."""
    with open(rendered, "rb") as file:
        rendered_bytes = file.read()
    cache = usable_cache(arguments.cache)
    cached = os.path.join(cache, cache_key(rendered_bytes) + ".png") if cache else None
    if cached and os.path.exists(cached):
        same, difference = same_pixels(arguments.same_pixels, rendered, cached)
        if same and os.path.getsize(cached) <= len(rendered_bytes):
            return cached
        # Not what this key stands for (a broken or foreign file): made again below.
        print(f"compress_picture: dropping the cache entry {cached}: {difference or 'larger than the picture'}",
              file=sys.stderr)
        os.unlink(cached)
    made = os.path.join(work, "compressed.png")
    result = subprocess.run([arguments.zopflipng, *ZOPFLIPNG_OPTIONS, rendered, made],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or not os.path.exists(made):
        print(f"compress_picture: zopflipng failed on {rendered}, kept as rendered: {result.stdout.strip()}",
              file=sys.stderr)
        return None
    same, difference = same_pixels(arguments.same_pixels, rendered, made)
    if not same:
        print(f"compress_picture: zopflipng changed pixels of {rendered}, kept as rendered: {difference}",
              file=sys.stderr)
        return None
    if os.path.getsize(made) >= len(rendered_bytes):
        return None
    if cached:
        try:
            write_atomically(made, cached)
        except OSError:
            pass  # The cache is a help, not a need.
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rendered")
    parser.add_argument("output")
    parser.add_argument("--zopflipng", required=True)
    parser.add_argument("--same-pixels", required=True)
    parser.add_argument("--cache", action="append", default=[])
    arguments = parser.parse_args()
    try:
        with tempfile.TemporaryDirectory(prefix="compress-picture-") as work:
            candidate = compressed_candidate(arguments, arguments.rendered, work)
            write_atomically(candidate or arguments.rendered, arguments.output,
                             os.path.dirname(os.path.abspath(arguments.rendered)))
    except OSError as problem:
        print(f"compress_picture: {arguments.rendered}: {problem}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
