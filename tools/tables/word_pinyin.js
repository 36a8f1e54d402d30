// Reads a JSON list of strings on stdin and prints, for each, the reading
// of every character in that string (pinyin-pro's word dictionary), without
// tone sandhi so that 一 and 不 keep their own tones.
const path = require('path');

function load() {
  const dirs = [process.env.MUB_NODE_MODULES, path.join(__dirname, 'node_modules')];
  for (const d of dirs) {
    if (!d) continue;
    try {
      return require(path.join(d, 'pinyin-pro'));
    } catch (e) { /* try the next place */ }
  }
  console.error('pinyin-pro not found: run `npm ci --prefix tools/tables`');
  process.exit(2);
}

const { pinyin } = load();
let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (d) => { input += d; });
process.stdin.on('end', () => {
  const texts = JSON.parse(input);
  const out = texts.map((t) => pinyin(t, { type: 'array', toneSandhi: false }));
  process.stdout.write(JSON.stringify(out));
});
