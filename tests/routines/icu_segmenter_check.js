#!/usr/bin/env node
// The library's cluster boundaries against an independent segmenter: ICU's,
// through Node's Intl.Segmenter, where Node's ICU follows the Unicode version
// the library names (otherwise the comparison is skipped, exit 77). Texts:
// seeded random sequences drawn from every combination of cluster properties
// in Unicode's files, long runs of them, and sentences in scripts whose
// clusters the rules shape (Khmer, Myanmar, Balinese, Javanese, Devanagari,
// emoji). Any difference fails, unless Unicode's own GraphemeBreakTest.txt
// has that very text and sides with the library.
// Usage: icu_segmenter_check.js BOUNDARIES_PROGRAM DATA_DIR
// STR_SLICE_ICU_SEED and STR_SLICE_ICU_TEXTS draw other or more texts.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const [program, dataDir] = process.argv.slice(2);
if (!program || !dataDir) {
  console.error('usage: icu_segmenter_check.js BOUNDARIES_PROGRAM DATA_DIR');
  process.exit(2);
}

const version = spawnSync(program, ['--unicode-version'], { encoding: 'utf8' }).stdout.trim();
const majorMinor = version.split('.').slice(0, 2).join('.');
if (process.versions.unicode !== majorMinor) {
  console.log(`skipped: Node's ICU ${process.versions.icu} follows Unicode ` +
              `${process.versions.unicode}, the library ${version}: no comparison with Intl.Segmenter`);
  process.exit(77);
}

// Unicode's files, refused unless they name the library's version.
function dataLines(name) {
  const lines = fs.readFileSync(path.join(dataDir, name), 'utf8').split('\n');
  const stem = name.replace(/\.txt$/, '');
  const named = lines[0] === `# ${stem}-${version}.txt` ||
      (lines[0] === `# ${name}` && lines.some((l) => l === `# Version: ${majorMinor}`));
  if (!named) {
    throw new Error(`${name} does not name Unicode ${version}: '${lines[0]}'`);
  }
  return lines;
}

function* entries(name) {
  for (const line of dataLines(name)) {
    const data = line.split('#')[0].trim();
    if (data) {
      const fields = data.split(';').map((f) => f.trim());
      const [first, last] = fields[0].split('..').map((x) => parseInt(x, 16));
      yield [first, last === undefined ? first : last, fields.slice(1)];
    }
  }
}

const kLimit = 0x110000;
const gcb = new Array(kLimit).fill('Other');
const incb = new Array(kLimit).fill('');
const pict = new Uint8Array(kLimit);
for (const [first, last, [value]] of entries('GraphemeBreakProperty.txt')) {
  for (let cp = first; cp <= last; cp++) gcb[cp] = value;
}
for (const [first, last, values] of entries('DerivedCoreProperties.txt')) {
  if (values[0] === 'InCB') {
    for (let cp = first; cp <= last; cp++) incb[cp] = values[1];
  }
}
for (const [first, last, [value]] of entries('emoji-data.txt')) {
  if (value === 'Extended_Pictographic') {
    for (let cp = first; cp <= last; cp++) pict[cp] = 1;
  }
}

// Every combination of properties that some code point has, with its code
// points (surrogates left out: UTF-8 cannot carry them).
const pools = new Map();
for (let cp = 0; cp < kLimit; cp++) {
  if (cp >= 0xd800 && cp <= 0xdfff) continue;
  const key = `${gcb[cp]} ${incb[cp]} ${pict[cp] ? 'ExtPict' : ''}`;
  if (!pools.has(key)) pools.set(key, []);
  pools.get(key).push(cp);
}
const classes = [...pools.values()];

// A small seeded generator (mulberry32), the same texts on every machine.
let state = Number(process.env.STR_SLICE_ICU_SEED || 20261217) >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];

// A sequence of code points: classes drawn evenly, now and then a run of one
// class (regional indicators, Extend, Linker runs), now and then ASCII.
function randomSequence(length) {
  const out = [];
  while (out.length < length) {
    const roll = random();
    if (roll < 0.15) {
      out.push(0x61 + Math.floor(random() * 26));
    } else if (roll < 0.3) {
      const pool = pick(classes);
      for (let n = 2 + Math.floor(random() * 5); n > 0; n--) out.push(pick(pool));
    } else {
      out.push(pick(pick(classes)));
    }
  }
  return out.slice(0, length);
}

const sentences = [
  'ព្រះរាជាណាចក្រកម្ពុជា ជាតិ សាសនា ព្រះមហាក្សត្រ', 'ខ្ញុំស្រឡាញ់ភាសាខ្មែរ ស្ត្រី ក្រុង',
  'ပြည်ထောင်စု သမ္မတ မြန်မာနိုင်ငံတော်', 'ကျွန်ုပ်တို့ မင်္ဂလာပါ သတ္တဝါ',
  'ᬒᬁᬲ᭄ᬯᬲ᭄ᬢ᭄ᬬᬲ᭄ᬢᬸ ᬅᬓ᭄ᬱᬭᬩᬮᬶ', 'ꦲꦏ꧀ꦱꦫꦗꦮ ꦧꦱꦗꦮ',
  'क्षत्रिय स्त्री हिन्दी भाषा का साहित्य', 'अनुच्छेद १: सभी मनुष्यों को गौरव और अधिकारों के मामले में जन्मजात स्वतन्त्रता प्राप्त है',
  'নমস্কার ক্ষমা', 'ગુજરાતી ક્ષ', 'ଓଡ଼ିଆ କ୍ଷ', 'తెలుగు క్ష', 'മലയാളം ക്ഷ',
  '👨‍👩‍👧‍👦 🏳️‍🌈 🇺🇸🇯🇵🇫🇷 👋🏽 🧑🏿‍🤝‍🧑🏻 1️⃣ ❤️‍🔥 🫱🏼‍🫲🏾 😀‍😀 ✁‍✁',
  'e\u0301le\u0300ve cafe\u0301 \u1100\u1161\u11a8 \uac00\u11a8 \u0600\u0661\u0662 \r\n',
];

const texts = [];
const count = Number(process.env.STR_SLICE_ICU_TEXTS || 300000);
for (let i = 0; i < count; i++) texts.push(randomSequence(1 + Math.floor(random() * 40)));
for (const s of sentences) texts.push([...s].map((c) => c.codePointAt(0)));
// Long texts, for the walks' long strides: up to 2,048 UTF-16 units each.
for (let i = 0; i < 500; i++) {
  let long = [];
  while (true) {
    const more = random() < 0.2 ? [...pick(sentences)].map((c) => c.codePointAt(0))
                                : randomSequence(1 + Math.floor(random() * 40));
    const units = String.fromCodePoint(...long, ...more).length;
    if (units > 2048) break;
    long = long.concat(more);
  }
  texts.push(long);
}

// GraphemeBreakTest.txt's own answers, by the text's code points.
const fileAnswers = new Map();
for (const line of dataLines('GraphemeBreakTest.txt')) {
  const data = line.split('#')[0].trim();
  if (!data) continue;
  const cps = [];
  const ends = [];
  let bytes = 0;
  for (const token of data.split(/\s+/)) {
    if (token === '÷') {
      if (cps.length) ends.push(bytes);
    } else if (token !== '×') {
      cps.push(parseInt(token, 16));
      bytes += Buffer.byteLength(String.fromCodePoint(cps[cps.length - 1]));
    }
  }
  fileAnswers.set(cps.join(' '), ends.join(' '));
}

const segmenter = new Intl.Segmenter('en', { granularity: 'grapheme' });
function icuEnds(s) {
  const ends = [];
  let bytes = 0;
  for (const { segment } of segmenter.segment(s)) {
    bytes += Buffer.byteLength(segment);
    ends.push(bytes);
  }
  return ends.join(' ');
}

let codePoints = 0;
let excused = 0;
const differences = [];
const kBatch = 20000;
for (let start = 0; start < texts.length; start += kBatch) {
  const batch = texts.slice(start, start + kBatch);
  const strings = batch.map((cps) => String.fromCodePoint(...cps));
  const input = strings.map((s) => Buffer.from(s, 'utf8').toString('hex') + '\n').join('');
  const run = spawnSync(program, [], { input, maxBuffer: 1 << 30, encoding: 'utf8' });
  if (run.status !== 0) {
    console.error(`${program} failed (${run.status ?? run.signal}): ${run.stderr}`);
    process.exit(1);
  }
  const lines = run.stdout.split('\n');
  batch.forEach((cps, i) => {
    codePoints += cps.length;
    const library = lines[i];
    const icu = icuEnds(strings[i]);
    if (library === icu) return;
    const key = cps.join(' ');
    if (fileAnswers.has(key) && fileAnswers.get(key) === library) {
      excused++;
      return;
    }
    differences.push(`${cps.map((cp) => 'U+' + cp.toString(16).toUpperCase()).join(' ')}\n` +
                     `  library ends clusters at bytes ${library}\n  ICU at ${icu}`);
  });
}

const what = `${texts.length} texts (${codePoints} code points) against Intl.Segmenter ` +
             `(ICU ${process.versions.icu}, Unicode ${process.versions.unicode})`;
if (differences.length) {
  console.log(differences.slice(0, 20).join('\n'));
  console.log(`${differences.length} texts of ${what} differ`);
  process.exit(1);
}
console.log(`${what}: the same boundaries in every one` +
            (excused ? `, but ${excused} where Unicode's test file sides with the library` : ''));
