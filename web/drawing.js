// What the editor's style needs of the browser: the core draws, and this
// replays its list of paths and texts on a canvas, measures texts for it in
// the program's font files, and reads XML for it with the browser's parser
// where the core's plain reader gives up. No drawing rule lives here.
'use strict';

const velvisDrawing = (() => {
  // ---- fonts ----------------------------------------------------------------

  const fonts = { families: {}, faces: [], loaded: new Set(), missing: new Set(), metrics: new Map() };
  const measurer = document.createElement('canvas').getContext('2d');
  const advances = new Map();  // by font, scale and glyph
  const faceKey = (family, bold, italic) => `${family}|${bold ? 'b' : ''}${italic ? 'i' : ''}`;

  // The font index of the page's build; without it (a page opened from disk
  // whose browser refuses to read beside it) texts fall back to the browser's.
  async function loadFontIndex() {
    try {
      const response = await fetch('fonts/fonts.json', { credentials: 'same-origin' });
      if (response.ok) Object.assign(fonts, await response.json());
    } catch (error) {
      // The fallback is said where texts are drawn.
    }
  }

  const faceOf = (family, bold, italic) => fonts.faces.find((face) =>
    face.family === family && face.bold === bold && face.italic === italic);

  // Loads the faces the last measures asked for and did not have; true when
  // one was loaded, so that the drawing is measured again.
  async function loadMissingFaces() {
    const wanted = [...fonts.missing];
    fonts.missing.clear();
    let any = false;
    for (const key of wanted) {
      const [family, style] = key.split('|');
      const face = faceOf(family, style.includes('b'), style.includes('i'));
      fonts.loaded.add(key);
      if (!face) continue;
      const response = await fetch(face.file, { credentials: 'same-origin' });
      if (!response.ok) throw new Error(`cannot load ${face.file}: ${response.status}`);
      const loaded = new FontFace(`velvis ${family}`, await response.arrayBuffer(),
        { weight: face.bold ? 'bold' : 'normal', style: face.italic ? 'italic' : 'normal' });
      await loaded.load();
      document.fonts.add(loaded);
      const metrics = await fetch(face.metrics, { credentials: 'same-origin' });
      if (metrics.ok) fonts.metrics.set(key, new Uint8Array(await metrics.arrayBuffer()));
      any = true;
    }
    // What was measured before stood for the fallback.
    if (any) advances.clear();
    return any;
  }

  function cssFont(family, bold, italic, size) {
    if (!fonts.loaded.has(faceKey(family, bold, italic))) fonts.missing.add(faceKey(family, bold, italic));
    // A style the build has no file for is the plain face slanted or emboldened.
    const face = faceOf(family, bold, italic) || faceOf(family, false, false);
    const name = face ? `"velvis ${family}"` : 'sans-serif';
    return `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${size}px ${name}`;
  }


  // A glyph's advance in whole device pixels at `scale`, as the program's
  // renderer rounds each glyph's advance (hinted metrics).
  function glyphAdvance(context, font, glyph, scale) {
    const key = `${font}|${scale}|${glyph}`;
    let advance = advances.get(key);
    if (advance === undefined) {
      measurer.font = font;
      advance = Math.round(measurer.measureText(glyph).width * scale) / scale;
      advances.set(key, advance);
    }
    return advance;
  }

  // The program's measure of a face (tools/font_metrics.cpp): for the sizes
  // 1 to 72, ascent, descent and the advances of U+0020 to U+00FF, 255
  // where it has none.
  const TABLE_ROW = 2 + 0xE0;
  function tableRow(family, bold, italic, size) {
    const table = fonts.metrics.get(faceKey(family, bold, italic));
    if (!table || !Number.isInteger(size) || size < 1 || size > 72) return null;
    return table.subarray((size - 1) * TABLE_ROW, size * TABLE_ROW);
  }

  // [advance, ascent, descent, inkLeft, inkTop, inkRight, inkBottom] in file
  // units at scale 1: the program's hinted measure where the page has it,
  // else the canvas's, each glyph's advance rounded as hinting rounds it.
  function measureText(family, bold, italic, size, text) {
    const font = cssFont(family, bold, italic, size);
    measurer.font = font;
    measurer.fontKerning = 'none';
    const row = tableRow(family, bold, italic, size);
    let advance = 0;
    for (const glyph of text) {
      const code = glyph.codePointAt(0);
      const known = row && code >= 0x20 && code <= 0xFF ? row[2 + code - 0x20] : 255;
      advance += known !== 255 ? known : glyphAdvance(measurer, font, glyph, 1);
    }
    const ink = measurer.measureText(text);
    const ascent = row && row[0] !== 255 ? row[0] : Math.ceil(ink.fontBoundingBoxAscent);
    const descent = row && row[1] !== 255 ? row[1] : Math.ceil(ink.fontBoundingBoxDescent);
    return [advance, ascent, descent,
      -ink.actualBoundingBoxLeft, -ink.actualBoundingBoxAscent, ink.actualBoundingBoxRight, ink.actualBoundingBoxDescent];
  }

  const fontFamilyOf = (name) => fonts.families[name.toLowerCase()] || 'DejaVu Sans';

  // ---- XML --------------------------------------------------------------------

  // The bytes as text: UTF-8 unless the declaration names another encoding
  // the browser knows.
  function decodedXml(bytes) {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, 256));
    const declared = /^(?:\uFEFF)?<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["']/.exec(head);
    try {
      return new TextDecoder(declared ? declared[1] : 'utf-8').decode(bytes);
    } catch (error) {
      return new TextDecoder('utf-8').decode(bytes);
    }
  }

  // The document as the core's events (model/browser_xml.cpp): 'S' tag NUL
  // (name NUL value NUL)* NUL, 'T' text NUL, 'E', and for a fault 'X' line
  // NUL column NUL message NUL.
  function readXmlEvents(bytes) {
    const document = new DOMParser().parseFromString(decodedXml(bytes), 'application/xml');
    const fault = document.getElementsByTagName('parsererror')[0];
    const parts = [];
    const walk = (element) => {
      if (element === fault) return;
      parts.push('S', element.nodeName, '\0');
      for (const attribute of element.attributes) parts.push(attribute.name, '\0', attribute.value, '\0');
      parts.push('\0');
      for (const child of element.childNodes) {
        if (child.nodeType === Node.ELEMENT_NODE) walk(child);
        else if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) parts.push('T', child.data, '\0');
      }
      parts.push('E');
    };
    if (document.documentElement && document.documentElement !== fault) walk(document.documentElement);
    if (fault) {
      const said = /line (\d+) at column (\d+): ([^\n]*)/.exec(fault.textContent) || [null, '0', '0', fault.textContent.trim()];
      parts.push('X', said[1], '\0', said[2], '\0', said[3], '\0');
    }
    return new TextEncoder().encode(parts.join(''));
  }

  // ---- the replay -------------------------------------------------------------

  const Verb = { Move: 0, Line: 1, Curve: 2, Arc: 3, Close: 4 };
  const CAPS = ['butt', 'round', 'square'];
  const JOINS = ['miter', 'round', 'bevel'];
  const colour = (packed) => `#${packed.toString(16).padStart(6, '0')}`;

  // An arc as the program's renderer traces it: from -start through -sweep
  // on the canvas's clockwise angles, joined to the path by a line.
  function traceArc(context, c, at, shift) {
    const cx = c[at + 1] + shift, cy = c[at + 2] + shift, rx = c[at + 3], ry = c[at + 4];
    const from = -c[at + 5], to = -(c[at + 5] + c[at + 6]);
    if (rx === ry) context.arc(cx, cy, Math.max(rx, 0), from, to, c[at + 6] > 0);
    else if (rx > 0 && ry > 0) context.ellipse(cx, cy, rx, ry, 0, from, to, c[at + 6] > 0);
    else {
      context.lineTo(cx + rx * Math.cos(from), cy + ry * Math.sin(from));
      context.lineTo(cx + rx * Math.cos(to), cy + ry * Math.sin(to));
    }
  }

  function tracePath(context, c, at, steps, shift) {
    context.beginPath();
    for (let step = 0; step < steps; ++step, at += 7) {
      switch (c[at]) {
        case Verb.Move: context.moveTo(c[at + 1] + shift, c[at + 2] + shift); break;
        case Verb.Line: context.lineTo(c[at + 1] + shift, c[at + 2] + shift); break;
        case Verb.Curve:
          context.bezierCurveTo(c[at + 1] + shift, c[at + 2] + shift, c[at + 3] + shift, c[at + 4] + shift,
            c[at + 5] + shift, c[at + 6] + shift);
          break;
        case Verb.Arc: traceArc(context, c, at, shift); break;
        default: context.closePath();
      }
    }
  }

  // A shape's record (web/web_editor.cpp); returns where the next begins.
  function drawShape(context, c, at) {
    const steps = c[at + 1];
    const path = at + 10;
    if (c[at + 2]) {
      tracePath(context, c, path, steps, 0);
      context.fillStyle = colour(c[at + 3]);
      context.fill();
    }
    if (c[at + 4]) {
      tracePath(context, c, path, steps, c[at + 7]);
      context.strokeStyle = colour(c[at + 5]);
      context.lineWidth = c[at + 6];
      context.lineCap = CAPS[c[at + 8]];
      context.lineJoin = JOINS[c[at + 9]];
      context.stroke();
    }
    return path + 7 * steps;
  }

  // A text's record (web/web_editor.cpp): each glyph at the advance the
  // renderer gives it at this scale, the whole laid out about the anchor by
  // those advances and the font's ascent and descent, then turned.
  function drawText(context, c, at, words, scale) {
    const font = cssFont(words[c[at + 2]], c[at + 3] !== 0, c[at + 4] !== 0, c[at + 5]);
    const [anchorX, anchorY, across, down, ascent, descent, turns] = c.subarray(at + 6, at + 13);
    const glyphs = [...words[c[at + 1]]];
    const advances = glyphs.map((glyph) => glyphAdvance(context, font, glyph, scale));
    const advance = advances.reduce((sum, each) => sum + each, 0);
    const x = [0, -advance / 2, -advance][across];
    const y = [ascent, ascent / 2, 0, -descent][down];
    context.save();
    context.font = font;
    context.fontKerning = 'none';
    context.fillStyle = colour(c[at + 13]);
    context.translate(anchorX, anchorY);
    context.rotate(-turns * Math.PI / 2);
    // Each glyph on a whole device pixel, as cairo's image surface puts it
    // (a half rounded up).
    const whole = (value) => Math.floor(value * scale + 0.5) / scale;
    let pen = x;
    glyphs.forEach((glyph, index) => {
      context.fillText(glyph, whole(anchorX + pen) - anchorX, whole(anchorY + y) - anchorY);
      pen += advances[index];
    });
    context.restore();
    return at + 14;
  }

  // Replays the core's drawing on `context` (a canvas `width` x `height`)
  // at `scale` pixels per unit from the view's origin, over white.
  function replay(core, context, view, scale) {
    const c = new Float64Array(core.HEAPF64.buffer, core._velvisEditorCommands(), core._velvisEditorCommandCount());
    const blob = core.HEAPU8.subarray(core._velvisEditorWords(), core._velvisEditorWords() + core._velvisEditorWordsLength());
    const words = new TextDecoder().decode(blob).split('\0');
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, context.canvas.width, context.canvas.height);
    context.setTransform(scale, 0, 0, scale, -view.x * scale, -view.y * scale);
    context.miterLimit = 10;
    for (let at = 0; at < c.length;) at = c[at] === 1 ? drawShape(context, c, at) : drawText(context, c, at, words, scale);
    context.setTransform(1, 0, 0, 1, 0, 0);
  }

  return { loadFontIndex, loadMissingFaces, measureText, fontFamilyOf, readXmlEvents, replay,
    hasFonts: () => fonts.faces.length > 0 };
})();
