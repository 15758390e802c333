// The playground page: an editor with line numbers, the chart converted in
// a worker as one types, the picture and TikZ text, the messages that lead
// to their lines, the examples, a share link in the address and downloads.
import examples from './examples.mjs';

const editor = document.getElementById('editor');
const gutter = document.getElementById('gutter');
const messageList = document.getElementById('messages');
const preview = document.getElementById('preview');
const timing = document.getElementById('timing');
const copyButton = document.getElementById('copy');
const exampleMenu = document.getElementById('examples');

// What each format's tab shows and how its download is named.
const FORMATS = {
  svg: { panel: document.getElementById('panel-svg'), file: 'chart.svg', type: 'image/svg+xml' },
  picture: { panel: document.getElementById('panel-picture'), file: 'chart.tex', type: 'text/x-tex' },
  tikz: { panel: document.getElementById('panel-tikz'), file: 'chart.tikz.tex', type: 'text/x-tex' },
};

// The playground's one state record: the tab shown, the latest results and
// the requests to the worker.
const state = {
  tab: 'svg',
  results: null,
  sent: 0,
  busy: false,
  waiting: null,
  previewUrl: null,
};

const worker = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });

// The address's fragment that holds `text`: its UTF-8 bytes in base64url.
function encodeChart(text) {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return `#chart=${btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
}

// The text a fragment made by encodeChart holds; null for any other.
function decodeChart(hash) {
  const match = /^#chart=([A-Za-z0-9_-]*)$/.exec(hash);
  if (match === null) return null;
  try {
    const binary = atob(match[1].replace(/-/g, '+').replace(/_/g, '/'));
    return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
  } catch {
    return null;
  }
}

// One number per line of the editor, scrolled along with it.
function updateGutter() {
  const lines = editor.value.split('\n').length;
  let numbers = '';
  for (let i = 1; i <= lines; ++i) numbers += `${i}\n`;
  gutter.textContent = numbers;
  gutter.scrollTop = editor.scrollTop;
}

// Sends the editor's text to the worker, or keeps it for when the worker is
// done: only the latest text waits, so a burst of typing costs one
// conversion.
function requestConversion() {
  state.waiting = editor.value;
  if (!state.busy) sendWaiting();
}

// Sends the text that waits to the worker.
function sendWaiting() {
  state.busy = true;
  const text = state.waiting;
  state.waiting = null;
  worker.postMessage({ id: ++state.sent, text });
}

// The messages of the format shown, one item each; an item that names a
// line moves the cursor there when clicked. A quoted line and a suggestion
// below a message belong to it.
function showMessages(text) {
  messageList.replaceChildren();
  const items = [];
  for (const line of text.split('\n')) {
    if (line === '') continue;
    if (line.startsWith(' ') && items.length > 0) {
      items[items.length - 1].text += `\n${line}`;
    } else {
      items.push({ text: line });
    }
  }
  if (items.length === 0) {
    const li = document.createElement('li');
    li.className = 'none';
    li.textContent = 'No messages.';
    messageList.append(li);
    return;
  }
  for (const item of items) {
    const li = document.createElement('li');
    li.textContent = item.text;
    li.className = /error/.test(item.text) ? 'error' : 'warning';
    const line = /\bline (\d+)/.exec(item.text);
    if (line !== null) {
      li.dataset.line = line[1];
      li.title = `Go to line ${line[1]}`;
    }
    messageList.append(li);
  }
}

// Puts the cursor at the start of line `n` (from 1) and scrolls it into view.
function moveCursorToLine(n) {
  const lines = editor.value.split('\n');
  const index = Math.min(Math.max(n, 1), lines.length) - 1;
  let offset = 0;
  for (let i = 0; i < index; ++i) offset += lines[i].length + 1;
  editor.focus();
  editor.setSelectionRange(offset, offset + lines[index].length);
  const lineHeight = parseFloat(getComputedStyle(editor).lineHeight) || 18;
  editor.scrollTop = Math.max(0, (index - 3) * lineHeight);
  updateGutter();
}

// Shows the tab `name`: the preview, or a format's text with its copy button.
function showTab(name) {
  state.tab = name;
  for (const [format, { panel }] of Object.entries(FORMATS)) {
    panel.hidden = format !== name;
    document.getElementById(`tab-${format}`).setAttribute('aria-selected', String(format === name));
  }
  copyButton.hidden = name === 'svg';
  if (state.results !== null) showMessages(state.results[name].messages);
}

// Shows what the worker gave for the latest text.
function showResults(results, ms) {
  state.results = results;
  if (state.previewUrl !== null) URL.revokeObjectURL(state.previewUrl);
  state.previewUrl = URL.createObjectURL(new Blob([results.svg.output], { type: 'image/svg+xml' }));
  preview.src = state.previewUrl;
  FORMATS.picture.panel.textContent = results.picture.output;
  FORMATS.tikz.panel.textContent = results.tikz.output;
  showMessages(results[state.tab].messages);
  timing.textContent = `converted in ${ms.toFixed(1)} ms`;
  document.body.dataset.convertedMs = ms.toFixed(1);
}

// A worker that can't start (the page opened as a file: URL, or a browser
// without module workers) leaves a note instead of a silent page.
worker.onerror = (event) => {
  event.preventDefault();
  timing.textContent = 'The converter could not start: serve this folder with a static server.';
};

worker.onmessage = (event) => {
  const { id, results, ms } = event.data;
  showResults(results, ms);
  state.busy = false;
  if (state.waiting !== null) {
    sendWaiting();
  } else {
    // Nothing newer is waiting: what the page shows is the editor's text.
    document.body.dataset.converted = String(id);
    document.dispatchEvent(new CustomEvent('diagrix-converted'));
  }
};

// Offers `text` as a file named `name` to download.
function download(text, name, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Replaces the editor's text, as an example or a shared link does.
function setText(text) {
  editor.value = text;
  editor.setSelectionRange(0, 0);
  editor.scrollTop = 0;
  onEdit();
}

// Follows every change of the text: line numbers, address, conversion.
function onEdit() {
  updateGutter();
  history.replaceState(null, '', encodeChart(editor.value));
  delete document.body.dataset.converted;
  requestConversion();
}

for (const { name } of examples) {
  const option = document.createElement('option');
  option.value = name;
  option.textContent = name;
  exampleMenu.append(option);
}
exampleMenu.addEventListener('change', () => {
  const example = examples.find((e) => e.name === exampleMenu.value);
  if (example !== undefined) setText(example.text);
});
editor.addEventListener('input', onEdit);
editor.addEventListener('scroll', () => {
  gutter.scrollTop = editor.scrollTop;
});
// A tab key types a tab, as text lines may begin with one.
editor.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  document.execCommand('insertText', false, '\t');
});
messageList.addEventListener('click', (event) => {
  const li = event.target.closest('li[data-line]');
  if (li !== null) moveCursorToLine(Number(li.dataset.line));
});
for (const tab of document.querySelectorAll('[role="tab"]')) {
  tab.addEventListener('click', () => showTab(tab.dataset.tab));
}
copyButton.addEventListener('click', async () => {
  if (state.results === null) return;
  await navigator.clipboard.writeText(state.results[state.tab].output);
  copyButton.textContent = 'Copied';
  setTimeout(() => {
    copyButton.textContent = 'Copy';
  }, 1500);
});
document.getElementById('share').addEventListener('click', async () => {
  await navigator.clipboard.writeText(location.href);
});
for (const button of document.querySelectorAll('[data-download]')) {
  button.addEventListener('click', () => {
    const format = button.dataset.download;
    if (state.results === null) return;
    download(state.results[format].output, FORMATS[format].file, FORMATS[format].type);
  });
}
window.addEventListener('hashchange', () => {
  const text = decodeChart(location.hash);
  if (text !== null && text !== editor.value) setText(text);
});

const shared = decodeChart(location.hash);
setText(shared ?? examples.find((e) => e.name === 'overview')?.text ?? '');
