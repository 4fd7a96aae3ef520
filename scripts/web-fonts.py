#!/usr/bin/env python3
"""Copies the font files that the editor's style draws texts in into the web
page's folder, as fontconfig finds them for the program, and writes
fonts.json: the family fontconfig gives a few common names, and for each
family and style its file. A style that fontconfig only finds the plain face
for is left out, so that the browser slants or emboldens the plain face as
cairo does.

Beside each font file goes FILE.metrics, the program's measure of its texts
(tools/font_metrics.cpp, run as METRICS-TOOL), which the page lays texts out
by: the canvas measures glyphs unhinted, the program hinted.

    scripts/web-fonts.py OUTPUT-DIR METRICS-TOOL
"""
import json
import os
import shutil
import subprocess
import sys

# The logical names' families (render/font_name.cpp) and the names whose
# fontconfig substitutes are bundled too; any other name is drawn in DejaVu
# Sans, as fontconfig gives it when it knows no better.
LOGICAL = ['DejaVu Sans', 'DejaVu Serif', 'DejaVu Sans Mono']
ALIASES = ['Courier', 'Courier New', 'Arial', 'Helvetica', 'Times', 'Times New Roman']
STYLES = [(False, False, ''), (True, False, ':bold'), (False, True, ':italic'), (True, True, ':bold:italic')]


def match(pattern):
    text = subprocess.run(['fc-match', '-f', '%{family[0]}|%{weight}|%{slant}|%{file}', pattern],
                          check=True, capture_output=True, text=True).stdout
    family, weight, slant, path = text.split('|', 3)
    return family, int(weight), int(slant), path


def main():
    out = os.path.join(sys.argv[1], 'fonts')
    os.makedirs(out, exist_ok=True)
    families = {name.lower(): match(name)[0] for name in ALIASES}
    faces = []
    for family in dict.fromkeys(LOGICAL + list(families.values())):
        for bold, italic, style in STYLES:
            found, weight, slant, path = match(family + style)
            if found != family or (bold and weight < 200) or (italic and slant == 0):
                continue
            name = os.path.basename(path)
            shutil.copyfile(path, os.path.join(out, name))
            subprocess.run([sys.argv[2], os.path.join(out, name + '.metrics'), family, str(int(bold)), str(int(italic))],
                           check=True)
            faces.append({'family': family, 'bold': bold, 'italic': italic, 'file': 'fonts/' + name,
                          'metrics': 'fonts/' + name + '.metrics'})
    with open(os.path.join(out, 'fonts.json'), 'w', encoding='utf-8') as index:
        json.dump({'families': families, 'faces': faces}, index, indent=1)


if __name__ == '__main__':
    main()
