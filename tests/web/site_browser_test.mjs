// The site of a circuit file opened from disk in Chromium: the index shows
// the tree, its link leads to the main circuit's page, a click on an
// instance in the picture opens that circuit's page, and no page asks for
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

const outside = requests.filter((url) => !url.startsWith(siteUrl));
check(outside.length === 0, `requests outside the site: ${outside.join(' ')}`);
check(failures.length === 0, `requests that failed: ${failures.join(' ')}`);
await browser.close();
console.log(`ok: ${requests.length} requests, all inside the site`);
