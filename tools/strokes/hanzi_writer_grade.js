#!/usr/bin/env node
// Grades the strokes that bench_writing --dump wrote with Hanzi Writer's own
// stroke matcher at its default options, and prints the same figures as our
// benchmark line, so both graders are compared on exactly the same strokes.
//
// usage: node hanzi_writer_grade.js <strokes.jsonl> <hanzi-writer-data folder>
//
// The matcher is not exported by the package; its module is loaded with two
// of its own functions added to the exports. The version is pinned in
// package.json.
'use strict';
const fs = require('fs');
const path = require('path');
const Module = require('module');
const readline = require('readline');

function loadMatcher() {
  const file = require.resolve('hanzi-writer/dist/index.cjs.js', { paths: [__dirname] });
  const version = require(path.join(path.dirname(file), '..', 'package.json')).version;
  const source = fs.readFileSync(file, 'utf8') +
    '\nmodule.exports.__strokeMatches = strokeMatches;\nmodule.exports.__parseCharData = parseCharData;\n';
  const m = new Module(file, module);
  m.filename = file;
  m.paths = Module._nodeModulePaths(path.dirname(file));
  m._compile(source, file);
  return { version, strokeMatches: m.exports.__strokeMatches, parseCharData: m.exports.__parseCharData };
}

async function main() {
  const [input, dataDir] = process.argv.slice(2);
  if (!input || !dataDir) {
    console.error('usage: node hanzi_writer_grade.js <strokes.jsonl> <hanzi-writer-data folder>');
    process.exit(2);
  }
  const { version, strokeMatches, parseCharData } = loadMatcher();
  // The options a quiz uses unless told otherwise.
  const options = { isOutlineVisible: true, leniency: 1, averageDistanceThreshold: 350 };
  const characters = new Map();
  const counts = {};
  const times = [];
  const lines = readline.createInterface({ input: fs.createReadStream(input), crlfDelay: Infinity });
  for await (const line of lines) {
    if (!line.trim()) continue;
    const s = JSON.parse(line);
    if (!characters.has(s.char)) {
      const json = JSON.parse(fs.readFileSync(path.join(dataDir, s.char + '.json'), 'utf8'));
      characters.set(s.char, parseCharData(s.char, json));
    }
    const userStroke = { points: s.points.map(([x, y]) => ({ x, y })) };
    const t = process.hrtime.bigint();
    const { isMatch } = strokeMatches(userStroke, characters.get(s.char), s.stroke, options);
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    const c = counts[s.kind] || (counts[s.kind] = { n: 0, right: 0 });
    c.n += 1;
    if (isMatch === (s.expect === 'accept')) c.right += 1;
  }
  const pct = (k) => (counts[k] ? (100 * counts[k].right / counts[k].n).toFixed(2) : 'n/a');
  times.sort((a, b) => a - b);
  const q = (p) => times[Math.min(times.length - 1, Math.floor(times.length * p))].toFixed(3);
  console.log(`hanzi-writer ${version} at its defaults: accepted ${pct('correct')}%, reversed rejected ` +
    `${pct('reversed')}%, wrong stroke rejected ${pct('wrong')}%, scribble rejected ${pct('scribble')}%, ` +
    `grade p50 ${q(0.5)} ms, p95 ${q(0.95)} ms`);
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
