#!/usr/bin/env python3
"""One PDF of every circuit (velvis --all --snapshot book.pdf), read with qpdf:
a page per circuit in file order, the outline the tree of what places what,
and in either style each instance of a circuit a link to that circuit's
page, on the page.
With --watch the book is written again, whole, after each change of the
file, each page the circuit's own picture.
   pdf_book_test.py VELVIS SOURCE_DIR CORPUS_DIR
Catches a document that readers must repair, a page missing or out of order,
an outline entry that leads elsewhere or sits under a circuit that does not
place it, an instance without its link (or a link to the wrong page), and a
watched book left as it was, or written otherwise than the circuits' own
pictures."""
import glob
import contextlib
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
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


def unfiltered_rows(raw, height, stride, step):
    """The scanlines of a PNG's inflated data with their filters undone;
    `step` is the bytes of one pixel (at least 1)."""
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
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
        rows.append(line)
        previous = line
    return rows


def decode_png(data):
    """The rows of an 8-bit RGB or RGBA PNG, or of an indexed one (the
    snapshots), as lists of (r, g, b)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header, palette = 8, b"", None, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour = (int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big"),
                                    header[8], header[9])
    assert header[12] == 0 and (colour in (2, 6) and depth == 8 or colour == 3), header
    raw = zlib.decompress(chunks)
    if colour == 3:
        lines = unfiltered_rows(raw, height, (width * depth + 7) // 8, 1)
        indexes = [[(line[x * depth // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1)
                    for x in range(width)] for line in lines]
        return [[tuple(palette[3 * i:3 * i + 3]) for i in row] for row in indexes]
    channels = 3 if colour == 2 else 4
    lines = unfiltered_rows(raw, height, width * channels, channels)
    return [[tuple(line[x * channels:x * channels + 3]) for x in range(width)] for line in lines]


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


def watched_design(extra):
    """main places sub (and, with `extra`, a third circuit that main places too)."""
    sub = '  <circuit name="sub">\n    <wire from="(20,30)" to="(200,30)"/>\n  </circuit>\n'
    third = '  <circuit name="third">\n    <wire from="(40,40)" to="(40,200)"/>\n  </circuit>\n' if extra else ""
    placed = '    <comp loc="(300,100)" name="sub"/>\n' + ('    <comp loc="(300,220)" name="third"/>\n' if extra else "")
    main = f'  <circuit name="main">\n    <wire from="(40,40)" to="(600,40)"/>\n{placed}  </circuit>\n'
    return f'<project source="2.7.1" version="1.0">\n  <main name="main"/>\n{main}{sub}{third}</project>\n'


def lines_of(process):
    """The lines of the process's standard output as they come, on a queue."""
    lines = queue.Queue()

    def read():
        for line in process.stdout:
            lines.put(line.rstrip("\n"))
        lines.put(None)
    threading.Thread(target=read, daemon=True).start()
    return lines


@contextlib.contextmanager
def watched_run(arguments):
    """velvis run with `arguments` in the background: the process and the
    queue of its lines; killed if the block leaves it running."""
    process = subprocess.Popen(arguments, stdout=subprocess.PIPE, text=True)
    try:
        yield process, lines_of(process)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def ended_by_sigterm(process):
    """The exit status after SIGTERM; only a hang reaches the deadline."""
    process.send_signal(signal.SIGTERM)
    return process.wait(timeout=120)


def next_round(lines, count):
    """The lines of the book's next writing: one per page, once it is written.
    Only a hang reaches the deadline."""
    got = []
    while len(got) < count:
        line = lines.get(timeout=120)
        assert line is not None, f"velvis ended after {got}"
        if not line.startswith("Load "):
            got.append(line)
    return got


def check_pages_are_own_pictures(velvis, style, circuit_file, book, names, folder):
    """Each page of the book rasterised as the circuit's own picture is: in
    the editor style its own PDF, in the classic style its PNG snapshot."""
    for page, name in enumerate(names, start=1):
        in_book = page_pixels(book, page, folder)
        if style == "editor":
            own = os.path.join(folder, "own.pdf")
            subprocess.run([velvis, "--style", "editor", "--screen", "fit", "--snapshot", own, circuit_file, name],
                           check=True, capture_output=True)
            expected = page_pixels(own, 1, folder)
        else:
            own = os.path.join(folder, "own.png")
            subprocess.run([velvis, "--screen", "fit", "--snapshot", own, circuit_file, name], check=True,
                           capture_output=True)
            with open(own, "rb") as png:
                expected = decode_png(png.read())
        assert len(in_book) == len(expected) and len(in_book[0]) == len(expected[0]), \
            f"{style} page {page} ({name}): {len(in_book[0])} x {len(in_book)}, its picture {len(expected[0])} x {len(expected)}"
        differing = sum(a != b for row_a, row_b in zip(in_book, expected) for a, b in zip(row_a, row_b))
        assert differing == 0, f"{style} page {page} ({name}): {differing} pixels differ from its own picture"


def check_watched_book(velvis, folder):
    """--all --watch with one PDF: the book as the file is at the start, then
    again, whole, once the file changes (a circuit more, placed by main),
    each page that circuit's own picture; SIGTERM ends the run with 0."""
    circuit_file = os.path.join(folder, "watched.circ")
    for style in ("editor", "classic"):
        with open(circuit_file, "w") as out:
            out.write(watched_design(False))
        book = os.path.join(folder, f"watched-{style}.pdf")
        arguments = [velvis, "--all", "--watch", "--style", style, "--screen", "fit", "--snapshot", book, circuit_file]
        with watched_run(arguments) as (process, lines):
            for extra in (False, True):
                if extra:
                    with open(circuit_file + ".new", "w") as out:
                        out.write(watched_design(True))
                    os.replace(circuit_file + ".new", circuit_file)
                placed, main = circuits_of(circuit_file)
                names = [name for name, _ in placed]
                got = next_round(lines, len(names))
                assert [line.split("\t")[2] for line in got] == names, (style, got)
                document, objects, page_objects = read_pdf(book)
                assert len(page_objects) == len(names), (style, len(page_objects), names)
                check_outline(document, page_objects, placed, main)
                check_links(objects, page_objects, placed)
                check_pages_are_own_pictures(velvis, style, circuit_file, book, names, folder)
            status = ended_by_sigterm(process)
            assert status == 0, f"{style}: the watched run ended with {status}"
        print(f"ok watched book {style}: written again after the change")


def compared_design(newer):
    """OLD: main places sub; gone. NEW: main's wire moved, sub's instance
    moved and added placed too; sub the same; added instead of gone."""
    sub = '  <circuit name="sub">\n    <wire from="(20,30)" to="(200,30)"/>\n  </circuit>\n'
    last = ('  <circuit name="added">\n    <wire from="(40,40)" to="(40,200)"/>\n  </circuit>\n' if newer else
            '  <circuit name="gone">\n    <wire from="(60,60)" to="(300,60)"/>\n  </circuit>\n')
    wire = '<wire from="(40,50)" to="(600,50)"/>' if newer else '<wire from="(40,40)" to="(600,40)"/>'
    # The instance of sub moves: the overlay's marks (a box, a line) are on main's page.
    placed = f'    <comp loc="({320 if newer else 300},100)" name="sub"/>\n' + \
        ('    <comp loc="(300,220)" name="added"/>\n' if newer else "")
    main = f'  <circuit name="main">\n    {wire}\n{placed}  </circuit>\n'
    return f'<project source="2.7.1" version="1.0">\n  <main name="main"/>\n{main}{sub}{last}</project>\n'


def check_diff_pages(velvis, style, book, older, newer, listed, folder):
    """The diff book's pages, one per circuit `listed` (mark, name) in its
    order, each the overlay of that circuit; its outline's (title, page,
    kids)."""
    document, objects, page_objects = read_pdf(book)
    assert len(page_objects) == len(listed), (style, len(page_objects), listed)
    titles = [(item["title"], item["destpageposfrom1"], item["kids"]) for item in document["outlines"]]
    assert titles == [(f"{mark} {name}", i + 1, []) for i, (mark, name) in enumerate(listed)], (style, titles)
    for page, (mark, name) in enumerate(listed, start=1):
        own = os.path.join(folder, "overlay.pdf" if style == "editor" else "overlay.png")
        subprocess.run([velvis, "--diff", "--style", style, "--screen", "fit", "--snapshot", own, older, newer, name],
                       capture_output=True)
        if style == "editor":
            expected = page_pixels(own, 1, folder)
        else:
            with open(own, "rb") as png:
                expected = decode_png(png.read())
        in_book = page_pixels(book, page, folder)
        assert len(in_book) == len(expected) and len(in_book[0]) == len(expected[0]), \
            (style, name, len(in_book[0]), len(expected[0]))
        differing = sum(a != b for row_a, row_b in zip(in_book, expected) for a, b in zip(row_a, row_b))
        assert differing == 0, f"{style} diff book page {page} ({mark} {name}): {differing} pixels differ from its overlay"
    return titles


def check_diff_book(velvis, folder):
    """--diff --all with one PDF, in either style: a page per circuit of the
    listing in its order, each the overlay that --diff --screen fit
    --snapshot writes of that circuit (with its marks; in the editor style
    its PDF, in the classic style its PNG), the outline each page's listing
    mark and name; the exit status that of the comparison."""
    older, newer = os.path.join(folder, "old.circ"), os.path.join(folder, "new.circ")
    for path, is_newer in ((older, False), (newer, True)):
        with open(path, "w") as out:
            out.write(compared_design(is_newer))
    for style in ("classic", "editor"):
        listing = subprocess.run([velvis, "--diff", "--style", style, older, newer], capture_output=True, text=True)
        listed = [line.split("\t") for line in listing.stdout.splitlines() if "\t" in line]
        assert [mark for mark, _ in listed] == ["!", "=", "-", "+"], (style, listed)
        book = os.path.join(folder, f"changes-{style}.pdf")
        run = subprocess.run([velvis, "--diff", "--all", "--style", style, "--snapshot", book, older, newer],
                             capture_output=True, text=True)
        assert run.returncode == 1, f"{style} --diff --all book: {run.returncode} {run.stderr}"
        lines = [line.split("\t") for line in run.stdout.splitlines() if line.count("\t") == 2]
        assert [(number, path, name) for number, path, name in lines] == \
            [(str(i + 1), book, name) for i, (_, name) in enumerate(listed)], (style, lines)
        titles = check_diff_pages(velvis, style, book, older, newer, listed, folder)
        print(f"ok diff book {style}: {len(titles)} pages, {[title for title, _, _ in titles]}")


def check_watched_diff_book(velvis, folder):
    """--diff --all --watch with one PDF: the book of the two files, then
    again once NEW changes (here: becomes OLD, so every circuit the same but
    the one only in NEW), each time its lines and pages as a one-off run
    gives them; SIGTERM ends the run with 0."""
    older, newer = os.path.join(folder, "watched-old.circ"), os.path.join(folder, "watched-new.circ")
    for style in ("classic", "editor"):
        for path, is_newer in ((older, False), (newer, True)):
            with open(path, "w") as out:
                out.write(compared_design(is_newer))
        book = os.path.join(folder, f"watched-changes-{style}.pdf")
        with watched_run([velvis, "--diff", "--all", "--watch", "--style", style, "--snapshot", book, older,
                          newer]) as (process, lines):
            for round_ in range(2):
                if round_:
                    with open(newer + ".new", "w") as out:
                        out.write(compared_design(False))
                    os.replace(newer + ".new", newer)
                listing = subprocess.run([velvis, "--diff", "--style", style, older, newer], capture_output=True,
                                         text=True)
                listed = [line.split("\t") for line in listing.stdout.splitlines() if line.count("\t") == 1]
                got = []
                while len(got) < len(listed):
                    line = lines.get(timeout=120)
                    assert line is not None, f"{style}: velvis ended after {got}"
                    if line.count("\t") == 2:
                        got.append(line.split("\t"))
                assert got == [[str(i + 1), book, name] for i, (_, name) in enumerate(listed)], (style, got)
                check_diff_pages(velvis, style, book, older, newer, listed, folder)
            status = ended_by_sigterm(process)
            assert status == 0, f"{style}: the watched diff ended with {status}"
        print(f"ok watched diff book {style}: written again after the change")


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
        check_watched_book(velvis, folder)
        check_diff_book(velvis, folder)
        check_watched_diff_book(velvis, folder)


if __name__ == "__main__":
    main()
