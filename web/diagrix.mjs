// diagrix in JavaScript: converts a flowchart description into a LaTeX
// picture, TikZ or SVG with the WebAssembly build of the C interface
// (include/diagrix.h). Works in Node and in browsers (also in a worker);
// loads nothing but dist/diagrix.js and dist/diagrix.wasm beside it.

import createDiagrixModule from './dist/diagrix.js';

// The format numbers of diagrix.h by the names the command line takes.
const FORMATS = { picture: 0, tikz: 1, svg: 2 };

// The field offsets of diagrix_options and diagrix_result in wasm32, where
// size_t, int and pointers are all 4 bytes.
const OPTIONS_SIZE = 24;
const RESULT = { structSize: 0, status: 4, output: 8, outputLength: 12, messages: 16, messagesLength: 20 };

let modulePromise = null;

// The wasm file's bytes in Node, where the module's own loader can't fetch
// a file: URL; undefined in browsers, where it fetches diagrix.wasm itself.
async function wasmBinaryInNode() {
  const inNode = typeof process === 'object' && process.versions != null && process.versions.node != null;
  if (!inNode) return undefined;
  const { readFile } = await import('node:fs/promises');
  return readFile(new URL('./dist/diagrix.wasm', import.meta.url));
}

// The instantiated module, made on first use and shared by later calls.
function module() {
  if (modulePromise === null) {
    modulePromise = wasmBinaryInNode().then((wasmBinary) =>
      createDiagrixModule({
        wasmBinary,
        locateFile: (name) => new URL(`./dist/${name}`, import.meta.url).href,
      }),
    );
  }
  return modulePromise;
}

// Copies `bytes` into the module's memory, NUL-terminated; returns where.
function copyIn(m, bytes) {
  const at = m._malloc(bytes.length + 1);
  if (at === 0) throw new RangeError('diagrix: out of memory');
  m.HEAPU8.set(bytes, at);
  m.HEAPU8[at + bytes.length] = 0;
  return at;
}

// Reads an option that must be text; undefined and null stand for none.
function textOption(options, name) {
  const value = options[name];
  if (value === undefined || value === null) return null;
  if (typeof value !== 'string') throw new TypeError(`diagrix: option ${name} must be a string`);
  return value;
}

// Converts `text` (a string, or UTF-8 bytes in a Uint8Array) with `options`:
// { format: 'picture' | 'tikz' | 'svg', unit: '8mm', fit: true,
// fontSize: 10 | 11 | 12, title: 'text' }. Resolves to { output, messages,
// status, outputBytes }: the chart, the messages and the exit status the
// command line would give (0, 1 or 2), and the chart's bytes as written.
export async function convert(text, options = {}) {
  if (typeof text !== 'string' && !(text instanceof Uint8Array)) {
    throw new TypeError('diagrix: the description must be a string or a Uint8Array');
  }
  const formatName = options.format ?? 'picture';
  if (!Object.hasOwn(FORMATS, formatName)) {
    throw new TypeError(`diagrix: unknown format '${formatName}' (picture, tikz, svg)`);
  }
  const fontSize = options.fontSize ?? 0;
  if (!Number.isInteger(fontSize)) throw new TypeError('diagrix: option fontSize must be an integer');
  const unit = textOption(options, 'unit');
  const title = textOption(options, 'title');

  const m = await module();
  const encoder = new TextEncoder();
  const description = typeof text === 'string' ? encoder.encode(text) : text;
  const held = [];
  try {
    const textAt = copyIn(m, description);
    held.push(textAt);
    const unitAt = unit === null ? 0 : copyIn(m, encoder.encode(unit));
    if (unitAt !== 0) held.push(unitAt);
    const titleAt = title === null ? 0 : copyIn(m, encoder.encode(title));
    if (titleAt !== 0) held.push(titleAt);
    const optionsAt = m._malloc(OPTIONS_SIZE);
    held.push(optionsAt);
    const fields = new Uint32Array([
      OPTIONS_SIZE, FORMATS[formatName], unitAt, options.fit ? 1 : 0, fontSize >>> 0, titleAt,
    ]);
    m.HEAPU8.set(new Uint8Array(fields.buffer), optionsAt);

    const resultAt = m._diagrix_convert(textAt, description.length, optionsAt);
    if (resultAt === 0) throw new RangeError('diagrix: out of memory');
    try {
      const u32 = (offset) => new DataView(m.HEAPU8.buffer).getUint32(resultAt + offset, true);
      const status = new DataView(m.HEAPU8.buffer).getInt32(resultAt + RESULT.status, true);
      const outputBytes = m.HEAPU8.slice(u32(RESULT.output), u32(RESULT.output) + u32(RESULT.outputLength));
      const messageBytes = m.HEAPU8.subarray(u32(RESULT.messages), u32(RESULT.messages) + u32(RESULT.messagesLength));
      const decoder = new TextDecoder();
      return {
        output: decoder.decode(outputBytes),
        messages: decoder.decode(messageBytes),
        status,
        outputBytes,
      };
    } finally {
      m._diagrix_free(resultAt);
    }
  } finally {
    for (const at of held) m._free(at);
  }
}

// The library's version, such as "0.99".
export async function version() {
  const m = await module();
  const at = m._diagrix_version();
  let end = at;
  while (m.HEAPU8[end] !== 0) ++end;
  return new TextDecoder().decode(m.HEAPU8.subarray(at, end));
}
