// The npm package in Node: every example in every format and the --fit
// goldens byte for byte, the statuses and messages of a description with
// errors and of bad options, text and bytes alike, the package's files and
// version, the size of the build, and the executable's results for random
// descriptions.
// Environment: DIAGRIX_WEB (the assembled package), DIAGRIX_SOURCE (the
// source tree), DIAGRIX_RANDOM (optional: folders of N.flow with the
// executable's N.out, N.err and N.status for the options in their file
// "args").
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const web = process.env.DIAGRIX_WEB;
const source = process.env.DIAGRIX_SOURCE;
const randomDir = process.env.DIAGRIX_RANDOM;
const diagrix = await import(pathToFileURL(join(web, 'diagrix.mjs')).href);

const formats = [
  ['picture', '.tex'],
  ['tikz', '.tikz.tex'],
  ['svg', '.svg'],
];
const examples = readdirSync(join(source, 'examples')).filter((f) => f.endsWith('.flow'));

test('every example converts to its golden in every format, as bytes and as text', async () => {
  assert.ok(examples.length >= 12);
  for (const flow of examples) {
    const text = readFileSync(join(source, 'examples', flow), 'utf8');
    for (const [format, extension] of formats) {
      const golden = readFileSync(join(source, 'examples', flow.replace(/\.flow$/, extension)));
      const result = await diagrix.convert(text, { format });
      assert.equal(result.status, 0, `${flow} as ${format}`);
      assert.ok(Buffer.from(result.outputBytes).equals(golden), `${flow} as ${format}`);
      assert.equal(result.output, golden.toString('utf8'), `${flow} as ${format}`);
    }
  }
});

test('--fit and --unit give the fit goldens and their messages', async () => {
  const loan = readFileSync(join(source, 'docs/fit/loan.flow'));
  const after = await diagrix.convert(loan, { unit: '5mm', fit: true });
  assert.equal(after.output, readFileSync(join(source, 'tests/data/fit/loan.fit.tex'), 'utf8'));
  assert.equal(after.messages, readFileSync(join(source, 'docs/fit/fit_after.messages'), 'utf8'));
  const before = await diagrix.convert(loan, { unit: '5mm' });
  assert.equal(before.messages, readFileSync(join(source, 'docs/fit/fit_before.messages'), 'utf8'));
  const shapes = readFileSync(join(source, 'tests/data/fit/shapes.flow'), 'utf8');
  const fitted = await diagrix.convert(shapes, { fit: true });
  assert.equal(fitted.output, readFileSync(join(source, 'tests/data/fit/shapes.fit.tex'), 'utf8'));
});

test('statuses and messages are the command line\'s', async () => {
  const cases = [
    ['Box\nToTag\n', {}, 2, 'diagrix error - Tag stack empty \n  2 | ToTag\n'],
    ['Box\nRigth 2\n', { format: 'svg' }, 2,
      "diagrix error : can't interpret line 2\n  2 | Rigth 2\n  did you mean 'Right'?\n" +
      '  text lines of a node begin with a blank or a tab\n'],
    ['Box\n', { unit: '8furlong' }, 1,
      "diagrix: bad unit length '8furlong' (a number above 0 with mm, cm, in or pt)\n"],
    ['Box\n', { fontSize: 13 }, 1, "diagrix: unknown font size '13' (10, 11, 12)\n"],
    ['Box\n', { fontSize: 12, unit: '1cm', format: 'tikz' }, 0, ''],
  ];
  for (const [text, options, status, messages] of cases) {
    const result = await diagrix.convert(text, options);
    assert.equal(result.status, status, JSON.stringify([text, options]));
    assert.equal(result.messages, messages, JSON.stringify([text, options]));
    assert.equal(result.output === '', status === 1);
  }
});

test('wrong argument types are refused before anything is converted', async () => {
  await assert.rejects(diagrix.convert(42), TypeError);
  await assert.rejects(diagrix.convert('Box\n', { format: 'png' }), /unknown format 'png'/);
  await assert.rejects(diagrix.convert('Box\n', { unit: 8 }), TypeError);
  await assert.rejects(diagrix.convert('Box\n', { fontSize: '11' }), TypeError);
});

test('bytes that are no UTF-8 reach the chart as they are', async () => {
  const bytes = new Uint8Array([...Buffer.from('Box\n  caf'), 0xe9, 0x0a]);
  const result = await diagrix.convert(bytes);
  assert.equal(result.status, 0);
  assert.ok(Buffer.from(result.outputBytes).includes(Buffer.from([0x63, 0x61, 0x66, 0xe9, 0x0a])));
});

test('the package names its files, types and the library\'s version', async () => {
  const manifest = JSON.parse(readFileSync(join(web, 'package.json'), 'utf8'));
  assert.equal(manifest.type, 'module');
  for (const f of manifest.files) assert.ok(existsSync(join(web, f)), f);
  assert.ok(existsSync(join(web, manifest.types)));
  assert.equal(manifest.version, `${await diagrix.version()}.0`);
  const types = readFileSync(join(web, 'diagrix.d.ts'), 'utf8');
  assert.match(types, /export function convert\(text: string \| Uint8Array, options\?: ConvertOptions\): Promise<ConvertResult>;/);
});

test('diagrix.js and diagrix.wasm stay under 1 MB gzipped', () => {
  const sizes = ['diagrix.js', 'diagrix.wasm'].map((f) => gzipSync(readFileSync(join(web, 'dist', f)), { level: 9 }).length);
  const total = sizes[0] + sizes[1];
  console.log(`# gzipped: diagrix.js ${sizes[0]} bytes, diagrix.wasm ${sizes[1]} bytes, ${total} in all`);
  assert.ok(total < 1024 * 1024, `${total} bytes`);
});

test('random descriptions give the executable\'s chart, messages and status', { skip: !randomDir }, async () => {
  const sets = readdirSync(randomDir);
  assert.ok(sets.length > 0);
  for (const set of sets) {
    const dir = join(randomDir, set);
    const args = readFileSync(join(dir, 'args'), 'utf8').trim().split(/\s+/);
    const value = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
    const options = { format: args[args.indexOf('-T') + 1], unit: value('unit'), title: value('title') };
    const flows = readdirSync(dir).filter((f) => f.endsWith('.flow'));
    assert.ok(flows.length > 0);
    for (const flow of flows) {
      const base = join(dir, flow.slice(0, -'.flow'.length));
      const result = await diagrix.convert(readFileSync(`${base}.flow`), options);
      const what = `${flow} with ${args.join(' ')}`;
      assert.ok(Buffer.from(result.outputBytes).equals(readFileSync(`${base}.out`)), what);
      assert.equal(result.messages, readFileSync(`${base}.err`, 'utf8'), what);
      assert.equal(result.status, Number(readFileSync(`${base}.status`, 'utf8')), what);
    }
  }
});
