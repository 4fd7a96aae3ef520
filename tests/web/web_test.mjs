// The web page in the installed Chromium, against the program itself: the
// page's list against the listing mode, its canvas against `velvis
// --snapshot` of the same run, pixel for pixel.
//   node web_test.mjs VELVIS PAGE_DIR SOURCE_DIR WORK_DIR [GENERATOR]
// Prints FAIL lines and exits 1 when a case fails.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';

const [velvis, pageDir, sourceDir, workDir, generator] = process.argv.slice(2);
const served = path.join(workDir, 'files');
const corpusDir = path.join(sourceDir, '..', 'shared', 'corpus');
// A few real files: names with spaces, '/' and entities; CRLF line ends; many
// circuits; a large one; names in Chinese.
const CORPUS_PICKS = ['3410-pa1--main.circ', 'simple-calculator--main.circ', '8bit-processor--main.circ', 'or1k-cpu--cpu.circ',
  'mips-cpu-whileskies--cpu24-redirect.circ'];

let failures = 0;
function check(condition, what) {
  if (!condition) {
    failures += 1;
    console.log(`FAIL: ${what}`);
  }
  return condition;
}

// ---- the program itself ---------------------------------------------------

function listingOf(file) {
  const lines = execFileSync(velvis, [file], { encoding: 'utf8' }).split('\n');
  return lines.slice(1, lines.at(-1) === '' ? -1 : undefined);
}

let snapshotCount = 0;
function snapshotOf(file, circuit, options = []) {
  const out = path.join(workDir, `snapshot-${snapshotCount++}.png`);
  execFileSync(velvis, [...options, '--snapshot', out, file, circuit], { stdio: ['ignore', 'ignore', 'inherit'] });
  return decodePng(fs.readFileSync(out));
}

// ---- the page ---------------------------------------------------------------

function startServer() {
  const server = spawn('bash', [path.join(sourceDir, 'scripts', 'serve-web'), '--port', '0', served], {
    env: { ...process.env, VELVIS_WEB_DIR: pageDir },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (data) => {
      text += data;
      const found = /Serving the page at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) resolve({ server, base: found[1] });
    });
    server.on('exit', () => reject(new Error(`serve-web ended: ${text}`)));
  });
}

async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.velvis !== 'loading', null, { timeout: 120000 });
  return page.evaluate(() => ({ state: document.body.dataset.velvis, message: document.getElementById('message').textContent }));
}

async function visit(page, base, query) {
  await page.goto(base + query);
  return settled(page);
}

// The picture the page shows, at its own size (what Download PNG saves).
async function canvasPicture(page) {
  const { width, height, data } = await page.evaluate(() => {
    const { width, height, data: pixels } = window.velvisPage.picture();
    let text = '';
    for (let at = 0; at < pixels.length; at += 0x8000) text += String.fromCharCode(...pixels.subarray(at, at + 0x8000));
    return { width, height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

function samePicture(actual, expected, what) {
  if (!check(actual.width === expected.width && actual.height === expected.height,
    `${what}: canvas ${actual.width} x ${actual.height}, snapshot ${expected.width} x ${expected.height}`)) return false;
  if (actual.rgba.equals(expected.rgba)) return true;
  let differing = 0;
  let first = -1;
  for (let at = 0; at < expected.rgba.length; at += 4) {
    if (actual.rgba.readUInt32BE(at) !== expected.rgba.readUInt32BE(at)) {
      differing += 1;
      if (first < 0) first = at / 4;
    }
  }
  return check(false, `${what}: ${differing} pixels differ, the first at (${first % expected.width}, ${Math.floor(first / expected.width)})`);
}

// Each item of the list: what it shows, the circuit it opens (null for a line
// without a name), and the header line it stands for.
async function listedItems(page) {
  return page.$$eval('#circuits li > *', (items) => items.map((item) =>
    ({ text: item.textContent, circuit: item.dataset.circuit ?? null, line: item.title })));
}

// A list of the file's raw header lines instead of the circuits' names, or
// one that is not the listing: an item per header line of the listing mode,
// in its order, showing the name that the line holds.
function listShowsNames(what, listing, items) {
  check(JSON.stringify(items.map((item) => item.line)) === JSON.stringify(listing),
    `${what}: the list stands for ${JSON.stringify(items.map((item) => item.line))}, not the listing ${JSON.stringify(listing)}`);
  for (const item of items) {
    const shown = item.circuit === null ? item.line : item.circuit;
    check(item.text === shown && (item.circuit === null || item.line.includes(`name="${item.circuit}"`)),
      `${what}: the list shows ${JSON.stringify(item.text)} for ${JSON.stringify(item.line)}`);
  }
}

async function listedNames(page) {
  return page.$$eval('#circuits a', (links) => links.map((link) => link.dataset.circuit));
}

const query = (file, circuit, extra = '') =>
  `?file=${encodeURIComponent(`files/${file}`)}${circuit === undefined ? '' : `&circuit=${encodeURIComponent(circuit)}`}${extra}`;

// ---- the cases --------------------------------------------------------------

// A wrong list, a circuit drawn differently from the program, or a scroll
// that lands elsewhere: every circuit of the examples and of a few real files.
async function everyCircuit(page, base, files) {
  for (const file of files) {
    const local = path.join(served, file);
    const shown = await visit(page, base, query(file));
    check(shown.state === 'list', `${file}: the page shows '${shown.state}': ${shown.message}`);
    listShowsNames(file, listingOf(local), await listedItems(page));
    for (const circuit of await listedNames(page)) {
      for (const keys of ['', 'right,down']) {
        const what = `${file}, "${circuit}"${keys ? `, keys ${keys}` : ''}`;
        const drawn = await visit(page, base, query(file, circuit, keys ? `&keys=${keys}` : ''));
        if (!check(drawn.state === 'drawn', `${what}: '${drawn.state}': ${drawn.message}`)) continue;
        samePicture(await canvasPicture(page), snapshotOf(local, circuit, keys ? ['--keys', keys] : []), what);
      }
    }
  }
}

// Keys of the keyboard read differently from --keys, or an address that does
// not bring back the view it was copied from.
async function keyboardKeys(page, base) {
  await visit(page, base, query('computer.circ', 'machine'));
  const presses = ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown', 'a', 'ArrowUp', 'Space', 'F5', 'ArrowRight'];
  for (const key of presses) {
    await page.keyboard.press(key);
    await settled(page);
  }
  const expected = snapshotOf(path.join(served, 'computer.circ'), 'machine', ['--keys', 'right,right,right,down,down,a,up,space,f5,right']);
  samePicture(await canvasPicture(page), expected, 'keys pressed on the page');
  check(new URL(page.url()).searchParams.get('keys') === 'right,right,right,right,down',
    `the address after the keys is ${page.url()}`);
  await page.reload();
  await settled(page);
  samePicture(await canvasPicture(page), expected, 'the address of the scrolled view, opened again');
  await page.keyboard.press('Escape');
  const back = await settled(page);
  check(back.state === 'list' && (await listedNames(page)).length === 22, `Esc: '${back.state}': ${back.message}`);
  await page.goBack();
  const again = await settled(page);
  check(again.state === 'drawn', `Back after Esc: '${again.state}': ${again.message}`);
  samePicture(await canvasPicture(page), expected, 'Back after Esc');
}

const oneWire = (x) => `<project>\n  <circuit name="c">\n    <wire from="(${x},20)" to="(${x},200)"/>\n  </circuit>\n</project>\n`;

// A redraw that shows the bytes first read instead of the file as it is now.
async function changedOnServer(page, base) {
  const file = path.join(served, 'changing.circ');
  fs.writeFileSync(file, oneWire(20));
  await visit(page, base, query('changing.circ', 'c'));
  fs.writeFileSync(file, oneWire(300));
  await page.keyboard.press('Space');
  const shown = await settled(page);
  check(shown.state === 'drawn', `after the change: '${shown.state}': ${shown.message}`);
  samePicture(await canvasPicture(page), snapshotOf(file, 'c'), 'the file changed on the server, then Space');
}

// Bad input that breaks the page, or gets no word of what is wrong.
async function badInputs(page, base) {
  fs.copyFileSync(path.join(sourceDir, 'docs', 'showcase.png'), path.join(served, 'binary.circ'));
  fs.writeFileSync(path.join(served, 'empty.circ'), '');
  const cases = [
    { what: 'a binary file', query: query('binary.circ'), message: /binary\.circ is not a circuit file: it holds binary data/ },
    { what: 'an empty file', query: query('empty.circ'), message: /empty\.circ is empty/ },
    { what: 'a circuit that is not there', query: query('showcase.circ', 'nosuch'), message: /has no circuit "nosuch"/, list: 2 },
    { what: 'a file that is not there', query: query('missing.circ'), message: /cannot load files\/missing\.circ: 404/ },
    { what: 'a file of another server', query: '?file=http://192.0.2.1/x.circ', message: /not on this page's server/ },
    { what: 'a bad screen', query: query('showcase.circ', 'main', '&screen=0x5'), message: /invalid screen value '0x5'/ },
    { what: 'a screen too large', query: query('showcase.circ', 'main', '&screen=32767x32767'), message: /invalid screen value/ },
    { what: 'an unknown key', query: query('showcase.circ', 'main', '&keys=right,bogus'), message: /unknown key: bogus/ },
  ];
  for (const bad of cases) {
    const shown = await visit(page, base, bad.query);
    check(shown.state === 'error' && bad.message.test(shown.message), `${bad.what}: '${shown.state}': ${shown.message}`);
    if (bad.list) check((await listedNames(page)).length === bad.list, `${bad.what}: the list is not shown`);
    // The page keeps working: a file opened next is listed.
    await page.setInputFiles('#open', path.join(sourceDir, 'examples', 'gates.circ'));
    const next = await settled(page);
    check(next.state === 'list' && (await listedNames(page)).length === 2, `after ${bad.what}: '${next.state}': ${next.message}`);
  }
}

// A file of hundreds of megabytes that the page cannot read in blocks and draw.
async function largeFile(page, base) {
  if (!generator) return console.log('note: no circuit generator given, so no large file');
  // Inside the served folder: the server follows no link out of it.
  const file = path.join(served, 'large.circ');
  execFileSync(generator, ['200M', file]);
  const shown = await visit(page, base, query('large.circ', 'main'));
  check(shown.state === 'drawn', `200 MB file: '${shown.state}': ${shown.message}`);
  samePicture(await canvasPicture(page), snapshotOf(file, 'main'), 'the 200 MB file');
  fs.rmSync(file);
}

// A screen of another size drawn at the default one, or the download not the picture shown.
async function screenAndDownload(page, base) {
  await visit(page, base, query('computer.circ', 'machine', '&screen=1280x700'));
  const expected = snapshotOf(path.join(served, 'computer.circ'), 'machine', ['--screen', '1280x700']);
  samePicture(await canvasPicture(page), expected, '&screen=1280x700');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  samePicture(decodePng(fs.readFileSync(await download.path())), expected, 'Download PNG');
}

// A file from the picker or a drop drawn unlike the same file on the server,
// or read again without saying whether the page saw the change.
async function localFiles(page, base) {
  const file = path.join(workDir, 'picked.circ');
  fs.writeFileSync(file, oneWire(40));
  await visit(page, base, '');
  await page.setInputFiles('#open', file);
  await settled(page);
  listShowsNames('the picked file', listingOf(file), await listedItems(page));
  await page.click('a[data-circuit="c"]');
  await settled(page);
  samePicture(await canvasPicture(page), snapshotOf(file, 'c'), 'the picked file');
  fs.writeFileSync(file, oneWire(400));
  await page.keyboard.press('Space');
  const again = await settled(page);
  const stale = /the copy the page was given/.test(again.message);
  console.log(`note: a picked file changed on disk is ${stale ? 'shown as the copy first read' : 'read again'}`);
  const seen = stale ? oneWire(40) : oneWire(400);
  const copy = path.join(workDir, 'seen.circ');
  fs.writeFileSync(copy, seen);
  samePicture(await canvasPicture(page), snapshotOf(copy, 'c'), `the picked file read again (${again.message})`);

  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'dropped.circ'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, fs.readFileSync(path.join(sourceDir, 'examples', 'wiring.circ'), 'latin1'));
  const dropped = await settled(page);
  check(dropped.state === 'list' && (await listedNames(page)).join() === 'splitters,pulls', `a dropped file: '${dropped.state}': ${dropped.message}`);
}

// The page opened from disk, not served, failing to start or to draw.
async function fromDisk(page) {
  await page.goto(`file://${path.resolve(pageDir, 'index.html')}`);
  await settled(page);
  const file = path.join(sourceDir, 'examples', 'showcase.circ');
  await page.setInputFiles('#open', file);
  const listed = await settled(page);
  check(listed.state === 'list', `from disk: '${listed.state}': ${listed.message}`);
  await page.click('a[data-circuit="HalfAdder"]');
  await settled(page);
  samePicture(await canvasPicture(page), snapshotOf(file, 'HalfAdder'), 'from disk');
}

// A fitted screen unlike the program's --screen fit, where the core has one.
async function fittedScreen(page, base) {
  await visit(page, base, query('showcase.circ'));
  if (!(await page.evaluate(() => typeof window.velvisCore._velvisDrawFitted === 'function'))) {
    return console.log('note: this core has no fitted screen; &screen=fit not tested');
  }
  for (const [file, circuit] of [['showcase.circ', 'main'], ['computer.circ', 'machine'], ['gates.circ', 'latch']]) {
    for (const keys of ['', 'right,down,left']) {
      await visit(page, base, query(file, circuit, `&screen=fit${keys ? `&keys=${keys}` : ''}`));
      const options = ['--screen', 'fit', ...(keys ? ['--keys', keys] : [])];
      samePicture(await canvasPicture(page), snapshotOf(path.join(served, file), circuit, options), `${file}, "${circuit}", screen=fit ${keys}`);
    }
  }
  // The "whole circuit" switch, on and off again.
  const file = path.join(served, 'computer.circ');
  await visit(page, base, query('computer.circ', 'machine', '&keys=right'));
  await page.click('#whole');
  await settled(page);
  check(new URL(page.url()).searchParams.get('screen') === 'fit', `the switch on: ${page.url()}`);
  samePicture(await canvasPicture(page), snapshotOf(file, 'machine', ['--screen', 'fit']), 'the whole-circuit switch on');
  await page.click('#whole');
  await settled(page);
  samePicture(await canvasPicture(page), snapshotOf(file, 'machine'), 'the whole-circuit switch off');
}

// The speed of a redraw in the browser against the program's own.
async function redrawSpeed(page, base) {
  if (!generator) return;
  const file = path.join(served, 'bench-1M.circ');
  execFileSync(generator, ['1M', file]);
  await visit(page, base, query('bench-1M.circ', 'main'));
  const count = 500;
  const browser = await page.evaluate((count) => {
    const times = [];
    for (let round = 0; round < 5; ++round) {
      const started = performance.now();
      for (let i = 0; i < count; ++i) window.velvisCore._velvisPressCode(114);
      times.push((performance.now() - started) / count);
    }
    return Math.min(...times);
  }, count);
  const native = Math.min(...[0, 1, 2, 3, 4].map(() => nativeRedraw(file, count)));
  console.log(`redraw of the 1 MB bench file: browser ${browser.toFixed(3)} ms, native ${native.toFixed(3)} ms, ratio ${(browser / native).toFixed(2)}`);
}

function nativeRedraw(file, count) {
  const timed = (keys) => {
    const started = process.hrtime.bigint();
    execFileSync(velvis, ['--keys', keys, '--snapshot', path.join(workDir, 'speed.png'), file, 'main'], { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - started) / 1e6;
  };
  return (timed(Array(count + 1).fill('r').join(',')) - timed('r')) / count;
}

// The share of pixels whose every channel is within `tolerance` grey levels
// of the other picture's (0 for pictures of different sizes).
function shareWithin(actual, expected, tolerance) {
  if (actual.width !== expected.width || actual.height !== expected.height) return 0;
  let near = 0;
  for (let at = 0; at < expected.rgba.length; at += 4) {
    const difference = Math.max(Math.abs(actual.rgba[at] - expected.rgba[at]), Math.abs(actual.rgba[at + 1] - expected.rgba[at + 1]),
      Math.abs(actual.rgba[at + 2] - expected.rgba[at + 2]));
    if (difference <= tolerance) near += 1;
  }
  return near / (expected.rgba.length / 4);
}

// The editor's style on the page drawn otherwise than the program draws it
// (a rule of its own in the page's script, a path traced or a text placed
// elsewhere): every circuit of examples/processor.circ and a few of the
// corpus, on the default view, scrolled, and whole, against the program's
// PNG with smooth edges (--antialias: the canvas smooths every edge), at
// least 99% of the pixels within 16 grey levels.
async function editorStyle(page, base) {
  const picks = [['processor.circ', null], ['3410-pa1--main.circ', null], ['8bit-processor--main.circ', 3],
    ['or1k-cpu--cpu.circ', 3], ['simple-calculator--main.circ', 2]];
  for (const [file, most] of picks) {
    const local = path.join(served, file);
    if (!fs.existsSync(local)) continue;
    await visit(page, base, query(file));
    const circuits = (await listedNames(page)).slice(0, most ?? undefined);
    for (const circuit of circuits) {
      const views = [['', []], ['&keys=right,down,down', ['--keys', 'right,down,down']], ['&screen=fit', ['--screen', 'fit']]];
      if (file === 'processor.circ') views.push(['&gates=rectangular&buses=thick', ['--gates', 'rectangular', '--buses', 'thick']]);
      for (const [extra, options] of views) {
        const what = `${file}, "${circuit}" in the editor's style${extra}`;
        const drawn = await visit(page, base, query(file, circuit, `&style=editor${extra}`));
        if (!check(drawn.state === 'drawn', `${what}: '${drawn.state}': ${drawn.message}`)) continue;
        const expected = snapshotOf(local, circuit, ['--style', 'editor', '--antialias', ...options]);
        const actual = await canvasPicture(page);
        const share = shareWithin(actual, expected, 16);
        check(share >= 0.99, `${what}: ${(100 * share).toFixed(2)}% of the pixels within 16 levels (${actual.width} x ${actual.height} against ${expected.width} x ${expected.height})`);
        if (process.env.VELVIS_WEB_SHARES) console.log(`${what}: ${(100 * share).toFixed(3)}%`);
      }
    }
  }
}

// The editor's style that the switch, the address, the keys or Esc lose, or
// keys read otherwise than the program's --keys: the switch turns it on and
// off, the arrows scroll and another key reads the file again, the address
// brings the view back, Esc goes to the list.
async function editorKeysAndSwitch(page, base) {
  const file = path.join(served, 'processor.circ');
  const near = async (options, what) => {
    const share = shareWithin(await canvasPicture(page), snapshotOf(file, 'main', options), 16);
    check(share >= 0.99, `${what}: ${(100 * share).toFixed(2)}% of the pixels within 16 levels`);
  };
  await visit(page, base, query('processor.circ', 'main'));
  await page.click('#editor');
  await settled(page);
  check(new URL(page.url()).searchParams.get('style') === 'editor', `the switch on: ${page.url()}`);
  await near(['--style', 'editor', '--antialias'], 'the editor-style switch on');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  samePicture(decodePng(fs.readFileSync(await download.path())), await canvasPicture(page), 'Download PNG in the editor style');
  const bad = await visit(page, base, query('processor.circ', 'main', '&style=fancy'));
  check(bad.state === 'error' && /style=fancy/.test(bad.message), `an unknown style: '${bad.state}': ${bad.message}`);
  await page.goBack();
  await settled(page);
  for (const key of ['ArrowRight', 'ArrowDown', 'a', 'ArrowLeft', 'ArrowDown']) {
    await page.keyboard.press(key);
    await settled(page);
  }
  const keys = ['--keys', 'right,down,a,left,down'];
  await near(['--style', 'editor', '--antialias', ...keys], 'keys in the editor style');
  check(new URL(page.url()).searchParams.get('keys') === 'down,down', `the address after the keys is ${page.url()}`);
  await page.reload();
  await settled(page);
  await near(['--style', 'editor', '--antialias', ...keys], 'the address of the scrolled editor-style view, opened again');
  await page.keyboard.press('Escape');
  const back = await settled(page);
  check(back.state === 'list', `Esc in the editor style: '${back.state}': ${back.message}`);
  await page.goBack();
  await settled(page);
  await page.click('#editor');
  await settled(page);
  check(new URL(page.url()).searchParams.get('style') === null, `the switch off: ${page.url()}`);
  samePicture(await canvasPicture(page), snapshotOf(file, 'main'), 'the editor-style switch off');
}

// XML that the fast reader leaves to the browser's parser (a comment, a
// processing instruction, a character reference beyond ASCII) read otherwise
// than expat reads it in the program, or a file whose XML breaks off drawn
// without a word: what came before the fault is drawn, and the page says where.
async function editorXml(page, base) {
  const circuit = (extra) => `<?xml version="1.0" encoding="UTF-8"?>\n<project source="2.7.1" version="1.0">\n` +
    `  <lib desc="#Wiring" name="0"/>\n  <!-- kept out -->\n  <circuit name="main">\n    <?note kept out?>\n` +
    `    <wire from="(100,100)" to="(300,100)"/>\n    <comp lib="0" loc="(100,100)" name="Pin"><a name="label" val="in &#x00e9;"/></comp>\n` +
    `    <wire from="(300,100)" to="(300,200)"/>\n${extra}`;
  const cases = [
    { file: 'comments.circ', text: circuit('  </circuit>\n</project>\n'), note: null },
    { file: 'broken.circ', text: circuit('    <wire from="(300,200)" to="(400,200)"/>\n  </circuit>\n</projec>\n'), note: /drawn as far as it is XML/ },
  ];
  for (const { file, text, note } of cases) {
    const local = path.join(served, file);
    fs.writeFileSync(local, text);
    const drawn = await visit(page, base, query(file, 'main', '&style=editor'));
    check(drawn.state === 'drawn' && (note === null || note.test(drawn.message)), `${file}: '${drawn.state}': ${drawn.message}`);
    const share = shareWithin(await canvasPicture(page), snapshotOf(local, 'main', ['--style', 'editor', '--antialias']), 16);
    check(share >= 0.99, `${file}: ${(100 * share).toFixed(2)}% of the pixels within 16 levels`);
  }
}

// The speed of the editor's style on the page, on the corpus circuit with
// the most wires and components: a redraw (the file read as XML again, the
// circuit drawn, its drawing replayed on the shown canvas), a scroll step
// (the view moved, the drawing replayed), a zoom step and a pan step through
// the core's view (also zoomed out to 1/16, the whole drawing on the
// canvas), medians of 21 after one to warm up;
// printed, not asserted. The canvas is drawn by the GPU process later; what
// is timed is what the page's thread does.
async function editorSpeed(page, base) {
  const file = 'mips-cpu-whileskies--cpu24-redirect.circ';
  if (!fs.existsSync(path.join(served, file))) return console.log('note: no corpus, so no speed of the editor style');
  const circuit = '\u25c7\u63a7\u5236\u4fe1\u53f7\u751f\u6210';
  for (const extra of ['', '&screen=fit']) {
    await visit(page, base, query(file, circuit, `&style=editor${extra}`));
    await editorTimes(page, file, circuit, extra);
  }
}

async function editorTimes(page, file, circuit, extra) {
  const times = await page.evaluate((name) => {
    const core = window.velvisCore;
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const view = () => ({ x: core._velvisEditorViewX(), y: core._velvisEditorViewY(), width: core._velvisEditorViewWidth(),
      height: core._velvisEditorViewHeight() });
    const withString = (text, use) => {
      const size = core.lengthBytesUTF8(text) + 1;
      const pointer = core._malloc(size);
      core.stringToUTF8(text, pointer, size);
      const result = use(pointer);
      core._free(pointer);
      return result;
    };
    const median = (run) => {
      const each = [];
      for (let round = 0; round < 22; ++round) {
        const started = performance.now();
        run();
        context.getImageData(0, 0, 1, 1);  // the replay done, not only queued
        each.push(performance.now() - started);
      }
      return each.slice(1).sort((a, b) => a - b)[10];
    };
    // As the page paints: the view's own scale times the canvas's pixels a picture pixel.
    const replay = () => {
      const shown = view();
      velvisDrawing.replay(core, context, shown, core._velvisEditorViewScale() * canvas.width / shown.width);
    };
    const redraw = median(() => {
      withString(name, (pointer) => core._velvisEditorDraw(pointer, 640, 350, 0, 1, 0, 0));
      replay();
    });
    const step = median(() => {
      withString('right', (pointer) => core._velvisEditorScroll(pointer));
      replay();
    });
    // A wheel step in or out about the middle, and a drag, as the page takes them (web_editor.cpp's PointerAction).
    const middle = [view().width / 2, view().height / 2];
    let turn = 0;
    const zoom = median(() => {
      core._velvisEditorPointer(turn++ % 2, ...middle, 0, 0);
      replay();
    });
    const pan = median(() => {
      const sign = turn++ % 2 ? 1 : -1;
      core._velvisEditorPointer(4, ...middle, 40 * sign, 30 * sign);
      replay();
    });
    // Zoomed out to 1/16, where every item of the drawing is on the canvas.
    for (let i = 0; i < 16; ++i) core._velvisEditorPointer(1, ...middle, 0, 0);
    const farPan = median(() => {
      const sign = turn++ % 2 ? 1 : -1;
      core._velvisEditorPointer(4, ...middle, 40 * sign, 30 * sign);
      replay();
    });
    return { redraw, step, zoom, pan, farPan, items: core._velvisEditorCommandCount(), width: canvas.width, height: canvas.height };
  }, circuit);
  console.log(`editor style on the page, ${file}${extra} (${times.items} numbers of drawing, canvas ${times.width} x ${times.height}): ` +
    `redraw ${times.redraw.toFixed(1)} ms, scroll step ${times.step.toFixed(1)} ms, zoom step ${times.zoom.toFixed(1)} ms, ` +
    `pan step ${times.pan.toFixed(1)} ms, pan step at 1/16 ${times.farPan.toFixed(1)} ms`);
}

// The canvas as it is shown, its device pixels.
async function shownPixels(page) {
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let at = 0; at < pixels.length; at += 0x8000) text += String.fromCharCode(...pixels.subarray(at, at + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

// The share of the pixels of `window` (x0, y0, x1, y1 in `expected`) that
// `sample(x, y)` gives within `tolerance` grey levels of `expected`, of those
// inked in either (white on both says nothing of where the drawing went).
function windowShare(expected, window, sample, tolerance) {
  let near = 0, all = 0;
  for (let y = window[1]; y < window[3]; ++y) {
    for (let x = window[0]; x < window[2]; ++x) {
      const level = sample(x, y);
      if (level === null || (level > 240 && expected.rgba[4 * (y * expected.width + x)] > 240)) continue;
      all += 1;
      if (Math.abs(level - expected.rgba[4 * (y * expected.width + x)]) <= tolerance) near += 1;
    }
  }
  return all === 0 ? 0 : near / all;
}

// Where the pointer must be, in the page's CSS pixels, for the picture pixel
// (x, y) of the editor's view at its own size (as --keys names it).
async function pointerAt(page, x, y) {
  return page.evaluate(([x, y]) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const core = window.velvisCore;
    // The whole CSS pixel (as the browser may give an event's place) that
    // lies nearest that picture pixel.
    const nearest = (at, start, size, pixels) => {
      const guess = Math.round(start + (at + 0.5) * size / pixels);
      const off = (css) => Math.abs((css - start) * pixels / size - at);
      return [guess - 1, guess, guess + 1].reduce((best, css) => (off(css) < off(best) ? css : best));
    };
    return { x: nearest(x, box.left, box.width, core._velvisEditorViewWidth()),
      y: nearest(y, box.top, box.height, core._velvisEditorViewHeight()) };
  }, [x, y]);
}

// A wheel zoom of the editor style that drifts from the pointer or does not
// come back, or a drag that moves the picture otherwise than the pointer:
// zoomed in by two steps (twice the size) about a point, the picture is the
// program's after two steps in there; zoomed back it is the one before;
// dragged, it moves with the pointer.
async function editorLens(page, base) {
  await visit(page, base, query('processor.circ', 'main', '&style=editor'));
  const before = await canvasPicture(page);
  const at = { x: 290, y: 175 };
  const grey = (picture, x, y) => (x < 0 || y < 0 || x >= picture.width || y >= picture.height ? null : picture.rgba[4 * (y * picture.width + x)]);
  const pointer = await pointerAt(page, at.x, at.y);
  await page.mouse.move(pointer.x, pointer.y);
  await page.mouse.wheel(0, -200);
  await settled(page);
  const zoomed = await canvasPicture(page);
  const expected = snapshotOf(path.join(served, 'processor.circ'), 'main',
    ['--style', 'editor', '--antialias', '--keys', `wheelup@${at.x},${at.y},wheelup@${at.x},${at.y}`]);
  const aboutPointer = shareWithin(zoomed, expected, 16);
  if (process.env.VELVIS_WEB_SHARES) console.log(`zoom about the pointer: ${(100 * aboutPointer).toFixed(2)}%`);
  check(aboutPointer >= 0.99, `the wheel zoom about the pointer: ${(100 * aboutPointer).toFixed(2)}% of the pixels within 16 levels of two steps in there`);
  // The zoomed view's address, opened again, shows it again.
  await page.waitForFunction(() => new URLSearchParams(location.search).has('view'));
  const address = page.url();
  await page.reload();
  await settled(page);
  const reloaded = shareWithin(await canvasPicture(page), expected, 16);
  check(reloaded >= 0.99, `the zoomed view's address ${address} opened again: ${(100 * reloaded).toFixed(2)}% of the pixels within 16 levels`);
  await page.mouse.move(pointer.x, pointer.y);
  await page.mouse.wheel(0, 200);
  await settled(page);
  const back = shareWithin(await canvasPicture(page), before, 16);
  check(back >= 0.999, `zoomed in and out again: ${(100 * back).toFixed(2)}% of the pixels as before`);
  // Up and left: the view cannot go above or left of where the drawing reaches.
  await page.mouse.down();
  const to = await pointerAt(page, at.x - 60, at.y - 40);
  await page.mouse.move(to.x, to.y, { steps: 5 });
  await page.mouse.up();
  await settled(page);
  const dragged = await canvasPicture(page);
  const moved = windowShare(before, [60, 40, before.width, before.height], (x, y) => grey(dragged, x - 60, y - 40), 16);
  check(moved >= 0.98, `dragged by (-60, -40): ${(100 * moved).toFixed(2)}% of the inked pixels moved with the pointer`);
}

// The page's zoom, pan, click into a subcircuit and Back otherwise than the
// program's view of the same inputs, or an address that does not bring back
// the level and view it was copied from: each view against `velvis --style
// editor --antialias --keys ... --snapshot` (the 99% rule), the path in the
// heading, the title and the address.
async function editorExplore(page, base) {
  const file = path.join(served, 'processor.circ');
  const near = async (keys, what) => {
    const share = shareWithin(await canvasPicture(page), snapshotOf(file, 'main', ['--style', 'editor', '--antialias', '--keys', keys]), 16);
    check(share >= 0.99, `${what}: ${(100 * share).toFixed(2)}% of the pixels within 16 levels of --keys ${keys}`);
  };
  const shows = async (levels, what) => {
    const said = await page.evaluate(() => ({ heading: document.getElementById('path').textContent, title: document.title,
      path: new URLSearchParams(location.search).get('path') }));
    const text = levels.join(' > ');
    check(said.heading === text && said.title === `velvis - files/processor.circ - ${text}` &&
      said.path === (levels.length > 1 ? levels.join('/') : null), `${what}: ${JSON.stringify(said)}, not ${text}`);
  };
  await visit(page, base, query('processor.circ', 'main', '&style=editor&keys=right'));
  const instance = await pointerAt(page, 370, 200);
  // Over the instance, the heading names it and the pointer says a click opens it.
  await page.mouse.move(instance.x, instance.y);
  const over = await page.evaluate(() => ({ under: document.getElementById('under').textContent,
    cursor: document.getElementById('screen').style.cursor }));
  check(/alu4/.test(over.under) && over.cursor === 'pointer', `the pointer over the ALU: ${JSON.stringify(over)}`);
  await page.mouse.click(instance.x, instance.y);
  await settled(page);
  await near('right,click@370,200', 'a click on the ALU');
  await shows(['main', 'alu4'], 'a click on the ALU');
  const wheelAt = await pointerAt(page, 200, 150);
  await page.mouse.move(wheelAt.x, wheelAt.y);
  await page.mouse.wheel(0, -200);
  await settled(page);
  const dragFrom = await pointerAt(page, 300, 100), dragTo = await pointerAt(page, 260, 75);
  await page.mouse.move(dragFrom.x, dragFrom.y);
  await page.mouse.down();
  await page.mouse.move(dragTo.x, dragTo.y, { steps: 4 });
  await page.mouse.up();
  await settled(page);
  const explored = 'right,click@370,200,wheelup@200,150,wheelup@200,150,drag@300,100:-40,-25';
  await near(explored, 'zoomed and dragged in the ALU');
  await page.waitForFunction(() => new URLSearchParams(location.search).has('view'));
  const zoomedAddress = page.url();
  await page.reload();
  await settled(page);
  await near(explored, `the address of the zoomed view, opened again (${zoomedAddress})`);
  await shows(['main', 'alu4'], 'the address opened again');
  await page.goBack();
  await settled(page);
  await near('right', 'Back from the ALU');
  await shows(['main'], 'Back from the ALU');
  check(new URL(page.url()).searchParams.get('keys') === 'right', `Back: the address is ${page.url()}`);
  await page.goForward();
  await settled(page);
  await near(explored, 'Forward into the ALU again');
  // Keys of the window on the zoomed view: Shift and an arrow, Page Down and 0 (1:1 about the pointer).
  for (const key of ['Shift+ArrowRight', 'PageDown', '0']) {
    await page.keyboard.press(key);
    await settled(page);
  }
  await near(`${explored},end,pgdn,0`, 'Shift+Right, Page Down and 0 in the ALU');
  // An address typed or shared: the path opened as the clicks open it.
  await visit(page, base, query('processor.circ', 'main', '&style=editor&path=main/alu4'));
  await near('click@370,200', 'an address with &path=main/alu4');
  await shows(['main', 'alu4'], 'an address with &path=main/alu4');
  const wrong = await visit(page, base, query('processor.circ', 'main', '&style=editor&path=main/zero4/alu4'));
  check(wrong.state === 'drawn' && /"zero4" places no circuit "alu4", so "zero4" is shown/.test(wrong.message),
    `a path the design does not have: '${wrong.state}': ${wrong.message}`);
  // A tap is a click: touch opens the subcircuit too.
  await visit(page, base, query('processor.circ', 'main', '&style=editor'));
  const tapAt = await pointerAt(page, 370, 200);
  await page.evaluate(([x, y]) => {
    const canvas = document.getElementById('screen');
    for (const type of ['pointerdown', 'pointerup']) {
      canvas.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch', isPrimary: true, button: 0, buttons: type === 'pointerdown' ? 1 : 0,
        clientX: x, clientY: y, bubbles: true, cancelable: true }));
    }
  }, [tapAt.x, tapAt.y]);
  await settled(page);
  await shows(['main', 'alu4'], 'a tap on the ALU');
}

// A subcircuit that leaves the file while it is shown, kept on the page as
// if it were there (or the page broken): the file read again takes the view
// up to the level still there, and the page says so.
async function editorPathGone(page, base) {
  const file = path.join(served, 'shrinking.circ');
  const sub = '  <circuit name="sub">\n    <wire from="(20,30)" to="(200,30)"/>\n  </circuit>\n';
  const main = (placed) => `  <circuit name="main">\n    <wire from="(40,40)" to="(600,40)"/>\n${placed ? '    <comp loc="(300,200)" name="sub"/>\n' : ''}  </circuit>\n`;
  fs.writeFileSync(file, `<project source="2.7.1" version="1.0">\n${main(true)}${sub}</project>\n`);
  const opened = await visit(page, base, query('shrinking.circ', 'main', '&style=editor&path=main/sub'));
  check(opened.state === 'drawn' && /"main > sub" drawn/.test(opened.message), `the path into sub: '${opened.state}': ${opened.message}`);
  fs.writeFileSync(file, `<project source="2.7.1" version="1.0">\n${main(false)}</project>\n`);
  await page.keyboard.press('Space');
  const shown = await settled(page);
  check(shown.state === 'drawn' && /no longer has the circuit shown: 1 level up/.test(shown.message) &&
    (await page.evaluate(() => document.getElementById('path').textContent)) === 'main',
    `sub gone from the file: '${shown.state}': ${shown.message}`);
  samePicture(await canvasPicture(page), await canvasPictureOf(page, base, query('shrinking.circ', 'main', '&style=editor')), 'the level still there');
}

// The same in the classic style: the subcircuit shown gone from the file
// read again, the page shows the level above as its own address draws it,
// and says why.
async function classicPathGone(page, base) {
  const file = path.join(served, 'shrinking-classic.circ');
  const sub = '  <circuit name="sub">\n    <wire from="(20,30)" to="(200,30)"/>\n  </circuit>\n';
  const main = (placed) => `  <circuit name="main">\n    <wire from="(40,40)" to="(600,40)"/>\n${placed ? '    <comp loc="(300,200)" name="sub"/>\n' : ''}  </circuit>\n`;
  fs.writeFileSync(file, `<project source="2.7.1" version="1.0">\n${main(true)}${sub}</project>\n`);
  const opened = await visit(page, base, query('shrinking-classic.circ', 'main', '&path=main/sub'));
  check(opened.state === 'drawn' && /"main > sub" drawn/.test(opened.message), `the path into sub: '${opened.state}': ${opened.message}`);
  fs.writeFileSync(file, `<project source="2.7.1" version="1.0">\n${main(false)}</project>\n`);
  await page.keyboard.press('Space');
  const shown = await settled(page);
  check(shown.state === 'drawn' && /'sub' is no longer in the file, showing 'main'/.test(shown.message) &&
    (await page.evaluate(() => document.getElementById('path').textContent)) === 'main',
    `sub gone from the file: '${shown.state}': ${shown.message}`);
  check(new URLSearchParams(new URL(page.url()).search).get('path') === null, `sub gone: the address is ${page.url()}`);
  samePicture(await canvasPicture(page), await canvasPictureOf(page, base, query('shrinking-classic.circ', 'main')), 'the level still there');
}

async function canvasPictureOf(page, base, address) {
  await visit(page, base, address);
  return canvasPicture(page);
}

// A zoomed view shown as a bitmap enlarged (blurred, or its lines as thick
// as the zoom) instead of drawn anew as vectors at its scale: in a window
// where the canvas holds 2 device pixels a picture pixel, two steps in (2x)
// show 4 device pixels a unit: the program's picture at --scale 2 after the
// same two steps about the same file point.
async function editorCrisp(base) {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM });
  const context = await browser.newContext({ viewport: { width: 1312, height: 900 } });
  context.setDefaultTimeout(120000);
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `the zoomed view's page threw: ${error.message}`));
  await visit(page, base, query('processor.circ', 'main', '&style=editor'));
  const pointer = await pointerAt(page, 290, 175);
  await page.mouse.move(pointer.x, pointer.y);
  await page.mouse.wheel(0, -200);
  await settled(page);
  const shown = await shownPixels(page);
  const expected = snapshotOf(path.join(served, 'processor.circ'), 'main',
    ['--style', 'editor', '--antialias', '--scale', '2', '--keys', 'wheelup@580,350,wheelup@580,350']);
  const share = shareWithin(shown, expected, 16);
  check(share >= 0.99, `the zoomed canvas (${shown.width} x ${shown.height}) against --scale 2 (${expected.width} x ${expected.height}): ${(100 * share).toFixed(2)}% of the pixels within 16 levels`);
  await browser.close();
}

// Two fingers that move apart zoom in about their middle, as a pinch does on
// a touch screen: twice as far apart, the view is the program's after two
// steps in (wheelup@) about that middle.
async function editorPinch(page, base) {
  await visit(page, base, query('processor.circ', 'main', '&style=editor'));
  const [a0, b0, a1, b1] = await Promise.all([[250, 175], [330, 175], [210, 175], [370, 175]].map(([x, y]) => pointerAt(page, x, y)));
  await page.evaluate(([a0, b0, a1, b1]) => {
    const canvas = document.getElementById('screen');
    const send = (type, id, at) => canvas.dispatchEvent(new PointerEvent(type, { pointerId: id, pointerType: 'touch', isPrimary: id === 1,
      button: type === 'pointermove' ? -1 : 0, buttons: type === 'pointerup' ? 0 : 1, clientX: at.x, clientY: at.y, bubbles: true, cancelable: true }));
    send('pointerdown', 1, a0);
    send('pointerdown', 2, b0);
    send('pointermove', 1, a1);
    send('pointermove', 2, b1);
    send('pointerup', 1, a1);
    send('pointerup', 2, b1);
  }, [a0, b0, a1, b1]);
  await settled(page);
  const share = shareWithin(await canvasPicture(page),
    snapshotOf(path.join(served, 'processor.circ'), 'main', ['--style', 'editor', '--antialias', '--keys', 'wheelup@290,175,wheelup@290,175']), 16);
  check(share >= 0.99, `a pinch apart by 160 / 80: ${(100 * share).toFixed(2)}% of the pixels within 16 levels of two steps in`);
}

// Lines of the screen that come out 2 or 3 device pixels thick (the browser
// scaling a canvas of the screen's own pixels by a factor that is no whole
// number), or a canvas that the browser resamples again: at device pixel
// ratios 1, 1.5 and 2 and two window sizes the page's device pixels are the
// canvas's one to one, and each of 46 wires across and 13 down carries the
// same ink, to the rounding of its few pixels.
async function evenLines(base) {
  let body = '';
  for (let y = 20; y <= 335; y += 7) body += `    <wire from="(100,${y})" to="(600,${y})"/>\n`;
  for (let x = 10; x <= 94; x += 7) body += `    <wire from="(${x},20)" to="(${x},330)"/>\n`;
  fs.writeFileSync(path.join(served, 'lines.circ'), `<project>\n  <circuit name="main">\n${body}  </circuit>\n</project>\n`);
  for (const ratio of [1, 1.5, 2]) {
    for (const [width, height] of [[1000, 760], [917, 655]]) {
      const what = `device pixel ratio ${ratio}, window ${width} x ${height}`;
      // A browser of that ratio: the ratio playwright emulates is left out of
      // what the page learns of its device pixels.
      const browser = await chromium.launch({ executablePath: process.env.CHROMIUM,
        args: [`--force-device-scale-factor=${ratio}`, `--window-size=${width},${height}`] });
      const context = await browser.newContext({ viewport: null });
      context.setDefaultTimeout(120000);
      const page = await context.newPage();
      page.on('pageerror', (error) => check(false, `${what}: the page threw: ${error.message}`));
      const drawn = await visit(page, base, query('lines.circ', 'main'));
      if (check(drawn.state === 'drawn', `${what}: '${drawn.state}': ${drawn.message}`)) {
        const shown = await shownCanvas(page);
        check(shown.matches, `${what}: the screen does not show the canvas's ${shown.width} x ${shown.height} pixels one to one`);
        for (const [direction, runs, count] of [['across', shown.across, 46], ['down', shown.down, 13]]) {
          const least = Math.min(...runs), most = Math.max(...runs);
          check(runs.length === count && most - least <= 3,
            `${what}: the ink of the wires ${direction} ${JSON.stringify(runs)}, not ${count} of one weight`);
        }
      }
      await browser.close();
    }
  }
}

// The canvas once it holds the device pixels of its box: whether a screenshot
// shows them unchanged, and the ink of each dark run along its middle column
// (the wires across) and along its middle row left of x = 100 (the wires down).
async function shownCanvas(page) {
  await page.waitForFunction(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    new ResizeObserver(([entry], observer) => {
      observer.disconnect();
      const [size] = entry.devicePixelContentBoxSize;
      resolve(canvas.width === size.inlineSize && canvas.height === size.blockSize);
    }).observe(canvas, { box: 'device-pixel-content-box' });
  }));
  const canvasData = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let at = 0; at < pixels.length; at += 0x8000) text += String.fromCharCode(...pixels.subarray(at, at + 0x8000));
    return { width: canvas.width, height: canvas.height, left: box.left * devicePixelRatio, top: box.top * devicePixelRatio, data: btoa(text) };
  });
  const { width, height } = canvasData;
  const rgba = Buffer.from(canvasData.data, 'base64');
  const screen = decodePng(await page.screenshot());
  const grey = (x, y) => rgba[4 * (y * width + x)];
  const inkRuns = (count, at) => {
    const runs = [];
    let ink = 0;
    for (let i = 0; i <= count; ++i) {
      const level = i < count ? 255 - at(i) : 0;
      if (level > 0) ink += level;
      else if (ink > 0) {
        runs.push(ink);
        ink = 0;
      }
    }
    return runs;
  };
  return {
    width, height,
    matches: onScreenAt(screen, rgba, width, height, canvasData.left, canvasData.top),
    across: inkRuns(height, (y) => grey(width >> 1, y)),
    down: inkRuns(Math.floor(width * 100 / 640), (x) => grey(x, height >> 1)),
  };
}

// Whether the screenshot holds the canvas's pixels exactly, at its box's
// place to within a device pixel.
function onScreenAt(screen, rgba, width, height, left, top) {
  for (const dx of [0, -1, 1]) {
    for (const dy of [0, -1, 1]) {
      const x0 = Math.round(left) + dx, y0 = Math.round(top) + dy;
      if (x0 < 0 || y0 < 0 || x0 + width > screen.width || y0 + height > screen.height) continue;
      let same = true;
      for (let y = 0; y < height && same; ++y) {
        const row = screen.rgba.subarray(4 * ((y0 + y) * screen.width + x0), 4 * ((y0 + y) * screen.width + x0 + width));
        same = row.equals(rgba.subarray(4 * y * width, 4 * (y + 1) * width));
      }
      if (same) return true;
    }
  }
  return false;
}

// The screen scaled to width x height as the window scales it: each side
// repeated a whole number of times, then one smooth step, each pixel the
// average of what it covers, rounded halves up (the same as the average of
// what it covers of the screen itself, since a repeat changes no share).
function windowScaled(picture, width, height) {
  const axis = (source, shown) => {
    const factor = Math.max(1, Math.floor(shown / source));
    const windowPixel = source * factor, screenPixel = factor * shown;
    return Array.from({ length: shown }, (_, t) => {
      const taps = [];
      const start = t * windowPixel, end = start + windowPixel;
      for (let s = Math.floor(start / screenPixel); s * screenPixel < end; ++s) {
        taps.push([s, Math.min(end, (s + 1) * screenPixel) - Math.max(start, s * screenPixel)]);
      }
      return { taps, total: windowPixel };
    });
  };
  const columns = axis(picture.width, width), rows = axis(picture.height, height);
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let channel = 0; channel < 3; ++channel) {
        let sum = 0;
        for (const [row, down] of rows[y].taps) {
          for (const [column, across] of columns[x].taps) sum += down * across * picture.rgba[4 * (row * picture.width + column) + channel];
        }
        const area = rows[y].total * columns[x].total;
        rgba[4 * (y * width + x) + channel] = Math.floor((sum + Math.floor(area / 2)) / area);
      }
      rgba[4 * (y * width + x) + 3] = 255;
    }
  }
  return { width, height, rgba };
}

// Where the pointer must be, in CSS pixels, for the pixel (x, y) of the
// classic screen at zoom 1 (as --keys names the pointer's place).
async function classicPointerAt(page, x, y) {
  return page.evaluate(([x, y]) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const core = window.velvisCore;
    const nearest = (at, start, size, pixels) => {
      const guess = Math.round(start + at * size / pixels);
      const off = (css) => Math.abs(Math.round((css - start) * pixels / size) - at);
      return [guess, guess - 1, guess + 1].reduce((best, css) => (off(css) < off(best) ? css : best));
    };
    return { x: nearest(x, box.left, box.width, core._velvisShownWidth()), y: nearest(y, box.top, box.height, core._velvisShownHeight()) };
  }, [x, y]);
}

// Once a gesture rests, the address says the view the core holds.
async function addressHoldsView(page) {
  await page.waitForFunction(() => {
    const core = window.velvisCore;
    return new URLSearchParams(location.search).get('view') === `${core._velvisScrollX()},${core._velvisScrollY()},${core._velvisZoom()}`;
  });
}

// The classic page's zoom, pan, click into a subcircuit and Back otherwise
// than the window's view of the same inputs, a zoomed screen shown otherwise
// than the window shows it, or an address that does not bring back the level
// and view it was copied from: each view's screen against `velvis --keys ...
// --snapshot` pixel for pixel, the canvas against that PNG scaled as the
// window scales it, and the path in the heading, the title and the address.
async function classicExplore(page, base) {
  const file = path.join(served, 'processor.circ');
  const same = async (keys, what) => {
    const expected = snapshotOf(file, 'main', ['--keys', keys]);
    samePicture(await canvasPicture(page), expected, `${what} (--keys ${keys})`);
    const shown = await shownPixels(page);
    samePicture(shown, windowScaled(expected, shown.width, shown.height), `${what}: the canvas of ${shown.width} x ${shown.height}`);
  };
  const shows = async (levels, what) => {
    const said = await page.evaluate(() => ({ heading: document.getElementById('path').textContent, title: document.title,
      path: new URLSearchParams(location.search).get('path') }));
    const text = levels.join(' > ');
    check(said.heading === text && said.title === `velvis - files/processor.circ - ${text}` &&
      said.path === (levels.length > 1 ? levels.join('/') : null), `${what}: ${JSON.stringify(said)}, not ${text}`);
  };
  const drag = async (from, to) => {
    const [a, b] = [await classicPointerAt(page, ...from), await classicPointerAt(page, ...to)];
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 4 });
    await page.mouse.up();
    await settled(page);
  };
  await visit(page, base, query('processor.circ', 'main'));
  // Over the instance's circle, the heading names it and the pointer says a click opens it.
  const instance = await classicPointerAt(page, 400, 200);
  await page.mouse.move(instance.x, instance.y);
  const over = await page.evaluate(() => ({ under: document.getElementById('under').textContent,
    cursor: document.getElementById('screen').style.cursor }));
  check(over.under === 'alu4' && over.cursor === 'pointer', `the pointer over the ALU: ${JSON.stringify(over)}`);
  const wheelAt = await classicPointerAt(page, 200, 150);
  await page.mouse.move(wheelAt.x, wheelAt.y);
  await page.mouse.wheel(0, -100);
  await settled(page);
  await same('wheelup@200,150', 'a wheel notch in');
  await drag([300, 100], [260, 75]);
  const zoomedMain = 'wheelup@200,150,drag@300,100:-40,-25';
  await same(zoomedMain, 'zoomed in and dragged');
  await addressHoldsView(page);
  await page.reload();
  await settled(page);
  await same(zoomedMain, `the zoomed view's address opened again (${page.url()})`);
  // Out again, past 1:1: a larger screen shrunk into the canvas.
  await page.mouse.move(wheelAt.x, wheelAt.y);
  await page.mouse.wheel(0, 200);
  await settled(page);
  await same(`${zoomedMain},wheeldown@200,150,wheeldown@200,150`, 'two notches out');
  await visit(page, base, query('processor.circ', 'main', '&keys=right'));
  const moved = await classicPointerAt(page, 390, 200);
  await page.mouse.click(moved.x, moved.y);
  await settled(page);
  await same('right,click@390,200', 'a click on the ALU');
  await shows(['main', 'alu4'], 'a click on the ALU');
  await page.mouse.move(wheelAt.x, wheelAt.y);
  await page.mouse.wheel(0, -100);
  await settled(page);
  await drag([300, 100], [250, 90]);
  const explored = 'right,click@390,200,wheelup@200,150,drag@300,100:-50,-10';
  await same(explored, 'zoomed and dragged in the ALU');
  await addressHoldsView(page);
  await page.reload();
  await settled(page);
  await same(explored, `the address of the zoomed ALU opened again (${page.url()})`);
  await shows(['main', 'alu4'], 'the address opened again');
  await page.goBack();
  await settled(page);
  await same('right', 'Back from the ALU');
  await shows(['main'], 'Back from the ALU');
  check(new URL(page.url()).searchParams.get('keys') === 'right', `Back: the address is ${page.url()}`);
  await page.goForward();
  await settled(page);
  await same(explored, 'Forward into the ALU again');
  // The window's keys on the zoomed view: Page Down, Shift and an arrow, 0 (1:1 about the pointer), - (out).
  await page.mouse.move(wheelAt.x, wheelAt.y);
  for (const key of ['PageDown', 'Shift+ArrowRight', '0', 'Minus']) {
    await page.keyboard.press(key);
    await settled(page);
  }
  await same(`${explored},pgdn,end,wheeldown@200,150,wheeldown@200,150`, 'Page Down, Shift+Right, 0 and - in the ALU');
  // An address typed or shared: the path opened as a click opens it.
  await visit(page, base, query('processor.circ', 'main', '&path=main/alu4'));
  await same('click@400,200', 'an address with &path=main/alu4');
  await shows(['main', 'alu4'], 'an address with &path=main/alu4');
  // Off the screen of the level above (zero4 is placed right of 640), a level of a path still opens.
  await visit(page, base, query('processor.circ', 'main', '&path=main/zero4'));
  await same('end,click@20,300', 'an address with &path=main/zero4');
  const wrong = await visit(page, base, query('processor.circ', 'main', '&path=main/zero4/nosuch'));
  check(wrong.state === 'drawn' && /no circuit "nosuch" to open below "zero4", so "zero4" is shown/.test(wrong.message),
    `a path the file does not have: '${wrong.state}': ${wrong.message}`);
  // A tap is a click: touch opens the subcircuit too.
  await visit(page, base, query('processor.circ', 'main'));
  const tapAt = await classicPointerAt(page, 400, 200);
  await page.evaluate(([x, y]) => {
    const canvas = document.getElementById('screen');
    for (const type of ['pointerdown', 'pointerup']) {
      canvas.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch', isPrimary: true, button: 0, buttons: type === 'pointerdown' ? 1 : 0,
        clientX: x, clientY: y, bubbles: true, cancelable: true }));
    }
  }, [tapAt.x, tapAt.y]);
  await settled(page);
  await shows(['main', 'alu4'], 'a tap on the ALU');
}

// A zoomed classic screen whose lines come out of two thicknesses: at device
// pixel ratios 1.5 and 2, a step in (each screen pixel two canvas pixels a
// unit, times the ratio's share) and a step out (a screen twice the size
// shrunk), the wires across and down each carry the same ink, as many of
// them as the program's screen of the same --keys shows.
async function classicZoomedLines(base) {
  const lines = path.join(served, 'lines.circ');
  let body = '';
  for (let y = 20; y <= 335; y += 7) body += `    <wire from="(100,${y})" to="(600,${y})"/>\n`;
  for (let x = 10; x <= 94; x += 7) body += `    <wire from="(${x},20)" to="(${x},330)"/>\n`;
  fs.writeFileSync(lines, `<project>\n  <circuit name="main">\n${body}  </circuit>\n</project>\n`);
  const darkRuns = (picture, count, at) => {
    let runs = 0;
    for (let i = 0, inRun = false; i < count; ++i) {
      const dark = picture.rgba[at(i)] < 128;
      if (dark && !inRun) runs += 1;
      inRun = dark;
    }
    return runs;
  };
  for (const ratio of [1.5, 2]) {
    for (const [keys, deltaY] of [['wheelup@320,175', -100], ['wheeldown@320,175', 100]]) {
      const what = `device pixel ratio ${ratio}, ${keys}`;
      const browser = await chromium.launch({ executablePath: process.env.CHROMIUM,
        args: [`--force-device-scale-factor=${ratio}`, '--window-size=917,655'] });
      const context = await browser.newContext({ viewport: null });
      context.setDefaultTimeout(120000);
      const page = await context.newPage();
      page.on('pageerror', (error) => check(false, `${what}: the page threw: ${error.message}`));
      await visit(page, base, query('lines.circ', 'main'));
      const at = await classicPointerAt(page, 320, 175);
      await page.mouse.move(at.x, at.y);
      await page.mouse.wheel(0, deltaY);
      await settled(page);
      const expected = snapshotOf(lines, 'main', ['--keys', keys]);
      samePicture(await canvasPicture(page), expected, `${what}: the screen`);
      const wide = darkRuns(expected, expected.height, (y) => 4 * (y * expected.width + (expected.width >> 1)));
      const high = darkRuns(expected, Math.floor(expected.width * 100 / 640), (x) => 4 * ((expected.height >> 1) * expected.width + x));
      const shown = await shownCanvas(page);
      check(shown.matches, `${what}: the screen does not show the canvas's ${shown.width} x ${shown.height} pixels one to one`);
      for (const [direction, runs, count] of [['across', shown.across, wide], ['down', shown.down, high]]) {
        const least = Math.min(...runs), most = Math.max(...runs);
        check(runs.length === count && most - least <= 3,
          `${what}: the ink of the wires ${direction} ${JSON.stringify(runs)}, not ${count} of one weight`);
      }
      await browser.close();
    }
  }
}

// ---- the run ----------------------------------------------------------------

// Copies, in the scratch folder only: the server follows no link out of its folder.
function serveFiles() {
  fs.mkdirSync(served, { recursive: true });
  const files = [];
  for (const name of fs.readdirSync(path.join(sourceDir, 'examples')).filter((n) => n.endsWith('.circ')).sort()) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name), path.join(served, name));
    files.push(name);
  }
  for (const name of CORPUS_PICKS.filter((n) => fs.existsSync(path.join(corpusDir, n)))) {
    fs.copyFileSync(path.join(corpusDir, name), path.join(served, name));
    files.push(name);
  }
  return files;
}

async function main() {
  const files = serveFiles();
  const { server, base } = await startServer();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM });
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1000, height: 760 } });
  // Waits are for events; only a hang takes two minutes, also on a busy machine.
  context.setDefaultTimeout(120000);
  context.setDefaultNavigationTimeout(120000);
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `the page threw: ${error.message}`));
  try {
    const runs = [everyCircuit.bind(null, page, base, files), keyboardKeys, changedOnServer, badInputs, largeFile,
      screenAndDownload, localFiles, fromDisk, fittedScreen, redrawSpeed, evenLines.bind(null, base), editorStyle,
      editorKeysAndSwitch, editorXml, editorLens, editorExplore, editorPathGone, editorPinch, editorCrisp.bind(null, base), editorSpeed,
      classicExplore, classicPathGone, classicZoomedLines.bind(null, base)];
    // VELVIS_WEB_CASES=evenLines,keyboardKeys runs only those, while a case is worked on.
    const only = (process.env.VELVIS_WEB_CASES || '').split(',').filter(Boolean);
    for (const run of runs) {
      const name = run.name.replace('bound ', '');
      if (only.length > 0 && !only.includes(name)) continue;
      const before = failures;
      await (run.length === 0 ? run() : run(page, base));
      console.log(`${failures === before ? 'ok  ' : 'FAIL'} ${name}`);
    }
    if (process.env.VELVIS_WEB_PICTURE) {
      await visit(page, base, query('showcase.circ', 'main'));
      await page.screenshot({ path: process.env.VELVIS_WEB_PICTURE });
    }
  } finally {
    await browser.close();
    server.kill();
  }
  // Nothing leaves the browser: every request went to the page's own server.
  const local = [base, 'data:', 'blob:', `file://${path.resolve(pageDir)}/`];
  const foreign = requests.filter((url) => !local.some((prefix) => url.startsWith(prefix)));
  check(foreign.length === 0, `requests that left 127.0.0.1: ${foreign.join(', ')}`);
  console.log(`${requests.length} requests, ${foreign.length} of them elsewhere than the page's server and folder`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
