#!/usr/bin/env python3
"""The inventory that `velvis --inventory` writes for the examples and for
every corpus file is valid against docs/inventory.schema.json, and its CSV
(`--format csv`) has a row per component of the JSON.
   schema_test.py VELVIS SOURCE_DIR CORPUS_DIR
Catches output the schema does not describe (a member renamed or missing, a
wrong type, JSON that does not parse, an entry of a file that cannot be read
or of one circuit alone) and a CSV that loses or splits rows."""
import csv
import glob
import io
import json
import os
import subprocess
import sys

import jsonschema


def inventory(velvis, paths, *options, status=0):
    run = subprocess.run([velvis, "--inventory", *options, "--", *paths], capture_output=True, check=False)
    if run.returncode != status:
        sys.exit(f"{velvis} --inventory {' '.join(options)} ended with {run.returncode}, not {status}: "
                 f"{run.stderr.decode(errors='replace')}")
    return run.stdout


def check_csv(document, csv_bytes):
    rows = list(csv.reader(io.StringIO(csv_bytes.decode("utf-8", "surrogateescape"), newline="")))
    assert rows[0] == ["file", "circuit", "kind", "library", "x", "y", "facing", "label", "width"], rows[0]
    expected = [
        [f["path"], c["name"], k["kind"], k["lib"] or "", str(k["loc"][0]), str(k["loc"][1]), k["facing"], k["label"],
         "" if k["width"] is None else str(k["width"])]
        for f in document["files"] for c in f["circuits"] for k in c["components"]
    ]
    assert rows[1:] == expected, "the CSV rows are not the JSON's components"


def main():
    velvis, source_dir, corpus_dir = sys.argv[1:4]
    with open(os.path.join(source_dir, "docs", "inventory.schema.json"), encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    paths = sorted(glob.glob(os.path.join(source_dir, "examples", "*.circ")))
    corpus = sorted(glob.glob(os.path.join(corpus_dir, "*.circ")))
    if not corpus:
        print(f"no corpus at {corpus_dir}: the examples alone")
    checked = 0
    for path in paths + corpus:
        document = json.loads(inventory(velvis, [path]))
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is not None:
            while error.context:
                error = max(error.context, key=lambda e: len(e.absolute_path))
            print(f"{path}: {'/'.join(map(str, error.absolute_path))}: {error.message[:300]}")
            return 1
        check_csv(document, inventory(velvis, [path], "--format", "csv"))
        checked += 1
    together = json.loads(inventory(velvis, paths))
    validator.validate(together)
    assert [f["path"] for f in together["files"]] == paths, "one document, an entry per file, in order"
    missing = os.path.join(source_dir, "examples", "no such file.circ")
    with_error = json.loads(inventory(velvis, [paths[0], missing, paths[-1]], status=1))
    validator.validate(with_error)
    assert [f["path"] for f in with_error["files"]] == [paths[0], missing, paths[-1]]
    assert set(with_error["files"][1]) == {"path", "error"}, with_error["files"][1]
    computer = os.path.join(source_dir, "examples", "computer.circ")
    alone = json.loads(inventory(velvis, [computer], "--circuit", "machine"))
    validator.validate(alone)
    assert [c["name"] for c in alone["files"][0]["circuits"]] == ["machine"]
    print(f"{checked} files valid against the schema")
    return 0


if __name__ == "__main__":
    sys.exit(main())
