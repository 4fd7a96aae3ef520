// The site of a circuit file opened from disk in Chromium: the index shows
// the tree, its link leads to the main circuit's page, a click on an
// instance in the picture opens that circuit's page, the picture zooms and
// pans, the page reads the same without scripts, and no page asks for
// anything outside the site's folder.
//   node site_browser_test.mjs SITE_DIR
// Catches links that work only on a web server, an instance link that the
// picture covers or misplaces, and a page that fetches from elsewhere.
import { chromium } from 'playwright-core';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = path.resolve(process.argv[2]);
const siteUrl = pathToFileURL(site).href + '/';

function check(condition, message) {
  if (!condition) {
    console.error(`FAIL: ${message}`);
    process.exit(1);
  }
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM });
const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
// Waits are for events; only a hang takes two minutes, also on a busy machine.
context.setDefaultTimeout(120000);
context.setDefaultNavigationTimeout(120000);
const requests = [];
context.on('request', (request) => requests.push(request.url()));
const page = await context.newPage();
const failures = [];
page.on('requestfailed', (request) => failures.push(request.url()));

await page.goto(siteUrl + 'index.html');
check((await page.locator('ul.tree img').count()) >= 3, 'the index shows a picture per circuit');
await Promise.all([page.waitForURL(/main\.html$/), page.locator('ul.tree a', { hasText: 'main' }).first().click()]);
check((await page.locator('h1').textContent()) === 'main', 'the tree leads to the main circuit');
check(await page.locator('div.picture svg').isVisible(), 'the page shows the picture');

// A click in the middle of the instance's box, as a reader points at it.
const instance = page.locator('a.instance[title="alu4"]');
const box = await instance.boundingBox();
check(box !== null && box.width > 10 && box.height > 10, 'the instance link has the size of the instance');
await Promise.all([page.waitForURL(/alu4\.html$/), page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)]);
check((await page.locator('h1').textContent()) === 'alu4', 'the instance opens its circuit');
await Promise.all([page.waitForURL(/main\.html$/), page.goBack()]);
check((await page.locator('h1').textContent()) === 'main', 'Back returns to the circuit that places it');

// The wheel zooms about the pointer, the instance's link growing with the
// picture; a drag pans it, and the click that ends a drag on a link follows
// none; a double click shows it whole again. Catches links left behind by
// the zoom, a zoom about the wrong point, and a drag that opens a circuit.
const picture = page.locator('div.picture');
await picture.scrollIntoViewIfNeeded();
const whole = await picture.boundingBox();
const linkBefore = await instance.boundingBox();
const at = { x: whole.x + whole.width * 0.3, y: whole.y + whole.height * 0.4 };
await page.mouse.move(at.x, at.y);
await page.mouse.wheel(0, -500);
await page.waitForFunction(() => getComputedStyle(document.querySelector('div.picture')).transform !== 'none');
const zoomed = await picture.boundingBox();
const factor = zoomed.width / whole.width;
check(factor > 1.5, `the wheel zooms in (by ${factor})`);
check(Math.abs((at.x - zoomed.x) / zoomed.width - (at.x - whole.x) / whole.width) < 0.01 &&
      Math.abs((at.y - zoomed.y) / zoomed.height - (at.y - whole.y) / whole.height) < 0.01,
      'the point under the pointer stays under it');
const linkZoomed = await instance.boundingBox();
check(Math.abs(linkZoomed.width / linkBefore.width - factor) < 0.05 &&
      Math.abs((linkZoomed.x - zoomed.x) - (linkBefore.x - whole.x) * factor) < 2,
      'the instance link zooms with the picture');
await page.evaluate(() => {
  window.clicks = [];
  window.addEventListener('click', (event) => window.clicks.push(event), true);
});
const start = { x: linkZoomed.x + linkZoomed.width / 2, y: linkZoomed.y + linkZoomed.height / 2 };
await page.mouse.move(start.x, start.y);
await page.mouse.down();
await page.mouse.move(start.x + 30, start.y + 20, { steps: 5 });
await page.mouse.up();
// Polled: after a drag that began on a link the page may draw no frames until it moves again.
await page.waitForFunction(() => window.clicks.length === 1, null, { polling: 50 });
check(await page.evaluate(() => window.clicks[0].defaultPrevented && window.clicks[0].target.closest('a.instance') !== null),
      'the click that ends a drag on the link follows it not');
const panned = await picture.boundingBox();
check(Math.abs(panned.x - zoomed.x - 30) < 1.5 && Math.abs(panned.y - zoomed.y - 20) < 1.5, 'a drag pans the picture');
const frame = await page.locator('figure').boundingBox();
await page.mouse.dblclick(frame.x + 3, frame.y + 3);  // a corner, where no instance is
await page.waitForFunction(() => getComputedStyle(document.querySelector('div.picture')).transform === 'matrix(1, 0, 0, 1, 0, 0)',
                          null, { polling: 50 });
check(page.url().endsWith('main.html'), 'the picture stays on its page throughout');

// Without scripts the page reads the same: the picture, and its links.
const still = await browser.newContext({ viewport: { width: 1000, height: 760 }, javaScriptEnabled: false });
still.setDefaultTimeout(120000);
still.on('request', (request) => requests.push(request.url()));
const plain = await still.newPage();
await plain.goto(page.url());
check(await plain.locator('div.picture svg').isVisible(), 'without scripts the page shows the picture');
check((await plain.locator('figure.zoom').count()) === 0, 'without scripts the picture is not made zoomable');
const plainBox = await plain.locator('a.instance[title="alu4"]').boundingBox();
await Promise.all([plain.waitForURL(/alu4\.html$/),
                   plain.mouse.click(plainBox.x + plainBox.width / 2, plainBox.y + plainBox.height / 2)]);
await still.close();

const outside = requests.filter((url) => !url.startsWith(siteUrl));
check(outside.length === 0, `requests outside the site: ${outside.join(' ')}`);
check(failures.length === 0, `requests that failed: ${failures.join(' ')}`);
await browser.close();
console.log(`ok: ${requests.length} requests, all inside the site`);
