#!/usr/bin/env python3
"""velvis --site: the site of the examples and of a few corpus files, read
back as a browser and a maintainer would.
   site_test.py VELVIS SOURCE_DIR CORPUS_DIR
Catches a page that HTML checkers refuse, a link that leads to no file of
the site (or out of it, or to anything outside it), an instance of a
circuit that is no link to that circuit's page, a circuit missing from the
index, a second run that writes again what it wrote, a stale page left
behind, and a hostile name that writes outside the site's folder."""
import glob
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET


class Page(html.parser.HTMLParser):
    """The links, pictures, instance links and first heading of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.addresses, self.instances, self.heading, self._in_heading = [], [], None, False

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        for name in ("href", "src", "xlink:href"):
            if name in attributes:
                self.addresses.append(attributes[name])
        if tag == "a" and "instance" in (attributes.get("class") or "").split():
            self.instances.append(attributes["href"])
        if tag == "h1" and self.heading is None:
            self._in_heading, self.heading = True, ""

    def handle_endtag(self, tag):
        if tag == "h1":
            self._in_heading = False
            if self.heading == "(no name)":  # how a page names a circuit without one
                self.heading = ""

    def handle_data(self, data):
        if self._in_heading:
            self.heading += data


def read_page(path):
    page = Page()
    with open(path, encoding="utf-8") as text:
        page.feed(text.read())
    return page


def run_site(velvis, folder, files, *options):
    run = subprocess.run([velvis, "--site", folder, *options, *files], capture_output=True, text=True)
    return run


def circuits_of(path):
    root = ET.parse(path).getroot()
    names = [c.get("name") for c in root.iter("circuit")]
    placed = {}
    for circuit in root.iter("circuit"):
        placed.setdefault(circuit.get("name"), [comp.get("name") for comp in circuit.iter("comp")
                                                 if comp.get("lib") is None and comp.get("name") in names])
    return names, placed


def resolve(page_path, address, folder):
    """The file of the site an address of a page leads to; fails for one
    that leaves the site or asks anything outside it."""
    parts = urllib.parse.urlsplit(address)
    assert not parts.scheme and not parts.netloc and not address.startswith("/"), f"{page_path}: {address}"
    if not parts.path:
        return page_path
    target = os.path.normpath(os.path.join(os.path.dirname(page_path), urllib.parse.unquote(parts.path)))
    assert target.startswith(os.path.realpath(folder) + os.sep), f"{page_path}: {address} leaves the site"
    assert os.path.isfile(target), f"{page_path}: {address} leads to no file"
    return target


def check_pages(folder):
    pages = {}
    for path in glob.glob(os.path.join(folder, "**", "*.html"), recursive=True):
        tidy = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True)
        assert tidy.returncode == 0, f"{path}: {tidy.stderr}"
        xml = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        assert xml.returncode == 0, f"{path} is not well-formed: {xml.stderr}"
        page = read_page(path)
        for address in page.addresses:
            resolve(os.path.realpath(path), address, folder)
        pages[os.path.realpath(path)] = page
    xlink = "{http://www.w3.org/1999/xlink}href"
    for path in glob.glob(os.path.join(folder, "**", "*.svg"), recursive=True):
        for element in ET.parse(path).getroot().iter("{http://www.w3.org/2000/svg}a"):
            resolve(os.path.realpath(path), element.get(xlink), folder)
    return pages


def check_file_of_site(velvis, folder, path, pages):
    """Every circuit of `path` has a page titled with its name, linked from
    its file's page; each instance on it leads to the page of its circuit."""
    names, placed = circuits_of(path)
    file_pages = [p for p, page in pages.items() if page.heading == os.path.basename(path) and
                  os.path.dirname(p) == os.path.realpath(folder)]
    assert file_pages, f"no page for {path}"
    listed = {resolve(file_pages[0], a, folder) for a in pages[file_pages[0]].addresses if a.endswith(".html")}
    titles = {}
    for target in listed:
        if target in pages:
            titles.setdefault(pages[target].heading, target)
    for name in names:
        assert name in titles, f"{path}: {name} is not listed"
        page = pages[titles[name]]
        targets = sorted(pages[resolve(titles[name], a, folder)].heading for a in page.instances)
        assert targets == sorted(placed[name]), f"{path} {name}: instances {sorted(placed[name])}, links {targets}"
        # The picture alone links as its page does.
        picture = os.path.splitext(titles[name])[0] + ".svg"
        if os.path.exists(picture):
            links = ET.parse(picture).getroot().iter("{http://www.w3.org/2000/svg}a")
            targets = sorted(pages[resolve(picture, a.get("{http://www.w3.org/1999/xlink}href"), folder)].heading
                             for a in links)
            assert targets == sorted(placed[name]), f"{picture}: instances {sorted(placed[name])}, links {targets}"


def modification_times(folder):
    return {path: os.stat(path).st_mtime_ns for path in glob.glob(os.path.join(folder, "**", "*"), recursive=True)}


def check_site_of(velvis, files, folder, *options):
    run = run_site(velvis, folder, files, *options)
    assert run.returncode == 0, run.stderr
    pages = check_pages(folder)
    index = os.path.realpath(os.path.join(folder, "index.html"))
    for path in files:
        check_file_of_site(velvis, folder, path, pages)
    if len(files) > 1:
        for path in files:
            assert any(pages[resolve(index, a, folder)].heading == os.path.basename(path)
                       for a in pages[index].addresses if a.endswith(".html")), f"{path} not on the sheet"
    before = modification_times(folder)
    again = run_site(velvis, folder, files, *options)
    assert again.returncode == 0, again.stderr
    assert " 0 files written" in again.stdout, again.stdout
    assert modification_times(folder) == before, "the second run wrote again"
    print(f"ok {len(files)} files, {len(pages)} pages {' '.join(options)}")


def check_hostile_names(velvis, work):
    """Names that would climb out of the site, hide, clash with its index
    or with each other stay inside DIR, each with a page of its own."""
    outside = os.path.join(work, "outside")
    source = os.path.join(outside, "sub")
    os.makedirs(source)
    hostile = ["../../escape", "/etc/passwd", ".hidden", "a/b", "index", "main", "main", "-rf", "%2e%2e", "",
               "\u00e9t\u00e9", "x" * 300]
    circuits = "".join(f'<circuit name="{name.replace("&", "&amp;").replace(chr(34), "&quot;")}">'
                       f'<comp loc="(100,100)" name="main"/></circuit>\n' for name in hostile)
    text = f'<?xml version="1.0"?>\n<project version="1.0"><main name="main"/>\n{circuits}</project>\n'
    files = []
    for name in ("index.circ", "..circ", "index.html.circ", "-n.circ"):
        path = os.path.join(source, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        files.append(path)
    folder = os.path.join(outside, "site")
    before = set(glob.glob(os.path.join(work, "**"), recursive=True))
    run = run_site(velvis, folder, files)
    assert run.returncode == 0, run.stderr
    after = set(glob.glob(os.path.join(work, "**"), recursive=True))
    for path in after - before:
        assert os.path.realpath(path).startswith(os.path.realpath(folder)), f"{path} written outside the site"
    pages = check_pages(folder)
    for path in files:
        file_pages = [p for p, page in pages.items() if os.path.dirname(p) == os.path.realpath(folder)
                      and page.heading == os.path.basename(path)]
        assert len(file_pages) == 1, (path, file_pages)
    # The same name twice, and the pages of every circuit kept apart.
    circuit_pages = [p for p in pages if os.path.dirname(os.path.dirname(p)) == os.path.realpath(folder)]
    assert len(circuit_pages) == len(files) * len(hostile), len(circuit_pages)
    print("ok hostile names")


def check_folder_names(velvis, work):
    """Each file's folder is named by its path below the files' common
    folder, however the files are given; same names in two folders, and a
    name that their joining gives again, each get a folder of their own."""
    source = os.path.join(work, "names", "given")
    text = '<?xml version="1.0"?>\n<project version="1.0"><circuit name="main"/></project>\n'
    for name in ("one/x.circ", "two/x.circ", "one_x.circ"):
        os.makedirs(os.path.dirname(os.path.join(source, name)), exist_ok=True)
        with open(os.path.join(source, name), "w", encoding="utf-8") as out:
            out.write(text)
    cases = [  # the files, the folder they are given from, the pages the site has for them
        (["one/x.circ", "two/x.circ", "one_x.circ"], source, ["one_x", "one_x-2", "two_x"]),
        ([os.path.join(source, "one/x.circ"), os.path.join(source, "two/x.circ")], work, ["one_x", "two_x"]),
        (["../one/x.circ", "x.circ"], os.path.join(source, "two"), ["one_x", "two_x"]),
        ([os.path.join(source, "one", "x.circ")], work, ["x"]),
    ]
    for number, (files, current, expected) in enumerate(cases):
        folder = os.path.join(work, "names", f"site-{number}")
        run = subprocess.run([velvis, "--site", folder] + files, cwd=current, capture_output=True, text=True)
        assert run.returncode == 0, run.stderr
        made = sorted(os.path.splitext(n)[0] for n in os.listdir(folder) if n.endswith(".html") and n != "index.html")
        assert made == expected, (files, made)
        assert all(os.path.isdir(os.path.join(folder, n)) for n in made), made
    print("ok folder names")


def check_stale_and_links(velvis, work):
    """A circuit gone from its file takes its files with it, and nothing
    that velvis did not write; a symbolic link in the site's place of a file
    is replaced, never written through."""
    folder = os.path.join(work, "stale-site")
    path = os.path.join(work, "two.circ")
    def write(names):
        with open(path, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0"?>\n<project version="1.0">' +
                      "".join(f'<circuit name="{n}"/>' for n in names) + "</project>\n")
    write(["main", "gone"])
    assert run_site(velvis, folder, [path]).returncode == 0
    gone = glob.glob(os.path.join(folder, "*", "gone.*"))
    assert len(gone) == 4, gone
    mine = os.path.join(folder, "notes.txt")
    with open(mine, "w", encoding="utf-8") as out:
        out.write("mine")
    target = os.path.join(work, "victim.txt")
    with open(target, "w", encoding="utf-8") as out:
        out.write("untouched")
    main_page = glob.glob(os.path.join(folder, "*", "main.html"))[0]
    os.remove(main_page)
    os.symlink(target, main_page)
    write(["main"])
    assert run_site(velvis, folder, [path]).returncode == 0
    assert not any(os.path.exists(g) for g in gone), "stale files left"
    assert os.path.exists(mine), "a file velvis did not write was removed"
    assert not os.path.islink(main_page) and os.path.isfile(main_page)
    with open(target, encoding="utf-8") as victim:
        assert victim.read() == "untouched", "written through a symbolic link"
    print("ok stale files and links")


def main():
    velvis, source_dir, corpus_dir = sys.argv[1:4]
    for tool in ("tidy", "xmllint"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (Debian: tidy, libxml2-utils)")
            sys.exit(77)
    examples = sorted(glob.glob(os.path.join(source_dir, "examples", "*.circ")))
    corpus = [p for p in sorted(glob.glob(os.path.join(corpus_dir, "*.circ")))
              if os.path.basename(p).startswith(("logisim-evolution--subcirc", "cpsc121--y86", "16bitcpu"))]
    with tempfile.TemporaryDirectory() as work:
        check_site_of(velvis, [os.path.join(source_dir, "examples", "computer.circ")], os.path.join(work, "one"))
        check_site_of(velvis, examples, os.path.join(work, "examples"))
        check_site_of(velvis, examples, os.path.join(work, "classic"), "--style", "classic")
        for path in corpus:
            check_site_of(velvis, [path], os.path.join(work, os.path.basename(path)))
        check_hostile_names(velvis, work)
        check_folder_names(velvis, work)
        check_stale_and_links(velvis, work)


if __name__ == "__main__":
    main()
