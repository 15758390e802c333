// Assembles the npm package and the playground in the build folder, around
// the dist/diagrix.js and dist/diagrix.wasm that emscripten wrote there:
// copies the package's files (with the project's version), the playground
// and a copy of the package inside it, bundles the examples for its menu,
// and prints the gzipped size of the two built files.
// usage: node assemble.mjs SOURCE_DIR WEB_DIR VERSION
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [source, web, version] = process.argv.slice(2);
const webSource = join(source, 'web');
const packageFiles = ['diagrix.mjs', 'diagrix.d.ts', 'README.md'];
const playgroundFiles = ['index.html', 'playground.css', 'playground.mjs', 'worker.mjs'];

// Writes the package's files into `dir`, dist/ included.
function writePackage(dir) {
  mkdirSync(join(dir, 'dist'), { recursive: true });
  for (const f of packageFiles) copyFileSync(join(webSource, f), join(dir, f));
  const manifest = JSON.parse(readFileSync(join(webSource, 'package.json'), 'utf8'));
  manifest.version = `${version}.0`;
  writeFileSync(join(dir, 'package.json'), `${JSON.stringify(manifest, null, 2)}\n`);
  if (dir !== web) {
    for (const f of ['diagrix.js', 'diagrix.wasm']) {
      copyFileSync(join(web, 'dist', f), join(dir, 'dist', f));
    }
  }
}

writePackage(web);
const playground = join(web, 'playground');
writePackage(join(playground, 'diagrix'));
for (const f of playgroundFiles) copyFileSync(join(webSource, 'playground', f), join(playground, f));

// The examples, in the order of their names, as one module for the menu.
const examples = readdirSync(join(source, 'examples'))
  .filter((f) => f.endsWith('.flow'))
  .sort()
  .map((f) => ({ name: f.slice(0, -'.flow'.length), text: readFileSync(join(source, 'examples', f), 'utf8') }));
writeFileSync(
  join(playground, 'examples.mjs'),
  `// The bundled examples, made by web/assemble.mjs from examples/*.flow.\nexport default ${JSON.stringify(examples, null, 1)};\n`,
);

const sizes = ['diagrix.js', 'diagrix.wasm'].map((f) => gzipSync(readFileSync(join(web, 'dist', f)), { level: 9 }).length);
const total = sizes[0] + sizes[1];
console.log(`diagrix.js + diagrix.wasm gzipped: ${sizes[0]} + ${sizes[1]} = ${total} bytes (${(total / 1048576).toFixed(2)} MB)`);
