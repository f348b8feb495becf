#pragma once

// How many images a batch run works on at once: the machine's core count. There is no setting;
// the override is for benchmarks and tests that compare a one-worker run with a parallel one.
// A run with one worker is the serial walk.

namespace qz::pipeline {

// The number of workers of the next run: the override when one is set, else the core count.
int runWorkerCount();
// Sets the override (main thread, between runs); 0 returns to the core count.
void setRunWorkerCount(int workers);

} // namespace qz::pipeline
