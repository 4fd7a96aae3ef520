#!/usr/bin/env python3
"""The inventory of the examples and of every corpus file is valid against
docs/inventory.schema.json, and its CSV has a row per component of the JSON.
   schema_test.py INVENTORY_DUMP SOURCE_DIR CORPUS_DIR
Catches output the schema does not describe (a member renamed or missing, a
wrong type, JSON that does not parse) and a CSV that loses or splits rows."""
import csv
import glob
import io
import json
import os
import subprocess
import sys

import jsonschema


def inventory(dump, paths, *options):
    run = subprocess.run([dump, *options, *paths], capture_output=True, check=False)
    if run.returncode != 0:
        sys.exit(f"{dump} failed with {run.returncode}: {run.stderr.decode(errors='replace')}")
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
    dump, source_dir, corpus_dir = sys.argv[1:4]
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
        document = json.loads(inventory(dump, [path]))
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is not None:
            while error.context:
                error = max(error.context, key=lambda e: len(e.absolute_path))
            print(f"{path}: {'/'.join(map(str, error.absolute_path))}: {error.message[:300]}")
            return 1
        check_csv(document, inventory(dump, [path], "--csv"))
        checked += 1
    together = json.loads(inventory(dump, paths))
    validator.validate(together)
    assert [f["path"] for f in together["files"]] == paths, "one document, an entry per file, in order"
    print(f"{checked} files valid against the schema")
    return 0


if __name__ == "__main__":
    sys.exit(main())
