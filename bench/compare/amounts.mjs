// The same amounts as bench/AmountMix.h builds: a 32-bit linear congruential generator, so both
// sides see identical values without a data file.
export const kCount = 1024;

function* Numbers(seed) {
  let x = seed >>> 0;
  for (;;) {
    x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
    yield x;
  }
}

// Mantissa in [1, 10) with three decimals, exponent from `low` to `high`.
function Amount(random, low, high) {
  const mantissa = 1 + (random.next().value % 9000) / 1000;
  const exponent = low + (random.next().value % (high - low + 1));
  return [mantissa, exponent];
}

// Pairs within a few digits of each other, as prices and balances of one stage are.
export function ClosePairs() {
  const random = Numbers(7);
  const pairs = [];
  for (let i = 0; i < kCount; ++i) {
    const [m, e] = Amount(random, 0, 30);
    const [n, gap] = Amount(random, 0, 6);
    pairs.push([[m, e], [n, Math.max(0, e - gap)]]);
  }
  return pairs;
}

// Pairs whose exponents lie more than 17 apart: one term cannot show in the other.
export function FarPairs() {
  const random = Numbers(11);
  const pairs = [];
  for (let i = 0; i < kCount; ++i) {
    const [m, e] = Amount(random, 0, 40);
    const [n, gap] = Amount(random, 18, 60);
    pairs.push([[m, e + gap], [n, e]]);
  }
  return pairs;
}
