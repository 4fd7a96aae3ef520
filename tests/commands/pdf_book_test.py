#!/usr/bin/env python3
"""One PDF of every circuit (velvis --all --snapshot book.pdf), read with qpdf:
a page per circuit in file order, the outline the tree of what places what,
and in either style each instance of a circuit a link to that circuit's
page, on the page.
   pdf_book_test.py VELVIS SOURCE_DIR CORPUS_DIR
Catches a document that readers must repair, a page missing or out of order,
an outline entry that leads elsewhere or sits under a circuit that does not
place it, and an instance without its link (or a link to the wrong page)."""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib


def circuits_of(path):
    """Per circuit in file order: its name, and the names of the circuits of
    the file it places, one per instance, with their locations."""
    root = ET.parse(path).getroot()
    circuits = [(c.get("name"), c) for c in root.iter("circuit")]
    names = {name for name, _ in circuits}
    placed = []
    for name, element in circuits:
        instances = [(comp.get("name"), comp.get("loc")) for comp in element.iter("comp")
                     if comp.get("lib") is None and comp.get("name") in names and comp.get("loc")]
        placed.append((name, instances))
    main = root.find("main")
    return placed, main.get("name") if main is not None else None


def read_pdf(path):
    check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    assert check.returncode == 0 and "WARNING" not in check.stdout + check.stderr, check.stdout + check.stderr
    document = json.loads(subprocess.run(["qpdf", "--json", path], capture_output=True, check=True).stdout)
    objects = document["qpdf"][1]
    page_objects = [page["object"] for page in document["pages"]]
    return document, objects, page_objects


def value(objects, reference):
    return objects["obj:" + reference]["value"]


def check_outline(document, page_objects, placed, main):
    names = [name for name, _ in placed]
    places = {name: {p for p, _ in instances} for name, instances in reversed(placed)}
    seen = set()

    def walk(items, parent):
        for item in items:
            page = item["destpageposfrom1"]
            assert item["title"] == names[page - 1], (item["title"], page)
            if parent is not None:
                assert item["title"] in places[parent], f"{item['title']} under {parent}, which does not place it"
            seen.add(item["title"])
            walk(item["kids"], item["title"])

    top = document["outlines"]
    assert top, "no outline"
    expected_root = main if main in names else names[0]
    assert top[0]["title"] == expected_root, top[0]["title"]
    walk(top, None)
    assert seen == set(names), set(names) - seen


def decode_png(data):
    """The rows of an 8-bit RGB or RGBA PNG as lists of (r, g, b)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    assert header[8] == 8 and header[9] in (2, 6) and header[12] == 0, header
    channels = 3 if header[9] == 2 else 4
    raw, stride, rows, previous = zlib.decompress(chunks), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def page_pixels(pdf, page, folder):
    out = os.path.join(folder, "page")
    subprocess.run(["pdftocairo", "-r", "72", "-f", str(page), "-l", str(page), "-png", "-singlefile", pdf, out],
                   check=True)
    with open(out + ".png", "rb") as png:
        return decode_png(png.read())


def check_classic_link_ink(pdf, objects, page_objects, folder):
    """On a page of square pixels each link box of the classic style is the
    box or circle drawn for the instance: ink on each of its four sides."""
    for index, reference in enumerate(page_objects):
        page = value(objects, reference)
        annotations = [value(objects, r) for r in page.get("/Annots", [])]
        if not annotations:
            continue
        rows = page_pixels(pdf, index + 1, folder)
        height = len(rows)
        for annotation in annotations:
            x0, y0, x1, y1 = (round(v) for v in annotation["/Rect"])
            top, bottom = height - y1, height - y0  # rows from the top
            sides = {"left": [rows[y][x0] for y in range(top, bottom)],
                     "right": [rows[y][x1 - 1] for y in range(top, bottom)],
                     "top": rows[top][x0:x1], "bottom": rows[bottom - 1][x0:x1]}
            for side, pixels in sides.items():
                assert any(p != (255, 255, 255) for p in pixels), f"page {index + 1}: no ink on the {side} of {annotation['/Rect']}"


def check_links(objects, page_objects, placed):
    names = [name for name, _ in placed]
    for index, (name, instances) in enumerate(placed):
        page = value(objects, page_objects[index])
        width, height = page["/MediaBox"][2], page["/MediaBox"][3]
        targets = []
        for reference in page.get("/Annots", []):
            annotation = value(objects, reference)
            if annotation.get("/Subtype") != "/Link":
                continue
            x0, y0, x1, y1 = annotation["/Rect"]
            assert 0 <= x0 < x1 <= width and 0 <= y0 < y1 <= height, (name, annotation["/Rect"])
            targets.append(names[page_objects.index(annotation["/Dest"][0])])
        expected = [placed_name for placed_name, _ in instances]
        assert sorted(targets) == sorted(expected), f"{name}: links to {targets}, instances of {expected}"


def main():
    velvis, source_dir, corpus_dir = sys.argv[1:4]
    for tool, package in (("qpdf", "qpdf"), ("pdftocairo", "poppler-utils")):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (Debian: {package})")
            sys.exit(77)
    files = [os.path.join(source_dir, "examples", name) for name in ("computer.circ", "processor.circ")]
    files += [path for path in sorted(glob.glob(os.path.join(corpus_dir, "*.circ")))
              if os.path.basename(path).startswith(("logisim-evolution--subcirc", "16bitcpu", "cpsc121--y86"))]
    with tempfile.TemporaryDirectory() as folder:
        for path in files:
            placed, main = circuits_of(path)
            for style in ("editor", "classic"):
                book = os.path.join(folder, f"{style}-%f.pdf")
                run = subprocess.run([velvis, "--all", "--style", style, "--screen", "fit", "--snapshot", book, path],
                                     capture_output=True, text=True)
                assert run.returncode == 0, f"{path} {style}: {run.returncode} {run.stderr}"
                written = os.path.join(folder, f"{style}-{os.path.basename(path)[:-5]}.pdf")
                lines = run.stdout.splitlines()[1:]
                assert [line.split("\t")[2] for line in lines] == [name for name, _ in placed], lines
                assert all(line.split("\t")[1] == written for line in lines)
                document, objects, page_objects = read_pdf(written)
                assert len(page_objects) == len(placed), (path, style, len(page_objects))
                check_outline(document, page_objects, placed, main)
                check_links(objects, page_objects, placed)
                if style == "classic":
                    check_classic_link_ink(written, objects, page_objects, folder)
                print(f"ok {os.path.basename(path)} {style}: {len(page_objects)} pages")


if __name__ == "__main__":
    main()
