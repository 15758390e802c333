// Checks diagrix's SVG charts in the system's headless Chromium, driven
// through the DevTools protocol by puppeteer-core:
//   accessibility SVG...  every chart, inline in a page and opened as a file,
//                         is one image whose name is its <title> and whose
//                         description is its <desc>
//   contrast SCHEME CURRENT  lines and text stand at least 3:1 against what
//                         is behind them: the chart in currentColor inline on
//                         a light and a dark page, each under a light and a
//                         dark preference; the default chart inline and as an
//                         <img> on a light page, and opened as a file, under
//                         either preference
//   sizing SVG...         inline in a 480 px wide page a chart shrinks to the
//                         page with nothing cut off and no horizontal scroll
//                         bar; at 1600 px it keeps its natural size; opened as
//                         a file in a 480 px window it fits the window too
//   figure HTML           a pandoc figure: its chart centred, the caption
//                         close below it
//   pictures DIR SVG      screenshots of the chart (in currentColor) in the
//                         four light and dark cases, for the documentation
// Prints one line per check and exits 1 when one fails.
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

const [mode, ...files] = process.argv.slice(2);
let failures = 0;

// Reports one check.
function report(ok, text) {
  console.log(`${ok ? "ok" : "FAIL"}: ${text}`);
  if (!ok) failures++;
}

// The text of an element as a reader gets it: entities decoded, runs of
// white space made one space.
function element_text(svg, name) {
  const match = svg.match(new RegExp(`<${name} [^>]*>([^<]*)</${name}>`));
  if (!match) return null;
  return match[1]
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&amp;/g, "&")
    .replace(/\s+/g, " ")
    .trim();
}

// The SVG as an element of an HTML page.
function inline(svg) {
  return svg.replace(/^<\?xml[^>]*>\s*/, "");
}

// Every node of the accessibility tree with an image's role.
function images(node, found = []) {
  if (!node) return found;
  if (node.role === "image" || node.role === "img") found.push(node);
  for (const child of node.children || []) images(child, found);
  return found;
}

async function check_accessibility(browser) {
  for (const file of files) {
    const svg = readFileSync(file, "utf8");
    const title = element_text(svg, "title");
    const desc = element_text(svg, "desc");
    const page = await browser.newPage();
    const ways = [
      ["inline", async () => page.setContent(`<!DOCTYPE html><html><body><p>Before.</p>${inline(svg)}<p>After.</p></body></html>`)],
      ["as a file", async () => page.goto(`file://${resolve(file)}`)],
    ];
    for (const [way, open] of ways) {
      await page.goto("about:blank");
      await open();
      const found = images(await page.accessibility.snapshot({ interestingOnly: false }));
      const one = found.length === 1 ? found[0] : null;
      report(
        one !== null && one.name === title && (one.description || "").replace(/\s+/g, " ").trim() === desc,
        `${file} ${way}: ${found.length} image(s)` +
          (one ? `, name "${one.name}", description of ${(one.description || "").length} characters` : ""),
      );
      if (one && one.name !== title) console.log(`  expected name "${title}"`);
      if (one && (one.description || "").replace(/\s+/g, " ").trim() !== desc) {
        console.log(`  description "${one.description}"\n  expected    "${desc}"`);
      }
    }
    await page.close();
  }
}

// WCAG's relative luminance of an sRGB colour.
function luminance([r, g, b]) {
  const channel = (v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

function contrast(a, b) {
  const [la, lb] = [luminance(a), luminance(b)];
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

// The background (the colour of the screenshot's top-left corner) and the
// ink (the commonest colour of the pixels that differ from it) of a PNG
// screenshot, decoded by the browser itself in a blank page of its own.
async function colours(browser, png) {
  const page = await browser.newPage();
  const url = `data:image/png;base64,${png.toString("base64")}`;
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const canvas = document.createElement("canvas");
    canvas.width = img.width;
    canvas.height = img.height;
    const context = canvas.getContext("2d");
    context.drawImage(img, 0, 0);
    const data = context.getImageData(0, 0, img.width, img.height).data;
    const background = [data[0], data[1], data[2]];
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const differs = [0, 1, 2].some((k) => Math.abs(data[i + k] - background[k]) > 8);
      if (!differs) continue;
      const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    let ink = null, most = 0;
    for (const [key, n] of counts) if (n > most) [ink, most] = [key, n];
    return { background, ink: ink ? ink.split(",").map(Number) : null };
  }, url).finally(() => page.close());
}

// Reports the contrast of what the page shows at its top left, `width` by
// `height` CSS pixels.
async function report_contrast(page, text, clip) {
  const png = await page.screenshot({ clip, type: "png" });
  const { background, ink } = await colours(page.browser(), png);
  const ratio = ink ? contrast(ink, background) : 0;
  report(ratio >= 3, `${text}: ink rgb(${ink}) on rgb(${background}), contrast ${ratio.toFixed(2)}:1`);
  return ratio;
}

async function check_contrast(browser) {
  const [scheme_file, current_file] = files;
  const current = inline(readFileSync(current_file, "utf8"));
  const pages = {
    light: "background: #ffffff; color: #1f2328",
    dark: "background: #0d1117; color: #e6edf3",
  };
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 1200, deviceScaleFactor: 3 });
  for (const [name, style] of Object.entries(pages)) {
    for (const preference of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: preference }]);
      await page.goto("about:blank");
      await page.setContent(
        `<!DOCTYPE html><html><head><style>html, body { margin: 0; ${style} }</style></head>` +
          `<body><div style="padding: 4px">${current}</div></body></html>`,
      );
      const box = await page.$eval("svg", (svg) => {
        const r = svg.getBoundingClientRect();
        return { x: 0, y: 0, width: Math.ceil(r.right) + 4, height: Math.ceil(r.bottom) + 4 };
      });
      await report_contrast(page, `--svg-color=current inline on a ${name} page, ${preference} preference`, box);
    }
  }
  // The default chart on a white page whatever the reader prefers: inline
  // and as an image.
  const scheme = readFileSync(scheme_file, "utf8");
  const ways = {
    inline: inline(scheme),
    "as an <img>": `<img src="file://${resolve(scheme_file)}" alt="">`,
  };
  for (const [way, html] of Object.entries(ways)) {
    for (const preference of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: preference }]);
      // A page of its own beside the chart, from where the image loads.
      const page_file = `${resolve(scheme_file)}.page.html`;
      writeFileSync(
        page_file,
        `<!DOCTYPE html><html><head><style>html, body { margin: 0; ${pages.light} }</style></head>` +
          `<body>${html}</body></html>`,
      );
      await page.goto(`file://${page_file}`, { waitUntil: "load" });
      const box = await page.$eval(way === "inline" ? "svg" : "img", (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.left + 2, y: r.top + 2, width: Math.floor(r.width) - 4, height: Math.floor(r.height) - 4 };
      });
      await report_contrast(page, `the default chart ${way} on a light page, ${preference} preference`, box);
    }
  }
  for (const preference of ["light", "dark"]) {
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: preference }]);
    await page.goto(`file://${resolve(scheme_file)}`);
    const box = await page.$eval("svg", (svg) => {
      const r = svg.getBoundingClientRect();
      return { x: 0, y: 0, width: Math.ceil(r.right), height: Math.ceil(r.bottom) };
    });
    await report_contrast(page, `the default chart opened as a file, ${preference} preference`, box);
  }
  await page.close();
}

// The natural width of a chart in CSS pixels: its width attribute in mm.
function natural_width(svg) {
  const mm = Number(svg.match(/ width="([0-9.]+)mm"/)[1]);
  return (mm * 96) / 25.4;
}

async function check_sizing(browser) {
  const page = await browser.newPage();
  for (const file of files) {
    const svg = readFileSync(file, "utf8");
    const natural = natural_width(svg);
    for (const width of [480, 1600]) {
      await page.setViewport({ width, height: 900, deviceScaleFactor: 1 });
      await page.goto("about:blank");
      await page.setContent(
        `<!DOCTYPE html><html><head><style>body { margin: 8px; font: 16px serif }</style></head>` +
          `<body><p>A chart:</p>${inline(svg)}<p>After it.</p></body></html>`,
      );
      const m = await page.$eval("svg", (svg) => {
        const r = svg.getBoundingClientRect(), view = svg.viewBox.baseVal;
        const root = document.scrollingElement;
        return {
          left: r.left, right: r.right, width: r.width, height: r.height,
          ratio: view.height / view.width, room: document.body.clientWidth,
          scroll: root.scrollWidth, client: root.clientWidth,
        };
      });
      const fits = m.left >= 0 && m.right <= m.client && m.scroll <= m.client;
      const shape = Math.abs(m.height / m.width - m.ratio) < 0.01 * m.ratio;
      const size = Math.min(natural, m.room);
      report(
        fits && shape && Math.abs(m.width - size) <= 1,
        `${file} inline at ${width} px: ${m.width.toFixed(1)} x ${m.height.toFixed(1)} px ` +
          `(natural width ${natural.toFixed(1)}, room ${m.room}), scroll width ${m.scroll} of ${m.client}`,
      );
    }
    await page.setViewport({ width: 480, height: 900, deviceScaleFactor: 1 });
    await page.goto(`file://${resolve(file)}`);
    const m = await page.evaluate(() => {
      const r = document.documentElement.getBoundingClientRect();
      return { width: r.width, scroll: document.documentElement.scrollWidth, client: window.innerWidth };
    });
    report(
      m.width <= Math.min(natural, 480) + 0.5 && m.scroll <= m.client,
      `${file} opened as a file in a 480 px window: ${m.width.toFixed(1)} px wide, scroll width ${m.scroll} of ${m.client}`,
    );
  }
  await page.close();
}

async function check_figure(browser) {
  const page = await browser.newPage();
  for (const width of [480, 1600]) {
    await page.setViewport({ width, height: 900, deviceScaleFactor: 1 });
    await page.goto(`file://${resolve(files[0])}`);
    const figures = await page.$$eval("figure.diagrix", (all) =>
      all.map((figure) => {
        const f = figure.getBoundingClientRect(), s = figure.querySelector("svg").getBoundingClientRect();
        const caption = figure.querySelector("figcaption");
        const c = caption ? caption.getBoundingClientRect() : null;
        return { left: s.left - f.left, right: f.right - s.right, gap: c ? c.top - s.bottom : null,
                 scroll: document.scrollingElement.scrollWidth, client: document.scrollingElement.clientWidth };
      }),
    );
    for (const [i, f] of figures.entries()) {
      const centred = Math.abs(f.left - f.right) <= 1;
      const close = f.gap === null || (f.gap >= 0 && f.gap <= 12);
      report(
        centred && close && f.scroll <= f.client,
        `figure ${i + 1} at ${width} px: ${f.left.toFixed(1)} px left of the chart, ${f.right.toFixed(1)} right` +
          (f.gap === null ? "" : `, caption ${f.gap.toFixed(1)} px below`),
      );
    }
    if (figures.length === 0) report(false, `no figure at ${width} px`);
  }
  await page.close();
}

// Writes screenshots of the chart in currentColor inline on a light and a
// dark page under a light and a dark preference, for the documentation:
// pictures OUTDIR CURRENT.
async function make_pictures(browser) {
  const [out, current_file] = files;
  const current = inline(readFileSync(current_file, "utf8"));
  const pages = {
    light: "background: #ffffff; color: #1f2328",
    dark: "background: #0d1117; color: #e6edf3",
  };
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 600, deviceScaleFactor: 1 });
  for (const [name, style] of Object.entries(pages)) {
    for (const preference of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: preference }]);
      await page.goto("about:blank");
      await page.setContent(
        `<!DOCTYPE html><html><head><style>html, body { margin: 0; ${style}; font: 15px sans-serif }` +
          ` p { margin: 8px 12px } svg { display: block; width: 320px; margin: 0 auto 8px }</style></head>` +
          `<body><p>${name} page, reader prefers ${preference}</p>${current}</body></html>`,
      );
      const height = await page.$eval("body", (b) => Math.ceil(b.getBoundingClientRect().height));
      const path = join(out, `${name}-page-${preference}-preference.png`);
      await page.screenshot({ path, clip: { x: 0, y: 0, width: 360, height } });
      console.log(`wrote ${path}`);
    }
  }
  await page.close();
}

const checks = { pictures: make_pictures, accessibility: check_accessibility, contrast: check_contrast, sizing: check_sizing, figure: check_figure };
if (!checks[mode] || files.length === 0) {
  console.error("usage: svg_browser_check.mjs accessibility|contrast|sizing|figure|pictures FILE...");
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), "diagrix-chromium-"));
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: profile,
  args,
});
try {
  await checks[mode](browser);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
