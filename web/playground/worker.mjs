// Converts the description in all three formats off the page's thread, so
// typing never waits for a conversion. Answers each request with its id.
import { convert } from './diagrix/diagrix.mjs';

self.onmessage = async (event) => {
  const { id, text } = event.data;
  const started = performance.now();
  const results = {};
  for (const format of ['svg', 'picture', 'tikz']) {
    const { output, messages, status } = await convert(text, { format });
    results[format] = { output, messages, status };
  }
  self.postMessage({ id, results, ms: performance.now() - started });
};
