// The playground in headless Chromium, served by a small static server: the
// page loads, the overview example typed in gives the executable's SVG
// bytes, the picture and TikZ tabs and downloads hold the executable's
// text, a typo's message leads the cursor to its line, a shared link brings
// the chart back, dark mode changes the colours, a 1,000-node chart
// converts (its time printed as a benchmark row), with no console error
// and no request outside the page's own files.
// Environment: DIAGRIX_WEB (the assembled package), DIAGRIX_SOURCE,
// DIAGRIX_EXECUTABLE, CHROMIUM (default /usr/bin/chromium), SCREENSHOT (a
// PNG file to write the page into).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const root = join(process.env.DIAGRIX_WEB, 'playground');
const source = process.env.DIAGRIX_SOURCE;
const executable = process.env.DIAGRIX_EXECUTABLE;

const TYPES = {
  '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.md': 'text/plain',
};

// Serves the playground folder and nothing else.
function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    try {
      if (!file.startsWith(root)) throw new Error('outside');
      const body = readFileSync(file);
      response.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, browser, origin, profile;
const consoleErrors = [];
const foreignRequests = [];

before(async () => {
  server = await serve();
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = mkdtempSync(join(tmpdir(), 'diagrix-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A page of the playground with its console errors and foreign requests
// recorded; resolves once its first conversion is shown.
async function openPlayground(hash = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${origin}/`) && !url.startsWith('blob:') && !url.startsWith('data:')) foreignRequests.push(url);
  });
  await page.goto(`${origin}/${hash}`, { waitUntil: 'load' });
  await page.waitForSelector('body[data-converted]');
  return page;
}

// Waits until the page shows the conversion of the editor's current text.
async function converted(page) {
  await page.waitForSelector('body[data-converted]', { timeout: 60000 });
}

// Replaces the editor's text by typing `text` into it.
async function typeInto(page, text) {
  await page.click('#editor');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await converted(page);
}

// The executable's chart for a description file.
function executableChart(flow, format) {
  return execFileSync(executable, ['-T', format, flow]);
}

// What a download button offers: the file's name and its text.
async function downloadOf(page, format) {
  return page.evaluate(async (format) => {
    const clicked = new Promise((resolve) => {
      HTMLAnchorElement.prototype.click = function () { resolve({ name: this.download, href: this.href }); };
    });
    document.querySelector(`[data-download="${format}"]`).click();
    const { name, href } = await clicked;
    return { name, text: await (await fetch(href)).text() };
  }, format);
}

test('the overview example typed in gives the executable\'s SVG, picture and TikZ', async () => {
  const page = await openPlayground();
  const flow = join(source, 'examples/overview.flow');
  await typeInto(page, readFileSync(flow, 'utf8'));
  const svg = await page.evaluate(async () => {
    const bytes = await (await fetch(document.getElementById('preview').src)).arrayBuffer();
    return Array.from(new Uint8Array(bytes));
  });
  assert.ok(Buffer.from(svg).equals(executableChart(flow, 'svg')));
  for (const format of ['svg', 'picture', 'tikz']) {
    const { name, text } = await downloadOf(page, format);
    assert.equal(text, executableChart(flow, format).toString('utf8'), format);
    assert.match(name, /^chart\.(svg|tex|tikz\.tex)$/);
  }
  const editorWidth = () => page.$eval('#editor', (e) => e.getBoundingClientRect().width);
  const widthWithPreview = await editorWidth();
  await page.click('#tab-tikz');
  assert.equal(await page.$eval('#panel-tikz', (e) => e.textContent), executableChart(flow, 'tikz').toString('utf8'));
  // The long lines of the text scroll in their panel; the editor keeps its width.
  assert.equal(await editorWidth(), widthWithPreview);
  assert.equal(await page.$eval('#panel-tikz', (e) => e.hidden), false);
  await page.click('#copy');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), executableChart(flow, 'tikz').toString('utf8'));
  await page.click('#tab-picture');
  assert.equal(await page.$eval('#panel-picture', (e) => e.textContent), executableChart(flow, 'picture').toString('utf8'));
  const lines = readFileSync(flow, 'utf8').split('\n').length;
  assert.equal((await page.$eval('#gutter', (e) => e.textContent)).trim().split('\n').length, lines);
  await page.close();
});

test('a typo\'s message names its line, and clicking it moves the cursor there', async () => {
  const page = await openPlayground();
  await typeInto(page, 'Box\n  Start\nRigth 2\nBox\n  End\n');
  const message = await page.$eval('#messages li[data-line]', (li) => ({ text: li.textContent, line: li.dataset.line }));
  assert.match(message.text, /can't interpret line 3\n {2}3 \| Rigth 2\n {2}did you mean 'Right'\?/);
  assert.equal(message.line, '3');
  await page.evaluate(() => document.getElementById('editor').setSelectionRange(0, 0));
  await page.click('#messages li[data-line]');
  const cursor = await page.$eval('#editor', (e) => ({ start: e.selectionStart, focused: document.activeElement === e }));
  assert.equal(cursor.start, 'Box\n  Start\n'.length);
  assert.ok(cursor.focused);
  await page.close();
});

test('the address holds the chart, so a link brings it back', async () => {
  const page = await openPlayground();
  await typeInto(page, 'Oval\n  shared ✓\nBox\n\tsecond\n');
  const hash = await page.evaluate(() => location.hash);
  await page.close();
  const again = await openPlayground(hash);
  assert.equal(await again.$eval('#editor', (e) => e.value), 'Oval\n  shared ✓\nBox\n\tsecond\n');
  await again.close();
});

test('the examples menu loads each example', async () => {
  const page = await openPlayground();
  await page.select('#examples', 'retry_loop');
  await converted(page);
  assert.equal(await page.$eval('#editor', (e) => e.value), readFileSync(join(source, 'examples/retry_loop.flow'), 'utf8'));
  const names = await page.$$eval('#examples option', (options) => options.map((o) => o.value).filter(Boolean));
  assert.ok(names.includes('overview') && names.length >= 12);
  await page.close();
});

test('the page follows the system\'s dark mode', async () => {
  const page = await openPlayground();
  const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  const light = await background();
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  const dark = await background();
  assert.equal(light, 'rgb(255, 255, 255)');
  assert.equal(dark, 'rgb(22, 24, 28)');
  if (process.env.SCREENSHOT) {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await typeInto(page, readFileSync(join(source, 'examples/sign_in.flow'), 'utf8').replace('Right 2 *', 'Rigth 2 *'));
    await page.click('#messages li[data-line]');
    await page.screenshot({ path: process.env.SCREENSHOT });
  }
  await page.close();
});

test('a chart of 1,000 nodes converts', async () => {
  const page = await openPlayground();
  const kinds = ['Box', 'Oval', 'Tilt', 'Text'];
  let text = '';
  for (let i = 0; i < 1000; ++i) text += `${kinds[i % 4]}\n  step ${i + 1}\n`;
  const started = Date.now();
  await page.$eval('#editor', (e, text) => {
    e.value = text;
    e.dispatchEvent(new Event('input'));
  }, text);
  await converted(page);
  const wall = Date.now() - started;
  const workerMs = await page.$eval('body', (b) => Number(b.dataset.convertedMs));
  console.log(`# benchmark | playground, 1,000-node chart, three formats | ${workerMs.toFixed(0)} ms in the worker | ${wall} ms until shown |`);
  const messages = await page.$eval('#messages', (e) => e.textContent);
  assert.equal(messages, 'No messages.');
  const gutterLines = (await page.$eval('#gutter', (e) => e.textContent)).trim().split('\n').length;
  assert.equal(gutterLines, 2001);
  await page.close();
});

test('no console error and no request outside the page\'s own files', () => {
  assert.deepEqual(consoleErrors, []);
  assert.deepEqual(foreignRequests, []);
});
