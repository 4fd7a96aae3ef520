// The page around the core: it fetches or reads the file's bytes, hands them
// to the core, and shows what the core lists and draws. Every drawing rule
// is the core's; the page only moves bytes and pixels.
'use strict';

(() => {
  // What a step of the core ended in (the core's StepOutcome).
  const Outcome = { Drawn: 0, Listed: 1, NotInFile: 2, CannotRead: 3, ScreenFailed: 4, Quit: 5, BadKeys: 6, NoScreen: 7 };
  const DEFAULT_SCREEN = { width: 640, height: 350 };
  // The browser's names of the keys that `--keys` knows by name.
  const NAMED_KEYS = {
    ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right', Escape: 'esc', Enter: 'enter',
    ' ': 'space', Tab: 'tab', Backspace: 'backspace', Home: 'home', End: 'end', PageUp: 'pgup',
    PageDown: 'pgdn', Insert: 'ins', Delete: 'del',
    F1: 'f1', F2: 'f2', F3: 'f3', F4: 'f4', F5: 'f5', F6: 'f6', F7: 'f7', F8: 'f8', F9: 'f9', F10: 'f10', F11: 'f11', F12: 'f12',
  };
  const SCROLL_KEYS = new Set(['up', 'down', 'left', 'right']);
  // In the editor's style these move the view; the others redraw.
  const MOVE_KEYS = new Set([...SCROLL_KEYS, 'pgup', 'pgdn', 'home', 'end']);

  const element = (id) => document.getElementById(id);
  const canvas = element('screen');
  const errors = [];  // what the core wrote on standard error during a step

  // The page's one record: the file it holds, what it shows, and the core.
  const page = {
    core: null,
    file: null,      // { name, address (the ?file= text) or handle or picked, bytes }
    circuit: '',     // the circuit drawn, '' for the list
    origin: { x: 0, y: 0 },  // the scroll offset the run began at
    screen: DEFAULT_SCREEN,  // { width, height }, or { fit: true }
    screenText: '',  // the &screen= text as given
    style: 'classic',  // or 'editor': the circuit as the circuit editor draws it
    // The path into subcircuits, the top circuit first, as the core holds it.
    levels: [],
    shapes: { gates: 'shaped', buses: 'thin' },  // &gates= and &buses=, as --gates and --buses
    work: Promise.resolve(),  // steps run one after another
  };

  class PageError extends Error {}

  function show(state, message) {
    document.body.dataset.velvis = state;
    element('message').textContent = message;
  }

  function showView(view) {
    element('list-view').hidden = view !== 'list';
    element('drawing-view').hidden = view !== 'drawing';
    element('download').disabled = view !== 'drawing';
    showPath();
  }

  // Runs `action` after the steps before it; a failure shows its message.
  // The page says it is loading from the moment a step is asked for.
  function enqueue(action) {
    const before = document.body.dataset.velvis;
    document.body.dataset.velvis = 'loading';
    page.work = page.work.then(action).then(() => {
      if (document.body.dataset.velvis === 'loading') document.body.dataset.velvis = before;
    }, (error) => {
      show('error', error instanceof PageError ? error.message : `velvis: ${error.message || error}`);
    });
    return page.work;
  }

  function withCoreString(text, use) {
    const core = page.core;
    const size = core.lengthBytesUTF8(text) + 1;
    const pointer = core._malloc(size);
    core.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      core._free(pointer);
    }
  }

  function step(run) {
    errors.length = 0;
    return run(page.core);
  }

  // ---- the file's bytes -------------------------------------------------

  const megabytes = (count) => `${(count / 1048576).toFixed(count < 10485760 ? 1 : 0)} MB`;

  async function bytesOf(blobOrResponse, name, size) {
    if (size > 16 * 1048576) show('loading', `Reading ${name} (${megabytes(size)})…`);
    try {
      return new Uint8Array(await blobOrResponse.arrayBuffer());
    } catch (error) {
      if (error instanceof RangeError) {
        throw new PageError(`${name} is too large for this browser to hold (${megabytes(size)}): ${error.message}`);
      }
      throw error;
    }
  }

  // The ?file= address, relative to the page, only on the page's own server.
  async function fetchBytes(address) {
    const url = new URL(address, location.href);
    if (url.origin !== location.origin) {
      throw new PageError(`${address} is not on this page's server: the page reads files only from there`);
    }
    let response;
    try {
      response = await fetch(url, { cache: 'no-store', credentials: 'same-origin', referrerPolicy: 'no-referrer' });
    } catch (error) {
      throw new PageError(`cannot load ${address}: ${error.message}`);
    }
    if (!response.ok) throw new PageError(`cannot load ${address}: ${response.status} ${response.statusText}`);
    return bytesOf(response, address, Number(response.headers.get('Content-Length')) || 0);
  }

  // A picked or dropped file read again: through its handle where the
  // browser gave one; else the file as given, which the browser may refuse
  // once it has changed, and then the page keeps the copy it has.
  async function rereadLocalFile(file) {
    if (file.handle) return bytesOf(await file.handle.getFile(), file.name, 0);
    try {
      return await bytesOf(file.picked, file.name, file.picked.size);
    } catch (error) {
      file.stale = true;
      return file.bytes;
    }
  }

  // The bytes read before are let go first where they are not needed as a
  // copy, so that a large file is not held twice.
  async function reread(file) {
    file.stale = false;
    if (file.address !== undefined || file.handle) {
      file.bytes = new Uint8Array(0);
      page.core.pageFile = null;
    }
    file.bytes = file.address !== undefined ? await fetchBytes(file.address) : await rereadLocalFile(file);
    page.core.pageFile = file.bytes;
  }

  function hold(file) {
    page.file = file;
    page.core.pageFile = file.bytes;
    element('file-name').textContent = file.name;
  }

  // ---- the list ---------------------------------------------------------

  function circuitNameOf(headerLine) {
    return withCoreString(headerLine, (pointer) => {
      const name = page.core._velvisCircuitName(pointer);
      return name ? page.core.UTF8ToString(name) : null;
    });
  }

  function listedLines() {
    const outcome = step((core) => core._velvisList());
    if (outcome !== Outcome.Listed) throw new PageError(`cannot read ${page.file.name}`);
    const text = page.core.UTF8ToString(page.core._velvisConsole());
    return text === '' ? [] : text.replace(/\n$/, '').split('\n');
  }

  function listItem(line) {
    const item = document.createElement('li');
    const name = circuitNameOf(line);
    const target = document.createElement(name === null ? 'span' : 'a');
    // The circuit's name; the header line itself where the core reads none from it.
    target.textContent = name === null ? line : name;
    target.title = line;
    if (name !== null) {
      target.href = addressOf({ circuit: name, keys: '' });
      target.dataset.circuit = name;
      target.addEventListener('click', (event) => {
        event.preventDefault();
        enqueue(() => drawCircuit(name, '', 'push'));
      });
    }
    item.append(target);
    return item;
  }

  // Why a file shows no circuit: what a user would look at first.
  function emptyListReason(bytes, name) {
    if (bytes.length === 0) return `${name} is empty: there is nothing to draw`;
    const head = bytes.subarray(0, 65536);
    if (head.includes(0)) return `${name} is not a circuit file: it holds binary data`;
    return `${name} holds no circuits`;
  }

  // Shows the list; false when the file has no circuit in it.
  function renderList() {
    const lines = listedLines();
    element('circuits').replaceChildren(...lines.map(listItem));
    if (lines.length === 0) {
      showView('none');
      show('error', emptyListReason(page.file.bytes, page.file.name));
      return false;
    }
    return true;
  }

  function showList(history) {
    page.circuit = '';
    remember(history);
    if (!renderList()) return;
    showView('list');
    show('list', `${page.file.name}: ${element('circuits').children.length} circuits; choose one to draw`);
  }

  // ---- the drawing ------------------------------------------------------

  // The canvas's size in device pixels, as the resize observer last gave it
  // (exact), else as its box and the pixel ratio give it.
  let deviceSize = null;

  function shownSize() {
    if (deviceSize && deviceSize.width > 0 && deviceSize.height > 0) return deviceSize;
    const box = canvas.getBoundingClientRect();
    return { width: Math.max(1, Math.round(box.width * devicePixelRatio)), height: Math.max(1, Math.round(box.height * devicePixelRatio)) };
  }

  // The screen's own pixels, as the snapshot holds them.
  function screenPicture() {
    const core = page.core;
    const width = core._velvisScreenWidth();
    const height = core._velvisScreenHeight();
    // Asked for first: the core may grow its memory for them, which makes a new buffer.
    const pointer = core._velvisPixels();
    const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, pointer, width * height * 4);
    return new ImageData(new Uint8ClampedArray(pixels), width, height);
  }

  // The canvas holds the device pixels it covers, the screen scaled by the
  // core as the window scales it, so that the browser shows them one to one
  // and every line of the screen comes out one thickness.
  function paintShown() {
    if (page.style === 'editor') {
      paintEditorShown();
      return;
    }
    const core = page.core;
    const { width, height } = shownSize();
    const pointer = core._velvisScaledPixels(width, height);
    if (!pointer) throw new PageError(`no memory for a picture of ${width} x ${height} pixels`);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, pointer, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    page.painted = true;
  }

  // The editor's view: where it starts in file units, its size in picture
  // pixels (the snapshot's), and its picture pixels a unit.
  function editorView() {
    const core = page.core;
    return { x: core._velvisEditorViewX(), y: core._velvisEditorViewY(), width: core._velvisEditorViewWidth(),
      height: core._velvisEditorViewHeight(), scale: core._velvisEditorViewScale() };
  }

  // The editor's drawing replayed on the device pixels of the canvas at the
  // view's zoom, the view as large as the box: vectors, crisp at every size
  // and zoom.
  function paintEditorShown() {
    const { width, height } = shownSize();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const view = editorView();
    velvisDrawing.replay(page.core, canvas.getContext('2d'), view, view.scale * width / view.width);
    page.painted = true;
  }

  // The path of the level shown, as the core holds it.
  function readLevels() {
    const core = page.core;
    const editor = page.style === 'editor';
    const count = editor ? core._velvisEditorLevelCount() : core._velvisLevelCount();
    const name = editor ? core._velvisEditorLevelName : core._velvisLevelName;
    page.levels = Array.from({ length: count }, (_, level) => core.UTF8ToString(name(level)));
  }

  const pathText = () => (page.levels.length > 0 ? page.levels.join(' > ') : page.circuit);

  // The title and the heading say which circuit is shown, and where it is in the design.
  function showPath() {
    const shown = page.circuit === '' || element('drawing-view').hidden ? '' : pathText();
    document.title = shown ? `velvis - ${page.file.name} - ${shown}` : 'velvis';
    element('path').textContent = shown;
  }

  const showsDrawing = () => page.circuit !== '' && page.painted && !element('drawing-view').hidden;
  // The size of the picture that the pointer's places are pixels of: the
  // editor's view at its own size, or the classic screen at zoom 1.
  const shownWidth = () => (page.style === 'editor' ? page.core._velvisEditorViewWidth() : page.core._velvisShownWidth());
  const shownHeight = () => (page.style === 'editor' ? page.core._velvisEditorViewHeight() : page.core._velvisShownHeight());
  // The event's place in the canvas's device pixels, from its box (an
  // event's offsetX may be cut to a whole CSS pixel).
  const devicePoint = (event) => {
    const box = canvas.getBoundingClientRect();
    return { x: (event.clientX - box.left) * canvas.width / box.width, y: (event.clientY - box.top) * canvas.height / box.height };
  };
  // The whole picture pixel of the snapshot's size under a device pixel, as
  // `--keys` names the pointer's place: the page's inputs are those of a script.
  function picturePoint(device) {
    const across = canvas.width / shownWidth();
    // The default classic screen is shown at 4:3: its pixels are not square.
    const down = page.style === 'editor' ? across : canvas.height / shownHeight();
    return { x: Math.round(device.x / across), y: Math.round(device.y / down) };
  }

  // What the pointer does, as the core's PointerAction numbers it.
  const Pointer = { ZoomIn: 0, ZoomOut: 1, ZoomReset: 2, Click: 3, Drag: 4, Back: 5 };
  // What an input did (web_editor.cpp's outcomeCode).
  const Input = { Unchanged: 0, Moved: 1, Opened: 2, Reread: 3 };

  // The address follows the view once a gesture rests: a burst of wheel or
  // drag steps replaces the history's entry once, which browsers limit.
  let rememberLater = 0;
  function rememberSoon() {
    clearTimeout(rememberLater);
    rememberLater = setTimeout(() => enqueue(() => remember('replace')), 300);
  }

  // A pointer input given to the core; what it did shown.
  async function pointerInput(action, point, dx = 0, dy = 0) {
    if (!showsDrawing()) return;
    const started = performance.now();
    // The level above keeps its view in its own entry of the history.
    if (action === Pointer.Click) {
      clearTimeout(rememberLater);
      remember('replace');
    }
    if (page.style !== 'editor') {
      classicPointerInput(action, point, dx, dy, started);
      return;
    }
    const outcome = page.core._velvisEditorPointer(action, point.x, point.y, dx, dy);
    if (outcome === Input.Opened) {
      await openedLevel(started);
      return;
    }
    if (outcome === Input.Moved) {
      report(Outcome.Drawn, started);
      rememberSoon();
    }
  }

  // In the classic style each input is a wait of the viewer and a pass, as
  // in the window; a level opened is a new entry of the history.
  function classicPointerInput(action, point, dx, dy, started) {
    const before = page.levels.join('/');
    const outcome = step((core) => core._velvisPointer(action, point.x, point.y, dx, dy));
    readLevels();
    if (!report(outcome, started)) return;
    if (page.levels.join('/') !== before) remember('push');
    else rememberSoon();
  }

  // A level opened or closed: drawn again once its texts' fonts are there,
  // then a new entry of the history, so that Back goes up again.
  async function openedLevel(started) {
    if (await velvisDrawing.loadMissingFaces()) await redrawEditorInPlace();
    readLevels();
    report(Outcome.Drawn, started);
    remember('push');
  }

  function redrawEditorInPlace() {
    return step((core) => withCoreString(page.circuit, (pointer) => core._velvisEditorDraw(pointer, 0, 0, 0, 1,
      page.shapes.gates === 'rectangular' ? 1 : 0, page.shapes.buses === 'thick' ? 1 : 0)));
  }

  // The wheel zooms about the pointer by the style's steps (the square root
  // of 2 in the editor's, 2 in the classic): a notch of a mouse a step, a
  // touchpad's small deltas summed to one.
  let wheelSum = 0;
  function wheelSteps(event) {
    const unit = [1, 40, 800][event.deltaMode] || 1;
    wheelSum += event.deltaY * unit;
    if (Math.abs(wheelSum) < 50) return 0;
    const steps = Math.sign(wheelSum) * Math.max(1, Math.round(Math.abs(wheelSum) / 100));
    wheelSum = 0;
    return steps;
  }

  // The pointers down on the canvas: one drags (past a few pixels; else it is
  // a click or a tap), two pinch (their distance zooms about their middle,
  // their middle drags).
  const pointers = new Map();
  let gesture = null;  // { kind: 'press' | 'drag' | 'pinch', at (picture point), down (device point), distance }

  function middleOf() {
    const [a, b] = [...pointers.values()];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, distance: Math.hypot(a.x - b.x, a.y - b.y) };
  }

  function pressed(event) {
    if (!showsDrawing() || (event.button !== 0 && event.button !== 1)) return;
    event.preventDefault();
    // The moves outside the canvas are the drag's too (a pointer the browser
    // does not track, as one made by a script, cannot be captured).
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (error) {
      // It drags while over the canvas.
    }
    pointers.set(event.pointerId, devicePoint(event));
    if (pointers.size === 1) {
      gesture = { kind: 'press', at: picturePoint(devicePoint(event)), down: devicePoint(event), button: event.button };
    } else if (pointers.size === 2) {
      const middle = middleOf();
      gesture = { kind: 'pinch', at: picturePoint(middle), distance: middle.distance };
    }
  }

  function movedPointer(event) {
    if (!pointers.has(event.pointerId)) {
      if (showsDrawing()) hovered(devicePoint(event));
      return;
    }
    pointers.set(event.pointerId, devicePoint(event));
    if (gesture.kind === 'pinch' && pointers.size === 2) {
      pinched();
      return;
    }
    const device = devicePoint(event);
    const slop = 4 * devicePixelRatio;
    if (gesture.kind === 'press' && Math.hypot(device.x - gesture.down.x, device.y - gesture.down.y) < slop) return;
    gesture.kind = 'drag';
    const point = picturePoint(device);
    const dx = point.x - gesture.at.x, dy = point.y - gesture.at.y;
    if (dx === 0 && dy === 0) return;
    const from = gesture.at;
    gesture.at = point;
    enqueue(() => pointerInput(Pointer.Drag, from, dx, dy));
  }

  function pinched() {
    const middle = middleOf();
    const point = picturePoint(middle);
    const from = gesture.at;
    if (point.x !== from.x || point.y !== from.y) {
      gesture.at = point;
      enqueue(() => pointerInput(Pointer.Drag, from, point.x - from.x, point.y - from.y));
    }
    // A step for each factor that the fingers moved apart or together: the
    // square root of 2 in the editor's style, 2 in the classic style.
    const perStep = page.style === 'editor' ? 2 : 1;
    const steps = Math.trunc(perStep * Math.log2(middle.distance / gesture.distance) + (middle.distance > gesture.distance ? 1e-9 : -1e-9));
    if (steps === 0) return;
    gesture.distance *= Math.pow(2, steps / perStep);
    for (let i = 0; i < Math.abs(steps); ++i) enqueue(() => pointerInput(steps > 0 ? Pointer.ZoomIn : Pointer.ZoomOut, point));
  }

  function released(event) {
    if (!pointers.delete(event.pointerId)) return;
    const ended = gesture;
    if (pointers.size === 0) gesture = null;
    else if (ended && ended.kind === 'pinch') gesture = { kind: 'drag', at: picturePoint([...pointers.values()][0]) };
    // A click of the left button, or a tap; the middle button only drags.
    if (event.type === 'pointerup' && ended && ended.kind === 'press' && ended.button === 0) enqueue(() => pointerInput(Pointer.Click, ended.at));
  }

  const partAt = (point) => (page.style === 'editor' ? page.core._velvisEditorPartAt(point.x, point.y) : page.core._velvisPartAt(point.x, point.y));
  const opensAt = (point) => (page.style === 'editor' ? page.core._velvisEditorOpensAt(point.x, point.y) : page.core._velvisOpensAt(point.x, point.y)) !== 0;

  // The part under the pointer is named beside the path, and the pointer
  // says where a click opens a subcircuit.
  function hovered(device) {
    const point = picturePoint(device);
    page.pointer = point;
    element('under').textContent = page.core.UTF8ToString(partAt(point));
    canvas.style.cursor = opensAt(point) ? 'pointer' : '';
  }

  function listenForPointer() {
    canvas.addEventListener('wheel', (event) => {
      if (!showsDrawing()) return;
      event.preventDefault();
      const steps = wheelSteps(event);
      const point = picturePoint(devicePoint(event));
      for (let i = 0; i < Math.abs(steps); ++i) enqueue(() => pointerInput(steps < 0 ? Pointer.ZoomIn : Pointer.ZoomOut, point));
    }, { passive: false });
    canvas.addEventListener('pointerdown', pressed);
    canvas.addEventListener('pointermove', movedPointer);
    canvas.addEventListener('pointerup', released);
    canvas.addEventListener('pointercancel', released);
    canvas.addEventListener('pointerleave', () => { page.pointer = null; });
  }

  function paint() {
    const editor = page.style === 'editor';
    document.body.classList.toggle('editor', editor);
    // A zoomed classic screen is shown in the shape of its screen at zoom 1.
    const width = shownWidth();
    const height = shownHeight();
    // The default screen is shown at 4:3, as on the monitor it was made for.
    const isDefault = !editor && width === DEFAULT_SCREEN.width && height === DEFAULT_SCREEN.height;
    const shape = String(isDefault ? 4 / 3 : width / height);
    if (canvas.style.getPropertyValue('--shape') !== shape) {
      canvas.style.setProperty('--shape', shape);
      deviceSize = null;
    }
    paintShown();
  }

  function watchShownSize() {
    const observer = new ResizeObserver(([entry]) => {
      const [size] = entry.devicePixelContentBoxSize || [];
      const [box] = entry.contentBoxSize || [];
      // Chromium's emulation of another pixel ratio leaves it out of the
      // device pixel box: that box is then not taken.
      const fits = (device, css) => Math.abs(device - css * devicePixelRatio) < 1.5;
      deviceSize = size && box && fits(size.inlineSize, box.inlineSize) && fits(size.blockSize, box.blockSize)
        ? { width: size.inlineSize, height: size.blockSize } : null;
      if (page.painted && !element('drawing-view').hidden && page.core) paintShown();
    });
    try {
      observer.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(canvas);  // browsers without it: the box times the ratio
    }
  }

  function coreErrors(fallback) {
    return errors.length > 0 ? errors.join('\n') : fallback;
  }

  // What the page says after a step of a drawn circuit; false when it drew nothing.
  function report(outcome, started) {
    const name = page.file.name;
    if (outcome === Outcome.Drawn) {
      showView('drawing');
      paint();
      showPath();
      const milliseconds = (performance.now() - started).toFixed(1);
      const copy = page.file.stale ? ` (the copy the page was given: the browser does not let it read ${name} again)` : '';
      show('drawn', `${name}: "${pathText()}" drawn in ${milliseconds} ms${copy}`);
      return true;
    }
    if (outcome === Outcome.Quit) return false;
    if (outcome === Outcome.ScreenFailed) throw new PageError(coreErrors('cannot make the screen'));
    if (outcome === Outcome.CannotRead) throw new PageError(`cannot read ${name}`);
    if (outcome === Outcome.BadKeys) throw new PageError(`keys=: ${page.core.UTF8ToString(page.core._velvisMessage())}`);
    notInFile();
    return false;
  }

  // The circuit is not (or no longer) in the file: the list stays usable.
  function notInFile() {
    if (!renderList()) return;
    showView('list');
    show('error', `${page.file.name} has no circuit "${page.circuit}"`);
  }

  // The core's fitted screen, where this build of it has one (`--screen fit`).
  const canFit = () => typeof page.core._velvisDrawFitted === 'function';

  // Opens the levels of an address's path below the circuit drawn, each as a
  // click on its instance opens it, as far as the design has them; the view
  // of the last one at the address's view=.
  function openPath(path, view) {
    let opened = 1;
    for (; opened < path.length; ++opened) {
      if (!withCoreString(path[opened], (pointer) => page.core._velvisEditorOpen(pointer))) break;
    }
    if (opened >= path.length && view) page.core._velvisEditorPlaceView(view.x, view.y, view.zoomStep);
    if (opened < path.length) {
      page.pathNote = `path=: "${path[opened - 1]}" places no circuit "${path[opened]}"`;
    }
  }

  // As openPath, in the classic style: each level a pass of the core, as a
  // click opens it; the outcome of the last pass.
  function openClassicPath(path, view) {
    let outcome = Outcome.Drawn;
    let opened = 1;
    for (; opened < path.length && outcome === Outcome.Drawn; ++opened) {
      outcome = step((core) => withCoreString(path[opened], (pointer) => core._velvisOpen(pointer)));
    }
    if (outcome === Outcome.NotInFile && opened >= 2) {
      // The level above is still on the screen: it is shown, and the page says why.
      page.pathNote = `path=: the file has no circuit "${path[opened - 1]}" to open below "${path[opened - 2]}"`;
      return Outcome.Drawn;
    }
    if (outcome === Outcome.Drawn && view) outcome = step((core) => core._velvisPlaceView(Math.round(view.x), Math.round(view.y), view.zoomStep));
    return outcome;
  }

  // The circuit in the editor's style: drawn by the core, once more when
  // its texts asked for fonts the page had not loaded yet; `keepView` keeps
  // the path and views where they are (a redraw after the file was read
  // again); else the levels of `path` below it are opened, the last one's
  // view put at `view`.
  async function drawEditor(name, keys, history, keepView = false, path = [], view = null) {
    page.circuit = name;
    const started = performance.now();
    const { width, height, fit } = page.screen.fit ? { width: 0, height: 0, fit: true } : page.screen;
    const draw = () => step((core) => withCoreString(name, (pointer) =>
      core._velvisEditorDraw(pointer, width, height, fit ? 1 : 0, keepView ? 1 : 0,
        page.shapes.gates === 'rectangular' ? 1 : 0, page.shapes.buses === 'thick' ? 1 : 0)));
    let outcome = draw();
    if (outcome === Outcome.Drawn && await velvisDrawing.loadMissingFaces()) outcome = draw();
    if (outcome === Outcome.Drawn && !keepView) openPath(path, view);
    if (outcome === Outcome.Drawn && keys) outcome = withCoreString(keys, (pointer) => page.core._velvisEditorScroll(pointer));
    if (outcome === Outcome.Drawn) readLevels();
    if (outcome === Outcome.BadKeys) throw new PageError(`keys=: ${page.core.UTF8ToString(page.core._velvisEditorNote())}`);
    if (report(outcome, started)) {
      const note = page.core.UTF8ToString(page.core._velvisEditorNote());
      if (note) show('drawn', `${element('message').textContent}; ${page.file.name} ${note}`);
      if (!velvisDrawing.hasFonts()) show('drawn', `${element('message').textContent} (in the browser's fonts: the page's own could not be read)`);
      if (page.pathNote) show('drawn', `${element('message').textContent}; ${page.pathNote}, so "${page.levels.at(-1)}" is shown`);
    }
    page.pathNote = '';
    remember(history);
  }

  function drawCircuit(name, keys, history, path = [], view = null) {
    if (page.style === 'editor') return drawEditor(name, keys, history, false, path, view);
    page.circuit = name;
    const started = performance.now();
    const { width, height, fit } = page.screen;
    let outcome = step((core) => withCoreString(name, (pointer) =>
      (fit ? core._velvisDrawFitted(pointer) : core._velvisDraw(pointer, width, height))));
    page.origin = { x: page.core._velvisScrollX(), y: page.core._velvisScrollY() };
    if (outcome === Outcome.Drawn) outcome = openClassicPath(path, view);
    readLevels();
    if (report(outcome, started)) {
      if (page.pathNote) show('drawn', `${element('message').textContent}; ${page.pathNote}, so "${page.levels.at(-1)}" is shown`);
      if (keys) pressKeys(keys, started);
    }
    page.pathNote = '';
    remember(history);
  }

  function pressKeys(list, started = performance.now()) {
    const before = page.levels.join('/');
    const outcome = step((core) => withCoreString(list, (pointer) => core._velvisPressKeys(pointer)));
    if (outcome === Outcome.Quit) {
      showList('push');
      return;
    }
    readLevels();
    if (!report(outcome, started)) return;
    // A level gone from the file read again: the core has gone up, and says so.
    const gone = errors.find((line) => / is no longer in the file, showing /.test(line));
    if (gone) show('drawn', `${element('message').textContent}; ${gone.replace(/^velvis: /, '')}`);
    // A key that opens a subcircuit or goes back up (Enter, Backspace) makes a new entry.
    remember(page.levels.join('/') !== before && !gone ? 'push' : 'replace');
  }

  // A key of the keyboard as the viewer reads it: a name `--keys` knows, or a code.
  function keyOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    if (Object.hasOwn(NAMED_KEYS, event.key)) return { name: NAMED_KEYS[event.key], shift: event.shiftKey };
    const characters = [...event.key];
    if (characters.length !== 1) return null;
    const code = characters[0].codePointAt(0);
    return { code: code < 0x80 ? code : '?'.codePointAt(0), text: event.key };
  }

  // A key in the editor's style, as the window takes it: the arrows step
  // by 10 units at 1:1, with Shift, or Page Up and Down, Home and End, by
  // the picture; +
  // and - zoom about the pointer (Ctrl and + or - are the browser's), 0
  // goes back to 1:1, Enter opens the subcircuit under the pointer,
  // Backspace goes back up as the browser's Back does, Esc goes back to the
  // list, every other key reads the file again.
  async function pressEditorKey(key) {
    if (key.name === 'esc') {
      showList('push');
      return;
    }
    if (key.name === 'backspace' && page.levels.length > 1) {
      history.back();
      return;
    }
    const started = performance.now();
    const pointer = page.pointer || { x: page.core._velvisEditorViewWidth() / 2, y: page.core._velvisEditorViewHeight() / 2 };
    const zoom = { '+': Pointer.ZoomIn, '=': Pointer.ZoomIn, '-': Pointer.ZoomOut, '0': Pointer.ZoomReset }[key.text];
    if (zoom !== undefined) {
      await pointerInput(zoom, pointer);
      return;
    }
    if (key.name === 'enter' && page.pointer && page.core._velvisEditorOpensAt(page.pointer.x, page.pointer.y)) {
      await pointerInput(Pointer.Click, page.pointer);
      return;
    }
    if (key.name && MOVE_KEYS.has(key.name)) {
      // Shift and an arrow move by the picture, as the key of that side does.
      const name = key.shift ? { left: 'home', right: 'end', up: 'pgup', down: 'pgdn' }[key.name] || key.name : key.name;
      withCoreString(name, (pointer) => page.core._velvisEditorScroll(pointer));
      report(Outcome.Drawn, started);
      remember('replace');
      return;
    }
    await reread(page.file);
    await drawEditor(page.circuit, '', 'replace', true);
  }

  // The keys of the classic window that explore: + and - zoom about the
  // pointer, 0 goes back to 1:1, Enter opens the subcircuit under the
  // pointer, Backspace goes back up as the browser's Back does. True when
  // the key was one of those.
  async function exploreClassicKey(key) {
    if (key.name === 'backspace' && page.levels.length > 1) {
      history.back();
      return true;
    }
    const pointer = page.pointer || { x: shownWidth() / 2, y: shownHeight() / 2 };
    const zoom = { '+': Pointer.ZoomIn, '=': Pointer.ZoomIn, '-': Pointer.ZoomOut, '0': Pointer.ZoomReset }[key.text];
    if (zoom !== undefined) {
      await pointerInput(zoom, pointer);
      return true;
    }
    if (key.name === 'enter' && page.pointer && opensAt(page.pointer)) {
      await pointerInput(Pointer.Click, page.pointer);
      return true;
    }
    return false;
  }

  async function pressKey(key) {
    if (page.circuit === '' || !page.file) return;
    if (page.style === 'editor') {
      await pressEditorKey(key);
      return;
    }
    if (await exploreClassicKey(key)) return;
    const started = performance.now();
    // Arrows scroll what the page holds; every other key reads the file again.
    if (!(key.name && SCROLL_KEYS.has(key.name))) await reread(page.file);
    if (key.name) {
      // Shift and an arrow move by the screen, as the key of that side does.
      pressKeys(key.shift ? { left: 'home', right: 'end', up: 'pgup', down: 'pgdn' }[key.name] || key.name : key.name, started);
      return;
    }
    report(step((core) => core._velvisPressCode(key.code)), started);
    remember('replace');
  }

  // ---- the address ------------------------------------------------------

  // The arrows that bring the view from where the run began to where it is
  // now. Up and Left stop only at 0, or at a fitted origin left of or above
  // it, and the run began at or right of and below that stop.
  // In the editor's style the arrows count from where the level shown
  // started, at 1:1; a view they cannot bring back is a view= instead.
  function scrollKeys() {
    const arrows = (from, to, back, forth) => Array(Math.round(Math.abs(to - from) / 10)).fill(to < from ? back : forth);
    const editor = page.style === 'editor';
    if (editor ? editorViewPlace() : classicViewPlace()) return '';
    const x = editor ? page.core._velvisEditorViewX() : page.core._velvisScrollX();
    const y = editor ? page.core._velvisEditorViewY() : page.core._velvisScrollY();
    const origin = editor ? { x: page.core._velvisEditorStartX(), y: page.core._velvisEditorStartY() } : page.origin;
    return [...arrows(origin.x, x, 'left', 'right'), ...arrows(origin.y, y, 'up', 'down')].join(',');
  }

  // The editor's view as view=X,Y,ZOOM (the file point at its top-left
  // corner, exactly, and its zoom step) when the arrows cannot bring it
  // back: zoomed, or moved otherwise than by steps of 10; else ''.
  function editorViewPlace() {
    const core = page.core;
    const x = core._velvisEditorViewX(), y = core._velvisEditorViewY(), zoomStep = core._velvisEditorZoomStep();
    const onSteps = (from, to) => Math.abs((to - from) / 10 - Math.round((to - from) / 10)) < 1e-9;
    if (zoomStep === 0 && onSteps(core._velvisEditorStartX(), x) && onSteps(core._velvisEditorStartY(), y)) return '';
    return `${x},${y},${zoomStep}`;
  }

  // The classic view as view=X,Y,ZOOM (the file point at the screen's
  // top-left corner and the zoom step) when the arrows from where the run
  // began cannot bring it back: below the top circuit, zoomed, or moved
  // otherwise than by steps of 10; else ''.
  function classicViewPlace() {
    const core = page.core;
    const x = core._velvisScrollX(), y = core._velvisScrollY(), zoom = core._velvisZoom();
    const onSteps = (from, to) => (to - from) % 10 === 0;
    if (page.levels.length <= 1 && zoom === 0 && onSteps(page.origin.x, x) && onSteps(page.origin.y, y)) return '';
    if (page.levels.length > 1 && zoom === 0 && x === 0 && y === 0 && !page.screen.fit) return '';
    return `${x},${y},${zoom}`;
  }

  // The address's path=: names joined by '/', a '/' in a name written %2F.
  const pathParameter = (levels) => levels.map((name) => encodeURIComponent(name).replace(/%2C/g, ',')).join('/');

  function pathOfAddress(search) {
    const found = /(?:^\?|&)path=([^&]*)/.exec(search);
    if (!found || found[1] === '') return [];
    return found[1].split('/').map((name) => decodeURIComponent(name.replace(/\+/g, ' ')));
  }

  function viewOfAddress(text) {
    if (text === null) return null;
    const numbers = text.split(',').map(Number);
    if (numbers.length !== 3 || !numbers.every(Number.isFinite) || !Number.isInteger(numbers[2])) {
      throw new PageError(`view=${text}: it is X,Y,ZOOM (the file point at the top-left corner, and a whole zoom step)`);
    }
    return { x: numbers[0], y: numbers[1], zoomStep: numbers[2] };
  }

  function addressOf({ circuit, keys, levels = [], view = '' }) {
    const parameters = new URLSearchParams();
    if (page.file && page.file.address !== undefined) parameters.set('file', page.file.address);
    if (circuit) parameters.set('circuit', circuit);
    if (page.screenText) parameters.set('screen', page.screenText);
    if (page.style === 'editor') parameters.set('style', 'editor');
    if (page.shapes.gates !== 'shaped') parameters.set('gates', page.shapes.gates);
    if (page.shapes.buses !== 'thin') parameters.set('buses', page.shapes.buses);
    if (circuit && keys) parameters.set('keys', keys);
    let query = parameters.toString().replace(/%2C/g, ',').replace(/%2F/g, '/');
    // Below the top circuit the path and the view come before the keys.
    const deeper = [];
    if (circuit && levels.length > 1) deeper.push(`path=${pathParameter(levels)}`);
    if (circuit && view) deeper.push(`view=${view}`);
    if (deeper.length > 0) {
      const keysAt = query.search(/(?:^|&)keys=/);
      const head = keysAt < 0 ? query : query.slice(0, keysAt);
      query = [head, ...deeper, keysAt < 0 ? '' : query.slice(keysAt).replace(/^&/, '')].filter(Boolean).join('&');
    }
    return `${location.pathname}${query ? `?${query}` : ''}`;
  }

  // The address always says what the page shows, so that it can be shared.
  function remember(history) {
    // Also while an input is being taken (the page says it is loading).
    const drawn = page.circuit !== '' && page.painted && !element('drawing-view').hidden && document.body.dataset.velvis !== 'error';
    const editor = page.style === 'editor';
    const address = addressOf({ circuit: page.circuit, keys: drawn ? scrollKeys() : '', levels: drawn ? page.levels : [],
      view: !drawn ? '' : editor ? editorViewPlace() : classicViewPlace() });
    if (address === location.pathname + location.search) return;
    if (history === 'push') window.history.pushState(null, '', address);
    else window.history.replaceState(null, '', address);
  }

  function screenOf(text) {
    if (!text) return DEFAULT_SCREEN;
    if (text === 'fit') {
      if (!canFit()) throw new PageError('screen=fit: this build of the page cannot fit the screen to a circuit yet');
      return { fit: true };
    }
    const packed = withCoreString(text, (pointer) => page.core._velvisParseScreen(pointer));
    if (packed < 0) {
      throw new PageError(`invalid screen value '${text}': ${page.core.UTF8ToString(page.core._velvisMessage())}`);
    }
    return { width: Math.floor(packed / 65536), height: packed % 65536 };
  }

  // The "whole circuit" switch: the fitted screen, or back to the one before.
  function switchWhole(whole) {
    page.screenBefore = whole ? page.screenText : page.screenBefore;
    page.screenText = whole ? 'fit' : page.screenBefore || '';
    page.screen = screenOf(page.screenText);
    if (page.circuit) return drawCircuit(page.circuit, '', 'push');
    remember('push');
    return undefined;
  }

  // The "editor style" switch.
  function switchStyle(editor) {
    page.style = editor ? 'editor' : 'classic';
    if (page.circuit) return drawCircuit(page.circuit, '', 'push');
    remember('push');
    return undefined;
  }

  // One of `choices` from the address, the first when it gives none.
  function choiceOf(parameters, name, choices) {
    const value = parameters.get(name) || choices[0];
    if (!choices.includes(value)) throw new PageError(`${name}=${value}: it is ${choices.join(' or ')}`);
    return value;
  }

  // Shows what the address asks for: the file, then its list or a circuit.
  async function followAddress() {
    const parameters = new URLSearchParams(location.search);
    const address = parameters.get('file');
    page.screenText = parameters.get('screen') || '';
    page.screen = screenOf(page.screenText);
    element('whole').checked = page.screenText === 'fit';
    const style = parameters.get('style') || 'classic';
    if (style !== 'classic' && style !== 'editor') throw new PageError(`style=${style}: the styles are classic and editor`);
    page.style = style;
    element('editor').checked = style === 'editor';
    page.shapes = { gates: choiceOf(parameters, 'gates', ['shaped', 'rectangular']), buses: choiceOf(parameters, 'buses', ['thin', 'thick']) };
    if (address === null && !page.file) {
      showView('none');
      show('list', 'Open a circuit file, or drop one on the page.');
      return;
    }
    if (address !== null && (!page.file || page.file.address !== address)) {
      show('loading', `Loading ${address}…`);
      hold({ name: address, address, bytes: await fetchBytes(address) });
    }
    const path = pathOfAddress(location.search);
    const circuit = parameters.get('circuit') || path[0];
    if (path.length > 0 && path[0] !== circuit) throw new PageError(`path=${path.join('/')}: it starts at the circuit drawn, "${circuit}"`);
    const view = viewOfAddress(parameters.get('view'));
    if (circuit) await drawCircuit(circuit, parameters.get('keys') || '', 'replace', path, view);
    else showList('replace');
  }

  // ---- opening files ----------------------------------------------------

  async function openLocal(picked, handle) {
    show('loading', `Reading ${picked.name}…`);
    const bytes = await bytesOf(picked, picked.name, picked.size);
    hold({ name: picked.name, picked, handle, bytes });
    page.screenText = '';
    page.screen = DEFAULT_SCREEN;
    showList('push');
  }

  function listenForFiles() {
    element('open').addEventListener('change', (event) => {
      const picked = event.target.files[0];
      if (picked) enqueue(() => openLocal(picked, null));
      event.target.value = '';
    });
    element('open-label').addEventListener('click', (event) => {
      if (!window.showOpenFilePicker || event.target === element('open')) return;
      event.preventDefault();
      window.showOpenFilePicker().then(([handle]) => handle.getFile().then((picked) => enqueue(() => openLocal(picked, handle))),
        () => {});
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    document.addEventListener('drop', dropped);
  }

  function dropped(event) {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const item = [...event.dataTransfer.items].find((entry) => entry.kind === 'file');
    if (!item) return;
    const picked = item.getAsFile();
    // The handle must be asked for while the drop event lasts.
    const handle = item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : Promise.resolve(null);
    enqueue(async () => openLocal(picked, await handle.catch(() => null)));
  }

  function listenForKeys() {
    document.addEventListener('keydown', (event) => {
      if (page.circuit === '' || event.target instanceof HTMLInputElement) return;
      const key = keyOf(event);
      if (!key) return;
      event.preventDefault();
      enqueue(() => pressKey(key));
    });
    window.addEventListener('popstate', () => enqueue(followAddress));
    // After a switch the keys go to the picture again, not to the switch.
    element('whole').addEventListener('change', (event) => {
      canvas.focus({ preventScroll: true });
      enqueue(() => switchWhole(event.target.checked));
    });
    element('editor').addEventListener('change', (event) => {
      canvas.focus({ preventScroll: true });
      enqueue(() => switchStyle(event.target.checked));
    });
    element('download').addEventListener('click', download);
  }

  // The picture at its own size, as the snapshot writes it.
  function picture() {
    const own = document.createElement('canvas');
    if (page.style === 'editor') {
      const view = editorView();
      own.width = view.width;
      own.height = view.height;
      velvisDrawing.replay(page.core, own.getContext('2d'), view, view.scale);
      return own;
    }
    const image = screenPicture();
    own.width = image.width;
    own.height = image.height;
    own.getContext('2d').putImageData(image, 0, 0);
    return own;
  }

  function download() {
    picture().toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `${page.circuit || 'velvis'}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  listenForFiles();
  listenForKeys();
  watchShownSize();
  listenForPointer();
  // For tests and pages that embed this one: the picture at its own size.
  window.velvisPage = { picture: () => {
    const own = picture();
    const image = own.getContext('2d').getImageData(0, 0, own.width, own.height);
    return { width: image.width, height: image.height, data: image.data };
  } };
  enqueue(async () => {
    const loadingFonts = velvisDrawing.loadFontIndex();
    page.core = await createVelvisCore({
      print: () => {}, printErr: (line) => errors.push(line),
      // What the editor's style asks of the browser.
      measureText: velvisDrawing.measureText, fontFamilyOf: velvisDrawing.fontFamilyOf, readXmlEvents: velvisDrawing.readXmlEvents,
    });
    await loadingFonts;
    window.velvisCore = page.core;  // the core's entry points, for those who embed the page
    element('whole-label').hidden = !canFit();
    await followAddress();
  });
})();
