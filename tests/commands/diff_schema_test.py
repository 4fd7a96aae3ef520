#!/usr/bin/env python3
"""What `velvis --diff --format json` writes is valid against
docs/diff.schema.json, in both styles: the listing, a named circuit and
--all, for the examples and for every corpus file against a copy with
components moved, wires left out, an attribute added to each circuit and an
element to each appearance.
   diff_schema_test.py VELVIS SOURCE_DIR CORPUS_DIR
Catches output the schema does not describe (a member renamed or missing, a
wrong type, a summary where nothing differs), an exit status that is not the
listing's, a named circuit's entry that is not the listing's, and with --all
a picture path that is not where a picture was written, a picture without
one, or data that is not the listing's."""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema


def changed_copy(path):
    """Every fifth component moved 10 to the right, every seventh wire left
    out, an attribute after each circuit's start tag, a rectangle first in
    each appearance."""
    out, components, wires = [], 0, 0
    with open(path, "rb") as source:
        for line in source.read().split(b"\n"):
            if b"<wire" in line:
                wires += 1
                if wires % 7 == 0:
                    continue
            if b"<comp" in line:
                components += 1
                if components % 5 == 0:
                    line = re.sub(rb' loc="\((-?\d+)', lambda m: b' loc="(' + str(int(m.group(1)) + 10).encode(), line, 1)
            out.append(line)
            if b"<circuit " in line and b"/>" not in line and b"</circuit>" not in line:
                out.append(b'<a name="velvis-added" val="1"/>')
            if b"<appear>" in line and b"</appear>" not in line:
                out.append(b'<rect height="1" width="1" x="0" y="0"/>')
    return b"\n".join(out)


def diff(velvis, style, *arguments):
    run = subprocess.run([velvis, "--style", style, "--diff", "--format", "json", *arguments], capture_output=True,
                         check=False)
    if run.returncode not in (0, 1):
        sys.exit(f"velvis --style {style} --diff --format json {' '.join(arguments)} ended with {run.returncode}: "
                 f"{run.stderr.decode(errors='replace')}")
    return run.returncode, json.loads(run.stdout.decode("utf-8", "surrogateescape"))


def valid(validator, document, what):
    error = jsonschema.exceptions.best_match(validator.iter_errors(document))
    if error is None:
        return True
    while error.context:
        error = max(error.context, key=lambda e: len(e.absolute_path))
    print(f"{what}: {'/'.join(map(str, error.absolute_path))}: {error.message[:300]}")
    return False


def check_pair(velvis, validator, style, older, newer, folder):
    what = f"{style}: {older} against {newer}"
    status, listing = diff(velvis, style, older, newer)
    if not valid(validator, listing, what):
        return False
    circuits = listing["circuits"]
    assert all("picture" not in c for c in circuits), f"{what}: a picture without --all"
    assert status == (1 if any(c["differs"] for c in circuits) else 0), f"{what}: exit status {status}"
    names = [c["name"] for c in circuits]
    once = [c for c in circuits if names.count(c["name"]) == 1]
    if once:
        _, named = diff(velvis, style, older, newer, once[0]["name"])
        if not valid(validator, named, what + ", circuit " + once[0]["name"]):
            return False
        assert named["circuits"] == [once[0]], f"{what}: the named circuit is not the listing's"
    pictures = os.path.join(folder, style)
    os.mkdir(pictures)
    all_status, every = diff(velvis, style, "--all", "--snapshot", os.path.join(pictures, "%n.png"), older, newer)
    if not valid(validator, every, what + " with --all"):
        return False
    assert all_status == status, f"{what}: --all ended with {all_status}, the listing with {status}"
    written = set()
    for circuit in every["circuits"]:
        picture = circuit.pop("picture")
        assert (picture is not None) == circuit["differs"], f"{what}: {circuit['name']}: picture {picture}"
        if picture is not None:
            assert os.path.isfile(picture), f"{what}: {picture} is not there"
            written.add(os.path.basename(picture))
    assert set(os.listdir(pictures)) == written, f"{what}: pictures {sorted(os.listdir(pictures))}, told {written}"
    assert every == listing, f"{what}: --all tells other than the listing"
    return True


def main():
    velvis, source_dir, corpus_dir = sys.argv[1:4]
    with open(os.path.join(source_dir, "docs", "diff.schema.json"), encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    corpus = sorted(glob.glob(os.path.join(corpus_dir, "*.circ")))
    if not corpus:
        print(f"no corpus at {corpus_dir}: the examples alone")
    checked = 0
    with tempfile.TemporaryDirectory(prefix="velvis-diff-schema-") as folder:
        pairs = [(os.path.join(source_dir, "examples", "showcase.circ"),
                  os.path.join(source_dir, "docs", "showcase-edited.circ"))]
        for number, path in enumerate(corpus):
            copy = os.path.join(folder, f"{number}-changed.circ")
            with open(copy, "wb") as out:
                out.write(changed_copy(path))
            pairs.append((path, copy))
        for number, (older, newer) in enumerate(pairs):
            for style in ("classic", "editor"):
                pictures = os.path.join(folder, f"pictures-{number}")
                os.makedirs(pictures, exist_ok=True)
                if not check_pair(velvis, validator, style, older, newer, pictures):
                    return 1
            checked += 1
    print(f"{checked} comparisons valid against the schema in both styles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
