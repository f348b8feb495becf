#pragma once

// The workers of batch runs. How many images a run works on at once: the machine's core count.
// There is no setting; the override is for benchmarks and tests that compare a one-worker run
// with a parallel one. A run with one worker works on one image at a time, on that worker: the
// main thread never decodes a picture of a run.
//
// A run that ends (a Cancel, a Stop) while a worker is still busy with an image does not wait for
// it: the worker's pool is kept here until the image is given up, and the application waits for
// those pools before its objects go (finishLeftoverWorkers); any other program waits for them when
// its application object goes.

#include <QtGlobal>

#include <functional>
#include <memory>

class QThreadPool;

namespace qz::pipeline {

// The number of workers of the next run: the override when one is set, else the core count.
int runWorkerCount();
// Sets the override (main thread, between runs); 0 returns to the core count.
void setRunWorkerCount(int workers);

// Called on a worker before it starts on a record, with the record's counter: tests hold a worker
// back with it. Set between runs; an empty function (the default) does nothing.
using RunWorkerHook = std::function<void(qint64 counter)>;
void setRunWorkerHook(RunWorkerHook hook);
RunWorkerHook runWorkerHook();

// Keeps the pool of an ended run until its workers are done (main thread).
void keepLeftoverWorkers(std::unique_ptr<QThreadPool> pool);
// The pools kept that still have a worker busy.
int leftoverWorkersBusy();
// Waits for every pool kept and lets it go (main thread): at the application's end.
void finishLeftoverWorkers();

} // namespace qz::pipeline
