// Times the amount operations of bench/EconomyBench.cpp (BM_Amount*) on the same values with
// break_infinity.js. Run: npm install && node bigamount.mjs
import Decimal from "break_infinity.js";
import { ClosePairs, FarPairs, kCount } from "./amounts.mjs";

const toDecimal = ([m, e]) => Decimal.fromMantissaExponent(m, e);
const close = ClosePairs().map(([a, b]) => [toDecimal(a), toDecimal(b)]);
const far = FarPairs().map(([a, b]) => [toDecimal(a), toDecimal(b)]);

const kSuffixes = [[21, 2, "s"], [18, 2, "Q"], [15, 2, "q"], [12, 2, "t"], [9, 2, "b"], [6, 2, "m"], [3, 1, "k"]];
const thresholds = kSuffixes.map(([power]) => Decimal.fromMantissaExponent(1, power));
// The game's short form: the largest suffix that fits, its decimals, trailing ".0"/".00" dropped.
function FormatNumber(x) {
  if (x.lt(1000)) return x.toString();
  for (let i = 0; i < kSuffixes.length; ++i) {
    if (x.gte(thresholds[i])) {
      let text = x.div(thresholds[i]).toFixed(kSuffixes[i][1]);
      if (text.endsWith(".0") || text.endsWith(".00")) text = text.slice(0, text.indexOf("."));
      return text + kSuffixes[i][2];
    }
  }
  return x.toString();
}

let sink = 0;
const cases = {
  AddClose: (i) => { sink += close[i][0].add(close[i][1]).exponent; },
  AddFar: (i) => { sink += far[i][0].add(far[i][1]).exponent; },
  Multiply: (i) => { sink += close[i][0].mul(close[i][1]).exponent; },
  Compare: (i) => { sink += close[i][0].gte(close[i][1]) ? 1 : 0; },
  FormatNumber: (i) => { sink += FormatNumber(close[i][0]).length; },
};

function NanosecondsPerOperation(run, rounds) {
  const start = process.hrtime.bigint();
  for (let r = 0; r < rounds; ++r) {
    for (let i = 0; i < kCount; ++i) run(i);
  }
  return Number(process.hrtime.bigint() - start) / (rounds * kCount);
}

for (const [name, run] of Object.entries(cases)) {
  NanosecondsPerOperation(run, 200);  // warm-up: let the JIT settle
  const samples = [];
  for (let s = 0; s < 7; ++s) samples.push(NanosecondsPerOperation(run, 400));
  samples.sort((a, b) => a - b);
  console.log(`BM_Amount${name}\t${samples[3].toFixed(2)} ns/op (median of 7)`);
}
if (sink === 0.5) console.log(sink);
